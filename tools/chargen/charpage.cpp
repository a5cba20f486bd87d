// Renders the built-in character generator through the EF9345 as a ROM would
// program it, one bitmap per set, to judge the artwork at its real size.
//
//   morvix-charpage <output folder>
//
// Writes set0.bmp ... set3.bmp, accents4.bmp and accents6.bmp (the accent
// sets), and columns80.bmp (set 0 in the 80-column code). Each page shows the 128
// characters of a set on four rows of 32, first touching each other in white
// on black, then on alternating blue and black backgrounds that show the
// cell bounds, and a line of sample text.
#include <cstdio>
#include <cstring>
#include <string>

#include "persistence/screenshot.h"
#include "video/ef9345.h"

using namespace morvix;

namespace {

void setReg(Ef9345& v, int r, uint8_t value) { videoDataWrite(v, uint8_t(0x20 + r), value); }
void command(Ef9345& v, uint8_t c) { videoDataWrite(v, 0x28, c); }

void indirect(Ef9345& v, uint8_t writeCommand, uint8_t value) {
    setReg(v, 1, value);
    command(v, writeCommand);
}

// KRF at EF9345 row r (bulk origin 8), column c.
void cell(Ef9345& v, int r, int c, uint8_t code, uint8_t b, uint8_t a) {
    setReg(v, 1, code);
    setReg(v, 2, b);
    setReg(v, 3, a);
    setReg(v, 6, uint8_t(r == 0 ? 0 : r + 7));
    setReg(v, 7, uint8_t(c));
    command(v, 0x00);
}

void text(Ef9345& v, int r, int c, const char* s, uint8_t a = 0x70) {
    for (; *s; ++s, ++c) cell(v, r, c, uint8_t(*s), 0x00, a);
}

void hexLabel(Ef9345& v, int r, int value) {
    char label[8];
    std::snprintf(label, sizeof label, "%02X", value);
    text(v, r, 1, label, 0x30);
}

void page(Ef9345& v, uint8_t b, const char* title) {
    for (int r = 1; r <= 24; ++r)
        for (int c = 0; c < 40; ++c) cell(v, r, c, ' ', 0x00, 0x70);
    text(v, 1, 1, title, 0x60);
    for (int row = 0; row < 4; ++row) {
        hexLabel(v, 3 + row, row * 32);
        hexLabel(v, 9 + 2 * row, row * 32);
        for (int i = 0; i < 32; ++i) {
            uint8_t code = uint8_t(row * 32 + i);
            cell(v, 3 + row, 4 + i, code, b, 0x70);
            cell(v, 9 + 2 * row, 4 + i, code, b, (i & 1) ? 0x70 : 0x74);
        }
    }
    text(v, 18, 1, "Portez ce vieux whisky au juge blond");
    text(v, 19, 1, "qui fume: THE QUICK BROWN FOX 0123456789");
    text(v, 21, 1, "(pg) [jq] {y,} <42.5%> #$&*+-/=?@!\"'_");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: morvix-charpage <output folder>\n");
        return 2;
    }
    static Ef9345 v;  // large: keep it off the stack
    std::memset(&v, 0, sizeof v);
    std::memcpy(v.charGenRom, builtinCharGenRom, sizeof v.charGenRom);
    v.dotWidth = 3;
    videoReset(v);
    initPalette(v);
    indirect(v, 0x87, 0x08);  // ROR: bulk from memory row 8
    indirect(v, 0x83, 0x07);  // PAT: service row and bulk shown
    indirect(v, 0x82, 0x00);  // MAT: black margins, no cursor

    struct Page {
        uint8_t b;
        const char* title;
        const char* file;
    };
    const Page pages[] = {
        {0x00, "SET 0: letters, digits, signs", "set0.bmp"},
        {0x10, "SET 1 (its code also underlines)", "set1.bmp"},
        {0x20, "SET 2: mosaics", "set2.bmp"},
        {0x30, "SET 3: graphic symbols", "set3.bmp"},
        {0x40, "ACCENTS: set 4 (bar, acute, grave)", "accents4.bmp"},
        {0x60, "ACCENTS: set 6 (dot, diaeresis, cedilla)", "accents6.bmp"},
    };
    int failures = 0;
    auto save = [&](const char* file) {
        std::string path = std::string(argv[1]) + "/" + file;
        ScreenshotResult r = saveScreenshot(v.screen, v.dotWidth, path);
        if (!r.written) {
            std::fprintf(stderr, "%s\n", r.reason.c_str());
            ++failures;
        }
    };
    for (const Page& p : pages) {
        page(v, p.b, p.title);
        renderDisplayedRows(v);
        save(p.file);
    }

    // Set 0 in the 80-column code, where only dots 0-5 show.
    indirect(v, 0x84, 0x67);  // DOR: white, or cyan for attribute bit 0
    indirect(v, 0x81, 0xC0);  // TGS: 80 columns
    const char* lines[] = {
        "The 80-column code shows dots 0-5 of each character of set 0:",
        " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]",
        "abcdefghijklmnopqrstuvwxyz  Portez ce vieux whisky au juge blond qui fume.",
    };
    for (int r = 0; r <= 24; ++r) {
        setReg(v, 6, uint8_t(r == 0 ? 0 : r + 7));
        setReg(v, 7, 0);
        setReg(v, 3, 0x00);
        for (int i = 0; i < 80; ++i) {
            const char* text = r >= 2 && r <= 4 ? lines[r - 2] : "";
            size_t n = std::strlen(text);
            setReg(v, 1, uint8_t(i < int(n) ? text[i] : (r == 6 ? i + 0x00 : r == 7 ? i + 0x50 : ' ')));
            if (r == 7 && i >= 48) setReg(v, 1, ' ');
            command(v, 0x51);  // KRL write, 80-column increment
        }
    }
    renderDisplayedRows(v);
    save("columns80.bmp");
    return failures ? 1 : 0;
}
