// VG5000 joysticks: joystick 0 is port latch byte 7 (read on ports 7 and 1),
// joystick 1 byte 8 (ports 8 and 0). Active low: bit 0 up, 1 right, 2 down,
// 3 left, 4 button 1, 5 button 2; bits 6 and 7 read 1. Host game controllers
// and the keypad pseudo-keys of the key map (indexes 63-74) write the same
// bits, and the last writer wins: a controller movement rewrites all four
// directions, a keypad release sets its bit whatever the controller says.
//
// Host positions are 0-65535 on each axis, centre 32767; the dead zone is
// 27768-37767. Controller number 1 drives joystick 0, number 2 joystick 1.
#pragma once

#include <cstdint>

namespace morvix {

struct Machine;

inline constexpr int joystickCentre = 32767;
inline constexpr int joystickLowEdge = 27768;   // below: up or left
inline constexpr int joystickHighEdge = 37767;  // above: down or right
inline constexpr int joystickThreshold = 2000;  // movement that counts as a move

enum JoystickBit : uint8_t {
    joyUp = 0x01,
    joyRight = 0x02,
    joyDown = 0x04,
    joyLeft = 0x08,
    joyButton1 = 0x10,
    joyButton2 = 0x20,
};

// The direction bits pressed (as set bits) at a position.
uint8_t joystickDirections(int x, int y);
// Recomputes the four direction bits of joystick number - 1; bits 4-7 stay.
void joystickMove(Machine& m, int number, int x, int y);
// Host buttons: every one acts as button 1.
void joystickButton(Machine& m, int number, bool down);

// A host axis value (-32768..32767, centre 0) as a position 0..65535 with
// the centre at 32767 and both ends reached.
int joystickPosition(int axisValue);

// One host controller as its adapter reads it: the stick, the directional
// pad (which counts as the stick), and whether any button is held.
struct HostStick {
    int axisX = 0;
    int axisY = 0;
    bool padUp = false, padDown = false, padLeft = false, padRight = false;
    bool anyButton = false;
};

// What a host controller last wrote to its joystick. A controller reports
// only changes (a movement beyond the threshold, a direction that changes,
// a button), so keypad keys keep working while it rests.
struct HostJoystickLink {
    int x = joystickCentre;
    int y = joystickCentre;
    bool button = false;
};

void hostJoystickUpdate(Machine& m, HostJoystickLink& link, int number, const HostStick& now);
// The controller went away: what it held is released, and the link rests.
void hostJoystickGone(Machine& m, HostJoystickLink& link, int number);

}  // namespace morvix
