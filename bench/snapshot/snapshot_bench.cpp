// Restoring a snapshot with a 1 MB tape, as F8 does it: read and check the
// 1.07 MB file, hard reset (which re-reads the mounted 1 MB tape file), then
// every area and the tape. It has to take well under one 20 ms frame.
// Saving is measured too: encode and replace the file (flushed to disk).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "peripherals/cassette.h"
#include "persistence/replace_file.h"
#include "persistence/snapshot.h"

namespace morvix {
namespace {

constexpr int32_t tapeBytes = 1 << 20;

struct Fixture {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("morvix-snapshot-bench-" + std::to_string(getpid()));
    std::unique_ptr<Machine> m = makeMachine();
    std::string snapshot = (dir / "bench.mrx").string();

    Fixture() {
        std::filesystem::create_directories(dir);
        std::string tape = (dir / "long.k7").string();
        std::vector<uint8_t> bytes(static_cast<size_t>(tapeBytes));
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 31 + (i >> 9));
        replaceFile(tape, bytes.data(), bytes.size());
        m->settings.ramSizeIndex = 2;
        m->settings.tapePath = tape;
        hardReset(*m);
        for (int i = 0; i < 200000; ++i) runMachine(*m, 200);
        m->tape.media.tapePosition = tapeBytes / 2;
        saveSnapshot(*m, false, snapshot);
    }
    ~Fixture() { std::filesystem::remove_all(dir); }
};

void BM_RestoreWith1MBTape(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        bool fullScreen = false;
        SnapshotError e = loadSnapshot(*f.m, f.snapshot, fullScreen);
        if (e) state.SkipWithError(snapshotErrorText(e, 1).c_str());
        benchmark::DoNotOptimize(f.m->tape.media.tapeImage.data());
    }
    state.counters["tape_bytes"] = f.m->tape.media.tapeLength;
}
BENCHMARK(BM_RestoreWith1MBTape)->Unit(benchmark::kMillisecond);

// The part without any file: check and apply a snapshot already in memory.
void BM_CheckAndApplyInMemory(benchmark::State& state) {
    Fixture f;
    std::vector<uint8_t> image = encodeSnapshot(*f.m, false);
    f.m->settings.tapePath.clear();  // the hard reset then reads no tape file
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<uint8_t> bytes = image;
        f.m->settings.tapePath.clear();
        state.ResumeTiming();
        if (checkSnapshot(bytes.data(), bytes.size())) state.SkipWithError("refused");
        applySnapshot(*f.m, std::move(bytes));
    }
}
BENCHMARK(BM_CheckAndApplyInMemory)->Unit(benchmark::kMillisecond);

void BM_SaveWith1MBTape(benchmark::State& state) {
    Fixture f;
    for (auto _ : state)
        if (SnapshotError e = saveSnapshot(*f.m, false, f.snapshot)) state.SkipWithError(snapshotErrorText(e, 1).c_str());
}
BENCHMARK(BM_SaveWith1MBTape)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace morvix
