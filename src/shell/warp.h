// Warp: while F2 is held or its menu toggle is on, the machine runs as fast
// as the host allows. The sound device goes on playing: every buffer it
// returns is handed back at once holding the last level it played (silence,
// without a click), so its queue stays full and in step, and when warp ends
// real time resumes at once, with neither a burst of catch-up emulation nor
// a gap in the sound. The machine runs in whole samples, exactly as the
// sound would have run it, so tape stalls (actual speed) and the interrupt,
// video and flash timing behave as in real time, only sooner.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace morvix {

struct Machine;
class SdlAudio;

class Warp {
public:
    using Clock = std::chrono::steady_clock;

    bool keyHeld = false;  // F2 is down
    bool toggled = false;  // the menu toggle
    bool on() const { return keyHeld || toggled; }

    // One tick in warp: refills the buffers the device has played, then runs
    // the machine for about `slice` of host time (less once it is paused).
    void runSlice(Machine& m, SdlAudio& audio, Clock::duration slice = std::chrono::milliseconds(8));

    // Whether a frame the machine finished should be shown: about 50 per
    // second of real time.
    bool frameDue();

    // Starts measuring the speed from `totalCycles` (on entering warp).
    void startMeasuring(uint64_t totalCycles);
    // A new figure every half second: true and `ratio` (emulated time over
    // real time) once one is due.
    bool measure(uint64_t totalCycles, int cpuKhz, double& ratio);

    uint64_t samplesRun = 0;    // machine samples run in warp, since the start
    uint64_t buffersMuted = 0;  // buffers handed to the device in warp

private:
    Clock::time_point lastFrame_{};
    Clock::time_point measureStart_{};
    uint64_t measureCycles_ = 0;
    bool measured_ = false;
};

// The status bar's figure for a speed: "× 120", "× 3.5".
std::string warpSpeedText(double ratio);

}  // namespace morvix
