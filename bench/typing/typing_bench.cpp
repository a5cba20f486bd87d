// Typing a 10 KB BASIC listing into MORVIX BASIC with the keyboard
// simulation's fast method, as Edit > Paste and a dropped listing do it: the
// processor alone, no scheduler events, until the ROM asks for each key. The
// desktop runs the same feeder with 4 M instructions per timer tick; the
// whole listing has to be in well under a second.
#include <benchmark/benchmark.h>

#include <string>

#include "input/typing.h"
#include "machine/machine.h"

namespace morvix {
namespace {

std::string listing() {
    std::string text;
    for (int line = 1; text.size() < 10240; ++line)
        text += std::to_string(line * 10) + " REM THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG " +
                std::to_string(line) + "\n";
    return text;
}

void BM_TypeTenKilobyteListing(benchmark::State& state) {
    auto m = makeMachine();
    m->settings.ramSizeIndex = 1;
    hardReset(*m);
    for (int i = 0; i < 40000; ++i) runMachine(*m, 200);  // the BASIC at its prompt
    const std::string text = "NEW\n" + listing();
    int64_t calls = 0;
    for (auto _ : state) {
        TypingFeeder f;
        beginTyping(*m, f);
        loadTypingText(f, text.data(), text.size());
        f.refreshMode = -1;
        f.state = 1;
        while (f.state != 0) {
            if (feedKeyboardText(*m, f, 4'000'000) == FeedResult::gaveUp) state.SkipWithError("gave up");
            ++calls;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.counters["ticks"] = benchmark::Counter(double(calls), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TypeTenKilobyteListing)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace morvix
