// The joysticks: positions to direction bits, the host controllers' link
// (changes only, the last writer wins, what goes away is released), and
// the bytes the Z80 reads.
#include <gtest/gtest.h>

#include "input/joystick.h"
#include "input/keyboard.h"
#include "machine/machine.h"

namespace morvix {
namespace {

std::unique_ptr<Machine> booted() {
    auto m = makeMachine();
    hardReset(*m);
    return m;
}

TEST(Joystick, PositionsGiveTheDirectionBits) {
    struct Case {
        const char* name;
        int number, x, y;
        uint8_t byte7, byte8;
    };
    const Case cases[] = {
        {"left and down", 1, 0, 65535, 0xF3, 0xFF},
        {"centre", 1, 32767, 32767, 0xFF, 0xFF},
        {"dead zone edges count as centred", 1, 27768, 37767, 0xFF, 0xFF},
        {"other dead zone edges", 1, 37767, 27768, 0xFF, 0xFF},
        {"just past the low edges: up and left", 1, 27767, 27767, 0xF6, 0xFF},
        {"just past the high edges: down and right", 1, 37768, 37768, 0xF9, 0xFF},
        {"up and right", 1, 65535, 0, 0xFC, 0xFF},
        {"controller 2 drives joystick 1", 2, 0, 32767, 0xFF, 0xF7},
        {"no third joystick", 3, 0, 0, 0xFF, 0xFF},
    };
    for (const Case& c : cases) {
        auto m = booted();
        joystickMove(*m, c.number, c.x, c.y);
        EXPECT_EQ(m->ports.portLatch[7], c.byte7) << c.name;
        EXPECT_EQ(m->ports.portLatch[8], c.byte8) << c.name;
    }
}

TEST(Joystick, AMoveRewritesTheDirectionsAndLeavesTheButtons) {
    auto m = booted();
    pcKeyEvent(*m, 0x04C, 0);  // keypad 5: up on joystick 0
    pcKeyEvent(*m, 0x11C, 0);  // keypad Enter: button 1
    EXPECT_EQ(m->ports.portLatch[7], 0xEE);
    joystickMove(*m, 1, 32767, 32767);  // the host stick at rest: the last writer wins
    EXPECT_EQ(m->ports.portLatch[7], 0xEF);
    joystickMove(*m, 1, 0, 32767);
    pcKeyEvent(*m, 0x04F, -1);  // a keypad release sets its bit whatever the stick says
    EXPECT_EQ(m->ports.portLatch[7], 0xEF);
}

TEST(Joystick, HostButtonsOnController2ReachPorts8And0) {
    auto m = booted();
    joystickButton(*m, 2, true);
    EXPECT_EQ(readPort(*m, 8), 0xEF);
    EXPECT_EQ(readPort(*m, 0), 0xEF);
    EXPECT_EQ(readPort(*m, 7), 0xFF);
    EXPECT_EQ(readPort(*m, 1), 0xFF);
    joystickButton(*m, 2, false);
    EXPECT_EQ(readPort(*m, 0), 0xFF);
}

TEST(Joystick, HostAxesCoverTheWholeRangeWithTheCentreAt32767) {
    EXPECT_EQ(joystickPosition(-32768), 0);
    EXPECT_EQ(joystickPosition(0), 32767);
    EXPECT_EQ(joystickPosition(32767), 65535);
    EXPECT_EQ(joystickPosition(-16384), 16383);
    EXPECT_EQ(joystickPosition(16384), 49152);  // 16384.5 above the centre, rounded
    for (int v = -32768; v < 32767; v += 97) EXPECT_LE(joystickPosition(v), joystickPosition(v + 97)) << v;
}

TEST(Joystick, AControllerWritesOnlyWhatChanges) {
    auto m = booted();
    HostJoystickLink link;
    HostStick stick;
    stick.axisX = 1500;  // a resting stick a little off centre writes nothing
    hostJoystickUpdate(*m, link, 1, stick);
    pcKeyEvent(*m, 0x04C, 0);  // so the keypad keeps working beside it
    hostJoystickUpdate(*m, link, 1, stick);
    EXPECT_EQ(m->ports.portLatch[7], 0xFE);
    stick.axisX = 3000;  // moved beyond the threshold: written, the keypad's up goes
    hostJoystickUpdate(*m, link, 1, stick);
    EXPECT_EQ(m->ports.portLatch[7], 0xFF);

    // A direction that changes is written whatever the distance.
    stick.axisY = -4000;  // y 28767: still in the dead zone
    hostJoystickUpdate(*m, link, 1, stick);
    EXPECT_EQ(m->ports.portLatch[7], 0xFF);
    stick.axisY = -5500;  // y 27267: 27768 crossed, by less than the threshold
    hostJoystickUpdate(*m, link, 1, stick);
    EXPECT_EQ(m->ports.portLatch[7], 0xFE);

    // The d-pad counts as the stick; any button is button 1, written on change.
    HostStick pad;
    pad.padLeft = pad.padDown = true;
    pad.anyButton = true;
    hostJoystickUpdate(*m, link, 2, pad);
    EXPECT_EQ(m->ports.portLatch[8], 0xE3);
    pcKeyEvent(*m, 0x04E, -1);  // keypad + released: button 1 of joystick 1 up
    hostJoystickUpdate(*m, link, 2, pad);
    EXPECT_EQ(m->ports.portLatch[8], 0xF3);
}

TEST(Joystick, AControllerThatGoesReleasesWhatItHeldOnly) {
    auto m = booted();
    HostJoystickLink link;
    HostStick stick;
    stick.axisX = 32767;  // right
    stick.anyButton = true;
    hostJoystickUpdate(*m, link, 1, stick);
    pcKeyEvent(*m, 0x04C, 0);  // up, held on the keypad
    EXPECT_EQ(m->ports.portLatch[7], 0xEC);
    hostJoystickGone(*m, link, 1);
    EXPECT_EQ(m->ports.portLatch[7], 0xFE);
    // Back, at rest: nothing is written over the keypad.
    hostJoystickUpdate(*m, link, 1, HostStick{});
    EXPECT_EQ(m->ports.portLatch[7], 0xFE);
}

}  // namespace
}  // namespace morvix
