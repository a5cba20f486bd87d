#include <bit>
#include <cstring>

#include "cpu/z80.h"

namespace morvix {

namespace {

constexpr uint8_t zsOf(int v) { return uint8_t((v & 0x80) | (v == 0 ? 0x40 : 0)); }

constexpr uint8_t pzsOf(int v) {
    return uint8_t(zsOf(v) | ((std::popcount(unsigned(v)) & 1) ? 0 : flagPV));
}

// Index: A + 256 * C + 512 * H + 1024 * N (the flags before the instruction).
constexpr uint16_t daaOf(int index) {
    int a = index & 0xFF;
    bool c = index & 0x100, h = index & 0x200, n = index & 0x400;
    int low = a & 0x0F;
    int fix = (h || low > 9 ? 0x06 : 0) | (c || a > 0x99 ? 0x60 : 0);
    int r = (n ? a - fix : a + fix) & 0xFF;
    bool newH = n ? (h && low < 6) : (low > 9);
    int f = pzsOf(r) | (r & (flag5 | flag3)) | (c || a > 0x99 ? flagC : 0) | (newH ? flagH : 0) |
            (n ? flagN : 0);
    return uint16_t((r << 8) | f);
}

}  // namespace

#define T4(f, n) f(n), f(n + 1), f(n + 2), f(n + 3)
#define T16(f, n) T4(f, n), T4(f, n + 4), T4(f, n + 8), T4(f, n + 12)
#define T64(f, n) T16(f, n), T16(f, n + 16), T16(f, n + 32), T16(f, n + 48)
#define T256(f, n) T64(f, n), T64(f, n + 64), T64(f, n + 128), T64(f, n + 192)

const uint8_t zsTable[256] = {T256(zsOf, 0)};
const uint8_t pzsTable[256] = {T256(pzsOf, 0)};
const uint16_t daaTable[2048] = {T256(daaOf, 0),    T256(daaOf, 256),  T256(daaOf, 512),
                                 T256(daaOf, 768),  T256(daaOf, 1024), T256(daaOf, 1280),
                                 T256(daaOf, 1536), T256(daaOf, 1792)};

#undef T4
#undef T16
#undef T64
#undef T256

// 8 on a register; on (HL) 15, except BIT at 12.
const uint8_t cyclesCB[256] = {
    //  0   1   2   3   4   5   6   7   8   9   A   B   C   D   E   F
        8,  8,  8,  8,  8,  8, 15,  8,  8,  8,  8,  8,  8,  8, 15,  8,  // 0
        8,  8,  8,  8,  8,  8, 15,  8,  8,  8,  8,  8,  8,  8, 15,  8,  // 1
        8,  8,  8,  8,  8,  8, 15,  8,  8,  8,  8,  8,  8,  8, 15,  8,  // 2
        8,  8,  8,  8,  8,  8, 15,  8,  8,  8,  8,  8,  8,  8, 15,  8,  // 3
        8,  8,  8,  8,  8,  8, 12,  8,  8,  8,  8,  8,  8,  8, 12,  8,  // 4
        8,  8,  8,  8,  8,  8, 12,  8,  8,  8,  8,  8,  8,  8, 12,  8,  // 5
        8,  8,  8,  8,  8,  8, 12,  8,  8,  8,  8,  8,  8,  8, 12,  8,  // 6
        8,  8,  8,  8,  8,  8, 12,  8,  8,  8,  8,  8,  8,  8, 12,  8,  // 7
        8,  8,  8,  8,  8,  8, 15,  8,  8,  8,  8,  8,  8,  8, 15,  8,  // 8
        8,  8,  8,  8,  8,  8, 15,  8,  8,  8,  8,  8,  8,  8, 15,  8,  // 9
        8,  8,  8,  8,  8,  8, 15,  8,  8,  8,  8,  8,  8,  8, 15,  8,  // A
        8,  8,  8,  8,  8,  8, 15,  8,  8,  8,  8,  8,  8,  8, 15,  8,  // B
        8,  8,  8,  8,  8,  8, 15,  8,  8,  8,  8,  8,  8,  8, 15,  8,  // C
        8,  8,  8,  8,  8,  8, 15,  8,  8,  8,  8,  8,  8,  8, 15,  8,  // D
        8,  8,  8,  8,  8,  8, 15,  8,  8,  8,  8,  8,  8,  8, 15,  8,  // E
        8,  8,  8,  8,  8,  8, 15,  8,  8,  8,  8,  8,  8,  8, 15,  8,  // F
};

// 0 for the repeating block instructions (charged per iteration) and for the
// trap ED FE. An opcode that is not implemented costs 8, as two NOPs on the
// chip; ED ED costs the first prefix's 4, the second starting the next step.
// No byte sequence runs without time passing.
const uint8_t cyclesED[256] = {
    //  0   1   2   3   4   5   6   7   8   9   A   B   C   D   E   F
        8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  // 0
        8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  // 1
        8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  // 2
        8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  // 3
       12, 12, 15, 20,  8, 14,  8,  9, 12, 12, 15, 20,  8, 14,  8,  9,  // 4
       12, 12, 15, 20,  8,  8,  8,  9, 12, 12, 15, 20,  8,  8,  8,  9,  // 5
       12, 12, 15, 20,  8,  8,  8, 18, 12, 12, 15, 20,  8,  8,  8, 18,  // 6
       12,  8, 15, 20,  8,  8,  8,  8, 12, 12, 15, 20,  8,  8,  8,  8,  // 7
        8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  // 8
        8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  // 9
       16, 16, 16, 16,  8,  8,  8,  8, 16, 16, 16, 16,  8,  8,  8,  8,  // A
        0,  0,  0,  0,  8,  8,  8,  8,  0,  0,  0,  0,  8,  8,  8,  8,  // B
        8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  // C
        8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  // D
        8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  4,  8,  8,  // E
        8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  0,  8,  // F
};

// For an opcode that uses HL, H, L or (HL): the whole prefixed instruction.
// For the others: the prefix's 4, the unprefixed instruction then being
// charged as such (a repeated DD or FD is a 4-cycle step of its own; DD ED
// drops both bytes for 8). 76 (HALT) is overridden by HALT itself.
const uint8_t cyclesXY[256] = {
    //  0   1   2   3   4   5   6   7   8   9   A   B   C   D   E   F
        4,  4,  4,  4,  4,  4,  4,  4,  4, 15,  4,  4,  4,  4,  4,  4,  // 0
        4,  4,  4,  4,  4,  4,  4,  4,  4, 15,  4,  4,  4,  4,  4,  4,  // 1
        4, 14, 20, 10,  9,  9,  9,  4,  4, 15, 20, 10,  9,  9,  9,  4,  // 2
        4,  4,  4,  4, 23, 23, 19,  4,  4, 15,  4,  4,  4,  4,  4,  4,  // 3
        4,  4,  4,  4,  9,  9, 19,  4,  4,  4,  4,  4,  9,  9, 19,  4,  // 4
        4,  4,  4,  4,  9,  9, 19,  4,  4,  4,  4,  4,  9,  9, 19,  4,  // 5
        9,  9,  9,  9,  9,  9, 19,  9,  9,  9,  9,  9,  9,  9, 19,  9,  // 6
       19, 19, 19, 19, 19, 19, 19, 19,  4,  4,  4,  4,  9,  9, 19,  4,  // 7
        4,  4,  4,  4,  9,  9, 19,  4,  4,  4,  4,  4,  9,  9, 19,  4,  // 8
        4,  4,  4,  4,  9,  9, 19,  4,  4,  4,  4,  4,  9,  9, 19,  4,  // 9
        4,  4,  4,  4,  9,  9, 19,  4,  4,  4,  4,  4,  9,  9, 19,  4,  // A
        4,  4,  4,  4,  9,  9, 19,  4,  4,  4,  4,  4,  9,  9, 19,  4,  // B
        4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  0,  4,  4,  4,  4,  // C
        4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  // D
        4, 14,  4, 23,  4, 15,  4,  4,  4,  8,  4,  4,  4,  8,  4,  4,  // E
        4,  4,  4,  4,  4,  4,  4,  4,  4, 10,  4,  4,  4,  4,  4,  4,  // F
};

// The fourth byte of DD CB d op / FD CB d op: BIT 20, the others 23 (the
// register-copy forms, not implemented, cost what they do on the chip).
const uint8_t cyclesXYCB[256] = {
    //  0   1   2   3   4   5   6   7   8   9   A   B   C   D   E   F
       23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23,  // 0
       23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23,  // 1
       23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23,  // 2
       23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23,  // 3
       20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20,  // 4
       20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20,  // 5
       20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20,  // 6
       20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20,  // 7
       23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23,  // 8
       23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23,  // 9
       23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23,  // A
       23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23,  // B
       23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23,  // C
       23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23,  // D
       23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23,  // E
       23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23,  // F
};

void cpuReset(Z80State& s) {
    // The diagnostics switch and what it has reported outlive a reset.
    Z80State fresh;
    fresh.sp = 0xF000;
    fresh.reportBadOpcodes = s.reportBadOpcodes;
    std::memcpy(fresh.reportedBadOpcodes, s.reportedBadOpcodes, sizeof fresh.reportedBadOpcodes);
    s = fresh;
}

void z80ToBytes(const Z80State& s, uint8_t out[z80SnapshotSize]) {
    const uint16_t pairs[12] = {s.af, s.bc, s.de, s.hl, s.ix, s.iy, s.pc, s.sp,
                                s.af2, s.bc2, s.de2, s.hl2};
    for (int k = 0; k < 12; ++k) {
        out[2 * k] = uint8_t(pairs[k]);
        out[2 * k + 1] = uint8_t(pairs[k] >> 8);
    }
    out[24] = s.iff;
    out[25] = s.i;
    out[26] = s.r;
}

void z80FromBytes(Z80State& s, const uint8_t in[z80SnapshotSize]) {
    uint16_t* pairs[12] = {&s.af, &s.bc, &s.de, &s.hl, &s.ix, &s.iy, &s.pc, &s.sp,
                           &s.af2, &s.bc2, &s.de2, &s.hl2};
    for (int k = 0; k < 12; ++k) *pairs[k] = uint16_t(in[2 * k] | (in[2 * k + 1] << 8));
    s.iff = in[24];
    s.i = in[25];
    s.r = in[26];
}

}  // namespace morvix
