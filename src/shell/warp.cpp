#include "shell/warp.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "host/audio_samples.h"
#include "host/sdl_audio.h"
#include "machine/machine.h"

namespace morvix {

namespace {
constexpr auto framePeriod = std::chrono::milliseconds(20);
constexpr auto firstFigure = std::chrono::milliseconds(200);
constexpr auto figurePeriod = std::chrono::milliseconds(500);
// Samples run between two looks at the clock: 12800 cycles at 4000 kHz.
constexpr int samplesPerChunk = 64;
}  // namespace

void Warp::runSlice(Machine& m, SdlAudio& audio, Clock::duration slice) {
    Clock::time_point end = Clock::now() + slice;
    while (audio.freeBuffers() > 0) {
        int i = audio.nextBuffer;
        // The last level the device was given, so muting makes no click.
        const uint8_t* last = audio.buffer((i + SdlAudio::bufferCount - 1) % SdlAudio::bufferCount);
        uint8_t level = audio.stats().buffersSubmitted ? last[SdlAudio::bufferSamples - 1] : pausedSample;
        std::memset(audio.buffer(i), level, SdlAudio::bufferSamples);
        audio.submit(i);
        audio.nextBuffer = (i + 1) % SdlAudio::bufferCount;
        ++buffersMuted;
    }
    uint8_t discarded[samplesPerChunk];
    // The machine may pause itself (the debugger's breakpoint): stop then.
    while (!m.paused) {
        produceSamples(m, discarded, samplesPerChunk);
        samplesRun += samplesPerChunk;
        if (Clock::now() >= end) break;
    }
}

bool Warp::frameDue() {
    Clock::time_point now = Clock::now();
    if (now - lastFrame_ < framePeriod) return false;
    lastFrame_ = now;
    return true;
}

void Warp::startMeasuring(uint64_t totalCycles) {
    measureStart_ = Clock::now();
    measureCycles_ = totalCycles;
    measured_ = false;
}

bool Warp::measure(uint64_t totalCycles, int cpuKhz, double& ratio) {
    Clock::time_point now = Clock::now();
    Clock::duration elapsed = now - measureStart_;
    if (elapsed < (measured_ ? figurePeriod : firstFigure)) return false;
    // Real time is what the sound would run: cpuKhz / 20 cycles per sample.
    double cyclesPerSecond = double(cpuKhz / 20) * sampleRate;
    double seconds = std::chrono::duration<double>(elapsed).count();
    ratio = cyclesPerSecond > 0 ? double(totalCycles - measureCycles_) / seconds / cyclesPerSecond : 0;
    measureStart_ = now;
    measureCycles_ = totalCycles;
    measured_ = true;
    return true;
}

std::string warpSpeedText(double ratio) {
    char text[32];
    if (ratio < 9.95)
        std::snprintf(text, sizeof text, "\u00d7 %.1f", ratio);
    else
        std::snprintf(text, sizeof text, "\u00d7 %.0f", std::round(ratio));
    return text;
}

}  // namespace morvix
