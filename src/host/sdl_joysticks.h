// Host game controllers as the VG5000's two joysticks, through SDL2: the
// first controller found drives joystick 0, the second joystick 1. Game
// controllers are read through SDL's controller mapping (left stick, d-pad,
// every button and trigger as button 1); other joysticks by their first two
// axes, first hat and every button. Polled from the main window's thread;
// controllers may come and go while the program runs.
#pragma once

#include <SDL.h>

#include "input/joystick.h"

namespace morvix {

struct Machine;

class SdlJoysticks {
public:
    static constexpr int slotCount = 2;

    SdlJoysticks() = default;
    ~SdlJoysticks();
    SdlJoysticks(const SdlJoysticks&) = delete;
    SdlJoysticks& operator=(const SdlJoysticks&) = delete;

    // Starts SDL's controller layer; false when it cannot (no controllers then).
    bool open();
    // Takes in plugged and unplugged controllers and writes what changed.
    void poll(Machine& m);
    // The SDL instance id driving joystick `slot`, or -1.
    SDL_JoystickID instanceId(int slot) const { return slots_[slot].id; }

private:
    struct Slot {
        SDL_Joystick* joystick = nullptr;
        SDL_GameController* controller = nullptr;
        SDL_JoystickID id = -1;
        HostJoystickLink link;
    };
    void attach(int deviceIndex);
    void detach(Machine& m, int slot);
    void attachWaiting();
    static HostStick read(const Slot& s);

    Slot slots_[slotCount];
    bool up_ = false;
};

}  // namespace morvix
