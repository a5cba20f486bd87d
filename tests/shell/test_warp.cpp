// Warp: the machine as fast as the host allows while F2 is held or the menu
// toggle is on, with the sound device kept in step so that leaving warp
// returns to real time at once.
#include <gtest/gtest.h>

#include <QAction>
#include <QElapsedTimer>
#include <QTest>

#include <cstdlib>

#include "host/audio_samples.h"
#include "peripherals/cassette.h"
#include "persistence/settings_file.h"
#include "shell/main_window.h"
#include "shell/status_bar.h"
#include "dialog_test_support.h"
#include "shell_test_support.h"

namespace morvix {
namespace {

using test::BoxWatcher;
using test::readBytes;
using test::ScopedEnv;
using test::ScratchFolder;
using test::waitMs;
using test::writeBytes;

// Emulated seconds per real second over `ms` of real time.
double speedOver(MainWindow& w, int ms) {
    uint64_t cycles = w.machine().sched.totalCycles;
    QElapsedTimer clock;
    clock.start();
    waitMs(ms);
    double seconds = double(clock.nsecsElapsed()) / 1e9;
    return double(w.machine().sched.totalCycles - cycles) / seconds / (w.machine().settings.cpuKhz * 1000.0);
}

QString speedText(MainWindow& w) { return w.statusParts()->partText(3); }

TEST(Warp, RunsFasterThanRealTimeAndLeavingItReturnsToRealTime) {
    ScratchFolder dir;
    writeBytes(dir.file("morvix.ini"), encodeSettings(Settings{}));
    BoxWatcher boxes;
    MainWindow w;
    w.start();
    waitMs(300);
    QAction* toggle = w.mainMenu().item(cmdWarp);
    ASSERT_TRUE(toggle && toggle->isCheckable());
    toggle->trigger();
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_EQ(w.tickInterval(), 1);
    double warped = speedOver(w, 600);
    // Several hundred times on a desktop; a loaded or sanitized build still well above 3.
    EXPECT_GT(warped, 3.0);
    EXPECT_TRUE(speedText(w).startsWith(QString::fromUtf8("\u00d7 "))) << speedText(w).toStdString();

    toggle->trigger();
    EXPECT_FALSE(w.warp().on());
    EXPECT_EQ(speedText(w), QString());
    waitMs(200);  // the queue of muted buffers plays out meanwhile
    double normal = speedOver(w, 1000);
    EXPECT_GT(normal, 0.6);
    EXPECT_LT(normal, 1.5);
    EXPECT_GT(w.tickInterval(), 1) << "the device's notices drive the ticks again";

    // F2 held is warp too; it never reaches the keyboard matrix.
    QTest::keyPress(&w, Qt::Key_F2);
    EXPECT_TRUE(w.warp().on());
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_GT(speedOver(w, 300), 3.0);
    for (int row = 0x80; row <= 0x87; ++row) EXPECT_EQ(w.machine().ports.portLatch[row], 0xFF) << row;
    QTest::keyRelease(&w, Qt::Key_F2);
    EXPECT_FALSE(w.warp().on());
    w.close();
}

// A host key press lasts hundreds of emulated milliseconds in warp: the
// machine gets it as one press, never BASIC's key repeat.
TEST(Warp, AKeyHeldInWarpTypesOnce) {
    ScratchFolder dir;
    writeBytes(dir.file("morvix.ini"), encodeSettings(Settings{}));
    BoxWatcher boxes;
    MainWindow w;
    w.start();
    w.setWarpToggle(true);
    ASSERT_TRUE(test::runCycles(w, 8'000'000));  // BASIC's start-up
    QTest::keyPress(&w, Qt::Key_X);
    ASSERT_TRUE(test::runCycles(w, 40'000'000));  // 10 s
    QTest::keyRelease(&w, Qt::Key_X);
    ASSERT_TRUE(test::runCycles(w, 400'000));
    std::string screen = test::screenRows(w);
    EXPECT_NE(screen.find("\nX "), std::string::npos) << screen;
    EXPECT_EQ(screen.find("XX"), std::string::npos) << screen;
    w.setWarpToggle(false);
    EXPECT_FALSE(w.machine().keys.warp);
    w.close();
}

// What the device played is the machine's own sample stream: up to the switch,
// then muted buffers while in warp, then the stream again from where warp
// left the machine. A sample lost or produced twice would shift the rest.
TEST(Warp, NoSampleIsLostOrPlayedTwiceAcrossTheSwitches) {
    ScratchFolder dir;
    std::vector<uint8_t> rom = readBytes(SHELL_TEST_ROM_DIR "/warble.bin");
    ASSERT_EQ(rom.size(), size_t(romSize));
    writeBytes(dir.file("morvix.rom"), rom);
    Settings settings;
    settings.romChoice = 2;
    writeBytes(dir.file("morvix.ini"), encodeSettings(settings));
    std::string raw = dir.file("played.raw");
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv file("SDL_DISKAUDIOFILE", raw);
    BoxWatcher boxes;
    uint64_t before = 0, muted = 0, warpSamples = 0;
    {
        MainWindow w;
        w.start();
        ASSERT_TRUE(w.audio().hasDevice());
        waitMs(400);
        w.setWarpToggle(true);
        before = w.audio().stats().buffersSubmitted;
        waitMs(400);
        w.setWarpToggle(false);
        muted = w.warp().buffersMuted;
        warpSamples = w.warp().samplesRun;
        waitMs(600);
        w.close();
        waitMs(10);
    }
    ASSERT_GT(before, 8u);
    ASSERT_GT(muted, 8u);
    ASSERT_GT(warpSamples, 2u * muted * 512) << "warp ran the machine ahead of the sound";

    std::vector<uint8_t> played = readBytes(raw);
    size_t lead = 0;  // SDL's silence before the first buffer; the machine never plays 128
    while (lead < played.size() && played[lead] == 128) ++lead;
    played.erase(played.begin(), played.begin() + long(lead));
    // And after the last buffer, once the closed window stopped filling them.
    while (!played.empty() && played.back() == 128) played.pop_back();
    size_t normalEnd = before * 512, mutedEnd = (before + muted) * 512;
    ASSERT_GT(played.size(), mutedEnd + 4 * 512);

    auto reference = makeMachine();
    reference->exeFolder = dir.path() + "/";
    reference->settings = settings;
    hardReset(*reference);
    std::vector<uint8_t> expected(normalEnd);
    produceSamples(*reference, expected.data(), int(normalEnd));
    auto firstDifference = [](const uint8_t* a, const uint8_t* b, size_t n) {
        size_t k = 0;
        while (k < n && a[k] == b[k]) ++k;
        return k;
    };
    EXPECT_EQ(firstDifference(played.data(), expected.data(), normalEnd), normalEnd) << "before warp";
    for (size_t k = normalEnd; k < mutedEnd; ++k)
        ASSERT_EQ(played[k], expected[normalEnd - 1]) << "muted at the last level, sample " << k;
    uint8_t skipped[512];
    for (uint64_t left = warpSamples; left > 0;) {
        int n = int(std::min<uint64_t>(left, 512));
        produceSamples(*reference, skipped, n);
        left -= uint64_t(n);
    }
    size_t rest = played.size() - mutedEnd;
    std::vector<uint8_t> after(rest);
    produceSamples(*reference, after.data(), int(rest));
    EXPECT_EQ(firstDifference(played.data() + mutedEnd, after.data(), rest), rest) << "after warp, of " << rest;
}

// A tape at actual speed stalls the machine 10 ms per byte; in warp the
// stalls pass as fast as the rest. The CLOAD is typed by the keyboard
// simulation, in warp too.
TEST(Warp, TypingAndATapeAtActualSpeedFinishFarSooner) {
    ScratchFolder dir;
    writeBytes(dir.file("morvix.ini"), encodeSettings(Settings{}));
    writeBytes(dir.file("noise.k7"), std::vector<uint8_t>(600, 0x55));  // 6 s at actual speed
    BoxWatcher boxes;
    MainWindow w;
    w.start();
    ASSERT_TRUE(w.media().mountFile(QString::fromStdString(dir.file("noise.k7"))));
    Machine& m = w.machine();
    m.settings.tapeActualSpeed = true;  // mounting a tape turns it off
    w.setWarpToggle(true);
    uint64_t samples = w.warp().samplesRun;
    QElapsedTimer clock;
    clock.start();
    w.typing().typeText("CLOAD");  // the feeder ends the text with RETURN
    while (w.typing().feeder().state != 0 && clock.elapsed() < 3000) waitMs(5);
    EXPECT_EQ(w.typing().feeder().state, 0) << "typed in " << clock.elapsed() << " ms";
    while (m.tape.media.tapePosition < m.tape.media.tapeLength && clock.elapsed() < 3000) waitMs(20);
    EXPECT_GE(m.tape.media.tapePosition, m.tape.media.tapeLength) << "read in " << clock.elapsed() << " ms";
    EXPECT_LT(clock.elapsed(), 3000);
    // 200 samples of stall per byte, fewer where two bytes fall into one
    // sample; without the stalls the whole tape takes about 600 samples.
    EXPECT_GE(w.warp().samplesRun - samples, 600u * 200 / 2) << "the bytes stalled as at actual speed";
    w.close();
}

}  // namespace
}  // namespace morvix
