// The sound device that paces the emulation: 20000 Hz unsigned 8-bit mono
// fed from eight 512-sample buffers, of which at most queueLength (eight by
// default, 204.8 ms; fewer for a lower latency) are queued at a time. The
// device thread only counts finished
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
#include <string>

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
    // SDL's reason when open() failed.
    const std::string& openError() const { return openError_; }
    const char* driverName() const { return driver_; }

    // Buffers that may be filled now: what the queue length leaves free.
    int freeBuffers();
    // 2 to bufferCount. A shorter queue takes effect as the device drains it.
    void setQueueLength(int buffers);
    int queueLength() const { return queueLength_; }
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
        // From a buffer's submission to the device taking its first sample.
        uint64_t queuedBuffers = 0;  // buffers measured
        double queueSecondsTotal = 0;
        double queueSecondsMax = 0;
    };
    Stats stats();

private:
    static void SDLCALL callback(void* self, Uint8* stream, int len);
    void play(Uint8* stream, int len);

    std::mutex lock_;
    int freeAudioBuffers_ = bufferCount;
    int queueLength_ = bufferCount;  // read and written on the GUI thread only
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
    std::string openError_;
    using Clock = std::chrono::steady_clock;
    Clock::time_point nextClockRetire_{};
    Clock::time_point submitted_[bufferCount]{};
};

}  // namespace morvix
