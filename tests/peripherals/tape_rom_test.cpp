// The traps end to end: a Z80 test ROM (asm/taperom.asm) calls its tape
// routines, patched by the hard reset, with tapes mounted from real files;
// once in the BASIC's slot with the built-in points, once as "morvix.rom"
// with points of its own.
#include <gtest/gtest.h>

#include <filesystem>

#include "host/audio_samples.h"
#include "machine/machine.h"
#include "peripherals/cassette.h"
#include "tape_support.h"

namespace morvix {
namespace {

namespace fs = std::filesystem;
using test::drainNotifications;
using test::readFile;
using test::tapeBytes;
using test::TempDir;
using test::writeFile;

// Addresses of the test ROM.
constexpr uint16_t readFive = 0x0100, saveBlock = 0x0200, writeFour = 0x0280, syncOnce = 0x0300,
                   readForever = 0x0380;
constexpr uint16_t results = 0x7000, ownRead = 0x7100, ownWrite = 0x7101, ownSync = 0x7102,
                   ownLeader = 0x7103, ownTrailer = 0x7104, done = 0x7200;
constexpr uint16_t vecRead = 0x7300, vecWrite = 0x7302, vecSync = 0x7304;

struct Points {
    uint16_t read, write, sync, trailer, leader;
};
constexpr Points builtInPoints{0x3B48, 0x3AA9, 0x3AF3, 0x1E00, 0x3A81};
constexpr Points customPoints{0x1000, 0x1100, 0x1200, 0x1300, 0x1400};

enum class Rom { builtIn, custom, customWithoutPoints };

std::vector<uint8_t> testRom() {
    std::vector<uint8_t> rom = readFile(std::string(MORVIX_TEST_BINARY_DIR) + "/taperom.bin");
    EXPECT_EQ(rom.size(), size_t(romSize)) << "taperom.bin not built";
    rom.resize(romSize);
    return rom;
}

uint8_t peek(const Machine& m, uint16_t a) { return readMemory(m, a); }
void poke16(Machine& m, uint16_t a, uint16_t v) {
    writeMemory(m, a, uint8_t(v));
    writeMemory(m, uint16_t(a + 1), uint8_t(v >> 8));
}

// "morvix.rom" is opened by bare name: it is written into `dir`, which is
// the working directory for the length of the hard reset.
void hardResetIn(Machine& m, const fs::path& dir) {
    fs::path previous = fs::current_path();
    fs::current_path(dir);
    hardReset(m);
    fs::current_path(previous);
}

// A machine on the test ROM with `tape` mounted (none when null).
std::unique_ptr<Machine> bootWithTape(const TempDir& dir, Rom rom, const std::vector<uint8_t>* tape,
                                      bool writable = false) {
    auto m = makeMachine();
    std::vector<uint8_t> image = testRom();
    if (tape) {
        writeFile(dir.file("tape.k7"), *tape);
        m->settings.tapePath = dir.file("tape.k7");
    }
    m->settings.tapeWriteProtected = !writable;
    Points p = builtInPoints;
    if (rom == Rom::builtIn) {
        std::copy(image.begin(), image.end(), m->mem.basic11Rom);
        m->settings.romChoice = 1;
        hardReset(*m);
    } else {
        p = customPoints;
        if (rom == Rom::custom) {
            for (uint16_t point : {p.read, p.write, p.sync, p.trailer, p.leader}) {
                image.push_back(uint8_t(point >> 8));
                image.push_back(uint8_t(point));
            }
        }
        writeFile(dir.file("morvix.rom"), image);
        m->settings.romChoice = 2;
        hardResetIn(*m, dir.path());
    }
    EXPECT_EQ(m->tape.media.tapeLoaded, tape != nullptr);
    poke16(*m, vecRead, p.read);
    poke16(*m, vecWrite, p.write);
    poke16(*m, vecSync, p.sync);
    return m;
}

// Runs a scenario in audio-sized slices until it reports that it is done.
bool runScenario(Machine& m, uint16_t entry) {
    m.cpu.pc = entry;
    for (int slice = 0; slice < 5000; ++slice) {
        if (peek(m, done) == 0xAA) return true;
        runMachine(m, m.settings.cpuKhz / 20);
    }
    return false;
}

struct ByteResult {
    uint8_t a, f;
};
ByteResult result(const Machine& m, int k) {
    return {peek(m, uint16_t(results + 2 * k)), peek(m, uint16_t(results + 2 * k + 1))};
}

TEST(TapeRom, ReadsTheTapeThenWarnsOnceAndLetsTheRomRunOn) {
    for (Rom rom : {Rom::builtIn, Rom::custom}) {
        SCOPED_TRACE(rom == Rom::builtIn ? "built-in points" : "morvix.rom points");
        TempDir dir;
        const std::vector<uint8_t> tape{0x11, 0x00, 0xFF};
        auto m = bootWithTape(dir, rom, &tape);
        ASSERT_TRUE(runScenario(*m, readFive));
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(result(*m, k).a, tape[size_t(k)]) << k;
            EXPECT_EQ(result(*m, k).f, 0x00) << k;  // carry clear, and nothing else set
        }
        // Past the end the ROM's own routine answers (0xEE, carry set).
        for (int k = 3; k < 5; ++k) {
            EXPECT_EQ(result(*m, k).a, 0xEE) << k;
            EXPECT_TRUE(result(*m, k).f & flagC) << k;
        }
        EXPECT_EQ(peek(*m, ownRead), 2);
        EXPECT_EQ(drainNotifications(*m), std::vector<int>{noteEndOfTape});
        EXPECT_EQ(m->tape.media.tapePosition, 4);
    }
}

// One processor step from the routine's entry crosses the byte and returns.
TEST(TapeRom, ReadByteReturnsInASingleStep) {
    TempDir dir;
    const std::vector<uint8_t> tape{0x5C};
    auto m = bootWithTape(dir, Rom::builtIn, &tape);
    m->cpu.sp = 0x7FF0;
    poke16(*m, 0x7FF0, 0x0123);
    m->cpu.setF(0xFF);
    m->cpu.pc = 0x3B48;
    runMachine(*m, 1);
    EXPECT_EQ(m->cpu.pc, 0x0123);
    EXPECT_EQ(m->cpu.sp, 0x7FF2);
    EXPECT_EQ(m->cpu.a(), 0x5C);
    EXPECT_EQ(m->cpu.f(), 0x00);
}

TEST(TapeRom, WithoutTrapsOrTapeTheRomsOwnRoutinesRun) {
    const std::vector<uint8_t> tape{1, 2, 3};
    struct Case {
        const char* what;
        Rom rom;
        const std::vector<uint8_t>* tape;
    } cases[] = {
        {"no tape mounted", Rom::builtIn, nullptr},
        {"a morvix.rom of exactly 16 KB has no points", Rom::customWithoutPoints, &tape},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        auto m = bootWithTape(dir, c.rom, c.tape);
        ASSERT_TRUE(runScenario(*m, readFive));
        for (int k = 0; k < 5; ++k) EXPECT_EQ(result(*m, k).a, 0xEE) << k;
        EXPECT_EQ(peek(*m, ownRead), 5);
        EXPECT_EQ(m->tape.media.tapePosition, 0);
        EXPECT_TRUE(drainNotifications(*m).empty());
    }
}

// Saving a block: the leader is skipped, the four bytes and the trailer's
// single 0xFF reach the tape; the audible option decides whether the ROM's
// write routine (and its pulses) runs after each byte.
TEST(TapeRom, SavesABlockWithItsTrailerByte) {
    for (bool sound : {false, true}) {
        SCOPED_TRACE(sound ? "audible" : "silent");
        TempDir dir;
        const std::vector<uint8_t> empty;
        auto m = bootWithTape(dir, Rom::builtIn, &empty, true);
        m->settings.tapeSound = sound;
        ASSERT_TRUE(runScenario(*m, saveBlock));
        EXPECT_EQ(tapeBytes(*m), (std::vector<uint8_t>{0xD3, 0x01, 0x02, 0xD6, 0xFF}));
        EXPECT_TRUE(m->tape.media.tapeDirty);
        EXPECT_EQ(peek(*m, ownWrite), sound ? 5 : 0);
        EXPECT_EQ(peek(*m, ownLeader), 0);
        EXPECT_EQ(peek(*m, ownTrailer), 0);
        EXPECT_TRUE(drainNotifications(*m).empty());

        // The hard reset writes the tape back.
        hardReset(*m);
        EXPECT_EQ(readFile(dir.file("tape.k7")), (std::vector<uint8_t>{0xD3, 0x01, 0x02, 0xD6, 0xFF}));
    }
}

TEST(TapeRom, CustomRomWritesThroughItsOwnPoint) {
    TempDir dir;
    const std::vector<uint8_t> tape{9, 9, 9, 9, 9, 9};
    auto m = bootWithTape(dir, Rom::custom, &tape, true);
    m->settings.tapeSound = false;
    ASSERT_TRUE(runScenario(*m, writeFour));
    EXPECT_EQ(tapeBytes(*m), (std::vector<uint8_t>{0xD3, 0x01, 0x02, 0xD6, 9, 9}));
    EXPECT_EQ(peek(*m, ownWrite), 0);
}

TEST(TapeRom, ProtectedTapeRefusesEveryByteAndTheRomRunsOn) {
    TempDir dir;
    const std::vector<uint8_t> tape{7, 7};
    auto m = bootWithTape(dir, Rom::builtIn, &tape, false);
    m->settings.tapeSound = false;
    ASSERT_TRUE(runScenario(*m, saveBlock));
    EXPECT_EQ(drainNotifications(*m), std::vector<int>(5, noteTapeProtected));
    EXPECT_EQ(tapeBytes(*m), tape);
    EXPECT_FALSE(m->tape.media.tapeDirty);
    EXPECT_EQ(peek(*m, ownWrite), 5);
}

TEST(TapeRom, LeaderSearchSucceedsAtOnce) {
    const std::vector<uint8_t> tape{1};
    for (Rom rom : {Rom::builtIn, Rom::custom}) {
        for (const std::vector<uint8_t>* mounted : {&tape, static_cast<const std::vector<uint8_t>*>(nullptr)}) {
            TempDir dir;
            auto m = bootWithTape(dir, rom, mounted);
            ASSERT_TRUE(runScenario(*m, syncOnce));
            EXPECT_EQ(peek(*m, results), 0x00);      // F: carry clear
            EXPECT_EQ(peek(*m, results + 1), 0x00);  // A
            EXPECT_EQ(peek(*m, ownSync), 0);
        }
    }
}

// With "Actual speed" each byte holds the processor for 40000 cycles: at
// 4000 kHz the 200 samples after a transfer run no cycles, the 201st does.
TEST(TapeRom, ActualSpeedStallsTheProcessor) {
    TempDir dir;
    const std::vector<uint8_t> tape(2000, 0x42);
    auto m = bootWithTape(dir, Rom::builtIn, &tape);
    m->settings.tapeActualSpeed = true;
    m->cpu.pc = readForever;
    uint8_t samples[256];
    int guard = 0;
    while (m->tape.tapeStallCycles == 0 && ++guard < 1000) produceSamples(*m, samples, 1);
    ASSERT_GT(m->tape.tapeStallCycles, 0);
    const uint64_t cycles = m->sched.totalCycles;
    const int32_t position = m->tape.media.tapePosition;

    produceSamples(*m, samples, 200);
    EXPECT_EQ(m->sched.totalCycles, cycles);
    EXPECT_EQ(m->tape.media.tapePosition, position);
    EXPECT_LE(m->tape.tapeStallCycles, 0);
    produceSamples(*m, samples, 1);
    EXPECT_GT(m->sched.totalCycles, cycles);
    EXPECT_GT(m->tape.media.tapePosition, position);

    // At normal speed the same 201 samples run throughout.
    TempDir other;
    auto fast = bootWithTape(other, Rom::builtIn, &tape);
    fast->cpu.pc = readForever;
    produceSamples(*fast, samples, 201);
    EXPECT_EQ(fast->tape.tapeStallCycles, 0);
    EXPECT_GE(fast->sched.totalCycles, uint64_t(201 * 200));
    EXPECT_GT(fast->tape.media.tapePosition, 201);
}

}  // namespace
}  // namespace morvix
