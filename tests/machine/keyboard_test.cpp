// Key matrix, PC key map and the key-map file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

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

}  // namespace
}  // namespace morvix
