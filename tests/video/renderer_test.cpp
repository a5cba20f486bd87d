// The picture: row periods, margins and disabled rows, page and row origins,
// the three cell codes with their attributes, the cursor, double size and
// flash, checked dot by dot in the ScreenBuffer.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "video_test_support.h"

namespace morvix::testing {
namespace {

// What a two-colour cell should look like: dot k of line l is fg when bit k
// of lines[l] is set.
struct Expected {
    // Bit 0 is the leftmost dot, because cellIs places dot k to the right of dot k - 1.
    uint8_t lines[10];
    // Colours as they stand in the picture, not palette numbers, so a test that changes the
    // palette must give the new colour here.
    uint32_t fg, bg;
};

Expected fromGlyph(const uint8_t* glyph, uint32_t fg, uint32_t bg) {
    Expected e{{}, fg, bg};
    for (int l = 0; l < 10; ++l) e.lines[l] = glyph[4 * l];
    return e;
}

// Both colours are the same, so the empty dot lines do not matter and every dot of the cell is
// expected in that colour.
Expected solid(uint32_t colour) { return Expected{{}, colour, colour}; }

::testing::AssertionResult cellIs(const Chip& chip, int column, int row, const Expected& e) {
    for (int l = 0; l < 10; ++l)
        for (int k = 0; k < 8; ++k)
            for (int p = 0; p < 3; ++p) {
                uint32_t want = (e.lines[l] >> k) & 1 ? e.fg : e.bg;
                uint32_t got = chip.pixel(column * 24 + 3 * k + p, row * 10 + l);
                if (got != want)
                    return ::testing::AssertionFailure()
                           << "cell (" << column << "," << row << ") line " << l << " dot " << k
                           << ": " << std::hex << got << " instead of " << want;
            }
    // The first wrong pixel ends the comparison with its place and value, which keeps a badly
    // drawn cell from flooding the log.
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult cellRowIs(const Chip& chip, int row, uint32_t colour) {
    // 42 columns are the 40 of the text plus one margin cell on either side.
    for (int c = 0; c < 42; ++c) {
        auto r = cellIs(chip, c, row, solid(colour));
        if (!r) return r;
    }
    return ::testing::AssertionSuccess();
}

// A chip showing the service row and the whole bulk, bulk origin at memory
// row 8 so that EF9345 row r shows memory row r + 7.
struct Screen : Chip {
    // The default 0x07 enables the service row and both parts of the bulk. Tests that need flash,
    // conceal, an insert mode or the 16-bit code pass a value with more bits set.
    explicit Screen(uint8_t pat = 0x07) {
        ind(regROR, 0x08);
        ind(regPAT, pat);
    }
    // 24-bit cell at EF9345 row r (1-24), column c.
    void cell(int r, int c, uint8_t code, uint8_t b, uint8_t a) { krf(uint8_t(r + 7), uint8_t(c), code, b, a); }
    // Reads the generator of this very chip, so an expectation built after a test has altered the
    // ROM follows the altered glyph.
    const uint8_t* glyph(int set, int code) const { return romGlyph(v, set, code); }
    Expected letter(int code, uint32_t fg, uint32_t bg) const { return fromGlyph(glyph(0, code), fg, bg); }
};

TEST(Frame, AfterResetTheWholePictureIsBlack) {
    Chip chip;
    // The filler makes a pixel that no row period reaches fail the test, instead of passing on
    // whatever the buffer held at the start.
    std::fill(std::begin(chip.v.screen.pixels), std::end(chip.v.screen.pixels), 0x123456u);
    for (int r = 0; r < 31; ++r) renderRow(chip.v, r);
    // ASSERT rather than EXPECT stops at the first wrong pixel, as one mistake could otherwise
    // report the whole picture.
    for (uint32_t p : chip.v.screen.pixels) ASSERT_EQ(p, black);
}

TEST(Frame, ServiceRowOnlyWithBlueMargins) {
    Chip chip;
    // In the attribute byte, bits 6-4 are the foreground and bits 2-0 the background, so 0x70 is
    // white on black. Bit 3 flashes and bit 7 exchanges the two colours.
    chip.krf(0, 0, 'A', 0x00, 0x70);
    chip.ind(regPAT, 0x01);
    // The low three bits of MAT give the margin colour, here 4 for blue. It fills the outer
    // columns, the rows above and below, and rows that are not enabled.
    chip.ind(regMAT, 0x04);
    chip.frame();
    EXPECT_TRUE(cellRowIs(chip, 0, blue));
    EXPECT_TRUE(cellIs(chip, 0, 1, solid(blue)));
    EXPECT_TRUE(cellIs(chip, 41, 1, solid(blue)));
    EXPECT_TRUE(cellIs(chip, 1, 1, fromGlyph(romGlyph(chip.v, 0, 'A'), white, black)));
    // Black here, against the blue margin, is what tells an enabled row with empty cells from a
    // disabled one.
    EXPECT_TRUE(cellIs(chip, 2, 1, solid(black))) << "an empty cell: colour 0 on 0";
    for (int row = 2; row <= 26; ++row) EXPECT_TRUE(cellRowIs(chip, row, blue)) << row;
}

// PAT bit 0 enables the service row, bit 1 bulk rows 1-11 and bit 2 bulk rows 12-24. The block is
// written to the first column of each row, so what shows depends on the enable bits alone.
TEST(Frame, EachPartOfTheBulkHasItsOwnEnableBit) {
    struct Case {
        uint8_t pat;
        bool service, upper, lower;
    } cases[] = {{0x04, false, false, true}, {0x02, false, true, false}, {0x07, true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.pat));
        Screen s(c.pat);
        s.ind(regMAT, 0x02);
        for (int r = 1; r <= 24; ++r) s.cell(r, 0, 0x7F, 0x00, 0x14);  // red blocks on blue
        s.krf(0, 0, 0x7F, 0x00, 0x14);
        s.frame();
        Expected block = s.letter(0x7F, red, blue);
        EXPECT_TRUE(cellIs(s, 1, 1, c.service ? block : solid(green)));
        for (int r = 1; r <= 24; ++r) {
            // The split lies between rows 11 and 12, so the upper part has 11 rows and the lower
            // 13.
            bool shown = r <= 11 ? c.upper : c.lower;
            EXPECT_TRUE(cellIs(s, 1, r + 1, shown ? block : solid(green))) << r;
            EXPECT_TRUE(cellIs(s, 0, r + 1, solid(green)));
            EXPECT_TRUE(cellIs(s, 41, r + 1, solid(green)));
        }
        EXPECT_TRUE(cellRowIs(s, 0, green));
        EXPECT_TRUE(cellRowIs(s, 26, green));
    }
}

// A row is drawn only in its own period. Period 0 does not run again after the service row is
// disabled, so periods 1-30 must leave grid row 1 as it was.
TEST(Frame, DisabledRowsKeepWhatAnEarlierRowDrew) {
    Screen s(0x05);  // service row and lower bulk
    s.krf(0, 3, 'S', 0x00, 0x70);
    renderRow(s.v, 0);
    s.ind(regPAT, 0x04);  // service row disabled after it was drawn
    for (int r = 1; r < 31; ++r) renderRow(s.v, r);
    EXPECT_TRUE(cellIs(s, 4, 1, s.letter('S', white, black)));
    // EF9345 row 1 belongs to the upper bulk, which is disabled throughout, so its cell shows the
    // black margin colour.
    EXPECT_TRUE(cellIs(s, 4, 2, solid(black)));
}

// Periods 0-24 are the displayed rows and 25-30 the remaining ones of the 31 in a frame. The
// marker pixels, one for each period, all lie in the top scan line, which belongs to the upper
// margin.
TEST(Frame, RowPeriodsAfterTheLastRowDrawNothing) {
    Screen s;
    s.frame();
    for (int r = 25; r < 31; ++r) {
        s.v.screen.pixels[r * 7] = 0xABCDEF;
        // Cleared before each period, so that any busy time set by renderRow would show.
        s.v.videoBusyCycles = 0;
        renderRow(s.v, r);
        EXPECT_EQ(s.v.screen.pixels[r * 7], 0xABCDEFu);
        EXPECT_EQ(s.v.videoBusyCycles, 0) << "no busy time outside the displayed rows";
        // Of these periods only 25 reads status bit 2 as clear. It is set again from 26 on, as it
        // is during the displayed rows.
        EXPECT_EQ(s.status() & 0x04, r == 25 ? 0 : 0x04) << r;
    }
}

// The busy time does not depend on PAT: with 0x00 nothing is enabled, yet the result is the same.
// The rows tried are the service row and the first and last row of each part of the bulk.
TEST(Frame, EveryDisplayedRowPeriodMakesTheChipBusy) {
    for (uint8_t pat : {0x00, 0x07}) {
        Screen s(pat);
        for (int r : {0, 1, 11, 12, 24}) {
            // The leftover 3 shows that the count is set and not added to, since adding would give
            // 419.
            s.v.videoBusyCycles = 3;
            renderRow(s.v, r);
            EXPECT_EQ(s.v.videoBusyCycles, 416);
            EXPECT_EQ(s.status() & 0x84, 0x84);
        }
    }
}

// The low five bits of ROR are the memory row shown by EF9345 row 1, at 64 bytes a row. Bit 5 adds
// 8192 to the address, bit 6 adds 4096 and bit 7 adds 16384.
TEST(Origins, RowOriginAndPageOriginSelectTheMemoryShown) {
    struct Case {
        uint8_t ror;
        int address;  // memory address of EF9345 row 1, column 0
    } cases[] = {
        {0x08, 8 * 64},
        {0x0A, 10 * 64},
        {0x28, 8192 + 8 * 64},
        {0x48, 4096 + 8 * 64},
        {0x68, 8192 + 4096 + 8 * 64},
        {0x88, 8 * 64},  // 16 KB beyond the memory wraps to its start
        {0x1F, 31 * 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.ror));
        Chip chip;
        chip.ind(regPAT, 0x02);
        chip.ind(regROR, c.ror);
        chip.v.videoRam[c.address] = 'R';
        // The attribute byte lies 4096 above the character code, and that step wraps too: for ROR
        // 0x68 the code is at 12800 and the attribute at 16896 - 16384 = 512.
        chip.v.videoRam[(c.address + 4096) & 0x3FFF] = 0x70;
        renderRow(chip.v, 1);
        EXPECT_TRUE(cellIs(chip, 1, 2, fromGlyph(romGlyph(chip.v, 0, 'R'), white, black)));
    }
}

// Rows past memory row 31 go on to 32 and beyond instead of folding back to row 8. Here the code
// is at 54 * 64 + 2 = 3458, still below the attributes that start at 4096.
TEST(Origins, HighRowOriginsReadOnIntoTheNextBlock) {
    Chip chip;
    chip.ind(regPAT, 0x04);
    chip.ind(regROR, 0x1F);  // row 24 shows Y = 24 + 31 - 1 = 54
    chip.v.videoRam[54 * 64 + 2] = 'W';
    chip.v.videoRam[54 * 64 + 2 + 4096] = 0x30;
    renderRow(chip.v, 24);
    EXPECT_TRUE(cellIs(chip, 3, 25, fromGlyph(romGlyph(chip.v, 0, 'W'), yellow, black)));
}

// Bit 5 of TGS chooses between the two memory rows, whatever ROR holds. Both rows carry a
// different digit, so the picture tells which one was read.
TEST(Origins, ServiceRowShowsMemoryRowZeroOrOne) {
    for (uint8_t tgs : {0x00, 0x20}) {
        Chip chip;
        chip.ind(regPAT, 0x01);
        chip.ind(regTGS, tgs);
        chip.krf(0, 0, '0', 0x00, 0x70);
        chip.krf(1, 0, '1', 0x00, 0x70);
        renderRow(chip.v, 0);
        EXPECT_TRUE(cellIs(chip, 1, 1, fromGlyph(romGlyph(chip.v, 0, tgs ? '1' : '0'), white, black)));
    }
}

// The mode is made of TGS bits 7-6 and PAT bit 7. With PAT bit 7 clear, TGS 11 is the 80-column
// code and 00 the 24-bit one; TGS 00 with PAT bit 7 set is the 16-bit code.
TEST(DisplayMode, ModesOutsideTheThreeCodesKeepTheCodeInUse) {
    struct Case {
        uint8_t tgs, pat;
        uint8_t code;
        int dotWidth;
    } steps[] = {
        {0xC0, 0x00, cellCode80, 2}, {0x40, 0x00, cellCode80, 2}, {0x80, 0x00, cellCode80, 2},
        {0x00, 0x80, cellCode16, 3}, {0x40, 0x80, cellCode16, 3}, {0xC0, 0x80, cellCode16, 3},
        {0x00, 0x00, cellCode24, 3}, {0x1F, 0x7F, cellCode24, 3},
    };
    // One chip runs through all the steps, and their order matters: a mode without a code of its
    // own is checked against the code left by the step before it.
    Chip chip;
    for (const Case& c : steps) {
        chip.ind(regTGS, c.tgs);
        chip.ind(regPAT, c.pat);
        // Read straight after the register writes, with no row drawn: the choice of code must take
        // effect at once.
        EXPECT_EQ(chip.v.cellCode, c.code) << int(c.tgs) << " " << int(c.pat);
        EXPECT_EQ(chip.v.dotWidth, c.dotWidth);
    }
}

// In these sets the low five bits of the code pick a letter from 0x60 on and bits 6-5 pick the
// mark. Code 0x25 is letter 0x65, 'e', with mark 1; codes below 0x20 are the bare letter.
TEST(CharTables, AccentSetsAddTheirMarkToTheLowerCaseLetters) {
    Chip chip;
    struct Case {
        int set, code;
        uint8_t line1, line2, line8, line9;
    } cases[] = {
        {4, 0x01, 0, 0, 0, 0},          {4, 0x25, 0x1C, 0, 0, 0},      {4, 0x45, 0x10, 0x08, 0, 0},
        {4, 0x65, 0x04, 0x08, 0, 0},    {5, 0x25, 0x1C, 0, 0, 0},      {6, 0x03, 0, 0, 0, 0},
        {6, 0x25, 0x08, 0, 0, 0},       {6, 0x45, 0x14, 0, 0, 0},      {6, 0x63, 0, 0, 0x08, 0x04},
        {7, 0x7F, 0, 0, 0x08, 0x04},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "set " << c.set << " code " << c.code);
        const CharSetOrigin& o = chip.v.charSetTable[c.set];
        ASSERT_EQ(o.source, glyphsInAccents);
        // Bits 1-0 of the code choose one of four interleaved characters and the rest a 64-byte
        // group. Code 0x25 is 1 + 9 * 64 = 577, with its lines at 577, 581 and so on up to 613.
        const uint8_t* glyph = chip.v.accentTable + o.offset + (c.code & 3) + (c.code >> 2) * 64;
        const uint8_t* letter = romGlyph(chip.v, 0, 0x60 + (c.code & 0x1F));
        for (int l = 0; l < 10; ++l) {
            uint8_t mark = l == 1 ? c.line1 : l == 2 ? c.line2 : l == 8 ? c.line8 : l == 9 ? c.line9 : 0;
            EXPECT_EQ(glyph[4 * l], letter[4 * l] | mark) << "line " << l;
        }
    }
}

// The low digit of DOR places sets 8 and 9 in steps of 2048, the high digit sets 10 and 11 in
// steps of 4096. For 0x35 that gives 10240 for the first pair, then 12288 and 14336.
TEST(CharTables, UserSetOriginsFollowDor) {
    Chip chip;
    chip.ind(regDOR, 0x35);
    const CharSetOrigin* t = chip.v.charSetTable;
    EXPECT_EQ(t[8].offset, 5 * 2048);
    EXPECT_EQ(t[9].offset, 5 * 2048);
    EXPECT_EQ(t[10].offset, 3 * 4096);
    EXPECT_EQ(t[11].offset, 3 * 4096 + 2048);
    for (int s = 8; s < 16; ++s) EXPECT_EQ(t[s].source, glyphsInRam);
    // Sets 12-15 are the quadrichrome ones. Their origin stays 0 because each cell names its block
    // in its own b byte.
    for (int s = 12; s < 16; ++s) EXPECT_EQ(t[s].offset, 0);
}

// The high digit of b is the set number. Its lowest bit, bit 4, therefore doubles as the underline
// flag in the letter sets, while in the mosaics it only tells set 2 from set 3.
TEST(Cell24, ColoursSetsAndUnderline) {
    struct Case {
        uint8_t code, b, a;
        int set;
        bool underline;
        uint32_t fg, bg;
    } cases[] = {
        {0x41, 0x00, 0x70, 0, false, white, black},
        {0x41, 0x10, 0x70, 1, true, white, black},   // set 1 underlines
        {0x41, 0x00, 0x16, 0, false, red, cyan},
        {0x41, 0x00, 0xF1, 0, false, red, white},    // negative
        {0x15, 0x20, 0x30, 2, false, yellow, black}, // mosaics
        {0x15, 0x30, 0x30, 3, false, yellow, black}, // bit 4 does not underline the graphic sets
        {0x05, 0x40, 0x50, 4, false, magenta, black},
        {0x05, 0x50, 0x50, 5, true, magenta, black},
        {0x05, 0x70, 0x50, 7, true, magenta, black},
        {0x2A, 0x00, 0x02, 0, false, black, green},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "C " << int(c.code) << " B " << int(c.b) << " A " << int(c.a));
        Screen s;
        s.cell(4, 10, c.code, c.b, c.a);
        renderRow(s.v, 4);
        const CharSetOrigin& o = s.v.charSetTable[c.set];
        // The sets in this table come from the ROM or from the accent table. User sets, which live
        // in video memory, would need a third base.
        const uint8_t* base = o.source == glyphsInRom ? s.v.charGenRom : s.v.accentTable;
        Expected e = fromGlyph(base + o.offset + (c.code & 3) + (c.code >> 2) * 64, c.fg, c.bg);
        if (c.underline) e.lines[9] = 0xFF;
        EXPECT_TRUE(cellIs(s, 11, 5, e));
    }
}

TEST(Cell24, UserSetsComeFromVideoMemory) {
    Screen s;
    s.ind(regDOR, 0x23);  // set 8/9 at block 3, sets 10/11 at 8192 and 10240
    uint8_t art[10] = {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81, 0xFF, 0x00};
    for (int l = 0; l < 10; ++l) {
        // Set 8 starts at 3 * 2048 = 6144, and code 0x15 adds 1 for its place among four
        // characters and 5 * 64 for its group.
        s.v.videoRam[3 * 2048 + 1 + 5 * 64 + 4 * l] = art[l];      // code 0x15 in set 8
        // DOR digit 2 puts set 10 at 8192 and set 11 another 2048 on. The glyph is the complement
        // of the other one, so reading the wrong set cannot pass.
        s.v.videoRam[8192 + 2048 + 4 * l] = uint8_t(~art[l]);       // code 0 in set 11
    }
    s.cell(2, 0, 0x15, 0x80, 0x70);
    s.cell(2, 1, 0x00, 0xB0, 0x70);  // bit 4 of set 11 does not underline
    s.cell(2, 2, 0x15, 0x90, 0x70);  // set 9: the same glyphs, underlined
    renderRow(s.v, 2);
    Expected mine{{}, white, black};
    std::copy(art, art + 10, mine.lines);
    EXPECT_TRUE(cellIs(s, 1, 3, mine));
    // Copied before the lines of mine are inverted below for the cell from set 11, so the
    // underlined cell is still compared with the original art.
    Expected underlined = mine;
    underlined.lines[9] = 0xFF;
    EXPECT_TRUE(cellIs(s, 3, 3, underlined));
    for (uint8_t& l : mine.lines) l = uint8_t(~l);
    EXPECT_TRUE(cellIs(s, 2, 3, mine));
}

// Bit 3 of b asks for double width. The left cell shows dots 0-3 of the glyph and the right cell
// dots 4-7, each dot drawn twice, so the 'X' stored under the right half never appears and 'Y' is
// normal again.
TEST(Cell24, DoubleWidthTakesTwoColumnsFromTheLeftCell) {
    Screen s;
    s.cell(3, 5, 'M', 0x08, 0x70);
    s.cell(3, 6, 'X', 0x00, 0x70);
    s.cell(3, 7, 'Y', 0x00, 0x70);
    renderRow(s.v, 3);
    Expected left = s.letter('M', white, black), right = left;
    for (int l = 0; l < 10; ++l) {
        uint8_t g = left.lines[l], lo = 0, hi = 0;
        for (int k = 0; k < 8; ++k) {
            // Dots k and k + 1 of an even k come from the same glyph bit. A line of 0x0F gives
            // 0xFF on the left and 0x00 on the right.
            if ((g >> (k / 2)) & 1) lo = uint8_t(lo | 1 << k);
            if ((g >> (4 + k / 2)) & 1) hi = uint8_t(hi | 1 << k);
        }
        left.lines[l] = lo;
        right.lines[l] = hi;
    }
    EXPECT_TRUE(cellIs(s, 6, 4, left));
    EXPECT_TRUE(cellIs(s, 7, 4, right));
    EXPECT_TRUE(cellIs(s, 8, 4, s.letter('Y', white, black)));
    // The renderer keeps a size state for each column: 5 for a left half, 10 for the right half
    // next to it, and 0 for the normal cell after them.
    EXPECT_EQ(s.v.sizeState[5], 5);
    EXPECT_EQ(s.v.sizeState[6], 10);
    EXPECT_EQ(s.v.sizeState[7], 0);
}

// Lines of a glyph stretched to one quarter, half or the whole of a big character.
Expected enlarged(Expected e, bool leftHalf, bool rightHalf, bool top, bool bottom) {
    // The copy brings the colours along. Only the dot lines are worked out again.
    Expected out = e;
    for (int l = 0; l < 10; ++l) {
        int from = top ? l / 2 : bottom ? 5 + l / 2 : l;
        uint8_t g = e.lines[from], d = g;
        if (leftHalf || rightHalf) {
            // Widening starts from an empty line and sets dots from four of the eight glyph bits.
            // In the right half, dot 5 comes from bit 4 + 5 / 2 = 6.
            d = 0;
            for (int k = 0; k < 8; ++k)
                if ((g >> ((rightHalf ? 4 : 0) + k / 2)) & 1) d = uint8_t(d | 1 << k);
        }
        out.lines[l] = d;
    }
    return out;
}

// Bits 3 and 1 of b together, 0x0A, ask for double width and height. The 'Z' in the next column
// must stay hidden in both rows.
TEST(Cell24, DoubleSizeDrawsFourQuartersOverTwoRows) {
    Screen s;
    s.cell(5, 3, 'G', 0x0A, 0x70);
    s.cell(6, 3, 'G', 0x0A, 0x70);
    s.cell(5, 4, 'Z', 0x00, 0x70);
    s.cell(6, 4, 'Z', 0x00, 0x70);
    renderRow(s.v, 5);
    // Row 6 must be drawn after row 5: the size state left by row 5 is what makes the same bytes
    // show as the lower half.
    renderRow(s.v, 6);
    Expected g = s.letter('G', white, black);
    EXPECT_TRUE(cellIs(s, 4, 6, enlarged(g, true, false, true, false)));
    EXPECT_TRUE(cellIs(s, 5, 6, enlarged(g, false, true, true, false)));
    EXPECT_TRUE(cellIs(s, 4, 7, enlarged(g, true, false, false, true)));
    EXPECT_TRUE(cellIs(s, 5, 7, enlarged(g, false, true, false, true)));
    EXPECT_EQ(s.v.sizeState[3], 4);
    EXPECT_EQ(s.v.sizeState[4], 8);
}

// Only the upper cell asks for double height. The cell below is stretched all the same, with its
// own character and its own cyan, and row 7 is back to normal because the pair is complete.
TEST(Cell24, DoubleHeightLowerRowShowsTheLowerHalfOfItsOwnCharacter) {
    Screen s;
    s.cell(5, 3, 'H', 0x02, 0x70);
    s.cell(6, 3, 'q', 0x00, 0x60);
    s.cell(7, 3, 'k', 0x00, 0x70);
    for (int r = 5; r <= 7; ++r) renderRow(s.v, r);
    EXPECT_TRUE(cellIs(s, 4, 6, enlarged(s.letter('H', white, black), false, false, true, false)));
    EXPECT_TRUE(cellIs(s, 4, 7, enlarged(s.letter('q', cyan, black), false, false, false, true)));
    EXPECT_TRUE(cellIs(s, 4, 8, s.letter('k', white, black)));
}

TEST(Cell24, UnderlineOfADoubleHeightCharacterShowsOnlyUnderTheLowerHalf) {
    Screen s;
    s.cell(5, 3, 'u', 0x12, 0x70);
    s.cell(6, 3, 'u', 0x12, 0x70);
    renderRow(s.v, 5);
    renderRow(s.v, 6);
    Expected u = s.letter('u', white, black);
    u.lines[9] = 0xFF;
    EXPECT_TRUE(cellIs(s, 4, 6, enlarged(u, false, false, true, false)));
    Expected lower = enlarged(u, false, false, false, true);
    EXPECT_EQ(lower.lines[8], 0xFF);
    EXPECT_TRUE(cellIs(s, 4, 7, lower));
}

// The size state is not cleared between frames. A double-height start in row 24 turns the next
// service row cell of that column into a lower half, although its own b byte asks for nothing.
TEST(Cell24, SizeStateCarriesFromTheLastRowToTheServiceRow) {
    Screen s;
    s.cell(24, 0, 'T', 0x02, 0x70);
    s.krf(0, 0, 'L', 0x00, 0x70);
    renderRow(s.v, 24);
    renderRow(s.v, 0);
    EXPECT_TRUE(cellIs(s, 1, 1, enlarged(s.letter('L', white, black), false, false, false, true)));
}

// Bit 3 of the attribute hides the character in flash phase 1, but only with PAT bit 6 set. Bit 2
// of b conceals it, but only with PAT bit 3 set.
TEST(Cell24, FlashConcealAndPlainColours) {
    struct Case {
        uint8_t b, a, pat;
        int phase;
        bool plain;
        bool visible;
        uint32_t fg, bg;
    } cases[] = {
        {0x00, 0x78, 0x47, 0, false, true, white, black},
        {0x00, 0x78, 0x47, 1, false, false, white, black},
        {0x00, 0x78, 0x07, 1, false, true, white, black},   // flash not enabled
        {0x04, 0x71, 0x0F, 0, false, false, white, red},    // concealed
        {0x04, 0x71, 0x07, 0, false, true, white, red},     // conceal not enabled
        {0x00, 0x24, 0x07, 0, true, true, white, black},    // plain colours
        {0x00, 0xA4, 0x07, 0, true, true, black, white},    // plain colours still negated
        {0x00, 0x2C, 0x47, 1, true, false, white, black},   // and still flashing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "B " << int(c.b) << " A " << int(c.a) << " PAT " << int(c.pat)
                                          << " phase " << c.phase);
        Screen s(c.pat);
        s.v.flashPhase = uint8_t(c.phase);
        // Plain colours replace both colours of the cell by white on black. Attribute 0x24 would
        // otherwise be green on blue, while 0xA4 still has its negative bit and comes out black on
        // white.
        s.v.plainColours = c.plain;
        s.cell(8, 20, 'F', c.b, c.a);
        renderRow(s.v, 8);
        // A hidden character leaves its background in place, so the cell is one colour rather than
        // black.
        EXPECT_TRUE(cellIs(s, 21, 9, c.visible ? s.letter('F', c.fg, c.bg) : solid(c.bg)));
    }
}

// A marked colour has 8 added to its palette number. PAT bits 5-4 choose the rule: 00 marks the
// foreground and 01 both colours, each only while bit 0 of b is clear; 11 marks both whatever that
// bit is.
TEST(Cell24, InsertMarkUsesTheUpperHalfOfThePalette) {
    // Give the marked values colours of their own to see which dots carry the mark.
    struct Case {
        uint8_t pat;
        uint8_t b;
        bool fgMarked, bgMarked;
    } cases[] = {
        {0x07, 0x00, true, false},  {0x07, 0x01, false, false}, {0x17, 0x00, true, true},
        {0x27, 0x01, false, false}, {0x37, 0x00, true, true},   {0x37, 0x01, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "PAT " << int(c.pat) << " B " << int(c.b));
        Screen s(c.pat);
        // After reset entries 8-15 repeat 0-7, so a mark would not be visible without this.
        // Magenta, 5, becomes entry 13 or 0x0D0D0D, and green, 2, becomes entry 10 or 0x0A0A0A.
        for (int i = 8; i < 16; ++i) s.v.palette[i] = 0x010101u * uint32_t(i);
        s.cell(1, 0, 'I', c.b, 0x52);
        renderRow(s.v, 1);
        EXPECT_TRUE(cellIs(s, 1, 2, s.letter('I', c.fgMarked ? 0x0D0D0D : magenta, c.bgMarked ? 0x0A0A0A : green)));
    }
}

// MAT bit 6 switches the cursor on, bit 4 chooses underline instead of complement, and bit 5 makes
// it flash, in which case it shows in phase 1 only.
TEST(Cell24, CursorModesAtTheMainPointer) {
    struct Case {
        uint8_t mat;
        int phase;
        bool complemented, underlineToggled;
    } cases[] = {
        {0x00, 0, false, false}, {0x30, 1, false, false}, {0x40, 0, true, false}, {0x50, 0, false, true},
        {0x60, 0, false, false}, {0x60, 1, true, false},  {0x70, 0, false, false}, {0x70, 1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "MAT " << int(c.mat) << " phase " << c.phase);
        Screen s;
        s.v.flashPhase = uint8_t(c.phase);
        s.ind(regMAT, c.mat);
        s.cell(1, 0, 'C', 0x10, 0x16);  // underlined red on cyan
        s.cell(1, 1, 'C', 0x10, 0x16);
        // Set after the cells are written, so the position of the cursor does not depend on what
        // those writes do to the pointer.
        s.main(8, 0);  // row 8 column 0: EF9345 row 1, column 0
        renderRow(s.v, 1);
        // Complementing turns colour n into 7 - n, so red, 1, and cyan, 6, change places.
        Expected e = c.complemented ? s.letter('C', cyan, red) : s.letter('C', red, cyan);
        if (!c.underlineToggled) e.lines[9] = 0xFF;
        EXPECT_TRUE(cellIs(s, 1, 2, e));
        Expected neighbour = s.letter('C', red, cyan);
        neighbour.lines[9] = 0xFF;
        EXPECT_TRUE(cellIs(s, 2, 2, neighbour));
    }
}

TEST(Cell24, CursorIgnoresThePointerBlockBits) {
    Screen s;
    s.ind(regMAT, 0x40);
    s.cell(3, 5, 'K', 0x00, 0x70);
    // Only the low five bits of the first value and the low six of the second place the cursor:
    // 0x2A gives memory row 10, which is EF9345 row 3, and 0xC5 gives column 5.
    s.main(0x2A, 0xC5);  // row 10 with all block bits
    renderRow(s.v, 3);
    EXPECT_TRUE(cellIs(s, 6, 4, s.letter('K', black, white)));
}

// Each set bit of the attribute names a colour by its number. The lowest four are taken in rising
// order and missing ones become white: 0xA4 has bits 2, 5 and 7, so it gives green, magenta, white
// and a white filler.
TEST(Cell24, QuadrichromeCellsTakeFourColoursFromTheAttribute) {
    struct Case {
        uint8_t a;
        uint32_t colours[4];
    } cases[] = {
        {0x0F, {black, red, green, yellow}},
        {0xFF, {black, red, green, yellow}},
        {0x01, {black, white, white, white}},
        {0xA4, {green, magenta, white, white}},
        {0x00, {white, white, white, white}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.a));
        Screen s;
        s.v.plainColours = true;  // no effect on quadrichrome cells
        // Block 4*0 + 2*1 + 1 = 3 (B bits 5, 3, 4 = 0, 1, 1); glyph of code 6.
        int origin = 3 * 2048 + 2 + 1 * 64;
        for (int l = 0; l < 10; ++l) s.v.videoRam[origin + 4 * l] = uint8_t(0xE4 + l);
        s.cell(2, 7, 6, 0xD8, c.a);
        renderRow(s.v, 2);
        for (int l = 0; l < 10; ++l) {
            uint8_t g = uint8_t(0xE4 + l);
            for (int k = 0; k < 8; ++k)
                EXPECT_EQ(s.dot(8, 3, k, l), c.colours[(g >> (2 * (k / 2))) & 3]) << l << " " << k;
        }
        // Bit 3 of b is set in 0xD8. In other sets it means double width, but here it is part of
        // the block number and must leave no size state behind.
        EXPECT_EQ(s.v.sizeState[7], 0);
    }
}

// In quadrichrome cells bit 1 of b stretches the character to double height and bit 2 picks the
// lower half. Unlike the other sets, the half comes from the cell itself and not from the row
// above.
TEST(Cell24, QuadrichromeHalvesAreStretched) {
    for (uint8_t b : {0xC2, 0xC6}) {
        Screen s;
        for (int l = 0; l < 10; ++l) s.v.videoRam[4 * l] = uint8_t(l);  // code 0, block 0
        s.cell(2, 0, 0, b, 0x0F);
        renderRow(s.v, 2);
        for (int l = 0; l < 10; ++l) {
            int line = (b & 4 ? 5 : 0) + l / 2;
            const uint32_t colours[4] = {black, red, green, yellow};
            EXPECT_EQ(s.dot(1, 3, 0, l), colours[line & 3]) << int(b) << " " << l;
        }
    }
}

// PAT bit 7 selects the 16-bit code. Only semigraphic cells, with bit 7 of x set, carry a
// background, in bits 6-4; the letters after them take it over until the row ends, and the next
// row starts on black.
TEST(Cell16, SemigraphicBackgroundRunsToTheEndOfTheRow) {
    Screen s(0x87);
    s.krg(8, 4, 0xA2, 0x3F);  // semigraphic, background green, foreground green
    for (int c = 5; c < 40; ++c) s.krg(8, uint8_t(c), 0x07, 'a');
    s.krg(9, 0, 0x07, 'b');
    renderRow(s.v, 1);
    renderRow(s.v, 2);
    EXPECT_TRUE(cellIs(s, 1, 2, solid(black)));
    EXPECT_TRUE(cellIs(s, 5, 2, fromGlyph(s.glyph(2, 0x3F), green, green)));
    for (int c = 5; c < 40; ++c) EXPECT_TRUE(cellIs(s, c + 1, 2, s.letter('a', white, green))) << c;
    EXPECT_TRUE(cellIs(s, 1, 3, s.letter('b', white, black)));
}

// A delimiter with y of 0x80 plus flags changes the cells after it: bit 0 conceals, bit 1 is the
// insert flag and bit 2 underlines. 0x85 therefore conceals and underlines, and conceal works only
// with PAT bit 3 set.
TEST(Cell16, DelimiterLoadsConcealInsertAndUnderline) {
    for (uint8_t pat : {0x87, 0x8F}) {
        SCOPED_TRACE(int(pat));
        Screen s(pat);
        for (int c = 0; c < 40; ++c) s.krg(8, uint8_t(c), 0x03, 'd');
        s.krg(8, 10, 0x03, 0x85);
        renderRow(s.v, 1);
        bool concealed = pat & 0x08;
        // The column just before the delimiter keeps its look, so the flags act forwards only.
        EXPECT_TRUE(cellIs(s, 10, 2, s.letter('d', yellow, black)));
        // The delimiter takes up a cell of its own and shows as a full block in its own
        // foreground, without needing a character code. Concealment already applies to it.
        EXPECT_TRUE(cellIs(s, 11, 2, concealed ? solid(black) : s.letter(0x7F, yellow, black)));
        // Concealed, the underline is drawn in the foreground, which is the background.
        Expected underlined = s.letter('d', yellow, black);
        underlined.lines[9] = 0xFF;
        for (int c = 11; c < 40; ++c)
            EXPECT_TRUE(cellIs(s, c + 1, 2, concealed ? solid(black) : underlined)) << c;
    }
}

// In x, bits 2-0 are the foreground, bit 3 flashes and bit 6 is negative. With bit 7 set the cell
// is semigraphic and bits 6-4 are its background instead.
TEST(Cell16, AlphanumericAttributes) {
    struct Case {
        uint8_t x, y;
        int set, code;
        uint32_t fg, bg;
        int phase;
    } cases[] = {
        {0x06, 'Q', 0, 'Q', cyan, black, 0},
        {0x46, 'Q', 0, 'Q', black, cyan, 0},   // negative
        {0x0E, 'Q', 0, 'Q', cyan, black, 0},   // flash, phase 0
        {0x0E, 'Q', 0, 0, black, black, 1},    // flash, phase 1: background only
        {0x85, 0x2A, 2, 0x2A, magenta, black, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.x));
        Screen s(0xC7);
        s.v.flashPhase = uint8_t(c.phase);
        s.krg(10, 12, c.x, c.y);
        renderRow(s.v, 3);
        EXPECT_TRUE(cellIs(s, 13, 4, fromGlyph(s.glyph(c.set, c.code), c.fg, c.bg)));
    }
}

// Bit 5 of x doubles the width. 0xA3 has bit 7 set like a delimiter, but with bit 5 set as well it
// is character 0x23 of user set 8, which DOR 2 places at 4096.
TEST(Cell16, DoubleWidthAndUserSets) {
    Screen s(0x87);
    s.ind(regDOR, 0x02);
    for (int l = 0; l < 10; ++l) s.v.videoRam[2 * 2048 + 3 + 8 * 64 + 4 * l] = 0x0F;  // code 0x23 of set 8
    s.krg(8, 0, 0x27, 0xA3);  // double width, white, user set 8
    renderRow(s.v, 1);
    Expected e{{}, white, black};
    for (uint8_t& l : e.lines) l = 0xFF;
    EXPECT_TRUE(cellIs(s, 1, 2, e)) << "left half of 0x0F doubled";
    for (uint8_t& l : e.lines) l = 0x00;
    EXPECT_TRUE(cellIs(s, 2, 2, e)) << "right half";
}

// The rest of the 16-bit code, one case per behaviour: each writes its
// cells (memory rows 8 and 9 are EF9345 rows 1 and 2), draws both rows and
// checks one cell.
TEST(Cell16, SizeCursorInsertSemigraphicsDelimitersAndConceal) {
    // The row here is a memory row, 8 or 9, while the cell checked is given as an EF9345 row, 1 or
    // 2.
    struct Cell { uint8_t row, column, x, y; };
    struct Case {
        const char* what;
        uint8_t pat, mat;
        bool marksSeen;  // palette entries 8-15 get colours of their own
        std::vector<Cell> cells;
        int column, row;  // the EF9345 cell checked
        // A function and not a ready value, because the glyphs come from the Screen that is only
        // built inside the loop.
        std::function<Expected(const Screen&)> expected;
    } cases[] = {
        {"double height: the upper half", 0x87, 0x00, false, {{8, 2, 0x17, 'H'}, {9, 2, 0x07, 'L'}}, 2, 1,
         [](const Screen& s) { return enlarged(s.letter('H', white, black), false, false, true, false); }},
        {"double height: the lower half of the lower row's own character", 0x87, 0x00, false,
         {{8, 2, 0x17, 'H'}, {9, 2, 0x07, 'L'}}, 2, 2,
         [](const Screen& s) { return enlarged(s.letter('L', white, black), false, false, false, true); }},
        {"cursor complements both colours", 0x87, 0x40, false, {{8, 5, 0x02, 'C'}}, 5, 1,
         [](const Screen& s) { return s.letter('C', magenta, white); }},
        {"no insert flag: the foreground takes the mark", 0x87, 0x00, true, {{8, 1, 0x05, 'I'}}, 1, 1,
         [](const Screen& s) { return s.letter('I', 0x0D0D0D, black); }},
        {"PAT bits 5-4 01: both take the mark", 0x97, 0x00, true, {{8, 1, 0x05, 'I'}}, 1, 1,
         [](const Screen& s) { return s.letter('I', 0x0D0D0D, 0x080808); }},
        {"a delimiter's insert flag keeps the mark off", 0x97, 0x00, true, {{8, 0, 0x05, 0x82}, {8, 1, 0x05, 'I'}}, 1, 1,
         [](const Screen& s) { return s.letter('I', magenta, black); }},
        {"semigraphic cells are never negative", 0x87, 0x00, false, {{8, 3, 0xC5, 0x2A}}, 3, 1,
         [](const Screen& s) { return fromGlyph(s.glyph(2, 0x2A), magenta, blue); }},
        {"a delimiter at column 0 ends the last row's background", 0x87, 0x00, false,
         {{8, 39, 0xA2, 0x20}, {9, 0, 0x07, 0x80}, {9, 1, 0x07, 'a'}}, 1, 2,
         [](const Screen& s) { return s.letter('a', white, black); }},
        {"a delimiter further on keeps it", 0x87, 0x00, false, {{8, 4, 0xA2, 0x20}, {8, 5, 0x07, 0x80}, {8, 6, 0x07, 'a'}},
         6, 1, [](const Screen& s) { return s.letter('a', white, green); }},
        {"the delimiter's own block has that background", 0x87, 0x00, false,
         {{8, 4, 0xA2, 0x20}, {8, 5, 0x07, 0x80}}, 5, 1, [](const Screen& s) { return s.letter(0x7F, white, green); }},
        {"conceal before negative: nothing shows", 0x8F, 0x00, false, {{8, 0, 0x07, 0x81}, {8, 1, 0x46, 'Q'}}, 1, 1,
         [](const Screen&) { return solid(black); }},
        {"negative without conceal", 0x87, 0x00, false, {{8, 0, 0x07, 0x81}, {8, 1, 0x46, 'Q'}}, 1, 1,
         [](const Screen& s) { return s.letter('Q', black, cyan); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Screen s(c.pat);
        // Most cases keep the repeated palette, so the insert mark that the foreground carries
        // does not disturb their expected colours.
        if (c.marksSeen)
            for (int i = 8; i < 16; ++i) s.v.palette[i] = 0x010101u * uint32_t(i);
        s.ind(regMAT, c.mat);
        // Every case places the pointer here, but it only shows in the case whose MAT has bit 6
        // set.
        s.main(8, 5);  // the cursor at EF9345 row 1, column 5
        for (const Cell& cell : c.cells) s.krg(cell.row, cell.column, cell.x, cell.y);
        renderRow(s.v, 1);
        // The second row depends on the first for double height and for the background, so both
        // are drawn, in order, even when the cell checked is in row 1.
        renderRow(s.v, 2);
        EXPECT_TRUE(cellIs(s, c.column + 1, c.row + 1, c.expected(s)));
    }
}

// In the 80-column code each column holds two characters, 6 dots wide at 2 pixels a dot. The
// background is the MAT colour. Attribute bit 0 picks the low or high digit of DOR, here green or
// cyan; bit 1 underlines, bit 2 flashes and bit 3 is negative.
TEST(Cell80, CharactersAttributesAndMosaics) {
    Chip chip;
    chip.ind(regROR, 0x08);
    chip.ind(regPAT, 0x02);
    chip.ind(regMAT, 0x04);
    chip.ind(regDOR, 0x62);
    chip.ind(regTGS, 0xC0);
    ASSERT_EQ(chip.v.dotWidth, 2);
    struct Case {
        uint8_t code, attr;
        uint32_t fg, bg;
        bool underline;
    } cases[] = {
        {'m', 0x1, cyan, blue, false},  {'m', 0x0, green, blue, false}, {'m', 0x2, green, blue, true},
        {'m', 0x8, blue, green, false}, {'m', 0x4, green, blue, false},
    };
    // Counts half cells across the grid. The left margin takes up the first two, so the first
    // character is number 2.
    int half = 2;
    for (const Case& c : cases) {
        int column = (half - 2) / 2;
        // Bit 7 of the pointer's column picks the second character. Half 3 is therefore column 0
        // with bit 7 set, and half 4 is column 1 without it.
        uint8_t x = uint8_t(column | (half & 1 ? 0x80 : 0));
        chip.main(8, x);
        // Multiplying by 0x11 puts the attribute into both digits, so it applies whichever of the
        // two characters is written.
        chip.set(1, c.code), chip.set(3, uint8_t(c.attr * 0x11));
        chip.run(0x50);
        ++half;
    }
    chip.main(8, 0x80 | 20);
    // A mosaic block is 3 dots by 2 lines, which makes ten in a cell. Seven come from the low bits
    // of the code and three from the attribute, so 0xFF needs the digit 0xE to fill them all.
    chip.set(1, 0xFF), chip.set(3, 0x0E);
    chip.run(0x50);  // mosaic, every block set
    chip.main(8, 21);
    chip.set(1, 0x81), chip.set(3, 0x00);
    chip.run(0x50);  // mosaic, top-left block only
    renderRow(chip.v, 1);
    half = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(half);
        const uint8_t* g = romGlyph(chip.v, 0, c.code);
        for (int l = 0; l < 10; ++l)
            for (int k = 0; k < 6; ++k) {
                bool on = (g[4 * l] >> k) & 1 || (c.underline && l == 9);
                EXPECT_EQ(chip.dot80(half, 2, k, l), on ? c.fg : c.bg);
                // Looks at the second pixel of each dot as well, so a dot drawn one pixel wide
                // would fail.
                EXPECT_EQ(chip.pixel(half * 12 + 2 * k + 1, 20 + l), on ? c.fg : c.bg);
            }
        ++half;
    }
    for (int l = 0; l < 10; ++l)
        for (int k = 0; k < 6; ++k) {
            EXPECT_EQ(chip.dot80(2 * 20 + 3, 2, k, l), green);
            EXPECT_EQ(chip.dot80(2 * 21 + 2, 2, k, l), (l < 2 && k < 3) ? green : blue);
        }
}

// Attribute 0x40 sets the flash bit of the first character. In phase 1 it disappears only with PAT
// bit 6 set, leaving the black background; otherwise its white dots stay.
TEST(Cell80, FlashOnlyWhenEnabled) {
    for (uint8_t pat : {0x02, 0x42}) {
        Chip chip;
        chip.ind(regROR, 0x08);
        chip.ind(regPAT, pat);
        chip.ind(regTGS, 0xC0);
        chip.ind(regDOR, 0x07);
        chip.v.flashPhase = 1;
        chip.main(8, 0);
        chip.set(1, 0x7F), chip.set(3, 0x40);
        chip.run(0x50);
        renderRow(chip.v, 1);
        EXPECT_EQ(chip.dot80(2, 2, 2, 4), pat & 0x40 ? black : white);
    }
}

TEST(Flash, ToggleTwiceRestoresThePhase) {
    Chip chip;
    toggleFlash(chip.v);
    EXPECT_EQ(chip.v.flashPhase, 1);
    toggleFlash(chip.v);
    EXPECT_EQ(chip.v.flashPhase, 0);
}

// The upper half repeats the lower one, which is why the insert mark, adding 8 to a colour's
// number, cannot be seen until a palette changes.
TEST(Palette, EightColoursTwice) {
    Chip chip;
    const uint32_t want[8] = {black, red, green, yellow, blue, magenta, cyan, white};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(chip.v.palette[i], want[i & 7]) << i;
}

// Both primitives take palette numbers, one byte a dot, line by line, and work in grid positions.
// The cells drawn are the last ones possible: column 41 of row 26, and the last of the 84 half
// cells in row 0.
TEST(Plotting, GenericCellPrimitives) {
    Chip chip;
    uint8_t dots8[80], dots6[60];
    for (int i = 0; i < 80; ++i) dots8[i] = uint8_t(i % 16);
    // A step of 3 still passes through all 16 palette entries, in another order than the array
    // above.
    for (int i = 0; i < 60; ++i) dots6[i] = uint8_t((i * 3) % 16);
    drawCell8(chip.v, dots8, 41, 26);
    drawCell6(chip.v, dots6, 83, 0);
    for (int l = 0; l < 10; ++l) {
        for (int k = 0; k < 8; ++k)
            for (int p = 0; p < 3; ++p)
                EXPECT_EQ(chip.pixel(41 * 24 + 3 * k + p, 260 + l), chip.v.palette[dots8[l * 8 + k] & 15]);
        for (int k = 0; k < 6; ++k)
            for (int p = 0; p < 2; ++p) EXPECT_EQ(chip.pixel(83 * 12 + 2 * k + p, l), chip.v.palette[dots6[l * 6 + k]]);
    }
}

}  // namespace
}  // namespace morvix::testing

namespace morvix::testing {
namespace {

// The renderer's reads stay inside the arrays they belong to, which the
// sanitizers cannot tell for arrays inside one struct: extreme page and row
// origins, the last blocks and user sets at the top of memory, every set and
// character, checked by address. The picture is drawn too, for the
// sanitizer build's sake.
TEST(Bounds, ExtremeOriginsAndContentsStayInsideVideoMemory) {
    Chip chip;
    std::memset(chip.v.videoRam, 0xFF, sizeof chip.v.videoRam);
    // Most bytes stay 0xFF and every third keeps its top two bits set with varying bits below, so
    // the cells vary while asking for high sets and blocks.
    for (int i = 0; i < 16384; i += 3) chip.v.videoRam[i] = uint8_t(0xC0 | i);
    const Ef9345& v = chip.v;
    auto inside = [&v](const uint8_t* line0) {
        const uint8_t* last = line0 + 4 * 9;
        auto within = [&](const uint8_t* array, size_t size) { return line0 >= array && last < array + size; };
        return within(v.videoRam, sizeof v.videoRam) || within(v.charGenRom, sizeof v.charGenRom) ||
               within(v.accentTable, sizeof v.accentTable);
    };
    // Counts every glyph out of bounds, though only the first four are reported one by one.
    int outside = 0;
    for (uint8_t tgs : {0x00, 0x3F, 0xC0, 0xE0})
        for (uint8_t pat : {0x3F, 0xFF})
            for (uint8_t ror : {0xFF, 0xDF, 0x1F, 0xE8})
                for (uint8_t dor : {0x37, 0xFF, 0x07, 0x30}) {
                    chip.ind(regTGS, tgs);
                    chip.ind(regPAT, pat);
                    chip.ind(regROR, ror);
                    chip.ind(regDOR, dor);
                    chip.ind(regMAT, 0xFF);
                    chip.main(0xFF, 0xFF);
                    // Comes after the register writes, because DOR moves the origins of the user
                    // sets.
                    for (int set = 0; set < 16; ++set)
                        for (int code = 0; code < 128; ++code)
                            if (!inside(glyphLine0(v, set, code)) && ++outside < 5)
                                ADD_FAILURE() << "set " << set << " code " << code << " with DOR " << int(dor);
                    for (int r = 0; r < 31; ++r) renderRow(chip.v, r);
                    // Successive combinations are drawn in opposite flash phases, so both ways of
                    // drawing flashing cells are used.
                    toggleFlash(chip.v);
                }
    EXPECT_EQ(outside, 0);
    // The user sets' origins are the top blocks of video memory.
    chip.ind(regDOR, 0x37);
    EXPECT_EQ(glyphLine0(v, 8, 0), v.videoRam + 7 * 2048);
    // Set 11 starts at 3 * 4096 + 2048 = 14336. Character 127 adds 3 + 31 * 64, giving 16323, and
    // its last line is at 16359, still below 16384.
    EXPECT_EQ(glyphLine0(v, 11, 127), v.videoRam + 7 * 2048 + 3 + 31 * 64);
}

}  // namespace
}  // namespace morvix::testing

namespace morvix::testing {
namespace {

// The renderer leaves cells alone whose pixels would not change; anything
// that changes what a cell shows must still reach the picture.
TEST(UnchangedCells, EveryInputOfACellStillReachesThePicture) {
    // The steps build on one chip, and each changes a single thing a cell depends on: palette,
    // user glyph, then ROM. None of them touches the bytes of the cell itself, so comparing those
    // bytes alone would miss them all.
    Screen s;
    s.ind(regDOR, 0x01);  // user set 8 at block 1
    s.cell(1, 0, 'E', 0x00, 0x70);
    s.cell(1, 1, 0x05, 0x80, 0x70);
    for (int l = 0; l < 10; ++l) s.v.videoRam[2048 + 1 + 1 * 64 + 4 * l] = 0x3C;
    s.frame();
    ASSERT_TRUE(cellIs(s, 1, 2, s.letter('E', white, black)));

    // The foreground is white, 7, and carries the insert mark, so entry 15 is the one drawn. Entry
    // 7 would change nothing here.
    s.v.palette[15] = 0x123456;  // a restored snapshot brings its own palette (7 + insert mark)
    s.frame();
    EXPECT_TRUE(cellIs(s, 1, 2, s.letter('E', 0x123456, black)));

    for (int l = 0; l < 10; ++l) s.v.videoRam[2048 + 1 + 1 * 64 + 4 * l] = 0xC3;  // user glyph redrawn
    s.frame();
    Expected user{{}, 0x123456, black};
    std::fill(std::begin(user.lines), std::end(user.lines), 0xC3);
    EXPECT_TRUE(cellIs(s, 2, 2, user));

    std::memcpy(s.v.charGenRom + 'E' % 4 + ('E' / 4) * 64, "\xFF\x00\x00\x00\xFF", 5);  // another generator
    s.frame();
    EXPECT_EQ(s.dot(1, 2, 5, 0), 0x123456u);
    EXPECT_EQ(s.dot(1, 2, 5, 1), s.letter('E', 0x123456, black).lines[1] & 0x20 ? 0x123456u : black);
}

// The bytes of the cell stay the same between frames, so the letter can only return if drawing
// over the cell also drops the record of what it showed.
TEST(UnchangedCells, OtherDrawingForgetsWhatTheCellShowed) {
    Screen s;
    s.cell(1, 0, 'Q', 0x00, 0x70);
    s.frame();
    uint8_t dots[80] = {};
    drawCell8(s.v, dots, 1, 2);  // black over the letter
    s.frame();
    EXPECT_TRUE(cellIs(s, 1, 2, s.letter('Q', white, black)));

    s.v.screen.pixels[20 * screenWidth + 30] = 0xFEDCBA;  // someone else's pixel
    invalidateScreen(s.v);
    s.frame();
    EXPECT_TRUE(cellIs(s, 1, 2, s.letter('Q', white, black)));
}

// The two codes share the same video memory, so a switch changes what a cell shows without
// changing its bytes. Both directions are tried.
TEST(UnchangedCells, SwitchingCellCodesRedrawsTheCells) {
    Screen s;
    // Both digits of DOR are white, so the colour is the same whichever one the attribute picks.
    s.ind(regDOR, 0x77);
    s.cell(1, 0, 'N', 0x00, 0x70);
    s.frame();
    s.ind(regTGS, 0xC0);  // the same bytes read as two 80-column characters
    s.frame();
    const uint8_t* g = romGlyph(s.v, 0, 'N');
    for (int l = 0; l < 10; ++l)
        for (int k = 0; k < 6; ++k)  // attribute nibble 7: underlined
            EXPECT_EQ(s.dot80(2, 2, k, l), ((g[4 * l] >> k) & 1) || l == 9 ? white : black);
    s.ind(regTGS, 0x00);
    s.frame();
    EXPECT_TRUE(cellIs(s, 1, 2, s.letter('N', white, black)));
}

}  // namespace
}  // namespace morvix::testing

namespace morvix::testing {
namespace {

// Either feature would be visible here: plain colours would make the lit dot white, and the cursor
// would complement yellow to blue and the red background to cyan.
TEST(Cell80, IgnoresPlainColoursAndTheCursor) {
    Chip chip;
    chip.ind(regROR, 0x08);
    chip.ind(regPAT, 0x02);
    chip.ind(regMAT, 0x41);  // red background, complementing cursor
    chip.ind(regDOR, 0x03);
    chip.ind(regTGS, 0xC0);
    chip.v.plainColours = true;
    chip.main(8, 0);
    chip.set(1, 0x7F), chip.set(3, 0x00);
    chip.run(0x50);
    renderRow(chip.v, 1);
    EXPECT_EQ(chip.dot80(2, 2, 1, 4), yellow);
    EXPECT_EQ(chip.dot80(3, 2, 0, 0), red) << "the empty second character shows the MAT background";
}

// With bit 7 clear the right cell continues the character on its left. With it set, the right cell
// still draws a stretched right half, but takes the glyph from its own column. Mode 0x80 keeps the
// 24-bit code in use, so nothing else differs.
TEST(Cell24, WideCharactersSpreadOnlyWhileTgsBitSevenIsClear) {
    for (uint8_t tgs : {0x00, 0x80}) {  // 0x80 is a mode without a code of its own
        Screen s;
        s.ind(regTGS, tgs);
        s.cell(2, 0, 'D', 0x08, 0x70);
        s.cell(2, 1, 'o', 0x00, 0x70);
        renderRow(s.v, 2);
        Expected right = enlarged(s.letter('D', white, black), false, true, false, false);
        EXPECT_TRUE(cellIs(s, 2, 3, tgs ? enlarged(s.letter('o', white, black), false, true, false, false) : right))
            << "the right half shows the bytes of column " << (tgs ? 1 : 0);
    }
}

}  // namespace
}  // namespace morvix::testing

namespace morvix::testing {
namespace {

// Colours come from the attribute and the glyph from video memory, so each is changed alone and
// must show on its own.
TEST(UnchangedCells, QuadrichromeColoursAndGlyphChangesReachThePicture) {
    Screen s;
    for (int l = 0; l < 10; ++l) s.v.videoRam[4 * l] = 0x1B;  // code 0, block 0: pairs 3, 2, 1, 0
    s.cell(2, 0, 0, 0xC0, 0x0F);
    renderRow(s.v, 2);
    EXPECT_EQ(s.dot(1, 3, 0, 0), yellow);
    // The same pairs now count from blue: pair value 3 turns from yellow into white, and value 0
    // into blue.
    s.cell(2, 0, 0, 0xC0, 0xF0);  // colours 4-7
    renderRow(s.v, 2);
    EXPECT_EQ(s.dot(1, 3, 0, 0), white);
    EXPECT_EQ(s.dot(1, 3, 6, 0), blue);
    s.v.videoRam[4 * 3] = 0xE4;  // line 3: pairs 0, 1, 2, 3
    renderRow(s.v, 2);
    EXPECT_EQ(s.dot(1, 3, 0, 3), blue);
    EXPECT_EQ(s.dot(1, 3, 7, 3), white);
    EXPECT_EQ(s.dot(1, 3, 7, 2), blue);
}

}  // namespace
}  // namespace morvix::testing

namespace morvix::testing {
namespace {

// The host shows only grid rows whose pixels changed, so every way a cell
// gets written must mark its row, and a frame that writes nothing none.
TEST(ChangedRows, MarkExactlyTheGridRowsWhosePixelsWereWritten) {
    // Bit n of changedGridRows stands for grid row n, so EF9345 row r is bit r + 1. Rows 0 and 26
    // are the margins above and below.
    Screen s;
    for (int l = 0; l < 10; ++l) s.v.videoRam[4 * l] = 0x1B;  // quadrichrome glyph, code 0 block 0
    s.frame();
    EXPECT_EQ(s.v.changedGridRows, allGridRows) << "the first frame draws every row";

    constexpr uint32_t bulkRows = allGridRows & ~1u & ~(1u << 26);  // grid rows 1-25
    struct Case {
        const char* what;
        std::function<void(Screen&)> change;
        uint32_t rows;  // marked by the change and the frame after it
    };
    // The order counts, because each case starts from the picture the last one left: the same
    // letter again marks nothing only because it has just been drawn. A new margin colour marks
    // every row, since each has margin cells at both ends.
    const Case cases[] = {
        {"nothing", [](Screen&) {}, 0},
        {"a letter in EF9345 row 2", [](Screen& t) { t.cell(2, 5, 'A', 0x00, 0x70); }, 1u << 3},
        {"the same letter again", [](Screen& t) { t.cell(2, 5, 'A', 0x00, 0x70); }, 0},
        {"a quadrichrome cell in row 4", [](Screen& t) { t.cell(4, 0, 0, 0xC0, 0x0F); }, 1u << 5},
        {"the margin colour", [](Screen& t) { t.ind(regMAT, 0x01); }, allGridRows},
        {"a generic cell", [](Screen& t) { uint8_t dots[80] = {}; drawCell8(t.v, dots, 3, 9); }, 1u << 9},
        {"the 80-column code", [](Screen& t) { t.ind(regTGS, 0xC0); }, bulkRows},
        {"an 80-column cell in row 6", [](Screen& t) { t.cell(6, 0, 'D', 'E', 0x00); }, 1u << 7},
        {"someone else's pixels", [](Screen& t) { invalidateScreen(t.v); }, allGridRows},
    };
    for (const Case& c : cases) {
        // The test clears the marks itself before each change, so they hold just that change and
        // the one frame after it.
        s.v.changedGridRows = 0;
        c.change(s);
        // The generic cell is redrawn by the frame (it forgets what the cell showed).
        s.frame();
        EXPECT_EQ(s.v.changedGridRows, c.rows) << c.what;
    }
}

}  // namespace
}  // namespace morvix::testing
