// The sound device that paces the emulation: 20000 Hz unsigned 8-bit mono
// fed from eight 512-sample buffers. The device thread only counts finished
// buffers (freeBuffers) under a lock; the GUI thread fills and submits them.
// Without a device, a real-time clock retires the submitted buffers at the
// rate a device would, so the machine keeps running in silence.
//
// The host may ask to be told on the device thread whenever a buffer has
// been played, so that it refills it at once instead of polling for it.
#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <mutex>

namespace morvix {

class SdlAudio {
public:
    static constexpr int bufferCount = 8;
    static constexpr int bufferSamples = 512;
    static constexpr int rate = 20000;

    SdlAudio() = default;
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Opens the default output device. False when none could be opened: the
    // clock then stands in for it.
    bool open();
    bool hasDevice() const { return device_ != 0; }
    const char* driverName() const { return driver_; }

    int freeBuffers();
    uint8_t* buffer(int i) { return samples_ + i * bufferSamples; }
    // Hands buffer i (filled) to the device and takes one from freeBuffers.
    void submit(int i);
    // Clock mode: returns the buffers whose playing time is over.
    void pollClock();
    // `notice(context)` runs on the device thread, under the lock, after each
    // buffer the device has played: it must only post work to the host's own
    // thread. Null stops the notices; once this returns none is running.
    void setPlayedNotice(void (*notice)(void*), void* context);

    int nextBuffer = 0;
    int pauseRefreshCountdown = 0;

    // Statistics for tests and benchmarks (read under the lock).
    struct Stats {
        uint64_t buffersSubmitted = 0;
        uint64_t buffersPlayed = 0;
        uint64_t silentCallbacks = 0;  // the device asked and nothing was queued
    };
    Stats stats();

private:
    static void SDLCALL callback(void* self, Uint8* stream, int len);
    void play(Uint8* stream, int len);

    std::mutex lock_;
    int freeAudioBuffers_ = bufferCount;
    // Submitted buffers in playing order, as a ring of indexes.
    int queue_[bufferCount] = {};
    int queueHead_ = 0, queueCount_ = 0, playOffset_ = 0;
    bool started_ = false;
    Stats stats_;
    void (*playedNotice_)(void*) = nullptr;
    void* playedNoticeContext_ = nullptr;
    uint8_t samples_[bufferCount * bufferSamples] = {};

    SDL_AudioDeviceID device_ = 0;
    bool subsystemUp_ = false;
    const char* driver_ = "";
    using Clock = std::chrono::steady_clock;
    Clock::time_point nextClockRetire_{};
};

}  // namespace morvix
