// Key matrix, PC key map and the key-map file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "input/keyboard.h"
#include "machine/machine.h"
#include "test_support.h"

namespace morvix {
namespace {

std::unique_ptr<Machine> booted() {
    auto m = makeMachine();
    m->settings.ramSizeIndex = 2;
    hardReset(*m);
    return m;
}

TEST(Keyboard, PcKeysDriveTheirMatrixBits) {
    struct Case {
        int32_t scan;
        uint8_t latchByte;
        int bit;
    } cases[] = {
        {0x010, 0x81, 7},  // A
        {0x01C, 0x81, 5},  // main Enter: RET
        {0x148, 0x81, 6},  // extended Up: HAUT
        {0x02A, 0x80, 2},  // left Shift
        {0x036, 0x80, 2},  // right Shift
        {0x153, 0x87, 1},  // extended Delete: EFF
        {0x04C, 0x07, 0},  // keypad 5: joystick 0 north
        {0x11C, 0x07, 4},  // keypad Enter: joystick 0 button 1
        {0x135, 0x08, 0},  // keypad /: joystick 1 north
        {0x04E, 0x08, 4},  // keypad +: joystick 1 button 1
        {0x248, 0x87, 0},  // bits above 8 are ignored: 0x048 is keypad 8 (joystick 1 south)
    };
    for (const Case& c : cases) {
        auto m = booted();
        uint8_t before[256];
        std::memcpy(before, m->ports.portLatch, 256);
        pcKeyEvent(*m, c.scan, 0);
        uint8_t expectByte = c.scan == 0x248 ? 0x08 : c.latchByte;
        int expectBit = c.scan == 0x248 ? 2 : c.bit;
        for (int p = 0; p < 256; ++p) {
            uint8_t want = p == expectByte ? uint8_t(before[p] & ~(1 << expectBit)) : before[p];
            ASSERT_EQ(m->ports.portLatch[p], want) << std::hex << "scan " << c.scan << " byte " << p;
        }
        pcKeyEvent(*m, c.scan, -1);
        EXPECT_EQ(std::memcmp(before, m->ports.portLatch, 256), 0) << std::hex << c.scan;
    }
}

TEST(Keyboard, BothShiftsShareOneBit) {
    auto m = booted();
    pcKeyEvent(*m, 0x02A, 0);
    pcKeyEvent(*m, 0x036, 0);
    pcKeyEvent(*m, 0x036, -1);
    EXPECT_EQ(m->ports.portLatch[0x80] & 0x04, 0x04);  // released although left Shift is down
}

TEST(Keyboard, UnknownKeysAndIndexesChangeNothing) {
    auto m = booted();
    uint8_t before[256];
    std::memcpy(before, m->ports.portLatch, 256);
    pcKeyEvent(*m, 0x158, 0);  // F12: not in the map
    pcKeyEvent(*m, 0x000, 0);  // not the unassigned entries (joystick buttons 2)
    pcKeyEvent(*m, 0x200, 0);
    vgKeyEvent(*m, 75, 0);
    vgKeyEvent(*m, -1, 0);
    EXPECT_EQ(std::memcmp(before, m->ports.portLatch, 256), 0);
}

TEST(Keyboard, DeltaRaisesOneNmiPerPress) {
    auto m = booted();
    m->cpu.pc = 0x5000;
    m->cpu.sp = 0x8000;
    m->cpu.iff = iffIff1 | iffIff2;
    pcKeyEvent(*m, 0x00E, 0);  // Backspace
    EXPECT_EQ(m->cpu.pc, 0x0066);
    EXPECT_EQ(m->cpu.sp, 0x7FFE);
    EXPECT_EQ(m->mem.ram[0x7FFF - 0x4000], 0x50);
    EXPECT_EQ(m->cpu.iff & iffIff1, 0);
    EXPECT_EQ(m->cpu.iff & iffIff2, iffIff2);
    pcKeyEvent(*m, 0x00E, -1);  // the release does nothing
    EXPECT_EQ(m->cpu.pc, 0x0066);
    EXPECT_EQ(m->cpu.sp, 0x7FFE);
    for (int row = 0; row < 8; ++row) EXPECT_EQ(m->ports.portLatch[0x80 + row], 0xFF);
}

using KeyMapFile = test::InScratchFolder;

TEST_F(KeyMapFile, ShortFileReplacesOnlyItsLeadingEntries) {
    const uint8_t four[] = {0x10, 0x00, 0x00, 0x00};  // CTRL now on the A key
    std::ofstream("morvix.key", std::ios::binary).write(reinterpret_cast<const char*>(four), 4);
    auto m = booted();
    EXPECT_EQ(m->keys.keyMap[0], 0x010);
    for (int i = 1; i < keyCount; ++i) EXPECT_EQ(m->keys.keyMap[i], defaultKeyMap[i]) << i;
    pcKeyEvent(*m, 0x010, 0);  // the lowest index holding the key wins: CTRL, not A
    EXPECT_EQ(m->ports.portLatch[0x80], 0xFF & ~0x40);
    EXPECT_EQ(m->ports.portLatch[0x81], 0xFF);
}

TEST_F(KeyMapFile, LongFileIsReadForItsFirst300Bytes) {
    std::vector<uint8_t> bytes(400, 0);
    for (int i = 0; i < keyCount; ++i) bytes[i * 4] = uint8_t(i + 1);
    bytes[300] = 0x77;
    std::ofstream("morvix.key", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), 400);
    auto m = booted();
    for (int i = 0; i < keyCount; ++i) EXPECT_EQ(m->keys.keyMap[i], i + 1);
}

TEST_F(KeyMapFile, EmptyOrUnreadableFileKeepsTheDefaults) {
    std::ofstream("morvix.key", std::ios::binary).close();
    auto m = booted();
    EXPECT_EQ(std::memcmp(m->keys.keyMap, defaultKeyMap, sizeof m->keys.keyMap), 0);
    std::filesystem::remove("morvix.key");
    std::filesystem::create_directory("morvix.key");  // opens, but reads fail
    hardReset(*m);
    EXPECT_EQ(std::memcmp(m->keys.keyMap, defaultKeyMap, sizeof m->keys.keyMap), 0);
}

// --- The key-event queue -------------------------------------------------------------

constexpr int ctrl = 0, keyA = 22, keyB = 52, keyC = 50, shift = 58, joystickNorth = 63;

struct KeyEvent {
    int key;
    bool press;
};

void queue(Machine& m, std::initializer_list<KeyEvent> events) {
    for (KeyEvent e : events) queueKeyEvent(m, e.key, e.press ? 0 : -1);
}

bool inMatrix(const Machine& m, int key) {
    if (key >= 63) return !(m.ports.portLatch[key < 69 ? 7 : 8] >> ((key - 63) % 6) & 1);
    return vgKeyDown(m, key);
}

// What the matrix shows of `key` every quarter of an interrupt period, in
// the middle of each quarter ('#' down), the machine run in the slices the
// sound device asks for.
std::vector<std::string> traces(Machine& m, std::initializer_list<int> keys, int quarters) {
    std::vector<std::string> seen(keys.size());
    const int32_t period = m.sched.interruptPeriod, slice = m.settings.cpuKhz / 20;
    uint64_t start = m.sched.totalCycles;
    for (int q = 0; q < quarters; ++q) {
        uint64_t at = start + uint64_t(period) / 8 + uint64_t(q) * uint64_t(period) / 4;
        while (m.sched.totalCycles < at) runMachine(m, slice);
        size_t i = 0;
        for (int key : keys) seen[i++] += inMatrix(m, key) ? '#' : '.';
    }
    return seen;
}

// However quickly the events come (all of them here before the machine runs
// at all), each press is held for two interrupt periods, so that a keyboard
// scan sees it, a key let go stays up for one period before its next press,
// and CTRL and SHIFT keep the state the keys pressed with them had.
TEST(KeyQueue, EveryPressIsSeenInOrderHoweverQuick) {
    struct Case {
        const char* name;
        std::initializer_list<KeyEvent> events;
        std::initializer_list<int> keys;
        std::vector<std::string> expected;
    } cases[] = {
        {"press and release at once", {{keyA, true}, {keyA, false}}, {keyA}, {"########...."}},
        {"the same key twice",
         {{keyA, true}, {keyA, false}, {keyA, true}, {keyA, false}},
         {keyA},
         {"########....########...."}},
        {"two keys", {{keyA, true}, {keyA, false}, {keyB, true}, {keyB, false}}, {keyA, keyB},
         {"########............", "........########...."}},
        {"CTRL with a key",
         {{ctrl, true}, {keyC, true}, {keyC, false}, {ctrl, false}},
         {ctrl, keyC},
         {"########....", "########...."}},
        {"SHIFT let go before its key",
         {{shift, true}, {keyA, true}, {shift, false}, {keyA, false}},
         {shift, keyA},
         {"########....", "########...."}},
        {"a key alone, then one with SHIFT",
         {{keyA, true}, {keyA, false}, {shift, true}, {keyB, true}, {keyB, false}, {shift, false}},
         {keyA, shift, keyB},
         {"########............", "........########....", "........########...."}},
        {"a keypad joystick", {{joystickNorth, true}, {joystickNorth, false}}, {joystickNorth}, {"########...."}},
    };
    for (const Case& c : cases) {
        auto m = booted();
        queue(*m, c.events);
        EXPECT_EQ(traces(*m, c.keys, int(c.expected[0].size())), c.expected) << c.name;
        EXPECT_EQ(m->keys.queueCount, 0) << c.name;
    }
}

TEST(KeyQueue, AtAHumanPaceNothingWaits) {
    auto m = booted();
    queue(*m, {{keyA, true}});
    EXPECT_TRUE(vgKeyDown(*m, keyA));
    traces(*m, {keyA}, 12);
    queue(*m, {{keyA, false}});
    EXPECT_FALSE(vgKeyDown(*m, keyA));
    traces(*m, {keyA}, 6);
    queue(*m, {{keyA, true}});
    EXPECT_TRUE(vgKeyDown(*m, keyA));
    // An event that changes nothing takes no turn: a second press of a key
    // already down, a release of one that is up.
    queue(*m, {{keyA, true}, {keyB, false}});
    EXPECT_EQ(m->keys.queueCount, 0);
    // DELTA is the NMI, never queued.
    m->cpu.iff = iffIff1 | iffIff2;
    queue(*m, {{keyB, true}, {deltaKeyIndex, true}});
    EXPECT_EQ(m->cpu.pc, 0x0066);
    EXPECT_EQ(m->keys.queueCount, 1);
}

// A full queue lets its oldest event in at once: nothing is stuck, the
// newest are still seen.
TEST(KeyQueue, AFullQueueLetsItsOldestInAndEndsAsTheKeysDid) {
    auto m = booted();
    for (int i = 0; i < Keyboard::queueSize / 2 + 10; ++i) queue(*m, {{keyA, true}, {keyA, false}});
    EXPECT_EQ(m->keys.queueCount, Keyboard::queueSize);
    queue(*m, {{keyB, true}, {keyB, false}});
    EXPECT_EQ(m->keys.queueCount, Keyboard::queueSize);
    while (m->keys.queueCount > 2) runMachine(*m, m->settings.cpuKhz / 20);
    EXPECT_EQ(traces(*m, {keyA, keyB}, 16), (std::vector<std::string>{"................", "########........"}));
}

// The queue is transient: a reset (a snapshot restore makes one) or an init
// program empties it, with the matrix.
TEST(KeyQueue, AResetEmptiesIt) {
    for (bool cold : {true, false}) {
        auto m = booted();
        queue(*m, {{keyA, true}, {keyA, false}, {keyB, true}, {keyB, false}});
        ASSERT_GT(m->keys.queueCount, 0);
        if (cold)
            hardReset(*m);
        else
            initProgram(*m);
        EXPECT_EQ(m->keys.queueCount, 0);
        EXPECT_EQ(traces(*m, {keyA, keyB}, 8), (std::vector<std::string>{"........", "........"})) << cold;
        queue(*m, {{keyB, true}});
        EXPECT_TRUE(vgKeyDown(*m, keyB)) << "nothing left over holds the next press back";
    }
}

// In warp a host press lasts many emulated seconds: after five interrupt
// periods the key is let go, so that it types once and never repeats. CTRL,
// SHIFT and the joysticks stay as held.
TEST(KeyQueue, InWarpAHeldKeyIsLetGo) {
    auto m = booted();
    m->keys.warp = true;
    queue(*m, {{ctrl, true}, {shift, true}, {joystickNorth, true}});
    traces(*m, {}, 12);
    queue(*m, {{keyA, true}});
    std::vector<std::string> seen = traces(*m, {keyA, ctrl, shift, joystickNorth}, 32);
    // Let go at the first interrupt five periods after the press.
    size_t held = seen[0].find('.');
    EXPECT_TRUE(held >= 20 && held <= 24 && seen[0].find('#', held) == std::string::npos) << seen[0];
    for (int i = 1; i < 4; ++i) EXPECT_EQ(seen[i], std::string(32, '#')) << i;
    queue(*m, {{keyA, false}, {keyB, true}});
    EXPECT_TRUE(vgKeyDown(*m, keyB)) << "the release of a key let go takes no turn";
    m->keys.warp = false;
    EXPECT_EQ(traces(*m, {keyB}, 28), (std::vector<std::string>{std::string(28, '#')}));
}

}  // namespace
}  // namespace morvix
