// The SD card at work: LOAD of a 10 KB program by MORVIX BASIC through the
// interface ROM and the bit-level bus. Host time per LOAD, with the
// emulated time (at 4000 kHz) as a counter; typing the line and coming back
// to the prompt are measured on a line of the same length and taken off.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "input/typing.h"
#include "machine/machine.h"
#include "peripherals/disk_layout.h"
#include "peripherals/sd_card.h"
#include "persistence/replace_file.h"

namespace {

using namespace morvix;

// 100 lines of 102 bytes (number, length, REM, 97 letters, 0), the end marker.
std::vector<uint8_t> tenKbProgram() {
    std::vector<uint8_t> p;
    for (int n = 1; n <= 100; ++n) {  // link, number, REM and 97 letters, 0
        uint16_t next = uint16_t(0x49FC + p.size() + 103);
        p.insert(p.end(), {uint8_t(next), uint8_t(next >> 8), uint8_t(n), uint8_t(n >> 8), 0x8E});
        p.insert(p.end(), 97, 'A');
        p.push_back(0);
    }
    p.insert(p.end(), {0, 0});
    return p;
}

void runMs(Machine& m, int ms) {
    for (int i = 0; i < ms * 20; ++i) runMachine(m, m.settings.cpuKhz / 20);
}

void type(Machine& m, const std::string& text) {
    TypingFeeder f;
    beginTyping(m, f);
    loadTypingText(f, text.data(), text.size());
    f.refreshMode = -1;
    f.state = 1;
    for (int i = 0; i < 10000 && f.state != 0; ++i) feedKeyboardText(m, f);
}

// The editor waits for a key again: its cursor on, no line running.
bool atPrompt(const Machine& m) {
    return (m.video.videoRegs[9] & 0x70) == 0x60 && readMemory(m, 0x4012) == 0 && readMemory(m, 0x4013) == 0;
}

void BM_LoadTenKbProgram(benchmark::State& state) {
    std::string path = (std::filesystem::temp_directory_path() / ("morvix-sd-bench-" + std::to_string(getpid()) + ".sd")).string();
    std::vector<uint8_t> image = disk::formatDisk(1024);
    std::vector<uint8_t> program = tenKbProgram();
    disk::writeFile(image, "TENK", disk::typeProgram, 0x49FC, program);
    replaceFile(path, image.data(), image.size());

    auto m = makeMachine();
    m->settings.sdEnabled = true;
    m->settings.sdPath = path;
    hardReset(*m);
    runMs(*m, 1000);
    // A line of the same length that does nothing: what typing and the
    // prompt cost, taken off.
    auto enter = [&](const char* line, uint64_t& cycles) {
        auto start = std::chrono::steady_clock::now();
        uint64_t from = m->sched.totalCycles;
        type(*m, line);
        do runMs(*m, 20);  // the line has started by then
        while (!atPrompt(*m));
        cycles = m->sched.totalCycles - from;
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    uint64_t cycles = 0;
    for (auto _ : state) {
        uint64_t loadCycles = 0, remCycles = 0;
        double load = enter("LOAD \"TENK\"", loadCycles);
        double rem = enter("REM  \"TENK\"", remCycles);
        state.SetIterationTime(load - rem);
        cycles = loadCycles - remCycles;
    }
    state.counters["emulated_ms"] = double(cycles) / m->settings.cpuKhz;
    state.counters["bytes"] = double(program.size());
    std::filesystem::remove(path);
}
BENCHMARK(BM_LoadTenKbProgram)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
