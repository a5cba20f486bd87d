// The cycle scheduler, its events, the PC trace and the two resets.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "host/screen_text.h"
#include "input/keyboard.h"
#include "input/typing.h"
#include "machine/machine.h"
#include "test_support.h"

namespace morvix {
namespace {

TEST(Scheduler, RowPeriodFollowsTheClock) {
    const std::pair<int, int> cases[] = {{4000, 2580}, {400, 258}, {40000, 25806}, {4001, 2581}};
    for (auto [khz, period] : cases) {
        auto m = makeMachine();
        m->settings.cpuKhz = khz;
        hardReset(*m);
        EXPECT_EQ(m->sched.rowPeriod, period) << khz;
    }
}

void runMs(Machine& m, int ms) {
    for (int i = 0; i < ms * 20; ++i) runMachine(m, m.settings.cpuKhz / 20);
}

// RAM is all NOPs after power-on: every step there is charged 4 + 1 cycles.
std::unique_ptr<Machine> nopMachine() {
    auto m = makeMachine();
    m->settings.ramSizeIndex = 2;
    hardReset(*m);
    m->cpu.pc = 0x4000;
    return m;
}

TEST(Scheduler, CarryIsDeductedFromTheNextRun) {
    auto m = nopMachine();
    m->sched.cycleCarry = 5;
    runMachine(*m, 200);  // target 195: 39 NOPs, exact
    EXPECT_EQ(m->sched.cycleCarry, 0);
    EXPECT_EQ(m->cpu.pc, 0x4000 + 39);
    runMachine(*m, 12);  // 3 NOPs = 15 cycles
    EXPECT_EQ(m->sched.cycleCarry, 3);

    // A run of 1 always executes one step, dropping a larger carry.
    m->sched.cycleCarry = 10;
    uint16_t pc = m->cpu.pc;
    runMachine(*m, 1);
    EXPECT_EQ(m->cpu.pc, pc + 1);
    EXPECT_EQ(m->sched.cycleCarry, 4);
    runMachine(*m, 0);
    EXPECT_EQ(m->cpu.pc, pc + 1);
}

// Runs `run` in a child process: true when it ends within `seconds`. A run
// that never returns then fails its test instead of hanging it.
bool returnsWithin(int seconds, const std::function<void()>& run) {
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        run();
        std::_Exit(0);
    }
    for (int waited = 0; waited < seconds * 100; ++waited) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        usleep(10000);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return false;
}

// A DD or FD prefix before an opcode without HL once cost nothing: a
// prefixed jump onto itself, POKEd from BASIC or met in a random ROM, kept
// runMachine from ever returning.
TEST(Scheduler, PrefixedJumpsOntoThemselvesLetTheRunReturn) {
    struct { const char* what; uint16_t at; std::vector<uint8_t> code; } cases[] = {
        {"DD 18 FD at 20000", 20000, {0xDD, 0x18, 0xFD}},
        {"FD 18 FD at 20000", 20000, {0xFD, 0x18, 0xFD}},
        {"DD D7 at 0x0010", 0x0010, {0xDD, 0xD7}},
        {"FD C3 nn onto itself", 0x5000, {0xFD, 0xC3, 0x00, 0x50}},
    };
    for (const auto& c : cases) {
        auto m = makeMachine();
        hardReset(*m);
        m->mem.romWriteFloor = 0;
        for (size_t i = 0; i < c.code.size(); ++i) writeMemory(*m, uint16_t(c.at + i), c.code[i]);
        m->mem.romWriteFloor = 0x4000;
        m->cpu.pc = c.at;
        m->cpu.sp = 0x7F00;
        Machine* machine = m.get();
        EXPECT_TRUE(returnsWithin(10, [machine] {
            for (int k = 0; k < 2000; ++k) runMachine(*machine, 200);  // 0.1 s of emulated time
            if (machine->sched.totalCycles < 400000) std::_Exit(1);
        })) << c.what;
    }
}

TEST(Scheduler, EventsAreStrictAndKeepTheExcess) {
    auto m = nopMachine();
    m->sched.interruptCounter = 79990;
    runMachine(*m, 10);
    EXPECT_EQ(m->sched.interruptCounter, 80000);
    runMachine(*m, 10);
    EXPECT_EQ(m->sched.interruptCounter, 10);

    m->sched.flashCounter = 1999995;
    runMachine(*m, 10);
    EXPECT_EQ(m->sched.flashCounter, 5);
}

TEST(Scheduler, RowThirtyPresentsTheFrame) {
    auto m = nopMachine();
    int presented = 0;
    m->hooks.context = &presented;
    m->hooks.presentFrame = [](void* c) { ++*static_cast<int*>(c); };
    m->sched.rowIndex = 30;
    m->sched.rowCounter = m->sched.rowPeriod;
    runMachine(*m, 5);
    EXPECT_EQ(m->sched.rowIndex, 0);
    EXPECT_EQ(presented, 1);
    EXPECT_EQ(m->sched.frameCount, 1u);

    // A frame is 31 row periods: 79980 charged cycles at 4000 kHz.
    for (int i = 0; i < 79980 / 5 - 1; ++i) runMachine(*m, 5);  // the first run left 5 over
    EXPECT_EQ(presented, 1);
    runMachine(*m, 5);
    EXPECT_EQ(presented, 2);
}

TEST(Scheduler, HaltedProcessorAdvancesTwoCyclesPerStep) {
    auto m = nopMachine();
    m->mem.ram[0] = 0x76;  // HALT
    runMachine(*m, 2);      // the HALT itself is charged 2 as well
    uint8_t r = m->cpu.r;
    runMachine(*m, 200);
    EXPECT_EQ(m->sched.cycleCarry, 0);
    EXPECT_EQ(m->cpu.pc, 0x4000);
    // 100 steps: running totals 2, 4, ... 200, whose low bytes sum to 10100 mod 256.
    uint32_t sum = 0;
    for (int t = 2; t <= 200; t += 2) sum += uint32_t(t & 0xFF);
    EXPECT_EQ(uint8_t(m->cpu.r - r), uint8_t(sum));
}

TEST(Scheduler, RefreshRegisterAndTrace) {
    auto m = test::machineWithRom("timing.bin");
    m->cpu.r = 0;
    runMachine(*m, 13);  // NOP (5) then LD A,n (8)
    EXPECT_EQ(m->cpu.r, 18);
    EXPECT_EQ(m->cpu.a(), 0x12);

    int index = m->sched.pcTraceIndex;
    for (int i = 0; i < 50; ++i) runMachine(*m, 200);  // JR to itself
    EXPECT_EQ(m->sched.pcTraceIndex, index);  // 3 was recorded by the first run
    EXPECT_EQ(m->sched.pcTrace[m->sched.pcTraceIndex], 3u);
}

TEST(Scheduler, TraceRingWrapsAndSurvivesResets) {
    auto m = nopMachine();
    m->sched.pcTraceIndex = pcTraceSize - 1;
    runMachine(*m, 5);
    EXPECT_EQ(m->sched.pcTraceIndex, 0);
    EXPECT_EQ(m->sched.pcTrace[0], 0x4001u);
    hardReset(*m);
    EXPECT_EQ(m->sched.pcTraceIndex, 0);
    EXPECT_EQ(m->sched.pcTrace[0], 0x4001u);
}

TEST(Resets, InitProgramKeepsEverythingButItsOwnFields) {
    auto m = nopMachine();
    runMachine(*m, 500);
    m->cpu.iff = 0;  // interrupts disabled
    m->cpu.bc = 0x1234;
    m->mem.ram[0x100] = 0x99;
    m->ports.soundLevel = 1;
    m->ports.portLatch[0x82] = 0x00;
    m->ports.portLatch[7] = 0x00;
    m->sched.rowIndex = 7;
    m->sched.interruptCounter = 1000;
    initProgram(*m);
    EXPECT_EQ(m->cpu.pc, 0x0033);
    EXPECT_EQ(m->cpu.iff, 0);
    EXPECT_EQ(m->cpu.bc, 0x1234);
    EXPECT_EQ(m->mem.ram[0x100], 0x99);
    EXPECT_EQ(m->ports.soundLevel, 0);
    EXPECT_EQ(m->ports.portLatch[0x82], 0xFF);
    EXPECT_EQ(m->ports.portLatch[7], 0xFF);
    EXPECT_EQ(m->sched.rowIndex, 0);
    EXPECT_EQ(m->sched.interruptCounter, 0);
}

// MORVIX BASIC at its prompt, running a machine-code loop EI, HALT, JR back
// at 0x6000 (CALLed from BASIC): the processor is halted between interrupts.
std::unique_ptr<Machine> basicHaltedInALoop() {
    auto m = makeMachine();
    hardReset(*m);
    runMs(*m, 1000);
    const uint8_t loop[] = {0xFB, 0x76, 0x18, 0xFC};
    for (int i = 0; i < 4; ++i) writeMemory(*m, uint16_t(0x6000 + i), loop[i]);
    m->cpu.sp = uint16_t(m->cpu.sp - 2);  // as a CALL would leave it
    m->cpu.pc = 0x6000;
    runMs(*m, 50);
    EXPECT_EQ(m->cpu.pc, 0x6001);
    EXPECT_TRUE(m->cpu.iff & iffHalted);
    return m;
}

// The BASIC still answers: it takes a typed command and prints the result.
void expectBasicAnswers(Machine& m, const char* what) {
    TypingFeeder f;
    beginTyping(m, f);
    loadTypingText(f, "PRINT 6*7\n", 10);
    f.state = 1;
    for (int tick = 0; tick < 100 && f.state != 0; ++tick) feedKeyboardText(m, f, 4'000'000, 40'000'000);
    runMs(m, 200);
    bool answered = false;
    for (const std::string& row : screenText(m.video)) answered |= row.rfind(" 42", 0) == 0;
    EXPECT_TRUE(answered) << what;
}

// Escape while halted: the program reset moves PC off the HALT, so the
// processor is no longer halted and the next interrupt skips nothing.
TEST(Resets, InitProgramOnAHaltedProcessorEndsTheHalt) {
    auto m = basicHaltedInALoop();
    initProgram(*m);
    EXPECT_FALSE(m->cpu.iff & iffHalted);
    runMs(*m, 500);
    expectBasicAnswers(*m, "after a program reset");
}

// DELTA on a halted processor: the NMI returns past the HALT.
TEST(Resets, NmiOnAHaltedProcessorReturnsPastTheHalt) {
    auto m = basicHaltedInALoop();
    uint16_t sp = m->cpu.sp;
    vgKeyEvent(*m, deltaKeyIndex, 0);
    EXPECT_EQ(m->cpu.pc, 0x0066);
    EXPECT_FALSE(m->cpu.iff & iffHalted);
    EXPECT_EQ(readMemory(*m, uint16_t(sp - 2)) | (readMemory(*m, uint16_t(sp - 1)) << 8), 0x6002);
    runMs(*m, 50);  // back in the loop, halted again on its HALT
    for (int i = 0; i < 200 && !(m->cpu.iff & iffHalted); ++i) runMachine(*m, 1);  // (not inside the 20 ms interrupt)
    EXPECT_EQ(m->cpu.pc, 0x6001);
    EXPECT_EQ(m->cpu.sp, sp);
    initProgram(*m);
    runMs(*m, 500);
    expectBasicAnswers(*m, "after DELTA and a program reset");
}

TEST(Resets, HardResetStartsAtZeroWithThePauseRestored) {
    auto m = nopMachine();
    m->cpu.sp = 0x1234;
    m->mem.ram[5] = 1;
    m->ports.portLatch[0x12] = 0x66;
    m->paused = false;
    hardReset(*m);
    EXPECT_EQ(m->cpu.pc, 0);
    EXPECT_EQ(m->cpu.sp, 0xF000);
    EXPECT_EQ(m->mem.ram[5], 0);
    EXPECT_EQ(m->ports.portLatch[0x12], 0x66);  // the latch survives
    EXPECT_FALSE(m->paused);
    m->paused = true;
    hardReset(*m);
    EXPECT_TRUE(m->paused);
}

}  // namespace
}  // namespace morvix
