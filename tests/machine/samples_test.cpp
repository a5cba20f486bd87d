// The sample levels shared by the desktop program and the headless runner.
#include <gtest/gtest.h>

#include "host/audio_samples.h"
#include "machine/machine.h"
#include "test_support.h"

namespace morvix {
namespace {

TEST(Samples, LevelFormula) {
    struct Case {
        int32_t on;
        int volume, khz;
        uint8_t level;
    } cases[] = {
        {0, 4, 4000, 192},    {200, 4, 4000, 232}, {100, 4, 4000, 212}, {200, 0, 4000, 192},
        {20, 4, 400, 232},    {0, 9, 4000, 192},   {200, 6, 4000, 252},
        {200, 7, 4000, 255},  {200, 9, 4000, 255},  // clamped, not wrapped to 6 or 26
        {2000, 4, 40000, 232},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sampleLevel(c.on, c.volume, c.khz), c.level) << c.on << " " << c.volume << " " << c.khz;
}

TEST(Samples, SilenceSquareWaveAndTapeStall) {
    auto m = test::machineWithRom("timing.bin");
    uint8_t out[512];
    produceSamples(*m, out, 512);
    for (uint8_t s : out) ASSERT_EQ(s, 192);

    auto beep = test::machineWithRom("beep.bin");
    produceSamples(*beep, out, 512);
    int loud = 0;
    for (uint8_t s : out) {
        ASSERT_GE(s, 192);
        ASSERT_LE(s, 232);
        loud += s > 192;
    }
    EXPECT_GT(loud, 100);

    // While the tape stalls the processor, no cycle runs and the level repeats.
    uint64_t cycles = beep->sched.totalCycles;
    uint8_t last = out[511];
    beep->tape.tapeStallCycles = 40000;
    produceSamples(*beep, out, 200);
    EXPECT_EQ(beep->sched.totalCycles, cycles);
    for (int k = 0; k < 200; ++k) ASSERT_EQ(out[k], last);
    EXPECT_LE(beep->tape.tapeStallCycles, 0);
    produceSamples(*beep, out, 1);
    EXPECT_GT(beep->sched.totalCycles, cycles);
}

}  // namespace
}  // namespace morvix
