// runMachine against the scheduler's algorithm done the plain way, one
// cpuExecute(state, bus, 1) call per step on the machine's own bus: two
// machines run the same program, one through each, and must agree on every
// bit after every run.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "input/typing.h"
#include "machine/machine.h"
#include "test_support.h"

namespace morvix {
namespace {

// The scheduler's run, one plain cpuExecute call per step: the reference the fused loop must match.
void referenceRun(Machine& m, int32_t n) {
    Scheduler& sc = m.sched;
    MachineBus bus{m};
    sc.soundOnCycles = 0;
    int32_t target = sc.cycleCarry < n ? n - sc.cycleCarry : n > 0 ? n : 0;
    int32_t total = 0;
    while (total < target) {
        int32_t level = m.ports.soundLevel;
        int32_t charge = 2 - cpuExecute(m.cpu, bus, 1);
        total += charge;
        sc.soundOnCycles += level * charge;
        m.cpu.r = uint8_t(m.cpu.r + (total & 0xFF));
        if (m.cpu.pc != sc.pcTrace[sc.pcTraceIndex]) {
            sc.pcTraceIndex = (sc.pcTraceIndex + 1) % pcTraceSize;
            sc.pcTrace[sc.pcTraceIndex] = m.cpu.pc;
        }
    }
    sc.cycleCarry = total - target;
    sc.totalCycles += uint64_t(total);
    if (m.video.videoBusyCycles > 0) m.video.videoBusyCycles -= total;
    sc.interruptCounter += total;
    if (sc.interruptCounter > sc.interruptPeriod) {
        sc.interruptCounter -= sc.interruptPeriod;
        cpuInterrupt(m.cpu, bus, maskableInterruptCode);
    }
    sc.rowCounter += total;
    if (sc.rowCounter > sc.rowPeriod) {
        sc.rowCounter -= sc.rowPeriod;
        renderRow(m.video, sc.rowIndex++);
        if (sc.rowIndex > 30) {
            sc.rowIndex = 0;
            ++sc.frameCount;
            presentFrame(m);
        }
    }
    sc.flashCounter += total;
    if (sc.flashCounter > sc.flashPeriod) {
        sc.flashCounter -= sc.flashPeriod;
        toggleFlash(m.video);
    }
}

// The first field in which two machines differ, or "" when they agree. The
// picture is large: `picture` says whether to compare it this time.
std::string firstDifference(const Machine& x, const Machine& y, bool picture) {
    std::ostringstream out;
    auto field = [&out](const char* name, long long a, long long b) {
        if (a != b && out.tellp() == 0) out << name << ": " << a << " (runMachine) vs " << b << " (reference)";
    };
    auto bytes = [&out](const char* name, const void* a, const void* b, size_t n) {
        if (out.tellp() == 0 && std::memcmp(a, b, n) != 0) {
            size_t i = 0;
            while (static_cast<const uint8_t*>(a)[i] == static_cast<const uint8_t*>(b)[i]) ++i;
            out << name << " differ from byte " << i;
        }
    };
    const Z80State &c = x.cpu, &d = y.cpu;
    field("AF", c.af, d.af), field("BC", c.bc, d.bc), field("DE", c.de, d.de), field("HL", c.hl, d.hl);
    field("IX", c.ix, d.ix), field("IY", c.iy, d.iy), field("PC", c.pc, d.pc), field("SP", c.sp, d.sp);
    field("AF'", c.af2, d.af2), field("BC'", c.bc2, d.bc2), field("DE'", c.de2, d.de2);
    field("HL'", c.hl2, d.hl2), field("iff", c.iff, d.iff), field("I", c.i, d.i), field("R", c.r, d.r);
    field("cycleBudget", c.cycleBudget, d.cycleBudget);
    field("eiSavedBudget", c.eiSavedBudget, d.eiSavedBudget);
    field("reportBadOpcodes", c.reportBadOpcodes, d.reportBadOpcodes);

    const Scheduler &s = x.sched, &t = y.sched;
    field("cycleCarry", s.cycleCarry, t.cycleCarry);
    field("soundOnCycles", s.soundOnCycles, t.soundOnCycles);
    field("pcTraceIndex", s.pcTraceIndex, t.pcTraceIndex);
    bytes("pcTrace entries", s.pcTrace, t.pcTrace, sizeof s.pcTrace);
    field("interruptCounter", s.interruptCounter, t.interruptCounter);
    field("rowCounter", s.rowCounter, t.rowCounter), field("rowIndex", s.rowIndex, t.rowIndex);
    field("flashCounter", s.flashCounter, t.flashCounter);
    field("totalCycles", (long long)s.totalCycles, (long long)t.totalCycles);
    field("frameCount", (long long)s.frameCount, (long long)t.frameCount);

    bytes("RAM bytes", x.mem.ram, y.mem.ram, sizeof x.mem.ram);
    bytes("BASIC 1.0 slot bytes", x.mem.basic10Rom, y.mem.basic10Rom, romSize);
    bytes("BASIC 1.1 slot bytes", x.mem.basic11Rom, y.mem.basic11Rom, romSize);
    bytes("custom ROM bytes", x.mem.customRom, y.mem.customRom, romSize);
    bytes("port latch bytes", x.ports.portLatch, y.ports.portLatch, sizeof x.ports.portLatch);
    field("soundLevel", x.ports.soundLevel, y.ports.soundLevel);

    const Ef9345 &v = x.video, &w = y.video;
    bytes("EF9345 memory bytes", v.videoRam, w.videoRam, sizeof v.videoRam);
    bytes("EF9345 register bytes", v.videoRegs, w.videoRegs, sizeof v.videoRegs);
    field("EF9345 status", v.videoStatus, w.videoStatus);
    field("videoBusyCycles", v.videoBusyCycles, w.videoBusyCycles);
    field("flashPhase", v.flashPhase, w.flashPhase);
    if (picture) bytes("picture bytes", v.screen.pixels, w.screen.pixels, sizeof v.screen.pixels);

    const TapeImage &p = x.tape.media, &q = y.tape.media;
    field("tapePosition", p.tapePosition, q.tapePosition), field("tapeLength", p.tapeLength, q.tapeLength);
    field("tape bytes differ", p.tapeImage != q.tapeImage, false);
    field("notifications", x.notes.count, y.notes.count);
    return out.str();
}

// Run lengths: single steps (the debugger, typing), short and long runs,
// and none at all.
constexpr int32_t runLengths[] = {1, 7, 200, 2000, 1, 200, 7, 0, 2000, 200, 1, 1, 7, -3, 200};

// Runs both machines `runs` times from the same state; false after the first
// disagreement, which is reported.
bool runBoth(Machine& fast, Machine& plain, int runs, const char* what, int32_t fixedLength = 0) {
    std::string diff = firstDifference(fast, plain, true);
    EXPECT_EQ(diff, "") << what << ": the machines differ before the first run";
    if (!diff.empty()) return false;
    for (int i = 0; i < runs; ++i) {
        int32_t n = fixedLength ? fixedLength : runLengths[i % std::size(runLengths)];
        runMachine(fast, n);
        referenceRun(plain, n);
        diff = firstDifference(fast, plain, i % 64 == 0 || i == runs - 1);
        if (!diff.empty()) {
            ADD_FAILURE() << what << ", run " << i << " of " << n << " cycles: " << diff;
            return false;
        }
    }
    return true;
}

struct MachineSetup {
    const char* name;
    int ramSizeIndex;
    bool sdEnabled;
    int32_t romWriteFloor;
    int32_t traceIndex;  // where the trace ring starts
    bool tapeSound;
    bool tape;           // a tape mounted for the traps
};

std::unique_ptr<Machine> steppingMachine(const MachineSetup& c) {
    auto m = makeMachine();
    std::vector<uint8_t> rom = test::readBinary("stepping.bin");
    EXPECT_EQ(rom.size(), size_t(romSize));
    std::memcpy(m->mem.basic11Rom, rom.data(), std::min(rom.size(), size_t(romSize)));
    m->settings.romChoice = 1;
    m->settings.ramSizeIndex = c.ramSizeIndex;
    m->settings.sdEnabled = c.sdEnabled;
    m->settings.tapeSound = c.tapeSound;
    hardReset(*m);
    m->mem.romWriteFloor = c.romWriteFloor;
    m->sched.pcTraceIndex = c.traceIndex;
    if (c.tape) {
        TapeImage& t = m->tape.media;
        t.tapeImage.assign({0x11, 0x22, 0x33, 0x44, 0x55});
        t.tapeLength = t.tapeCapacity = 5;
        t.tapePosition = 0;
        t.tapeLoaded = true;
    }
    return m;
}

// Both machines read the same key map: none, in a folder of their own.
class StepLoop : public test::InScratchFolder {};

TEST_F(StepLoop, AgreesWithSingleStepsOnEveryMachineEvent) {
    const MachineSetup setups[] = {
        {"48 KB, tape", 2, false, 0x4000, 0, false, true},
        {"16 KB, trace near its end", 0, false, 0x4000, pcTraceSize - 10, false, false},
        {"32 KB with the SD interface, tape, trace at its end", 1, true, 0x4000, pcTraceSize - 1, false, true},
        {"48 KB, ROM writable, tape sound", 2, false, 0, 5, true, true},
        {"32 KB, RAM write-protected below 0x6000", 1, false, 0x6000, 0, false, true},
    };
    for (const MachineSetup& c : setups) {
        auto fast = steppingMachine(c);
        auto plain = steppingMachine(c);
        // About 40 interrupt periods: every part of the program many times.
        if (!runBoth(*fast, *plain, 12000, c.name)) continue;
        // The program did reach everything it is meant to exercise.
        EXPECT_GT(fast->mem.ram[0x3E10], 30) << c.name << ": interrupts taken";
        EXPECT_GT(fast->mem.ram[0x3E16], 5) << c.name << ": rounds of the program";
        if (c.tape) {
            EXPECT_GT(fast->tape.media.tapePosition, 0) << c.name;
        }
    }
}

TEST_F(StepLoop, AgreesWithSingleStepsOnTheBenchmarkWorkload) {
    std::vector<uint8_t> code = test::readBinary("workload.bin");
    ASSERT_FALSE(code.empty());
    std::unique_ptr<Machine> machines[2] = {makeMachine(), makeMachine()};
    for (auto& m : machines) {
        m->settings.ramSizeIndex = 2;
        hardReset(*m);
        std::memcpy(m->mem.ram, code.data(), code.size());
        m->cpu.iff = 0;
        m->cpu.pc = 0x4000;
    }
    // To its HALT and some way past, the interrupts leaving it.
    runBoth(*machines[0], *machines[1], 40000, "workload");
    EXPECT_GT(machines[0]->sched.totalCycles, 8'000'000u);
}

// The embedded BASIC boots, takes a program through the keyboard
// simulation and runs it: numbers, RND from LD A,R, SOUND on the sound line.
TEST_F(StepLoop, AgreesWithSingleStepsRunningBasic) {
    std::unique_ptr<Machine> machines[2] = {makeMachine(), makeMachine()};
    for (auto& m : machines) hardReset(*m);
    // Booting: half an emulated second of audio-paced runs.
    if (!runBoth(*machines[0], *machines[1], 10000, "boot", 200)) return;
    const char program[] =
        "10 FOR I=1 TO 12:PRINT I;RND(100);I*I:SOUND 300+I*50,2:NEXT\n"
        "20 OUT 175,8:BEEP:PRINT \"END\"\nRUN";
    for (auto& m : machines) {
        TypingFeeder f;
        beginTyping(*m, f);
        loadTypingText(f, program, sizeof program - 1);
        f.state = 1;
        for (int i = 0; i < 10000 && f.state != 0; ++i) feedKeyboardText(*m, f);
    }
    // Two emulated seconds: the program runs to its end.
    if (!runBoth(*machines[0], *machines[1], 40000, "program", 200)) return;
    // The screen's rows (EF9345 memory rows 8 to 31) show the program's end.
    bool ended = false;
    for (int y = 8; y < 32; ++y)
        ended |= std::memcmp(machines[0]->video.videoRam + y * 64, "END ", 4) == 0;
    EXPECT_TRUE(ended);
    EXPECT_GT(machines[0]->sched.frameCount, 100u);
}

}  // namespace
}  // namespace morvix
