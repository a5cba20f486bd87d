// The three tape traps, called directly on tapes mounted from real files.
#include <gtest/gtest.h>

#include <numeric>

#include "machine/machine.h"
#include "peripherals/cassette.h"
#include "tape_support.h"

namespace morvix {
namespace {

using test::drainNotifications;
using test::machineWithTape;
using test::tapeBytes;
using test::TempDir;

// PC as the processor leaves it when it meets the trap at each built-in point.
constexpr uint16_t afterReadTrap = 0x3B48 + 2;
// The traps get PC already two bytes past the point, here 0x3B48 + 2 = 0x3B4A for a read. A PC
// still at this value afterwards means the ROM's own routine runs on; a trap that does the work
// itself moves PC to its return address instead.
constexpr uint16_t afterWriteTrap = 0x3AA9 + 2;
constexpr uint16_t afterSyncTrap = 0x3AF3 + 2;

// The defaults make AF 0x5AFF, a pattern the tests can recognise when a trap must leave the
// registers alone. With every flag set on entry, a cleared carry can only come from the trap.
Z80State cpuAt(uint16_t pc, uint8_t a = 0x5A, uint8_t f = 0xFF) {
    Z80State s;
    s.pc = pc;
    s.setA(a);
    s.setF(f);
    return s;
}

// Each byte gets a fresh processor state, as if the ROM had entered its write routine again. The
// state is dropped afterwards, so a refused byte goes unnoticed here and callers have to check the
// tape itself.
void writeBytes(Machine& m, const std::vector<uint8_t>& bytes) {
    for (uint8_t b : bytes) {
        Z80State s = cpuAt(afterWriteTrap, b);
        tapeWriteByte(m, s);
    }
}

TEST(TapeRead, ThreeByteTapeThenEndOfTapeOnceThenSilence) {
    TempDir dir;
    auto m = machineWithTape(dir, {0x11, 0x22, 0x33});
    for (uint8_t expected : {0x11, 0x22, 0x33}) {
        Z80State s = cpuAt(afterReadTrap);
        tapeReadByte(*m, s);
        EXPECT_EQ(s.a(), expected);
        EXPECT_EQ(s.f(), 0);  // carry clear
        EXPECT_EQ(s.pc, tapeReadReturn);
    }
    EXPECT_TRUE(drainNotifications(*m).empty());

    // The fourth read warns and leaves the ROM's routine to run on.
    Z80State s = cpuAt(afterReadTrap, 0x5A, 0xFF);
    // Three reads leave the position at 3, equal to the length. This one warns and steps to 4, one
    // past the length, and reads from there stay silent.
    tapeReadByte(*m, s);
    EXPECT_EQ(drainNotifications(*m), std::vector<int>{noteEndOfTape});
    EXPECT_EQ(s.pc, afterReadTrap);
    EXPECT_EQ(s.af, 0x5AFF);
    EXPECT_EQ(m->tape.media.tapePosition, 4);

    // Later reads are silent until the tape is wound.
    for (int i = 0; i < 3; ++i) {
        Z80State again = cpuAt(afterReadTrap);
        tapeReadByte(*m, again);
        EXPECT_EQ(again.pc, afterReadTrap);
    }
    EXPECT_TRUE(drainNotifications(*m).empty());

    // Positions count from zero, so winding to 1 makes the second byte, 0x22, the next one read.
    windTape(*m, 1);
    Z80State wound = cpuAt(afterReadTrap);
    tapeReadByte(*m, wound);
    EXPECT_EQ(wound.a(), 0x22);
    EXPECT_EQ(wound.pc, tapeReadReturn);
}

TEST(TapeRead, WindingToTheEndArmsTheWarningAgain) {
    TempDir dir;
    auto m = machineWithTape(dir, {1, 2});
    // Two reads take the bytes and the third gives the warning, leaving the position at 3 on a
    // tape of 2 bytes.
    for (int i = 0; i < 3; ++i) {
        Z80State s = cpuAt(afterReadTrap);
        tapeReadByte(*m, s);
    }
    EXPECT_EQ(drainNotifications(*m).size(), 1u);
    // Winding to the length is allowed and brings the position back from 3 to 2, exactly the end,
    // where the next read warns again.
    windTape(*m, 2);
    EXPECT_EQ(m->tape.media.tapePosition, 2);
    Z80State s = cpuAt(afterReadTrap);
    tapeReadByte(*m, s);
    EXPECT_EQ(drainNotifications(*m), std::vector<int>{noteEndOfTape});
}

TEST(TapeTraps, NothingHappensWithoutATape) {
    auto m = makeMachine();
    Z80State read = cpuAt(afterReadTrap);
    tapeReadByte(*m, read);
    EXPECT_EQ(read.pc, afterReadTrap);
    EXPECT_EQ(read.af, 0x5AFF);

    // The missing tape counts before the write protection: even with protection on, no notice
    // about a protected tape may appear.
    for (bool protectedTape : {true, false}) {
        m->settings.tapeWriteProtected = protectedTape;
        Z80State write = cpuAt(afterWriteTrap);
        tapeWriteByte(*m, write);
        EXPECT_EQ(write.pc, afterWriteTrap);
        EXPECT_EQ(write.af, 0x5AFF);
    }
    EXPECT_TRUE(drainNotifications(*m).empty());
    EXPECT_FALSE(m->tape.media.tapeDirty);
    EXPECT_EQ(m->tape.tapeStallCycles, 0);
}

TEST(TapeTraps, SyncSucceedsWithOrWithoutATape) {
    TempDir dir;
    auto mounted = machineWithTape(dir, {1, 2, 3});
    auto empty = makeMachine();
    for (Machine* m : {mounted.get(), empty.get()}) {
        Z80State s = cpuAt(afterSyncTrap, 0x77, 0xFF);
        // BC holds a known value to show that the trap changes only AF and PC.
        s.bc = 0x1234;
        tapeSkipSync(*m, s);
        EXPECT_EQ(s.af, 0x0000);
        EXPECT_EQ(s.pc, tapeSyncReturn);
        EXPECT_EQ(s.bc, 0x1234);
    }
    // Skipping the leader consumes no tape bytes, so the next read still starts at the first one.
    EXPECT_EQ(mounted->tape.media.tapePosition, 0);
}

TEST(TapeWrite, OverwritesInTheMiddleAndKeepsTheRest) {
    struct Case {
        std::vector<uint8_t> tape;
        int32_t at;
        std::vector<uint8_t> written;
        std::vector<uint8_t> result;
    } cases[] = {
        // 10 bytes at position 2 of a 5-byte tape: the 3 after the first 2 overwritten, 7 appended.
        {{1, 2, 3, 4, 5}, 2, {10, 11, 12, 13, 14, 15, 16, 17, 18, 19},
         {1, 2, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
        {{1, 2, 3, 4, 5}, 2, {9}, {1, 2, 9, 4, 5}},
        {{1, 2, 3, 4, 5}, 0, {7, 8}, {7, 8, 3, 4, 5}},
        {{1, 2, 3, 4, 5}, 5, {6}, {1, 2, 3, 4, 5, 6}},
        {{}, 0, {0xD3, 0xD3}, {0xD3, 0xD3}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        auto m = machineWithTape(dir, c.tape, true);
        windTape(*m, c.at);
        writeBytes(*m, c.written);
        EXPECT_EQ(tapeBytes(*m), c.result);
        // The position moves by one per byte whether it overwrites or appends. In the first case
        // it ends at 2 + 10 = 12, which is also the new length; writing the single 9 at 2 ends at
        // 3 while the length stays 5.
        EXPECT_EQ(m->tape.media.tapePosition, c.at + int32_t(c.written.size()));
        EXPECT_TRUE(m->tape.media.tapeDirty);
        EXPECT_TRUE(drainNotifications(*m).empty());
    }
}

TEST(TapeWrite, DoublesTheCapacityAndKeepsEveryByte) {
    TempDir dir;
    std::vector<uint8_t> start(10);
    std::iota(start.begin(), start.end(), uint8_t(1));
    auto m = machineWithTape(dir, start, true);
    // Loading 10 bytes leaves 4096 spare: 10 + 4096 = 4106.
    EXPECT_EQ(m->tape.media.tapeCapacity, 4106);

    windTape(*m, 10);
    std::vector<uint8_t> more(4097);
    for (size_t i = 0; i < more.size(); ++i) more[i] = uint8_t(i * 7);
    // The first 4096 bytes fill positions 10 to 4105, the last one there is room for. Holding back
    // the final byte separates a full image from one that has to grow: that byte doubles 4106 to
    // 8212 and makes the length 4107.
    writeBytes(*m, std::vector<uint8_t>(more.begin(), more.end() - 1));
    EXPECT_EQ(m->tape.media.tapeCapacity, 4106);  // exactly full, not grown yet
    writeBytes(*m, {more.back()});
    EXPECT_EQ(m->tape.media.tapeCapacity, 8212);

    std::vector<uint8_t> expected = start;
    expected.insert(expected.end(), more.begin(), more.end());
    EXPECT_EQ(tapeBytes(*m), expected);
    EXPECT_EQ(m->tape.media.tapeLength, 4107);
}

// An image restored from elsewhere may come with no room at all: doubling
// nothing must still make room.
TEST(TapeWrite, GrowsAnImageWithNoCapacity) {
    auto m = makeMachine();
    TapeImage& t = m->tape.media;
    // No file is loaded in this test, so the flag is set by hand; without a mounted tape the write
    // trap does nothing.
    t.tapeLoaded = true;
    m->settings.tapeWriteProtected = false;
    writeBytes(*m, {1, 2, 3});
    EXPECT_EQ(tapeBytes(*m), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_GE(t.tapeCapacity, 3);
    EXPECT_GE(t.tapeImage.size(), size_t(t.tapeCapacity));

    // A capacity below what the image holds: growing keeps the bytes beyond it.
    t.tapeImage.assign(100, 0x77);
    t.tapeLength = 50;
    t.tapeCapacity = 10;
    t.tapePosition = 10;
    // The position equals the capacity, so this write has to grow the image. Doubling 10 gives
    // only 20, less than the 50 meaningful bytes; cutting the vector to that size would lose bytes
    // 20 to 49.
    writeBytes(*m, {1});
    EXPECT_EQ(t.tapeLength, 50);
    // tapeBytes copies up to tapeLength without checking the vector's size, so the vector must
    // hold at least that many bytes.
    EXPECT_GE(t.tapeImage.size(), 50u);
    std::vector<uint8_t> expected(50, 0x77);
    expected[10] = 1;
    EXPECT_EQ(tapeBytes(*m), expected);
}

// Every byte is refused; the user is told once while the motor runs (one
// command), again after the motor has stopped. Another ROM's routine runs
// on untouched; MORVIX BASIC's returns with carry set, its error.
TEST(TapeWrite, ProtectedTapeRefusesEveryAttemptAndTellsOncePerMotorRun) {
    TempDir dir;
    auto m = machineWithTape(dir, {1, 2, 3}, false);
    // F starts as 0xFE, every flag set except carry, so a carry set by the trap shows as 0xFF and
    // any other change to the flags shows too.
    auto attempt = [&](uint16_t pc, uint16_t af) {
        Z80State s = cpuAt(afterWriteTrap, 0xEE, 0xFE);
        tapeWriteByte(*m, s);
        EXPECT_EQ(s.pc, pc);
        EXPECT_EQ(s.af, af);
    };
    writePort(*m, 0xAF, 0x02);
    for (int i = 0; i < 3; ++i) attempt(afterWriteTrap, 0xEEFE);
    EXPECT_EQ(drainNotifications(*m), (std::vector<int>{noteTapeProtected}));
    writePort(*m, 0xAF, 0x0A);  // a pulse, the motor still on
    attempt(afterWriteTrap, 0xEEFE);
    EXPECT_TRUE(drainNotifications(*m).empty());
    // Bit 1 is the motor: set in 0x02 and 0x0A, clear here. Stopping it allows one more notice,
    // and the two attempts that follow share it.
    writePort(*m, 0xAF, 0x00);
    m->mem.morvixBasic = true;
    attempt(tapeWriteReturn, 0xEEFF);
    attempt(tapeWriteReturn, 0xEEFF);
    EXPECT_EQ(drainNotifications(*m), (std::vector<int>{noteTapeProtected}));
    EXPECT_EQ(tapeBytes(*m), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(m->tape.media.tapePosition, 0);
    EXPECT_FALSE(m->tape.media.tapeDirty);
}

TEST(TapeWrite, AudibleOptionDecidesWhetherTheRomRunsOn) {
    // The byte is stored in both cases. With sound on, PC stays put and the ROM's routine runs
    // too; with sound off, PC goes straight to the return.
    const std::pair<bool, uint16_t> cases[] = {{true, afterWriteTrap}, {false, tapeWriteReturn}};
    for (auto [sound, pc] : cases) {
        TempDir dir;
        auto m = machineWithTape(dir, {}, true);
        m->settings.tapeSound = sound;
        Z80State s = cpuAt(afterWriteTrap, 0x42);
        tapeWriteByte(*m, s);
        EXPECT_EQ(s.pc, pc) << "sound " << sound;
        EXPECT_EQ(s.af, 0x42FF);  // the byte written is not touched either way
        EXPECT_EQ(tapeBytes(*m), std::vector<uint8_t>{0x42});
    }
}

TEST(TapeTraps, ActualSpeedHoldsTheProcessorForEachByte) {
    for (bool actual : {false, true}) {
        TempDir dir;
        auto m = machineWithTape(dir, {1, 2}, true);
        m->settings.tapeActualSpeed = actual;
        const int32_t expected = actual ? tapeByteStallCycles : 0;

        Z80State r = cpuAt(afterReadTrap);
        tapeReadByte(*m, r);
        EXPECT_EQ(m->tape.tapeStallCycles, expected);

        // Cleared so that the stall seen next comes from the write alone and not from the read
        // before it.
        m->tape.tapeStallCycles = 0;
        Z80State w = cpuAt(afterWriteTrap);
        tapeWriteByte(*m, w);
        EXPECT_EQ(m->tape.tapeStallCycles, expected);

        // No byte crosses at the end of the tape: no stall.
        m->tape.tapeStallCycles = 0;
        windTape(*m, m->tape.media.tapeLength);
        Z80State end = cpuAt(afterReadTrap);
        tapeReadByte(*m, end);
        EXPECT_EQ(m->tape.tapeStallCycles, 0);
    }
    // Pins the constant itself, since the checks above only compare against it. At 4000 kHz, 40000
    // cycles last 10 ms.
    EXPECT_EQ(tapeByteStallCycles, 40000);
}

// A write following the end-of-tape warning, without winding, lands one past
// the old end; the byte skipped is blank.
TEST(TapeWrite, AfterTheEndWarningLeavesABlankByte) {
    TempDir dir;
    auto m = machineWithTape(dir, {1, 2}, true);
    // The third read finds the end at 2 and steps to 3, so the 9 goes to index 3 and the length
    // becomes 4.
    for (int i = 0; i < 3; ++i) {
        Z80State s = cpuAt(afterReadTrap);
        tapeReadByte(*m, s);
    }
    ASSERT_EQ(m->tape.media.tapePosition, 3);
    writeBytes(*m, {9});
    EXPECT_EQ(tapeBytes(*m), (std::vector<uint8_t>{1, 2, 0, 9}));

    // Even when the room beyond the end holds leftovers from elsewhere.
    TapeImage& t = m->tape.media;
    // Index 3 fits the capacity of 5, so nothing grows and no fresh zeros arrive. The write itself
    // has to blank index 2, or the old 0xEE would become part of the tape.
    t.tapeImage.assign({1, 2, 0xEE, 0xEE, 0xEE});
    t.tapeCapacity = 5;
    t.tapeLength = 2;
    t.tapePosition = 3;
    writeBytes(*m, {9});
    EXPECT_EQ(tapeBytes(*m), (std::vector<uint8_t>{1, 2, 0, 9}));
}

TEST(TapeWrite, AFullTapeRefusesTheByte) {
    auto m = makeMachine();
    TapeImage& t = m->tape.media;
    t.tapeLoaded = true;
    t.tapeImage.assign(16, 0);
    t.tapeCapacity = 16;
    // Only the numbers claim a full tape; the vector holds 16 bytes. The write must therefore be
    // refused before it touches the image, and tapeBytes must not be called here.
    t.tapeLength = t.tapePosition = maxTapeLength;  // as far as a tape may go
    m->settings.tapeWriteProtected = false;
    m->settings.tapeSound = false;
    Z80State s = cpuAt(afterWriteTrap);
    tapeWriteByte(*m, s);
    // Sound is off, yet PC stays: a refused byte is left to the ROM's routine instead of returning
    // as if written.
    EXPECT_EQ(s.pc, afterWriteTrap);
    EXPECT_EQ(drainNotifications(*m), std::vector<int>{noteEndOfTape});
    EXPECT_FALSE(m->tape.lastError.empty());
    EXPECT_EQ(t.tapeLength, maxTapeLength);
    EXPECT_EQ(t.tapeCapacity, 16);
    EXPECT_FALSE(t.tapeDirty);
}

TEST(TapeTraps, CounterRefreshesEvery512Bytes) {
    TempDir dir;
    auto m = machineWithTape(dir, std::vector<uint8_t>(1100, 0x55), true);
    test::RefreshCounter counter;
    counter.attach(*m);
    for (int i = 0; i < 1100; ++i) {
        Z80State s = cpuAt(afterReadTrap);
        tapeReadByte(*m, s);
    }
    EXPECT_EQ(counter.tape, 2);  // at 512 and 1024
    EXPECT_EQ(counter.statusBar, 2);

    windTape(*m, 500);
    // Reset after winding, so that only refreshes from the writes are counted. Twelve bytes from
    // 500 bring the position to 512, which gives exactly one.
    counter = {};
    counter.attach(*m);
    writeBytes(*m, std::vector<uint8_t>(12, 0xAA));
    EXPECT_EQ(counter.tape, 1);
    EXPECT_EQ(counter.statusBar, 1);
}

TEST(TapeWind, ClampsToTheTape) {
    TempDir dir;
    auto m = machineWithTape(dir, std::vector<uint8_t>(5000));
    // Pairs of requested and resulting position. The length itself is a valid position, just past
    // the last byte; 300 - 512 = -212 becomes 0 and 5512 becomes 5000.
    const std::pair<int32_t, int32_t> cases[] = {
        {6000, 5000}, {5000, 5000}, {4999, 4999}, {0, 0}, {-1, 0}, {300 - 512, 0}, {5000 + 512, 5000}};
    for (auto [to, at] : cases) {
        windTape(*m, to);
        EXPECT_EQ(m->tape.media.tapePosition, at) << to;
    }
}

// The trap dispatch of the machine reaches the right operation at each of
// the built-in points, and nothing anywhere else.
TEST(TapeTraps, DispatchedFromTheBuiltInPoints) {
    TempDir dir;
    auto m = machineWithTape(dir, {0xAB}, true);
    // No hard reset runs in this test, so the ROM is selected here before the first dispatch.
    selectRom(*m);
    m->settings.tapeSound = false;

    Z80State read = cpuAt(afterReadTrap);
    dispatchTrap(*m, read);
    EXPECT_EQ(read.pc, tapeReadReturn);
    EXPECT_EQ(read.a(), 0xAB);

    // The read left the position at 1, the end of the tape, so this byte is appended.
    Z80State write = cpuAt(afterWriteTrap, 0xCD);
    dispatchTrap(*m, write);
    EXPECT_EQ(write.pc, tapeWriteReturn);
    EXPECT_EQ(tapeBytes(*m), (std::vector<uint8_t>{0xAB, 0xCD}));

    Z80State sync = cpuAt(afterSyncTrap);
    dispatchTrap(*m, sync);
    EXPECT_EQ(sync.pc, tapeSyncReturn);

    // The state a trap at 0x5000 would leave, which is none of the tape points. Registers and
    // position must stay as they are; the 2 comes from the one read and the one write.
    Z80State elsewhere = cpuAt(0x5002);
    dispatchTrap(*m, elsewhere);
    EXPECT_EQ(elsewhere.pc, 0x5002);
    EXPECT_EQ(elsewhere.af, 0x5AFF);
    EXPECT_EQ(m->tape.media.tapePosition, 2);
}

}  // namespace
}  // namespace morvix
