// MORVIX BASIC programs timed in emulated time: the processor cycles from
// RUN to the prompt, at 4000 kHz. The counters are what the user sees:
// loop turns per emulated second, milliseconds for a printed table. (The
// host time that Google Benchmark reports is the emulator's own speed.)
#include <benchmark/benchmark.h>

#include <string>

#include "rom_harness.h"

namespace {

using morvix::fwtest::Rom;

// Cycles from the end of typing (the program starts) to the prompt: a
// program line running (0x4012 not 0), then none and the editor's cursor.
double runCycles(const std::string& program) {
    Rom r;
    r.run(300);
    r.type(program + "RUN");
    uint64_t start = r.m->sched.totalCycles;
    bool ran = false;
    for (int i = 0; i < 2000000; ++i) {
        runMachine(*r.m, 20);
        if (r.word(0x4012) != 0) ran = true;
        else if (ran && (r.m->video.videoRegs[9] & 0x70) == 0x60) break;
    }
    return double(r.m->sched.totalCycles - start);
}

void loop(benchmark::State& state, const char* body) {
    constexpr int turns = 5000;
    const std::string program = "10 FOR I=1 TO " + std::to_string(turns) + body + "\n";
    double cycles = 0;
    for (auto _ : state) cycles = runCycles(program);
    state.counters["turns_per_emulated_s"] = turns * 4e6 / cycles;
}

void table(benchmark::State& state, const char* print) {
    const std::string program = std::string("10 FOR I=0 TO 99:PRINT ") + print + ":NEXT\n";
    double cycles = 0;
    for (auto _ : state) cycles = runCycles(program);
    state.counters["emulated_ms"] = cycles / 4000;
}

// The loop alone, with an assignment, with a product; a 100-step SIN table
// four values a row and one a row (the latter scrolls 76 times).
BENCHMARK_CAPTURE(loop, ForNext, ":NEXT I")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(loop, ForNextAddition, ":A=A+1:NEXT I")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(loop, ForNextProduct, ":A=I*2:NEXT I")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(loop, ForNextFraction, ":A=A+0.5:NEXT I")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(table, SinTableInZones, "SIN(I/10),")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(table, SinTableOneARow, "I;\" \";SIN(I/10)")->Unit(benchmark::kMillisecond);

}  // namespace
