#include "peripherals/printer.h"

#include "machine/machine.h"

namespace morvix {

std::string printerFilePath(const Machine& m) {
    return m.printer.path.empty() ? m.exeFolder + "morvix-printer.txt" : m.printer.path;
}

void printerPortWrite(Machine& m, uint8_t value) {
    Printer& p = m.printer;
    if (!p.file) {
        p.file = std::fopen(printerFilePath(m).c_str(), "ab");
        if (!p.file) return;  // lost; the next byte tries again
    }
    std::fputc(value, p.file);
    if (value == 0x0D) printerClose(m);
}

void printerClose(Machine& m) {
    if (m.printer.file) {
        std::fclose(m.printer.file);
        m.printer.file = nullptr;
    }
}

}  // namespace morvix
