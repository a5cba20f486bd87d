// EF9345 renderer: one EF9345 row per row period into the ScreenBuffer.
//
// A composed 40- or 80-column character has only two dot values (foreground
// and background; underline and enlargement just move them around), so it is
// carried as one byte of dots per line plus the two colours and plotted with
// 4-pixel vector stores from small per-cell colour tables. A frame is 1 MB of
// pixels drawn 50 times per emulated second, so cells whose pixels would not
// change are not written at all (drawnCells). Quadrichrome cells, with up to
// four colours in pairs of dots, have a plotter of their own; the generic
// dot-array drawCell8 and drawCell6 serve everything else.
#include <cstring>

#include "video/ef9345.h"

namespace morvix {

namespace {

constexpr unsigned ramMask = 0x3FFF;
constexpr int cellPixels = 24;
constexpr int cellLines = 10;
constexpr int rowStride = screenWidth;

typedef uint32_t Px4 __attribute__((vector_size(16)));

struct Tables {
    uint8_t leftDouble[256];   // dots 0-3 stretched over the 8 dots
    uint8_t rightDouble[256];  // dots 4-7 stretched over the 8 dots
};

constexpr Tables makeTables() {
    Tables t{};
    for (int b = 0; b < 256; ++b)
        for (int k = 0; k < 8; ++k) {
            if ((b >> (k / 2)) & 1) t.leftDouble[b] = uint8_t(t.leftDouble[b] | 1 << k);
            if ((b >> (4 + k / 2)) & 1) t.rightDouble[b] = uint8_t(t.rightDouble[b] | 1 << k);
        }
    return t;
}

constexpr Tables tables = makeTables();

inline void store(uint32_t* dst, Px4 p) { std::memcpy(dst, &p, sizeof p); }

// A character of two colours as plotted: line L in byte L of top (lines
// 0-7) or bottom (lines 8-9), bit k of a line being dot k. Kept in registers
// rather than in a byte array, which the comparison with drawnCells would
// have to read back through store forwarding.
struct Lines {
    uint64_t top;
    uint16_t bottom;
    unsigned line(int l) const { return unsigned(l < 8 ? top >> (8 * l) : bottom >> (8 * (l - 8))) & 0xFF; }
};

// Lines of a glyph, 4 bytes apart in the generator layout.
inline Lines glyphLines(const uint8_t* glyph) {
    uint64_t low = uint64_t(glyph[0]) | uint64_t(glyph[4]) << 8 | uint64_t(glyph[8]) << 16 |
                   uint64_t(glyph[12]) << 24;
    uint64_t high = uint64_t(glyph[16]) | uint64_t(glyph[20]) << 8 | uint64_t(glyph[24]) << 16 |
                    uint64_t(glyph[28]) << 24;
    return Lines{low | high << 32, uint16_t(glyph[32] | glyph[36] << 8)};
}

inline Lines packLines(const uint8_t* lines) {
    Lines g{0, 0};
    for (int l = 0; l < 8; ++l) g.top |= uint64_t(lines[l]) << (8 * l);
    g.bottom = uint16_t(lines[8] | lines[9] << 8);
    return g;
}

// A two-colour 8 x 10 character, dots 3 pixels wide. Each 4-pixel store
// covers two neighbouring dots in one of three patterns (aaab, aabb, abbb),
// so it is one of four colourings of that pattern.
inline void plotGlyph8(uint32_t* dst, Lines g, uint32_t fg, uint32_t bg) {
    Px4 t[3][4];
    for (int i = 0; i < 4; ++i) {
        uint32_t a = i & 1 ? fg : bg, b = i & 2 ? fg : bg;
        t[0][i] = Px4{a, a, a, b};
        t[1][i] = Px4{a, a, b, b};
        t[2][i] = Px4{a, b, b, b};
    }
    for (int l = 0; l < cellLines; ++l, dst += rowStride) {
        unsigned d = g.line(l);
        store(dst + 0, t[0][d & 3]);
        store(dst + 4, t[1][(d >> 1) & 3]);
        store(dst + 8, t[2][(d >> 2) & 3]);
        store(dst + 12, t[0][(d >> 4) & 3]);
        store(dst + 16, t[1][(d >> 5) & 3]);
        store(dst + 20, t[2][(d >> 6) & 3]);
    }
}

// A two-colour 6 x 10 character of the 80-column code, dots 2 pixels wide.
inline void plotGlyph6(uint32_t* dst, Lines g, uint32_t fg, uint32_t bg) {
    Px4 t[4];
    for (int i = 0; i < 4; ++i) {
        uint32_t a = i & 1 ? fg : bg, b = i & 2 ? fg : bg;
        t[i] = Px4{a, a, b, b};
    }
    for (int l = 0; l < cellLines; ++l, dst += rowStride) {
        unsigned d = g.line(l);
        store(dst + 0, t[d & 3]);
        store(dst + 4, t[(d >> 2) & 3]);
        store(dst + 8, t[(d >> 4) & 3]);
    }
}

inline void plotSolid(uint32_t* dst, uint32_t colour) {
    Px4 p = Px4{} + colour;
    for (int l = 0; l < cellLines; ++l, dst += rowStride)
        for (int i = 0; i < cellPixels; i += 4) store(dst + i, p);
}

uint32_t* cellPixelsAt(Ef9345& v, int column, int row) {
    return v.screen.pixels + row * cellLines * rowStride + column * cellPixels;
}

DrawnCell& drawnAt(Ef9345& v, int column, int row) { return v.drawnCells[row * gridColumns + column]; }

enum : uint32_t { drawnUnknown = 0, drawn40 = 1, drawn80 = 2, drawnQuadrichrome = 3 };

// Records character `half` of a cell; true when the cell already shows it.
inline bool alreadyDrawn(DrawnCell& d, int half, uint32_t kind, Lines g, uint32_t fg, uint32_t bg) {
    if (d.kind == kind && d.fg[half] == fg && d.bg[half] == bg && d.top[half] == g.top && d.bottom[half] == g.bottom)
        return true;
    d.fg[half] = fg;
    d.bg[half] = bg;
    d.top[half] = g.top;
    d.bottom[half] = g.bottom;
    return false;
}

// A 40-column character cell; a cell in one colour is solid whatever its glyph.
inline void plotCell8(Ef9345& v, int column, int row, Lines g, uint32_t fg, uint32_t bg) {
    if (fg == bg) g = Lines{0, 0};
    DrawnCell& d = drawnAt(v, column, row);
    if (alreadyDrawn(d, 0, drawn40, g, fg, bg)) return;
    d.kind = drawn40;
    v.changedGridRows |= 1u << row;
    plotGlyph8(cellPixelsAt(v, column, row), g, fg, bg);
}

// Cells first..last of a cell row, all one colour (margins, disabled rows).
void fillCells(Ef9345& v, int row, int first, int last, uint32_t colour) {
    for (int c = first; c <= last; ++c) {
        DrawnCell& d = drawnAt(v, c, row);
        if (alreadyDrawn(d, 0, drawn40, Lines{0, 0}, colour, colour)) continue;
        d.kind = drawn40;
        v.changedGridRows |= 1u << row;
        plotSolid(cellPixelsAt(v, c, row), colour);
    }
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
    int gridRow;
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

const uint8_t* charSetBase(const Ef9345& v, int s) {
    const CharSetOrigin& origin = v.charSetTable[s];
    const uint8_t* base = origin.source == glyphsInRom       ? v.charGenRom
                          : origin.source == glyphsInAccents ? v.accentTable
                                                             : v.videoRam;
    // Origins and glyph offsets stay below 16 KB, so lines never leave the array.
    return base + (origin.offset & (origin.source == glyphsInRam ? 0x3FFF : 0x1FFF));
}

inline const uint8_t* glyphAt(const uint8_t* setBase, int k) { return setBase + (k & 3) + ((k >> 2) & 0x1F) * 64; }

RowContext makeRowContext(Ef9345& v, int r) {
    RowContext x;
    const uint8_t* regs = v.videoRegs;
    for (int s = 0; s < 16; ++s) x.sets[s] = charSetBase(v, s);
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
    x.gridRow = r + 1;
    return x;
}

inline const uint8_t* glyphOrigin(const RowContext& x, int set, int k) { return glyphAt(x.sets[set], k); }

Lines enlarge(Lines g, int part) {
    uint8_t lines[cellLines];
    for (int l = 0; l < cellLines; ++l) lines[l] = uint8_t(g.line(l));
    if ((part & 0xA) == 0)
        for (int l = 0; l < cellLines; ++l) lines[l] = tables.leftDouble[lines[l]];
    else if ((part & 0x5) == 0)
        for (int l = 0; l < cellLines; ++l) lines[l] = tables.rightDouble[lines[l]];
    if ((part & 0xC) == 0) {
        for (int l = cellLines - 1; l >= 0; --l) lines[l] = lines[l / 2];
    } else if ((part & 0x3) == 0) {
        for (int l = 0; l < cellLines; ++l) lines[l] = lines[5 + l / 2];
    }
    return packLines(lines);
}

// The part of a big character that column c shows; see updateSizeState.
inline int nextSizeState(Ef9345& v, int c, int t) {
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

struct CellFlags {
    bool insert, flash, conceal, negative, underline;
};

[[gnu::always_inline]] inline void composeCell(Ef9345& v, const RowContext& x, int o, int c, int bg, int fg, CellFlags f,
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
    Lines g = glyphLines(glyph);
    if (underline) g.bottom |= 0xFF00;
    if (part) g = enlarge(g, part);
    plotCell8(v, c + 1, x.gridRow, g, x.palette[fg & 15], x.palette[bg & 15]);
}

// Four colours in pairs of dots: each 6-pixel pair is one colour, so a line
// is six stores of either one colour or two neighbouring pairs' colours.
void plotQuadrichrome(uint32_t* dst, Lines g, const uint32_t colour[4]) {
    Px4 solid[4], mixed[4][4];
    for (int i = 0; i < 4; ++i) {
        solid[i] = Px4{} + colour[i];
        for (int j = 0; j < 4; ++j) mixed[i][j] = Px4{colour[i], colour[i], colour[j], colour[j]};
    }
    for (int l = 0; l < cellLines; ++l, dst += rowStride) {
        unsigned d = g.line(l), p0 = d & 3, p1 = (d >> 2) & 3, p2 = (d >> 4) & 3, p3 = d >> 6;
        store(dst + 0, solid[p0]);
        store(dst + 4, mixed[p0][p1]);
        store(dst + 8, solid[p1]);
        store(dst + 12, solid[p2]);
        store(dst + 16, mixed[p2][p3]);
        store(dst + 20, solid[p3]);
    }
}

// The colours of a quadrichrome attribute: its first four set bits, then 7.
struct QuadrichromeColours {
    uint8_t colour[256][4];
};

constexpr QuadrichromeColours makeQuadrichromeColours() {
    QuadrichromeColours t{};
    for (int a = 0; a < 256; ++a) {
        int n = 0;
        for (int j = 0; j < 8 && n < 4; ++j)
            if ((a >> j) & 1) t.colour[a][n++] = uint8_t(j);
        while (n < 4) t.colour[a][n++] = 7;
    }
    return t;
}

constexpr QuadrichromeColours quadrichromeColours = makeQuadrichromeColours();

void drawQuadrichrome(Ef9345& v, int c, uint8_t code, uint8_t b, uint8_t a, int r) {
    v.sizeState[c] = 0;
    int blockNumber = 4 * ((b >> 5) & 1) + 2 * ((b >> 3) & 1) + ((b >> 4) & 1);
    const uint8_t* glyph = v.videoRam + blockNumber * 2048 + (code & 3) + ((code >> 2) & 0x1F) * 64;
    Lines g;
    if (b & 0x02) {  // half the glyph, each line twice
        if (b & 0x04) glyph += 20;
        uint64_t twice[5];
        for (int i = 0; i < 5; ++i) twice[i] = uint64_t(glyph[4 * i]) * 0x0101u;
        g = Lines{twice[0] | twice[1] << 16 | twice[2] << 32 | twice[3] << 48, uint16_t(twice[4])};
    } else {
        g = glyphLines(glyph);
    }
    uint32_t colour[4];
    for (int i = 0; i < 4; ++i) colour[i] = v.palette[quadrichromeColours.colour[a][i]];
    // The four colours go into the two colour pairs of the record.
    DrawnCell& d = drawnAt(v, c + 1, r + 1);
    bool same = alreadyDrawn(d, 0, drawnQuadrichrome, g, colour[0], colour[1]);
    same = alreadyDrawn(d, 1, drawnQuadrichrome, g, colour[2], colour[3]) && same;
    if (same) return;
    d.kind = drawnQuadrichrome;
    v.changedGridRows |= 1u << (r + 1);
    plotQuadrichrome(cellPixelsAt(v, c + 1, r + 1), g, colour);
}

[[gnu::always_inline]] inline void renderCell24(Ef9345& v, const RowContext& x, int c, int r) {
    int o = cellOffsetIn(v, x, c);
    uint8_t code = cellByte(x, o, 0), b = cellByte(x, o, 1), a = cellByte(x, o, 2);
    if (b >= 0xC0) {
        drawQuadrichrome(v, c, code, b, a, r);
        return;
    }
    int part = nextSizeState(v, c, ((b >> 3) & 1) | (b & 2));
    int bg = a & 7, fg = (a >> 4) & 7;
    if (x.plain) bg = 0, fg = 7;
    CellFlags f;
    f.insert = b & 0x01;
    f.flash = a & 0x08;
    f.conceal = b & 0x04;
    f.negative = a & 0x80;
    // Bit 4 is the odd half of the set number; it underlines only the letter sets.
    f.underline = (b & 0x10) && ((b & 0x60) == 0 || (b & 0xC0) == 0x40);
    composeCell(v, x, o, c, bg, fg, f, glyphOrigin(x, b >> 4, code), part);
}

[[gnu::always_inline]] inline void renderCell16(Ef9345& v, const RowContext& x, int c) {
    int o = cellOffsetIn(v, x, c);
    uint8_t attr = cellByte(x, o, 0), code = cellByte(x, o, 1);
    bool semigraphic = attr & 0x80;
    int part = nextSizeState(v, c, semigraphic ? 0 : ((attr >> 5) & 1) | ((attr >> 3) & 2));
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
    composeCell(v, x, o, c, bg, fg, f, glyph, part);
}

struct Char80 {
    Lines g;
    uint32_t fg, bg;
};

// One character of the 80-column code: code k, attribute nibble a.
inline Char80 composeChar80(const Ef9345& v, const RowContext& x, uint8_t k, int a) {
    int fg = (a & 1) ? (x.dor >> 4) & 7 : x.dor & 7;
    int bg = x.mat & 7;
    Lines g;
    if (!(k & 0x80)) {
        if ((a & 4) && (x.pat & 0x40) && x.flashOn) fg = bg;
        if (a & 8) {
            int t = fg;
            fg = bg;
            bg = t;
        }
        g = glyphLines(v.charGenRom + (k & 3) + (k >> 2) * 64);
        g.top &= 0x3F3F3F3F3F3F3F3Full;  // dots 6 and 7 are not shown
        g.bottom &= 0x3F3F;
        if (a & 2) g.bottom |= 0x3F00;
    } else {
        // 2 x 5 blocks of 3 dots by 2 lines; the last three come from the attribute.
        unsigned bits = (k & 0x7Fu) | unsigned((a >> 1) & 7) << 7;
        uint64_t twoLines[5];  // each block row is two equal lines
        for (int row = 0; row < 5; ++row) {
            unsigned pair = bits >> (2 * row);
            uint64_t line = ((pair & 1) ? 0x07 : 0) | ((pair & 2) ? 0x38 : 0);
            twoLines[row] = line | line << 8;
        }
        g.top = twoLines[0] | twoLines[1] << 16 | twoLines[2] << 32 | twoLines[3] << 48;
        g.bottom = uint16_t(twoLines[4]);
    }
    uint32_t fgColour = x.palette[fg], bgColour = x.palette[bg];
    if (fgColour == bgColour) g = Lines{0, 0};
    return Char80{g, fgColour, bgColour};
}

[[gnu::always_inline]] inline void renderCell80(Ef9345& v, const RowContext& x, int c) {
    int o = cellOffsetIn(v, x, c);
    uint8_t first = cellByte(x, o, 0), second = cellByte(x, o, 1), attr = cellByte(x, o, 2);
    Char80 left = composeChar80(v, x, first, attr >> 4), right = composeChar80(v, x, second, attr & 15);
    DrawnCell& d = drawnAt(v, c + 1, x.gridRow);
    bool same = alreadyDrawn(d, 0, drawn80, left.g, left.fg, left.bg);
    same = alreadyDrawn(d, 1, drawn80, right.g, right.fg, right.bg) && same;
    if (same) return;
    d.kind = drawn80;
    v.changedGridRows |= 1u << x.gridRow;
    uint32_t* dst = cellPixelsAt(v, c + 1, x.gridRow);
    plotGlyph6(dst, left.g, left.fg, left.bg);
    plotGlyph6(dst + cellPixels / 2, right.g, right.fg, right.bg);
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

}  // namespace

const uint8_t* glyphLine0(const Ef9345& v, int set, int code) { return glyphAt(charSetBase(v, set & 15), code); }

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

int updateSizeState(Ef9345& v, int c, int t) { return nextSizeState(v, c, t); }

void drawCell8(Ef9345& v, const uint8_t dots[80], int cellColumn, int cellRow) {
    drawnAt(v, cellColumn, cellRow).kind = 0;
    v.changedGridRows |= 1u << cellRow;
    uint32_t* dst = cellPixelsAt(v, cellColumn, cellRow);
    for (int l = 0; l < cellLines; ++l, dst += rowStride)
        for (int k = 0; k < 8; ++k) {
            uint32_t colour = v.palette[dots[l * 8 + k] & 15];
            dst[3 * k] = dst[3 * k + 1] = dst[3 * k + 2] = colour;
        }
}

void drawCell6(Ef9345& v, const uint8_t dots[60], int halfColumn, int cellRow) {
    drawnAt(v, halfColumn / 2, cellRow).kind = 0;
    v.changedGridRows |= 1u << cellRow;
    uint32_t* dst = cellPixelsAt(v, 0, cellRow) + halfColumn * 12;
    for (int l = 0; l < cellLines; ++l, dst += rowStride)
        for (int k = 0; k < 6; ++k) dst[2 * k] = dst[2 * k + 1] = v.palette[dots[l * 6 + k] & 15];
}

void renderRow(Ef9345& v, int r) {
    v.statusDisplay = r != 25;
    if (r < 0 || r > 24) return;
    v.videoBusyCycles = 416;
    uint32_t margin = v.palette[v.marginCell[0] & 15];  // all 80 dots share the margin colour
    uint8_t pat = v.videoRegs[regPAT];
    bool shown = r == 0 ? (pat & 1) : r <= 11 ? (pat & 2) : (pat & 4);
    if (r == 0) fillCells(v, 0, 0, 41, margin);
    if (shown) {
        fillCells(v, r + 1, 0, 0, margin);
        fillCells(v, r + 1, 41, 41, margin);
        renderCells(v, r);
    } else {
        fillCells(v, r + 1, 0, 41, margin);
    }
    if (r == 24) fillCells(v, 26, 0, 41, margin);
}

void invalidateScreen(Ef9345& v) {
    for (DrawnCell& cell : v.drawnCells) cell.kind = 0;
    v.changedGridRows = allGridRows;
}

void renderDisplayedRows(Ef9345& v) {
    for (int r = 0; r <= 24; ++r) renderRow(v, r);
}

}  // namespace morvix
