// The window-free parts of the shell: texts and their conversion, the
// version text, zoom arithmetic, status texts, base names, numbered files,
// and the key translation tables.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QString>

#include "host/qt_keys.h"
#include "input/text_codes.h"
#include "machine/machine.h"
#include "peripherals/cassette.h"
#include "peripherals/sd_card.h"
#include "shell/languages.h"
#include "shell/reason_texts.h"
#include "shell/shell_logic.h"
#include "shell/texts.h"
#include "shell_test_support.h"

namespace morvix {
namespace {

// Decodes a row from UTF-8 so that the tests compare and count characters, not bytes. Language 0
// is French and 1 is English throughout these tests.
QString text(int row, int language) { return QString::fromUtf8(messageUtf8(row, language)); }

// Most rows are looked up through translated() with the row's source text, so row 0 still holds
// its raw %s here; the version is put in by messageUtf8, which has its own test below.
TEST(Texts, RowsShowTheirCharactersInBothLanguages) {
    struct Case {
        int row;
        const char* french;
        const char* english;
    };
    // The null pointers of row 16 mark it as a special case. It has to leave the loop body through
    // continue, because its expected texts are in the branch and not in this table.
    const Case cases[] = {
        {0, " MORVIX %s - Emulateur VG5000\u00b5 Philips/Radiola/Schneider",
         " MORVIX %s - Philips/Radiola/Schneider VG5000\u00b5 emulator"},
        {10, " MORVIX - Anomalie", " MORVIX - Warning"},
        {12, " MORVIX - Confirmation", " MORVIX - Acknowledgment"},
        {16, nullptr, nullptr},
        {22, "Fin de cassette. Rembobinage n\u00e9cessaire.", "End of tape. Please rewind."},
        {52, "Copier l' \u00e9cran...", "Save screenshot..."},
        {57, "D\u00e9marrage \u00e0 froid", "Hard reset"},
        {64, "Magn\u00e9tophone...", "Tape unit..."},
        {80, "Largeur", " Width"},
        {107, "Rafra\u00eechir", "Refresh"},
        {132, "Nouvelle copie d'\u00e9cran effectu\u00e9e", "New screenshot saved"},
        {145, "Erreur d'acc\u00e8s au presse-papier", "Clipboard access error"},
    };
    for (const Case& c : cases) {
        if (c.row == 16) {
            // The advice keeps its three lines.
            EXPECT_EQ(text(16, 0).count('\n'), 2);
            EXPECT_EQ(text(16, 1), "In case of repetitive warning,\nreset emulated computer or modify\n"
                                   "options settings before clicking OK");
            continue;
        }
        EXPECT_EQ(translated(0, "Messages", messageSource(c.row)), QString::fromUtf8(c.french)) << c.row;
        EXPECT_EQ(translated(1, "Messages", messageSource(c.row)), QString::fromUtf8(c.english)) << c.row;
    }
}

// Works in both directions: a row in the list must have a source and a text in both languages, and
// a row outside it must lack at least one of the three. Adding or removing a message row therefore
// means changing the list here as well.
TEST(Texts, EveryRowThatIsShownHasBothTextsAndTheOthersAreEmpty) {
    const int shown[] = {0,  1,  2,  3,  4,  5,  6,  8,  10, 11, 12, 15, 16, 17, 18, 19, 20, 21, 22, 24, 25,
                         30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 90, 91, 94, 95, 96, 97, 99, 100, 101,
                         102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 120, 121, 122, 123, 124, 125,
                         127, 128, 129, 130, 132, 133, 134, 135, 136, 137, 138, 140, 142, 143, 145};
    std::set<int> expected(std::begin(shown), std::end(shown));
    expected.insert({23, 26, 27, 28});  // the printer and SD image notifications, ours
    for (int r = 46; r <= 68; ++r) if (r != 69) expected.insert(r);
    for (int r = 70; r <= 89; ++r) expected.insert(r);
    for (int row = 0; row < messageRowCount; ++row) {
        bool has = *messageSource(row) && !text(row, 0).isEmpty() && !text(row, 1).isEmpty();
        EXPECT_EQ(has, expected.count(row) == 1) << row;
    }
    // Row numbers with no message give an empty string and not a null pointer, which is what lets
    // the loop above dereference messageSource(row) without a check.
    EXPECT_STREQ(messageSource(-1), "");
    EXPECT_STREQ(messageSource(150), "");
    EXPECT_TRUE(text(150, 0).isEmpty());
}

// Windows-1252 differs from Latin-1 in the block 0x80 to 0x9F. There 0x80 becomes the euro sign
// and the unassigned 0x81 becomes the replacement character U+FFFD. From 0xA0 up the byte is the
// code point itself, so 0xB5 gives U+00B5.
TEST(Texts, Windows1252IsConvertedWholeIncludingItsOwnBlock) {
    struct Case {
        std::string in;
        const char* out;
    };
    const Case cases[] = {
        {"\x80", "\u20ac"}, {"\x9C", "\u0153"}, {"\x92", "\u2019"}, {"\x85", "\u2026"},
        {"\x81", "\ufffd"}, {"\xB5", "\u00b5"}, {"\xD7\xF7", "\u00d7\u00f7"}, {"plain", "plain"},
    };
    for (const Case& c : cases) EXPECT_EQ(cp1252ToUtf8(c.in), c.out) << c.out;
}

// The third argument takes the place of %s in the row, so the title and the about text show the
// same version form.
TEST(Texts, VersionGoesIntoTheTitleAndTheAboutRow) {
    EXPECT_EQ(messageUtf8(0, 1, "2023.03.05"), " MORVIX 2023.03.05 - Philips/Radiola/Schneider VG5000\u00b5 emulator");
    EXPECT_EQ(messageUtf8(2, 0, "2022.02.19"), "MORVIX - Version 2022.02.19");
}

// The reasons the core really gives, as a French box shows them: every
// phrase in French, the user's paths exactly as they are.
TEST(Texts, ReasonsFromTheCoreAreShownInFrenchWithTheirPathsKept) {
    // The first two reasons come from real failed loads, so a change of wording in the core shows
    // up here as a phrase that is no longer translated.
    test::ScratchFolder dir;
    Machine m;
    // The path itself holds English words close to those of the system's reason. They must come
    // through unchanged, which a plain search and replace over the whole sentence could spoil.
    const std::string missing = dir.file("no such folder/tape file.k7");
    ASSERT_FALSE(loadTape(m, true, missing));  // a new tape, where it cannot be made
    const std::string tapeReason = m.tape.lastError;
    ASSERT_FALSE(loadSdImage(m, true, dir.path()));  // a folder
    const std::string sdReason = m.sd.lastError;
    const struct Case {
        std::string english, french;
    } cases[] = {
        {tapeReason, "impossible de cr\u00e9er le fichier cassette '" + missing + "': aucun fichier ou dossier de ce nom"},
        {sdReason, "impossible d'ouvrir l'image SD '" + dir.path() + "': ce n'est pas un fichier ordinaire"},
        {"cannot write SD image '/tmp/full/a.sd': No space left on device",
         "impossible d'\u00e9crire l'image SD '/tmp/full/a.sd': plus de place sur le p\u00e9riph\u00e9rique"},
        {"something new: 'x'", "something new: 'x'"},  // not in the table: as it came
    };
    for (const Case& c : cases) {
        // In French the opening phrase and the reason after the path are both replaced while the
        // quoted path stays. In English the reason is returned as it came, and so is a sentence
        // the table does not know, in either language.
        EXPECT_EQ(reasonText(c.english, 0), c.french);
        EXPECT_EQ(reasonText(c.english, 1), c.english);
    }
}

// The input has the form of the compiler's __DATE__, where a day below 10 is padded with a space:
// "Mar  5 2023" must give 05 and not a blank. An unknown month name or an empty date gives an
// empty version.
TEST(ShellLogic, VersionTextFromTheBuildDate) {
    struct Case {
        const char* date;
        const char* version;
    };
    for (Case c : {Case{"Feb 19 2022", "2022.02.19"}, Case{"Mar  5 2023", "2023.03.05"},
                   Case{"Dec 31 1999", "1999.12.31"}, Case{"Jan  1 2030", "2030.01.01"},
                   Case{"Foo 10 2020", ""}, Case{"", ""}})
        EXPECT_EQ(versionTextFromDate(c.date), c.version) << c.date;
    // The date of the build changes, so just the length is checked: four digits, a dot, two
    // digits, a dot and two digits make 10.
    EXPECT_EQ(versionText().size(), 10u);
}

// The picture is 336 x 270 at 100 %. At 333 % the height is 899.1, stored as 899; the way back is
// (899 * 100 + 135) / 270 = 333. Adding half the divisor before the division is what makes each
// pair in the table return to its own zoom.
TEST(ShellLogic, ZoomSizesRoundHalvesUpBothWays) {
    struct Case {
        int zw, zh;
        PixelSize client;
    };
    for (Case c : {Case{200, 200, {672, 540}}, Case{100, 100, {336, 270}}, Case{1, 1, {3, 3}},
                   Case{150, 333, {504, 899}}, Case{999, 999, {3357, 2697}}}) {
        EXPECT_EQ(clientSizeForZoom(c.zw, c.zh), c.client) << c.zw;
        EXPECT_EQ(zoomForClientSize(c.client), (PixelSize{c.zw, c.zh})) << c.zw;
    }
    // A window dragged wider than 999 % stores what it measures.
    EXPECT_EQ(zoomForClientSize({3400, 540}).width, 1012);
    // The first frame value counts on both sides, 672 + 2 * 4 = 680, and the other two add to the
    // height, 540 + 50 + 30 = 620.
    WindowFrame frame{4, 50, 30};
    Settings s;
    PixelSize outer = outerSizeForZoom(s, frame);
    EXPECT_EQ(outer, (PixelSize{680, 620}));
    // Both zooms are moved away from 200 first, so the checks below can pass only if
    // zoomFromOuterSize writes both fields.
    s.zoomWidthPercent = s.zoomHeightPercent = 1;
    zoomFromOuterSize(s, frame, outer);
    EXPECT_EQ(s.zoomWidthPercent, 200);
    EXPECT_EQ(s.zoomHeightPercent, 200);
}

TEST(ShellLogic, StatusBarTexts) {
    Settings s;
    EXPECT_EQ(statusMachineText(s), "VG5000 v1.1  16K  4000kHz");
    s.romChoice = 2;
    s.ramSizeIndex = 2;
    s.cpuKhz = 400;
    EXPECT_EQ(statusMachineText(s), "VG5000 v1.2  48K  400kHz");

    s.tapePath = "/home/me/GAMES.K7";
    // A remembered path is not enough for a text: with the loaded flag false the part stays empty.
    EXPECT_EQ(statusTapeText(s, false, 0, 0), "");
    // Position and length are shown in blocks of 512 bytes: 1536 / 512 = 3 and 6144 / 512 = 12. A
    // block begun is not counted, so 1000 gives 1.
    EXPECT_EQ(statusTapeText(s, true, 1536, 6144), "0003/0012 (R) GAMES.K7");
    EXPECT_EQ(statusTapeText(s, true, 1000, 6144), "0001/0012 (R) GAMES.K7");
    s.tapeWriteProtected = false;
    EXPECT_EQ(statusTapeText(s, true, 0, 0), "0000/0000 (W) GAMES.K7");

    EXPECT_EQ(statusSdText(s, 0, 0), "");
    s.sdPath = "/cards/BIG.SD";
    // The card text counts in units of 1024, unlike the tape's 512, and has no letter for write
    // protection.
    EXPECT_EQ(statusSdText(s, 5 * 1024, 64 * 1024), "0005/0064 BIG.SD");
}

// The name is what follows the last slash. A path with no slash gives an empty name, not the whole
// text, so callers need to pass a full path.
TEST(ShellLogic, BaseName) {
    struct Case {
        const char* path;
        const char* base;
    };
    for (Case c : {Case{"/games/TEST.K7", "TEST.K7"}, Case{"TEST.K7", ""}, Case{"/a/b/", ""},
                   Case{"/x", "x"}, Case{"", ""}})
        EXPECT_EQ(baseName(c.path), c.base) << c.path;
}

TEST(ShellLogic, NextFreeNumberTakesTheFirstGap) {
    test::ScratchFolder dir;
    std::string folder = dir.path() + "/";
    EXPECT_EQ(nextFreeNumber(folder, ".bmp"), folder + "morvix01.bmp");
    test::writeBytes(folder + "morvix01.bmp", {1});
    test::writeBytes(folder + "morvix03.bmp", {1});
    EXPECT_EQ(nextFreeNumber(folder, ".bmp"), folder + "morvix02.bmp");
    EXPECT_EQ(nextFreeNumber(folder, ".mrx"), folder + "morvix01.mrx");
    char name[32];
    for (int n = 1; n <= 99; ++n) {
        std::snprintf(name, sizeof name, "morvix%02d.bmp", n);
        test::writeBytes(folder + name, {1});
    }
    // With 01 to 99 all taken there is no third digit to fall back on; the empty result tells the
    // caller that no name is free.
    EXPECT_EQ(nextFreeNumber(folder, ".bmp"), "");
}

// Bit 0x100 is the extended flag. It keeps apart keys that share a low byte: evdev 28 gives 0x01C
// and 96 gives 0x11C. A key without a word gives 0.
TEST(KeyCodes, XkbCodesBecomeSetOneWordsWithTheExtendedFlag) {
    struct Case {
        uint32_t evdev;
        int32_t word;
    };
    const Case cases[] = {
        {1, 0x001},   {16, 0x010},  {28, 0x01C},  {29, 0x01D},  {42, 0x02A},  {54, 0x036},
        {57, 0x039},  {58, 0x03A},  {59, 0x03B},  {68, 0x044},  {69, 0x145},  {71, 0x047},
        {72, 0x048},  {76, 0x04C},  {78, 0x04E},  {79, 0x04F},  {83, 0x053},  {86, 0x056},
        {87, 0x057},  {88, 0x058},  {96, 0x11C},  {97, 0x11D},  {98, 0x135},  {100, 0x138},
        {102, 0x147}, {103, 0x148}, {104, 0x149}, {105, 0x14B}, {106, 0x14D}, {107, 0x14F},
        {108, 0x150}, {109, 0x151}, {110, 0x152}, {111, 0x153}, {119, 0x045}, {125, 0x15B},
        {99, 0x137},  {84, 0},      {300, 0},
    };
    // XKB key codes are the evdev codes plus 8, hence the addition. Code 0 lies below that offset
    // and must give 0 instead of wrapping round in the unsigned subtraction.
    for (Case c : cases) EXPECT_EQ(scanCodeFromXkb(c.evdev + 8), c.word) << c.evdev;
    EXPECT_EQ(scanCodeFromXkb(0), 0);
}

// This table serves events that carry no native code, so a letter stands for its place on a French
// keyboard: A maps to 0x010 and Q to 0x01E. The keypad flag chooses between keys with one Qt name,
// as Key_Up gives 0x148 without it and 0x048 with it.
TEST(KeyCodes, QtKeysWithoutNativeCodesUseTheAzertyPositions) {
    struct Case {
        int key;
        bool keypad;
        int32_t word;
    };
    const Case cases[] = {
        {Qt::Key_A, false, 0x010}, {Qt::Key_Q, false, 0x01E}, {Qt::Key_Z, false, 0x011},
        {Qt::Key_W, false, 0x02C}, {Qt::Key_M, false, 0x027}, {Qt::Key_1, false, 0x002},
        {Qt::Key_0, false, 0x00B}, {Qt::Key_Return, false, 0x01C}, {Qt::Key_Enter, true, 0x11C},
        {Qt::Key_5, true, 0x04C},  {Qt::Key_8, true, 0x048},  {Qt::Key_Slash, true, 0x135},
        {Qt::Key_Plus, true, 0x04E}, {Qt::Key_Up, false, 0x148}, {Qt::Key_Up, true, 0x048},
        {Qt::Key_Backspace, false, 0x00E}, {Qt::Key_Tab, false, 0x00F}, {Qt::Key_Colon, false, 0x034},
        {Qt::Key_Exclam, false, 0x035}, {Qt::Key_Dollar, false, 0x01B}, {Qt::Key_Less, false, 0x056},
        {Qt::Key_F12, false, 0x058}, {Qt::Key_unknown, false, 0},
    };
    for (Case c : cases) EXPECT_EQ(scanCodeFromQtKey(c.key, c.keypad), c.word) << std::hex << c.key;
    // The fourth argument is the native scan code, 16 plus the XKB offset of 8. Were the label
    // used, Key_Q would give 0x01E; a native code of 0 in the second event means there is none and
    // brings that fallback into play.
    QKeyEvent native(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, 16 + 8, 0, 0);
    EXPECT_EQ(scanCodeWord(native), 0x010);  // the native code wins over the label
    QKeyEvent bare(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, 0, 0, 0);
    EXPECT_EQ(scanCodeWord(bare), 0x01E);
}

}  // namespace
}  // namespace morvix
