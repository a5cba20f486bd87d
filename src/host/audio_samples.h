// The machine's sound: 20000 unsigned 8-bit mono samples per second, each one
// produced by running the machine for cpuKhz / 20 cycles and averaging the
// one-bit sound line over that slice, scaled by the volume. The desktop
// program's audio pacing and the headless runner share this code, so both
// produce the same samples.
#pragma once

#include <cstdint>

namespace morvix {

struct Machine;

inline constexpr int sampleRate = 20000;
inline constexpr int audioBufferSamples = 512;
inline constexpr uint8_t pausedSample = 128;

// The byte for a slice in which the line was high for `soundOnCycles`.
// Levels above a byte (volumes 7-9) are clamped rather than wrapped.
uint8_t sampleLevel(int32_t soundOnCycles, int soundVolume, int cpuKhz);

// Runs the machine for `count` samples (honouring tapeStallCycles) and
// stores their levels in `out`.
void produceSamples(Machine& m, uint8_t* out, int count);

}  // namespace morvix
