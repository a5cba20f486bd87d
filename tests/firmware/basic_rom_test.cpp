// MORVIX BASIC run in the emulated machine: the assembled image from the
// BASIC slots, the real Z80, EF9345, cassette traps and printer port.
#include <cctype>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include <unistd.h>

#include "peripherals/cassette.h"
#include "peripherals/printer.h"
#include "peripherals/tape_listing.h"
#include "rom_harness.h"

using morvix::fwtest::Rom;

namespace {

// Key indexes of the matrix (vgKeyName order).
enum Key { kCtrl = 0, kOne = 1, kDelta = 11, kA = 22, kZ = 23, kE = 24, kRun = 34, kEff = 46,
           kIns = 47, kMinuscule = 54, kRet = 55, kUp = 56, kDown = 57, kShift = 58,
           kSpace = 59, kLeft = 61, kRight = 62, kP = 31, kR = 25, kI = 29, kN = 53, kT = 26,
           kTwo = 2, kK = 42, kPrt = 18 };

// Unique per process: several builds may run these tests at once.
std::string tempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() /
            ("morvix_fw_" + std::to_string(getpid()) + "_" + name)).string();
}

std::string readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

}  // namespace

// Boot in each RAM size: banner, version by slot, free bytes, prompt, status
// line, all within one emulated second.
TEST(BasicRom, BootsInEveryRamSizeAndSlot) {
    struct Case { int ram; int slot; bool sd; const char* version; const char* freeBytes; const char* status; };
    const Case cases[] = {
        {0, 1, false, "MORVIX BASIC 1.1", "12450 bytes free", "RAM 16K"},
        {1, 1, false, "MORVIX BASIC 1.1", "28834 bytes free", "RAM 32K"},
        {2, 1, false, "MORVIX BASIC 1.1", "45218 bytes free", "RAM 48K"},
        {0, 0, false, "MORVIX BASIC 1.0", "12450 bytes free", "RAM 16K"},
        // With the SD interface all of the space is RAM but 0xE000-0xEFFF is
        // its ROM: the system stays below it.
        {0, 1, true, "MORVIX BASIC 1.1", "37026 bytes free", "RAM 48K"},
    };
    for (const Case& c : cases) {
        Rom r(c.ram, c.slot, c.sd);
        r.run(1000);
        EXPECT_EQ(r.row(0), c.version) << r.screen();
        EXPECT_TRUE(r.shows(c.freeBytes)) << r.screen();
        EXPECT_TRUE(r.shows("Ready")) << r.screen();
        // FRE agrees with the banner.
        r.type("PRINT FRE(0)");
        r.run(100);
        std::string fre = std::string(c.freeBytes).substr(0, 5);
        EXPECT_TRUE(r.shows("PRINT FRE(0)\n " + fre + "\nReady")) << r.screen();
        EXPECT_NE(r.serviceRow().find(c.version + 7), std::string::npos) << r.serviceRow();
        EXPECT_NE(r.serviceRow().find(c.status), std::string::npos) << r.serviceRow();
        // 40-column 24-bit code, service row and both halves of the bulk on,
        // bulk from memory row 8.
        EXPECT_EQ(r.m->video.videoRegs[8] & 0xC0, 0);       // TGS
        EXPECT_EQ(r.m->video.videoRegs[10] & 0x87, 0x07);   // PAT
        EXPECT_EQ(r.m->video.videoRegs[12], 0x08);          // ROR
    }
}

// Programs typed through the keyboard simulation, with their output.
TEST(BasicRom, TypedProgramsGiveTheirOutput) {
    struct Case { const char* program; std::vector<std::string> expected; };
    const Case cases[] = {
        {"10 FOR I=1 TO 3\n20 PRINT I;\"-\";I*I\n30 NEXT I\nRUN\n", {" 1 - 1", " 2 - 4", " 3 - 9"}},
        {"10 FOR I=10 TO 1 STEP -4:PRINT I;:NEXT:PRINT\nRUN\n", {" 10  6  2"}},
        {"10 GOSUB 100:PRINT \"BACK\":END\n100 PRINT \"SUB\":RETURN\nRUN\n", {"SUB", "BACK"}},
        {"10 A$=\"HELLO\":B$=A$+\" WORLD\"\n20 PRINT LEFT$(B$,2);MID$(B$,3,3);RIGHT$(B$,5);LEN(B$)\nRUN\n",
         {"HELLOWORLD 11"}},
        {"PRINT STR$(-42)+\"!\";CHR$(65);ASC(\"B\");VAL(\"123\")+1\n", {"-42!A 66  124"}},
        {"PRINT VAL(\" -12X\");\"/\";VAL(\"X\");\"/\";VAL(\"7E4\");\"/\";VAL(\"-.5\")\n", {"-12 / 0 / 70000 /-.5"}},
        {"PRINT 17 MOD 5;\" \";-17\\5;\" \";ABS(-3);\" \";SGN(-9);\" \";2*3+4*5;\" \";(2+3)*4\n",
         {" 2  -3   3  -1   26   20"}},
        {"PRINT 3>2;1=2;\"A\"<\"B\";NOT 0;5 AND 3;5 OR 3\n", {"-1  0 -1 -1  1  7"}},
        {"PRINT 1<2=-1;2>1>0;\"AB\"<\"ABC\";\"B\">\"ABC\";\"X\"=\"X\"\n", {"-1  0 -1 -1 -1"}},
        {"10 DIM B(5):B(3)=7:B(5)=B(3)*2\n20 PRINT B(3);B(5);B(0)\nRUN\n", {" 7  14  0"}},
        {"10 X=5\n20 IF X>3 THEN PRINT \"BIG\":GOTO 40\n30 PRINT \"SMALL\"\n40 IF X<3 THEN 60\n50 PRINT \"END\"\n60 END\nRUN\n",
         {"BIG", "END"}},
        {"POKE 30000,123:PRINT PEEK(30000);PEEK(&H7530)\n", {" 123  123"}},
        {"PRINT \"A\",\"B\"\n", {"A         B"}},
        {"10 PRINT \"X\";\n20 PRINT 32767+1\nRUN\n", {"X 32768"}},
        {"POKE 30000,62:POKE 30001,7:POKE 30002,201:CALL 30000:PRINT \"BACK\";INP(128)\n", {"BACK 255"}},
        {"10 DIM C(5):FOR I=1 TO 600:R=RND(6):C(R)=C(R)+1:NEXT\n20 FOR I=0 TO 5:IF C(I)<50 THEN PRINT \"FEW\";I\n"
         "30 NEXT:PRINT \"DONE\"\nRUN\n", {"DONE"}},
        {"10 N=0:GOSUB 100:PRINT N:END\n100 N=N+1:IF N<20 THEN GOSUB 100\n110 RETURN\nRUN\n", {" 20"}},
        {"10 FOR I=1 TO 3:FOR J=1 TO 2:PRINT I*10+J;\" \";:NEXT J:NEXT I:PRINT\nRUN\n", {" 11   12   21   22   31   32"}},
        {"10 FOR I=32765 TO 32767:PRINT I;\" \";:NEXT:PRINT \"OUT\"\nRUN\n", {" 32765   32766   32767  OUT"}},
        {"A$=\"abc\":B$=A$:A$=\"X\":PRINT B$;A$;MID$(\"HELLO\",2);MID$(\"HELLO\",9,1);\"|\"\n", {"abcXELLO|"}},
        {"10 FOR I=1 TO 4:IF I=2 THEN PRINT \"TWO\" ELSE PRINT I;:PRINT \"!\"\n20 NEXT\nRUN\n",
         {" 1 !", "TWO", " 3 !", " 4 !"}},
        {"10 IF 0 THEN 30 ELSE 40\n30 PRINT \"THEN\":END\n40 PRINT \"ELSE\"\nRUN\n", {"ELSE"}},
        {"10 IF 0 THEN PRINT \"E ELSE\" ELSE PRINT \"QUOTED\"\nRUN\n", {"QUOTED"}},
        {"10 FOR I=1 TO 2:FOR J=1 TO 2:PRINT I;J;\" \";:NEXT J,I:PRINT\nRUN\n", {" 1  1   1  2   2  1   2  2"}},
        {"10 X1=3:X2=4:XY=5:SUM=X1*X2:NAME$=\"BOB\":DIM XS(3):XS(2)=XY\n"
         "20 PRINT SU;\" \";XY;\" \";XS(2);\" \";NA$;X;\" \";X1+X2\nRUN\n", {" 12   5   5  BOB 0   7"}},
        {"10 FOR CNT=1 TO 3:PRINT CN;:NEXT CNT:PRINT\nRUN\n", {" 1  2  3"}},
        {"PRINT \"A\";TAB(5);\"B\";SPC(3);\"C\";TAB(2);\"D\"\n", {"A    B   CD"}},
        {"10 READ A,B$,C:PRINT A;B$;C\n20 DATA 5,\"X,Y\", -7\nRUN\n", {" 5 X,Y-7"}},
        {"10 FOR I=1 TO 3:READ N:S=S+N:NEXT:PRINT S:RESTORE:READ M:PRINT M\n20 DATA 1,2\n30 DATA 3:REM\nRUN\n",
         {" 6", " 1"}},
        {"10 READ A$,B$:PRINT A$;\"/\";B$\n20 DATA hello,WORLD OR\nRUN\n", {"hello/WORLD OR"}},
        {"10 DATA 1:PRINT \"AFTER\":READ X:PRINT X\nRUN\n", {"AFTER", " 1"}},
        {"10 I=I+1:IF I<3 THEN 10\n20 STOP:PRINT \"OK\";\n30 PRINT \"GO\";I\nRUN\nCONT\n", {"Break in 20", "OKGO 3"}},
        // Arrays of strings and of several dimensions, made by DIM or on first use.
        {"10 DIM N$(3),M(2,3),P(1,1,1):N$(1)=\"ANN\":N$(3)=N$(1)+\"E\":M(2,3)=6:M(1,2)=M(2,3)*2\n"
         "20 P(1,0,1)=-1:PRINT N$(3);N$(1);LEN(N$(0));M(1,2);M(2,3);M(0,0);P(1,0,1);P(0,1,1)\nRUN\n",
         {"ANNEANN 0  12  6  0 -1  0"}},
        {"10 Q$(10)=\"END\":R(10,10)=5:PRINT Q$(10);R(10,10)+R(0,10)\nRUN\n", {"END 5"}},
        {"10 FOR I=1 TO 3:FOR J=1 TO 2:T(I,J)=I*J:NEXT J,I:FOR J=2 TO 1 STEP -1:FOR I=1 TO 3:PRINT T(I,J);:NEXT:NEXT\n"
         "20 PRINT\nRUN\n", {" 2  4  6  1  2  3"}},
        // ON ... GOTO and GOSUB: the n-th line, none for 0 or too few.
        {"10 FOR I=0 TO 4:ON I GOTO 20,30,40:PRINT \"-\";:NEXT:END\n20 PRINT \"A\";:NEXT\n30 PRINT \"B\";:NEXT\n"
         "40 PRINT \"C\";:NEXT\nRUN\n", {"-ABC-"}},
        {"10 FOR I=1 TO 3:ON I GOSUB 100,200:PRINT I;:NEXT:PRINT\n20 END\n100 PRINT \"X\";:RETURN\n200 PRINT \"Y\";:RETURN\n"
         "RUN\n", {"X 1 Y 2  3"}},
        // DEF FN: one argument, its own value kept; string functions too.
        {"10 DEF FNA(X)=X*X+1:DEF FNB$(N)=LEFT$(\"HELLO\",N):X=5\n20 PRINT FNA(3);FNB$(2);FNA(FNA(1));X\nRUN\n",
         {" 10 HE 5  5"}},
        {"10 DEF FNR(D)=INT(D*100+.5)/100:PRINT FNR(3.14159);\" \";FNR(2/3)\nRUN\n", {" 3.14   .67"}},
        // Numbers are read once per place in the text: a new line at the same
        // place, an edited line, many numbers in one loop read right.
        {"PRINT 1.5\nPRINT 2.5\n10 FOR I=1 TO 3:S=S+1.5+I*.25:NEXT:PRINT S\nRUN\n"
         "10 FOR I=1 TO 3:S=S+2.5+I*.25:NEXT:PRINT S\nRUN\n", {" 1.5", " 2.5", " 6", " 9"}},
        {"10 FOR I=1 TO 2:PRINT 1;2;3;4;5;6;7;8;9;1.5;11;12;13;14;15;16;17;18:NEXT\nRUN\n",
         {" 1  2  3  4  5  6  7  8  9  1.5  11  12", " 13  14  15  16  17  18",
          " 1  2  3  4  5  6  7  8  9  1.5  11  12", " 13  14  15  16  17  18"}},
        // RND(1): fractions from 0 to below 1, spread over the range.
        {"10 FOR I=1 TO 200:X=RND(1):IF X<0 OR X>=1 THEN PRINT \"OUT\"\n20 IF X<>INT(X) THEN F=F+1\n"
         "30 S=S+X:NEXT:PRINT F;S>80;S<120\nRUN\n", {" 200 -1 -1"}},
    };
    for (const Case& c : cases) {
        Rom r;
        r.run(300);
        r.type(c.program);
        EXPECT_TRUE(r.runToPrompt(5000)) << c.program;
        EXPECT_EQ(r.missingRow(c.expected), "") << c.program << "\n" << r.screen();
    }
}

// Expressions and what PRINT shows for them: the sign's place before a
// number, fractions without trailing zeros, an exponent for the
// very large and the very small, and the errors of the arithmetic.
TEST(BasicRom, ExpressionsPrintTheirValues) {
    struct Case { const char* expression; const char* printed; };
    const Case cases[] = {
        {"1/3", ".333333"}, {"2/3", ".666667"}, {"-1/3", "-.333333"}, {"10/4", "2.5"}, {"7/7", "1"},
        {"0.1+0.2", ".3"}, {"1-0.9", ".1"}, {"100*1.1", "110"}, {"-2*-3", "6"}, {"2*3+4*5", "26"},
        {"1E6", "1000000"}, {"1E10", "1E+10"}, {"123456789", "1.23457E+08"}, {"16777215", "16777215"},
        {"-2.5E-7", "-2.5E-07"}, {".01", ".01"}, {".001", "1E-03"}, {"1.5E38", "1.5E+38"}, {"1E-40", "0"},
        {"32767+1", "32768"}, {"-32768-1", "-32769"}, {"&HFFFF", "65535"}, {"&HC000", "49152"},
        {"17\\5", "3"}, {"-17\\5", "-3"}, {"17 MOD 5", "2"}, {"-17 MOD 5", "-2"}, {"7.9\\2", "3"},
        {"NOT 0", "-1"}, {"NOT 1.5", "-2"}, {"5 AND 3", "1"}, {"5 OR 3", "7"}, {"1<2", "-1"}, {"2<=1", "0"},
        {"1/3*3=1", "-1"}, {"INT(-3.5)", "-4"}, {"INT(3.9)", "3"}, {"ABS(-2.5)", "2.5"}, {"SGN(-.1)", "-1"},
        {"VAL(\"1.5E3\")", "1500"}, {"STR$(1/8)+\"!\"", ".125!"}, {"VAL(STR$(2/3))", ".666667"},
        {"PEEK(-1)", "0"}, {"SQR(2)", "1.41421"}, {"SQR(16)", "4"}, {"SQR(1E6)", "1000"}, {"SIN(1)", ".841471"},
        {"COS(0)", "1"}, {"COS(1)", ".540302"}, {"TAN(1)", "1.55741"}, {"SIN(100)", "-.506366"},
        {"ATN(1)*4", "3.14159"}, {"ATN(-1E10)", "-1.5708"}, {"EXP(0)", "1"}, {"EXP(1)", "2.71828"},
        {"EXP(-1)", ".367879"}, {"EXP(10)", "22026.5"}, {"LOG(1)", "0"}, {"LOG(10)", "2.30259"},
        {"LOG(.5)", "-.693147"}, {"LOG(1E30)", "69.0776"}, {"2^10", "1024"}, {"2^.5", "1.41421"},
        {"(-2)^3", "-8"}, {"2^-1", ".5"}, {"-2^2", "-4"}, {"2^3^2", "64"}, {"2*3^2", "18"}, {"10^38", "1E+38"},
        {"SQR(-1)", "Illegal quantity"}, {"LOG(0)", "Illegal quantity"}, {"LOG(-2)", "Illegal quantity"},
        {"EXP(89)", "Overflow"}, {"0^-1", "Division by zero"}, {"(-8)^(1/3)", "Illegal quantity"},
        {"1/0", "Division by zero"}, {"1E38*10", "Overflow"}, {"1E39", "Overflow"}, {"PEEK(-32769)", "Overflow"},
        {"5\\0", "Division by zero"}, {"\"A\"+1", "Type mismatch"},
    };
    for (const Case& c : cases) {
        Rom r;
        r.run(300);
        std::string line = std::string("PRINT ") + c.expression;
        r.type(line);
        EXPECT_TRUE(r.runToPrompt(2000)) << line;
        // A number (or STR$ of one) has its sign's place: a space when positive.
        std::string printed = c.printed;
        if (std::isdigit(static_cast<unsigned char>(printed[0])) || printed[0] == '.') printed = " " + printed;
        EXPECT_TRUE(r.shows(line + "\n" + printed + "\nReady")) << line << "\n" << r.screen();
    }
}

// FOR loops at the edges of the quick whole-number way: limits of the other
// sign, a step that leaves 16 bits, counting down to -32768, a variable made
// a fraction inside the loop; and whole-number sums, differences and
// products next to the 16-bit limits, the smaller factor either side.
TEST(BasicRom, LoopsAndWholeNumbersAtTheirLimits) {
    struct Case { const char* program; const char* printed; };
    const Case cases[] = {
        {"FOR I=-3 TO 32767 STEP 16000:PRINT I;\" \";:NEXT:PRINT I", "-3   15997   31997   47997"},
        {"FOR I=3 TO -32768 STEP -16000:PRINT I;\" \";:NEXT:PRINT I", " 3  -15997  -31997  -47997"},
        {"FOR I=-32000 TO 32000 STEP 30000:PRINT I;\" \";:NEXT:PRINT I", "-32000  -2000   28000   58000"},
        {"FOR I=32000 TO -32000 STEP -30000:PRINT I;\" \";:NEXT:PRINT I", " 32000   2000  -28000  -58000"},
        {"FOR I=-2 TO 2:PRINT I;:NEXT:FOR I=2 TO -2 STEP -1:PRINT I;:NEXT", "-2 -1  0  1  2  2  1  0 -1 -2"},
        {"FOR I=-32766 TO -32768 STEP -1:PRINT I;\" \";:NEXT:PRINT I", "-32766  -32767  -32768  -32769"},
        {"FOR I=1 TO 0:PRINT \"ONCE\";:NEXT:PRINT I", "ONCE 2"},
        {"FOR I=1 TO 3:I=I+.5:PRINT I;\" \";:NEXT:PRINT I", " 1.5   3   4"},
        {"FOR I=1 TO 2 STEP .5:PRINT I;\" \";:NEXT:PRINT I", " 1   1.5   2   2.5"},
        {"FOR I=1 TO 2.5:PRINT I;:NEXT:FOR J=5 TO 1 STEP -2:PRINT J;:NEXT J:PRINT I;J", " 1  2  5  3  1  3 -1"},
        {"A=32767:C=-32768:PRINT A+1;\" \";C-1;\" \";C+C;\" \";A-C", " 32768  -32769  -65536   65535"},
        {"A=32767:C=-32768:PRINT C-A;\" \";A+C;\" \";-C;\" \";A-A", "-65535  -1   32768   0"},
        {"X=5:PRINT X-7;\" \";X-X;\" \";X+-9;\" \";1-X*2;\" \";X-1-1;\" \";(X-1)*(X+1);\" \";X+.5",
         "-2   0  -4  -9   3   24   5.5"},
        {"PRINT 200*100;\" \";100*200;\" \";255*255;\" \";-128*256", " 20000   20000   65025  -32768"},
        {"PRINT 256*-128;\" \";181*181;\" \";182*182", "-32768   32761   33124"},
        {"PRINT 16384*5;\" \";4*20000;\" \";-3*20000;\" \";-6*-5461", " 81920   80000  -60000   32766"},
        {"PRINT 2*16384;\" \";-2*16384;\" \";300*300;\" \";0*-5;\" \";-1*-1;\" \";7*8;\" \";255*128",
         " 32768  -32768   90000   0   1   56   32\n640"},
        {"A=3:PRINT 1+2;\" \";3.5;\" \";4E2;\" \";5.;\" \";0;\" \";9;\" \";A+1E1;\" \";A*2+1;\" \";2-A",
         " 3   3.5   400   5   0   9   13   7  -1\n"},
    };
    for (const Case& c : cases) {
        Rom r;
        r.run(300);
        r.type(c.program);
        EXPECT_TRUE(r.runToPrompt(3000)) << c.program;
        EXPECT_TRUE(r.shows(std::string("\n") + c.printed + "\nReady")) << c.program << "\n" << r.screen();
    }
    // Whole and fractional results agree with the same sums of fractions.
    Rom r;
    r.run(300);
    r.type("10 FOR I=-300 TO 300 STEP 7:FOR J=-300 TO 300 STEP 11:A=I+J:B=I-J:C=I*J\n"
           "20 IF A<>(I+.5)+(J-.5) OR B<>(I+.5)-(J+.5) OR C<>(I+.5)*J-.5*J THEN E=E+1\n"
           "30 NEXT:NEXT:PRINT \"ERRORS\";E\nRUN");
    EXPECT_TRUE(r.runToPrompt(120000)) << r.screen();
    EXPECT_TRUE(r.shows("\nERRORS 0\nReady")) << r.screen();
}

TEST(BasicRom, ErrorsNameTheirLine) {
    struct Case { const char* program; const char* message; };
    const Case cases[] = {
        {"10 PRINT 1\n20 PRINT 7/0\nRUN\n", "Division by zero in 20"},
        {"10 GOTO 99\nRUN\n", "Undefined line in 10"},
        {"10 RETURN\nRUN\n", "RETURN without GOSUB in 10"},
        {"10 NEXT\nRUN\n", "NEXT without FOR in 10"},
        {"10 PRINT (1\nRUN\n", "Syntax error in 10"},
        {"10 A=\"X\"\nRUN\n", "Type mismatch in 10"},
        {"10 DIM A(3):A(4)=1\nRUN\n", "Bad subscript in 10"},
        {"10 DIM A(3):DIM A(3)\nRUN\n", "Array already dimensioned in 10"},
        {"10 DIM A(30000)\nRUN\n", "Out of memory in 10"},
        {"PRINT 1E39\n", "Overflow"},
        {"POKE 65536,0\n", "Overflow"},
        {"10 GOSUB 10\nRUN\n", "Nesting too deep in 10"},
        {"10 STOP\nRUN\n", "Break in 10"},
        {"10 READ A,B\n20 DATA 1\nRUN\n", "Out of DATA in 10"},
        {"CONT\n", "Can't continue"},
        {"10 STOP\n20 END\nRUN\nCONT\nCONT\n", "Can't continue"},
        {"10 STOP\nRUN\n20 REM\nCONT\n", "Can't continue"},
        {"10 PRINT 1/0\nRUN\nCONT\n", "Can't continue"},
        {"10 READ A\n20 DATA X\nRUN\n", "Syntax error in 10"},
        {"FOO\n", "Syntax error"},
        {"10 DIM A(2,2):A(1)=1\nRUN\n", "Bad subscript in 10"},
        {"10 DIM A(2,2):A(1,3)=1\nRUN\n", "Bad subscript in 10"},
        {"10 DIM A$(2):DIM A$(4)\nRUN\n", "Array already dimensioned in 10"},
        {"10 DIM A(200,200)\nRUN\n", "Out of memory in 10"},
        {"10 A$(1)=1\nRUN\n", "Type mismatch in 10"},
        {"10 ON 256 GOTO 10\nRUN\n", "Illegal quantity in 10"},
        {"10 ON 1 GOTO 50\nRUN\n", "Undefined line in 10"},
        {"10 PRINT FNQ(1)\nRUN\n", "Undefined function in 10"},
        {"10 DEF FNQ$(X)=X:PRINT FNQ$(1)\nRUN\n", "Type mismatch in 10"},
        {"10 DEF FNQ(X$)=1\nRUN\n", "Type mismatch in 10"},
        {"DEF FNQ(X)=1\n", "Illegal direct"},
    };
    for (const Case& c : cases) {
        Rom r;
        r.run(300);
        r.type(c.program);
        r.run(500);
        EXPECT_TRUE(r.shows(std::string("\n") + c.message + "\nReady")) << c.program << "\n" << r.screen();
    }
}

// Strings live in a heap that is collected when full: a string array
// rewritten many times over (several times the memory) keeps every value.
TEST(BasicRom, StringHeapKeepsEveryValueThroughCollections) {
    Rom r;
    r.run(300);
    r.type("10 DIM A$(30):X$=\"ABCDEFGHIJ\":FOR I=1 TO 4:X$=X$+X$:NEXT\n"
           "20 FOR R=1 TO 20:FOR I=0 TO 30:A$(I)=LEFT$(X$,(I*7+R*13) MOD 150)+STR$(I):NEXT:NEXT\n"
           "30 E=0:FOR I=0 TO 30:IF A$(I)<>LEFT$(X$,(I*7+260) MOD 150)+STR$(I) THEN E=E+1\n"
           "40 NEXT:PRINT \"ERRORS\";E;\" FREE\";FRE(0)>8000\nRUN");
    EXPECT_TRUE(r.runToPrompt(60000)) << r.screen();
    EXPECT_TRUE(r.shows("\nERRORS 0  FREE-1\nReady")) << r.screen();
}

TEST(BasicRom, InputReadsNumbersAndStrings) {
    Rom r;
    r.run(300);
    r.type("10 INPUT \"NAME\";N$\n20 INPUT A\n30 PRINT N$;A*2\nRUN\nbob\nx\n1E99\n2.25\n");
    r.run(500);
    EXPECT_TRUE(r.shows("NAME? bob\n? x\nRedo\n? 1E99\nRedo\n? 2.25\nbob 4.5\nReady")) << r.screen();
    // Several answers on a line, separated by commas; too few: another line.
    r.type("NEW\n10 INPUT A,B$,C\n20 PRINT A;\"/\";B$;\"/\";C\nRUN\n-1,  two words,3\nRUN\n7\nW\n8,9");
    r.run(500);
    EXPECT_TRUE(r.shows("? -1,  two words,3\n-1 /two words/ 3\nReady")) << r.screen();
    EXPECT_TRUE(r.shows("? 7\n? W\n? 8,9\n?Extra ignored\n 7 /W/ 8\nReady")) << r.screen();
    // RETURN alone: an empty string; for a number, asked again.
    r.type("NEW\n10 INPUT \"PRESS RETURN\";A$:PRINT \"OK [\";A$;\"]\"\n20 INPUT A:PRINT A\nRUN\n\n\n5\n");
    r.run(500);
    EXPECT_TRUE(r.shows("PRESS RETURN?\nOK []\n?\nRedo\n? 5\n 5\nReady")) << r.screen();
}

TEST(BasicRom, ListShowsRangesAndProgramEditing) {
    Rom r;
    r.run(300);
    r.type("30 PRINT 3\n10 PRINT 1\n20 PRINT 2\n20\n25 print \"a\";2\nLIST\nLIST 25-\nLIST -10\nLIST 25\n");
    r.run(500);
    EXPECT_TRUE(r.shows("LIST\n10 PRINT 1\n25 PRINT \"a\";2\n30 PRINT 3\nReady\n")) << r.screen();
    EXPECT_TRUE(r.shows("LIST 25-\n25 PRINT \"a\";2\n30 PRINT 3\nReady\n")) << r.screen();
    EXPECT_TRUE(r.shows("LIST -10\n10 PRINT 1\nReady\n")) << r.screen();
    EXPECT_TRUE(r.shows("LIST 25\n25 PRINT \"a\";2\nReady\n")) << r.screen();
}

// The keys of the matrix, as a user types them: letters, shift, cursor
// moves, INS, EFF, RET, the case toggle and the RUN key.
TEST(BasicRom, ScreenEditorWorksFromTheKeyboardMatrix) {
    Rom r;
    r.run(500);
    auto shifted = [&](int k) {
        vgKeyEvent(*r.m, kShift, 0);
        r.run(20);
        r.tap(k);
        vgKeyEvent(*r.m, kShift, 1);
        r.run(40);
    };
    for (int k : {kP, kR, kI, kN, kT, kSpace}) r.tap(k);
    shifted(kTwo);
    r.tap(kA);
    r.tap(kZ);
    shifted(kTwo);
    r.tap(kRet);
    r.run(200);
    ASSERT_EQ(r.row(4), "PRINT \"AZ\"") << r.screen();
    ASSERT_EQ(r.row(5), "AZ") << r.screen();
    // Up onto the line, over to the A: INS, E, then EFF removes the A.
    for (int i = 0; i < 3; ++i) r.tap(kUp);
    for (int i = 0; i < 7; ++i) r.tap(kRight);
    r.tap(kIns);
    r.tap(kE);
    r.tap(kEff);
    EXPECT_EQ(r.row(4), "PRINT \"EZ\"") << r.screen();
    r.tap(kRet);
    r.run(200);
    EXPECT_EQ(r.row(5), "EZ") << r.screen();
    EXPECT_EQ(r.row(6), "Ready") << r.screen();
    // Left undoes a move; the case toggle gives lower case until pressed again.
    r.tap(kRight);
    r.tap(kLeft);
    r.tap(kMinuscule);
    EXPECT_EQ(readMemory(*r.m, 0x47FE) & 1, 1);
    EXPECT_NE(r.serviceRow().find("MIN"), std::string::npos) << r.serviceRow();
    r.tap(kA);
    r.tap(kMinuscule);
    EXPECT_EQ(r.serviceRow().find("MIN"), std::string::npos) << r.serviceRow();
    shifted(kA);
    r.tap(kA);
    EXPECT_EQ(r.row(7), "aaA") << r.screen();
    // The RUN key types RUN and enters it.
    r.tap(kRet);
    r.run(100);
    r.type("10 PRINT \"RAN\"\n");
    r.tap(kRun);
    r.run(300);
    EXPECT_TRUE(r.shows("RUN\nRAN\nReady")) << r.screen();
}

// INKEY$ looks at the keyboard without waiting.
TEST(BasicRom, InkeyReadsTheKeyboardWhileRunning) {
    Rom r;
    r.run(300);
    r.type("10 N=N+1:K$=INKEY$:IF K$=\"\" THEN 10\n20 PRINT \"GOT \";K$;N>10\nRUN");
    r.run(300);
    EXPECT_FALSE(r.shows("\nGOT")) << r.screen();
    r.tap(kA);
    EXPECT_TRUE(r.runToPrompt(500)) << r.screen();
    EXPECT_TRUE(r.shows("\nGOT A-1\nReady")) << r.screen();
}

TEST(BasicRom, DeltaStopsARunningProgram) {
    Rom r;
    r.run(300);
    r.type("10 I=I+1:GOTO 10\nRUN\n");
    r.run(300);
    EXPECT_FALSE(r.shows("Break")) << r.screen();
    EXPECT_EQ(r.m->video.videoRegs[9] & 0x70, 0x00);  // no cursor while a program runs
    vgKeyEvent(*r.m, kDelta, 0);
    r.run(100);
    vgKeyEvent(*r.m, kDelta, 1);
    EXPECT_TRUE(r.shows("Break in 10\nReady")) << r.screen();
    EXPECT_EQ(r.m->video.videoRegs[9] & 0x70, 0x60);  // flashing cursor at the prompt
    r.type("PRINT I>100\n");
    r.run(100);
    EXPECT_TRUE(r.shows("PRINT I>100\n-1\nReady")) << r.screen();
    // CONT goes on with the loop, until the next DELTA.
    r.type("CONT");
    r.run(100);
    EXPECT_EQ(r.m->video.videoRegs[9] & 0x70, 0x00) << r.screen();
    vgKeyEvent(*r.m, kDelta, 0);
    vgKeyEvent(*r.m, kDelta, 1);
    EXPECT_TRUE(r.runToPrompt(200)) << r.screen();
    EXPECT_TRUE(r.shows("CONT\nBreak in 10\nReady")) << r.screen();
    // Also while the program waits for an answer, plays a sound or lists.
    std::string longList;
    for (int n = 1; n <= 150; ++n) longList += std::to_string(n) + " REM LISTED AT LENGTH\n";
    const std::string waits[] = {"10 INPUT A\nRUN", "10 SOUND 100,500\nRUN", longList + "LIST"};
    for (const std::string& program : waits) {
        Rom w;
        w.run(300);
        w.type(program);
        w.run(100);
        vgKeyEvent(*w.m, kDelta, 0);
        vgKeyEvent(*w.m, kDelta, 1);
        EXPECT_TRUE(w.runToPrompt(500)) << program << "\n" << w.screen();
        EXPECT_TRUE(w.shows("\nBreak")) << program << "\n" << w.screen();
    }
}

// Escape (program re-initialisation at 0x0033) from the prompt and from a
// running loop: back to the prompt on a clean screen, the program kept.
TEST(BasicRom, EscapeReturnsToThePromptKeepingTheProgram) {
    for (bool running : {false, true}) {
        Rom r(1);
        r.run(300);
        r.type("10 PRINT \"KEPT\"\n20 GOTO 20\n");
        if (running) r.type("RUN\n");
        r.run(300);
        initProgram(*r.m);
        r.run(500);
        EXPECT_EQ(r.row(0), "Ready") << r.screen();
        r.type("LIST\n");
        r.run(300);
        EXPECT_TRUE(r.shows("10 PRINT \"KEPT\"\n20 GOTO 20\nReady")) << r.screen();
        EXPECT_NE(r.serviceRow().find("RAM 32K"), std::string::npos);
    }
}

TEST(BasicRom, CsaveNewCloadRoundTripOnTape) {
    for (bool audible : {false, true}) {
        std::string path = tempPath(audible ? "round_audible.k7" : "round.k7");
        std::remove(path.c_str());
        Rom r;
        r.m->settings.tapeSound = audible;
        ASSERT_TRUE(morvix::loadTape(*r.m, true, path));
        r.m->settings.tapeWriteProtected = false;
        r.run(300);
        r.type("10 REM FIRST\nCSAVE \"one\"\nNEW\n10 A$=\"TWO\":PRINT A$;42\n20 GOTO 10\nCSAVE \"PROG2\"\nNEW\n");
        r.run(audible ? 3000 : 500);
        const morvix::TapeImage& tape = r.m->tape.media;
        std::vector<std::string> listing = morvix::tapeListing(tape);
        ASSERT_EQ(listing.size(), 2u) << r.screen();
        EXPECT_NE(listing[0].find("ONE\t20"), std::string::npos) << listing[0];
        EXPECT_NE(listing[1].find("PROG2\t20"), std::string::npos) << listing[1];
        morvix::windTape(*r.m, 0);
        r.type("LIST\nCLOAD \"PROG2\"\nLIST\n");
        r.run(500);
        EXPECT_TRUE(r.shows("LIST\nReady\nCLOAD \"PROG2\"\nSkip ONE\nFound PROG2\nReady\nLIST\n"
                            "10 A$=\"TWO\":PRINT A$;42\n20 GOTO 10\nReady"))
            << r.screen();
        // Past the end of the tape: a tape error, not a hang.
        r.type("CLOAD \"NONE\"\n");
        r.run(3000);
        EXPECT_TRUE(r.shows("Tape error\nReady")) << r.screen();
        // A tape cut in the middle of the data: the error leaves an empty,
        // sound program rather than half of one.
        morvix::TapeImage& media = r.m->tape.media;
        const std::string name = "PROG2";
        auto at = std::search(media.tapeImage.begin(), media.tapeImage.begin() + media.tapeLength,
                              name.begin(), name.end());
        ASSERT_NE(at, media.tapeImage.begin() + media.tapeLength);
        media.tapeLength = int32_t(at - media.tapeImage.begin()) - 11 + 42 + 8;
        morvix::windTape(*r.m, 0);
        r.type("CLS:CLOAD \"PROG2\"\n");
        r.run(3000);
        r.type("LIST\n10 PRINT \"NEW\"\nRUN");
        r.run(300);
        EXPECT_TRUE(r.shows("Found PROG2\nTape error\nReady\nLIST\nReady\n10 PRINT \"NEW\"\nRUN\nNEW\nReady"))
            << r.screen();
        std::remove(path.c_str());
    }
}

TEST(BasicRom, LprintAndLlistReachThePrinterPort) {
    std::string path = tempPath("printer.txt");
    std::remove(path.c_str());
    {
        Rom r;
        r.m->printer.path = path;
        r.run(300);
        r.type("10 PRINT \"L\";1\nLLIST\nLPRINT \"HI\";42,\"X\"\nLPRINT\n");
        r.run(500);
        morvix::printerClose(*r.m);
        EXPECT_TRUE(r.shows("Ready")) << r.screen();
    }
    EXPECT_EQ(readFile(path), "10 PRINT \"L\";1\r\nHI 42     X\r\n\r\n");
    std::remove(path.c_str());
}

// The PRT key copies the screen's text to the printer, a line per row.
TEST(BasicRom, PrtKeyPrintsTheScreen) {
    std::string path = tempPath("screen.txt");
    std::remove(path.c_str());
    std::string expected;
    {
        Rom r;
        r.m->printer.path = path;
        r.run(300);
        r.type("CLS:PRINT \"TOP\":PRINT:PRINT \"  THIRD\"");
        r.run(200);
        r.tap(kPrt);
        morvix::printerClose(*r.m);
        for (int y = 0; y < 24; ++y) expected += r.row(y) + "\r\n";
    }
    EXPECT_EQ(readFile(path), expected);
    const std::string top = "TOP\r\n\r\n  THIRD\r\nReady\r\n";
    EXPECT_EQ(expected.substr(0, top.size()), top);
    std::remove(path.c_str());
    // After the screen has scrolled: still the rows as the screen shows them.
    expected.clear();
    {
        Rom r;
        r.m->printer.path = path;
        r.run(300);
        r.type("CLS:FOR I=1 TO 37:PRINT I;\"*\";I;\"=\";I*I:NEXT:PRINT \"  LAST\"");
        r.run(1000);
        r.tap(kPrt);
        morvix::printerClose(*r.m);
        for (int y = 0; y < 24; ++y) expected += r.row(y) + "\r\n";
    }
    EXPECT_EQ(readFile(path), expected);
    EXPECT_NE(expected.find("\r\n 37 * 37 = 1369\r\n  LAST\r\nReady\r\n"), std::string::npos) << expected;
    EXPECT_EQ(expected.substr(0, 14), " 17 * 17 = 289") << expected;
    std::remove(path.c_str());
}

TEST(BasicRom, BeepAndSoundDriveTheSoundLine) {
    struct Case { const char* command; int minMs; };
    const Case cases[] = {{"BEEP", 80}, {"SOUND 440,10", 180}};
    for (const Case& c : cases) {
        Rom r;
        r.run(300);
        r.type(c.command);
        int64_t on = 0;
        int edges = 0, last = 0, ms = 0;
        for (int i = 0; i < 20000; ++i) {
            runMachine(*r.m, 200);
            on += r.m->sched.soundOnCycles;
            int level = r.m->sched.soundOnCycles > 0;
            edges += level != last;
            last = level;
            if (r.shows(std::string(c.command) + "\nReady")) break;
            ms = i / 20;
        }
        EXPECT_GT(on, 0) << c.command;
        EXPECT_GT(edges, 10) << c.command;
        EXPECT_GE(ms, c.minMs) << c.command;
        EXPECT_TRUE(r.shows(std::string(c.command) + "\nReady")) << r.screen();
    }
}

// After the screen has scrolled many times, the rows still show the right
// text and a line picked up from the screen with the cursor is the one shown.
TEST(BasicRom, ScrolledScreenStaysEditable) {
    Rom r;
    r.run(300);
    std::string program;
    for (int n = 1; n <= 30; ++n) program += std::to_string(n) + " REM LINE " + std::to_string(n) + "\n";
    r.type(program + "LIST");
    r.run(1000);
    for (int y = 0; y <= 21; ++y) EXPECT_EQ(r.row(y), std::to_string(y + 9) + " REM LINE " + std::to_string(y + 9));
    EXPECT_EQ(r.row(22), "Ready");
    EXPECT_EQ(r.row(23), "");
    // Up to "28 REM LINE 28", over to the L, overwrite with a K, enter it.
    for (int i = 0; i < 4; ++i) r.tap(kUp);
    for (int i = 0; i < 7; ++i) r.tap(kRight);
    r.tap(kK);
    r.tap(kRet);
    r.run(100);
    r.type("LIST 27-29");
    r.run(300);
    EXPECT_TRUE(r.shows("LIST 27-29\n27 REM LINE 27\n28 REM KINE 28\n29 REM LINE 29\nReady")) << r.screen();
    // DOWN past the last row scrolls; the cursor stays on its cell and
    // typing goes there.
    for (int i = 0; i < 3; ++i) r.tap(kRight);
    for (int i = 0; i < 30; ++i) r.tap(kDown, 40, 40);
    EXPECT_EQ(r.m->video.videoRegs[6] & 0x1F, 23 + 8);
    EXPECT_EQ(r.m->video.videoRegs[7] & 0x3F, 3);
    r.tap(kK);
    EXPECT_EQ(r.row(23), "   K") << r.screen();
    EXPECT_EQ(r.row(22), "");
}

// Rows moved up by scrolls keep their characters and both attribute bytes:
// plain rows, a row in other colours with a user character, a mosaic cell;
// the rows a scroll brings in are blank in the colours of COLOR (not a
// trail of the coloured space above them); LOCATE then writes where the
// screen shows it, and the status line stays.
TEST(BasicRom, ScrollingMovesEveryRowWithItsAttributes) {
    Rom r;
    r.run(300);
    r.type("10 CLS:DEFCHR 161,255:FOR I=1 TO 30:PRINT \"LINE\";I:NEXT:PLOT 20,69\n"
           "20 COLOR 2,1:PRINT \"GREEN \";:COLOR 7,4:PRINT \"WHITE\";CHR$(161)\n"
           "30 FOR I=31 TO 35:PRINT \"LINE\";I:NEXT:LOCATE 5,3:PRINT \"AT\";\n40 GOTO 40\nRUN");
    r.run(3000);
    const uint8_t* vram = r.m->video.videoRam;
    auto cell = [&](int x, int y, int block) { return vram[(y + 8) * 64 + x + 2048 * block]; };
    for (int y = 0; y <= 16; ++y) {
        std::string line = "LINE " + std::to_string(14 + y);
        if (y == 3) line = "LINE AT";
        if (y == 16) {
            EXPECT_EQ(cell(10, y, 0) & 0xC0, 0x40) << r.screen();  // the mosaic of PLOT 20,69
            EXPECT_EQ(cell(10, y, 1), 0x20);
            EXPECT_EQ(r.row(y).substr(0, 7), line) << r.screen();
            continue;
        }
        EXPECT_EQ(r.row(y), line) << r.screen();
        for (int x = 0; x < 40; ++x) {
            EXPECT_EQ(cell(x, y, 1), 0x00) << x << "," << y;
            EXPECT_EQ(cell(x, y, 2), 0x74) << x << "," << y;
        }
    }
    EXPECT_EQ(r.row(17), "GREEN WHITE!") << r.screen();
    for (int x = 0; x < 6; ++x) EXPECT_EQ(cell(x, 17, 2), 0x21) << x;
    for (int x = 6; x < 12; ++x) EXPECT_EQ(cell(x, 17, 2), 0x74) << x;
    EXPECT_EQ(cell(11, 17, 1), 0x80);  // the user character
    EXPECT_EQ(cell(10, 17, 1), 0x00);
    for (int y = 18; y <= 23; ++y) {
        EXPECT_EQ(r.row(y), y < 23 ? "LINE " + std::to_string(13 + y) : "") << r.screen();
        for (int x = 0; x < 40; ++x) {
            EXPECT_EQ(cell(x, y, 1), 0x00) << x << "," << y;
            EXPECT_EQ(cell(x, y, 2), 0x74) << x << "," << y;
        }
    }
    EXPECT_EQ(r.serviceRow().substr(0, 17), " MORVIX BASIC 1.1") << r.serviceRow();
    // The bottom row a scroll brought in is cleared again when output starts
    // on it, also of a cell plotted there meanwhile.
    Rom t;
    t.run(300);
    t.type("CLS:FOR I=1 TO 30:PRINT I:NEXT:PLOT 10,72:PRINT \"X\"");
    ASSERT_TRUE(t.runToPrompt(1000));
    EXPECT_EQ(t.row(20), " 30") << t.screen();
    EXPECT_EQ(t.row(21), "X");
    EXPECT_EQ(t.m->video.videoRam[(21 + 8) * 64 + 5 + 2048], 0x00);
}

// A line of two rows is taken whole by RET wherever the scrolls have left
// the rows (the copy of the screen turns round as it scrolls).
TEST(BasicRom, ALongLineIsEditedAfterAnyNumberOfScrolls) {
    Rom r;
    r.run(300);
    const std::string text = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEFGHIJKLMN";
    for (int n = 0; n < 24; ++n) {
        r.type("35 REM " + text + "\nCLS:FOR I=1 TO " + std::to_string(n) + ":PRINT:NEXT:LIST 35");
        ASSERT_TRUE(r.runToPrompt(1000));
        int y = 0;
        while (y < 22 && !(r.row(y).rfind("35 REM", 0) == 0 && r.row(y + 2) == "Ready")) ++y;
        ASSERT_LT(y, 22) << n << "\n" << r.screen();
        for (int i = 0; i < 3; ++i) r.tap(kUp, 40, 40);
        for (int i = 0; i < 7; ++i) r.tap(kRight, 40, 40);
        r.tap(kK, 40, 40);
        r.tap(kRet, 40, 40);
        r.type("LIST 35");
        ASSERT_TRUE(r.runToPrompt(1000));
        std::string edited = "35 REM K" + text.substr(1);
        EXPECT_TRUE(r.shows(edited.substr(0, 40) + "\n" + edited.substr(40) + "\nReady")) << n << "\n" << r.screen();
    }
}

// COLOR sets ink and paper in attribute A of each cell printed (EF9345 block 2).
TEST(BasicRom, ColorSetsTheCellAttributes) {
    Rom r;
    r.run(300);
    r.type("CLS:COLOR 2,1:PRINT \"G\";:COLOR 6:PRINT \"C\"");
    r.run(300);
    const uint8_t* vram = r.m->video.videoRam;
    EXPECT_EQ(vram[8 * 64 + 0], 'G') << r.screen();
    EXPECT_EQ(vram[8 * 64 + 0 + 4096], 0x21);
    EXPECT_EQ(vram[8 * 64 + 1], 'C');
    EXPECT_EQ(vram[8 * 64 + 1 + 4096], 0x61);
    EXPECT_EQ(vram[8 * 64 + 0 + 2048], 0x00);  // attribute B: set 0, no options
    EXPECT_EQ(r.m->video.videoRegs[9] & 7, 1);  // margin in the paper colour
}

// PLOT, UNPLOT and LINE on the 80 x 75 grid of mosaic cells, seen in the
// rendered picture: the centre of each pixel's block in the ink colour
// (white) or the paper (blue).
TEST(BasicRom, GraphicsSetTheMosaicCellsOfThePicture) {
    Rom r;
    r.run(300);
    r.type("10 CLS:FOR I=0 TO 74:PLOT I,I:NEXT:UNPLOT 40,40:LINE 79,74,5,64:PLOT 79,0:PLOT 79,0:UNPLOT 79,1\n"
           "20 GOTO 20\nRUN");
    r.run(3000);
    auto pixel = [&](int x, int y) {
        int cell = x / 2, row = y / 3;
        static const int line[3] = {1, 4, 8};
        int px = 24 * (cell + 1) + 3 * (4 * (x % 2) + 1) + 1, py = 10 * (row + 1) + line[y % 3];
        return r.m->video.screen.pixels[py * morvix::screenWidth + px];
    };
    // The line by Bresenham's steps, as the firmware takes them.
    std::set<std::pair<int, int>> set;
    for (int i = 0; i < 75; ++i) set.insert({i, i});
    set.erase({40, 40});
    for (int x = 79, y = 74, dx = 74, dy = 10, err = dx - dy;;) {
        set.insert({x, y});
        if (x == 5 && y == 64) break;
        int e2 = 2 * err;
        if (e2 >= -dy) {
            err -= dy;
            --x;
        }
        if (e2 <= dx) {
            err += dx;
            --y;
        }
    }
    set.insert({79, 0});
    int lit = 0;
    for (int y = 0; y < 75; ++y)
        for (int x = 0; x < 80; ++x) {
            bool on = set.count({x, y});
            uint32_t p = pixel(x, y);
            if (y >= 3 || on) {
                EXPECT_EQ(p, on ? 0xFFFFFFu : 0x0000FFu) << x << "," << y;
            }
            lit += p == 0xFFFFFF;
        }
    EXPECT_GE(lit, int(set.size()));
    // The cells hold set 2's contiguous mosaics: (0,0)-(1,2) is top left and
    // middle right, (79,0) the top right of the service row's last cell.
    const uint8_t* vram = r.m->video.videoRam;
    EXPECT_EQ(vram[0], 0x40 | 0x01 | 0x08);
    EXPECT_EQ(vram[2048], 0x20);
    EXPECT_EQ(vram[39], 0x40 | 0x02);
    EXPECT_EQ(vram[4096 + 39], 0x74);  // the colours of COLOR (white on blue)
}

// LOCATE, SIZE and the characters of DEFCHR, cell by cell.
TEST(BasicRom, ScreenStatementsPlaceSizeAndDefineCharacters) {
    Rom r;
    r.run(300);
    r.type("10 CLS:LOCATE 30,5:PRINT \"AT\";:LOCATE 0,5:PRINT \"X\";\n"
           "20 LOCATE 2,8:SIZE 2,1:PRINT \"W\";:SIZE 1,2:PRINT \"H\";:SIZE 2,2:PRINT \"B\";:SIZE 1,1:PRINT \"N\"\n"
           "30 LOCATE 0,12:DEFCHR 161,&H80,1,0,0,0,0,0,0,0,&HFF:DEFCHR 135,3:PRINT CHR$(161);CHR$(135)\n"
           "35 SIZE 2,2:PRINT CHR$(161);\"Q\";:SIZE 1,2:PRINT CHR$(135)\n40 GOTO 40\nRUN");
    r.run(1500);
    const uint8_t* vram = r.m->video.videoRam;
    auto cell = [&](int x, int y, int block) { return vram[(y + 8) * 64 + x + 2048 * block]; };
    EXPECT_EQ(r.row(5), "X                             AT") << r.screen();
    EXPECT_EQ(cell(2, 8, 0), 'W');
    EXPECT_EQ(cell(2, 8, 1), 0x08);  // double width: two columns
    EXPECT_EQ(cell(4, 8, 0), 'H');
    EXPECT_EQ(cell(4, 8, 1), 0x02);  // double height: the same character below
    EXPECT_EQ(cell(4, 9, 0), 'H');
    EXPECT_EQ(cell(5, 8, 0), 'B');
    EXPECT_EQ(cell(5, 8, 1), 0x0A);
    EXPECT_EQ(cell(5, 9, 0), 'B');
    EXPECT_EQ(cell(7, 8, 0), 'N');
    EXPECT_EQ(cell(7, 8, 1), 0x00);
    // After a row with double height the next line starts two rows down.
    Rom t;
    t.run(300);
    t.type("CLS:SIZE 1,2:PRINT \"T\":PRINT \"U\"");
    t.run(300);
    EXPECT_EQ(t.row(0), "T") << t.screen();
    EXPECT_EQ(t.row(1), "T");
    EXPECT_EQ(t.row(2), "U");
    // User characters: set 8 in the fourth 2 KB block, the dots turned round
    // (bit 0 of the chip's line is its leftmost dot).
    EXPECT_EQ(cell(0, 12, 0), 0x21) << r.screen();
    EXPECT_EQ(cell(0, 12, 1), 0x80);
    EXPECT_EQ(cell(1, 12, 0), 0x07);
    // Enlarged, from set 8 as well, in both rows.
    for (int y : {13, 14}) {
        EXPECT_EQ(cell(0, y, 0), 0x21) << y;
        EXPECT_EQ(cell(0, y, 1), 0x8A) << y;
        EXPECT_EQ(cell(2, y, 0), 'Q') << y;
        EXPECT_EQ(cell(2, y, 1), 0x0A) << y;
        EXPECT_EQ(cell(4, y, 0), 0x07) << y;
        EXPECT_EQ(cell(4, y, 1), 0x82) << y;
    }
    EXPECT_EQ(r.m->video.videoRegs[11] & 7, 3);  // DOR
    const uint8_t* set8 = vram + 3 * 2048;
    auto glyph = [&](int code, int line) { return set8[(code & 3) + (code >> 2) * 64 + 4 * line]; };
    EXPECT_EQ(glyph(0x21, 0), 0x01);
    EXPECT_EQ(glyph(0x21, 1), 0x80);
    EXPECT_EQ(glyph(0x21, 9), 0xFF);
    EXPECT_EQ(glyph(0x21, 5), 0x00);
    EXPECT_EQ(glyph(7, 0), 0xC0);
}

// Both typing speeds store the same program.
TEST(BasicRom, TypingLineByLineStoresTheSameProgram) {
    const std::string program = "10 REM A LINE THAT IS LONGER THAN THE FORTY COLUMNS OF A ROW\n20 PRINT \"OK\"\n";
    std::string listings[2];
    for (int mode : {-1, 1}) {
        Rom r;
        r.run(300);
        r.type(program + "LIST", mode);
        r.run(300);
        std::string s = r.screen();
        listings[mode > 0] = s.substr(s.rfind("LIST\n"));
    }
    EXPECT_EQ(listings[0], listings[1]);
    const std::string expected =
        "LIST\n10 REM A LINE THAT IS LONGER THAN THE FO\nRTY COLUMNS OF A ROW\n20 PRINT \"OK\"\nReady\n";
    EXPECT_EQ(listings[0].substr(0, expected.size()), expected);
}

// The example of the user reference, played to the end by halving the range.
TEST(BasicRom, ReferenceExampleRuns) {
    std::ifstream doc(std::string(MORVIX_SOURCE_DIR) + "/firmware/README.md");
    std::string line, program;
    bool inExample = false;
    while (std::getline(doc, line)) {
        if (line == "## Example") inExample = true;
        else if (inExample && line.rfind("    ", 0) == 0) program += line.substr(4) + "\n";
        else if (inExample && !program.empty() && line.rfind("and on tape", 0) == 0) break;
    }
    ASSERT_NE(program.find("INPUT"), std::string::npos);
    Rom r;
    r.run(300);
    r.type(program + "RUN");
    r.run(300);
    int lo = 1, hi = 100, tries = 0;
    std::string verdict;
    while (tries < 10) {
        int guess = (lo + hi) / 2;
        ++tries;
        r.type(std::to_string(guess));
        r.run(300);
        std::string s = r.screen();
        size_t more = s.rfind("MORE"), less = s.rfind("LESS"), found = s.rfind("FOUND IN");
        size_t latest = std::string::npos;
        for (size_t p : {more, less, found})
            if (p != std::string::npos && (latest == std::string::npos || p > latest)) latest = p;
        ASSERT_NE(latest, std::string::npos) << s;
        if (latest == found) break;
        if (latest == more) lo = guess + 1; else hi = guess - 1;
        ASSERT_LE(lo, hi) << s;
    }
    EXPECT_TRUE(r.shows("FOUND IN  " + std::to_string(tries) + "  TRIES")) << r.screen();
    EXPECT_TRUE(r.shows("AGAIN (Y/N)?")) << r.screen();
    // A lower-case answer (the symbolic keyboard without Caps Lock) plays again.
    r.type("y");
    r.run(300);
    EXPECT_TRUE(r.shows("AGAIN (Y/N)? y\nI THINK OF A NUMBER FROM 1 TO 100\nYOUR GUESS?")) << r.screen();
    r.type("50");
    r.run(300);
    EXPECT_TRUE(r.shows("YOUR GUESS? 50\n")) << r.screen();
}

// Arrays take the RAM found at start-up, up to the stack reserve.
TEST(BasicRom, ArraysUseTheRamFound) {
    struct Case { int ram; bool sd; int size; bool fits; };
    const Case cases[] = {
        {0, false, 3000, true}, {0, false, 3200, false}, {1, false, 7000, true}, {1, false, 7300, false},
        {2, false, 11000, true}, {2, false, 11400, false}, {0, true, 9000, true}, {0, true, 9300, false},
    };
    for (const Case& c : cases) {
        Rom r(c.ram, 1, c.sd);
        r.run(300);
        std::string n = std::to_string(c.size);
        r.type("DIM A(" + n + "):A(" + n + ")=-7:A(0)=9:PRINT A(" + n + ")+A(0)");
        EXPECT_TRUE(r.runToPrompt(2000));
        EXPECT_EQ(r.shows("\n 2\nReady"), c.fits) << c.ram << " " << n << "\n" << r.screen();
        EXPECT_EQ(r.shows("\nOut of memory\nReady"), !c.fits) << c.ram << " " << n << "\n" << r.screen();
    }
}

// The number of variable names is limited only by memory: 200 names, each
// keeping its own value.
TEST(BasicRom, VariableNamesAreLimitedOnlyByMemory) {
    Rom r;
    r.run(300);
    std::string program;
    for (int i = 0; i < 200; ++i) {
        if (i % 8 == 0) program += std::to_string(10 + i / 8 * 10) + " ";
        program += std::string(1, char('A' + i / 10)) + char('0' + i % 10) + "=" + std::to_string(i);
        program += (i % 8 == 7 || i == 199) ? "\n" : ":";
    }
    r.type(program + "900 PRINT A0+G3+T9\nRUN");
    EXPECT_TRUE(r.runToPrompt(4000));
    EXPECT_TRUE(r.shows("\n 262\nReady")) << r.screen();
}
