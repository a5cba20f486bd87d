// Zilog Z80 processor.
//
// The whole processor state is one `Z80State`. The processor reaches the rest
// of the machine only through a bus type given at compile time:
//
//   struct Bus {
//     uint8_t read(uint16_t address);          // opcode fetches, operands, data, stack
//     void    write(uint16_t address, uint8_t value);
//     uint8_t in(uint16_t port);               // full 16-bit port address
//     void    out(uint16_t port, uint8_t value);
//     void    trap(Z80State& state);           // ED FE, PC already past the two bytes
//   };
//
// so that the machine's decoder and a flat 64 KB test harness drive the very
// same instruction code, fully inlined. `cpuExecute` runs instructions until
// the cycle budget is spent and returns what is left (zero or negative); the
// machine always gives a budget of 1 and charges each step one cycle more than
// the tables. Interrupts are only presented between two `cpuExecute` calls.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>

namespace morvix {

// Bits of Z80State::iff.
enum : uint8_t {
    iffIff1 = 0x01,
    iffMode1 = 0x02,
    iffMode2 = 0x04,
    iffIff2 = 0x08,
    iffEiPending = 0x20,
    iffHalted = 0x80,
};

// Flag bits of F.
enum : uint8_t {
    flagC = 0x01,
    flagN = 0x02,
    flagPV = 0x04,
    flag3 = 0x08,
    flagH = 0x10,
    flag5 = 0x20,
    flagZ = 0x40,
    flagS = 0x80,
};

inline constexpr uint16_t nmiCode = 0xFFFD;
inline constexpr uint16_t maskableInterruptCode = 0x00FF;

// Register pairs are kept as host integers; `z80ToBytes` gives the 27-byte
// processor block in its file order (low byte of each pair first).
struct Z80State {
    uint16_t af = 0, bc = 0, de = 0, hl = 0, ix = 0, iy = 0, pc = 0, sp = 0;
    uint16_t af2 = 0, bc2 = 0, de2 = 0, hl2 = 0;
    uint8_t iff = 0;
    uint8_t i = 0;
    uint8_t r = 0;
    int32_t cycleBudget = 0;
    int32_t eiSavedBudget = 0;
    // When set, each distinct unimplemented opcode is reported once on
    // standard error; `reportedBadOpcodes` remembers which were.
    uint8_t reportBadOpcodes = 0;
    uint64_t reportedBadOpcodes[13] = {};

    uint8_t a() const { return uint8_t(af >> 8); }
    uint8_t f() const { return uint8_t(af); }
    void setA(uint8_t v) { af = uint16_t((af & 0x00FF) | (v << 8)); }
    void setF(uint8_t v) { af = uint16_t((af & 0xFF00) | v); }
};

inline constexpr size_t z80SnapshotSize = 27;
void z80ToBytes(const Z80State& s, uint8_t out[z80SnapshotSize]);
void z80FromBytes(Z80State& s, const uint8_t in[z80SnapshotSize]);

template <class B>
concept Z80Bus = requires(B& bus, uint16_t a, uint8_t v, Z80State& s) {
    { bus.read(a) } -> std::convertible_to<uint8_t>;
    bus.write(a, v);
    { bus.in(a) } -> std::convertible_to<uint8_t>;
    bus.out(a, v);
    bus.trap(s);
};

// A bus that has every instruction counted into `instructions` (each
// repetition of a block instruction too). The count is kept in a host
// register and added when the call returns; that register is taken from the
// interpreter (up to a tenth of its speed, by the program), so other buses
// compile without it.
template <class B>
concept Z80CountingBus = Z80Bus<B> && requires(B& bus) {
    { bus.instructions += uint64_t(1) };
};

// A bus that also books each one-instruction step (see cpuRunSteps).
template <class B>
concept Z80StepBus = Z80Bus<B> && std::copyable<B> && requires(B& bus, int32_t left, uint16_t pc, uint8_t& r) {
    { bus.step(left, pc, r) } -> std::convertible_to<bool>;
};

// Constant tables (see z80_tables.cpp).
extern const uint8_t zsTable[256];
extern const uint8_t pzsTable[256];
extern const uint16_t daaTable[2048];
extern const uint8_t cyclesCB[256];
extern const uint8_t cyclesED[256];
extern const uint8_t cyclesXY[256];
extern const uint8_t cyclesXYCB[256];

// Conditional JR, DJNZ, CALL and RET hold their not-taken cost; the
// instruction adds the rest when the branch is taken. Prefixes cost 0 here,
// their own tables charging for them. In the header: the threaded handlers
// charge it as a constant.
inline constexpr uint8_t cyclesMain[256] = {
    //  0   1   2   3   4   5   6   7   8   9   A   B   C   D   E   F
        4, 10,  7,  6,  4,  4,  7,  4,  4, 11,  7,  6,  4,  4,  7,  4,  // 0
        8, 10,  7,  6,  4,  4,  7,  4, 12, 11,  7,  6,  4,  4,  7,  4,  // 1
        7, 10, 16,  6,  4,  4,  7,  4,  7, 11, 16,  6,  4,  4,  7,  4,  // 2
        7, 10, 13,  6, 11, 11, 10,  4,  7, 11, 13,  6,  4,  4,  7,  4,  // 3
        4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,  // 4
        4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,  // 5
        4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,  // 6
        7,  7,  7,  7,  7,  7,  4,  7,  4,  4,  4,  4,  4,  4,  7,  4,  // 7
        4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,  // 8
        4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,  // 9
        4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,  // A
        4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,  // B
        5, 10, 10, 10, 10, 11,  7, 11,  5, 10, 10,  0, 10, 17,  7, 11,  // C
        5, 10, 10, 11, 10, 11,  7, 11,  5,  4, 10, 11, 10,  0,  7, 11,  // D
        5, 10, 10, 19, 10, 11,  7, 11,  5,  4, 10,  4, 10,  0,  7, 11,  // E
        5, 10, 10,  4, 10, 11,  7, 11,  5,  6, 10,  4, 10,  0,  7, 11,  // F
};

// Runs instructions until the budget is spent; returns what is left (zero or
// negative; a budget that is already zero or negative is returned as is).
// A budget of 1 runs one instruction, and also the one after an EI or the
// trap ED FE (the only free opcode: every other byte sequence costs time, so
// a call always returns). Instructions are charged their table cycles plus
// the extra of a taken branch; HALT ends the call with 0.
template <Z80Bus Bus>
[[gnu::always_inline]] inline int32_t cpuExecute(Z80State& s, Bus& bus, int32_t budget);

// Runs budget-1 steps back to back, exactly as a loop of cpuExecute(s, bus, 1)
// calls would, but with the registers held in host registers throughout.
// After each step bus.step(left, pc, r) receives what that call would have
// returned, the PC and the refresh register (which it may change), and
// returns whether another step follows. At least one step runs. The bus is
// worked on as a copy and assigned back at the end; the state is only
// written back at the end and around bus.trap.
template <Z80StepBus Bus>
void cpuRunSteps(Z80State& s, Bus& bus);

// Presents an interrupt between two cpuExecute calls: nmiCode, or in mode 0
// an RST opcode (the machine's 0x00FF is RST 38). Leaves a HALT in any case.
template <Z80Bus Bus>
void cpuInterrupt(Z80State& s, Bus& bus, uint16_t code);

void cpuReset(Z80State& s);

}  // namespace morvix

#include "cpu/z80_execute.h"
