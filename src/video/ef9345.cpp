#include "video/ef9345.h"

#include <cstring>

namespace morvix {

// Placeholder until the EF9345 core lands.
const uint8_t builtinCharGenRom[8192] = {};
void videoReset(Ef9345& v) { std::memset(v.videoRam, 0, sizeof v.videoRam); }
void videoDataWrite(Ef9345&, uint8_t, uint8_t) {}
uint8_t videoDataRead(Ef9345&, uint8_t) { return 0x80; }
void executeCommand(Ef9345&, uint8_t) {}
uint16_t memoryAddress(const Ef9345&, bool) { return 0; }
void updateDisplayMode(Ef9345&) {}
void renderRow(Ef9345&, int) {}
void toggleFlash(Ef9345&) {}
void initPalette(Ef9345&) {}

}  // namespace morvix
