// Keyboard simulation through the ROM's key-scan routine.
#include <gtest/gtest.h>

#include <string>

#include "input/text_codes.h"
#include "input/typing.h"
#include "machine/machine.h"
#include "test_support.h"

namespace morvix {
namespace {

TEST(Typing, ConversionTable) {
    const std::pair<uint8_t, uint8_t> cases[] = {
        {0xA3, 0x1C}, {0xBD, 0x1D}, {0xE0, 0x17}, {0xE2, 0x18}, {0xE7, 0x15}, {0xE8, 0x19},
        {0xE9, 0x12}, {0xEA, 0x1B}, {0xEB, 0x65}, {0xEE, 0x11}, {0xEF, 0x14}, {0xF4, 0x1A},
        {0xF6, 0x5F}, {0xF9, 0x13}, {0xFB, 0x16}, {0x9C, 0x3F}, {0x81, 0x3F}, {0xFF, 0x3F},
        {0x00, 0x20}, {0x80, 0x80}, {0x41, 0x41}, {0x09, 0x09},
    };
    for (auto [in, out] : cases) EXPECT_EQ(convertTypedByte(in), out) << std::hex << int(in);
}

// Listings come as UTF-8 (the desktop's and the headless runner's files
// alike) or, when they do not read as UTF-8, as Windows-1252.
TEST(Typing, TextFilesReadAsUtf8OrWindows1252) {
    const std::pair<std::string, std::string> cases[] = {
        {"PRINT 1\n", "PRINT 1\n"},
        {"caf\xC3\xA9 \xC3\xA0", "caf\xE9 \xE0"},                 // UTF-8
        {"\xEF\xBB\xBF\xC3\xA8!", "\xE8!"},                      // with its byte-order mark
        {"caf\xE9 \xE0", "caf\xE9 \xE0"},                         // Windows-1252
        {"\xE2\x82\xAC \xC5\x93 \xE2\x9C\x93 \xF0\x9F\x98\x80", "\x80 \x9C ? ?"},  // euro, oe, none
        {"\xC3", "\xC3"},                                        // cut short: not UTF-8
        {"\xC0\xA9", "\xC0\xA9"},                                  // overlong
        {"\xED\xA0\x80", "\xED\xA0\x80"},                          // a surrogate
        {"\xF4\x90\x80\x80", "\xF4\x90\x80\x80"},                  // past U+10FFFF
        {"\xC3\xA9\xE9", "\xC3\xA9\xE9"},                          // one stray byte: all Windows-1252
        {std::string("a\0\xC3\xA9", 4), std::string("a\0\xE9", 3)},
    };
    for (const auto& [file, bytes] : cases) EXPECT_EQ(typedTextFromFile(file.data(), file.size()), bytes) << file;
}

[[maybe_unused]] std::string typed(const Machine& m) {
    std::string s;
    for (int i = 0x1000; m.mem.ram[i]; ++i) s += char(m.mem.ram[i]);
    return s;
}

struct Typed {
    const char* text;
    size_t length;
    const char* expected;
};

TEST(Typing, FastModeTypesTheWholeTextInOneTick) {
    const Typed cases[] = {
        {"PRINT 1\r\n", 9, "PRINT 1\r"},    // CR LF gives one RETURN, and ends the text already
        {"PRINT 1", 7, "PRINT 1\r"},          // a line end is added when there is none
        {"A\nB\n", 4, "A\rB\r"},            // bare LF: one RETURN per line
        {"A\nB\n\r\t", 6, "A\rB\r"},        // what follows the last line end types nothing
        {"A\n\n", 3, "A\r\r"},              // an empty last line is the text's own
        {"A\nB ", 4, "A\rB \r"},
        {"A\rB\r", 4, "AB\r"},              // bare CR: none, so the added line end
        {"X\t\xE9\x9C", 4, "X\x12?\r"},     // TAB skipped, accents converted
    };
    for (const Typed& c : cases) {
        auto m = test::machineWithRom("feeder.bin");
        m->mem.ram[0x07FE] = 0x01;  // the case byte at 0x47FE
        TypingFeeder f;
        beginTyping(*m, f);
        loadTypingText(f, c.text, c.length);
        f.state = 1;
        EXPECT_EQ(feedKeyboardText(*m, f), FeedResult::finished);
        EXPECT_EQ(f.state, 0);
        EXPECT_TRUE(f.text.empty());
        runMachine(*m, 100);  // the ROM routine returns the last character
        // The program stores what it got from 0x5000; read it back as a string.
        std::string got;
        for (int i = 0x1000; i < 0x1100 && m->mem.ram[i]; ++i) got += char(m->mem.ram[i]);
        EXPECT_EQ(got, c.expected) << c.text;
        EXPECT_EQ(m->mem.ram[0x07FE], 0x01) << "case byte restored";
    }
}

// Fast typing begun while the processor waits on a HALT: the feeder moves
// PC off it, so the processor is no longer halted.
TEST(Typing, FastTypingLeavesAHaltedProcessorRunning) {
    auto m = test::machineWithRom("feeder.bin");
    for (int i = 0; i < 10 && !(m->cpu.iff & iffHalted); ++i) runMachine(*m, 200);
    ASSERT_TRUE(m->cpu.iff & iffHalted);
    TypingFeeder f;
    beginTyping(*m, f);
    loadTypingText(f, "AB", 2);
    f.state = 1;
    EXPECT_EQ(feedKeyboardText(*m, f), FeedResult::finished);
    EXPECT_EQ(m->cpu.pc, keyScanReturn);
    EXPECT_FALSE(m->cpu.iff & iffHalted);
}

TEST(Typing, RefreshModeStopsAfterEachLine) {
    auto m = test::machineWithRom("feeder.bin");
    TypingFeeder f;
    beginTyping(*m, f);
    const char text[] = "A\nB\nC\n";
    loadTypingText(f, text, 6);
    f.refreshMode = 1;
    f.state = 1;
    int ticks = 0;
    while (f.state != 0 && ticks < 20) {
        FeedResult r = feedKeyboardText(*m, f);
        ++ticks;
        ASSERT_NE(r, FeedResult::gaveUp);
    }
    EXPECT_EQ(ticks, 4);  // three lines and the end of the text
    runMachine(*m, 100);
    std::string got;
    for (int i = 0x1000; i < 0x1100 && m->mem.ram[i]; ++i) got += char(m->mem.ram[i]);
    EXPECT_EQ(got, "A\rB\rC\r");
}

TEST(Typing, GivesUpWhenTheKeyboardIsNeverRead) {
    auto m = test::machineWithRom("timing.bin");  // loops on a JR to itself
    m->mem.ram[0x07FE] = 0x01;  // the case byte at 0x47FE
    TypingFeeder f;
    beginTyping(*m, f);
    loadTypingText(f, "RUN", 3);
    f.state = 1;
    FeedResult r = feedKeyboardText(*m, f, 1000, 5000);
    EXPECT_EQ(r, FeedResult::yielded);
    EXPECT_EQ(f.state, 1);
    for (int i = 0; i < 10 && r == FeedResult::yielded; ++i) r = feedKeyboardText(*m, f, 1000, 5000);
    EXPECT_EQ(r, FeedResult::gaveUp);
    EXPECT_EQ(f.state, 0);
    EXPECT_TRUE(f.text.empty());
    EXPECT_EQ(m->mem.ram[0x07FE], 0x01) << "case byte written back";
}

TEST(Typing, NoTextEndsAtOnce) {
    auto m = test::machineWithRom("feeder.bin");
    TypingFeeder f;
    f.state = 1;
    EXPECT_EQ(feedKeyboardText(*m, f), FeedResult::finished);
    EXPECT_EQ(f.state, 0);
    std::string error;
    EXPECT_FALSE(loadTypingFile(f, "/nonexistent/listing.bas", &error));
    EXPECT_NE(error.find("/nonexistent/listing.bas"), std::string::npos);
    EXPECT_TRUE(f.text.empty());
}

}  // namespace
}  // namespace morvix
