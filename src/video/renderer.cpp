// EF9345 renderer: one EF9345 row per row period into the ScreenBuffer.
//
// A composed 40- or 80-column character has only two dot values (foreground
// and background; underline and enlargement just move them around), so it is
// carried as one byte of dots per line plus the two colours and plotted with
// 4-pixel vector stores from a lane-mask table. A frame is 1 MB of pixels and
// is drawn 50 times per emulated second; per-pixel palette lookups would cost
// more than the rest of the machine. Only quadrichrome cells, with up to four
// colours, go through the generic dot-array drawCell8.
#include <cstring>

#include "video/ef9345.h"

namespace morvix {

namespace {

constexpr unsigned ramMask = 0x3FFF;
constexpr int cellPixels = 24;
constexpr int cellLines = 10;
constexpr int rowStride = screenWidth;

typedef uint32_t Px4 __attribute__((vector_size(16)));

struct PixelTables {
    uint32_t laneMask[16][4];  // lane j all ones when bit j of the index is set
    uint32_t spread3[256];     // dot k of a 40-column line -> pixels 3k..3k+2
    uint16_t spread2[64];      // dot k of an 80-column line -> pixels 2k, 2k+1
    uint8_t leftDouble[256];   // dots 0-3 stretched over the 8 dots
    uint8_t rightDouble[256];  // dots 4-7 stretched over the 8 dots
};

constexpr PixelTables makePixelTables() {
    PixelTables t{};
    for (int n = 0; n < 16; ++n)
        for (int j = 0; j < 4; ++j) t.laneMask[n][j] = (n >> j) & 1 ? 0xFFFFFFFFu : 0u;
    for (int b = 0; b < 256; ++b) {
        uint32_t m = 0;
        uint8_t left = 0, right = 0;
        for (int k = 0; k < 8; ++k) {
            if ((b >> k) & 1) m |= 7u << (3 * k);
            if ((b >> (k / 2)) & 1) left = uint8_t(left | 1 << k);
            if ((b >> (4 + k / 2)) & 1) right = uint8_t(right | 1 << k);
        }
        t.spread3[b] = m;
        t.leftDouble[b] = left;
        t.rightDouble[b] = right;
    }
    for (int b = 0; b < 64; ++b) {
        uint16_t m = 0;
        for (int k = 0; k < 6; ++k)
            if ((b >> k) & 1) m = uint16_t(m | 3u << (2 * k));
        t.spread2[b] = m;
    }
    return t;
}

constexpr PixelTables tables = makePixelTables();

inline Px4 lanes(unsigned nibble) {
    Px4 m;
    std::memcpy(&m, tables.laneMask[nibble], sizeof m);
    return m;
}

inline void store(uint32_t* dst, Px4 p) { std::memcpy(dst, &p, sizeof p); }

// 4 x nibbles pixels: foreground where the mask bit is set.
template <int Nibbles>
inline void plotMasked(uint32_t* dst, uint32_t mask, Px4 bg, Px4 diff) {
    for (int i = 0; i < Nibbles; ++i) store(dst + 4 * i, bg ^ (lanes((mask >> (4 * i)) & 15) & diff));
}

// A two-colour 8 x 10 character: bit k of lines[L] is dot k of line L.
inline void plotGlyph8(uint32_t* dst, const uint8_t lines[cellLines], uint32_t fg, uint32_t bg) {
    Px4 b = Px4{} + bg;
    Px4 diff = b ^ fg;
    for (int l = 0; l < cellLines; ++l, dst += rowStride)
        plotMasked<6>(dst, tables.spread3[lines[l]], b, diff);
}

// A two-colour 6 x 10 character of the 80-column code (12 pixels wide).
inline void plotGlyph6(uint32_t* dst, const uint8_t lines[cellLines], uint32_t fg, uint32_t bg) {
    Px4 b = Px4{} + bg;
    Px4 diff = b ^ fg;
    for (int l = 0; l < cellLines; ++l, dst += rowStride)
        plotMasked<3>(dst, tables.spread2[lines[l] & 0x3F], b, diff);
}

// Cells first..last of the cell row starting at dst, all one colour.
inline void fillCells(uint32_t* dst, int first, int last, uint32_t colour) {
    Px4 p = Px4{} + colour;
    int count = (last - first + 1) * cellPixels / 4;
    dst += first * cellPixels;
    for (int l = 0; l < cellLines; ++l, dst += rowStride)
        for (int i = 0; i < count; ++i) store(dst + 4 * i, p);
}

// What stays fixed over one row.
struct RowContext {
    const uint8_t* sets[16];
    const uint8_t* ram;
    uint32_t page;
    int rowBase;       // Y x 64 of cellOffset
    int cursorOffset;  // cellOffset value of the cell that carries the cursor
    uint8_t tgs, mat, pat, dor;
    uint8_t cursorMode;
    bool flashOn;
    bool plain;
    const uint32_t* palette;
    uint32_t* pixels;  // top-left pixel of the cell row
};

int serviceOrBulkRow(const Ef9345& v, int r) {
    if (r == 0) return (v.videoRegs[regTGS] >> 5) & 1;
    // Not wrapped: origins above 8 read on into the next 2 KB block.
    return r + (v.videoRegs[regROR] & 0x1F) - 1;
}

// Size states of columns 1, 4 and 5 (left part of a wide character) make the
// cell to their right read its left neighbour's bytes.
inline bool showsLeftNeighbour(uint8_t tgs, const int8_t* sizeState, int c) {
    if ((tgs & 0x80) || c == 0) return false;
    int s = sizeState[c - 1];
    return s == 1 || s == 4 || s == 5;
}

inline int cellOffsetIn(const Ef9345& v, const RowContext& x, int c) {
    return x.rowBase + (showsLeftNeighbour(x.tgs, v.sizeState, c) ? c - 1 : c);
}

inline uint8_t cellByte(const RowContext& x, int o, int byte) {
    return x.ram[(x.page + unsigned(o) + unsigned(byte) * 2048u) & ramMask];
}

RowContext makeRowContext(Ef9345& v, int r) {
    RowContext x;
    const uint8_t* regs = v.videoRegs;
    for (int s = 0; s < 16; ++s) {
        const CharSetOrigin& origin = v.charSetTable[s];
        const uint8_t* base = origin.source == glyphsInRom       ? v.charGenRom
                              : origin.source == glyphsInAccents ? v.accentTable
                                                                 : v.videoRam;
        // Origins and glyph offsets stay below 16 KB, so lines never leave the array.
        x.sets[s] = base + (origin.offset & (origin.source == glyphsInRam ? 0x3FFF : 0x1FFF));
    }
    x.ram = v.videoRam;
    x.page = v.pageBase;
    x.rowBase = serviceOrBulkRow(v, r) * 64;
    uint8_t y = regs[6];
    int cursorRow = (y & 0x18) ? (y & 0x1F) : (y & 1);
    x.cursorOffset = cursorRow * 64 + (regs[7] & 0x3F);
    x.tgs = regs[regTGS];
    x.mat = regs[regMAT];
    x.pat = regs[regPAT];
    x.dor = regs[regDOR];
    x.cursorMode = (x.mat >> 4) & 7;
    x.flashOn = v.flashPhase == 1;
    x.plain = v.plainColours;
    x.palette = v.palette;
    x.pixels = v.screen.pixels + (r + 1) * cellLines * rowStride;
    return x;
}

inline const uint8_t* glyphOrigin(const RowContext& x, int set, int k) {
    return x.sets[set] + (k & 3) + ((k >> 2) & 0x1F) * 64;
}

void enlarge(uint8_t lines[cellLines], int part) {
    if ((part & 0xA) == 0)
        for (int l = 0; l < cellLines; ++l) lines[l] = tables.leftDouble[lines[l]];
    else if ((part & 0x5) == 0)
        for (int l = 0; l < cellLines; ++l) lines[l] = tables.rightDouble[lines[l]];
    if ((part & 0xC) == 0) {
        for (int l = cellLines - 1; l >= 0; --l) lines[l] = lines[l / 2];
    } else if ((part & 0x3) == 0) {
        for (int l = 0; l < cellLines; ++l) lines[l] = lines[5 + l / 2];
    }
}

struct CellFlags {
    bool insert, flash, conceal, negative, underline;
};

inline void composeCell(const RowContext& x, int o, int c, int bg, int fg, CellFlags f,
                        const uint8_t* glyph, int part) {
    if (f.flash && (x.pat & 0x40) && x.flashOn) fg = bg;
    if (f.conceal && (x.pat & 0x08)) fg = bg;
    if (f.negative) {
        int t = fg;
        fg = bg;
        bg = t;
    }
    int insertMode = (x.pat >> 4) & 3;
    if (insertMode == 3) {
        fg += 8;
        bg += 8;
    } else if (!f.insert) {
        fg += 8;
        if (insertMode != 0) bg += 8;
    }
    bool underline = f.underline;
    if (o == x.cursorOffset && x.cursorMode >= 4 && (x.cursorMode < 6 || x.flashOn)) {
        if (x.cursorMode & 1) {
            underline = !underline;
        } else {
            fg ^= 7;
            bg ^= 7;
        }
    }
    uint8_t lines[cellLines];
    for (int l = 0; l < cellLines; ++l) lines[l] = glyph[4 * l];
    if (underline) lines[9] = 0xFF;
    if (part) enlarge(lines, part);
    plotGlyph8(x.pixels + (c + 1) * cellPixels, lines, x.palette[fg & 15], x.palette[bg & 15]);
}

void drawQuadrichrome(Ef9345& v, int c, uint8_t code, uint8_t b, uint8_t a, int r) {
    v.sizeState[c] = 0;
    uint8_t colours[4] = {7, 7, 7, 7};
    for (int j = 0, n = 0; j < 8 && n < 4; ++j)
        if ((a >> j) & 1) colours[n++] = uint8_t(j);
    int blockNumber = 4 * ((b >> 5) & 1) + 2 * ((b >> 3) & 1) + ((b >> 4) & 1);
    int origin = blockNumber * 2048 + (code & 3) + ((code >> 2) & 0x1F) * 64;
    bool stretched = b & 0x02;
    if (stretched && (b & 0x04)) origin += 20;
    uint8_t dots[80];
    for (int l = 0; l < cellLines; ++l) {
        uint8_t g = v.videoRam[origin + 4 * (stretched ? l >> 1 : l)];
        for (int m = 0; m < 4; ++m) dots[l * 8 + 2 * m] = dots[l * 8 + 2 * m + 1] = colours[(g >> (2 * m)) & 3];
    }
    drawCell8(v, dots, c + 1, r + 1);
}

void renderCell24(Ef9345& v, const RowContext& x, int c, int r) {
    int o = cellOffsetIn(v, x, c);
    uint8_t code = cellByte(x, o, 0), b = cellByte(x, o, 1), a = cellByte(x, o, 2);
    if (b >= 0xC0) {
        drawQuadrichrome(v, c, code, b, a, r);
        return;
    }
    int part = updateSizeState(v, c, ((b >> 3) & 1) | (b & 2));
    int bg = a & 7, fg = (a >> 4) & 7;
    if (x.plain) bg = 0, fg = 7;
    CellFlags f;
    f.insert = b & 0x01;
    f.flash = a & 0x08;
    f.conceal = b & 0x04;
    f.negative = a & 0x80;
    // Bit 4 is the odd half of the set number; it underlines only the letter sets.
    f.underline = (b & 0x10) && ((b & 0x60) == 0 || (b & 0xC0) == 0x40);
    composeCell(x, o, c, bg, fg, f, glyphOrigin(x, b >> 4, code), part);
}

void renderCell16(Ef9345& v, const RowContext& x, int c) {
    int o = cellOffsetIn(v, x, c);
    uint8_t attr = cellByte(x, o, 0), code = cellByte(x, o, 1);
    bool semigraphic = attr & 0x80;
    int part = updateSizeState(v, c, semigraphic ? 0 : ((attr >> 5) & 1) | ((attr >> 3) & 2));
    const uint8_t* glyph;
    if ((code & 0xE0) == 0x80) {  // delimiter: a full block that loads the row states
        glyph = glyphOrigin(x, 0, 0x7F);
        if (c == 0) v.rowBackground = 0;
        v.rowConceal = code & 1;
        v.rowInsert = (code >> 1) & 1;
        v.rowUnderline = (code >> 2) & 1;
    } else {
        glyph = glyphOrigin(x, 8 * (code >> 7) + 2 * (attr >> 7), code);
        if (c == 0) v.rowBackground = v.rowConceal = v.rowInsert = v.rowUnderline = 0;
    }
    bool negative = false;
    if (semigraphic)
        v.rowBackground = (attr >> 4) & 7;
    else
        negative = attr & 0x40;
    int fg = attr & 7, bg = v.rowBackground;
    if (x.plain) bg = 0, fg = 7;
    CellFlags f;
    f.insert = v.rowInsert;
    f.flash = attr & 0x08;
    f.conceal = v.rowConceal;
    f.negative = negative;
    f.underline = v.rowUnderline;
    composeCell(x, o, c, bg, fg, f, glyph, part);
}

// One character of the 80-column code: code k, attribute nibble a.
inline void renderChar80(const Ef9345& v, const RowContext& x, uint32_t* dst, uint8_t k, int a) {
    int fg = (a & 1) ? (x.dor >> 4) & 7 : x.dor & 7;
    int bg = x.mat & 7;
    uint8_t lines[cellLines];
    if (!(k & 0x80)) {
        if ((a & 4) && (x.pat & 0x40) && x.flashOn) fg = bg;
        if (a & 8) {
            int t = fg;
            fg = bg;
            bg = t;
        }
        const uint8_t* glyph = v.charGenRom + (k & 3) + (k >> 2) * 64;
        for (int l = 0; l < cellLines; ++l) lines[l] = glyph[4 * l];
        if (a & 2) lines[9] = 0x3F;
    } else {
        // 2 x 5 blocks of 3 dots by 2 lines; the last three come from the attribute.
        unsigned bits = (k & 0x7Fu) | unsigned((a >> 1) & 7) << 7;
        for (int l = 0; l < cellLines; ++l) {
            unsigned pair = bits >> (2 * (l >> 1));
            lines[l] = uint8_t(((pair & 1) ? 0x07 : 0) | ((pair & 2) ? 0x38 : 0));
        }
    }
    plotGlyph6(dst, lines, x.palette[fg], x.palette[bg]);
}

void renderCell80(const Ef9345& v, const RowContext& x, int c) {
    int o = cellOffsetIn(v, x, c);
    uint8_t first = cellByte(x, o, 0), second = cellByte(x, o, 1), attr = cellByte(x, o, 2);
    uint32_t* dst = x.pixels + (c + 1) * cellPixels;
    renderChar80(v, x, dst, first, attr >> 4);
    renderChar80(v, x, dst + cellPixels / 2, second, attr & 15);
}

void renderCells(Ef9345& v, int r) {
    RowContext x = makeRowContext(v, r);
    // Columns strictly left to right: the size states depend on it.
    switch (v.cellCode) {
        case cellCode16:
            for (int c = 0; c < 40; ++c) renderCell16(v, x, c);
            break;
        case cellCode80:
            for (int c = 0; c < 40; ++c) renderCell80(v, x, c);
            break;
        default:
            for (int c = 0; c < 40; ++c) renderCell24(v, x, c, r);
            break;
    }
}

uint32_t* cellRowPixels(Ef9345& v, int cellRow) {
    return v.screen.pixels + cellRow * cellLines * rowStride;
}

}  // namespace

void initPalette(Ef9345& v) {
    for (int i = 0; i < 16; ++i)
        v.palette[i] = (i & 1 ? 0xFF0000u : 0) + (i & 2 ? 0x00FF00u : 0) + (i & 4 ? 0x0000FFu : 0);
}

void toggleFlash(Ef9345& v) { v.flashPhase = v.flashPhase == 1 ? 0 : 1; }

void buildCharTables(Ef9345& v) {
    struct Mark {
        uint8_t line, bits;
    };
    // Per copy n: up to two lines of bits ORed into every glyph.
    static constexpr Mark marks[16][2] = {
        {{0, 0}, {0, 0}},       {{1, 0x1C}, {0, 0}},    {{1, 0x10}, {2, 0x08}}, {{1, 0x04}, {2, 0x08}},
        {{0, 0}, {0, 0}},       {{1, 0x1C}, {0, 0}},    {{1, 0x10}, {2, 0x08}}, {{1, 0x04}, {2, 0x08}},
        {{0, 0}, {0, 0}},       {{1, 0x08}, {0, 0}},    {{1, 0x14}, {0, 0}},    {{8, 0x08}, {9, 0x04}},
        {{0, 0}, {0, 0}},       {{1, 0x08}, {0, 0}},    {{1, 0x14}, {0, 0}},    {{8, 0x08}, {9, 0x04}},
    };
    for (int n = 0; n < 16; ++n) {
        uint8_t* copy = v.accentTable + n * 512;
        std::memcpy(copy, v.charGenRom + 0x600, 512);
        for (int g = 0; g < 8; ++g)
            for (int j = 0; j < 4; ++j)
                for (const Mark& m : marks[n]) copy[g * 64 + j + 4 * m.line] |= m.bits;
    }
    for (int s = 0; s < 4; ++s) {
        v.charSetTable[s] = {glyphsInRom, uint16_t(s * 2048)};
        v.charSetTable[4 + s] = {glyphsInAccents, uint16_t(s * 2048)};
    }
}

void updateDisplayMode(Ef9345& v) {
    const uint8_t* regs = v.videoRegs;
    uint8_t tgs = regs[regTGS], mat = regs[regMAT], pat = regs[regPAT], dor = regs[regDOR],
            ror = regs[regROR];
    int mode = ((pat >> 7) & 1) * 4 + (tgs >> 6);
    if (mode == 0) {
        v.cellCode = cellCode24;
        v.dotWidth = 3;
    } else if (mode == 4) {
        v.cellCode = cellCode16;
        v.dotWidth = 3;
    } else if (mode == 3) {
        v.cellCode = cellCode80;
        v.dotWidth = 2;
    }  // other modes keep the code in use
    std::memset(v.marginCell, mat & 7, sizeof v.marginCell);
    uint16_t user = uint16_t((dor & 7) * 2048);
    uint16_t pair = uint16_t(((dor >> 4) & 3) * 4096);
    v.charSetTable[8] = v.charSetTable[9] = {glyphsInRam, user};
    v.charSetTable[10] = {glyphsInRam, pair};
    v.charSetTable[11] = {glyphsInRam, uint16_t(pair + 2048)};
    for (int s = 12; s < 16; ++s) v.charSetTable[s] = {glyphsInRam, 0};
    v.pageBase = ((ror >> 7) & 1u) * 16384u + ((ror >> 5) & 1u) * 8192u + ((ror >> 6) & 1u) * 4096u;
}

int cellOffset(const Ef9345& v, int c, int r) {
    return serviceOrBulkRow(v, r) * 64 + (showsLeftNeighbour(v.videoRegs[regTGS], v.sizeState, c) ? c - 1 : c);
}

int updateSizeState(Ef9345& v, int c, int t) {
    int part;
    int left = c > 0 ? v.sizeState[c - 1] : 0;
    int above = v.sizeState[c];
    if (left == 1)
        part = 2;
    else if (left == 5)
        part = 10;
    else if (above == 1)
        part = 4;
    else if (above == 2)
        part = 8;
    else if (above == 3)
        part = 12;
    else
        part = t == 1 ? 5 : t == 2 ? 3 : t == 3 ? 1 : 0;
    v.sizeState[c] = int8_t(part);
    return part;
}

void drawCell8(Ef9345& v, const uint8_t dots[80], int cellColumn, int cellRow) {
    uint32_t* dst = v.screen.pixels + cellRow * cellLines * rowStride + cellColumn * cellPixels;
    for (int l = 0; l < cellLines; ++l, dst += rowStride)
        for (int k = 0; k < 8; ++k) {
            uint32_t colour = v.palette[dots[l * 8 + k] & 15];
            dst[3 * k] = dst[3 * k + 1] = dst[3 * k + 2] = colour;
        }
}

void drawCell6(Ef9345& v, const uint8_t dots[60], int halfColumn, int cellRow) {
    uint32_t* dst = v.screen.pixels + cellRow * cellLines * rowStride + halfColumn * 12;
    for (int l = 0; l < cellLines; ++l, dst += rowStride)
        for (int k = 0; k < 6; ++k) dst[2 * k] = dst[2 * k + 1] = v.palette[dots[l * 6 + k] & 15];
}

void renderRow(Ef9345& v, int r) {
    v.statusDisplay = r != 25;
    if (r < 0 || r > 24) return;
    v.videoBusyCycles = 416;
    uint32_t margin = v.palette[v.marginCell[0] & 15];  // all 80 dots share the margin colour
    uint32_t* row = cellRowPixels(v, r + 1);
    uint8_t pat = v.videoRegs[regPAT];
    bool shown = r == 0 ? (pat & 1) : r <= 11 ? (pat & 2) : (pat & 4);
    if (r == 0) fillCells(cellRowPixels(v, 0), 0, 41, margin);
    if (shown) {
        fillCells(row, 0, 0, margin);
        fillCells(row, 41, 41, margin);
        renderCells(v, r);
    } else {
        fillCells(row, 0, 41, margin);
    }
    if (r == 24) fillCells(cellRowPixels(v, 26), 0, 41, margin);
}

void renderDisplayedRows(Ef9345& v) {
    for (int r = 0; r <= 24; ++r) renderRow(v, r);
}

}  // namespace morvix
