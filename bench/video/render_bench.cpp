// Rendering cost of one frame (the 25 displayed rows) in each cell code, with
// every row shown and every cell holding a different character, so nothing
// is cheaper than in a real picture. The whole machine has to run at 200
// times real time, i.e. 10000 frames per second including the Z80.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "machine/machine.h"
#include "video/ef9345.h"

namespace morvix {
namespace {

std::unique_ptr<Ef9345> screenFullOfText(uint8_t tgs, uint8_t pat, bool bigCharacters, bool quadrichrome = false) {
    auto v = std::make_unique<Ef9345>();
    std::memcpy(v->charGenRom, builtinCharGenRom, sizeof v->charGenRom);
    v->dotWidth = 3;
    videoReset(*v);
    initPalette(*v);
    auto ind = [&](uint8_t command, uint8_t value) {
        v->videoRegs[1] = value;
        executeCommand(*v, command);
    };
    ind(0x87, 0x08);  // ROR
    ind(0x83, pat);   // PAT
    ind(0x84, 0x71);  // DOR
    ind(0x81, tgs);   // TGS
    ind(0x82, 0x44);  // MAT: blue margins, complemented cursor
    for (int row = 0; row < 32; ++row)
        for (int col = 0; col < 40; ++col) {
            int a = row * 64 + col;
            uint8_t k = uint8_t(0x20 + (row * 40 + col) % 0x5F);
            v->videoRam[a] = k;
            v->videoRam[a + 2048] = uint8_t(pat & 0x80 ? k : (bigCharacters && col % 7 == 0 ? 0x08 : (col & 1) << 4));
            v->videoRam[a + 4096] = uint8_t(pat & 0x80 ? 0x07 : ((col & 7) << 4 | (row & 7)));
            if (pat & 0x80) v->videoRam[a] = uint8_t((col & 7) | ((col & 8) << 3));  // 16-bit: attribute first
            if (tgs & 0xC0) v->videoRam[a + 4096] = uint8_t(col * 0x13);
            if (quadrichrome) {  // glyphs from block 4, four colours out of the attribute
                v->videoRam[a + 2048] = 0xE0;
                v->videoRam[a + 4096] = uint8_t(0x0F << (col & 3) | 0x80);
            }
        }
    if (quadrichrome)
        for (int i = 0; i < 2048; ++i) v->videoRam[8192 + i] = uint8_t(i * 37 + 11);
    return v;
}

// changing: every cell is plotted again each frame, as when the whole page
// scrolls; otherwise the picture stands still and only the cells are composed.
void renderFrame(benchmark::State& state, uint8_t tgs, uint8_t pat, bool big, bool changing,
                 bool quadrichrome = false) {
    auto v = screenFullOfText(tgs, pat, big, quadrichrome);
    for (int r = 0; r < 31; ++r) renderRow(*v, r);
    for (auto _ : state) {
        if (changing) invalidateScreen(*v);
        for (int r = 0; r < 31; ++r) renderRow(*v, r);
        benchmark::DoNotOptimize(v->screen.pixels[1008 * 20 + 30]);
        benchmark::ClobberMemory();
    }
    state.SetLabel("ns per frame");
}

void Frame24Bit(benchmark::State& s) { renderFrame(s, 0x00, 0x07, false, s.range(0)); }
void Frame24BitDoubleWidth(benchmark::State& s) { renderFrame(s, 0x00, 0x07, true, s.range(0)); }
void Frame16Bit(benchmark::State& s) { renderFrame(s, 0x00, 0x87, false, s.range(0)); }
void Frame80Column(benchmark::State& s) { renderFrame(s, 0xC0, 0x07, false, s.range(0)); }
void Frame24BitQuadrichrome(benchmark::State& s) { renderFrame(s, 0x00, 0x07, false, s.range(0), true); }
void FrameAllRowsDisabled(benchmark::State& s) { renderFrame(s, 0x00, 0x00, false, s.range(0)); }

// Argument 0: the picture stands still; 1: every cell is plotted again.
BENCHMARK(Frame24Bit)->ArgName("changing")->Arg(0)->Arg(1);
BENCHMARK(Frame24BitDoubleWidth)->ArgName("changing")->Arg(0)->Arg(1);
BENCHMARK(Frame16Bit)->ArgName("changing")->Arg(0)->Arg(1);
BENCHMARK(Frame80Column)->ArgName("changing")->Arg(0)->Arg(1);
BENCHMARK(Frame24BitQuadrichrome)->ArgName("changing")->Arg(0)->Arg(1);
BENCHMARK(FrameAllRowsDisabled)->ArgName("changing")->Arg(0)->Arg(1);

}  // namespace
}  // namespace morvix

namespace morvix {
namespace {

// The whole machine with the built-in BASIC at its prompt, the picture drawn
// row by row as the scheduler goes: emulated seconds per real second.
void MachineAtBasicPrompt(benchmark::State& state) {
    auto m = makeMachine();
    hardReset(*m);
    const int32_t sample = m->settings.cpuKhz / 20;
    for (int i = 0; i < 2 * 20000; ++i) runMachine(*m, sample);  // boot: 2 s
    uint64_t frames = m->sched.frameCount;
    for (auto _ : state)
        for (int i = 0; i < 20000; ++i) runMachine(*m, sample);  // 1 s
    state.counters["xRealTime"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["frames"] = double(m->sched.frameCount - frames) / double(state.iterations());
}
BENCHMARK(MachineAtBasicPrompt)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace morvix
