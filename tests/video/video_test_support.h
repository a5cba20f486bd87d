// Driving an Ef9345 through its data port the way a Z80 program does, and
// reading back the picture by EF9345 dots.
#pragma once

#include <cstring>
#include <memory>

#include "video/ef9345.h"

namespace morvix::testing {

// Indirect register write commands, by register index.
inline uint8_t indWrite(int reg) { return reg == regROR ? 0x87 : uint8_t(0x81 + reg - regTGS); }

struct Chip {
    std::unique_ptr<Ef9345> owner = std::make_unique<Ef9345>();
    Ef9345& v = *owner;

    Chip() {
        std::memcpy(v.charGenRom, builtinCharGenRom, sizeof v.charGenRom);
        v.dotWidth = 3;
        videoReset(v);
        initPalette(v);
    }

    void set(int r, uint8_t value) { videoDataWrite(v, uint8_t(0x20 + r), value); }
    uint8_t get(int r) { return videoDataRead(v, uint8_t(0x20 + r)); }
    void run(uint8_t command) { videoDataWrite(v, 0x28, command); }
    uint8_t status() { return videoDataRead(v, 0x20); }
    void main(uint8_t y, uint8_t x) { set(6, y), set(7, x); }
    void aux(uint8_t y, uint8_t x) { set(4, y), set(5, x); }
    void ind(int reg, uint8_t value) {
        set(1, value);
        run(indWrite(reg));
    }
    // KRF write at pointer (y, x).
    void krf(uint8_t y, uint8_t x, uint8_t c, uint8_t b, uint8_t a) {
        set(1, c), set(2, b), set(3, a);
        main(y, x);
        run(0x00);
    }
    // KRG write (16-bit code: attribute first, then character).
    void krg(uint8_t y, uint8_t x, uint8_t first, uint8_t second) {
        set(1, first), set(2, second);
        main(y, x);
        run(0x02);
    }
    void frame() { renderDisplayedRows(v); }

    uint32_t pixel(int x, int y) const { return v.screen.pixels[y * screenWidth + x]; }
    // The colour of dot k of line l of grid cell (column, row), 40-column dots.
    uint32_t dot(int column, int row, int k, int l) const { return pixel(column * 24 + 3 * k, row * 10 + l); }
    // The same in the 80-column code: half-column h (0-83), dot k of 6.
    uint32_t dot80(int half, int row, int k, int l) const { return pixel(half * 12 + 2 * k, row * 10 + l); }
};

inline const uint8_t* romGlyph(const Ef9345& v, int set, int code) {
    return v.charGenRom + set * 2048 + (code & 3) + (code >> 2) * 64;
}

inline constexpr uint32_t black = 0x000000, red = 0xFF0000, green = 0x00FF00, yellow = 0xFFFF00,
                          blue = 0x0000FF, magenta = 0xFF00FF, cyan = 0x00FFFF, white = 0xFFFFFF;

}  // namespace morvix::testing
