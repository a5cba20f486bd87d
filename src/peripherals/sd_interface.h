// RB7130 SD-card interface on port 0xF0 (bit-level SPI), with its 4 KB ROM at
// 0xE000 while fitted. Not emulated yet: reads give 0, writes only latch.
#pragma once

#include <cstdint>

namespace morvix {

struct Machine;

uint8_t sdPortRead(Machine& m, uint8_t lastWritten);
void sdPortWrite(Machine& m, uint8_t value);
void sdReloadImage(Machine& m);

}  // namespace morvix
