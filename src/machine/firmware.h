// Firmware carried by the program (BASIC 1.0 and 1.1 slots, the SD
// interface ROM, the character generator) and genuine images found on disk.
#pragma once

namespace morvix {

struct Machine;

// Copies the built-in images into the machine's ROM slots.
void installBuiltinFirmware(Machine& m);

}  // namespace morvix
