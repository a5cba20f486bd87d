/*
 * Turns host controller readings into the active-low bits of two port latch bytes.
 * hostJoystickUpdate writes only when a reading differs enough from the link, which holds what was
 * last written; hostJoystickGone uses the same link to release it.
 */
#include "input/joystick.h"

#include <cstdlib>

#include "machine/machine.h"

namespace morvix {

namespace {

uint8_t* joystickByte(Machine& m, int number) {
    if (number == 1) return &m.ports.portLatch[7];
    if (number == 2) return &m.ports.portLatch[8];
    return nullptr;
}

}  // namespace

// Both edges belong to the dead zone: 27768 and 37767 press nothing.
uint8_t joystickDirections(int x, int y) {
    uint8_t pressed = 0;
    if (y < joystickLowEdge) pressed |= joyUp;
    if (x < joystickLowEdge) pressed |= joyLeft;
    if (y > joystickHighEdge) pressed |= joyDown;
    if (x > joystickHighEdge) pressed |= joyRight;
    return pressed;
}

void joystickMove(Machine& m, int number, int x, int y) {
    uint8_t* byte = joystickByte(m, number);
    if (!byte) return;
    constexpr uint8_t directions = joyUp | joyRight | joyDown | joyLeft;
    *byte = uint8_t((*byte | directions) & ~joystickDirections(x, y));
}

void joystickButton(Machine& m, int number, bool down) {
    uint8_t* byte = joystickByte(m, number);
    if (!byte) return;
    *byte = down ? uint8_t(*byte & ~joyButton1) : uint8_t(*byte | joyButton1);
}

int joystickPosition(int v) {
    if (v < -32768) v = -32768;
    if (v > 32767) v = 32767;
    // Each half scaled on its own, so that 0 is the centre and both ends reach 0 and 65535.
    if (v < 0) return joystickCentre + (v * joystickCentre - 16384) / 32768;
    // Adding 16383 rounds to nearest: 32767 gives 32767 + 32768 = 65535.
    return joystickCentre + (v * 32768 + 16383) / 32767;
}

void hostJoystickUpdate(Machine& m, HostJoystickLink& link, int number, const HostStick& now) {
    // The pad overrides the stick on each axis; left beats right, and up beats down.
    int x = now.padLeft ? 0 : now.padRight ? 65535 : joystickPosition(now.axisX);
    int y = now.padUp ? 0 : now.padDown ? 65535 : joystickPosition(now.axisY);
    // Measured from the last written position, so slow drift adds up until it counts. The
    // direction test catches short moves across an edge: 28000 to 27700 is only 300, yet it
    // presses left or up.
    bool moved = std::abs(x - link.x) >= joystickThreshold || std::abs(y - link.y) >= joystickThreshold ||
                 joystickDirections(x, y) != joystickDirections(link.x, link.y);
    if (moved) {
        joystickMove(m, number, x, y);
        link.x = x;
        link.y = y;
    }
    if (now.anyButton != link.button) {
        joystickButton(m, number, now.anyButton);
        link.button = now.anyButton;
    }
}

void hostJoystickGone(Machine& m, HostJoystickLink& link, int number) {
    if (uint8_t* byte = joystickByte(m, number)) {
        // Only bits this controller held are raised, so other keypad presses survive. Full left
        // with the button gives 0x08 | 0x10 = 0x18.
        uint8_t held = joystickDirections(link.x, link.y);
        if (link.button) held |= joyButton1;
        *byte |= held;
    }
    link = {};
}

}  // namespace morvix
