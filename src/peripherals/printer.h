// Printer on port 0x11: every byte written there is appended, unchanged, to
// the printer file (exeFolder + "morvix-printer.txt" unless the host names
// another). The file is open only from the first byte of a line to its
// carriage return, so completed lines are on disk and the user may delete it.
// A byte that cannot be written is lost, as the machine never waits for the
// printer; Printer::lastError and bytesLost tell the host.
#pragma once

#include <cstdint>
#include <string>

namespace morvix {

struct Machine;

// The text row the desktop shows, once, when printed bytes are lost.
enum : int { notePrinterError = 23 };

void printerPortWrite(Machine& m, uint8_t value);
void printerClose(Machine& m);  // flushes a partial last line
std::string printerFilePath(const Machine& m);

}  // namespace morvix
