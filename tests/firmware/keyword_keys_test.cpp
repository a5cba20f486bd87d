// CTRL with a key types the BASIC word printed above that key on the
// keyboard (the same table draws the graphic keyboard's panel).
#include <gtest/gtest.h>

#include <string>

#include "input/keyboard.h"
#include "rom_harness.h"

using morvix::fwtest::Rom;

namespace {

constexpr int kCtrl = 0, kShift = 58, kSpace = 59, kRet = 55, kP = 31;

std::string cursorRow(const Rom& r) { return r.row(r.m->mem.ram[1]); }  // CURY, 0x4001

void ctrlTap(Rom& r, int key) {
    morvix::vgKeyEvent(*r.m, kCtrl, 0);
    r.tap(key);
    morvix::vgKeyEvent(*r.m, kCtrl, 1);
}

}  // namespace

// Each word, from the keyboard matrix, as the editor shows it; SHIFT does not
// change it; a held key gives its word once; a key without a word (space)
// types its character.
TEST(KeywordKeys, CtrlWithAKeyTypesTheWordAboveIt) {
    int words = 0;
    for (int k = 0; k < 63; ++k) {
        const char* word = morvix::vgKeyWord[k];
        if (!word) continue;
        ++words;
        Rom r;
        r.run(300);
        ctrlTap(r, k);
        r.run(100);
        // TAB( and SPC( are tokens with their parenthesis.
        std::string typed = word;
        if (typed == "TAB" || typed == "SPC") typed += "(";
        EXPECT_EQ(cursorRow(r), typed) << morvix::vgKeyName[k] << "\n" << r.screen();
    }
    EXPECT_EQ(words, 47);

    Rom r;
    r.run(300);
    morvix::vgKeyEvent(*r.m, kCtrl, 0);
    morvix::vgKeyEvent(*r.m, kShift, 0);
    r.tap(kP, 1500);
    morvix::vgKeyEvent(*r.m, kShift, 1);
    r.tap(kSpace);
    morvix::vgKeyEvent(*r.m, kCtrl, 1);
    r.tap(kP);
    EXPECT_EQ(cursorRow(r), "PRINT P") << r.screen();
    r.tap(kRet);
    r.run(100);
    EXPECT_TRUE(r.shows("PRINT P\n 0\nReady")) << r.screen();
}

// A program reading INKEY$ gets the word's letters one after the other.
TEST(KeywordKeys, InkeyGetsTheWordALetterAtATime) {
    Rom r;
    r.run(300);
    r.type("10 K$=INKEY$:IF K$=\"\" THEN 10\n20 A$=A$+K$:IF LEN(A$)<5 THEN 10\n30 PRINT \"[\";A$;\"]\"\nRUN");
    r.run(200);
    ctrlTap(r, kP);
    EXPECT_TRUE(r.runToPrompt(2000)) << r.screen();
    EXPECT_TRUE(r.shows("\n[PRINT]\nReady")) << r.screen();
    // A program that reads part of a word: the rest is not typed at the prompt.
    r.type("NEW\n10 K$=INKEY$:IF K$=\"\" THEN 10\n20 PRINT \"[\";K$;\"]\"\nRUN");
    r.run(200);
    ctrlTap(r, kP);
    EXPECT_TRUE(r.runToPrompt(2000)) << r.screen();
    r.run(200);
    EXPECT_EQ(cursorRow(r), "") << r.screen();
    EXPECT_TRUE(r.shows("\n[P]\nReady\n")) << r.screen();
}
