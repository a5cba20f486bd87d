// What the conformance suite cannot see: this processor's own cycle
// charges, its EI/DI/HALT timing, interrupts, LD A,R, its flag rules where
// they depart from the chip, the tables and the snapshot block.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "cpu/flat_bus.h"

namespace morvix {
namespace {

// A freshly reset processor with a bus of its own, so no test inherits registers or memory from
// another. Memory that a test does not load reads as 0, which the processor runs as NOPs; several
// tests below count on that. The bus holds all 64 KB inside the object, hence the heap.
struct Cpu {
    std::unique_ptr<FlatBus> bus = std::make_unique<FlatBus>();
    Z80State s;
    Cpu() { cpuReset(s); }
    // Writes straight into the bus memory. The address is 16 bits wide, so a load that runs past
    // 0xFFFF carries on at 0.
    void load(uint16_t at, std::vector<uint8_t> bytes) {
        for (uint8_t b : bytes) bus->mem[at++] = b;
    }
    // Returns the budget minus everything charged, so a 4-cycle NOP under the default budget of 1
    // gives -3. A budget of 1 does not always mean one instruction: EI, and a trap that costs
    // nothing, bring the following instruction into the same call.
    int32_t step(int32_t budget = 1) { return cpuExecute(s, *bus, budget); }
};

// ---------------------------------------------------------------- tables

TEST(Z80Tables, FlagTables) {
    // P/V is set for an even number of one bits: 0x03 has two and gets 0x04, 0x01 has one and gets
    // nothing. 0xFF has eight and gives S and P/V, 0x84; bits 5 and 3 of the value are not copied,
    // or the entry would be 0xAC.
    EXPECT_EQ(pzsTable[0x00], 0x44);
    EXPECT_EQ(pzsTable[0x80], 0x80);
    EXPECT_EQ(pzsTable[0x03], 0x04);
    EXPECT_EQ(pzsTable[0x01], 0x00);
    EXPECT_EQ(pzsTable[0xFF], 0x84);
    // The same S and Z but without parity: 0x03 gives 0x00 here and 0x04 in the table above.
    EXPECT_EQ(zsTable[0x00], 0x40);
    EXPECT_EQ(zsTable[0x80], 0x80);
    EXPECT_EQ(zsTable[0x03], 0x00);
}

// The index is A plus 0x100 for C, 0x200 for H and 0x400 for N, which is not the order those flags
// have in F. The entry is the whole new AF, A in the high byte. For example 0x606 is A = 0x06 with
// H and N: 6 is subtracted, A becomes 0x00 and F becomes 0x46.
TEST(Z80Tables, DaaTable) {
    struct { int index; uint16_t af; } cases[] = {
        {0x00A, 0x1010},  // A = 0x0A: +6, H
        {0x09A, 0x0055},  // A = 0x9A: +0x66, Z H P/V C
        {0x099, 0x998C},  // A = 0x99: unchanged, S, bit 3 of the result, P/V
        {0x606, 0x0046},  // A = 0x06, H and N: -6, Z P/V N
        {0x100, 0x6025},  // A = 0x00, C: +0x60, bit 5 of the result, P/V, C kept
        {0x5F0, 0x9087},  // A = 0xF0, N and C: -0x60, S P/V N C
        {0x703, 0x9D9B},  // A = 0x03, N H C: -0x66, H kept (low nibble below 6), bit 3
    };
    for (auto c : cases) EXPECT_EQ(daaTable[c.index], c.af) << std::hex << c.index;
}

TEST(Z80Tables, CycleTables) {
    // A conditional opcode's entry is its cost when not taken; the extra for taking it is added
    // during execution, 5 for JR NZ (7 to 12) and 7 for CALL NZ (10 to 17). A prefix is 0 in the
    // main table because the second table charges for it. In cyclesXY an opcode that ignores the
    // index prefix has just the prefix's 4, and its own main charge comes on top: DD 00 costs 4 +
    // 4. LDIR is 0 in cyclesED because its iterations are charged one by one, 21 or 16.
    struct { const uint8_t* table; int op; int cycles; } cases[] = {
        {cyclesMain, 0x00, 4}, {cyclesMain, 0x20, 7}, {cyclesMain, 0x10, 8}, {cyclesMain, 0xC4, 10},
        {cyclesMain, 0xC0, 5}, {cyclesMain, 0xCD, 17}, {cyclesMain, 0xE3, 19}, {cyclesMain, 0xCB, 0},
        {cyclesMain, 0xDD, 0}, {cyclesMain, 0xED, 0}, {cyclesMain, 0xFD, 0}, {cyclesMain, 0x34, 11},
        {cyclesCB, 0x00, 8}, {cyclesCB, 0x06, 15}, {cyclesCB, 0x46, 12}, {cyclesCB, 0xC6, 15},
        {cyclesED, 0xB0, 0}, {cyclesED, 0xA0, 16}, {cyclesED, 0x5F, 9}, {cyclesED, 0x67, 18},
        {cyclesED, 0x43, 20}, {cyclesED, 0x4C, 8}, {cyclesED, 0xFE, 0}, {cyclesED, 0x70, 12},
        {cyclesED, 0xED, 4}, {cyclesED, 0x00, 8},
        {cyclesXY, 0x26, 9}, {cyclesXY, 0x2E, 9}, {cyclesXY, 0x00, 4}, {cyclesXY, 0xEB, 4},
        {cyclesXY, 0xDD, 4}, {cyclesXY, 0xED, 8}, {cyclesXY, 0xCB, 0},
        {cyclesXY, 0x34, 23}, {cyclesXY, 0xE5, 15}, {cyclesXY, 0x36, 19}, {cyclesXY, 0xE9, 8},
        {cyclesXYCB, 0x46, 20}, {cyclesXYCB, 0x40, 20}, {cyclesXYCB, 0x06, 23}, {cyclesXYCB, 0xC6, 23},
        {cyclesXYCB, 0x00, 23}, {cyclesXYCB, 0xC0, 23},
    };
    for (auto c : cases) EXPECT_EQ(c.table[c.op], c.cycles) << std::hex << c.op;
}

TEST(Z80State, SnapshotBlockOrder) {
    Z80State s;
    s.af = 0x1234; s.bc = 0x5678; s.de = 0x9ABC; s.hl = 0xDEF0;
    s.ix = 0x1122; s.iy = 0x3344; s.pc = 0x5566; s.sp = 0x7788;
    s.af2 = 0x99AA; s.bc2 = 0xBBCC; s.de2 = 0xDDEE; s.hl2 = 0xFF01;
    s.iff = 0x0B; s.i = 0x47; s.r = 0x85;
    uint8_t b[z80SnapshotSize];
    z80ToBytes(s, b);
    const uint8_t expected[z80SnapshotSize] = {0x34, 0x12, 0x78, 0x56, 0xBC, 0x9A, 0xF0, 0xDE, 0x22,
                                               0x11, 0x44, 0x33, 0x66, 0x55, 0x88, 0x77, 0xAA, 0x99,
                                               0xCC, 0xBB, 0xEE, 0xDD, 0x01, 0xFF, 0x0B, 0x47, 0x85};
    EXPECT_EQ(0, std::memcmp(b, expected, sizeof b));
    // Reading the block back and writing it again must give the same bytes. The bytes are compared
    // rather than the structs, because the state also has fields that the block does not carry,
    // such as cycleBudget.
    Z80State back;
    z80FromBytes(back, b);
    uint8_t again[z80SnapshotSize];
    z80ToBytes(back, again);
    EXPECT_EQ(0, std::memcmp(b, again, sizeof b));
}

TEST(Z80Reset, EveryRegisterGetsAValue) {
    Z80State s;
    // Non-zero values go in first, so that the zeros expected below must come from cpuReset and
    // not from the way the state was constructed.
    s.af = s.bc = s.hl = s.ix = s.pc = s.af2 = 0xFFFF;
    s.iff = 0xAF; s.i = s.r = 0x55; s.cycleBudget = s.eiSavedBudget = 7;
    cpuReset(s);
    EXPECT_EQ(s.sp, 0xF000);
    EXPECT_EQ(s.pc, 0);
    EXPECT_EQ(s.iff, 0);
    // An OR is 0 just when all its operands are, so one check covers ten pairs. SP is checked
    // apart because it does not reset to 0.
    EXPECT_EQ(s.af | s.bc | s.de | s.hl | s.ix | s.iy | s.af2 | s.bc2 | s.de2 | s.hl2, 0);
    EXPECT_EQ(s.i | s.r, 0);
    EXPECT_EQ(s.cycleBudget | s.eiSavedBudget, 0);
}

// ---------------------------------------------------------------- charges

// One call with budget 1; the result is 1 minus everything charged.
struct ChargeCase {
    // Printed when a check fails, to tell which row it was.
    const char* what;
    std::vector<uint8_t> code;
    // Runs after the reset and after the code is loaded, so it can set flags or counters and even
    // move PC, as the backwards JR does to start at its second byte.
    std::function<void(Z80State&)> setup;
    // Mostly negative, since the one cycle of budget is overdrawn: a JR that is taken costs 12,
    // which leaves 1 - 12 = -11.
    int32_t result;
    uint16_t pc;  // after the call
};

TEST(Z80Charges, OneCallWithBudgetOne) {
    auto none = [](Z80State&) {};
    // Code starts at address 0. JR NZ taken reads two bytes and jumps 5 further, to 7; DJNZ with B
    // = 2 leaves B = 1 and goes from 2 to 0x12. RET NZ pops the zeros at 0x8000 and ends at 0. The
    // trap row shows the NOP's charge and a PC of 3 because the free trap pulls the NOP into the
    // call. After EI a HALT returns -1 and not 0, so the halted bit, not the result, tells that
    // the processor has halted.
    const ChargeCase cases[] = {
        {"NOP", {0x00}, none, -3, 1},
        {"JR NZ taken", {0x20, 0x05}, [](Z80State& s) { s.setF(0); }, -11, 7},
        {"JR NZ not taken", {0x20, 0x05}, [](Z80State& s) { s.setF(flagZ); }, -6, 2},
        {"JR backwards", {0x00, 0x18, 0xFD}, [](Z80State& s) { s.pc = 1; }, -11, 0},
        {"DJNZ taken", {0x10, 0x10}, [](Z80State& s) { s.bc = 0x0200; }, -12, 0x12},
        {"DJNZ not taken", {0x10, 0x10}, [](Z80State& s) { s.bc = 0x0100; }, -7, 2},
        {"CALL NZ taken", {0xC4, 0x00, 0x30}, [](Z80State& s) { s.setF(0); }, -16, 0x3000},
        {"CALL NZ not taken", {0xC4, 0x00, 0x30}, [](Z80State& s) { s.setF(flagZ); }, -9, 3},
        {"RET NZ taken", {0xC0}, [](Z80State& s) { s.setF(0); s.sp = 0x8000; }, -10, 0},
        {"RET NZ not taken", {0xC0}, [](Z80State& s) { s.setF(flagZ); }, -4, 1},
        {"JP cc costs the same either way", {0xC2, 0x00, 0x30}, [](Z80State& s) { s.setF(0); }, -9, 0x3000},
        {"DD 00: a NOP and the prefix's 4", {0xDD, 0x00, 0x00}, none, -7, 2},
        {"DD 21 nn", {0xDD, 0x21, 0x34, 0x12}, none, -13, 4},
        {"DD 01 nn: LD BC,nn and the prefix's 4", {0xDD, 0x01, 0x34, 0x12, 0x00}, none, -13, 4},
        {"DD 18 e: JR and the prefix's 4", {0xDD, 0x18, 0x10}, none, -15, 0x13},
        {"DD C3 nn: JP and the prefix's 4", {0xDD, 0xC3, 0x00, 0x30}, none, -13, 0x3000},
        {"DD DD: the first prefix is a step of its own", {0xDD, 0xDD, 0x21, 0x34, 0x12}, none, -3, 1},
        {"DD EB: EX DE,HL and the prefix's 4", {0xDD, 0xEB, 0x00}, none, -7, 2},
        {"DD ED drops both bytes", {0xDD, 0xED, 0x00}, none, -7, 2},
        {"ED ED: the second ED starts the next step", {0xED, 0xED, 0x44}, none, -3, 1},
        {"ED 4C (NEG duplicate) costs two NOPs", {0xED, 0x4C, 0x00}, none, -7, 2},
        {"ED 71", {0xED, 0x71, 0x00}, none, -7, 2},
        {"ED 00", {0xED, 0x00, 0x00}, none, -7, 2},
        {"DD CB d 00 (not implemented)", {0xDD, 0xCB, 0x05, 0x00, 0x00}, none, -22, 4},
        {"DD CB d 46 (BIT 0,(IX+d))", {0xDD, 0xCB, 0x05, 0x46}, none, -19, 4},
        {"FD CB d C6 (SET 0,(IY+d))", {0xFD, 0xCB, 0x05, 0xC6}, none, -22, 4},
        {"ED FE trap is free", {0xED, 0xFE, 0x00}, none, -3, 3},
        {"EI then NOP in one call", {0xFB, 0x00}, none, -7, 2},
        {"EI then DI in one call", {0xFB, 0xF3}, none, -7, 2},
        {"EI with IFF1 set is a NOP", {0xFB, 0x00},
         [](Z80State& s) { s.iff = iffIff1 | iffIff2; }, -3, 1},
        {"EI then HALT", {0xFB, 0x76}, none, -1, 1},
        {"HALT", {0x76}, none, 0, 0},
        {"DD HALT", {0xDD, 0x76}, none, 0, 1},
        {"LD A,R", {0xED, 0x5F}, none, -8, 2},
        {"LDI", {0xED, 0xA0}, [](Z80State& s) { s.bc = 5; }, -15, 2},
        {"LDIR, an iteration that repeats", {0xED, 0xB0}, [](Z80State& s) { s.bc = 5; }, -20, 0},
        {"LDIR, the last iteration", {0xED, 0xB0}, [](Z80State& s) { s.bc = 1; }, -15, 2},
        {"OTIR, an iteration that repeats", {0xED, 0xB3}, [](Z80State& s) { s.bc = 0x0500; }, -20, 0},
        {"EX (SP),IX", {0xDD, 0xE3}, none, -22, 2},
    };
    for (const ChargeCase& c : cases) {
        Cpu cpu;
        cpu.load(0, c.code);
        c.setup(cpu.s);
        EXPECT_EQ(cpu.step(), c.result) << c.what;
        EXPECT_EQ(cpu.s.pc, c.pc) << c.what;
        // The wait after EI is settled inside the call, so a caller must not find an EI still
        // pending between two calls.
        EXPECT_EQ(cpu.s.iff & iffEiPending, 0) << c.what;
    }
}

TEST(Z80Charges, IndexedOpcodesWithoutHlActUnprefixed) {
    Cpu cpu;
    cpu.load(0, {0xDD, 0x01, 0x34, 0x12, 0xFD, 0xEB});
    // Four different values show which registers were touched: the DD form must load BC, and the
    // FD form must swap DE with HL and leave IY alone. The charges are 4 + 10 and 4 + 4.
    cpu.s.hl = 0x1111; cpu.s.de = 0x2222; cpu.s.ix = 0x3333; cpu.s.iy = 0x4444;
    EXPECT_EQ(cpu.step(), -13);
    EXPECT_EQ(cpu.step(), -7);
    EXPECT_EQ(cpu.s.bc, 0x1234);
    EXPECT_EQ(cpu.s.de, 0x1111);
    EXPECT_EQ(cpu.s.hl, 0x2222);
    EXPECT_EQ(cpu.s.ix, 0x3333);
    EXPECT_EQ(cpu.s.iy, 0x4444);
}

// A bus that gives up, by throwing, after a million reads: a call that
// would never return fails the test instead of hanging it.
struct RunawayBus : FlatBus {
    // Mutable because read is const and still has to count.
    mutable long reads = 0;
    uint8_t read(uint16_t a) const {
        // The largest budget used with this bus is 100000. At 4 cycles or more for a charged step
        // that is at most 25000 such steps of a few bytes, far below the limit, so a call that
        // does end is not cut short.
        if (++reads > 1'000'000) throw std::runtime_error("the call never returns");
        return mem[a];
    }
};

// Every byte sequence costs time, so a call returns whatever the memory holds:
// each form that once cost nothing, run in a loop onto itself or repeated
// over the whole memory.
TEST(Z80Charges, NoSequenceRunsWithoutTimePassing) {
    struct Form {
        const char* what;
        std::vector<uint8_t> pattern;  // repeated over all 64 KB when `fill`
        bool fill;
        int32_t oneStep;  // what a call with a budget of 1 returns
    } forms[] = {
        {"DD JR onto itself", {0xDD, 0x18, 0xFD}, false, -15},
        {"FD JR onto itself", {0xFD, 0x18, 0xFD}, false, -15},
        {"DD JP onto itself", {0xDD, 0xC3, 0x00, 0x01}, false, -13},
        {"DD DJNZ onto itself", {0xDD, 0x10, 0xFD}, false, -16},
        {"repeated DD", {0xDD}, true, -3},
        {"repeated FD", {0xFD}, true, -3},
        {"DD FD", {0xDD, 0xFD}, true, -3},
        {"repeated ED", {0xED}, true, -3},
        {"DD ED", {0xDD, 0xED}, true, -7},
        {"FD ED", {0xFD, 0xED}, true, -7},
        {"ED 00 (not implemented)", {0xED, 0x00}, true, -7},
        {"ED 77 (not implemented)", {0xED, 0x77}, true, -7},
        {"DD CB d 00 (not implemented)", {0xDD, 0xCB, 0x00, 0x00}, true, -22},
        {"FD CB d 07 (not implemented)", {0xFD, 0xCB, 0x00, 0x07}, true, -22},
        {"traps that do nothing", {0xED, 0xFE}, true, -7},
    };
    for (const Form& c : forms) {
        // The budget of 1 goes through the single-step code and the large one through the long-run
        // code, so both have to charge for these forms.
        for (int32_t budget : {1, 100000}) {
            auto bus = std::make_unique<RunawayBus>();
            if (c.fill) {
                // The pattern lengths are 1, 2 and 4, which divide both 0x100 and 65536. PC
                // therefore starts on the first byte of a pattern, and the sequence continues
                // without a break when PC wraps from 0xFFFF to 0.
                for (size_t a = 0; a < 65536; ++a) bus->mem[a] = c.pattern[a % c.pattern.size()];
            } else {
                // These forms must lie at 0x100, since the JP names that address. The JR and DJNZ
                // forms end at 0x103 and jump back 3, onto their own prefix. DJNZ starts with B =
                // 0, which wraps to 0xFF, so the jump is taken: 4 + 13 = 17 cycles, leaving -16.
                std::copy(c.pattern.begin(), c.pattern.end(), bus->mem + 0x100);
            }
            Z80State s;
            cpuReset(s);
            s.pc = 0x100;
            int32_t left = 0;
            EXPECT_NO_THROW(left = cpuExecute(s, *bus, budget)) << c.what << ", budget " << budget;
            if (budget == 1) {
                EXPECT_EQ(left, c.oneStep) << c.what;
            }
            // A call may return just when its budget is used up, so a positive remainder would
            // mean that it stopped early.
            EXPECT_LE(left, 0) << c.what;
        }
    }
}

// A trap that sends the processor back onto itself.
TEST(Z80Charges, ATrapLeadingToATrapCostsTime) {
    auto bus = std::make_unique<RunawayBus>();
    bus->mem[0x100] = 0xED;
    bus->mem[0x101] = 0xFE;
    // The handler puts PC back on the trap itself. If traps stayed free however many followed each
    // other, the budget would not go down and the call would not end.
    bus->onTrap = [](void*, Z80State& s) { s.pc = 0x100; };
    Z80State s;
    cpuReset(s);
    s.pc = 0x100;
    int32_t left = 0;
    EXPECT_NO_THROW(left = cpuExecute(s, *bus, 1));
    // 8 cycles are charged in all, where a single trap followed by a NOP costs the NOP's 4 alone.
    EXPECT_EQ(left, -7);
    // A trap that leads to its RET keeps it in the same, free step.
    bus->mem[0x102] = 0xC9;
    // This handler leaves PC alone, so execution goes on to the RET at 0x102. Its 10 cycles are
    // the whole charge: 1 - 10 = -9.
    bus->onTrap = [](void*, Z80State&) {};
    s.pc = 0x100;
    s.sp = 0x8000;
    EXPECT_EQ(cpuExecute(s, *bus, 1), -9);
}

// The budget is tested before the first instruction. A caller can pass on the overdraft of an
// earlier call: it comes back unchanged and PC does not move.
TEST(Z80Charges, BudgetZeroOrBelowRunsNothing) {
    for (int32_t budget : {0, -5}) {
        Cpu cpu;
        EXPECT_EQ(cpu.step(budget), budget);
        EXPECT_EQ(cpu.s.pc, 0);
    }
}

TEST(Z80Charges, LargeBudgetRunsUntilSpent) {
    Cpu cpu;  // memory of NOPs
    // The budget goes 10, 6, 2, -2. The third NOP starts because 2 is still above 0, and an
    // instruction that has started is completed.
    EXPECT_EQ(cpu.step(10), -2);  // three NOPs
    EXPECT_EQ(cpu.s.pc, 3);
}

TEST(Z80Charges, HaltRepeatsAndReturnsZero) {
    Cpu cpu;
    cpu.load(0x2000, {0x76});
    cpu.s.pc = 0x2000;
    for (int k = 0; k < 3; ++k) {
        // The result is 0 whatever the budget was, so a halted processor gives up the rest of its
        // time. PC stays on the HALT opcode; it is cpuInterrupt that moves it past.
        EXPECT_EQ(cpu.step(), 0);
        EXPECT_EQ(cpu.s.pc, 0x2000);
        EXPECT_TRUE(cpu.s.iff & iffHalted);
    }
    EXPECT_EQ(cpu.step(1000), 0);  // a long budget stops on it too
}

// LDIR/CPIR: one iteration per call, 21 cycles, 16 for the last.
TEST(Z80Charges, BlockCopyOneIterationPerCall) {
    Cpu cpu;
    cpu.load(0x0000, {0xED, 0xB0});
    cpu.load(0x4000, {1, 2, 3});
    cpu.s.bc = 3; cpu.s.hl = 0x4000; cpu.s.de = 0x5000;
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(cpu.step(), -20);
        // PC goes back to the ED byte while BC is not 0, so the next call decodes the instruction
        // again. The progress is all in BC, HL and DE, which lets an interrupt come between two
        // iterations.
        EXPECT_EQ(cpu.s.pc, 0);
        // P/V tells that BC is not yet 0; N and H are cleared on every iteration.
        EXPECT_EQ(cpu.s.f() & (flagPV | flagN | flagH), flagPV);
    }
    EXPECT_EQ(cpu.step(), -15);
    EXPECT_EQ(cpu.s.pc, 2);
    EXPECT_EQ(cpu.s.bc, 0);
    EXPECT_EQ(cpu.s.f() & flagPV, 0);
    EXPECT_EQ(0, std::memcmp(cpu.bus->mem + 0x5000, cpu.bus->mem + 0x4000, 3));
}

TEST(Z80Charges, BlockCopyIteratesWhileBudgetLasts) {
    struct { int32_t budget, result; uint16_t bc, pc; } cases[] = {
        {58, 0, 0, 2},    // 21 + 21 + 16: done exactly
        {30, -12, 1, 0},  // 21, then 21 more leaves -12: suspended
        {21, 0, 2, 0},
    };
    // An iteration begins while the budget is above 0 and is not cut short: with 30, the 9 left
    // after the first are enough to start the second. What is left in BC and PC must let a later
    // call resume, so the suspended rows have PC on the LDIR and BC at the bytes still to copy.
    for (auto c : cases) {
        Cpu cpu;
        cpu.load(0, {0xED, 0xB0, 0x76});
        cpu.s.bc = 3; cpu.s.hl = 0x4000; cpu.s.de = 0x5000;
        EXPECT_EQ(cpu.step(c.budget), c.result) << c.budget;
        EXPECT_EQ(cpu.s.bc, c.bc) << c.budget;
        EXPECT_EQ(cpu.s.pc, c.pc) << c.budget;
    }
}

TEST(Z80Charges, CpirStopsOnTheByte) {
    Cpu cpu;
    cpu.load(0, {0xED, 0xB1});
    cpu.load(0x4000, {0x11, 0x42, 0x33, 0x44, 0x55});
    // Carry is set beforehand because CPIR has to preserve it; the last check expects it among the
    // flags.
    cpu.s.bc = 5; cpu.s.hl = 0x4000; cpu.s.setA(0x42); cpu.s.setF(flagC);
    EXPECT_EQ(cpu.step(), -20);
    EXPECT_EQ(cpu.s.pc, 0);
    EXPECT_EQ(cpu.step(), -15);
    EXPECT_EQ(cpu.s.pc, 2);
    // The match is the second byte, so BC has gone from 5 to 3 and HL points one past the match.
    // At the end Z means that the byte was found, and P/V that BC had not run out.
    EXPECT_EQ(cpu.s.bc, 3);
    EXPECT_EQ(cpu.s.hl, 0x4002);
    EXPECT_EQ(cpu.s.f(), flagZ | flagPV | flagN | flagC);
}

// ---------------------------------------------------------------- EI, DI

TEST(Z80Interrupts, EiSetsIff1OnlyAfterTheNextInstruction) {
    Cpu cpu;
    cpu.load(0, {0xFB, 0x00, 0x00});
    cpu.s.sp = 0x8000;
    cpu.s.iff = iffMode1;
    // EI and the NOP are both charged in this call, 1 - 4 - 4, and the flip-flops are set by the
    // time it returns.
    EXPECT_EQ(cpu.step(), -7);
    EXPECT_EQ(cpu.s.iff & (iffIff1 | iffIff2 | iffEiPending), iffIff1 | iffIff2);
    // The earliest acceptance: after the NOP that followed EI.
    cpuInterrupt(cpu.s, *cpu.bus, maskableInterruptCode);
    EXPECT_EQ(cpu.s.pc, 0x0038);
    // The low byte of the pushed address, 0x0002: the NOP at 1 has run and the interrupted program
    // goes on after it.
    EXPECT_EQ(cpu.bus->mem[0x7FFE], 0x02);
}

TEST(Z80Interrupts, DiGivesBackTheBudgetSetAsideByEi) {
    Cpu cpu;
    cpu.load(0, {0xFB, 0xF3, 0x00, 0x00});
    // EI sets the remaining budget aside in order to stop after one more instruction. DI cancels
    // the enabling, but the 12 cycles that are left must still be spent, here on three NOPs, which
    // brings the result to 0.
    EXPECT_EQ(cpu.step(20), 20 - 4 - 4 - 4 - 4 - 4);  // EI, DI, then NOPs until spent
    EXPECT_EQ(cpu.s.iff & (iffIff1 | iffIff2 | iffEiPending), 0);
}

TEST(Z80Interrupts, EiThenLongBudget) {
    Cpu cpu;
    cpu.load(0, {0xFB});  // NOPs after
    // Once the instruction after EI has run, the saved budget is taken up again: 12 - 8 leaves 4,
    // enough for one more NOP, so PC ends at 3.
    EXPECT_EQ(cpu.step(12), 0);  // EI 4, NOP 4, NOP 4
    EXPECT_EQ(cpu.s.pc, 3);
    EXPECT_TRUE(cpu.s.iff & iffIff1);
}

// ---------------------------------------------------------------- cpuInterrupt

struct InterruptCase {
    const char* what;
    // The state before the request, without the halted bit, which comes from the field `halted`.
    uint8_t iff;
    // What it means depends on the mode: mode 1 ignores it, mode 0 takes it as an opcode, and mode
    // 2 takes it as the low byte of the vector's address.
    uint16_t code;
    bool halted;
    uint16_t pc;        // expected after
    uint16_t sp;        // expected after (from 0x8000)
    uint8_t iffAfter;   // expected iff, without the halted bit
};

TEST(Z80Interrupts, AcceptanceByMode) {
    constexpr uint8_t both = iffIff1 | iffIff2;
    // In mode 0 bits 3 to 5 of an RST opcode give the target: 0xEF & 0x38 = 0x28. A code that is
    // not an RST still pushes PC and clears both flip-flops, but execution stays where it was. A
    // masked request is lost, yet it ends a HALT by moving PC on by one. An NMI is taken even with
    // IFF1 clear, and it clears IFF1 while IFF2 keeps the old setting for RETN.
    const InterruptCase cases[] = {
        {"mode 1", uint8_t(both | iffMode1), 0x00FF, false, 0x0038, 0x7FFE, iffMode1},
        {"mode 0, RST 38", both, 0x00FF, false, 0x0038, 0x7FFE, 0},
        {"mode 0, RST 00", both, 0x00C7, false, 0x0000, 0x7FFE, 0},
        {"mode 0, RST 28", both, 0x00EF, false, 0x0028, 0x7FFE, 0},
        {"mode 0, not an RST", both, 0x0012, false, 0x1234, 0x7FFE, 0},
        {"mode 2 through I * 256 + code", uint8_t(both | iffMode2), 0x00FF, false, 0xBEEF, 0x7FFE, iffMode2},
        {"masked: dropped", iffMode1, 0x00FF, false, 0x1234, 0x8000, iffMode1},
        {"masked but halted: leaves the HALT", iffMode1, 0x00FF, true, 0x1235, 0x8000, iffMode1},
        {"halted and accepted: returns past the HALT", uint8_t(both | iffMode1), 0x00FF, true, 0x0038,
         0x7FFE, iffMode1},
        {"NMI keeps IFF2", uint8_t(both | iffMode1), nmiCode, false, 0x0066, 0x7FFE,
         uint8_t(iffIff2 | iffMode1)},
        {"NMI with IFF1 clear", iffMode2, nmiCode, false, 0x0066, 0x7FFE, iffMode2},
        {"NMI clears a pending EI", uint8_t(iffIff2 | iffEiPending), nmiCode, false, 0x0066, 0x7FFE, iffIff2},
    };
    for (const InterruptCase& c : cases) {
        Cpu cpu;
        cpu.s.pc = 0x1234;
        cpu.s.sp = 0x8000;
        cpu.s.i = 0x47;
        // The mode 2 address is 0x47 * 256 + 0xFF = 0x47FF. The low byte 0xEF is there and the
        // high byte 0xBE at 0x4800, so the second read must carry into the page number and not
        // wrap within the page.
        cpu.load(0x47FF, {0xEF, 0xBE});  // the mode 2 vector, across a page
        cpu.s.iff = uint8_t(c.iff | (c.halted ? iffHalted : 0));
        cpuInterrupt(cpu.s, *cpu.bus, c.code);
        EXPECT_EQ(cpu.s.pc, c.pc) << c.what;
        EXPECT_EQ(cpu.s.sp, c.sp) << c.what;
        // The whole byte is compared, so a halted bit or a pending EI that survived the request
        // would fail here.
        EXPECT_EQ(cpu.s.iff, c.iffAfter) << c.what;
        // SP has dropped by two just in the rows where something was pushed. After a HALT the
        // return address is one further, or the return would land on the HALT again.
        if (c.sp == 0x7FFE) {
            uint16_t pushed = uint16_t(cpu.bus->mem[0x7FFE] | (cpu.bus->mem[0x7FFF] << 8));
            EXPECT_EQ(pushed, c.halted ? 0x1235 : 0x1234) << c.what;
        }
    }
}

TEST(Z80Interrupts, RetnAfterNmiRestoresIff1) {
    Cpu cpu;
    cpu.load(0x0066, {0xED, 0x45});
    cpu.s.pc = 0x1234;
    cpu.s.sp = 0x8000;
    cpu.s.iff = iffIff1 | iffIff2;
    cpuInterrupt(cpu.s, *cpu.bus, nmiCode);
    // RETN costs 14 cycles. It copies IFF2, which the NMI left set, back into IFF1, so maskable
    // interrupts are enabled again as they were before.
    EXPECT_EQ(cpu.step(), 1 - 14);
    EXPECT_EQ(cpu.s.pc, 0x1234);
    EXPECT_EQ(cpu.s.iff & (iffIff1 | iffIff2), iffIff1 | iffIff2);
}

TEST(Z80Interrupts, HaltEndsAtTheNextRequest) {
    Cpu cpu;
    cpu.load(0x2000, {0x76, 0x3C});  // HALT; INC A
    cpu.s.pc = 0x2000;
    EXPECT_EQ(cpu.step(), 0);
    cpuInterrupt(cpu.s, *cpu.bus, maskableInterruptCode);  // IFF1 clear: not accepted
    EXPECT_EQ(cpu.s.pc, 0x2001);
    EXPECT_EQ(cpu.s.iff & iffHalted, 0);
    // The processor runs again from the byte after the HALT: INC A is charged its 4 cycles and
    // takes A from 0 to 1.
    EXPECT_EQ(cpu.step(), -3);
    EXPECT_EQ(cpu.s.a(), 1);
}

// ---------------------------------------------------------------- flags

struct FlagCase {
    const char* what;
    std::vector<uint8_t> code;
    // Runs after the code and the data bytes are in memory, on a processor that has just been
    // reset; registers it does not set are 0.
    std::function<void(Z80State&)> setup;
    uint8_t a, f;  // expected
};

TEST(Z80Flags, OwnRules) {
    // Builds a setup that replaces AF as a whole, A in the high byte and F in the low one. The
    // value is captured by copy because the returned function outlives this call.
    auto af = [](uint16_t v) { return [v](Z80State& s) { s.af = v; }; };
    // The rows that keep flags start with many of them set, so that a lost one shows. SCF with F =
    // 0xFE keeps S, Z, P/V and bits 5 and 3 (0xEC) and adds C, giving 0xED. For OUTI, H and C come
    // from the byte plus the new L: 0xFF + 0x11 passes 255 and sets both, while 0x01 + 0x19 does
    // not.
    const FlagCase cases[] = {
        {"ADD A,B: bits 5 and 3 stay clear", {0x80}, [](Z80State& s) { s.af = 0x2000; s.bc = 0x0800; }, 0x28, 0x00},
        {"ADD A,B overflow", {0x80}, [](Z80State& s) { s.af = 0x7F00; s.bc = 0x0100; }, 0x80, 0x94},
        {"SUB A", {0x97}, af(0x5500), 0x00, 0x42},
        {"SCF after XOR A", {0xAF, 0x37}, af(0x1200), 0x00, 0x45},
        {"SCF keeps bits 5 and 3 of F", {0x37}, af(0x00FE), 0x00, 0xED},
        {"CCF", {0x3F}, af(0x0001), 0x00, 0x10},
        {"CPL keeps bits 5 and 3 of F", {0x2F}, af(0x0F28), 0xF0, 0x3A},
        {"RLCA keeps S Z P/V 5 3", {0x07}, af(0x81EC), 0x03, 0xED},
        {"INC A to 0x80", {0x3C}, af(0x7F01), 0x80, 0x95},
        {"DEC A to 0x7F", {0x3D}, af(0x8000), 0x7F, 0x16},
        {"AND: H and parity, no bits 5 and 3", {0xE6, 0xFF}, af(0x2800), 0x28, 0x14},
        {"DAA copies bits 5 and 3", {0x27}, af(0x0A00), 0x10, 0x10},
        {"DAA after subtraction", {0x27}, af(0x0612), 0x00, 0x46},
        {"POP AF loads all eight bits", {0xF1}, [](Z80State& s) { s.sp = 0x0010; }, 0x12, 0xFF},
        {"ADD HL,BC keeps S Z P/V 5 3", {0x09}, [](Z80State& s) { s.af = 0x00EC; s.hl = 0x0FFF; s.bc = 1; }, 0x00, 0xFC},
        {"SLL B", {0xCB, 0x30}, [](Z80State& s) { s.bc = 0x8000; }, 0x00, 0x01},
        {"BIT 7,A set", {0xCB, 0x7F}, af(0x8001), 0x80, 0x91},
        {"BIT 7,A clear", {0xCB, 0x7F}, af(0x0000), 0x00, 0x54},
        {"BIT 3,A: bit 3 of F stays 0", {0xCB, 0x5F}, af(0x0800), 0x08, 0x10},
        {"IN A,(C): S Z P/V of the byte, C kept", {0xED, 0x78}, [](Z80State& s) { s.af = 0x0001; s.bc = 0x0012; }, 0x00, 0x45},
        {"LD A,I: P/V from IFF2", {0xED, 0x57}, [](Z80State& s) { s.i = 0x80; s.iff = iffIff2; s.af = 0x0001; }, 0x80, 0x85},
        {"NEG of 0x80", {0xED, 0x44}, af(0x8000), 0x80, 0x87},
        {"SBC HL,DE to zero: bits 5 and 3 clear", {0xED, 0x52}, [](Z80State& s) { s.hl = 0x2828; s.de = 0x2828; }, 0x00, 0x42},
        {"RLD", {0xED, 0x6F}, [](Z80State& s) { s.af = 0x1201; s.hl = 0x0010; }, 0x1F, 0x01},
        {"LDI keeps S Z C 5 3", {0xED, 0xA0}, [](Z80State& s) { s.af = 0x00FF; s.bc = 2; s.hl = 0x10; s.de = 0x20; }, 0x00, 0xED},
        {"CPI: bits 5 and 3 clear, P/V from BC", {0xED, 0xA1}, [](Z80State& s) { s.af = 0x2800; s.bc = 1; s.hl = 0x10; }, 0x28, 0x12},
        {"INI, B not yet 0: N only, C cleared", {0xED, 0xA2}, [](Z80State& s) { s.af = 0x00FF; s.bc = 0x0200; s.hl = 0x30; }, 0x00, 0x02},
        {"INI, B reaches 0", {0xED, 0xA2}, [](Z80State& s) { s.af = 0x00FF; s.bc = 0x0100; s.hl = 0x30; }, 0x00, 0x42},
        {"OUTI, byte + new L above 255", {0xED, 0xA3}, [](Z80State& s) { s.bc = 0x0100; s.hl = 0x0010; }, 0x00, 0x53},
        {"OUTI, byte + new L fits", {0xED, 0xA3}, [](Z80State& s) { s.bc = 0x0200; s.hl = 0x0018; }, 0x00, 0x02},
        {"OUTD uses the decremented L", {0xED, 0xAB}, [](Z80State& s) { s.bc = 0x0200; s.hl = 0x0010; }, 0x00, 0x13},
        {"INIR while repeating: N only", {0xED, 0xB2}, [](Z80State& s) { s.af = 0x00FF; s.bc = 0x0300; s.hl = 0x30; }, 0x00, 0x02},
        {"OTIR finished: Z and N", {0xED, 0xB3}, [](Z80State& s) { s.bc = 0x0100; s.hl = 0x0018; }, 0x00, 0x42},
    };
    for (const FlagCase& c : cases) {
        Cpu cpu;
        cpu.load(0, c.code);
        // The rows that use memory point HL or SP at these addresses, clear of the code, which
        // takes at most two bytes from 0. POP AF takes F = 0xFF from the lower address and A =
        // 0x12 from the higher.
        cpu.load(0x0010, {0xFF, 0x12});  // data for (HL) and the POP
        cpu.load(0x0018, {0x01});
        c.setup(cpu.s);
        // Stops once PC has passed the code, so most rows take one step. XOR A with SCF needs two.
        // The repeating INIR keeps PC at 0 and also gets two, which take B from 3 to 1, so it is
        // still repeating when its flags are checked.
        for (int steps = 0; steps < 2 && cpu.s.pc < c.code.size(); ++steps) cpu.step();
        EXPECT_EQ(cpu.s.a(), c.a) << c.what;
        EXPECT_EQ(cpu.s.f(), c.f) << c.what << std::hex << " F=" << int(cpu.s.f());
    }
}

TEST(Z80Flags, UnimplementedOpcodesChangeOnlyPc) {
    const std::vector<uint8_t> codes[] = {{0xED, 0x4C}, {0xED, 0x71}, {0xED, 0x00}, {0xED, 0xFF},
                                          {0xDD, 0xCB, 0x05, 0x00}, {0xFD, 0xCB, 0x05, 0xC7}};
    for (const auto& code : codes) {
        Cpu cpu;
        cpu.load(0x0100, code);
        // The byte that IX+5 and IY+5 address in the two index rows. It would show a write: a
        // rotate left would make it 0xB4, and setting bit 0 would make it 0x5B.
        cpu.load(0x0200 + 5, {0x5A});
        cpu.s.pc = 0x0100;
        cpu.s.af = 0x1234; cpu.s.bc = 0x5678; cpu.s.ix = 0x0200; cpu.s.iy = 0x0200; cpu.s.sp = 0x8000;
        cpu.s.iff = iffIff1 | iffIff2 | iffMode1;
        Z80State before = cpu.s;
        cpu.step();
        EXPECT_EQ(cpu.s.pc, 0x0100 + code.size()) << std::hex << int(code[1]);
        // PC has been checked, so it is put back, and one comparison of the two snapshot blocks
        // then covers the other registers and the interrupt bits.
        cpu.s.pc = before.pc;
        uint8_t a[z80SnapshotSize], b[z80SnapshotSize];
        z80ToBytes(before, a);
        z80ToBytes(cpu.s, b);
        EXPECT_EQ(0, std::memcmp(a, b, sizeof a)) << std::hex << int(code[1]);
        EXPECT_EQ(cpu.bus->mem[0x0205], 0x5A);
    }
}

// ---------------------------------------------------------------- LD A,R

TEST(Z80Refresh, LdARAdvancesByTheCyclesCharged) {
    // With a budget of 1, each LD A,R adds 8 to the low seven bits of R, one less than the 9
    // cycles it is charged. From 0x7C the sum 0x84 keeps just 0x04 in those bits, and bit 7 stays
    // 0; from 0xFC bit 7 stays 1 and the result is 0x84.
    struct { uint8_t r; uint8_t first, second; } cases[] = {
        {0x85, 0x8D, 0x95},
        {0x7C, 0x04, 0x0C},  // bit 7 is kept, the low seven bits wrap
        {0xFC, 0x84, 0x8C},
    };
    for (auto c : cases) {
        Cpu cpu;
        cpu.load(0, {0xED, 0x5F, 0xED, 0x5F});
        cpu.s.r = c.r;
        cpu.step();
        EXPECT_EQ(cpu.s.a(), c.first);
        cpu.step();
        EXPECT_EQ(cpu.s.a(), c.second);
        // The new value is stored in R as well as in A, which is why the second instruction counts
        // on from the first.
        EXPECT_EQ(cpu.s.r, c.second);
    }
}

TEST(Z80Refresh, ExecutionLeavesROtherwiseAlone) {
    Cpu cpu;
    cpu.s.r = 0x42;
    // 250 NOPs go by without moving R; the count is brought forward when LD A,R asks for it.
    cpu.step(1000);
    EXPECT_EQ(cpu.s.r, 0x42);
}

// ---------------------------------------------------------------- trap

TEST(Z80Trap, SeesTheStateAndItsChangesStick) {
    struct Seen { uint16_t pc = 0, hl = 0; int calls = 0; } seen;
    // The long-run code keeps the registers in locals. It must write them back before the handler
    // looks at the state and load them again afterwards, so the large budget is tried as well.
    for (int32_t budget : {1, 1000}) {
        seen = {};
        Cpu cpu;
        cpu.load(0x1000, {0x21, 0x34, 0x12, 0xED, 0xFE, 0x3C, 0x76});  // LD HL; trap; INC A; HALT
        cpu.load(0x2000, {0x76});
        cpu.s.pc = 0x1000;
        cpu.bus->context = &seen;
        // The handler captures nothing and reaches `seen` through the context pointer that the bus
        // passes to it.
        cpu.bus->onTrap = [](void* ctx, Z80State& s) {
            auto& w = *static_cast<Seen*>(ctx);
            w.pc = s.pc; w.hl = s.hl; ++w.calls;
            s.setA(0x41);
            s.pc = 0x1005;
        };
        while (!(cpu.s.iff & iffHalted)) cpu.step(budget);
        EXPECT_EQ(seen.calls, 1);
        // PC is already past the two trap bytes when the handler runs, so a handler that leaves it
        // alone continues with the next instruction.
        EXPECT_EQ(seen.pc, 0x1005);
        EXPECT_EQ(seen.hl, 0x1234);
        // 0x42 is the 0x41 stored by the handler plus the INC A behind the trap, so the processor
        // did take over the changed A.
        EXPECT_EQ(cpu.s.a(), 0x42) << budget;
        EXPECT_EQ(cpu.s.pc, 0x1006) << budget;
    }
}

TEST(Z80Ports, AddressesCarryAOrB) {
    struct Log { uint16_t port = 0; uint8_t value = 0; } log;
    Cpu cpu;
    cpu.load(0, {0xD3, 0x11, 0xED, 0x79, 0xDB, 0x22});
    cpu.s.af = 0x4200; cpu.s.bc = 0x99CF;
    cpu.bus->context = &log;
    cpu.bus->onOut = [](void* ctx, uint16_t p, uint8_t v) { *static_cast<Log*>(ctx) = {p, v}; };
    cpu.step();
    // OUT (n),A puts A on the upper half of the port address and n on the lower: 0x42 and 0x11.
    // The OUT (C),A that follows uses the whole of BC.
    EXPECT_EQ(log.port, 0x4211);
    EXPECT_EQ(log.value, 0x42);
    cpu.step();
    EXPECT_EQ(log.port, 0x99CF);
    cpu.step();
    EXPECT_EQ(cpu.s.a(), 0x42);  // the flat bus answers the high byte
    EXPECT_EQ(cpu.s.f(), 0x00);  // IN A,(n) leaves F alone
}

// ---------------------------------------------------------------- diagnostics

// On standard error, only with the switch on, each opcode once.
TEST(Z80Diagnostics, UnimplementedOpcodeReports) {
    struct { std::vector<uint8_t> code; uint8_t report; const char* expected; } cases[] = {
        {{0xED, 0x4C}, 0, ""},
        {{0xED, 0x4C}, 1, "[Z80 0] Unrecognized instruction: ED 4C at PC=0100\n"},
        {{0xDD, 0xED}, 0, ""},
        {{0xDD, 0xED}, 1, "[Z80 0] Unrecognized instruction: DD ED at PC=0100\n"},
        {{0xFD, 0xED}, 0, ""},
        {{0xFD, 0xED}, 1, "[Z80 0] Unrecognized instruction: FD ED at PC=0100\n"},
        {{0xFD, 0xCB, 0x05, 0x01}, 1, "[Z80 0] Unrecognized instruction: FD CB 05 01 at PC=0100\n"},
        {{0xDD, 0xCB, 0xFE, 0x10}, 1, "[Z80 0] Unrecognized instruction: DD CB FE 10 at PC=0100\n"},
        {{0xDD, 0xCB, 0xFE, 0x10}, 0, ""},
        {{0xED, 0x44}, 1, ""},
    };
    for (auto& c : cases) {
        Cpu cpu;
        cpu.load(0x0100, c.code);
        cpu.s.reportBadOpcodes = c.report;
        // Both streams are captured, so that a report which went to standard output would fail the
        // test too.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        for (int k = 0; k < 3; ++k) {  // the same opcode again, and after a reset
            cpu.s.pc = 0x0100;
            cpu.step();
            // The third run comes after a reset and must still add no second line for the same
            // opcode.
            if (k == 1) cpuReset(cpu.s);
        }
        // Text that is still in the C library's buffers would not be in the captured output, so
        // both streams are flushed before it is read.
        std::fflush(stdout);
        std::fflush(stderr);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.expected);
    }
    // Distinct opcodes are each reported.
    Cpu cpu;
    // ED 00 stands at two addresses and is reported for the first alone: repeats are recognised by
    // the opcode, not by where it is. The address in the text is that of the first prefix byte.
    cpu.load(0x0200, {0xED, 0x00, 0xED, 0x01, 0xED, 0x00});
    cpu.s.pc = 0x0200;
    cpu.s.reportBadOpcodes = 1;
    testing::internal::CaptureStderr();
    for (int k = 0; k < 3; ++k) cpu.step();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[Z80 0] Unrecognized instruction: ED 00 at PC=0200\n"
              "[Z80 0] Unrecognized instruction: ED 01 at PC=0202\n");
}

// ---------------------------------------------------------------- programs

#ifdef MORVIX_CPU_WORKLOAD
std::vector<uint8_t> readFile(const char* path) {
    // A file that cannot be opened gives an empty vector, the same as an empty file; the caller
    // has to check for that.
    std::vector<uint8_t> bytes;
    if (std::FILE* f = std::fopen(path, "rb")) {
        // An int, because EOF must stay distinct from the data byte 0xFF.
        int ch;
        while ((ch = std::fgetc(f)) != EOF) bytes.push_back(uint8_t(ch));
        std::fclose(f);
    }
    return bytes;
}

// The single-step code and the long-run code are two builds of the same
// source; a real program must leave them in the same state.
TEST(Z80Programs, LongRunsAgreeWithSingleSteps) {
    std::vector<uint8_t> code = readFile(MORVIX_CPU_WORKLOAD);
    ASSERT_FALSE(code.empty());
    Cpu stepped, long_;
    for (Cpu* c : {&stepped, &long_}) {
        c->load(0x4000, code);
        c->s.pc = 0x4000;
    }
    uint64_t steps = 0;
    // The limit turns a program that does not halt into a failed assertion below. The long run
    // that comes after has no limit of its own and is started only when this one is known to halt.
    while (!(stepped.s.iff & iffHalted) && steps < 50000000) {
        stepped.step();
        ++steps;
    }
    ASSERT_TRUE(stepped.s.iff & iffHalted);
    while (!(long_.s.iff & iffHalted)) long_.step(100000);
    uint8_t a[z80SnapshotSize], b[z80SnapshotSize];
    z80ToBytes(stepped.s, a);
    z80ToBytes(long_.s, b);
    EXPECT_EQ(0, std::memcmp(a, b, sizeof a));
    EXPECT_EQ(0, std::memcmp(stepped.bus->mem, long_.bus->mem, 65536));
    // The sieve's count: 309 primes below 2048, kept 3 bytes before the end.
    size_t primes = 0x4000 + code.size() - 3;
    // The count is a 16-bit word, low byte first. It shows that the program really worked, which
    // two equal but wrong runs would not.
    EXPECT_EQ(stepped.bus->mem[primes] | (stepped.bus->mem[primes + 1] << 8), 309);
    // A very short program would give the two builds little chance to differ.
    EXPECT_GT(steps, 100000u);

    // A counting bus sees every instruction of a long run, each repetition
    // of the block copies included: as many as there were single steps (the
    // workload has no EI and no free prefix), whatever the budgets.
    struct CountingBus : FlatBus {
        // Nothing in this test increments it: cpuExecute does so for a bus type that has such a
        // counter.
        uint64_t instructions = 0;
    };
    // Counting is chosen at compile time from the bus type. Without this check, a type that was
    // not recognised would show up just as a count of 0.
    static_assert(Z80CountingBus<CountingBus> && !Z80CountingBus<FlatBus>);
    // 7 is less than one 21-cycle block iteration, so block copies are suspended again and again,
    // while the larger budgets let many iterations run inside one call. The count must not depend
    // on where the calls end.
    for (int32_t budget : {1, 7, 100000, 1 << 30}) {
        auto counting = std::make_unique<CountingBus>();
        std::memcpy(counting->mem + 0x4000, code.data(), code.size());
        Z80State s;
        cpuReset(s);
        s.pc = 0x4000;
        while (!(s.iff & iffHalted)) cpuExecute(s, *counting, budget);
        EXPECT_EQ(counting->instructions, steps) << "budget " << budget;
        EXPECT_EQ(0, std::memcmp(counting->mem, stepped.bus->mem, 65536)) << "budget " << budget;
    }
}
#endif

}  // namespace
}  // namespace morvix
