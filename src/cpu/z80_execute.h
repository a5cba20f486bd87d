// Instruction execution, included at the end of z80.h: templates over the bus
// type so that the machine and the flat test harness inline the same code.
//
// The instruction code works on locals: PC and the budget always, the other
// registers either as references into the state (cheap entry and exit, for
// the one-instruction calls of the machine) or as copies held in host
// registers (for long runs). Both come from the same source.
#pragma once

#include <bit>
#include <cstdio>
#include <type_traits>

namespace morvix {

namespace z80detail {

static_assert(std::endian::native == std::endian::little,
              "the byte views of the register pairs assume a little-endian host");

#define MORVIX_Z80_INLINE [[gnu::always_inline]] inline

MORVIX_Z80_INLINE uint8_t& hiByte(uint16_t& w) { return reinterpret_cast<uint8_t*>(&w)[1]; }
MORVIX_Z80_INLINE uint8_t& loByte(uint16_t& w) { return reinterpret_cast<uint8_t*>(&w)[0]; }

template <Z80Bus Bus>
MORVIX_Z80_INLINE uint16_t read16(Bus& bus, uint16_t a) {
    uint8_t lo = bus.read(a);
    uint8_t hi = bus.read(uint16_t(a + 1));
    return uint16_t(lo | (hi << 8));
}

template <Z80Bus Bus>
MORVIX_Z80_INLINE void write16(Bus& bus, uint16_t a, uint16_t v) {
    bus.write(a, uint8_t(v));
    bus.write(uint16_t(a + 1), uint8_t(v >> 8));
}

// Bits 5 and 3 of F are never produced by the arithmetic.
MORVIX_Z80_INLINE void add8(uint8_t& a, uint8_t& f, uint8_t v, unsigned carry) {
    unsigned r = unsigned(a) + v + carry;
    f = uint8_t(zsTable[r & 0xFF] | ((a ^ v ^ r) & flagH) | (r >> 8) |
                (((~(a ^ v) & (a ^ r)) >> 5) & flagPV));
    a = uint8_t(r);
}

MORVIX_Z80_INLINE uint8_t subFlags(uint8_t a, uint8_t v, unsigned carry, uint8_t& result) {
    unsigned r = unsigned(a) - v - carry;
    result = uint8_t(r);
    return uint8_t(zsTable[r & 0xFF] | ((a ^ v ^ r) & flagH) | ((r >> 8) & flagC) | flagN |
                   ((((a ^ v) & (a ^ r)) >> 5) & flagPV));
}

MORVIX_Z80_INLINE void sub8(uint8_t& a, uint8_t& f, uint8_t v, unsigned carry) {
    uint8_t r;
    f = subFlags(a, v, carry, r);
    a = r;
}

MORVIX_Z80_INLINE void cp8(uint8_t a, uint8_t& f, uint8_t v) {
    uint8_t r;
    f = subFlags(a, v, 0, r);
}

MORVIX_Z80_INLINE uint8_t inc8(uint8_t& f, uint8_t v) {
    uint8_t r = uint8_t(v + 1);
    f = uint8_t((f & flagC) | zsTable[r] | (r == 0x80 ? flagPV : 0) | ((r & 0x0F) == 0 ? flagH : 0));
    return r;
}

MORVIX_Z80_INLINE uint8_t dec8(uint8_t& f, uint8_t v) {
    uint8_t r = uint8_t(v - 1);
    f = uint8_t((f & flagC) | zsTable[r] | flagN | (r == 0x7F ? flagPV : 0) |
                ((r & 0x0F) == 0x0F ? flagH : 0));
    return r;
}

// ADD HL,rr keeps S, Z, P/V and bits 5 and 3.
MORVIX_Z80_INLINE uint16_t add16(uint8_t& f, uint16_t x, uint16_t y) {
    unsigned r = unsigned(x) + y;
    f = uint8_t((f & (flagS | flagZ | flag5 | flag3 | flagPV)) | (((x ^ y ^ r) >> 8) & flagH) |
                (r >> 16));
    return uint16_t(r);
}

MORVIX_Z80_INLINE uint16_t adc16(uint8_t& f, uint16_t x, uint16_t y) {
    unsigned r = unsigned(x) + y + (f & flagC);
    f = uint8_t(((r >> 8) & flagS) | ((r & 0xFFFF) == 0 ? flagZ : 0) | (((x ^ y ^ r) >> 8) & flagH) |
                (((~(x ^ y) & (x ^ r)) >> 13) & flagPV) | (r >> 16));
    return uint16_t(r);
}

MORVIX_Z80_INLINE uint16_t sbc16(uint8_t& f, uint16_t x, uint16_t y) {
    unsigned r = unsigned(x) - y - (f & flagC);
    f = uint8_t(((r >> 8) & flagS) | ((r & 0xFFFF) == 0 ? flagZ : 0) | (((x ^ y ^ r) >> 8) & flagH) |
                ((((x ^ y) & (x ^ r)) >> 13) & flagPV) | ((r >> 16) & flagC) | flagN);
    return uint16_t(r);
}

// The CB rotates and shifts, selected by bits 3-5 of the opcode:
// RLC RRC RL RR SLA SRA SLL SRL. F = pzsTable[result] plus the carry out.
MORVIX_Z80_INLINE uint8_t rotate(int kind, uint8_t& f, uint8_t v) {
    uint8_t r, c;
    switch (kind) {
        case 0: c = v >> 7; r = uint8_t((v << 1) | c); break;
        case 1: c = v & 1; r = uint8_t((v >> 1) | (c << 7)); break;
        case 2: c = v >> 7; r = uint8_t((v << 1) | (f & flagC)); break;
        case 3: c = v & 1; r = uint8_t((v >> 1) | ((f & flagC) << 7)); break;
        case 4: c = v >> 7; r = uint8_t(v << 1); break;
        case 5: c = v & 1; r = uint8_t((v >> 1) | (v & 0x80)); break;
        case 6: c = v >> 7; r = uint8_t((v << 1) | 1); break;
        default: c = v & 1; r = uint8_t(v >> 1); break;
    }
    f = uint8_t(pzsTable[r] | c);
    return r;
}

// BIT b: C kept, H set, S/Z/P/V from the tested bit alone.
MORVIX_Z80_INLINE void bitTest(uint8_t& f, int bit, uint8_t v) {
    f = uint8_t((f & flagC) | flagH | pzsTable[v & (1 << bit)]);
}

template <bool Cached, Z80Bus Bus>
int32_t run(Z80State& s, Bus& bus, int32_t budget);

}  // namespace z80detail

template <Z80Bus Bus>
int32_t cpuExecute(Z80State& s, Bus& bus, int32_t budget) {
    // A single step mostly touches two or three registers: work in the state
    // itself. Longer runs keep every register in a local.
    if (budget == 1) return z80detail::run<false>(s, bus, budget);
    return z80detail::run<true>(s, bus, budget);
}

template <Z80Bus Bus>
void cpuInterrupt(Z80State& s, Bus& bus, uint16_t code) {
    if (s.iff & iffHalted) {
        s.iff &= uint8_t(~iffHalted);
        s.pc = uint16_t(s.pc + 1);
    }
    if (code != nmiCode && !(s.iff & iffIff1)) return;
    s.sp = uint16_t(s.sp - 1);
    bus.write(s.sp, uint8_t(s.pc >> 8));
    s.sp = uint16_t(s.sp - 1);
    bus.write(s.sp, uint8_t(s.pc));
    if (code == nmiCode) {
        s.iff &= uint8_t(~(iffIff1 | iffEiPending));
        s.pc = 0x0066;
        return;
    }
    s.iff &= uint8_t(~(iffIff1 | iffIff2 | iffEiPending));
    if (s.iff & iffMode2) {
        uint16_t vector = uint16_t((s.i << 8) | (code & 0xFF));
        uint8_t lo = bus.read(vector);
        uint8_t hi = bus.read(uint16_t(vector + 1));
        s.pc = uint16_t(lo | (hi << 8));
    } else if (s.iff & iffMode1) {
        s.pc = 0x0038;
    } else if ((code & 0xC7) == 0xC7 && code <= 0xFF) {
        s.pc = uint16_t(code & 0x38);
    }
}

namespace z80detail {

template <bool Cached, Z80Bus Bus>
int32_t run(Z80State& s, Bus& bus, int32_t budget) {
    s.cycleBudget = budget;
    if (budget <= 0) return budget;

    using Reg16 = std::conditional_t<Cached, uint16_t, uint16_t&>;
    using Reg8 = std::conditional_t<Cached, uint8_t, uint8_t&>;
    Reg8 a = hiByte(s.af);
    Reg8 f = loByte(s.af);
    Reg16 bc = s.bc;
    Reg16 de = s.de;
    Reg16 hl = s.hl;
    Reg16 ix = s.ix;
    Reg16 iy = s.iy;
    Reg16 sp = s.sp;
    uint16_t pc = s.pc;
    int32_t cyc = budget;
    uint8_t op;

// Only the trap may read or change the state in the middle of a run.
#define SYNC_OUT()                                                                    \
    do {                                                                              \
        s.pc = pc;                                                                    \
        s.cycleBudget = cyc;                                                          \
        if constexpr (Cached) {                                                       \
            s.af = uint16_t((a << 8) | f);                                            \
            s.bc = bc; s.de = de; s.hl = hl; s.ix = ix; s.iy = iy; s.sp = sp;         \
        }                                                                             \
    } while (0)
#define SYNC_IN()                                                                     \
    do {                                                                              \
        pc = s.pc;                                                                    \
        cyc = s.cycleBudget;                                                          \
        if constexpr (Cached) {                                                       \
            a = uint8_t(s.af >> 8); f = uint8_t(s.af);                                \
            bc = s.bc; de = s.de; hl = s.hl; ix = s.ix; iy = s.iy; sp = s.sp;         \
        }                                                                             \
    } while (0)

#define RD(addr) uint8_t(bus.read(uint16_t(addr)))
#define WR(addr, v) bus.write(uint16_t(addr), uint8_t(v))
#define FETCH() RD(pc++)
#define DISP() int8_t(FETCH())
#define PUSH(v)                                      \
    do {                                             \
        uint16_t pv_ = uint16_t(v);                  \
        sp = uint16_t(sp - 1);                       \
        WR(sp, pv_ >> 8);                            \
        sp = uint16_t(sp - 1);                       \
        WR(sp, pv_);                                 \
    } while (0)
#define POP(dst)                                     \
    do {                                             \
        dst = read16(bus, sp);                       \
        sp = uint16_t(sp + 2);                       \
    } while (0)
#define HI(w) uint8_t((w) >> 8)
#define LO(w) uint8_t(w)
#define SETHI(w, v) w = uint16_t(((w) & 0x00FF) | (uint8_t(v) << 8))
#define SETLO(w, v) w = uint16_t(((w) & 0xFF00) | uint8_t(v))

// Register operand by its three-bit code: B C D E H L (HL) A. The code is
// always a constant, so the choice folds away.
#define GET8(i)                                                                                \
    ((i) == 0   ? HI(bc)                                                                       \
     : (i) == 1 ? LO(bc)                                                                       \
     : (i) == 2 ? HI(de)                                                                       \
     : (i) == 3 ? LO(de)                                                                       \
     : (i) == 4 ? HI(hl)                                                                       \
     : (i) == 5 ? LO(hl)                                                                       \
     : (i) == 6 ? RD(hl)                                                                       \
                : uint8_t(a))
#define SET8(i, v)                                   \
    do {                                             \
        uint8_t s8_ = uint8_t(v);                    \
        switch (i) {                                 \
            case 0: SETHI(bc, s8_); break;           \
            case 1: SETLO(bc, s8_); break;           \
            case 2: SETHI(de, s8_); break;           \
            case 3: SETLO(de, s8_); break;           \
            case 4: SETHI(hl, s8_); break;           \
            case 5: SETLO(hl, s8_); break;           \
            case 6: WR(hl, s8_); break;              \
            default: a = s8_; break;                 \
        }                                            \
    } while (0)

// ADD ADC SUB SBC AND XOR OR CP by bits 3-5 of the opcode.
#define ALU(k, v)                                                   \
    do {                                                            \
        uint8_t al_ = uint8_t(v);                                   \
        switch (k) {                                                \
            case 0: add8(a, f, al_, 0); break;                      \
            case 1: add8(a, f, al_, f & flagC); break;              \
            case 2: sub8(a, f, al_, 0); break;                      \
            case 3: sub8(a, f, al_, f & flagC); break;              \
            case 4: a &= al_; f = pzsTable[a] | flagH; break;       \
            case 5: a ^= al_; f = pzsTable[a]; break;               \
            case 6: a |= al_; f = pzsTable[a]; break;               \
            default: cp8(a, f, al_); break;                         \
        }                                                           \
    } while (0)

// NZ Z NC C PO PE P M by bits 3-5 of the opcode.
#define COND(k)                                    \
    ((k) == 0   ? !(f & flagZ)                     \
     : (k) == 1 ? (f & flagZ) != 0                 \
     : (k) == 2 ? !(f & flagC)                     \
     : (k) == 3 ? (f & flagC) != 0                 \
     : (k) == 4 ? !(f & flagPV)                    \
     : (k) == 5 ? (f & flagPV) != 0                \
     : (k) == 6 ? !(f & flagS)                     \
                : (f & flagS) != 0)

#define X8(M, o) M(o) M(o + 1) M(o + 2) M(o + 3) M(o + 4) M(o + 5) M(o + 6) M(o + 7)
#define X64(M, o) X8(M, o) X8(M, o + 8) X8(M, o + 16) X8(M, o + 24) \
                  X8(M, o + 32) X8(M, o + 40) X8(M, o + 48) X8(M, o + 56)

#define LD_CASE(o) case (o): SET8(((o) >> 3) & 7, GET8((o) & 7)); break;
#define ALU_CASE(o) case (o): ALU(((o) >> 3) & 7, GET8((o) & 7)); break;
#define CB_CASE(o)                                                                   \
    case (o): {                                                                      \
        constexpr int k_ = (o) >> 6, y_ = ((o) >> 3) & 7, r_ = (o) & 7;              \
        uint8_t v_ = GET8(r_);                                                       \
        if constexpr (k_ == 0) SET8(r_, rotate(y_, f, v_));                          \
        else if constexpr (k_ == 1) bitTest(f, y_, v_);                              \
        else if constexpr (k_ == 2) SET8(r_, v_ & ~(1 << y_));                       \
        else SET8(r_, v_ | (1 << y_));                                               \
    } break;

    for (;;) {
        while (cyc > 0) {
            op = FETCH();
            cyc -= cyclesMain[op];
        dispatch:
            switch (op) {
                case 0x00: break;
                case 0x01: bc = read16(bus, pc); pc = uint16_t(pc + 2); break;
                case 0x11: de = read16(bus, pc); pc = uint16_t(pc + 2); break;
                case 0x21: hl = read16(bus, pc); pc = uint16_t(pc + 2); break;
                case 0x31: sp = read16(bus, pc); pc = uint16_t(pc + 2); break;
                case 0x02: WR(bc, a); break;
                case 0x12: WR(de, a); break;
                case 0x0A: a = RD(bc); break;
                case 0x1A: a = RD(de); break;
                case 0x22: write16(bus, read16(bus, pc), hl); pc = uint16_t(pc + 2); break;
                case 0x2A: hl = read16(bus, read16(bus, pc)); pc = uint16_t(pc + 2); break;
                case 0x32: WR(read16(bus, pc), a); pc = uint16_t(pc + 2); break;
                case 0x3A: a = RD(read16(bus, pc)); pc = uint16_t(pc + 2); break;
                case 0x03: bc = uint16_t(bc + 1); break;
                case 0x13: de = uint16_t(de + 1); break;
                case 0x23: hl = uint16_t(hl + 1); break;
                case 0x33: sp = uint16_t(sp + 1); break;
                case 0x0B: bc = uint16_t(bc - 1); break;
                case 0x1B: de = uint16_t(de - 1); break;
                case 0x2B: hl = uint16_t(hl - 1); break;
                case 0x3B: sp = uint16_t(sp - 1); break;
                case 0x04: SETHI(bc, inc8(f, HI(bc))); break;
                case 0x0C: SETLO(bc, inc8(f, LO(bc))); break;
                case 0x14: SETHI(de, inc8(f, HI(de))); break;
                case 0x1C: SETLO(de, inc8(f, LO(de))); break;
                case 0x24: SETHI(hl, inc8(f, HI(hl))); break;
                case 0x2C: SETLO(hl, inc8(f, LO(hl))); break;
                case 0x34: WR(hl, inc8(f, RD(hl))); break;
                case 0x3C: a = inc8(f, a); break;
                case 0x05: SETHI(bc, dec8(f, HI(bc))); break;
                case 0x0D: SETLO(bc, dec8(f, LO(bc))); break;
                case 0x15: SETHI(de, dec8(f, HI(de))); break;
                case 0x1D: SETLO(de, dec8(f, LO(de))); break;
                case 0x25: SETHI(hl, dec8(f, HI(hl))); break;
                case 0x2D: SETLO(hl, dec8(f, LO(hl))); break;
                case 0x35: WR(hl, dec8(f, RD(hl))); break;
                case 0x3D: a = dec8(f, a); break;
                case 0x06: SETHI(bc, FETCH()); break;
                case 0x0E: SETLO(bc, FETCH()); break;
                case 0x16: SETHI(de, FETCH()); break;
                case 0x1E: SETLO(de, FETCH()); break;
                case 0x26: SETHI(hl, FETCH()); break;
                case 0x2E: SETLO(hl, FETCH()); break;
                case 0x36: { uint8_t n = FETCH(); WR(hl, n); } break;
                case 0x3E: a = FETCH(); break;
                case 0x07: {
                    uint8_t c = a >> 7;
                    a = uint8_t((a << 1) | c);
                    f = uint8_t((f & (flagS | flagZ | flag5 | flag3 | flagPV)) | c);
                } break;
                case 0x0F: {
                    uint8_t c = a & 1;
                    a = uint8_t((a >> 1) | (c << 7));
                    f = uint8_t((f & (flagS | flagZ | flag5 | flag3 | flagPV)) | c);
                } break;
                case 0x17: {
                    uint8_t c = a >> 7;
                    a = uint8_t((a << 1) | (f & flagC));
                    f = uint8_t((f & (flagS | flagZ | flag5 | flag3 | flagPV)) | c);
                } break;
                case 0x1F: {
                    uint8_t c = a & 1;
                    a = uint8_t((a >> 1) | (f << 7));
                    f = uint8_t((f & (flagS | flagZ | flag5 | flag3 | flagPV)) | c);
                } break;
                case 0x08: {
                    uint16_t t = uint16_t((a << 8) | f);
                    a = uint8_t(s.af2 >> 8);
                    f = uint8_t(s.af2);
                    s.af2 = t;
                } break;
                case 0x09: hl = add16(f, hl, bc); break;
                case 0x19: hl = add16(f, hl, de); break;
                case 0x29: hl = add16(f, hl, hl); break;
                case 0x39: hl = add16(f, hl, sp); break;
                case 0x10: {
                    int8_t d = DISP();
                    SETHI(bc, HI(bc) - 1);
                    if (HI(bc)) {
                        pc = uint16_t(pc + d);
                        cyc -= 5;
                    }
                } break;
                case 0x18: { int8_t d = DISP(); pc = uint16_t(pc + d); } break;
#define JR_CASE(o)                                \
    case (o): {                                   \
        int8_t d = DISP();                        \
        if (COND(((o) >> 3) & 3)) {               \
            pc = uint16_t(pc + d);                \
            cyc -= 5;                             \
        }                                         \
    } break;
                JR_CASE(0x20) JR_CASE(0x28) JR_CASE(0x30) JR_CASE(0x38)
#undef JR_CASE
                case 0x27: {
                    uint16_t r = daaTable[a | ((f & flagC) << 8) | ((f & flagH) << 5) | ((f & flagN) << 9)];
                    a = uint8_t(r >> 8);
                    f = uint8_t(r);
                } break;
                case 0x2F: a = uint8_t(~a); f |= flagH | flagN; break;
                case 0x37: f = uint8_t((f & (flagS | flagZ | flag5 | flag3 | flagPV)) | flagC); break;
                case 0x3F:
                    f = uint8_t((f & (flagS | flagZ | flag5 | flag3 | flagPV)) | ((f & flagC) << 4) |
                                ((f & flagC) ^ flagC));
                    break;

                X8(LD_CASE, 0x40) X8(LD_CASE, 0x48) X8(LD_CASE, 0x50) X8(LD_CASE, 0x58)
                X8(LD_CASE, 0x60) X8(LD_CASE, 0x68)
                LD_CASE(0x70) LD_CASE(0x71) LD_CASE(0x72) LD_CASE(0x73) LD_CASE(0x74) LD_CASE(0x75)
                LD_CASE(0x77) X8(LD_CASE, 0x78)

                case 0x76:
                    // Stays on the opcode until an interrupt moves PC past it.
                    pc = uint16_t(pc - 1);
                    s.iff |= iffHalted;
                    s.eiSavedBudget = 0;
                    cyc = 0;
                    break;

                X64(ALU_CASE, 0x80)

#define RET_CASE(o)                               \
    case (o):                                     \
        if (COND(((o) >> 3) & 7)) {               \
            POP(pc);                              \
            cyc -= 6;                             \
        }                                         \
        break;
#define JP_CASE(o)                                \
    case (o): {                                   \
        uint16_t t = read16(bus, pc);             \
        pc = COND(((o) >> 3) & 7) ? t : uint16_t(pc + 2); \
    } break;
#define CALL_CASE(o)                              \
    case (o): {                                   \
        uint16_t t = read16(bus, pc);             \
        pc = uint16_t(pc + 2);                    \
        if (COND(((o) >> 3) & 7)) {               \
            PUSH(pc);                             \
            pc = t;                               \
            cyc -= 7;                             \
        }                                         \
    } break;
#define RST_CASE(o) case (o): PUSH(pc); pc = (o) & 0x38; break;
#define ALUN_CASE(o) case (o): ALU(((o) >> 3) & 7, FETCH()); break;
#define CC_CASES(o) RET_CASE(o) JP_CASE(o + 2) CALL_CASE(o + 4) ALUN_CASE(o + 6) RST_CASE(o + 7)
                CC_CASES(0xC0) CC_CASES(0xC8) CC_CASES(0xD0) CC_CASES(0xD8)
                CC_CASES(0xE0) CC_CASES(0xE8) CC_CASES(0xF0) CC_CASES(0xF8)
#undef CC_CASES
#undef RET_CASE
#undef JP_CASE
#undef CALL_CASE
#undef RST_CASE
#undef ALUN_CASE
                case 0xC1: POP(bc); break;
                case 0xD1: POP(de); break;
                case 0xE1: POP(hl); break;
                case 0xF1: {
                    uint16_t t;
                    POP(t);
                    a = uint8_t(t >> 8);
                    f = uint8_t(t);
                } break;
                case 0xC5: PUSH(bc); break;
                case 0xD5: PUSH(de); break;
                case 0xE5: PUSH(hl); break;
                case 0xF5: PUSH((a << 8) | f); break;
                case 0xC3: pc = read16(bus, pc); break;
                case 0xC9: POP(pc); break;
                case 0xCD: {
                    uint16_t t = read16(bus, pc);
                    PUSH(pc + 2);
                    pc = t;
                } break;
                case 0xD3: { uint8_t n = FETCH(); bus.out(uint16_t((a << 8) | n), a); } break;
                case 0xDB: { uint8_t n = FETCH(); a = bus.in(uint16_t((a << 8) | n)); } break;
                case 0xD9: {
                    uint16_t t = bc; bc = s.bc2; s.bc2 = t;
                    t = de; de = s.de2; s.de2 = t;
                    t = hl; hl = s.hl2; s.hl2 = t;
                } break;
                case 0xE3: {
                    uint16_t t = read16(bus, sp);
                    write16(bus, sp, hl);
                    hl = t;
                } break;
                case 0xE9: pc = hl; break;
                case 0xEB: { uint16_t t = de; de = hl; hl = t; } break;
                case 0xF9: sp = hl; break;
                case 0xF3:
                    if (s.iff & iffEiPending) cyc += s.eiSavedBudget - 1;
                    s.iff &= uint8_t(~(iffIff1 | iffIff2 | iffEiPending));
                    break;
                case 0xFB:
                    // The next instruction runs on a budget of 1; the loop's
                    // end sets IFF1 and gives back the rest.
                    if (!(s.iff & (iffIff1 | iffEiPending))) {
                        s.iff |= iffIff2 | iffEiPending;
                        s.eiSavedBudget = cyc;
                        cyc = 1;
                    }
                    break;

                case 0xCB: {
                    op = FETCH();
                    cyc -= cyclesCB[op];
                    switch (op) {
                        X64(CB_CASE, 0x00) X64(CB_CASE, 0x40) X64(CB_CASE, 0x80) X64(CB_CASE, 0xC0)
                    }
                } break;

                case 0xED: {
                    op = FETCH();
                    cyc -= cyclesED[op];
                    switch (op) {
#define IN_CASE(o) case (o): { uint8_t v = bus.in(bc); f = uint8_t((f & flagC) | pzsTable[v]); SET8(((o) >> 3) & 7, v); } break;
#define OUT_CASE(o) case (o): bus.out(bc, GET8(((o) >> 3) & 7)); break;
                        IN_CASE(0x40) IN_CASE(0x48) IN_CASE(0x50) IN_CASE(0x58)
                        IN_CASE(0x60) IN_CASE(0x68) IN_CASE(0x78)
                        OUT_CASE(0x41) OUT_CASE(0x49) OUT_CASE(0x51) OUT_CASE(0x59)
                        OUT_CASE(0x61) OUT_CASE(0x69) OUT_CASE(0x79)
#undef IN_CASE
#undef OUT_CASE
                        case 0x70: { uint8_t v = bus.in(bc); f = uint8_t((f & flagC) | pzsTable[v]); } break;
                        case 0x42: hl = sbc16(f, hl, bc); break;
                        case 0x52: hl = sbc16(f, hl, de); break;
                        case 0x62: hl = sbc16(f, hl, hl); break;
                        case 0x72: hl = sbc16(f, hl, sp); break;
                        case 0x4A: hl = adc16(f, hl, bc); break;
                        case 0x5A: hl = adc16(f, hl, de); break;
                        case 0x6A: hl = adc16(f, hl, hl); break;
                        case 0x7A: hl = adc16(f, hl, sp); break;
                        case 0x43: write16(bus, read16(bus, pc), bc); pc = uint16_t(pc + 2); break;
                        case 0x53: write16(bus, read16(bus, pc), de); pc = uint16_t(pc + 2); break;
                        case 0x63: write16(bus, read16(bus, pc), hl); pc = uint16_t(pc + 2); break;
                        case 0x73: write16(bus, read16(bus, pc), sp); pc = uint16_t(pc + 2); break;
                        case 0x4B: bc = read16(bus, read16(bus, pc)); pc = uint16_t(pc + 2); break;
                        case 0x5B: de = read16(bus, read16(bus, pc)); pc = uint16_t(pc + 2); break;
                        case 0x6B: hl = read16(bus, read16(bus, pc)); pc = uint16_t(pc + 2); break;
                        case 0x7B: sp = read16(bus, read16(bus, pc)); pc = uint16_t(pc + 2); break;
                        case 0x44: { uint8_t v = a; a = 0; sub8(a, f, v, 0); } break;
                        case 0x45:
                        case 0x4D:
                            s.iff = uint8_t((s.iff & ~iffIff1) | ((s.iff & iffIff2) ? iffIff1 : 0));
                            POP(pc);
                            break;
                        case 0x46: s.iff &= uint8_t(~(iffMode1 | iffMode2)); break;
                        case 0x56: s.iff = uint8_t((s.iff & ~iffMode2) | iffMode1); break;
                        case 0x5E: s.iff = uint8_t((s.iff & ~iffMode1) | iffMode2); break;
                        case 0x47: s.i = a; break;
                        case 0x4F: s.r = a; break;
                        case 0x57:
                            a = s.i;
                            f = uint8_t((f & flagC) | zsTable[a] | ((s.iff & iffIff2) ? flagPV : 0));
                            break;
                        case 0x5F:
                            // The refresh counter is derived from the cycles spent.
                            s.r = uint8_t((s.r & 0x80) | ((s.r - cyc) & 0x7F));
                            a = s.r;
                            f = uint8_t((f & flagC) | zsTable[a] | ((s.iff & iffIff2) ? flagPV : 0));
                            break;
                        case 0x67: {
                            uint8_t v = RD(hl);
                            WR(hl, (a << 4) | (v >> 4));
                            a = uint8_t((a & 0xF0) | (v & 0x0F));
                            f = uint8_t((f & flagC) | pzsTable[a]);
                        } break;
                        case 0x6F: {
                            uint8_t v = RD(hl);
                            WR(hl, (v << 4) | (a & 0x0F));
                            a = uint8_t((a & 0xF0) | (v >> 4));
                            f = uint8_t((f & flagC) | pzsTable[a]);
                        } break;

// One iteration of each block instruction; `step` is +1 or -1. `done` tells
// a repeating form that it has finished.
#define LDX(step)                                                                 \
    do {                                                                          \
        WR(de, RD(hl));                                                           \
        hl = uint16_t(hl + (step));                                               \
        de = uint16_t(de + (step));                                               \
        bc = uint16_t(bc - 1);                                                    \
        f = uint8_t((f & (flagS | flagZ | flagC | flag5 | flag3)) | (bc ? flagPV : 0)); \
        done = bc == 0;                                                           \
    } while (0)
#define CPX(step)                                                                 \
    do {                                                                          \
        uint8_t v = RD(hl);                                                       \
        unsigned r = unsigned(a) - v;                                             \
        hl = uint16_t(hl + (step));                                               \
        bc = uint16_t(bc - 1);                                                    \
        f = uint8_t((f & flagC) | flagN | zsTable[r & 0xFF] | ((a ^ v ^ r) & flagH) | \
                    (bc ? flagPV : 0));                                           \
        done = bc == 0 || (r & 0xFF) == 0;                                        \
    } while (0)
#define INX(step)                                                                 \
    do {                                                                          \
        WR(hl, bus.in(bc));                                                       \
        hl = uint16_t(hl + (step));                                               \
        SETHI(bc, HI(bc) - 1);                                                    \
        f = uint8_t(flagN | (HI(bc) ? 0 : flagZ));                                \
        done = HI(bc) == 0;                                                       \
    } while (0)
#define OUTX(step)                                                                \
    do {                                                                          \
        SETHI(bc, HI(bc) - 1);                                                    \
        uint8_t v = RD(hl);                                                       \
        hl = uint16_t(hl + (step));                                               \
        bus.out(bc, v);                                                           \
        f = uint8_t(flagN | (HI(bc) ? 0 : flagZ) |                                \
                    (unsigned(v) + LO(hl) > 255 ? flagH | flagC : 0));            \
        done = HI(bc) == 0;                                                       \
    } while (0)
// Each iteration costs 21, the last 16; with time left the next iteration
// runs at once, otherwise PC goes back to the instruction.
#define REPEAT(body)                                                              \
    for (;;) {                                                                    \
        int32_t before = cyc;                                                     \
        bool done;                                                                \
        body;                                                                     \
        if (done) {                                                               \
            cyc = before - 16;                                                    \
            break;                                                                \
        }                                                                         \
        cyc -= 21;                                                                \
        if (cyc <= 0) {                                                           \
            pc = uint16_t(pc - 2);                                                \
            break;                                                                \
        }                                                                         \
    }
                        case 0xA0: { bool done; LDX(1); (void)done; } break;
                        case 0xA8: { bool done; LDX(-1); (void)done; } break;
                        case 0xA1: { bool done; CPX(1); (void)done; } break;
                        case 0xA9: { bool done; CPX(-1); (void)done; } break;
                        case 0xA2: { bool done; INX(1); (void)done; } break;
                        case 0xAA: { bool done; INX(-1); (void)done; } break;
                        case 0xA3: { bool done; OUTX(1); (void)done; } break;
                        case 0xAB: { bool done; OUTX(-1); (void)done; } break;
                        case 0xB0: REPEAT(LDX(1)) break;
                        case 0xB8: REPEAT(LDX(-1)) break;
                        case 0xB1: REPEAT(CPX(1)) break;
                        case 0xB9: REPEAT(CPX(-1)) break;
                        case 0xB2: REPEAT(INX(1)) break;
                        case 0xBA: REPEAT(INX(-1)) break;
                        case 0xB3: REPEAT(OUTX(1)) break;
                        case 0xBB: REPEAT(OUTX(-1)) break;
#undef LDX
#undef CPX
#undef INX
#undef OUTX
#undef REPEAT
                        case 0xED: pc = uint16_t(pc - 1); break;
                        case 0xFE:
                            SYNC_OUT();
                            bus.trap(s);
                            SYNC_IN();
                            break;
                        default:
                            if (s.reportBadOpcodes)
                                std::printf("[Z80 %lX] Unrecognized instruction: ED %02X at PC=%04X\n", 0L,
                                            unsigned(op), unsigned(uint16_t(pc - 2)));
                            break;
                    }
                } break;

#define XY ix
#define XY_IS_IY 0
                case 0xDD: {
#include "cpu/z80_xy.inc"
                } break;
#undef XY
#undef XY_IS_IY
#define XY iy
#define XY_IS_IY 1
                case 0xFD: {
#include "cpu/z80_xy.inc"
                } break;
#undef XY
#undef XY_IS_IY
            }
        }
        // An EI is complete once the instruction after it has run.
        if (s.iff & iffEiPending) {
            s.iff = uint8_t((s.iff & ~iffEiPending) | iffIff1);
            cyc += s.eiSavedBudget - 1;
            continue;
        }
        break;
    }

    s.pc = pc;
    s.cycleBudget = cyc;
    if constexpr (Cached) {
        s.af = uint16_t((a << 8) | f);
        s.bc = bc;
        s.de = de;
        s.hl = hl;
        s.ix = ix;
        s.iy = iy;
        s.sp = sp;
    }
    return cyc;

#undef SYNC_OUT
#undef SYNC_IN
#undef RD
#undef WR
#undef FETCH
#undef DISP
#undef PUSH
#undef POP
#undef HI
#undef LO
#undef SETHI
#undef SETLO
#undef GET8
#undef SET8
#undef ALU
#undef COND
#undef X8
#undef X64
#undef LD_CASE
#undef ALU_CASE
#undef CB_CASE
}

}  // namespace z80detail

}  // namespace morvix
