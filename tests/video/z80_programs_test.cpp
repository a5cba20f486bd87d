// Z80 programs, assembled at build time, that drive the EF9345 through its
// ports as a ROM does, run on the whole machine; then the chip's memory and
// registers, what the program read back, and the picture are checked.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "video_test_support.h"

namespace morvix::testing {
namespace {

// Returns an empty vector when the file can't be opened, just as for an empty file; runProgram
// reports both as a test failure under the program's name.
std::vector<uint8_t> readBinary(const std::string& name) {
    std::vector<uint8_t> bytes;
    std::string path = std::string(MORVIX_TEST_BINARY_DIR) + "/" + name;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        uint8_t buf[4096];
        size_t got;
        while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + got);
        std::fclose(f);
    }
    return bytes;
}

// Boots the program from the custom ROM slot, runs it to its HALT, then one
// more frame so that every row shows the final state.
std::unique_ptr<Machine> runProgram(const std::string& name) {
    std::vector<uint8_t> program = readBinary(name);
    EXPECT_FALSE(program.empty()) << name;
    auto m = makeMachine();
    m->settings.romChoice = 2;
    hardReset(*m);
    // The zero fill comes before the copy, so the bytes after a short program are 0x00, a Z80 NOP.
    // A longer program is cut at romSize.
    std::memset(m->mem.customRom, 0, romSize);
    std::memcpy(m->mem.customRom, program.data(), std::min<size_t>(program.size(), romSize));
    m->cpu.pc = 0;
    // The clock in kHz divided by 20 gives the cycles in 50 microseconds: 200 at 4000 kHz.
    const int32_t sample = m->settings.cpuKhz / 20;
    // The cap of 400000 steps is 20 seconds of machine time, so a program that never halts fails
    // the next check instead of hanging the test.
    for (int i = 0; i < 400000 && !(m->cpu.iff & iffHalted); ++i) runMachine(*m, sample);
    EXPECT_TRUE(m->cpu.iff & iffHalted) << name << " did not reach its HALT";
    // 500 steps make 25 ms, a little more than one 50 Hz frame.
    for (int i = 0; i < 500; ++i) runMachine(*m, sample);
    return m;
}

// Reads the leftmost of a dot's three screen pixels, so it fits only the 40-column codes. Cells
// count the margin: column 1, row 2 starts at pixel (24, 20) and shows the first character of
// memory row 8.
uint32_t dot(const Ef9345& v, int column, int row, int k, int l) {
    return v.screen.pixels[(row * 10 + l) * screenWidth + column * 24 + 3 * k];
}

::testing::AssertionResult showsGlyph(const Ef9345& v, int column, int row, const uint8_t lines[10], uint32_t fg,
                                      uint32_t bg) {
    for (int l = 0; l < 10; ++l)
        for (int k = 0; k < 8; ++k) {
            // Bit 0 is the leftmost dot.
            uint32_t want = (lines[l] >> k) & 1 ? fg : bg;
            if (dot(v, column, row, k, l) != want)
                return ::testing::AssertionFailure() << "cell (" << column << "," << row << ") line " << l << " dot " << k;
        }
    return ::testing::AssertionSuccess();
}

// The ROM interleaves the lines of four consecutive codes, hence the stride of 4. 'H' is 72, so
// its lines lie at 18 * 64 + 0, then 4, 8 and so on up to 36 bytes further.
void glyphLines(const Ef9345& v, int code, uint8_t out[10]) {
    for (int l = 0; l < 10; ++l) out[l] = romGlyph(v, 0, code)[4 * l];
}

TEST(Z80Programs, TextInTheFortyColumnCode) {
    auto m = runProgram("text40.bin");
    const Ef9345& v = m->video;
    const uint8_t* results = m->mem.ram;  // 0x4000

    EXPECT_EQ(results[0] & 0x80, 0x80) << "busy right after the clear";
    EXPECT_EQ(results[1] & 0x80, 0) << "idle once polled";
    EXPECT_EQ(results[0] & 0x0B, 0);
    EXPECT_EQ(results[2], 'E');
    EXPECT_EQ(results[3], 0x70);
    EXPECT_EQ(results[4], 0x08);
    EXPECT_EQ(results[5], v.charGenRom[16 * 64 + 5]);
    EXPECT_EQ(results[6], 13);

    const uint8_t indirect[5] = {0x00, 0x04, 0x07, 0x00, 0x08};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(v.videoRegs[regTGS + i], indirect[i]);

    const char* text = "HELLO, VG5000";
    for (int c = 0; c < 40; ++c) {
        // A cell's three bytes lie 2048 apart, at the same offset in each plane: character, then
        // two attribute bytes. The high digit of the last is the colour, 7 for white and 3 for
        // yellow.
        int a = 8 * 64 + c;
        uint8_t want = c < 13 ? uint8_t(text[c]) : c == 20 ? 'W' : ' ';
        EXPECT_EQ(v.videoRam[a], want) << c;
        EXPECT_EQ(v.videoRam[a + 2048], c == 20 ? 0x08 : 0x00) << c;
        EXPECT_EQ(v.videoRam[a + 4096], c == 20 ? 0x30 : 0x70) << c;
    }
    EXPECT_EQ(v.videoRam[9 * 64], 'Z');
    for (int row = 8; row < 32; ++row) EXPECT_EQ(v.videoRam[row * 64 + 39 + 4096], 0x70) << "cleared row " << row;
    EXPECT_EQ(v.videoRam[0], 0) << "rows 0-7 untouched";
    EXPECT_EQ(v.videoRam[7 * 64], 0);

    uint8_t g[10];
    EXPECT_EQ(v.screen.pixels[0], blue) << "margin";
    for (int k = 0; k < 8; ++k) EXPECT_EQ(dot(v, 1, 1, k, 5), black) << "empty service row";
    glyphLines(v, 'H', g);
    EXPECT_TRUE(showsGlyph(v, 1, 2, g, white, black));
    glyphLines(v, 'Z', g);
    EXPECT_TRUE(showsGlyph(v, 1, 3, g, white, black));
    glyphLines(v, 'W', g);
    // The 'W' is double width, so its right half covers cell 22 although memory column 21 holds a
    // space. Each half stretches four glyph bits to eight: a line of 0x12 gives 0x0C on the left
    // and 0x03 on the right.
    uint8_t left[10], right[10];
    for (int l = 0; l < 10; ++l) {
        left[l] = right[l] = 0;
        for (int k = 0; k < 8; ++k) {
            if ((g[l] >> (k / 2)) & 1) left[l] = uint8_t(left[l] | 1 << k);
            if ((g[l] >> (4 + k / 2)) & 1) right[l] = uint8_t(right[l] | 1 << k);
        }
    }
    EXPECT_TRUE(showsGlyph(v, 21, 2, left, yellow, black));
    EXPECT_TRUE(showsGlyph(v, 22, 2, right, yellow, black));
}

TEST(Z80Programs, MovesIncrementsAndTheEightyColumnCode) {
    auto m = runProgram("moves80.bin");
    const Ef9345& v = m->video;
    const uint8_t* results = m->mem.ram;

    for (int c = 0; c < 40; ++c)
        for (int b = 0; b < 3; ++b)
            EXPECT_EQ(v.videoRam[20 * 64 + c + b * 2048], v.videoRam[10 * 64 + c + b * 2048]) << c << " " << b;
    // Two blank rows would also pass the comparison above, so these two values prove that real
    // text was moved.
    EXPECT_EQ(v.videoRam[20 * 64 + 3], '3');
    EXPECT_EQ(v.videoRam[20 * 64 + 3 + 4096], 0x60);

    // Row 31 is the last one, and the step wraps to 8, not to 0.
    EXPECT_EQ(results[0], 8) << "INY from row 31";
    EXPECT_EQ(results[1] & 0x70, 0x60) << "alarm and main end";
    EXPECT_EQ(v.videoRam[31 * 64 + 39], '!');
    // Bit 7 of x selects the second character of a column, so two steps from 0 go to 0x80 and then
    // 0x01.
    EXPECT_EQ(results[2], 0x01) << "two 80-column steps";

    EXPECT_EQ(v.videoRam[12 * 64], 'a');
    EXPECT_EQ(v.videoRam[12 * 64 + 2048], 'b');
    // One byte holds both attributes: 1 for 'a', 2 for the underlined 'b'.
    EXPECT_EQ(v.videoRam[12 * 64 + 4096], 0x12);

    // The pixel offsets below assume dots two pixels wide, which makes a half-column 12 pixels.
    ASSERT_EQ(v.dotWidth, 2);
    // Memory row 12 is EF9345 row 5, cell row 6: 'a' in colour 6 at half-column
    // 2, 'b' underlined in colour 2 at half-column 3, on the black of MAT.
    const uint8_t* a = romGlyph(v, 0, 'a');
    const uint8_t* b = romGlyph(v, 0, 'b');
    for (int l = 0; l < 10; ++l)
        for (int k = 0; k < 6; ++k) {
            uint32_t pa = v.screen.pixels[(60 + l) * screenWidth + 24 + 2 * k];
            uint32_t pb = v.screen.pixels[(60 + l) * screenWidth + 36 + 2 * k];
            EXPECT_EQ(pa, (a[4 * l] >> k) & 1 ? cyan : black) << l << " " << k;
            EXPECT_EQ(pb, ((b[4 * l] >> k) & 1) || l == 9 ? green : black) << l << " " << k;
        }
}

TEST(Z80Programs, PollingSeesTheRowPeriodsInTheStatus) {
    auto m = runProgram("status.bin");
    // A bit set in the second byte was seen set in some poll; one clear in the first was seen
    // clear in some poll. Together they show that a bit took both values.
    uint8_t all = m->mem.ram[0], any = m->mem.ram[1];
    EXPECT_EQ(any & 0x84, 0x84) << "busy at displayed rows, display bit outside period 25";
    EXPECT_EQ(all & 0x84, 0x00) << "idle between rows, display bit clear during period 25";
    // 0x7B is every bit other than the two checked above.
    EXPECT_EQ(any & 0x7B, 0x00) << "no command ran: no flags; bits 3, 1, 0 never";
}

TEST(Z80Programs, FlashFollowsTheSchedulersPhase) {
    auto m = runProgram("flash16.bin");
    const Ef9345& v = m->video;
    ASSERT_EQ(v.cellCode, cellCode16);
    uint8_t f[10], s[10];
    glyphLines(v, 'F', f);
    glyphLines(v, 's', s);
    const int32_t sample = m->settings.cpuKhz / 20;
    // Going back to 1 proves that the letter disappears again after it has returned.
    for (int phase : {1, 0, 1}) {
        SCOPED_TRACE(phase);
        int guard = 0;
        while (v.flashPhase != phase && ++guard < 20000) runMachine(*m, sample);
        ASSERT_EQ(v.flashPhase, phase) << "the phase changes every 2,000,000 cycles";
        for (int i = 0; i < 500; ++i) runMachine(*m, sample);  // one whole frame in this phase
        // The phase must have held throughout the frame, or the picture could mix rows from both
        // phases.
        ASSERT_EQ(v.flashPhase, phase);
        // With no bits set, showsGlyph expects background in all 80 dots, so the flashing letter
        // must be entirely hidden in phase 1.
        uint8_t none[10] = {};
        EXPECT_TRUE(showsGlyph(v, 1, 2, phase ? none : f, white, black));
        EXPECT_TRUE(showsGlyph(v, 2, 2, s, white, black)) << "the steady letter never flashes";
    }
    EXPECT_EQ(v.screen.pixels[0], magenta);
}

}  // namespace
}  // namespace morvix::testing
