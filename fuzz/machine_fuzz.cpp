// The whole machine on a program made of the input, which is read twice: as
// the ROM image (its first 16384 bytes, a short input leaving the rest zero)
// and, backwards from its last byte, as host traffic between runs of 200
// cycles, three bytes per event: port writes and reads, key presses, DELTA,
// program and hard resets, the clock, the RAM size and the SD interface.
// Bounded: at most 2000 events, read from the last third of the input, and
// a final run of 100000 cycles.
#include <algorithm>
#include <cstring>

#include "fuzz_support.h"
#include "input/keyboard.h"

using namespace morvix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::scratchFolder();
    auto machine = fuzz::freshMachine();
    Machine& m = *machine;
    size_t romBytes = std::min(size, size_t(romSize));
    std::memset(m.mem.basic11Rom, 0, romSize);
    if (romBytes) std::memcpy(m.mem.basic11Rom, data, romBytes);
    hardReset(m);  // the tape patch points land on the image as they do on the built-in one
    size_t events = std::min<size_t>(2000, size / 9);
    for (size_t n = 0; n < events; ++n) {
        const uint8_t* event = data + size - 3 * (n + 1);
        uint8_t op = event[2], a = event[1], b = event[0];
        switch (op % 10) {
            case 0: writePort(m, uint16_t(a | (b << 8)), b); break;
            case 1: (void)readPort(m, uint16_t(a | (b << 8))); break;
            case 2: pcKeyEvent(m, a | ((b & 1) << 8), (b & 2) ? -1 : 0); break;
            case 3: vgKeyEvent(m, a % 80, (b & 1) ? -1 : 0); break;  // 11 is DELTA, the NMI
            case 4: initProgram(m); break;
            case 5: runMachine(m, a * 16 + b); break;
            case 6:
                m.settings.cpuKhz = 400 + (a << 8 | b) % 39601;
                updateRowPeriod(m);
                break;
            case 7:
                m.settings.ramSizeIndex = a % 3;
                m.settings.sdEnabled = b & 1;
                hardReset(m);
                break;
            case 8: releaseHostKeys(m); break;
            default: break;
        }
        runMachine(m, 200);
        fuzz::checkHalt(m);
    }
    fuzz::runCycles(m, 100000);
    fuzz::checkHalt(m);
    return 0;
}
