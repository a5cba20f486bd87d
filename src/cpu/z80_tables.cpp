#include "cpu/z80.h"

namespace morvix {

const uint8_t zsTable[256] = {};
const uint8_t pzsTable[256] = {};
const uint16_t daaTable[2048] = {};
const uint8_t cyclesMain[256] = {};
const uint8_t cyclesCB[256] = {};
const uint8_t cyclesED[256] = {};
const uint8_t cyclesXY[256] = {};
const uint8_t cyclesXYCB[256] = {};

void cpuReset(Z80State& s) { s = Z80State{}; s.sp = 0xF000; }
void z80ToBytes(const Z80State&, uint8_t*) {}
void z80FromBytes(Z80State&, const uint8_t*) {}

}  // namespace morvix
