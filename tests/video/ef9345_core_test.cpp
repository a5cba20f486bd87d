// The EF9345 processor side driven through its data port: register access,
// pointer arithmetic, status flags and every command with its busy time.
#include <gtest/gtest.h>

#include "video_test_support.h"

namespace morvix::testing {
namespace {

// Goes straight to the register array, past the data port, so looking at a register neither
// composes the status nor starts a command.
uint8_t& regs(Chip& chip, int r) { return chip.v.videoRegs[r]; }

// Bit 3 of the address decides whether a command runs. Both halves write 5 to R0, but only 0x28
// executes it, which shows in the filled cell and the busy time; after 0x20 memory and countdown
// stay at 0.
TEST(Ef9345Ports, ExecutingAddressClearsThePageStoringAddressOnlyStores) {
    Chip a;
    a.set(1, 0x55), a.set(2, 0x66), a.set(3, 0x77);
    a.main(8, 0);
    videoDataWrite(a.v, 0x28, 0x05);
    EXPECT_EQ(regs(a, 0), 0x05);
    EXPECT_EQ(a.v.videoRam[8 * 64], 0x55);
    EXPECT_EQ(a.v.videoBusyCycles, 16000);

    Chip b;
    b.set(1, 0x55);
    b.main(8, 0);
    videoDataWrite(b.v, 0x20, 0x05);
    EXPECT_EQ(regs(b, 0), 0x05);
    EXPECT_EQ(b.v.videoRam[8 * 64], 0);
    EXPECT_EQ(b.v.videoBusyCycles, 0);
}

TEST(Ef9345Ports, AddressesOutsideTheWindowAreIgnored) {
    // 0x1F and 0x30 lie just outside the two ends of the window 0x20-0x2F, and 0xA0 shows that
    // address bit 7 is not ignored.
    for (uint8_t address : {0x00, 0x10, 0x1F, 0x30, 0x3F, 0xA0, 0xFF}) {
        SCOPED_TRACE(address);
        Chip chip;
        videoDataWrite(chip.v, address, 0x5A);
        for (int r = 0; r < 13; ++r) EXPECT_EQ(regs(chip, r), 0);
        // A composed status never has bit 0 set, so 0x11 can survive the read only if nothing was
        // composed.
        chip.v.videoStatus = 0x11;
        EXPECT_EQ(videoDataRead(chip.v, address), 0x80);
        EXPECT_EQ(chip.v.videoStatus, 0x11) << "a read outside the window composes nothing";
    }
}

TEST(Ef9345Ports, EachRegisterReadsBackThroughBothAddressRows) {
    Chip chip;
    for (int r = 1; r < 8; ++r) chip.set(r, uint8_t(0x10 * r + 1));
    for (int r = 1; r < 8; ++r) {
        EXPECT_EQ(videoDataRead(chip.v, uint8_t(0x20 + r)), 0x10 * r + 1);
        // R0 = 0 is a KRF write, which changes no register.
        EXPECT_EQ(videoDataRead(chip.v, uint8_t(0x28 + r)), 0x10 * r + 1);
    }
}

TEST(Ef9345Ports, ReadingTheExecutingAddressReturnsTheStatusBeforeTheCommand) {
    Chip chip;
    chip.set(0, 0x01);  // KRF with increment
    // Column 39 is the last one, so the command finds the main pointer at its end and then
    // increments past it, which gives both the main end and the alarm flag.
    chip.main(8, 39);
    chip.v.statusDisplay = 1;
    uint8_t before = videoDataRead(chip.v, 0x28);
    EXPECT_EQ(before, 0x04) << "idle, display bit only";
    EXPECT_EQ(chip.status(), 0x80 | 0x40 | 0x20 | 0x04) << "busy, alarm, main end, display";
    EXPECT_EQ(regs(chip, 7), 0);
}

TEST(Ef9345Ports, StatusIsComposedOnEveryReadEvenOfAnotherRegister) {
    Chip chip;
    chip.set(5, 0x42);
    // The countdown is set by hand, and the read of R5 must still refresh the status byte,
    // although the value it returns is that of R5.
    chip.v.videoBusyCycles = 5;
    EXPECT_EQ(chip.get(5), 0x42);
    EXPECT_EQ(chip.v.videoStatus, 0x80);
    chip.v.videoBusyCycles = 0;
    chip.get(3);
    EXPECT_EQ(chip.v.videoStatus, 0x00);
    chip.v.videoBusyCycles = -20;
    EXPECT_EQ(chip.status(), 0x00) << "an overrun countdown is not busy";
}

TEST(Ef9345Pointers, MemoryAddressOfBothPointers) {
    // Y bits 0-4 give the row, though for rows below 8 only bit 0 counts, and Y bit 5 adds 0x2000.
    // X bits 0-5 give the column, bit 6 adds 0x1000 and bit 7 adds 0x800. For Y 0x28 and X 0xC0
    // that is 0x2000 + 0x1000 + 0x800 + 8 * 64.
    struct Case {
        uint8_t y, x;
        uint16_t address;
    } cases[] = {
        {3, 5, 69},                              // Y 0-7 reach only rows 0 and 1
        {6, 0, 0},
        {7, 39, 64 + 39},
        {0x28, 0xC0, 0x2000 + 0x800 + 0x1000 + 8 * 64},
        {0x08, 0x00, 8 * 64},
        {0x1F, 0x27, 31 * 64 + 39},
        {0x3F, 0xFF, 0x3FFF},                    // column 63 still addresses
        {0xDF, 0x40, 31 * 64 + 0x1000},          // Y bits 6-7 ignored
        {0x20, 0x00, 0x2000},                    // block bit 2 with row 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "Y " << int(c.y) << " X " << int(c.x));
        Chip chip;
        chip.main(c.y, c.x);
        chip.aux(c.y, c.x);
        EXPECT_EQ(memoryAddress(chip.v, true), c.address);
        EXPECT_EQ(memoryAddress(chip.v, false), c.address);
    }
}

TEST(Ef9345Pointers, XIncrementWrapsAtFortyAndKeepsBlockBits) {
    // The column is incremented and then reduced by 40 once it reaches 40 or more, so 45 becomes
    // 46 - 40 = 6 and 63 becomes 64 - 40 = 24. Bits 6 and 7 of X pass through unchanged.
    struct Case {
        uint8_t command, before, after;
    } cases[] = {
        {0x01, 5, 6},      {0x01, 39, 0},     {0x01, 45, 6},     {0x01, 63, 24},
        {0x01, 0xC0 | 39, 0xC0}, {0x03, 0x80 | 12, 0x80 | 13}, {0x09, 39, 0}, {0x0B, 0x47, 0x48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "command " << int(c.command) << " X " << int(c.before));
        Chip chip;
        chip.main(0x0A, c.before);
        chip.run(c.command);
        EXPECT_EQ(regs(chip, 7), c.after);
        EXPECT_EQ(regs(chip, 6), 0x0A) << "no carry into Y";
    }
}

TEST(Ef9345Pointers, AuxiliaryIncrementNeverCarries) {
    Chip chip;
    chip.aux(0x0C, 39);
    chip.run(0x35);
    EXPECT_EQ(regs(chip, 5), 0);
    EXPECT_EQ(regs(chip, 4), 0x0C);
    EXPECT_EQ(chip.status() & 0x40, 0x40) << "auxiliary end at start raises the alarm";
}

TEST(Ef9345Pointers, MainYIncrementSkipsRowsZeroToSeven) {
    // Only the five row bits count up, and 31 goes back to 8 instead of 0. Bits 5-7 are kept: 0x3F
    // is row 31 with bit 5 set and becomes 0x28. A pointer already in rows 0-7 simply steps on.
    struct Case {
        uint8_t before, after;
    } cases[] = {{8, 9}, {30, 31}, {31, 8}, {0x3F, 0x28}, {0xDF, 0xC8}, {3, 4}, {7, 8}, {0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.before));
        Chip chip;
        chip.main(c.before, 17);
        chip.run(0xB0);
        EXPECT_EQ(regs(chip, 6), c.after);
        EXPECT_EQ(regs(chip, 7), 17);
        EXPECT_EQ(chip.v.videoBusyCycles, 8);
    }
}

TEST(Ef9345Pointers, OctWithCarryAtTheLastCellWrapsToRowEightAndRaisesTheAlarm) {
    Chip chip;
    chip.v.statusDisplay = 1;
    chip.main(31, 39);
    chip.set(1, 0xAB);
    chip.run(0x31);
    EXPECT_EQ(chip.v.videoRam[31 * 64 + 39], 0xAB);
    EXPECT_EQ(regs(chip, 7), 0);
    EXPECT_EQ(regs(chip, 6), 8);
    EXPECT_EQ(chip.status(), 0x80 | 0x60 | 0x04);
    // The first run left the pointer at column 0, so this one starts away from the end and must
    // drop the flags that the first one raised.
    chip.run(0x31);  // the next command starts afresh
    EXPECT_EQ(chip.status() & 0x70, 0);
}

// Bit 7 of X selects the character within the pair. An increment first sets that bit, and only the
// next one clears it and moves the column: 0x05, 0x85, 0x06. The alarm therefore needs the second
// half step at column 39, while the main end flag needs only the column.
TEST(Ef9345Pointers, KrlIncrementStepsThroughTheTwoCharactersOfEachColumn) {
    Chip chip;
    chip.main(8, 0x05);
    chip.run(0x51);
    EXPECT_EQ(regs(chip, 7), 0x85);
    chip.run(0x51);
    EXPECT_EQ(regs(chip, 7), 0x06);
    chip.main(8, 0x80 | 39);
    chip.run(0x59);
    EXPECT_EQ(regs(chip, 7), 0x00);
    EXPECT_EQ(regs(chip, 6), 8) << "no carry into Y";
    EXPECT_EQ(chip.status() & 0x60, 0x60) << "column 39 at start, then incremented";
    chip.main(8, 39);
    chip.run(0x59);
    EXPECT_EQ(regs(chip, 7), 0x80 | 39);
    EXPECT_EQ(chip.status() & 0x60, 0x20) << "the first half step does not increment X";
}

TEST(Ef9345Flags, EndFlagsFollowTheCommandClass) {
    // Bit 5 is the main end, bit 4 the auxiliary end and bit 6 the alarm. Ends are judged by the
    // column before the command runs, and the alarm needs the pointer being incremented to have
    // started at its end. So 0x3D with the auxiliary X at 39 gives 0x10 + 0x40 = 0x50, but 0x39,
    // which increments the main pointer from 5, gives just 0x10.
    struct Case {
        uint8_t command;
        uint8_t auxX, mainX;
        uint8_t flags;  // status bits 6-4 after the command
    } cases[] = {
        {0x30, 39, 5, 0x10},   // OCT reads the auxiliary end...
        {0x3C, 39, 39, 0x30},  // ...and the main end
        {0x01, 39, 5, 0x00},   // KRF ignores the auxiliary pointer
        {0x01, 5, 39, 0x60},   // and increments past the main end
        {0x00, 5, 39, 0x20},   // no increment, no alarm
        {0x3D, 39, 5, 0x50},   // auxiliary increment after auxiliary end
        {0x39, 39, 5, 0x10},   // main increment does not look at the auxiliary end
        {0x04, 39, 39, 0x20},  // a code without action still sets the flags
        {0xB0, 39, 39, 0x00},  // bit 7 set: no main end
        {0xD5, 39, 39, 0x00},  // moves never flag
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.command));
        Chip chip;
        chip.aux(8, c.auxX);
        chip.main(9, c.mainX);
        chip.run(c.command);
        EXPECT_EQ(chip.status() & 0x70, c.flags);
    }
}

TEST(Ef9345Flags, StatusNeverShowsBitsThreeOneOrZero) {
    Chip chip;
    for (int c = 0; c < 256; ++c) {
        if (c == 0x05 || c == 0x07) continue;  // the clears only slow the loop
        // Pointers are derived from the code, so columns and block bits vary as the loop runs. The
        // chip is not renewed, and each command also meets the flags its predecessor left.
        chip.main(uint8_t(c & 0x3F), uint8_t(c));
        chip.aux(uint8_t(c >> 2), uint8_t(~c));
        chip.run(uint8_t(c));
        chip.v.statusDisplay = uint8_t(c & 1);
        EXPECT_EQ(chip.status() & 0x0B, 0) << c;
    }
}

TEST(Ef9345Commands, BusyTimeOfEachCommand) {
    struct Case {
        uint8_t command;
        int32_t busy;
    } cases[] = {
        {0x00, 16}, {0x01, 16}, {0x02, 22}, {0x03, 22}, {0x05, 16000}, {0x07, 20000},
        {0x08, 30}, {0x09, 30}, {0x0A, 30}, {0x0B, 30}, {0x30, 16}, {0x31, 16},
        {0x34, 16}, {0x35, 16}, {0x38, 18}, {0x39, 18}, {0x3C, 18}, {0x3D, 18},
        {0x50, 50}, {0x51, 50}, {0x58, 46}, {0x59, 46}, {0x81, 8}, {0x82, 8},
        {0x83, 8}, {0x84, 8}, {0x87, 8}, {0x88, 14}, {0x89, 14}, {0x8A, 14},
        {0x8B, 14}, {0x8C, 14}, {0x8F, 14}, {0xB0, 8},
        // commands without action leave the countdown alone
        {0x04, 777}, {0x06, 777}, {0x40, 777}, {0x4F, 777}, {0x52, 777}, {0x80, 777},
        {0x85, 777}, {0x86, 777}, {0x8D, 777}, {0x8E, 777}, {0x90, 777}, {0xAF, 777},
        {0xB1, 777}, {0xD0, 777}, {0xD7, 777}, {0xFB, 777}, {0xFF, 777},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.command));
        Chip chip;
        chip.main(8, 0);
        // 777 is the busy time of no command, so finding it afterwards means the countdown was not
        // written. The table also shows that an increment costs nothing extra: codes differing
        // only in bit 0 take equal time, except the two clears.
        chip.v.videoBusyCycles = 777;
        chip.run(c.command);
        EXPECT_EQ(chip.v.videoBusyCycles, c.busy);
    }
}

TEST(Ef9345Commands, CommandsWithoutActionTouchNothingButTheFlags) {
    for (uint8_t command : {0x04, 0x06, 0x40, 0x80, 0x85, 0x86, 0x8D, 0x8E, 0x90, 0xAF, 0xFB, 0xFF}) {
        SCOPED_TRACE(int(command));
        Chip chip;
        chip.set(1, 0x12), chip.set(2, 0x34), chip.set(3, 0x56);
        chip.main(0x28, 0xC7);
        chip.aux(0x09, 0x03);
        auto ram = std::make_unique<uint8_t[]>(16384);
        std::memcpy(ram.get(), chip.v.videoRam, 16384);
        uint8_t regsBefore[13];
        std::memcpy(regsBefore, chip.v.videoRegs, 13);
        chip.run(command);
        EXPECT_EQ(std::memcmp(chip.v.videoRam, ram.get(), 16384), 0);
        // The comparison starts at R1 because R0 receives the command code itself.
        EXPECT_EQ(std::memcmp(chip.v.videoRegs + 1, regsBefore + 1, 12), 0);
    }
}

TEST(Ef9345Commands, CellWritesAndReadsOfOneTwoAndThreeBytes) {
    Chip chip;
    chip.krf(9, 3, 0x41, 0x07, 0x70);
    // The three bytes of a cell lie 2048 apart, in consecutive blocks, and come from R1, R2 and R3
    // in that order.
    unsigned a = 9 * 64 + 3;
    EXPECT_EQ(chip.v.videoRam[a], 0x41);
    EXPECT_EQ(chip.v.videoRam[a + 2048], 0x07);
    EXPECT_EQ(chip.v.videoRam[a + 4096], 0x70);

    chip.set(1, 0x11), chip.set(2, 0x22), chip.set(3, 0x33);
    chip.run(0x02);  // KRG leaves the third byte
    EXPECT_EQ(chip.v.videoRam[a], 0x11);
    EXPECT_EQ(chip.v.videoRam[a + 2048], 0x22);
    EXPECT_EQ(chip.v.videoRam[a + 4096], 0x70);

    // Zeroed first, so that the values checked below must have come from memory and not from the
    // preceding writes.
    chip.set(1, 0), chip.set(2, 0), chip.set(3, 0);
    chip.run(0x08);
    EXPECT_EQ(regs(chip, 1), 0x11);
    EXPECT_EQ(regs(chip, 2), 0x22);
    EXPECT_EQ(regs(chip, 3), 0x70);
    chip.set(3, 0x99);
    chip.run(0x0A);
    EXPECT_EQ(regs(chip, 3), 0x99) << "KRG read leaves R3";

    chip.set(1, 0x5C);
    chip.aux(0x0A, 0x45);  // row 10, column 5, block 1 (bit 6 -> 4096)
    chip.run(0x34);
    EXPECT_EQ(chip.v.videoRam[10 * 64 + 5 + 4096], 0x5C);
    chip.set(1, 0);
    chip.run(0x3C);
    EXPECT_EQ(regs(chip, 1), 0x5C);
    chip.main(0x0A, 0x45);
    chip.run(0x38);
    EXPECT_EQ(regs(chip, 1), 0x5C);
}

TEST(Ef9345Commands, MultiByteAccessesBeyondTheLastBlockWrapToTheStart) {
    Chip chip;
    // Block 7 (X bits 7-6 and Y bit 5 all set): the second and third bytes fall past 16 KB.
    chip.krf(0x28, 0xC2, 0xA1, 0xB2, 0xC3);
    // The first byte is at 14850. Adding 2048 gives 16898, which wraps to 514, and adding 4096
    // wraps to 2562. Without the mask both would lie beyond the 16384 bytes of video memory.
    unsigned a = 0x3800 + 8 * 64 + 2;
    EXPECT_EQ(chip.v.videoRam[a], 0xA1);
    EXPECT_EQ(chip.v.videoRam[(a + 2048) & 0x3FFF], 0xB2);
    EXPECT_EQ(chip.v.videoRam[(a + 4096) & 0x3FFF], 0xC3);
    chip.set(1, 0), chip.set(2, 0), chip.set(3, 0);
    // The read has to wrap in the same way as the write, or it would not find the second and third
    // bytes.
    chip.run(0x08);
    EXPECT_EQ(regs(chip, 2), 0xB2);
    EXPECT_EQ(regs(chip, 3), 0xC3);
}

TEST(Ef9345Commands, KrlWritesEachCharacterOfAPairWithItsOwnAttributeNibble) {
    Chip chip;
    unsigned a = 12 * 64 + 7;
    // The attribute byte starts as 0x5A so that each nibble can be followed. The first write takes
    // the high nibble of 0xC3 and gives 0xCA, the second takes the low nibble of 0x3E and gives
    // 0xCE. Neither may disturb the other character's half.
    chip.v.videoRam[a + 4096] = 0x5A;
    chip.main(12, 7);
    chip.set(1, 'P'), chip.set(3, 0xC3);
    chip.run(0x51);  // first character: high nibble of the attribute byte
    EXPECT_EQ(chip.v.videoRam[a], 'P');
    EXPECT_EQ(chip.v.videoRam[a + 4096], 0xCA);
    chip.set(1, 'Q'), chip.set(3, 0x3E);
    chip.run(0x51);  // second character at a + 2048: low nibble of the same byte
    EXPECT_EQ(chip.v.videoRam[a + 2048], 'Q');
    EXPECT_EQ(chip.v.videoRam[a + 4096], 0xCE);
    EXPECT_EQ(regs(chip, 7), 8);

    chip.main(12, 7);
    // Reading does not separate the nibbles: R3 receives the whole shared attribute byte for
    // either character.
    chip.run(0x59);
    EXPECT_EQ(regs(chip, 1), 'P');
    EXPECT_EQ(regs(chip, 3), 0xCE);
    chip.run(0x59);
    EXPECT_EQ(regs(chip, 1), 'Q');
    EXPECT_EQ(regs(chip, 3), 0xCE);
}

TEST(Ef9345Commands, ClearFromRowEightWritesRowsEightToFifteenTwice) {
    for (uint8_t command : {0x05, 0x07}) {
        SCOPED_TRACE(int(command));
        Chip chip;
        std::memset(chip.v.videoRam, 0xEE, sizeof chip.v.videoRam);
        chip.set(1, 0x20), chip.set(2, 0x01), chip.set(3, 0x70);
        chip.main(8, 0);
        chip.run(command);
        // A clear covers 1280 cells, or 32 rows of 40. From row 8 it fills the 24 rows 8-31, wraps
        // to row 8 and fills eight more, so the pointer stops at row 16.
        EXPECT_EQ(regs(chip, 6), 16);
        EXPECT_EQ(regs(chip, 7), 0);
        // 0x05 writes three bytes to each cell and 0x07 only two, so after 0x07 the third block
        // must still hold the 0xEE background.
        int third = command == 0x05 ? 0x70 : 0xEE;
        for (int row = 0; row < 32; ++row)
            for (int col = 0; col < 64; ++col) {
                int a = row * 64 + col;
                // Columns 40-63 exist in memory but the pointer wraps before reaching them, and
                // the carry skips rows 0-7, so both keep their old contents.
                bool cleared = row >= 8 && col < 40;
                ASSERT_EQ(chip.v.videoRam[a], cleared ? 0x20 : 0xEE) << row << "," << col;
                ASSERT_EQ(chip.v.videoRam[a + 2048], cleared ? 0x01 : 0xEE);
                ASSERT_EQ(chip.v.videoRam[a + 4096], cleared ? third : 0xEE);
            }
    }
}

TEST(Ef9345Commands, ClearStartsWhereverThePointerIs) {
    Chip chip;
    chip.set(1, 0x2A);
    chip.main(20, 10);
    chip.run(0x07);
    // The carry cycles through rows 8-31, 960 cells; the 320 cells after a
    // full turn end eight rows further on.
    EXPECT_EQ(regs(chip, 6), 28);
    EXPECT_EQ(regs(chip, 7), 10);
    EXPECT_EQ(chip.v.videoRam[8 * 64], 0x2A);
    // Rows 1 and 7 stand for the range the row carry jumps over when it goes from 31 to 8.
    EXPECT_EQ(chip.v.videoRam[7 * 64], 0);
    EXPECT_EQ(chip.v.videoRam[1 * 64], 0);
}

TEST(Ef9345Moves, StoppingMovesEndWhenAPointerLeavesColumnThirtyNine) {
    // The number of cells is the smaller of 40 - mainX and 40 - auxX, since the move ends as soon
    // as either pointer wraps to column 0. With 30 and 20 that is 10; with both at 0 it is the
    // full row of 40.
    struct Case {
        uint8_t command;
        uint8_t mainX, auxX;
        int cells;
    } cases[] = {
        {0xD5, 10, 39, 1},   // auxiliary at the end: one byte, then stop
        {0xD5, 39, 10, 1},   // main at the end
        {0xD5, 30, 20, 10},  // main reaches column 0 first
        {0xD9, 20, 30, 10},  // auxiliary to main, auxiliary reaches 0 first
        {0xE5, 35, 5, 5},
        {0xF9, 0, 0, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.command));
        Chip chip;
        // Neighbouring addresses get different values, so a copy that is off by one column shows
        // up.
        for (int i = 0; i < 16384; ++i) chip.v.videoRam[i] = uint8_t(i * 7 + 1);
        uint8_t before[16384];
        std::memcpy(before, chip.v.videoRam, sizeof before);
        chip.main(9, c.mainX);
        chip.aux(20, c.auxX);
        chip.run(c.command);
        // The high nibble gives the bytes per cell: 0xD is one, 0xE two and 0xF three. Each byte
        // costs 16 cycles on top of a fixed 8, so 0xE5 over 5 cells takes 8 + 5 * 16 * 2 = 168.
        int bytes = (c.command >> 4) - 0xC;
        EXPECT_EQ(chip.v.videoBusyCycles, 8 + c.cells * 16 * bytes);
        bool fromMain = (c.command & 0x0F) == 5;
        int srcRow = fromMain ? 9 : 20, dstRow = fromMain ? 20 : 9;
        int srcX = fromMain ? c.mainX : c.auxX, dstX = fromMain ? c.auxX : c.mainX;
        for (int i = 0; i < c.cells; ++i)
            for (int b = 0; b < 3; ++b) {
                int dst = dstRow * 64 + (dstX + i) % 40 + b * 2048;
                int src = srcRow * 64 + (srcX + i) % 40 + b * 2048;
                // All three blocks are compared even for shorter moves, to prove that the blocks
                // beyond the byte count keep their old contents.
                EXPECT_EQ(chip.v.videoRam[dst], b < bytes ? before[src] : before[dst]) << i << " " << b;
            }
        if (c.cells < 40) {
            // The modulo matters when the destination is the pointer that ended the move: the next
            // cell is then column 0 of the same row.
            int next = dstRow * 64 + (dstX + c.cells) % 40;
            EXPECT_EQ(chip.v.videoRam[next], before[next]) << "nothing past the stop";
        }
        EXPECT_EQ(regs(chip, 6), 9);
        EXPECT_EQ(regs(chip, 4), 20);
        EXPECT_EQ(chip.status() & 0x70, 0);
    }
}

TEST(Ef9345Moves, NonStoppingMovesRunAllCellsAndCarryOnlyTheMainRow) {
    Chip chip;
    chip.main(8, 0);
    chip.aux(30, 0);
    chip.run(0xF6);
    // Three bytes at 16 cycles make 48 per cell, and the ends of rows do not shorten the 1280
    // cells, which gives 61448 in all.
    EXPECT_EQ(chip.v.videoBusyCycles, 8 + 1280 * 48);
    EXPECT_EQ(regs(chip, 4), 30) << "the auxiliary row never changes";
    EXPECT_EQ(regs(chip, 6), 16) << "32 row ends from row 8: rows 8-31, then 8-15";
    EXPECT_EQ(regs(chip, 7), 0);
}

TEST(Ef9345Moves, NonStoppingMoveCopiesAcrossMainRows) {
    Chip chip;
    // The source in row 1, which the main row carry never reaches.
    for (int c = 0; c < 40; ++c) chip.v.videoRam[1 * 64 + c] = uint8_t(c + 1);
    // Two cells remain in row 8, so source bytes 1 and 2 land there and byte 3 opens row 9. Byte
    // 40 falls on column 37 of that row, after which the auxiliary column wraps and the same 40
    // bytes are read again.
    chip.main(8, 38);
    chip.aux(1, 0);
    chip.run(0xDA);  // auxiliary to main, going on past the ends
    EXPECT_EQ(chip.v.videoRam[8 * 64 + 38], 1);
    EXPECT_EQ(chip.v.videoRam[8 * 64 + 39], 2);
    EXPECT_EQ(chip.v.videoRam[9 * 64 + 0], 3);
    EXPECT_EQ(chip.v.videoRam[9 * 64 + 37], 40);
    EXPECT_EQ(chip.v.videoBusyCycles, 8 + 1280 * 16);
}

TEST(Ef9345Indirect, WritesReachTheFiveRegistersAndReadsReturnThem) {
    Chip chip;
    const int order[5] = {regTGS, regMAT, regPAT, regDOR, regROR};
    for (int i = 0; i < 5; ++i) chip.ind(order[i], uint8_t(0x11 * (i + 1)));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(regs(chip, order[i]), 0x11 * (i + 1));
    // These codes are in the same sequence as the registers above. The low three bits pick the
    // register, with a gap between 4 and 7, so the two lists must be kept in step.
    const uint8_t reads[5] = {0x89, 0x8A, 0x8B, 0x8C, 0x8F};
    for (int i = 0; i < 5; ++i) {
        chip.set(1, 0);
        chip.run(reads[i]);
        EXPECT_EQ(regs(chip, 1), 0x11 * (i + 1));
    }
    chip.set(1, 0xEE);
    // 0x85 and 0x86 fall in that gap and select no register. The marker in R1 would show up in one
    // of the five if either code stored it.
    chip.run(0x85);
    chip.run(0x86);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(regs(chip, order[i]), 0x11 * (i + 1));
    EXPECT_EQ(regs(chip, 1), 0xEE);
}

TEST(Ef9345Indirect, IndWriteUpdatesTheDisplayConfigurationAtOnce) {
    Chip chip;
    chip.ind(regTGS, 0xC0);
    // Checked directly after the write, with no drawing in between: settings derived from the
    // registers have to follow each indirect write.
    EXPECT_EQ(chip.v.dotWidth, 2);
    EXPECT_EQ(chip.v.cellCode, cellCode80);
    chip.ind(regMAT, 0x05);
    EXPECT_EQ(chip.v.marginCell[79], 5);
}

TEST(Ef9345Indirect, CharacterGeneratorReadIgnoresBlockBitTwo) {
    Chip chip;
    // Folding the high address byte into the value makes a read from the wrong 256-byte page
    // differ as well as one from the wrong column.
    for (int i = 0; i < 8192; ++i) chip.v.charGenRom[i] = uint8_t(i ^ (i >> 8));
    struct Case {
        uint8_t y, x;
        int address;
    } cases[] = {{0x08, 0x00, 512}, {0x28, 0xC5, 0x800 + 0x1000 + 512 + 5}, {0x03, 0x41, 64 + 0x1000 + 1}};
    for (const Case& c : cases) {
        chip.main(c.y, c.x);
        // Y 0x28 has bit 5 set, which would add 0x2000 in video memory and lead past these 8192
        // bytes. Here it must drop out, leaving 0x800 + 0x1000 + 512 + 5 = 6661.
        chip.run(0x88);
        EXPECT_EQ(regs(chip, 1), chip.v.charGenRom[c.address]);
        EXPECT_EQ(chip.v.videoBusyCycles, 14);
    }
}

TEST(Ef9345Reset, ResetClearsMemoryRegistersAndFlagsButKeepsTheStatusByte) {
    Chip chip;
    chip.krf(8, 0, 1, 2, 3);
    chip.ind(regTGS, 0xC0);
    // An incrementing command from the last cell raises the alarm and main end flags, so the reset
    // has something to clear.
    chip.main(31, 39);
    chip.run(0x31);
    // Composes the status byte while those flags are set. The value saved below is therefore not
    // 0, and its survival can be told from a cleared byte.
    chip.status();
    chip.v.plainColours = true;
    chip.v.flashPhase = 1;
    uint8_t status = chip.v.videoStatus;
    videoReset(chip.v);
    for (uint8_t b : chip.v.videoRam) ASSERT_EQ(b, 0);
    for (uint8_t r : chip.v.videoRegs) EXPECT_EQ(r, 0);
    EXPECT_EQ(chip.v.statusAlarm | chip.v.statusMainEnd | chip.v.statusAuxEnd | chip.v.statusBit3 |
                  chip.v.statusDisplay,
              0);
    EXPECT_FALSE(chip.v.plainColours);
    EXPECT_EQ(chip.v.videoStatus, status);
    EXPECT_EQ(chip.v.flashPhase, 1) << "resets leave the flash phase";
    // The derived display settings must return to their defaults along with the registers; the
    // 0xC0 written to regTGS above had moved them to the 80-column values.
    EXPECT_EQ(chip.v.dotWidth, 3);
    EXPECT_EQ(chip.v.cellCode, cellCode24);
}

}  // namespace
}  // namespace morvix::testing
