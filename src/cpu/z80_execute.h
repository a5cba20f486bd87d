// Instruction execution, included at the end of z80.h: templates over the bus
// type so that the machine and the flat test harness inline the same code.
//
// The instruction code works on locals: PC and the budget always, the other
// registers either as references into the state (cheap entry and exit, for
// the one-instruction calls of the machine) or as copies held in host
// registers (for long runs and for runs of back-to-back single steps). All
// come from the same source.
#pragma once

#include <bit>
#include <cstdarg>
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

// Keys of the unimplemented opcodes for Z80State::reportedBadOpcodes.
inline constexpr int badEd = 0, badDdEd = 256, badFdEd = 257, badDdCb = 258, badFdCb = 514;
static_assert(badFdCb + 256 <= int(sizeof(Z80State::reportedBadOpcodes) * 8));

// The unrecognised-opcode messages, kept out of the instruction code's way:
// only with the switch on, and each opcode once, so that a program looping
// over one neither floods the output nor slows down.
[[gnu::cold, gnu::noinline, gnu::format(printf, 3, 4)]] inline void diagnose(Z80State& s, int key,
                                                                            const char* format, ...) {
    uint64_t& word = s.reportedBadOpcodes[key / 64];
    uint64_t bit = uint64_t(1) << (key % 64);
    if (!s.reportBadOpcodes || (word & bit)) return;
    word |= bit;
    std::va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
}

template <Z80Bus Bus>
[[gnu::always_inline]] inline int32_t runStep(Z80State& s, Bus& bus, int32_t budget);
template <Z80Bus Bus>
[[gnu::noinline]] int32_t runLong(Z80State& s, Bus& bus, int32_t budget);
template <Z80Bus Bus>
[[gnu::noinline]] int32_t runSteps(Z80State& s, Bus& bus, int32_t budget);

}  // namespace z80detail

// The one-instruction step is inlined into its caller (the machine's step
// loop): entry and exit then cost next to nothing.
template <Z80Bus Bus>
[[gnu::always_inline]] inline int32_t cpuExecute(Z80State& s, Bus& bus, int32_t budget) {
    // A single step mostly touches two or three registers: work in the state
    // itself. Longer runs keep every register in a local.
    if (budget == 1) return z80detail::runStep(s, bus, budget);
    return z80detail::runLong(s, bus, budget);
}

template <Z80StepBus Bus>
void cpuRunSteps(Z80State& s, Bus& bus) {
    z80detail::runSteps(s, bus, 1);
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

}  // namespace z80detail

}  // namespace morvix

namespace morvix::z80detail {

#define MORVIX_Z80_RUN runStep
#define MORVIX_Z80_RUN_ATTRIBUTES [[gnu::always_inline]] inline
#define MORVIX_Z80_THREADED 0
#define MORVIX_Z80_STEPS 0
#include "cpu/z80_run.inc"
#undef MORVIX_Z80_RUN
#undef MORVIX_Z80_RUN_ATTRIBUTES
#undef MORVIX_Z80_THREADED
#undef MORVIX_Z80_STEPS

#define MORVIX_Z80_RUN runLong
#define MORVIX_Z80_RUN_ATTRIBUTES [[gnu::noinline]]
#define MORVIX_Z80_THREADED 1
#define MORVIX_Z80_STEPS 0
#include "cpu/z80_run.inc"
#undef MORVIX_Z80_RUN
#undef MORVIX_Z80_RUN_ATTRIBUTES
#undef MORVIX_Z80_THREADED
#undef MORVIX_Z80_STEPS

#define MORVIX_Z80_RUN runSteps
#define MORVIX_Z80_RUN_ATTRIBUTES [[gnu::noinline]]
#define MORVIX_Z80_THREADED 1
#define MORVIX_Z80_STEPS 1
#include "cpu/z80_run.inc"
#undef MORVIX_Z80_RUN
#undef MORVIX_Z80_RUN_ATTRIBUTES
#undef MORVIX_Z80_THREADED
#undef MORVIX_Z80_STEPS

}  // namespace morvix::z80detail
