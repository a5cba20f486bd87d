#include "host/audio_samples.h"

#include "machine/machine.h"

namespace morvix {

uint8_t sampleLevel(int32_t soundOnCycles, int soundVolume, int cpuKhz) {
    int32_t d = cpuKhz / 400;
    if (d <= 0) d = 1;
    int32_t value = ((soundOnCycles * soundVolume) / d + 128) / 2 - 128;
    // value is -64 for silence; the byte is value + 256 (192 + 10 x volume at most).
    int32_t level = value + 256;
    if (level > 255) level = 255;
    if (level < 0) level = 0;
    return uint8_t(level);
}

void produceSamples(Machine& m, uint8_t* out, int count) {
    const int32_t n = m.settings.cpuKhz / 20;
    for (int k = 0; k < count; ++k) {
        if (m.tape.tapeStallCycles > 0)
            m.tape.tapeStallCycles -= n;  // the processor stands still; the last level repeats
        else
            runMachine(m, n);
        out[k] = sampleLevel(m.sched.soundOnCycles, m.settings.soundVolume, m.settings.cpuKhz);
    }
}

}  // namespace morvix
