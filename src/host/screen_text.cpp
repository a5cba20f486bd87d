#include "host/screen_text.h"

#include "video/ef9345.h"

namespace morvix {

namespace {

char printable(uint8_t code) {
    code &= 0x7F;
    return (code >= 0x20 && code < 0x7F) ? char(code) : ' ';
}

}  // namespace

std::vector<std::string> screenText(const Ef9345& v) {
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
                line += (at(o) & 0x80) ? ' ' : printable(at(o));
                line += (at(o + 2048) & 0x80) ? ' ' : printable(at(o + 2048));
            } else if (code16) {
                uint8_t attr = at(o), ch = at(o + 2048);
                line += ((attr & 0x80) || (ch & 0x80)) ? ' ' : printable(ch);
            } else {
                uint8_t ch = at(o), b = at(o + 2048);
                int set = b >> 4;
                line += (b < 0xC0 && set <= 1) ? printable(ch) : ' ';
            }
        }
        rows.push_back(line);
    }
    return rows;
}

}  // namespace morvix
