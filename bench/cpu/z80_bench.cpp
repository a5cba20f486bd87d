// Millions of Z80 instructions per second on a mixed workload.
//
// The workload is deterministic and ends on HALT, so its instruction count
// is taken once by single steps on the flat bus and reused for every run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "cpu/flat_bus.h"
#include "machine/machine.h"

namespace morvix {
namespace {

constexpr uint16_t origin = 0x4000;

struct Workload {
    std::vector<uint8_t> code;
    uint64_t instructions = 0;
    std::vector<uint8_t> results;  // 0x4000-0x7FFF after a run, to compare paths
    bool ok = false;
};

std::vector<uint8_t> readFile(const char* path) {
    std::vector<uint8_t> bytes;
    if (std::FILE* f = std::fopen(path, "rb")) {
        uint8_t buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
        std::fclose(f);
    }
    return bytes;
}

const Workload& workload() {
    static const Workload w = [] {
        Workload w;
        w.code = readFile(MORVIX_CPU_WORKLOAD);
        if (w.code.empty()) return w;
        auto bus = std::make_unique<FlatBus>();
        std::memcpy(bus->mem + origin, w.code.data(), w.code.size());
        Z80State s;
        cpuReset(s);
        s.pc = origin;
        // The workload uses no EI and no repeated prefix: one call, one instruction.
        while (!(s.iff & iffHalted) && w.instructions < 100000000) {
            cpuExecute(s, *bus, 1);
            ++w.instructions;
        }
        w.results.assign(bus->mem + 0x4000, bus->mem + 0x8000);
        w.ok = (s.iff & iffHalted) != 0;
        return w;
    }();
    return w;
}

void report(benchmark::State& state, uint64_t instructions) {
    state.counters["MIPS"] = benchmark::Counter(double(instructions) / 1e6,
                                                benchmark::Counter::kIsIterationInvariantRate);
}

// Runs the workload on a flat bus of type Bus, `budget` cycles per call,
// and checks the memory it leaves against the single-step reference.
template <class Bus>
const Bus* runFlat(benchmark::State& state, int32_t budget) {
    const Workload& w = workload();
    if (!w.ok) {
        state.SkipWithError("workload missing or not ending on HALT");
        return nullptr;
    }
    static std::unique_ptr<Bus> bus;
    bus = std::make_unique<Bus>();
    Z80State s;
    for (auto _ : state) {
        std::memcpy(bus->mem + origin, w.code.data(), w.code.size());
        cpuReset(s);
        s.pc = origin;
        while (!(s.iff & iffHalted)) cpuExecute(s, *bus, budget);
        benchmark::DoNotOptimize(bus->mem[0x6000]);
    }
    if (std::memcmp(bus->mem + 0x4000, w.results.data(), w.results.size()) != 0)
        state.SkipWithError("the run disagrees with single steps");
    return bus.get();
}

// cpuExecute given a large budget: the loop never leaves the processor.
void BM_CpuExecuteLargeBudget(benchmark::State& state) {
    if (runFlat<FlatBus>(state, 1 << 30)) report(state, workload().instructions - 1);
}
BENCHMARK(BM_CpuExecuteLargeBudget)->Unit(benchmark::kMillisecond);

// The same with every instruction counted, as cpm-run counts them: the
// count takes a host register from the interpreter.
struct CountingBus : FlatBus {
    uint64_t instructions = 0;
};
void BM_CpuExecuteLargeBudgetCounted(benchmark::State& state) {
    const CountingBus* bus = runFlat<CountingBus>(state, 1 << 30);
    if (!bus) return;
    if (bus->instructions != workload().instructions * state.iterations())
        state.SkipWithError("the count disagrees with single steps");
    report(state, workload().instructions - 1);
}
BENCHMARK(BM_CpuExecuteLargeBudgetCounted)->Unit(benchmark::kMillisecond);

// One instruction per call on the flat bus: the processor's entry and exit cost.
void BM_CpuExecuteSingleSteps(benchmark::State& state) {
    if (runFlat<FlatBus>(state, 1)) report(state, workload().instructions);
}
BENCHMARK(BM_CpuExecuteSingleSteps)->Unit(benchmark::kMillisecond);

// The emulator's own path: runMachine(200) with its memory map, trace,
// refresh counter, interrupt, video rows and flash, 48 KB of RAM.
void BM_RunMachine(benchmark::State& state) {
    const Workload& w = workload();
    if (!w.ok) return state.SkipWithError("workload missing or not ending on HALT");
    auto m = makeMachine();
    m->settings.ramSizeIndex = 2;
    hardReset(*m);
    for (auto _ : state) {
        std::memcpy(m->mem.ram, w.code.data(), w.code.size());
        m->cpu.iff = 0;
        m->cpu.pc = origin;
        // The same timing every iteration: a maskable request landing on the
        // final HALT would resume past it, interrupts disabled or not.
        m->sched.cycleCarry = 0;
        m->sched.interruptCounter = 0;
        while (!(m->cpu.iff & iffHalted)) runMachine(*m, 200);
    }
    if (std::memcmp(m->mem.ram, w.results.data(), w.results.size()) != 0)
        state.SkipWithError("machine run disagrees with the flat bus");
    report(state, w.instructions);
}
BENCHMARK(BM_RunMachine)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace morvix

BENCHMARK_MAIN();
