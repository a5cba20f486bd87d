// MORVIX BASIC at the edges of its statements and values: CLEAR and the
// top of memory it keeps, the length of strings, arguments out of range.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rom_harness.h"

using morvix::fwtest::Rom;

namespace {

struct Case {
    const char* program;
    std::vector<std::string> expected;  // whole rows, in this order
};

// Each program typed on a fresh machine; its rows looked for in order.
void runCases(const std::vector<Case>& cases, int ramSizeIndex = 0) {
    for (const Case& c : cases) {
        Rom r(ramSizeIndex);
        r.run(300);
        r.type(c.program);
        EXPECT_TRUE(r.runToPrompt(8000)) << c.program << "\n" << r.screen();
        std::string s = r.screen();
        size_t at = 0;
        for (const std::string& line : c.expected) {
            size_t found = s.find("\n" + line + "\n", at);
            EXPECT_NE(found, std::string::npos) << c.program << "\nmissing: " << line << "\n" << s;
            if (found != std::string::npos) at = found + 1;
        }
    }
}

}  // namespace

// CLEAR empties the variables (and the loops) as RUN does; its number, the
// string space of other BASICs, is taken and not needed; its second number
// keeps the memory above it, the stack moved below it with what it holds.
TEST(BasicLimits, ClearEmptiesVariablesAndKeepsTheTopOfMemory) {
    runCases({
        {"10 CLEAR 1000:A=5:A$=\"X\":PRINT A;A$\n20 CLEAR:PRINT A;A$;\"!\"\nRUN\n", {"5X", "0!"}},
        {"A=7:CLEAR 200:PRINT A\nA=2:CLEAR\nPRINT A\n", {"0", "0"}},
        // 16 KB: 12286 bytes free; below 0x7000, 4096 fewer. A GOSUB and a
        // loop around the CLEAR of a program line, strings over many
        // collections, and the bytes above the top left alone.
        {"10 POKE &H7FF0,77:POKE &H7100,88:GOSUB 100:PRINT \"BACK\";FRE(0)\n"
         "20 FOR I=1 TO 400:A$=A$+\"XY\":IF LEN(A$)>200 THEN A$=\"\"\n"
         "30 B$(I AND 7)=A$:NEXT:PRINT PEEK(&H7FF0);PEEK(&H7100)\n40 END\n"
         "100 CLEAR 50,&H6FFF:RETURN\nRUN\n",
         {"RETURN without GOSUB in 100"}},
        {"CLEAR 50,&H6FFF:PRINT FRE(0)\nCLEAR 50,&H7FFF:PRINT FRE(0)\n", {"8190", "12286"}},
        {"10 CLEAR 50,&H6FFF:POKE &H7FF0,77:POKE &H7100,88:GOSUB 100:PRINT \"BACK\"\n"
         "20 FOR I=1 TO 400:A$=A$+\"XY\":IF LEN(A$)>200 THEN A$=\"\"\n"
         "30 B$(I AND 7)=A$:NEXT:PRINT PEEK(&H7FF0);PEEK(&H7100)\n40 END\n"
         "100 PRINT \"SUB\";:RETURN\nRUN\n",
         {"SUBBACK", "7788"}},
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
         {"String too long in 10", "255"}},
        {"10 FOR I=1 TO 255:A$=A$+\"A\":NEXT:B$=A$+\"\":PRINT LEN(A$);LEN(B$);LEN(\"\"+A$)\n"
         "20 PRINT LEFT$(A$+A$,3)\nRUN\n",
         {"255255255", "String too long in 20"}},
        {"A$=\"ABCDEFGHIJKLMNOPQRSTUVWXYZ\":A$=A$+A$+A$+A$+A$:PRINT LEN(A$+A$)\n", {"String too long"}},
    });
}
