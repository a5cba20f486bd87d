// French letters typed into MORVIX BASIC show as themselves: the code the
// keyboard simulation gives each letter is the one the character generator
// draws that letter at (its artwork, read from the file it is built from),
// and the screen's text names them.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include "host/screen_text.h"
#include "rom_harness.h"
#include "video/ef9345.h"

using morvix::fwtest::Rom;

namespace {

using Glyph = std::array<uint8_t, 10>;

// Glyphs of set 0 by the name the artwork gives them.
std::map<std::string, Glyph> artGlyphs() {
    std::ifstream in(MORVIX_SOURCE_DIR "/resources/chargen/set0.txt");
    std::map<std::string, Glyph> glyphs;
    std::string text, name;
    int line = 10;
    while (std::getline(in, text)) {
        if (text.empty() || text[0] == ';') continue;
        if (text[0] == '@') {
            name = text.substr(4);
            glyphs[name] = {};
            line = 0;
        } else if (line < 10) {
            for (int k = 0; k < 8 && k < int(text.size()); ++k)
                if (text[k] == '#') glyphs[name][line] |= uint8_t(1 << k);
            ++line;
        }
    }
    return glyphs;
}

Glyph romGlyph(uint8_t code) {
    Glyph g{};
    for (int l = 0; l < 10; ++l) g[l] = morvix::builtinCharGenRom[(code & 3) + (code >> 2) * 64 + 4 * l];
    return g;
}

}  // namespace

TEST(BasicRom, TypedAccentedLettersShowAsThemselves) {
    // Windows-1252 bytes, as the keyboard simulation takes them.
    const std::pair<char, const char*> letters[] = {
        {'\xE0', "a grave"}, {'\xE2', "a circumflex"}, {'\xE7', "c cedilla"}, {'\xE8', "e grave"},
        {'\xE9', "e acute"}, {'\xEA', "e circumflex"}, {'\xEE', "i circumflex"}, {'\xEF', "i diaeresis"},
        {'\xF4', "o circumflex"}, {'\xF9', "u grave"}, {'\xFB', "u circumflex"}, {'\xA3', "pound"},
        {'\xBD', "one half"},
    };
    const std::map<std::string, Glyph> art = artGlyphs();
    std::string typed;
    for (auto [byte, name] : letters) typed += byte;

    Rom r;
    r.run(300);
    r.type("PRINT \"" + typed + "\"");
    ASSERT_TRUE(r.runToPrompt(2000)) << r.screen();
    int y = 0;
    while (y < 23 && r.row(y).rfind("PRINT", 0) != 0) ++y;
    ASSERT_LT(y, 23) << r.screen();
    ++y;  // what PRINT showed
    for (size_t i = 0; i < std::size(letters); ++i) {
        const char* name = letters[i].second;
        SCOPED_TRACE(name);
        ASSERT_EQ(art.count(name), 1u);
        int cell = (y + 8) * 64 + int(i);
        EXPECT_LE(r.m->video.videoRam[cell + 2048] >> 4, 1) << "set 0 (or its copy, set 1)";
        EXPECT_EQ(romGlyph(r.m->video.videoRam[cell]), art.at(name)) << "code " << int(r.m->video.videoRam[cell]);
    }
    // The screen's text (the headless runner's) reads them as they show.
    const std::string shown = "\u00e0\u00e2\u00e7\u00e8\u00e9\u00ea\u00ee\u00ef\u00f4\u00f9\u00fb\u00a3\u00bd";
    EXPECT_EQ(morvix::screenText(r.m->video)[size_t(y) + 1], shown + std::string(40 - std::size(letters), ' '));
}
