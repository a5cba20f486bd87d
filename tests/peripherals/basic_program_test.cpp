// BASIC program bytes: the tokeniser, LIST's text, the program image and
// the conversion of programs saved by earlier versions.
#include <gtest/gtest.h>

#include <cstdio>

#include "peripherals/basic_program.h"

namespace morvix::basic {
namespace {

std::vector<uint8_t> bytes(std::initializer_list<int> list) {
    std::vector<uint8_t> out;
    for (int b : list) out.push_back(uint8_t(b));
    return out;
}

std::string hex(const std::vector<uint8_t>& b) {
    std::string out;
    for (uint8_t c : b) {
        char two[4];
        std::snprintf(two, sizeof two, "%02X ", c);
        out += two;
    }
    return out;
}

std::vector<uint8_t> stored(const std::string& text) {
    std::vector<uint8_t> codes;
    std::string why;
    EXPECT_TRUE(fromUtf8(text, codes, why)) << why;
    return tokenise(codes);
}

TEST(BasicTokeniser, StoresLinesAsTheMachineDoesAndListsThemBack) {
    struct Case {
        const char* typed;
        std::vector<uint8_t> stored;
        const char* listed;  // nullptr: as typed
    } cases[] = {
        // Keywords in any case, variables in capitals, spaces as typed.
        {"Gosub 100", bytes({0x8C, ' ', 0x0E, 100, 0}), "GOSUB 100"},
        {"CursorX 12:CURSORY 24", bytes({0xAE, 'X', ' ', '1', '2', ':', 0xAE, 'Y', ' ', '2', '4'}),
         "CURSORX 12:CURSORY 24"},
        {"SETET 65,\"00ff\"", bytes({0xAB, 'T', ' ', '6', '5', ',', '"', '0', '0', 'f', 'f', '"'}), nullptr},
        {"?\"a\";x", bytes({0x94, '"', 'a', '"', ';', 'X'}), "PRINT\"a\";X"},
        {"   END", bytes({0x80}), "END"},
        {"X = 1", bytes({'X', ' ', 0xC1, ' ', '1'}), nullptr},
        // Operators always tokens, also inside a number's exponent.
        {"A=B*2/C^D-1E-5", bytes({'A', 0xC1, 'B', 0xBB, '2', 0xBC, 'C', 0xBD, 'D', 0xBA, '1', 'E', 0xBA, '5'}),
         nullptr},
        // Line numbers after GOTO, GOSUB, THEN, ELSE, RESTORE and in ON lists.
        {"IF R>160 THEN 27", bytes({0x8A, ' ', 'R', 0xC0, '1', '6', '0', ' ', 0xB6, ' ', 0x0E, 27, 0}), nullptr},
        {"IF A THEN 300 ELSE 7", bytes({0x8A, ' ', 'A', ' ', 0xB6, ' ', 0x0E, 0x2C, 1, ' ', 0xE4, ' ', 0x0E, 7, 0}),
         nullptr},
        {"ON Z GOSUB 1, 2 ,65529", bytes({0x90, ' ', 'Z', ' ', 0x8C, ' ', 0x0E, 1, 0, ',', ' ', 0x0E, 2, 0, ' ', ',',
                                          0x0E, 0xF9, 0xFF}),
         nullptr},
        {"RESTORE 191:RUN 10", bytes({0x8B, ' ', 0x0E, 191, 0, ':', 0x89, ' ', '1', '0'}), nullptr},
        // Not line numbers: too large, after a plain GOTO's comma, after ON ... THEN.
        {"GOTO 65530", bytes({0x88, ' ', '6', '5', '5', '3', '0'}), nullptr},
        {"GOTO 10,20", bytes({0x88, ' ', 0x0E, 10, 0, ',', '2', '0'}), nullptr},
        {"ON X GOTO 10:PRINT 1,2", bytes({0x90, ' ', 'X', ' ', 0x88, ' ', 0x0E, 10, 0, ':', 0x94, ' ', '1', ',', '2'}),
         nullptr},
        {"GOTO A", bytes({0x88, ' ', 'A'}), nullptr},
        // The longest keyword wins; keywords inside names are still keywords.
        {"DEFCHR 1:DEF FNA(X)", bytes({0xEC, ' ', '1', ':', 0x92, ' ', 0xB4, 'A', '(', 'X', ')'}), nullptr},
        {"LOADM:LOAD:SAVEM:SAVE", bytes({0xEA, ':', 0x9B, ':', 0xE9, ':', 0x9C}), nullptr},
        {"INPUT INP(1) MODEM MOD", bytes({0x84, ' ', 0xE6, '(', '1', ')', ' ', 0xB0, ' ', 0xE5}), nullptr},
        {"score", bytes({'S', 'C', 0xBF, 'E'}), "SCORE"},
        {"PRINT TAB(3);SPC(2)", bytes({0x94, ' ', 0xB2, '3', ')', ';', 0xB5, '2', ')'}), nullptr},
        // Kept as typed: strings, hex constants, REM, DATA up to its ':'.
        {"CALL &\"7fFF\"", bytes({0x9F, ' ', '&', '"', '7', 'f', 'F', 'F', '"'}), nullptr},
        {"REM Print goto 10:x", bytes({0x8E, ' ', 'P', 'r', 'i', 'n', 't', ' ', 'g', 'o', 't', 'o', ' ', '1', '0',
                                       ':', 'x'}),
         nullptr},
        {"DATA a+1,\"b:c\":print", bytes({0x83, ' ', 'a', '+', '1', ',', '"', 'b', ':', 'c', '"', ':', 0x94}),
         "DATA a+1,\"b:c\":PRINT"},
        {"PRINT \"open", bytes({0x94, ' ', '"', 'o', 'p', 'e', 'n'}), nullptr},
        // Accented letters as the machine's codes, in strings and out; the
        // firmware takes £ ½ ~ for < = ^ outside strings (bit 5 ignored).
        {"PRINT \"é£½~\"", bytes({0x94, ' ', '"', 0x12, 0x1C, 0x1D, '~', '"'}), nullptr},
        {"Aé£½~", bytes({'A', 0x12, 0xC2, 0xC1, 0xBD}), "Aé<=^"},
        // Our own words.
        {"CLS:COLOR 1:PLOT 1,2:UNPLOT 1,2:LINE 1,2,3,4:LOCATE 1,2",
         bytes({0xE0, ':', 0xE2, ' ', '1', ':', 0xEF, ' ', '1', ',', '2', ':', 0xF0, ' ', '1', ',', '2', ':', 0xF1,
                ' ', '1', ',', '2', ',', '3', ',', '4', ':', 0xED, ' ', '1', ',', '2'}),
         nullptr},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> got = stored(c.typed);
        EXPECT_EQ(hex(got), hex(c.stored)) << c.typed;
        EXPECT_EQ(listText(c.stored), c.listed ? c.listed : c.typed) << c.typed;
    }
}

TEST(BasicTokeniser, ListsWhatTypingCannotMake) {
    // A byte with no character, a token of no keyword, a mark cut by the line's end.
    EXPECT_EQ(listText(bytes({0x94, '"', 0x01, 0x7F, '"', 0xFA, 0x0E, 5})), "PRINT\"\\x01\\x7F\"\\xFA\\x0E\\x05");
    // Inside a string or REM a byte from 0x80 is no keyword.
    EXPECT_EQ(listText(bytes({'"', 0x80, '"', 0x8E, 0x80, 0x0E, 1, 0})), "\"\\x80\"REM\\x80\\x0E\\x01\\x00");
}

TEST(BasicText, HostCharacters) {
    std::vector<uint8_t> codes;
    std::string why;
    ASSERT_TRUE(fromUtf8("îéùïçûàâèôê£½ ~", codes, why)) << why;
    EXPECT_EQ(hex(codes), hex(bytes({0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D,
                                     ' ', '~'})));
    EXPECT_EQ(toUtf8(codes), "îéùïçûàâèôê£½ ~");
    const struct {
        const char* text;
        const char* reason;
    } refused[] = {
        {"A\tB", "the control character 0x09 (at character 2)"},
        {"\x7F", "the control character 0x7F"},
        {"x€", "U+20AC '€', a character the machine does not have (at character 2)"},
        {"\xE9t\xE9", "a byte 0xE9 that is not UTF-8 (at character 1)"},
        {"ab\xC3", "a byte 0xC3 that is not UTF-8 (at character 3)"},
    };
    for (const auto& r : refused) {
        EXPECT_FALSE(fromUtf8(r.text, codes, why)) << r.text;
        EXPECT_NE(why.find(r.reason), std::string::npos) << why;
    }
}

TEST(BasicProgram, ImageAtTheTextStartWithItsLinks) {
    std::vector<Line> lines;
    std::string why;
    ASSERT_TRUE(parseListing("\xEF\xBB\xBF" "20 GOTO 10\r\n\n  10 END\n", lines, why)) << why;
    std::vector<uint8_t> image = programImage(lines);
    // 10 END at 0x49FC, its link to 0x4A02; 20 GOTO 10 there, to 0x4A0C; the end.
    EXPECT_EQ(hex(image), hex(bytes({0x02, 0x4A, 10, 0, 0x80, 0, 0x0C, 0x4A, 20, 0, 0x88, ' ', 0x0E, 10, 0, 0, 0,
                                     0})));
    std::vector<Line> back;
    ASSERT_TRUE(readProgram(image, back, why)) << why;
    EXPECT_EQ(listProgram(back), "10 END\n20 GOTO 10\n");
    // What follows the end link is not the program's; a 0 inside a string ends the line.
    image.insert(image.end(), {1, 2, 3});
    ASSERT_TRUE(readProgram(image, back, why)) << why;
    EXPECT_EQ(back.size(), 2u);

    const struct {
        std::vector<uint8_t> image;
        const char* reason;
    } damaged[] = {
        {{}, "the program's end (a 0x0000 link) is missing"},
        {bytes({0x02, 0x4A, 10, 0, 0x80, 0}), "the program's end (a 0x0000 link) is missing"},
        {bytes({0x02, 0x4A, 10}), "the program's end (a 0x0000 link) is missing"},
        {bytes({0x02, 0x4A, 10, 0, 0x80}), "line 10 runs past the end of the block"},
        {bytes({0x02, 0x4A, 10, 0, 0x88, 0x0E, 10, 0}), "line 10 runs past the end of the block"},
    };
    for (const auto& d : damaged) {
        EXPECT_FALSE(readProgram(d.image, back, why)) << hex(d.image);
        EXPECT_EQ(why, d.reason);
    }
}

TEST(BasicProgram, ListingRefusalsNameTheLine) {
    const struct {
        const char* listing;
        const char* reason;
    } cases[] = {
        {"10 END\nPRINT 1\n", "line 2: no line number at its start"},
        {"0 END\n", "line 1: line number 0 is not in 1-65529"},
        {"\n65530 END\n", "line 2: line number 65530 is not in 1-65529"},
        {"99999999999999999999 END\n", "line 1: line number 99999999999999999999 is not in 1-65529"},
        {"10 PRINT \"\t\"\n", "line 1 (BASIC line 10): the control character 0x09 (at character 11)"},
        {"10 END\n20 A$=\"€\"\n", "line 2 (BASIC line 20): U+20AC"},
        {"10   \n", "line 1 (BASIC line 10): no text after the number"},
        {"10 END\n20 STOP\n10 REM\n", "line 3 (BASIC line 10): the line is already given at line 1"},
    };
    std::vector<Line> lines;
    std::string why;
    for (const auto& c : cases) {
        EXPECT_FALSE(parseListing(c.listing, lines, why)) << c.listing;
        EXPECT_EQ(why.rfind(c.reason, 0), 0u) << why;
    }
    std::string longest = "1 REM" + std::string(maxTypedLength - 5, 'x');
    EXPECT_TRUE(parseListing(longest, lines, why)) << why;
    EXPECT_FALSE(parseListing(longest + "x", lines, why));
    EXPECT_EQ(why, "line 1 (BASIC line 1): 256 characters, more than the 255 a typed line holds");
}

// Old records: number, record size (number + size + text + 0), text, 0; 0xFFFF ends.
std::vector<uint8_t> oldRecords(const std::vector<std::pair<uint16_t, std::vector<uint8_t>>>& lines) {
    std::vector<uint8_t> out;
    for (const auto& [number, text] : lines) {
        out.insert(out.end(), {uint8_t(number), uint8_t(number >> 8), uint8_t(text.size() + 4)});
        out.insert(out.end(), text.begin(), text.end());
        out.push_back(0);
    }
    out.insert(out.end(), {0xFF, 0xFF});
    return out;
}

TEST(BasicProgram, OldProgramsConvertToTheCurrentForm) {
    std::vector<uint8_t> records = oldRecords({
        // IF A>1 THEN 20: old IF 0x84, THEN 0x9F; '>' a character.
        {10, bytes({0x84, ' ', 'A', '>', '1', ' ', 0x9F, ' ', '2', '0'})},
        // PRINT TAB(3);"X+Y": TAB 0xB5 took no parenthesis.
        {20, bytes({0x8A, ' ', 0xB5, '(', '3', ')', ';', '"', 'X', '+', 'Y', '"'})},
        // AGR=1: no keyword is made of letters that were not one.
        {30, bytes({'A', 'G', 'R', '=', '1', ':', 0xC6, ' ', 'X', ' ', 0x85, ' ', '1', '0', ',', '3', '0'})},
        // DATA 1+2:REM a=b, DEFCHR 0xC7, LOADM 0xBC, CLEAR 0xCF, POS 0xD0.
        {40, bytes({0x9B, ' ', '1', '+', '2', ':', 0x88, ' ', 'a', '=', 'b'})},
        {50, bytes({0xC7, ':', 0xBC, ':', 0xCF, ':', 0xD0})},
        // The dialect's words as the versions just before numbered them: INIT 0xD1, CURSOR 0xD2, LPEN 0xE9.
        {60, bytes({0xD1, ':', 0xD2, 'X', ':', 0xE9, '(', '0', ')'})},
    });
    std::vector<Line> lines;
    std::string why;
    ASSERT_TRUE(readOldProgram(records, lines, why)) << why;
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(hex(lines[0].text), hex(bytes({0x8A, ' ', 'A', 0xC0, '1', ' ', 0xB6, ' ', 0x0E, 20, 0})));
    EXPECT_EQ(hex(lines[1].text), hex(bytes({0x94, ' ', 0xB2, '3', ')', ';', '"', 'X', '+', 'Y', '"'})));
    EXPECT_EQ(hex(lines[2].text), hex(bytes({'A', 'G', 'R', 0xC1, '1', ':', 0x90, ' ', 'X', ' ', 0x88, ' ', 0x0E, 10,
                                             0, ',', 0x0E, 30, 0})));
    EXPECT_EQ(hex(lines[3].text), hex(bytes({0x83, ' ', '1', '+', '2', ':', 0x8E, ' ', 'a', '=', 'b'})));
    EXPECT_EQ(hex(lines[4].text), hex(bytes({0xEC, ':', 0xEA, ':', 0x98, ':', 0xC9})));
    EXPECT_EQ(hex(lines[5].text), hex(bytes({0xA0, ':', 0xAE, 'X', ':', 0xDB, '(', '0', ')'})));
    EXPECT_EQ(listProgram(lines), "10 IF A>1 THEN 20\n20 PRINT TAB(3);\"X+Y\"\n30 AGR=1:ON X GOTO 10,30\n"
                                  "40 DATA 1+2:REM a=b\n50 DEFCHR:LOADM:CLEAR:POS\n60 INIT:CURSORX:LPEN(0)\n");

    const struct {
        std::vector<uint8_t> records;
        const char* reason;
    } damaged[] = {
        {{}, "the program's end (0xFFFF) is missing"},
        {bytes({10, 0, 3, 0}), "the record of line 10 is damaged"},
        {bytes({10, 0, 9, 0x80, 0}), "the record of line 10 is damaged"},
        {bytes({10, 0, 5, 0x80, 1, 0xFF, 0xFF}), "the record of line 10 is damaged"},
        {oldRecords({{7, bytes({0xEA})}}), "line 7 holds a byte that is no token"},
        {bytes({10, 0, 5, 0x80, 0}), "the program's end (0xFFFF) is missing"},
    };
    for (const auto& d : damaged) {
        EXPECT_FALSE(readOldProgram(d.records, lines, why)) << hex(d.records);
        EXPECT_EQ(why, d.reason);
    }
}

TEST(BasicProgram, EveryKeywordTokenisesToItsToken) {
    for (int t = 0x80; t < 0x100; ++t) {
        const char* kw = keywordOf(uint8_t(t));
        if (!kw) {
            EXPECT_GE(t, 0xF2);
            continue;
        }
        std::string text = kw;
        std::vector<uint8_t> codes(text.begin(), text.end());
        EXPECT_EQ(hex(tokenise(codes)), hex(bytes({t}))) << kw;
    }
    for (int t = 0x80; t <= 0xE9; ++t) EXPECT_NE(oldKeywordOf(uint8_t(t)), nullptr) << t;
    EXPECT_EQ(oldKeywordOf(0xEA), nullptr);
}

}  // namespace
}  // namespace morvix::basic
