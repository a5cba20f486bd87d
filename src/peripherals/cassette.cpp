#include "peripherals/cassette.h"

#include "machine/machine.h"

namespace morvix {

// Placeholder until the cassette lands.
bool loadTape(Machine&, bool, const std::string&) { return false; }
void unloadTape(Machine&) {}
bool saveTape(Machine&, std::string*) { return true; }
bool saveTapeIfDirty(Machine&, std::string*) { return true; }
void windTape(Machine&, int32_t) {}
void tapeReadByte(Machine&, Z80State&) {}
void tapeWriteByte(Machine&, Z80State&) {}
void tapeSkipSync(Machine&, Z80State&) {}

}  // namespace morvix
