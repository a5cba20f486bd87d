// The sound path that paces the machine: real SDL with the dummy driver
// (pacing), the disk driver (the very bytes played) and no driver at all
// (the clock that keeps the machine running in silence).
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <cstdlib>

#include "host/audio_samples.h"
#include "host/qt_screen.h"
#include "shell/main_window.h"
#include "shell_test_support.h"

namespace morvix {
namespace {

using test::BoxWatcher;
using test::readBytes;
using test::ScopedEnv;
using test::ScratchFolder;
using test::waitMs;

TEST(Audio, TheDummyDeviceTakesAbout20000SamplesASecond) {
    ScratchFolder dir;
    BoxWatcher boxes;
    MainWindow w;
    w.start();
    ASSERT_TRUE(w.audio().hasDevice());
    waitMs(500);  // past the eight buffers queued at once
    uint64_t before = w.audio().stats().buffersSubmitted;
    uint64_t cyclesBefore = w.machine().sched.totalCycles;
    QElapsedTimer clock;
    clock.start();
    waitMs(2000);
    double seconds = clock.elapsed() / 1000.0;
    double samplesPerSecond = double(w.audio().stats().buffersSubmitted - before) * 512 / seconds;
    // Generous bounds: this checks that the device paces, not its accuracy.
    EXPECT_GT(samplesPerSecond, 12000);
    EXPECT_LT(samplesPerSecond, 30000);
    double cyclesPerSecond = double(w.machine().sched.totalCycles - cyclesBefore) / seconds;
    EXPECT_GT(cyclesPerSecond, 2.4e6);
    EXPECT_LT(cyclesPerSecond, 6.0e6);
    w.close();
}

TEST(Audio, ThePlayedBytesAreTheMachineSamples) {
    ScratchFolder dir;
    std::string raw = dir.file("played.raw");
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv file("SDL_DISKAUDIOFILE", raw);
    BoxWatcher boxes;
    {
        MainWindow w;
        w.start();
        ASSERT_TRUE(w.audio().hasDevice());
        EXPECT_STREQ(w.audio().driverName(), "disk");
        waitMs(1500);
        w.close();
        waitMs(10);
    }  // the device is closed and the file complete
    std::vector<uint8_t> played = readBytes(raw);
    // SDL plays silence while the device waits for its first buffer; a
    // running machine never produces 128 (its lowest level is 192).
    size_t lead = 0;
    while (lead < played.size() && played[lead] == 128) ++lead;
    played.erase(played.begin(), played.begin() + long(lead));
    // And after the last buffer, once the closed window stopped filling them.
    while (!played.empty() && played.back() == 128) played.pop_back();
    ASSERT_GE(played.size(), 8u * 512);

    // The same machine from the same start, sampled directly.
    auto reference = makeMachine();
    reference->exeFolder = dir.path() + "/";
    hardReset(*reference);
    size_t count = played.size() / 512 * 512;
    std::vector<uint8_t> expected(count);
    for (size_t at = 0; at < count; at += 512) produceSamples(*reference, expected.data() + at, 512);
    played.resize(count);
    size_t firstDifference = 0;
    while (firstDifference < count && played[firstDifference] == expected[firstDifference]) ++firstDifference;
    EXPECT_EQ(firstDifference, count) << "of " << count << " samples; played "
                                      << (firstDifference < count ? int(played[firstDifference]) : -1)
                                      << ", expected "
                                      << (firstDifference < count ? int(expected[firstDifference]) : -1);
}

TEST(Audio, APausedMachinePlaysSilenceAndShowsEveryEleventhBuffer) {
    ScratchFolder dir;
    std::string raw = dir.file("paused.raw");
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv file("SDL_DISKAUDIOFILE", raw);
    BoxWatcher boxes;
    uint64_t buffers = 0, frames = 0, cycles = 0;
    {
        MainWindow w;
        w.start();
        w.setPausedState(true);
        uint64_t cyclesBefore = w.machine().sched.totalCycles;
        waitMs(1000);
        buffers = w.audio().stats().buffersSubmitted;
        frames = w.screen()->framesPresented();
        cycles = w.machine().sched.totalCycles - cyclesBefore;
        w.close();
        waitMs(10);
    }
    std::vector<uint8_t> played = readBytes(raw);
    ASSERT_GE(played.size(), 512u);
    size_t loud = 0;
    for (uint8_t b : played) loud += b != 128;
    EXPECT_EQ(loud, 0u);
    EXPECT_EQ(cycles, 0u);
    // The first paused buffer presents a frame, then every eleventh.
    EXPECT_EQ(frames, (buffers + 10) / 11);
}

TEST(Audio, WithoutADeviceItSaysSoAndTheMachineKeepsRunning) {
    ScratchFolder dir;
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    BoxWatcher boxes;
    MainWindow w;
    w.start();
    EXPECT_FALSE(w.audio().hasDevice());
    bool told = false;
    // The fixed text first, then SDL's reason on a line of its own.
    for (const test::SeenBox& b : boxes.seen)
        told |= b.title == "Erreur" && b.text.startsWith("waveOutOpen failed\n") &&
                b.text.size() > int(strlen("waveOutOpen failed\n"));
    EXPECT_TRUE(told);
    waitMs(1200);
    // Far more than the eight buffers a silent device would ever take.
    EXPECT_GT(w.audio().stats().buffersSubmitted, 30u);
    EXPECT_LT(w.audio().stats().buffersSubmitted, 70u);
    EXPECT_GT(w.machine().sched.totalCycles, 8u * 512 * 200 * 3);
    w.close();
}

}  // namespace
}  // namespace morvix
