#include "host/screen_text.h"

#include "video/ef9345.h"

namespace morvix {

namespace {

// What the character generator draws at set 0's codes 0x10-0x1F, the ones
// BASIC prints: the French letters at the VG5000's codes, the signs around
// them. Below are control codes (and a cleared memory's zeros): blanks.
const char* const signCodes[16] = {
    "\u00a7", "\u00ee", "\u00e9", "\u00f9", "\u00ef", "\u00e7", "\u00fb", "\u00e0",
    "\u00e2", "\u00e8", "\u00f4", "\u00ea", "\u00a3", "\u00bd", "~",      "\u00d7",
};

std::string printable(uint8_t code) {
    code &= 0x7F;
    if (code >= 0x10 && code < 0x20) return signCodes[code - 0x10];
    return std::string(1, code >= 0x20 && code < 0x7F ? char(code) : ' ');
}

}  // namespace

std::vector<std::string> screenText(const Ef9345& v) {
    const std::string blank = " ";
    const uint8_t tgs = v.videoRegs[regTGS], pat = v.videoRegs[regPAT], ror = v.videoRegs[regROR];
    const int mode = ((pat >> 7) & 1) * 4 + (tgs >> 6);
    const bool cols80 = mode == 3;
    const bool code16 = mode == 4;
    const int pageBase = ((ror >> 7) & 1) * 16384 + ((ror >> 5) & 1) * 8192 + ((ror >> 6) & 1) * 4096;
    auto at = [&](int offset) { return v.videoRam[offset & 0x3FFF]; };

    std::vector<std::string> rows;
    for (int r = 0; r < 25; ++r) {
        int y = r == 0 ? (tgs >> 5) & 1 : r + (ror & 0x1F) - 1;
        std::string line;
        for (int c = 0; c < 40; ++c) {
            int o = pageBase + y * 64 + c;
            if (cols80) {
                line += (at(o) & 0x80) ? blank : printable(at(o));
                line += (at(o + 2048) & 0x80) ? blank : printable(at(o + 2048));
            } else if (code16) {
                uint8_t attr = at(o), ch = at(o + 2048);
                line += ((attr & 0x80) || (ch & 0x80)) ? blank : printable(ch);
            } else {
                uint8_t ch = at(o), b = at(o + 2048);
                int set = b >> 4;
                line += (b < 0xC0 && set <= 1) ? printable(ch) : blank;
            }
        }
        rows.push_back(line);
    }
    return rows;
}

}  // namespace morvix
