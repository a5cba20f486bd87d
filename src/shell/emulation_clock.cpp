// The main window's clock: the timer tick, the sound buffers that pace the
// emulation, and warp.
#include <cstring>

#include "host/audio_samples.h"
#include "host/sdl_audio.h"
#include "machine/machine.h"
#include "shell/main_window.h"
#include "shell/message_boxes.h"
#include "shell/shell_logic.h"

namespace morvix {

// While a text is being typed, the feeder runs the machine instead of the sound.
void MainWindow::tick() {
    if (closed_) return;  // the tape and settings are written: the machine stays still
    ++ticks_;
    joysticks_.poll(*m_);
    if (typing_->feeder().state == 1) typing_->feed();
    if (typing_->feeder().state == 0) fillAudioBuffer();
    // The card's address in the status bar follows the interface's work.
    if (int kb = m_->sd.cardAddress / 1024; kb != shownSdKb_ && !m_->settings.sdPath.empty()) refreshStatusBar();
    notices_->queue();
    if (m_->paused != shownPaused_) showPauseState();  // paused by the machine's own users too
    adjustTickRate();
}

// With the device's queue full, its played notices drive the emulation and
// the timer only looks after the rest of the tick's work. It ticks every
// millisecond where the notices cannot: while buffers wait to be filled (at
// start, after a stall), without a device (the clock retires the buffers),
// in warp and while the feeder types.
void MainWindow::adjustTickRate() {
    bool fast = warp_.on() || !audio_.hasDevice() || typing_->feeder().state != 0 || audio_.freeBuffers() > 0;
    int interval = fast ? 1 : 10;
    if (timer_.interval() != interval) timer_.setInterval(interval);
}

void MainWindow::fillAudioBuffer() {
    audio_.pollClock();
    if (warp_.on() && !m_->paused) {
        warp_.runSlice(*m_, audio_);
        double ratio;
        if (warp_.measure(m_->sched.totalCycles, m_->settings.cpuKhz, ratio))
            setStatusNote(fromUtf8(warpSpeedText(ratio)));
        return;
    }
    if (audio_.freeBuffers() <= 0) return;
    int i = audio_.nextBuffer;
    uint8_t* samples = audio_.buffer(i);
    if (m_->paused) {
        std::memset(samples, pausedSample, SdlAudio::bufferSamples);
        if (--audio_.pauseRefreshCountdown < 0) {
            presentChanges();
            audio_.pauseRefreshCountdown = 10;
        }
    } else {
        produceSamples(*m_, samples, SdlAudio::bufferSamples);
    }
    audio_.submit(i);
    audio_.nextBuffer = (i + 1) % SdlAudio::bufferCount;
}

// --- Warp --------------------------------------------------------------------

void MainWindow::setWarpToggle(bool on) {
    bool was = warp_.on();
    warp_.toggled = on;
    warpChanged(was);
}

void MainWindow::setWarpKey(bool held) {
    bool was = warp_.on();
    warp_.keyHeld = held;
    warpChanged(was);
}

void MainWindow::warpChanged(bool wasOn) {
    menu_.item(cmdWarp)->setChecked(warp_.toggled);
    if (warp_.on() == wasOn) return;
    m_->keys.warp = warp_.on();
    if (warp_.on()) warp_.startMeasuring(m_->sched.totalCycles);
    setStatusNote(QString());
    adjustTickRate();
}

}  // namespace morvix
