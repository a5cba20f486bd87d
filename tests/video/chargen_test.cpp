// The built-in character generator: its layout, the generated sets, and the
// metrics the artwork keeps so that text lines up and the accent marks fit.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "video/ef9345.h"

namespace morvix {
namespace {

uint8_t line(int set, int code, int l) { return builtinCharGenRom[set * 2048 + (code & 3) + (code >> 2) * 64 + 4 * l]; }

TEST(CharGen, OnlyTheFirstFortyBytesOfEachGroupCarryLines) {
    for (int group = 0; group < 128; ++group)
        for (int i = 40; i < 64; ++i) ASSERT_EQ(builtinCharGenRom[group * 64 + i], 0) << group << " " << i;
}

TEST(CharGen, SetOneCopiesSetZero) {
    EXPECT_EQ(std::memcmp(builtinCharGenRom, builtinCharGenRom + 2048, 2048), 0);
}

TEST(CharGen, MosaicsAreTwoByThreeBlocksWithOrWithoutGaps) {
    // Rows of blocks: lines 0-2, 3-6, 7-9; columns: dots 0-3, 4-7. Separated
    // blocks (codes below 0x40) leave their last dot and last line clear.
    const int lastLine[3] = {2, 6, 9};
    for (int code = 0; code < 128; ++code)
        for (int l = 0; l < 10; ++l)
            for (int k = 0; k < 8; ++k) {
                int row = l < 3 ? 0 : l < 7 ? 1 : 2, col = k / 4;
                bool block = (code >> (2 * row + col)) & 1;
                bool gap = code < 0x40 && (l == lastLine[row] || k % 4 == 3);
                ASSERT_EQ((line(2, code, l) >> k) & 1, block && !gap ? 1 : 0) << code << " " << l << " " << k;
            }
}

TEST(CharGen, CapitalsAndDigitsShareOneBaseline) {
    for (char c : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")) {
        SCOPED_TRACE(c);
        EXPECT_EQ(line(0, c, 0), 0) << "line 0 is the gap above";
        EXPECT_NE(line(0, c, 1), 0) << "cap height";
        EXPECT_NE(line(0, c, 7), 0) << "baseline";
        EXPECT_EQ(line(0, c, 8) | line(0, c, 9), 0) << "nothing below the baseline";
        for (int l = 0; l < 10; ++l) EXPECT_EQ(line(0, c, l) & 0xC1, 0) << "dots 1-5 only, line " << l;
    }
}

TEST(CharGen, LowerCaseLeavesRoomForTheAccentMarks) {
    // The accent sets OR their marks into lines 1-2 (above) and 8-9 (cedilla).
    for (char c : std::string("acemnorsuvwxz")) {
        SCOPED_TRACE(c);
        EXPECT_EQ(line(0, c, 0) | line(0, c, 1) | line(0, c, 2), 0);
        EXPECT_NE(line(0, c, 3), 0) << "x-height";
        EXPECT_NE(line(0, c, 7), 0) << "baseline";
        EXPECT_EQ(line(0, c, 8) | line(0, c, 9), 0);
    }
    for (char c : std::string("gjpqy")) EXPECT_NE(line(0, c, 8) | line(0, c, 9), 0) << c << " descends";
    for (char c : std::string("bdfhklt")) EXPECT_NE(line(0, c, 1), 0) << c << " ascends";
    for (int c = 0x20; c < 0x7B; ++c) {
        if (c == 0x5F || c == 0x60) continue;  // lines that join their neighbours
        for (int l = 0; l < 10; ++l) EXPECT_EQ(line(0, c, l) & 0xC0, 0) << "dots 6-7 stay clear: " << c;
    }
}

TEST(CharGen, EveryPrintableCodeIsDrawnAndTheLastIsAFullBlock) {
    for (int set : {0, 3})
        for (int c = 0; c < 128; ++c) {
            if (set == 0 && c == 0x20) continue;
            int dots = 0;
            for (int l = 0; l < 10; ++l) dots |= line(set, c, l);
            EXPECT_NE(dots, 0) << "set " << set << " code " << c;
        }
    for (int l = 0; l < 10; ++l) {
        EXPECT_EQ(line(0, 0x7F, l), 0xFF);
        EXPECT_EQ(line(0, 0x20, l), 0x00);
    }
}

}  // namespace
}  // namespace morvix
