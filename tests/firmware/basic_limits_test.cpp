// MORVIX BASIC at the edges of its statements and values: CLEAR and the
// top of memory it keeps, the length of strings, arguments out of range,
// double-size text on rows that held other text before, a save that the
// tape refuses.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "peripherals/cassette.h"
#include "rom_harness.h"

using morvix::fwtest::Rom;

namespace {

struct Case {
    std::string program;
    std::vector<std::string> expected;  // whole rows, in this order
};

// Each program typed on a fresh machine; its rows looked for in order.
void runCases(const std::vector<Case>& cases, int ramSizeIndex = 0) {
    for (const Case& c : cases) {
        Rom r(ramSizeIndex);
        r.run(300);
        r.type(c.program);
        EXPECT_TRUE(r.runToPrompt(8000)) << c.program << "\n" << r.screen();
        EXPECT_EQ(r.missingRow(c.expected), "") << c.program << "\n" << r.screen();
    }
}

std::vector<int> notifications(morvix::Machine& m) {
    std::vector<int> codes;
    int code;
    while (morvix::takeNotification(m, code)) codes.push_back(code);
    return codes;
}

}  // namespace

// CLEAR empties the variables (and the loops) as RUN does; its number, the
// string space of other BASICs, is taken and not needed; its second number
// keeps the memory above it, the stack moved below it with what it holds.
TEST(BasicLimits, ClearEmptiesVariablesAndKeepsTheTopOfMemory) {
    runCases({
        {"10 CLEAR 1000:A=5:A$=\"X\":PRINT A;A$\n20 CLEAR:PRINT A;A$;\"!\"\nRUN\n", {" 5 X", " 0 !"}},
        {"A=7:CLEAR 200:PRINT A\nA=2:CLEAR\nPRINT A\n", {" 0", " 0"}},
        // 16 KB: 12286 bytes free; below 0x7000, 4096 fewer. A GOSUB and a
        // loop around the CLEAR of a program line, strings over many
        // collections, and the bytes above the top left alone.
        {"10 POKE &H7FF0,77:POKE &H7100,88:GOSUB 100:PRINT \"BACK\";FRE(0)\n"
         "20 FOR I=1 TO 400:A$=A$+\"XY\":IF LEN(A$)>200 THEN A$=\"\"\n"
         "30 B$(I AND 7)=A$:NEXT:PRINT PEEK(&H7FF0);PEEK(&H7100)\n40 END\n"
         "100 CLEAR 50,&H6FFF:RETURN\nRUN\n",
         {"RETURN without GOSUB in 100"}},
        {"CLEAR 50,&H6FFF:PRINT FRE(0)\nCLEAR 50,&H7FFF:PRINT FRE(0)\n", {" 8354", " 12450"}},
        {"10 CLEAR 50,&H6FFF:POKE &H7FF0,77:POKE &H7100,88:GOSUB 100:PRINT \"BACK\"\n"
         "20 FOR I=1 TO 400:A$=A$+\"XY\":IF LEN(A$)>200 THEN A$=\"\"\n"
         "30 B$(I AND 7)=A$:NEXT:PRINT PEEK(&H7FF0);PEEK(&H7100)\n40 END\n"
         "100 PRINT \"SUB\";:RETURN\nRUN\n",
         {"SUBBACK", " 77  88"}},
        {"CLEAR 0,&H8000\n", {"Illegal quantity"}},
        {"CLEAR 0,&H5000\n", {"Out of memory"}},
        {"CLEAR 0,\n", {"Syntax error"}},
    });
}

// A string holds up to 255 characters: a join beyond that is an error,
// not a silent cut.
TEST(BasicLimits, StringsLongerThan255AreAnError) {
    runCases({
        {"10 B$=\"\":FOR I=1 TO 300:B$=B$+\"A\":NEXT\n20 PRINT \"END\"\nRUN\nPRINT LEN(B$)\n",
         {"String too long in 10", " 255"}},
        {"10 FOR I=1 TO 255:A$=A$+\"A\":NEXT:B$=A$+\"\":PRINT LEN(A$);LEN(B$);LEN(\"\"+A$)\n"
         "20 PRINT LEFT$(A$+A$,3)\nRUN\n",
         {" 255  255  255", "String too long in 20"}},
        {"A$=\"ABCDEFGHIJKLMNOPQRSTUVWXYZ\":A$=A$+A$+A$+A$+A$:PRINT LEN(A$+A$)\n", {"String too long"}},
    });
    // A line typed longer than 255 characters is not taken in part: a
    // command or program line is too long, an INPUT answer a string too long.
    const std::string a250(250, 'A'), a300(300, 'A');
    runCases({
        {("PRINT \"" + a300 + "\"\nPRINT 1\n").c_str(), {"Line too long", "Ready", "PRINT 1", " 1"}},
        {("10 REM " + a300 + "\nLIST\n").c_str(), {"Line too long", "Ready", "LIST", "Ready"}},
        {("10 INPUT A$:PRINT LEN(A$)\nRUN\n" + a250 + "\nRUN\n" + a300 + "\n").c_str(),
         {" 250", "String too long in 10"}},
    });
}

// Every character in the screen memory shows in the picture: each cell of a
// non-blank character has dots in another colour than the paper. Double-size
// text on a scrolled screen (the rows moved up keep their attributes, the row
// brought in has none), and normal text placed after the blank halves of
// double-width text that a row held before it was cleared.
TEST(BasicLimits, TextAfterDoubleSizeRowsShowsInThePicture) {
    const char* programs[] = {
        "10 CLS:FOR I=1 TO 20:PRINT \"LINE\";I:NEXT\n"
        "20 SIZE 2,2:PRINT \"DOUBLE 1\":PRINT \"DOUBLE 2\":SIZE 1,1:PRINT \"AFTER\"\n"
        "30 SIZE 1,2:PRINT \"TALL\":SIZE 2,1:PRINT \"WIDE TEXT THAT IS LONGER THAN TWENTY\":SIZE 1,1\n"
        "40 GOTO 40\nRUN\n",
        "10 CLS:PRINT \"TOP\":SIZE 2,1:PRINT \"WIDE TEXT\":SIZE 1,2:PRINT \"HIGH\":SIZE 1,1\n"
        "20 LOCATE 0,0:PRINT \"X\":PRINT \"A\":LOCATE 10,1:PRINT \"B\";:LOCATE 0,2:PRINT \"C\":LOCATE 4,3:PRINT \"D\"\n"
        "30 GOTO 30\nRUN\n",
    };
    for (const char* program : programs) {
        Rom r;
        r.run(300);
        r.type(program);
        r.run(6000);
        const uint8_t* vram = r.m->video.videoRam;
        int shown = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 40; ++x) {
                uint8_t c = vram[(y + 8) * 64 + x];
                if (c == ' ') continue;
                bool ink = false;
                for (int py = 0; py < 10; ++py)
                    for (int px = 0; px < 24; ++px)
                        ink |= r.m->video.screen.pixels[(10 * (y + 2) + py) * morvix::screenWidth + 24 * (x + 1) + px] !=
                               0x0000FFu;
                EXPECT_TRUE(ink) << "'" << char(c) << "' at " << x << "," << y << " not shown\n" << program << r.screen();
                shown += ink;
            }
        EXPECT_GT(shown, 10) << r.screen();
    }
}

// Arguments out of their range are an error, not taken modulo; POS gives
// the cursor's column; FRE takes a string as well as a number.
TEST(BasicLimits, ArgumentsOutOfRangeAndPosAndFre) {
    runCases({
        {"COLOR 8\n", {"Illegal quantity"}},
        {"COLOR 15,12\n", {"Illegal quantity"}},
        {"COLOR 3,8\nPRINT PEEK(&H4002)\n", {"Illegal quantity", " 116"}},  // unchanged: white on blue
        {"COLOR -1\n", {"Illegal quantity"}},
        {"COLOR 2,1:PRINT PEEK(&H4002):COLOR 6:PRINT PEEK(&H4002)\n", {" 33", " 97"}},
        {"PRINT CHR$(300)\n", {"Illegal quantity"}},
        {"PRINT CHR$(-1)\n", {"Illegal quantity"}},
        {"PRINT ASC(CHR$(255));ASC(CHR$(0))\n", {" 255  0"}},
        {"PRINT \"ABC\";POS(0);\" \";POS(\"\")\n", {"ABC 3   7"}},
        {"10 LOCATE 7,10:PRINT POS(0)\nRUN\n", {"        7"}},
        {"PRINT FRE(\"\")=FRE(0);FRE(\"\")>12000\n", {"-1 -1"}},
    });
}

// RETURN closes the loops its subroutine opened, so a bare NEXT is the
// caller's again; a FOR in a subroutine replaces only a loop of its own
// variable opened there, and the caller's loop of that name goes on.
TEST(BasicLimits, ReturnClosesTheLoopsOfItsSubroutine) {
    runCases({
        {"10 FOR I=1 TO 3:GOSUB 100:PRINT I;:NEXT\n20 PRINT \"END\":END\n100 FOR J=1 TO 5:RETURN\nRUN\n",
         {" 1  2  3 END"}},
        {"10 DIM A(5):FOR K=1 TO 5:A(K)=K*K:NEXT\n20 FOR I=1 TO 6:X=I*I:GOSUB 100:PRINT F;:NEXT\n"
         "30 PRINT \"DONE\":END\n100 FOR K=1 TO 5:IF A(K)=X THEN F=K:RETURN\n110 NEXT K:F=0:RETURN\nRUN\n",
         {" 1  2  3  4  5  0 DONE"}},
        {"10 FOR I=1 TO 3:GOSUB 100:PRINT I;:NEXT I:PRINT \"END\":END\n100 FOR I=1 TO 5:NEXT I:RETURN\nRUN\n",
         {" 6 END"}},
        // In one subroutine a loop of the same name still replaces the open one.
        {"10 GOSUB 100:PRINT \"BACK\":END\n100 FOR I=1 TO 2:FOR I=1 TO 3:NEXT I:NEXT I:RETURN\nRUN\n",
         {"NEXT without FOR in 100"}},
        // Recursion, each level in its own loop: all closed on the way out.
        {"10 D=0:GOSUB 100:PRINT \"D\";D:FOR Z=1 TO 2:NEXT:PRINT \"Z\";Z\n20 END\n"
         "100 D=D+1:FOR I=1 TO 1:IF D<12 THEN GOSUB 100:RETURN\n110 RETURN\nRUN\n",
         {"D 12", "Z 3"}},
        {"10 FOR A=1 TO 1:FOR B=1 TO 1:FOR C=1 TO 1:FOR D=1 TO 1:FOR E=1 TO 1:FOR F=1 TO 1:FOR G=1 TO 1\n"
         "20 FOR H=1 TO 1:FOR I=1 TO 1:FOR J=1 TO 1:FOR K=1 TO 1:FOR L=1 TO 1:FOR M=1 TO 1\n"
         "30 GOSUB 100:PRINT \"BACK\":END\n100 FOR N=1 TO 1:FOR O=1 TO 1:FOR P=1 TO 1:PRINT \"IN\"\n"
         "110 FOR Q=1 TO 1:FOR R=1 TO 1:FOR S=1 TO 1:FOR T=1 TO 1:FOR U=1 TO 1\nRUN\n",
         {"IN", "Nesting too deep in 110"}},
    });
}

// A character printed into the last column with ';' leaves the next row
// alone (and the screen unscrolled on the last row) until something is
// printed there; a PRINT of 40 characters ends as it always has.
TEST(BasicLimits, TheLastColumnWrapsOnlyWhenMoreIsPrinted) {
    const std::string star = std::string(39, ' ') + "*";
    const std::string forty = "0123456789012345678901234567890123456789";
    const std::string a = "10 CLS:PRINT:A$=\"0123456789\":A$=A$+A$+A$+A$\n";
    runCases({
        {"10 CLS:LOCATE 0,10:PRINT \"ROW TEN\"\n20 LOCATE 39,9:PRINT \"*\";:LOCATE 0,12:PRINT \"END\"\nRUN\n",
         {star + "\nROW TEN\n\nEND"}},
        {"10 CLS:LOCATE 0,1:PRINT \"TOP\";:LOCATE 39,23:PRINT \"*\";:LOCATE 0,5:PRINT \"X\"\nRUN\n",
         {"TOP", "X\nReady", star}},
        {a + "20 PRINT A$:PRINT \"NEXT\"\nRUN\n", {forty + "\n\nNEXT"}},
        {a + "20 PRINT A$;:PRINT \"B\"\nRUN\n", {forty + "\nB"}},
        {a + "20 PRINT A$;:P=POS(0):PRINT TAB(3);\"T\";P\nRUN\n", {forty + "\n   T 0"}},
        {a + "20 PRINT A$;\nRUN\n", {forty + "\nReady"}},
        {a + "20 LOCATE 0,23:PRINT A$;:INPUT X\nRUN\n7\n", {forty + "\n? 7\nReady"}},
    });
}

// RND(0) repeats the last fraction, RND(negative) starts the generator
// afresh from its argument, any argument up to 1 gives a fraction; the
// first RND after power-on takes the time since then into its seed.
TEST(BasicLimits, RndRepeatsReseedsAndDiffersBetweenPowerOns) {
    runCases({
        {"X=RND(1):PRINT X=RND(0);RND(0)=RND(0);X<1\n", {"-1 -1 -1"}},
        {"A=RND(-5):B=RND(1):C=RND(7):D=RND(-5):E=RND(1):F=RND(7):PRINT A=D;B=E;C=F;A<>B\n", {"-1 -1 -1 -1"}},
        {"PRINT RND(-5)<>RND(-6);RND(-1)<>RND(-2);RND(-1)>=0;RND(-1E30)<1\n", {"-1 -1 -1 -1"}},
        {"10 FOR I=1 TO 50:X=RND(.5):IF X>0 AND X<1 AND X<>INT(X) THEN F=F+1\n"
         "20 IF RND(.999)<1 THEN G=G+1\n30 NEXT:PRINT F;G\nRUN\n", {" 50  50"}},
    });
    auto dice = [](int bootMs) {
        Rom r;
        r.run(bootMs);
        r.type("FOR I=1 TO 12:PRINT INT(RND(1)*6)+1;:NEXT\n");
        EXPECT_TRUE(r.runToPrompt(3000)) << r.screen();
        return r.row(r.m->mem.ram[1] - 2);  // the row above Ready
    };
    const std::string first = dice(400);
    EXPECT_EQ(first.size(), 35u) << first;  // " n " each, the last space cut
    EXPECT_EQ(dice(400), first);
    EXPECT_NE(dice(900), first);
}

// CSAVE on a write-protected tape: a Tape error, nothing written, the user
// told once for the command (whether the sound of the save is on or off).
TEST(BasicLimits, CsaveOnAWriteProtectedTapeIsATapeError) {
    for (bool audible : {false, true}) {
        std::string path = (std::filesystem::temp_directory_path() /
                            ("morvix_limits_" + std::to_string(getpid()) + ".k7")).string();
        std::remove(path.c_str());
        Rom r;
        r.m->settings.tapeSound = audible;
        ASSERT_TRUE(morvix::loadTape(*r.m, true, path));
        ASSERT_TRUE(r.m->settings.tapeWriteProtected);
        r.run(300);
        notifications(*r.m);
        r.type("10 REM X\nCSAVE \"ONE\"\nCSAVE \"TWO\"\n");
        EXPECT_TRUE(r.runToPrompt(5000)) << r.screen();
        EXPECT_TRUE(r.shows("CSAVE \"ONE\"\nTape error\nReady\nCSAVE \"TWO\"\nTape error\nReady")) << r.screen();
        EXPECT_EQ(notifications(*r.m), (std::vector<int>{morvix::noteTapeProtected, morvix::noteTapeProtected}));
        EXPECT_EQ(r.m->tape.media.tapeLength, 0);
        EXPECT_FALSE(r.m->tape.media.tapeDirty);
        std::remove(path.c_str());
    }
}
