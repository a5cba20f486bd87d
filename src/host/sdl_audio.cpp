#include "host/sdl_audio.h"

#include <cstring>

namespace morvix {

namespace {
constexpr auto bufferDuration =
    std::chrono::microseconds(1000000LL * SdlAudio::bufferSamples / SdlAudio::rate);
}

SdlAudio::~SdlAudio() {
    if (device_) SDL_CloseAudioDevice(device_);
    if (subsystemUp_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::open() {
    std::lock_guard<std::mutex> guard(lock_);
    freeAudioBuffers_ = bufferCount;
    nextBuffer = 0;
    pauseRefreshCountdown = 0;
    // Sound brings SDL's event layer along, which would swallow SIGINT and
    // SIGTERM; the program handles those itself.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        openError_ = SDL_GetError();
        return false;
    }
    subsystemUp_ = true;
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_U8;
    want.channels = 1;
    want.samples = bufferSamples;
    want.callback = &SdlAudio::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No format changes allowed: SDL converts to whatever the hardware takes.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        openError_ = SDL_GetError();
        return false;
    }
    if (const char* d = SDL_GetCurrentAudioDriver()) driver_ = d;
    return true;
}

int SdlAudio::freeBuffers() {
    std::lock_guard<std::mutex> guard(lock_);
    return freeAudioBuffers_ - (bufferCount - queueLength_);
}

void SdlAudio::setQueueLength(int buffers) {
    queueLength_ = buffers < 2 ? 2 : buffers > bufferCount ? bufferCount : buffers;
}

void SdlAudio::submit(int i) {
    bool start = false;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (queueCount_ < bufferCount) {
            queue_[(queueHead_ + queueCount_) % bufferCount] = i;
            ++queueCount_;
            submitted_[i] = Clock::now();
        }
        --freeAudioBuffers_;
        ++stats_.buffersSubmitted;
        if (!device_ && queueCount_ == 1) nextClockRetire_ = Clock::now() + bufferDuration;
        start = device_ && !started_ && freeAudioBuffers_ <= bufferCount - queueLength_;
        started_ = started_ || start;
    }
    // The device starts once the whole queue is filled: what it plays begins
    // with the machine's first sample rather than with filler, and the host
    // has the queue's full length to refill the first buffer it returns.
    if (start) SDL_PauseAudioDevice(device_, 0);
}

void SdlAudio::pollClock() {
    if (device_) return;
    std::lock_guard<std::mutex> guard(lock_);
    Clock::time_point now = Clock::now();
    while (queueCount_ > 0 && now >= nextClockRetire_) {
        queueHead_ = (queueHead_ + 1) % bufferCount;
        --queueCount_;
        ++freeAudioBuffers_;
        ++stats_.buffersPlayed;
        nextClockRetire_ += bufferDuration;
    }
    // A clock that fell far behind (the program was stopped) does not make
    // the machine race to catch up.
    if (queueCount_ == 0 && now > nextClockRetire_ + bufferDuration) nextClockRetire_ = now;
}

void SdlAudio::setPlayedNotice(void (*notice)(void*), void* context) {
    std::lock_guard<std::mutex> guard(lock_);
    playedNotice_ = notice;
    playedNoticeContext_ = context;
}

SdlAudio::Stats SdlAudio::stats() {
    std::lock_guard<std::mutex> guard(lock_);
    return stats_;
}

void SDLCALL SdlAudio::callback(void* self, Uint8* stream, int len) {
    static_cast<SdlAudio*>(self)->play(stream, len);
}

void SdlAudio::play(Uint8* stream, int len) {
    std::lock_guard<std::mutex> guard(lock_);
    while (len > 0) {
        if (queueCount_ == 0) {
            std::memset(stream, 128, size_t(len));
            ++stats_.silentCallbacks;
            return;
        }
        if (playOffset_ == 0) {
            double queued = std::chrono::duration<double>(Clock::now() - submitted_[queue_[queueHead_]]).count();
            ++stats_.queuedBuffers;
            stats_.queueSecondsTotal += queued;
            if (queued > stats_.queueSecondsMax) stats_.queueSecondsMax = queued;
        }
        const uint8_t* from = samples_ + queue_[queueHead_] * bufferSamples + playOffset_;
        int n = bufferSamples - playOffset_;
        if (n > len) n = len;
        std::memcpy(stream, from, size_t(n));
        stream += n;
        len -= n;
        playOffset_ += n;
        if (playOffset_ == bufferSamples) {
            playOffset_ = 0;
            queueHead_ = (queueHead_ + 1) % bufferCount;
            --queueCount_;
            ++freeAudioBuffers_;
            ++stats_.buffersPlayed;
            if (playedNotice_) playedNotice_(playedNoticeContext_);
        }
    }
}

}  // namespace morvix
