/*
 * Keeps two slots filled from SDL's device list and turns each occupied one into a reading per
 * poll. Once open() has brought the subsystem up, poll() updates SDL, takes the plug events, lets
 * detach() empty slots and attachWaiting() fill them, then hands what read() returns to
 * hostJoystickUpdate, which compares it with the slot's link before writing to the machine. A slot
 * counts as occupied while its joystick pointer is set, and its place fixes the joystick number:
 * slot 0 is number 1.
 */
#include "host/sdl_joysticks.h"

namespace morvix {

namespace {

// Only plugging and unplugging arrive as events; positions are read from the
// devices at each poll, so the other joystick events would just pile up.
const Uint32 unusedEvents[] = {
    SDL_JOYAXISMOTION, SDL_JOYBALLMOTION, SDL_JOYHATMOTION, SDL_JOYBUTTONDOWN, SDL_JOYBUTTONUP,
    SDL_JOYBATTERYUPDATED, SDL_CONTROLLERAXISMOTION, SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLERBUTTONUP,
    SDL_CONTROLLERDEVICEADDED, SDL_CONTROLLERDEVICEREMOVED, SDL_CONTROLLERDEVICEREMAPPED,
    SDL_CONTROLLERTOUCHPADDOWN, SDL_CONTROLLERTOUCHPADMOTION, SDL_CONTROLLERTOUCHPADUP,
    SDL_CONTROLLERSENSORUPDATE,
};

constexpr int triggerPressed = 16384;  // half way down

}  // namespace

SdlJoysticks::~SdlJoysticks() {
    // An opened controller owns its joystick pointer, so just one of the two is closed, and before
    // the subsystem goes down.
    for (Slot& s : slots_) {
        if (s.controller)
            SDL_GameControllerClose(s.controller);
        else if (s.joystick)
            SDL_JoystickClose(s.joystick);
    }
    if (up_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool SdlJoysticks::open() {
    if (up_) return true;
    // Set ahead of the initialization, because SDL decides about its signal handlers while
    // starting.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // SDL has no window of ours to judge the focus by: controllers always count.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return false;
    up_ = true;
    for (Uint32 type : unusedEvents) SDL_EventState(type, SDL_IGNORE);
    return true;
}

void SdlJoysticks::poll(Machine& m) {
    if (!up_) return;
    SDL_GameControllerUpdate();
    // The peep removes just the two plug event types and leaves other events queued for whoever
    // handles them.
    SDL_Event e;
    // Controllers present at start arrive as added devices too.
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_JOYDEVICEADDED, SDL_JOYDEVICEREMOVED) > 0) {
        // Device indexes shift as devices come and go: look at the whole list.
        if (e.type == SDL_JOYDEVICEREMOVED)
            for (int i = 0; i < slotCount; ++i)
                if (slots_[i].joystick && slots_[i].id == e.jdevice.which) detach(m, i);
        // Runs after the detach, so a controller that was waiting can take the freed slot in the
        // same poll.
        attachWaiting();
    }
    for (int i = 0; i < slotCount; ++i)
        if (slots_[i].joystick) hostJoystickUpdate(m, slots_[i].link, i + 1, read(slots_[i]));
}

// Harmless to repeat for a device already held: its instance id is found and nothing is opened
// twice. The lowest free slot wins, so after slot 0 empties the next controller becomes number 1
// even while slot 1 is in use.
void SdlJoysticks::attach(int deviceIndex) {
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (id < 0) return;
    Slot* free = nullptr;
    for (Slot& s : slots_) {
        if (s.joystick && s.id == id) return;
        if (!s.joystick && !free) free = &s;
    }
    if (!free) return;  // a third controller waits for one of the first two to go
    if (SDL_IsGameController(deviceIndex)) {
        free->controller = SDL_GameControllerOpen(deviceIndex);
        if (free->controller) free->joystick = SDL_GameControllerGetJoystick(free->controller);
    }
    // Reached by plain joysticks and by controllers that failed to open. If this fails too, the
    // slot stays free for a later attempt.
    if (!free->joystick) {
        free->controller = nullptr;
        free->joystick = SDL_JoystickOpen(deviceIndex);
    }
    if (!free->joystick) return;
    free->id = SDL_JoystickInstanceID(free->joystick);
    free->link = {};
}

void SdlJoysticks::detach(Machine& m, int slot) {
    Slot& s = slots_[slot];
    // Needs the link as last written, so it comes before the slot is cleared.
    hostJoystickGone(m, s.link, slot + 1);
    if (s.controller)
        SDL_GameControllerClose(s.controller);
    else
        SDL_JoystickClose(s.joystick);
    s = {};
}

void SdlJoysticks::attachWaiting() {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) attach(i);
}

HostStick SdlJoysticks::read(const Slot& s) {
    HostStick h;
    if (SDL_GameController* c = s.controller) {
        h.axisX = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
        h.axisY = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY);
        h.padUp = SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_UP);
        h.padDown = SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        h.padLeft = SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
        h.padRight = SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
        // The d-pad buttons are skipped because they already act as directions; counting them
        // would fire button 1 on every d-pad move.
        for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX && !h.anyButton; ++b) {
            bool pad = b >= SDL_CONTROLLER_BUTTON_DPAD_UP && b <= SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
            h.anyButton = !pad && SDL_GameControllerGetButton(c, SDL_GameControllerButton(b));
        }
        h.anyButton = h.anyButton || SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT) > triggerPressed ||
                      SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > triggerPressed;
        return h;
    }
    SDL_Joystick* j = s.joystick;
    // With fewer than two axes the stick stays at 0, the centre.
    if (SDL_JoystickNumAxes(j) >= 2) {
        h.axisX = SDL_JoystickGetAxis(j, 0);
        h.axisY = SDL_JoystickGetAxis(j, 1);
    }
    if (SDL_JoystickNumHats(j) > 0) {
        Uint8 hat = SDL_JoystickGetHat(j, 0);
        h.padUp = hat & SDL_HAT_UP;
        h.padDown = hat & SDL_HAT_DOWN;
        h.padLeft = hat & SDL_HAT_LEFT;
        h.padRight = hat & SDL_HAT_RIGHT;
    }
    for (int b = 0; b < SDL_JoystickNumButtons(j) && !h.anyButton; ++b) h.anyButton = SDL_JoystickGetButton(j, b);
    return h;
}

}  // namespace morvix
