// retro_run as a frontend calls it, on morvix_libretro.so loaded with dlopen:
// a busy BASIC program at 4000 kHz. frames/s over 50 is the real-time factor,
// to set beside the headless runner's on the same program:
//   morvix-headless --type busy.bas --run-ms 60000 --stats
// (bench/libretro/README.md).
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "libretro/libretro_api.h"

namespace {

// Drives the libretro core through the C entry points found in the shared library, with stub
// callbacks in place of a frontend, so the timed loop holds retro_run alone. The benchmark writes
// a BASIC listing to a temporary folder, registers the callbacks, loads the listing as the game
// and runs past start-up before timing. The folder's path is kept in this global because the
// environment callback hands out a pointer into it, so it must not change while the core may use
// that pointer.
std::string systemDir = "/tmp";

bool environment(unsigned command, void* data) {
    switch (command) {
        case RETRO_ENVIRONMENT_GET_SYSTEM_DIRECTORY:
        case RETRO_ENVIRONMENT_GET_SAVE_DIRECTORY: *static_cast<const char**>(data) = systemDir.c_str(); return true;
        // Any format is accepted, since the video callback drops the pixels.
        case RETRO_ENVIRONMENT_SET_PIXEL_FORMAT: return true;
        default: return false;
    }
}
void video(const void*, unsigned, unsigned, size_t) {}
void sample(int16_t, int16_t) {}
// Returning the full count tells the core that all its audio was taken.
size_t batch(const int16_t*, size_t frames) { return frames; }
void poll() {}
int16_t input(unsigned, unsigned, unsigned, unsigned) { return 0; }

// The cast is unchecked: T must match the exported function's C signature.
template <typename T>
T symbol(void* library, const char* name) {
    return reinterpret_cast<T>(dlsym(library, name));
}

void BM_RetroRunBusyBasic(benchmark::State& state) {
    void* library = dlopen(MORVIX_LIBRETRO_PATH, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        state.SkipWithError(dlerror());
        return;
    }
    // mkdtemp overwrites the X's in place, so this has to be a writable array.
    char folder[] = "/tmp/morvix-libretro-bench-XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    systemDir = folder;
    const std::string listing = systemDir + "/busy.bas";
    if (std::FILE* f = std::fopen(listing.c_str(), "w")) {
        std::fputs("10 I=I+1:A=I*3/7:B$=STR$(A):IF I>999 THEN I=0\n20 GOTO 10\n", f);
        std::fclose(f);
    }
    symbol<void (*)(retro_environment_t)>(library, "retro_set_environment")(environment);
    symbol<void (*)(retro_video_refresh_t)>(library, "retro_set_video_refresh")(video);
    symbol<void (*)(retro_audio_sample_t)>(library, "retro_set_audio_sample")(sample);
    symbol<void (*)(retro_audio_sample_batch_t)>(library, "retro_set_audio_sample_batch")(batch);
    symbol<void (*)(retro_input_poll_t)>(library, "retro_set_input_poll")(poll);
    symbol<void (*)(retro_input_state_t)>(library, "retro_set_input_state")(input);
    symbol<void (*)()>(library, "retro_init")();
    retro_game_info game{listing.c_str(), nullptr, 0, nullptr};
    symbol<bool (*)(const retro_game_info*)>(library, "retro_load_game")(&game);
    auto run = symbol<void (*)()>(library, "retro_run");
    for (int i = 0; i < 200; ++i) run();  // boot, type, RUN
    for (auto _ : state) run();
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    // At 50 frames per emulated second, 3000 frames in one second give 60.
    state.counters["x real time"] =
        benchmark::Counter(double(state.iterations()) / 50.0, benchmark::Counter::kIsRate);
    symbol<void (*)()>(library, "retro_unload_game")();
    symbol<void (*)()>(library, "retro_deinit")();
    dlclose(library);
    // rmdir removes only an empty folder, so the listing goes first.
    std::remove(listing.c_str());
    rmdir(folder);
}
BENCHMARK(BM_RetroRunBusyBasic)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

}  // namespace
