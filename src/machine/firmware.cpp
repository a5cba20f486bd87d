#include "machine/firmware.h"

#include <cstring>

#include "machine/machine.h"

namespace morvix {

void installBuiltinFirmware(Machine& m) {
    // The open BASIC is not embedded yet: the slots stay zero.
    std::memset(m.mem.basic10Rom, 0, romSize);
    std::memset(m.mem.basic11Rom, 0, romSize);
    std::memset(m.mem.sdRomWindow, 0, sdRomSize);
}

}  // namespace morvix
