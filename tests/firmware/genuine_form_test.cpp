// MORVIX BASIC and the machine's own program and tape form: the bytes a
// typed line becomes, tapes laid out by hand the way the machine's BASIC
// writes them, tapes of the earlier MORVIX form, the Microsoft spacing of
// numbers and the one stack of loops and subroutines.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "peripherals/cassette.h"
#include "rom_harness.h"

using morvix::fwtest::Rom;

namespace {

using Bytes = std::vector<uint8_t>;

std::string tempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() /
            ("morvix_genuine_" + std::to_string(getpid()) + "_" + name)).string();
}

// The machine's tokens used below (0x80-0xDF table of its BASIC).
enum : uint8_t {
    tEnd = 0x80, tFor = 0x81, tNext = 0x82, tData = 0x83, tRead = 0x86, tGoto = 0x88, tIf = 0x8A,
    tRestore = 0x8B, tGosub = 0x8C, tReturn = 0x8D, tRem = 0x8E, tOn = 0x90, tPrint = 0x94,
    tSete = 0xAB, tCursor = 0xAE, tTo = 0xB3, tThen = 0xB6, tAdd = 0xB9, tMul = 0xBB, tGt = 0xC0,
    tEq = 0xC1, tStr = 0xD4, tChr = 0xDC,
};
constexpr uint8_t lineNumber = 0x0E;

// Text bytes: characters as they are, with tokens and 0x0E numbers spliced in.
struct Text {
    Bytes b;
    Text& s(const std::string& chars) { b.insert(b.end(), chars.begin(), chars.end()); return *this; }
    Text& t(uint8_t token) { b.push_back(token); return *this; }
    Text& n(uint16_t line) { b.insert(b.end(), {lineNumber, uint8_t(line), uint8_t(line >> 8)}); return *this; }
};

// A program at 0x49FC: each line its link (the next line's address), its
// number, its text and 0; a link of 0 at the end.
Bytes program(const std::vector<std::pair<uint16_t, Text>>& lines) {
    Bytes p;
    for (const auto& [number, text] : lines) {
        size_t at = p.size();
        uint16_t next = uint16_t(0x49FC + at + 4 + text.b.size() + 1);
        p.insert(p.end(), {uint8_t(next), uint8_t(next >> 8), uint8_t(number), uint8_t(number >> 8)});
        p.insert(p.end(), text.b.begin(), text.b.end());
        p.push_back(0);
    }
    p.insert(p.end(), {0, 0});
    return p;
}

// A block: ten 0xD3, type, name (6, 0-padded), 0, start line (5 ASCII,
// 0-padded), protection, 2 zeros, address, length, 16-bit sum, ten 0xD6,
// the data, ten 0x00.
Bytes block(uint8_t type, const std::string& name, const std::string& startLine, uint16_t address,
            const Bytes& data) {
    Bytes k(10, 0xD3);
    k.push_back(type);
    for (size_t i = 0; i < 6; ++i) k.push_back(i < name.size() ? uint8_t(name[i]) : 0);
    k.push_back(0);
    for (size_t i = 0; i < 5; ++i) k.push_back(i < startLine.size() ? uint8_t(startLine[i]) : 0);
    k.insert(k.end(), {0, 0, 0});
    uint16_t sum = 0;
    for (uint8_t v : data) sum = uint16_t(sum + v);
    k.insert(k.end(), {uint8_t(address), uint8_t(address >> 8), uint8_t(data.size()), uint8_t(data.size() >> 8),
                       uint8_t(sum), uint8_t(sum >> 8)});
    k.insert(k.end(), 10, 0xD6);
    k.insert(k.end(), data.begin(), data.end());
    k.insert(k.end(), 10, 0x00);
    return k;
}

void mountTape(Rom& r, const std::string& name, const Bytes& bytes, bool writable = false) {
    std::string path = tempPath(name);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    ASSERT_TRUE(morvix::loadTape(*r.m, true, path));
    r.m->settings.tapeWriteProtected = !writable;
    std::remove(path.c_str());
}

Bytes memory(Rom& r, uint16_t from, size_t length) {
    Bytes b;
    for (size_t i = 0; i < length; ++i) b.push_back(readMemory(*r.m, uint16_t(from + i)));
    return b;
}

Bytes tapeBytes(Rom& r) {
    const morvix::TapeImage& t = r.m->tape.media;
    return Bytes(t.tapeImage.begin(), t.tapeImage.begin() + t.tapeLength);
}

}  // namespace

// Two programs on one tape as the machine's BASIC lays them out: the 0x0E
// numbers after THEN, GOSUB, GOTO, RESTORE and in an ON list, and a block
// that names the line it runs from once loaded.
TEST(GenuineForm, HandMadeTapeOfTwoProgramsLoadsAndRuns) {
    Bytes first = program({
        {10, Text().t(tIf).s(" 1 ").t(tThen).s(" ").n(30)},
        {20, Text().t(tPrint).s(" \"NO\"")},
        {30, Text().t(tOn).s(" 2 ").t(tGosub).s(" ").n(40).s(",").n(256).s(":").t(tRestore).s(" ").n(60)
                 .s(":").t(tRead).s(" A:").t(tPrint).s(" A;\"A\":").t(tEnd)},
        {40, Text().t(tPrint).s(" \"X\":").t(tReturn)},
        {60, Text().t(tData).s(" 7")},
        {256, Text().t(tPrint).s(" \"Y\";:").t(tReturn)},
    });
    Bytes second = program({
        {1, Text().t(tPrint).s(" \"NOT RUN\"")},
        {2, Text().t(tFor).s(" I").t(tEq).s("1 ").t(tTo).s(" 3:").t(tPrint).s(" I").t(tMul).s("2;:").t(tNext)
                .s(":").t(tGoto).s(" ").n(4)},
        {3, Text().t(tPrint).s(" \"NO\"")},
        {4, Text().t(tPrint).s(" ").t(tStr).s("(1").t(tAdd).s("1);").t(tChr).s("(66)")},
    });
    Bytes tape = block(0x20, "FIRST", "", 0x49FC, first);
    Bytes more = block(0x20, "SECOND", "2", 0x49FC, second);
    tape.insert(tape.end(), more.begin(), more.end());

    Rom r;
    r.run(300);
    mountTape(r, "two.k7", tape);
    // CLOAD"SECOND" passes FIRST and runs SECOND from line 2.
    r.type("CLOAD\"SECOND\"\n");
    EXPECT_TRUE(r.runToPrompt(3000)) << r.screen();
    EXPECT_EQ(r.missingRow({"Skip FIRST", "Found SECOND", " 2  4  6  2B", "Ready"}), "") << r.screen();
    EXPECT_EQ(memory(r, 0x49FC, second.size()), second);
    // Wound back: the first program, which does not run by itself.
    morvix::windTape(*r.m, 0);
    r.type("CLOAD\nLIST\nRUN\n");
    EXPECT_TRUE(r.runToPrompt(3000)) << r.screen();
    EXPECT_EQ(r.missingRow({"CLOAD", "Found FIRST", "Ready", "LIST", "10 IF 1 THEN 30", "20 PRINT \"NO\"",
                            "30 ON 2 GOSUB 40,256:RESTORE 60:READ A:P", "RINT A;\"A\":END", "40 PRINT \"X\":RETURN",
                            "60 DATA 7", "256 PRINT \"Y\";:RETURN", "Ready", "RUN", "Y 7 A", "Ready"}),
              "")
        << r.screen();
    EXPECT_EQ(memory(r, 0x49FC, first.size()), first);
    // A block whose data do not match its sum is refused.
    Bytes bad = block(0x20, "BAD", "", 0x49FC, first);
    bad[42 + 5] ^= 1;
    Rom b;
    b.run(300);
    mountTape(b, "bad.k7", bad);
    b.type("CLOAD\nLIST\n");
    EXPECT_TRUE(b.runToPrompt(3000)) << b.screen();
    EXPECT_EQ(b.missingRow({"Found BAD", "Tape error", "Ready", "LIST", "Ready"}), "") << b.screen();
}

// CSAVE writes exactly that form, and the bytes of the line typed are the
// machine's: keywords in any case, ? for PRINT, operators as tokens, the
// longest word (DEFCHR, not DEF), SETET and CURSORX as SETE and CURSOR then
// a letter, spaces as typed.
TEST(GenuineForm, CsaveWritesTheMachinesBlockAndTokens) {
    Rom r;
    r.run(300);
    mountTape(r, "save.k7", {}, true);
    r.type("10 Gosub 20:?\"a\";:goto 10\n20 IF A>1 THEN cursorx 2:SetEt 65,\"00\"\n30 DEFCHR 130,1:REM ?+\nCSAVE\"keep\"\n");
    EXPECT_TRUE(r.runToPrompt(3000)) << r.screen();
    Bytes expected = program({
        {10, Text().t(tGosub).s(" ").n(20).s(":").t(tPrint).s("\"a\";:").t(tGoto).s(" ").n(10)},
        {20, Text().t(tIf).s(" A").t(tGt).s("1 ").t(tThen).s(" ").t(tCursor).s("X 2:").t(tSete).s("T 65,\"00\"")},
        {30, Text().t(0xEC).s(" 130,1:").t(tRem).s(" ?+")},
    });
    EXPECT_EQ(tapeBytes(r), block(0x20, "KEEP", "", 0x49FC, expected));
    r.type("LIST\n");
    EXPECT_TRUE(r.runToPrompt(2000));
    EXPECT_EQ(r.missingRow({"10 GOSUB 20:PRINT\"a\";:GOTO 10", "20 IF A>1 THEN CURSORX 2:SETET 65,\"00\"",
                            "30 DEFCHR 130,1:REM ?+", "Ready"}),
              "")
        << r.screen();
}

// A memory block: CSAVE"name",start,length writes type M; CLOAD"name"
// loads it back where it came from, or at the address given.
TEST(GenuineForm, MemoryBlocksGoWhereTheyCameFromOrWhereAsked) {
    Rom r;
    r.run(300);
    mountTape(r, "mem.k7", {}, true);
    r.type("POKE 28672,11:POKE 28673,22:POKE 28674,33:CSAVE\"BYTES\",28672,3\n");
    EXPECT_TRUE(r.runToPrompt(3000)) << r.screen();
    EXPECT_EQ(tapeBytes(r), block('M', "BYTES", "", 28672, {11, 22, 33}));
    morvix::windTape(*r.m, 0);
    r.type("POKE 28672,0:CLOAD\"BYTES\":PRINT PEEK(28672)\n");
    EXPECT_TRUE(r.runToPrompt(3000)) << r.screen();
    EXPECT_TRUE(r.shows("Found BYTES\n 11\nReady")) << r.screen();
    morvix::windTape(*r.m, 0);
    r.type("CLOAD\"BYTES\",&H7100:PRINT PEEK(&H7100);PEEK(&H7102)\n");
    EXPECT_TRUE(r.runToPrompt(3000)) << r.screen();
    EXPECT_TRUE(r.shows("Found BYTES\n 11  33\nReady")) << r.screen();
}

// A tape that MORVIX BASIC wrote before it took the machine's form (saved
// by that version: its own header, tokens and line records) loads, and the
// program is converted.
TEST(GenuineForm, TapesOfTheEarlierFormStillLoad) {
    const Bytes old = {
        0xd3, 0xd3, 0xd3, 0xd3, 0xd3, 0xd3, 0xd3, 0xd3, 0xd3, 0xd3, 0x20, 0x4f, 0x4c, 0x44, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x4e, 0x5f, 0x00, 0xfe, 0x16, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xc0, 0xd6, 0xd6, 0xd6, 0xd6,
        0xd6, 0xd6, 0xd6, 0xd6, 0xd6, 0xd6, 0x0a, 0x00, 0x0e, 0x88, 0x20, 0x4f, 0x4c, 0x44, 0x20, 0x54, 0x41, 0x50,
        0x45, 0x00, 0x14, 0x00, 0x16, 0x81, 0x20, 0x49, 0x3d, 0x31, 0x20, 0xa0, 0x20, 0x33, 0x3a, 0x8a, 0x20, 0x49,
        0x3b, 0x3a, 0x82, 0x20, 0x49, 0x00, 0x1e, 0x00, 0x21, 0x41, 0x24, 0x3d, 0x22, 0x4f, 0x4b, 0x22, 0x3a, 0x84,
        0x20, 0x49, 0x3e, 0x33, 0x20, 0x9f, 0x20, 0x8a, 0x20, 0x41, 0x24, 0x20, 0xb7, 0x20, 0x8a, 0x20, 0x22, 0x4e,
        0x4f, 0x22, 0x00, 0x28, 0x00, 0x0b, 0x86, 0x20, 0x31, 0x30, 0x30, 0x3a, 0x80, 0x00, 0x64, 0x00, 0x0d, 0x8a,
        0x20, 0x22, 0x53, 0x55, 0x42, 0x22, 0x3a, 0x87, 0x00, 0xff, 0xff, 0xfe, 0x16, 0xff,
    };
    Rom r;
    r.run(300);
    mountTape(r, "old.k7", old);
    r.type("CLOAD\"OLD\"\nLIST\nRUN\n");
    EXPECT_TRUE(r.runToPrompt(5000)) << r.screen();
    EXPECT_EQ(r.missingRow({"Found OLD", "Ready", "LIST", "10 REM OLD TAPE", "20 FOR I=1 TO 3:PRINT I;:NEXT I",
                            "30 A$=\"OK\":IF I>3 THEN PRINT A$ ELSE PRI", "NT \"NO\"", "40 GOSUB 100:END",
                            "100 PRINT \"SUB\":RETURN", "Ready", "RUN", " 1  2  3 OK", "SUB", "Ready"}),
              "")
        << r.screen();
    // Stored in the new form: GOSUB's number after 0x0E, > as its token.
    const Bytes line40 = {tGosub, ' ', lineNumber, 100, 0, ':', tEnd, 0};
    Bytes all = memory(r, 0x49FC, 200);
    EXPECT_NE(std::search(all.begin(), all.end(), line40.begin(), line40.end()), all.end());
}

// What PRINT and STR$ show: a sign's place before a number (a space or -)
// and a space after it; STR$ keeps the sign's place; commas go to the next
// 10-column zone.
TEST(GenuineForm, NumbersPrintWithTheMicrosoftSpaces) {
    struct Case { const char* command; const char* shown; };
    const Case cases[] = {
        {"PRINT 1;2;3", " 1  2  3"},
        {"PRINT -1;-2.5;0", "-1 -2.5  0"},
        {"PRINT \"A\";1;\"B\"", "A 1 B"},
        {"PRINT \"[\";STR$(5);\"][\";STR$(-5);\"]\"", "[ 5][-5]"},
        {"PRINT LEN(STR$(7));MID$(STR$(42),2)", " 2 42"},
        {"PRINT .5;1E10;-1E-7", " .5  1E+10 -1E-07"},
        {"PRINT 1,-2,3", " 1        -2         3"},
        {"X=3:PRINT X;\"/\";X*X", " 3 / 9"},
    };
    for (const Case& c : cases) {
        Rom r;
        r.run(300);
        r.type(c.command);
        EXPECT_TRUE(r.runToPrompt(2000)) << c.command;
        EXPECT_TRUE(r.shows(std::string(c.command) + "\n" + c.shown + "\nReady")) << c.command << "\n" << r.screen();
    }
}

// FOR, GOSUB and ON GOSUB share one stack: a loop round a subroutine that
// calls another, a loop opened inside a subroutine (and left by RETURN),
// ON GOSUB in a loop; a space before a subscript is no plain variable.
TEST(GenuineForm, LoopsAndSubroutinesShareOneStack) {
    struct Case { const char* program; std::vector<std::string> rows; };
    const Case cases[] = {
        {"10 FOR I=1 TO 3:GOSUB 100:NEXT I:PRINT \"END\"\n100 GOSUB 200:RETURN\n200 PRINT I;:RETURN\nRUN\n",
         {" 1  2  3 END"}},
        {"10 FOR I=1 TO 2:GOSUB 100:NEXT I:PRINT \"END\"\n100 FOR J=1 TO 2:PRINT I*10+J;:NEXT J\n"
         "110 FOR K=1 TO 9:IF K=2 THEN RETURN\n120 NEXT K\nRUN\n",
         {" 11  12  21  22 END"}},
        {"10 FOR I=1 TO 3:ON I GOSUB 100,200,300:NEXT:PRINT \"END\"\n100 PRINT \"A\";:RETURN\n"
         "200 GOSUB 300:FOR Q=1 TO 2:RETURN\n300 PRINT \"C\";:RETURN\nRUN\n",
         {"ACCEND"}},
        {"10 DIM X(3):X=9:LET X (2) =5:PRINT X (2);X\nRUN\n", {" 5  9"}},
        {"10 GOSUB 100:NEXT I\n100 FOR I=1 TO 2:RETURN\nRUN\n", {"NEXT without FOR in 10"}},
    };
    for (const Case& c : cases) {
        Rom r;
        r.run(300);
        r.type(c.program);
        EXPECT_TRUE(r.runToPrompt(5000)) << c.program;
        EXPECT_EQ(r.missingRow(c.rows), "") << c.program << "\n" << r.screen();
    }
}

// A program that fills the memory stops short of the scratch strings at
// the top: a line that would reach them is Out of memory, and strings
// joined afterwards leave every line whole.
TEST(GenuineForm, AFullProgramKeepsClearOfTheScratchStrings) {
    Rom r;
    r.run(300);
    std::string text;
    const std::string rem(230, 'R');
    for (int n = 1; n <= 60; ++n) text += std::to_string(n) + " REM" + rem + "\n";
    r.type(text);
    EXPECT_TRUE(r.runToPrompt(20000)) << r.screen();
    EXPECT_TRUE(r.shows("Out of memory")) << r.screen();
    // (Joined in the scratch space alone: no string is kept.)
    r.type("PRINT LEFT$(\"ABCDEFGHIJ\"+\"KLMNOPQRST\"+STR$(12345),25)\n");
    EXPECT_TRUE(r.runToPrompt(3000)) << r.screen();
    EXPECT_TRUE(r.shows("\nABCDEFGHIJKLMNOPQRST 1234\nReady")) << r.screen();
    // Every line still its REM and its letters, up to the end link.
    uint16_t at = 0x49FC;
    int lines = 0;
    while (r.word(at) != 0 && lines < 100) {
        Bytes line = memory(r, uint16_t(at + 4), 232);
        Bytes expected(1, tRem);
        expected.insert(expected.end(), 230, 'R');
        expected.push_back(0);
        EXPECT_EQ(line, expected) << "line " << r.word(uint16_t(at + 2));
        at = r.word(at);
        ++lines;
    }
    EXPECT_EQ(at, r.word(0x400C));
    EXPECT_GT(lines, 40);
}
