// The statements and functions of the VG5000's own BASIC, typed into MORVIX
// BASIC running in the machine: the cells and the picture the EF9345 shows,
// the sound line, the joysticks and keys as the machine holds them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/keyboard.h"
#include "rom_harness.h"

using morvix::fwtest::Rom;

namespace {

enum Key { kS = 36, kShift = 58, kRet = 55, kNorth0 = 63, kEast0 = 64, kSouth0 = 65, kWest0 = 66,
           kButton0 = 67, kNorth1 = 69, kWest1 = 72, kButton2of1 = 74 };

// Byte `block` (0 character, 1 attribute B, 2 attribute A) of screen cell x, y.
uint8_t cell(const Rom& r, int x, int y, int block) { return r.m->video.videoRam[(y + 8) * 64 + x + 2048 * block]; }

// The colour shown at dot k, line l of screen cell x, y (the service row is y -1).
uint32_t dot(const Rom& r, int x, int y, int k, int l) {
    int px = 24 * (x + 1) + 3 * k + 1, py = 10 * (y + 2) + l;
    return r.m->video.screen.pixels[py * morvix::screenWidth + px];
}

Rom booted() {
    Rom r;
    r.run(300);
    return r;
}

}  // namespace

// TX, GR, ET and EG choose the set, the colours and the options of the
// characters printed next; INIT clears in the paper colour.
TEST(Dialect, AttributeStatementsSetTheCellsAndThePicture) {
    Rom r = booted();
    r.type("10 INIT 0,0:TX 7,0,0:PRINT \"A\";:TX 2,1,4:PRINT \"B\";:TX 3,2,1:PRINT \"C\";\n"
           "20 TX 6,4,0:PRINT \"D\";:TX 5,8,0:PRINT \"E\";:GR 1,0,2:PRINT \"F\";\n"
           "30 ET 7,0,0:PRINT \"A\";:EG 4,0,7:PRINT \"A\";:TX 7:PRINT \"G\";:ET 3,1,0:PRINT \"H\"\n"
           "40 GOTO 40\nRUN");
    r.run(1500);
    struct Case { int x; uint8_t c, b, a; };
    const Case cases[] = {
        {0, 'A', 0x00, 0x70},   // white on black
        {1, 'B', 0x02, 0x24},   // double height, green on blue
        {2, 'C', 0x08, 0x31},   // double width over two columns
        {4, 'D', 0x00, 0xE0},   // inverse
        {5, 'E', 0x00, 0x58},   // flash
        {6, 'F', 0x20, 0x12},   // the ROM mosaics
        {7, 'A', 0x80, 0x70},   // the user characters of SETET
        {8, 'A', 0xB0, 0x47},   // those of SETEG
        {9, 'G', 0x00, 0x77},   // the paper stays when not given
        {10, 'H', 0x82, 0x30},  // user characters at double height
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cell(r, c.x, 0, 0), c.c) << c.x << "\n" << r.screen();
        EXPECT_EQ(cell(r, c.x, 0, 1), c.b) << c.x;
        EXPECT_EQ(cell(r, c.x, 0, 2), c.a) << c.x;
    }
    EXPECT_EQ(cell(r, 1, 1, 0), 'B');  // the lower half, from the row below
    EXPECT_EQ(cell(r, 1, 1, 1), 0x02);
    EXPECT_EQ(r.m->video.videoRegs[10] & 0x40, 0x40);  // PAT: flash shown
    // The picture: INIT 0,0 left a black margin and black cells, the inverse
    // D shows its cyan ink as the background of its top line.
    EXPECT_EQ(dot(r, 20, 5, 0, 0), 0x000000u);
    EXPECT_EQ(dot(r, -1, 5, 0, 0), 0x000000u);
    EXPECT_EQ(dot(r, 4, 0, 0, 0), 0x00FFFFu);
    EXPECT_EQ(dot(r, 0, 0, 0, 0), 0x000000u);
    // INIT: plain text again, the paper and the ink given.
    Rom t = booted();
    t.type("TX 7,9,0:PRINT \"Z\";:INIT 6,1:PRINT \"Y\";");
    t.run(500);
    EXPECT_EQ(cell(t, 0, 0, 0), 'Y') << t.screen();
    EXPECT_EQ(cell(t, 0, 0, 1), 0x00);
    EXPECT_EQ(cell(t, 0, 0, 2), 0x16);
    EXPECT_EQ(t.m->video.videoRegs[9] & 7, 6);  // margin in the paper colour
    EXPECT_EQ(dot(t, 30, 10, 0, 0), 0x00FFFFu);
    // Out of range: nothing changes, Illegal quantity.
    for (const char* bad : {"TX 8,0,0", "ET 1,16,0", "EG 1,0,8", "INIT 8", "INIT 0,9"}) {
        Rom e = booted();
        e.type(bad);
        e.run(300);
        EXPECT_TRUE(e.shows("Illegal quantity")) << bad << "\n" << e.screen();
        EXPECT_EQ(e.m->mem.ram[2], 0x74) << bad;  // ATTR
    }
}

// SETET and SETEG draw user characters from hexadecimal digits; ET and EG
// print them. SETET n is the character DEFCHR 128 + n draws.
TEST(Dialect, SetetAndSetegRedefineCharactersOnScreen) {
    Rom r = booted();
    r.type("10 INIT 0,0:SETET 65,\"FF818181818181818100\":SETEG 33,\"0f\"+\"F0\"\n"
           "20 ET 7,0,0:PRINT \"A\";:EG 2,0,0:PRINT \"!\";:TX 7,0,0:PRINT \"A\";CHR$(193);\n"
           "30 SETET 7,\"C3\":PRINT CHR$(135)\n40 GOTO 40\nRUN");
    r.run(1500);
    auto glyph = [&](int block, int code, int line) {
        return r.m->video.videoRam[block * 2048 + (code & 3) + (code >> 2) * 64 + 4 * line];
    };
    // Set 8 in block 3, set 11 in block 7, the dots turned round for the chip.
    EXPECT_EQ(glyph(3, 65, 0), 0xFF);
    EXPECT_EQ(glyph(3, 65, 1), 0x81);
    EXPECT_EQ(glyph(3, 65, 9), 0x00);
    EXPECT_EQ(glyph(7, 33, 0), 0xF0);
    EXPECT_EQ(glyph(7, 33, 1), 0x0F);
    EXPECT_EQ(glyph(7, 33, 2), 0x00);  // missing digits: blank lines
    EXPECT_EQ(glyph(3, 7, 0), 0xC3);
    EXPECT_EQ(r.m->video.videoRegs[11], 0x33);  // DOR: blocks 3 and 7
    // The picture: the box of SETET in column 0, the ROM's A in column 2,
    // the same box again for CHR$(193) in column 3, SETEG's dots in green.
    for (int x : {0, 3}) {
        for (int k = 0; k < 8; ++k) EXPECT_EQ(dot(r, x, 0, k, 0), 0xFFFFFFu) << x << " " << k;
        EXPECT_EQ(dot(r, x, 0, 0, 4), 0xFFFFFFu) << x;
        EXPECT_EQ(dot(r, x, 0, 3, 4), 0x000000u) << x;
        EXPECT_EQ(dot(r, x, 0, 0, 9), 0x000000u) << x;
    }
    EXPECT_NE(dot(r, 2, 0, 0, 0), 0xFFFFFFu);  // the ROM letter's top left corner is blank
    EXPECT_EQ(dot(r, 1, 0, 0, 0), 0x000000u);  // 0F: the right half
    EXPECT_EQ(dot(r, 1, 0, 4, 0), 0x00FF00u);
    EXPECT_EQ(dot(r, 1, 0, 0, 1), 0x00FF00u);  // F0: the left half
    EXPECT_EQ(dot(r, 1, 0, 4, 1), 0x000000u);
    for (const char* bad : {"SETET 8,\"FF\"", "SETET 128,\"FF\"", "SETEG 65,\"FG\"", "SETEX 65,\"FF\""}) {
        Rom e = booted();
        e.type(bad);
        e.run(300);
        EXPECT_TRUE(e.shows(std::string(bad) + "\n" + (bad[4] == 'X' ? "Syntax error" : "Illegal quantity")))
            << e.screen();
    }
}

// CURSORX and CURSORY place the next character; row 24 is the service row
// at the top, where the status line was.
TEST(Dialect, CursorxAndCursoryPlaceText) {
    Rom r = booted();
    r.type("10 CLS:CURSORX 12:CURSORY 5:PRINT \"HI\";:CURSORX 0:PRINT \"X\";\n"
           "20 CURSORX 39:CURSORY 23:PRINT \"Z\";:CURSORX 3:CURSORY 24:PRINT \"SCORE 10\";\n"
           "30 GOTO 30\nRUN");
    r.run(1000);
    EXPECT_EQ(r.row(5), "X           HI") << r.screen();
    EXPECT_EQ(r.row(23), std::string(39, ' ') + "Z");
    EXPECT_EQ(r.serviceRow().substr(3, 8), "SCORE 10") << r.serviceRow();
    // A new line from the service row goes on below the bottom row.
    Rom s = booted();
    s.type("CLS:PRINT \"TOP\":CURSORY 24:PRINT \"S\":PRINT \"NEXT\";");
    s.run(500);
    EXPECT_TRUE(s.shows("\nNEXT\nReady\n")) << s.screen();
    EXPECT_FALSE(s.shows("TOP")) << s.screen();  // scrolled away
    EXPECT_EQ(s.serviceRow()[0], 'S');
    // INPUT there prompts in the service row and takes the answer on the
    // bottom row.
    Rom i = booted();
    i.type("10 CLS:CURSORY 24:INPUT \"NAME\";A$:PRINT \"GOT \";A$\nRUN\nBOB\n");
    i.run(1000);
    EXPECT_EQ(i.serviceRow().substr(0, 6), "NAME? ") << i.serviceRow();
    EXPECT_EQ(i.missingRow({"BOB", "GOT BOB", "Ready"}), "") << i.screen();
    for (const char* bad : {"CURSORX 40", "CURSORY 25"}) {
        Rom e = booted();
        e.type(bad);
        e.run(300);
        EXPECT_TRUE(e.shows(std::string(bad) + "\nIllegal quantity")) << e.screen();
    }
}

namespace {

// The sound line sample by sample (50 us each) while a command runs, to the
// prompt after it.
struct Sound {
    std::vector<bool> high;
    std::vector<int> rises() const {
        std::vector<int> at;
        for (size_t i = 1; i < high.size(); ++i)
            if (high[i] && !high[i - 1]) at.push_back(int(i));
        return at;
    }
    // First and last sample with the line high.
    int first() const { for (size_t i = 0; i < high.size(); ++i) if (high[i]) return int(i); return -1; }
    int last() const { for (size_t i = high.size(); i-- > 0;) if (high[i]) return int(i); return -1; }
    double hz() const {
        std::vector<int> at = rises();
        return at.size() < 2 ? 0 : (at.size() - 1) * 20000.0 / (at.back() - at.front());
    }
    // From the first rise to the end of the last period.
    double ms() const { return (last() - first()) / 20.0 + 500 / hz(); }
};

Sound listen(const std::string& command) {
    Rom r = booted();
    r.type(command);
    Sound s;
    for (int i = 0; i < 20 * 5000; ++i) {
        runMachine(*r.m, 200);
        s.high.push_back(r.m->sched.soundOnCycles > 0);
        if (i % 400 == 0 && r.shows(command + "\nReady")) break;
    }
    EXPECT_TRUE(r.shows(command + "\nReady")) << r.screen();
    return s;
}

}  // namespace

// PLAY's letters and SOUND's three arguments give tones of their pitch and
// length on the sound line; SOUND of two arguments is Hz and 1/50 s.
TEST(Dialect, PlayAndSoundDriveTheSoundLine) {
    struct Case { const char* command; double hz, ms; };
    const Case cases[] = {
        {"PLAY \"T10O3A\"", 440, 100},      // the A of octave 3, ten units of 10 ms
        {"PLAY \"t20o2c50\"", 130.8, 1000},  // lower case too; length 50 of 20 ms
        {"PLAY \"O3A+\"", 466.2, 100},       // sharp
        {"PLAY \"O3B-\"", 466.2, 100},       // flat
        {"PLAY \"T5O4C4\"", 523.3, 20},
        {"PLAY \"O6B\"", 3951, 100},
        {"A$=\"O0C\":PLAY A$", 32.7, 100},
        {"SOUND 15,1,7", 833, 20},
        {"SOUND 10,10,7", 1250, 200},
        {"SOUND 440,10", 440, 200},
    };
    for (const Case& c : cases) {
        Sound s = listen(c.command);
        EXPECT_NEAR(s.hz(), c.hz, c.hz * 0.06) << c.command;
        EXPECT_NEAR(s.ms(), c.ms, c.ms * 0.12 + 3) << c.command;
    }
    // A tune: three short notes, then a long one; P is a rest.
    Sound tune = listen("PLAY \"T10O3AAAD50\"");
    EXPECT_NEAR(tune.ms(), 800, 60);
    Sound rest = listen("PLAY \"T10O3AP20A\"");
    int longestQuiet = 0, quiet = 0;
    for (size_t i = size_t(rest.first()); i < size_t(rest.last()); ++i) {
        quiet = rest.high[i] ? 0 : quiet + 1;
        longestQuiet = std::max(longestQuiet, quiet);
    }
    EXPECT_NEAR(longestQuiet / 20.0, 200, 25);
    EXPECT_NEAR(rest.ms(), 400, 40);
    // Volume 0 is silence, as long.
    // (Measured from where the same line with volume 7 starts to sound, so
    // that the time the line takes to be read does not count.)
    Sound none = listen("SOUND 10,10,0:SOUND 10,1,1");
    Sound heard = listen("SOUND 10,10,7:SOUND 10,1,1");
    EXPECT_NEAR((none.first() - heard.first()) / 20.0, 200, 40);
    for (const char* bad : {"PLAY \"O7A\"", "SOUND 0,1,7", "SOUND 10,1,16", "PLAY 5"}) {
        Rom e = booted();
        e.type(bad);
        e.run(500);
        EXPECT_TRUE(e.shows(std::string(bad) + "\n" + (bad[5] == '5' ? "Type mismatch" : "Illegal quantity")))
            << e.screen();
    }
}

// STICKX, STICKY and ACTION read the joysticks as the machine holds them
// (the keypad's pseudo-keys), KEY the key held down now.
TEST(Dialect, JoysticksAndKeyReadTheMachinesState) {
    Rom r = booted();
    r.type("5 CLS\n10 CURSORX 0:CURSORY 0:PRINT STICKX(0);STICKY(1);ACTION(1);\"/\";STICKX(2);STICKY(2);ACTION(2);"
           "\"/\";KEY(0);\"    \";:GOTO 10\nRUN");
    struct Case { std::vector<int> keys; const char* shown; };
    const Case cases[] = {
        {{}, " 0  0  0 / 0  0  0 / 0"},
        {{kEast0}, " 1  0  0 / 0  0  0 / 0"},
        {{kWest0, kNorth0}, " 255  255  0 / 0  0  0 / 0"},
        {{kSouth0, kButton0}, " 0  1  1 / 0  0  0 / 0"},
        {{kWest1, kNorth1, kButton2of1}, " 0  0  0 / 255  255  1 / 0"},
        {{kS}, " 0  0  0 / 0  0  0 / 115"},  // KEY(0)=115 tests S
        {{kS, kShift}, " 0  0  0 / 0  0  0 / 83"},
        {{kRet}, " 0  0  0 / 0  0  0 / 13"},
    };
    for (const Case& c : cases) {
        for (int k : c.keys) morvix::vgKeyEvent(*r.m, k, 0);
        r.run(200);
        EXPECT_EQ(r.row(0), c.shown) << c.keys.size() << "\n" << r.screen();
        for (int k : c.keys) morvix::vgKeyEvent(*r.m, k, 1);
    }
    Rom e = booted();
    e.type("PRINT STICKX(3)");
    e.run(300);
    EXPECT_TRUE(e.shows("PRINT STICKX(3)\nIllegal quantity")) << e.screen();
}

// &"hex" constants where numbers go (CALL, CLEAR), USR's value, LPOS.
TEST(Dialect, HexConstantsCallUsrAndLpos) {
    struct Case { const char* program; std::vector<std::string> expected; };
    const Case cases[] = {
        {"PRINT &\"7FFF\";\" \";&\"ff\";\" \";&H10;\" \";&\"0\"+1\n", {" 32767   255   16   1"}},
        {"IF &\"F3\"=243 THEN PRINT \"YES\"\n", {"YES"}},
        {"FOR I=&\"7F00\" TO &\"7F01\":PRINT I;:NEXT\n", {" 32512  32513"}},
        // LD A,7 : LD (30010),A : RET at 0x5880, called by its hexadecimal address.
        {"POKE 22656,62:POKE 22657,7:POKE 22658,50:POKE 22659,58:POKE 22660,117:POKE 22661,201:"
         "CALL &\"5880\":PRINT PEEK(30010)\n", {" 7"}},
        // LD HL,1234 : RET.
        {"POKE 30000,33:POKE 30001,210:POKE 30002,4:POKE 30003,201:PRINT USR(30000);USR(&\"7530\")\n",
         {" 1234  1234"}},
        {"LPRINT \"ABC\";:PRINT LPOS(0);:LPRINT:PRINT LPOS(0)\n", {" 3  0"}},
        {"PRINT &\"\"\n", {"Syntax error"}},
        {"PRINT &\"12G\"\n", {"Syntax error"}},
        {"PRINT &\"10000\"\n", {"Overflow"}},
    };
    for (const Case& c : cases) {
        Rom r = booted();
        r.type(c.program);
        r.run(800);
        EXPECT_EQ(r.missingRow(c.expected), "") << c.program << "\n" << r.screen();
    }
    // CLEAR n, top with a hexadecimal top: 4 KB more below 0x6FFF than 0x5FFF.
    Rom r = booted();
    r.type("CLS:CLEAR 50,&\"5FFF\":PRINT FRE(0):CLEAR 350,&\"6FFF\":PRINT FRE(0)\n");
    r.run(500);
    ASSERT_FALSE(r.row(1).empty()) << r.screen();
    EXPECT_EQ(std::stoi(r.row(0)) + 4096, std::stoi(r.row(1))) << r.screen();
}

// AUTO offers each line's number; a line left with its number alone ends it.
TEST(Dialect, AutoNumbersTheLinesTyped) {
    Rom r = booted();
    r.type("30 REM KEPT\nAUTO 100,5\nPRINT \"A\"\nPRINT \"B\"\n\nLIST\n", 1);
    r.run(500);
    EXPECT_EQ(r.missingRow({"30 REM KEPT", "100 PRINT \"A\"", "105 PRINT \"B\"", "Ready"}), "") << r.screen();
    EXPECT_EQ(r.m->mem.ram[0x8F], 0);  // off again
    Rom d = booted();
    d.type("AUTO\nA=1\n\nLIST\n", 1);
    d.run(500);
    EXPECT_EQ(d.missingRow({"10 A=1", "Ready"}), "") << d.screen();
    Rom e = booted();
    e.type("AUTO 10,0\n", 1);
    e.run(300);
    EXPECT_TRUE(e.shows("Illegal quantity")) << e.screen();
}

// RENUM numbers the lines anew and every line number of the text with them
// (GOSUB, THEN, ELSE, ON lists, RESTORE, GOTO); a number naming no line
// stays. It refuses, with the program unchanged, numbers past 65529 or
// ones that would not stay above the lines before the first renumbered.
TEST(Dialect, RenumRenumbersTheLinesAndTheirReferences) {
    const char* program =
        "5 PRINT \"A\";:ON 1 GOSUB 50\n"
        "12 IF X<3 THEN 17 ELSE 41\n"
        "17 X=X+1:ON X GOTO 12,30,12\n"
        "30 RESTORE 40:GOSUB 50:GOTO 12\n"
        "31 GOTO 99\n"
        "40 DATA \"B\"\n"
        "41 READ A$:PRINT A$;X:END\n"
        "50 PRINT \"C\";:RETURN\n";
    const std::vector<std::string> unchanged = {
        "5 PRINT \"A\";:ON 1 GOSUB 50", "12 IF X<3 THEN 17 ELSE 41", "17 X=X+1:ON X GOTO 12,30,12",
        "30 RESTORE 40:GOSUB 50:GOTO 12", "31 GOTO 99", "40 DATA \"B\"", "41 READ A$:PRINT A$;X:END",
        "50 PRINT \"C\";:RETURN"};
    auto refused = [&](const char* error) {
        std::vector<std::string> rows = {error, "Ready", "LIST"};
        rows.insert(rows.end(), unchanged.begin(), unchanged.end());
        return rows;
    };
    struct Case { const char* command; std::vector<std::string> listed; };
    const Case cases[] = {
        {"RENUM", {"10 PRINT \"A\";:ON 1 GOSUB 80", "20 IF X<3 THEN 30 ELSE 70", "30 X=X+1:ON X GOTO 20,40,20",
                   "40 RESTORE 60:GOSUB 80:GOTO 20", "50 GOTO 99", "60 DATA \"B\"",
                   "70 READ A$:PRINT A$;X:END", "80 PRINT \"C\";:RETURN"}},
        {"RENUM 100,,5", {"100 PRINT \"A\";:ON 1 GOSUB 135", "105 IF X<3 THEN 110 ELSE 130",
                          "110 X=X+1:ON X GOTO 105,115,105", "115 RESTORE 125:GOSUB 135:GOTO 105",
                          "120 GOTO 99", "125 DATA \"B\"", "130 READ A$:PRINT A$;X:END", "135 PRINT \"C\";:RETURN"}},
        // From line 30 on: the lines before it and the numbers naming them stay.
        {"RENUM 1000,30,100", {"5 PRINT \"A\";:ON 1 GOSUB 1400", "12 IF X<3 THEN 17 ELSE 1300",
                               "17 X=X+1:ON X GOTO 12,1000,12", "1000 RESTORE 1200:GOSUB 1400:GOTO 12",
                               "1100 GOTO 99", "1200 DATA \"B\"", "1300 READ A$:PRINT A$;X:END",
                               "1400 PRINT \"C\";:RETURN"}},
        // Old need not be a line; new just above the line before it.
        {"RENUM 20,18", {"5 PRINT \"A\";:ON 1 GOSUB 60", "12 IF X<3 THEN 17 ELSE 50", "17 X=X+1:ON X GOTO 12,20,12",
                         "20 RESTORE 40:GOSUB 60:GOTO 12", "30 GOTO 99", "40 DATA \"B\"",
                         "50 READ A$:PRINT A$;X:END", "60 PRINT \"C\";:RETURN"}},
        {"RENUM 18,30,1", {"5 PRINT \"A\";:ON 1 GOSUB 22", "12 IF X<3 THEN 17 ELSE 21", "17 X=X+1:ON X GOTO 12,18,12",
                           "18 RESTORE 20:GOSUB 22:GOTO 12", "19 GOTO 99", "20 DATA \"B\"",
                           "21 READ A$:PRINT A$;X:END", "22 PRINT \"C\";:RETURN"}},
        // Numbers whose bytes hold 0x0E (the mark) and 0: 14 and 256 and their multiples.
        {"RENUM 14,,14", {"14 PRINT \"A\";:ON 1 GOSUB 112", "28 IF X<3 THEN 42 ELSE 98", "42 X=X+1:ON X GOTO 28,56,28",
                          "56 RESTORE 84:GOSUB 112:GOTO 28", "70 GOTO 99", "84 DATA \"B\"",
                          "98 READ A$:PRINT A$;X:END", "112 PRINT \"C\";:RETURN"}},
        {"RENUM 256,,256", {"256 PRINT \"A\";:ON 1 GOSUB 2048", "512 IF X<3 THEN 768 ELSE 1792",
                            "768 X=X+1:ON X GOTO 512,1024,512", "1024 RESTORE 1536:GOSUB 2048:GOTO 512",
                            "1280 GOTO 99", "1536 DATA \"B\"", "1792 READ A$:PRINT A$;X:END",
                            "2048 PRINT \"C\";:RETURN"}},
        // Lines whose numbers differ in their high byte alone, renumbered again.
        {"RENUM 256,,256:RENUM", {"10 PRINT \"A\";:ON 1 GOSUB 80", "20 IF X<3 THEN 30 ELSE 70",
                                  "30 X=X+1:ON X GOTO 20,40,20", "40 RESTORE 60:GOSUB 80:GOTO 20", "50 GOTO 99",
                                  "60 DATA \"B\"", "70 READ A$:PRINT A$;X:END", "80 PRINT \"C\";:RETURN"}},
        // The last line at 65529 exactly.
        {"RENUM 65494,,5", {"65494 PRINT \"A\";:ON 1 GOSUB 65529", "65499 IF X<3 THEN 65504 ELSE 65524",
                            "65514 GOTO 99", "65519 DATA \"B\"", "65529 PRINT \"C\";:RETURN"}},
        {"RENUM 25,31", refused("Illegal quantity")},
        {"RENUM 17,30", refused("Illegal quantity")},
        {"RENUM 65495,,5", refused("Illegal quantity")},
        {"RENUM 100,,65000", refused("Illegal quantity")},
        {"RENUM ,,0", refused("Illegal quantity")},
        {"RENUM 0", refused("Illegal quantity")},
        {"RENUM 10,20,30,40", refused("Syntax error")},
    };
    for (const Case& c : cases) {
        Rom r = booted();
        r.type(program);
        r.type(std::string("CLS\n") + c.command + "\nLIST\nRUN\n", 1);
        r.run(1500);
        std::vector<std::string> rows = c.listed;
        rows.push_back("ACCB 3");  // and it still runs the same way
        EXPECT_EQ(r.missingRow(rows), "") << c.command << "\n" << r.screen();
    }
}

// PAGE goes on at the top instead of scrolling; STORE keeps the picture
// still while the program prints, SCREEN and DISPLAY show what it printed.
TEST(Dialect, PageScrollStoreAndScreenModes) {
    Rom r = booted();
    r.type("10 CLS:PAGE:FOR I=1 TO 26:PRINT I:NEXT:SCROLL:PRINT \"END\"\n20 GOTO 20\nRUN");
    r.run(1500);
    EXPECT_EQ(r.row(0), " 25") << r.screen();
    EXPECT_EQ(r.row(1), " 26");
    EXPECT_EQ(r.row(2), "END");
    EXPECT_EQ(r.row(3), " 4");
    Rom s = booted();
    s.type("10 INIT 4,7:STORE:PRINT \"X\":GOSUB 90:PRINT \"X\":DISPLAY 5:GOSUB 90:PRINT \"X\":GOSUB 90\n"
           "20 SCREEN:GOSUB 90:END\n90 FOR I=1 TO 300:NEXT:RETURN\nRUN");
    auto shown = [&]() {  // the letters' ink in rows 0-2
        std::string rows;
        for (int y = 0; y < 3; ++y) rows += dot(s, 0, y, 1, 2) == 0xFFFFFFu ? 'X' : '.';
        return rows;
    };
    std::vector<std::string> seen;
    for (int t = 0; t < 3000; t += 20) {
        s.run(20);
        if (seen.empty() ? shown() == "..." : seen.back() != shown()) seen.push_back(shown());
    }
    // From the cleared screen: nothing, then the first two at once (DISPLAY), then the third (SCREEN).
    const std::vector<std::string> expected = {"...", "XX.", "XXX"};
    EXPECT_EQ(seen, expected) << s.screen();
    EXPECT_EQ(s.m->video.videoRegs[12], 0x08);  // ROR: the live page at the prompt
}

// The words that do nothing here read their arguments and go on.
TEST(Dialect, DelimLpenDiskAndModemAreHarmless) {
    Rom r = booted();
    r.type("10 DELIM 1,2:DISK \"A:\",3:PRINT LPEN(0);\"OK\":REM\n20 MODEM 1200:PRINT \"ON\"\nRUN");
    r.run(500);
    EXPECT_EQ(r.missingRow({" 0 OK", "ON", "Ready"}), "") << r.screen();
}

// The forms a BASIC game of 2022 for the machine uses, typed as it lists
// them (mixed case too), run through to the end without an error.
TEST(Dialect, TheFormsOfAGameForTheMachineRun) {
    Rom r = booted();
    r.type("10 CLEAR 350:DIM S(160):INIT 0,0:TX 7,0,0:K=2\n"
           "20 SETET 65,\"3C7EFFDBFFFF66C3C300\":SETEG 90,\"FF818181818181818181\"\n"
           "30 ET 7,0,0:? \"A\";:ET 3,1,0:? \"A\";:EG K,0,0:? \"Z\";:EG K,0,7:? \"Z\";\n"
           "40 CursorX 12:CURSORY 24:? \"SCORE\";:Gosub 100\n"
           "50 PLAY\"T10O3AAAD50\":PLAY\"T20O1DDDA+50\":PLAY\"T10O1A4B4C4D4\":SOUND 15,1,7:SOUND 10,10,7\n"
           "60 DISPLAY 5:X=STICKX(1)+STICKY(2)+ACTION(1):IF KEY(0)=115 THEN 60\n"
           "70 TX 7,0,0:CURSORX 0:CURSORY 5:PRINT \"DONE\";X:END\n"
           "100 RETURN\nRUN");
    EXPECT_TRUE(r.runUntil("DONE 0", 8000)) << r.screen();
    EXPECT_EQ(r.serviceRow().substr(12, 5), "SCORE") << r.serviceRow();
    EXPECT_EQ(cell(r, 0, 0, 1), 0x80);  // ET: set 8
    EXPECT_EQ(cell(r, 1, 0, 1), 0x82);  // and double height
    EXPECT_EQ(cell(r, 2, 0, 1), 0xB0);  // EG: set 11
    EXPECT_EQ(cell(r, 3, 0, 2), 0x27);  // green on white
    r.type("LIST 40\n");
    r.run(1000);
    EXPECT_EQ(r.missingRow({"40 CURSORX 12:CURSORY 24:PRINT \"SCORE\";:", "GOSUB 100"}), "") << r.screen();
}
