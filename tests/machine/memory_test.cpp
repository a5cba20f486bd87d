// Memory map, ROM selection and patch points, port decoder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "machine/machine.h"
#include "test_support.h"

namespace morvix {
namespace {

// One row of the memory map check: a configuration, an address and what a write and a read there
// should do. The flags agree in each row below, so an address is either working RAM (0xA5 comes
// back) or refuses the write and reads as 0, or as 0x5A inside the SD window.
struct MapCase {
    int ramSizeIndex;
    bool sd;
    uint16_t address;
    bool writable;   // a write there is stored
    bool readsRam;   // a read there returns RAM (else 0 or the SD ROM)
};

TEST(MemoryMap, RamSizesAndSdWindow) {
    // The rows sit on both sides of each edge. RAM ends at 0x7FFF for index 0, at 0xBFFF for index
    // 1 and at 0xFFFF for index 2. With SD on, even index 0 stores at 0x8000, 0xDFFF and 0xF000,
    // and just the window from 0xE000 to 0xEFFF refuses writes.
    const MapCase cases[] = {
        {0, false, 0x4000, true, true},  {0, false, 0x7FFF, true, true},
        {0, false, 0x8000, false, false}, {0, false, 0xFFFF, false, false},
        {1, false, 0xBFFF, true, true},  {1, false, 0xC000, false, false},
        {2, false, 0xFFFF, true, true},  {2, false, 0xE123, true, true},
        {0, true, 0xF000, true, true},   {0, true, 0x8000, true, true},
        {0, true, 0xE123, false, false}, {0, true, 0xEFFF, false, false},
        {0, true, 0xDFFF, true, true},
    };
    for (const MapCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "ram " << c.ramSizeIndex << " sd " << c.sd << " at " << std::hex
                                        << c.address);
        auto m = makeMachine();
        m->settings.ramSizeIndex = c.ramSizeIndex;
        m->settings.sdEnabled = c.sd;
        // These two offsets appear at 0xE123 and 0xEFFF, the window addresses the rows read. They
        // must be filled before the reset, which copies the SD ROM into RAM.
        m->mem.sdRomWindow[0x123] = 0x5A;
        m->mem.sdRomWindow[0xFFF] = 0x5A;
        hardReset(*m);
        writeMemory(*m, c.address, 0xA5);
        // The array starts at address 0x4000, so 0xE123 is index 0xA123. Looking at it directly
        // shows whether the write was stored, whatever a read returns; a refused write leaves 0 or
        // the copied 0x5A there, never 0xA5.
        EXPECT_EQ(m->mem.ram[c.address - 0x4000] == 0xA5, c.writable);
        uint8_t expected = c.readsRam ? (c.writable ? 0xA5 : 0) : (c.sd ? 0x5A : 0);
        EXPECT_EQ(readMemory(*m, c.address), expected);
    }
}

TEST(MemoryMap, RomWriteFloorGuardsTheRom) {
    auto m = makeMachine();
    hardReset(*m);
    uint8_t before = readMemory(*m, 0x1000);
    // The complement differs from the old byte in all eight bits, so a write that got through
    // could not go unnoticed.
    writeMemory(*m, 0x1000, uint8_t(~before));
    EXPECT_EQ(readMemory(*m, 0x1000), before);
    // A floor of 0 opens the ROM to writes. The byte must then land in the image in use, not in a
    // separate copy, hence the check of romImage as well as of the read.
    m->mem.romWriteFloor = 0;
    writeMemory(*m, 0x1000, 0x77);
    EXPECT_EQ(m->mem.romImage[0x1000], 0x77);
    EXPECT_EQ(readMemory(*m, 0x1000), 0x77);
}

TEST(MemoryMap, PowerOnClearsRamAndCopiesTheSdRom) {
    auto m = makeMachine();
    // Multiplying by 7 gives 256 different bytes before the pattern repeats, so a copy shifted by
    // a few bytes would fail.
    for (int i = 0; i < sdRomSize; ++i) m->mem.sdRomWindow[i] = uint8_t(i * 7 + 1);
    // RAM is dirtied first, so that the zeros found later can only come from the reset.
    std::memset(m->mem.ram, 0xEE, ramSize);
    m->settings.sdEnabled = true;
    hardReset(*m);
    for (int i = 0; i < ramSize; ++i) {
        // Indexes 0xA000 to 0xAFFF are addresses 0xE000 to 0xEFFF. Index 0xA001, for example, must
        // hold 1 * 7 + 1 = 8.
        uint8_t expected = (i >= 0xA000 && i < 0xB000) ? uint8_t((i - 0xA000) * 7 + 1) : 0;
        ASSERT_EQ(m->mem.ram[i], expected) << "ram index " << i;
    }
}

TEST(RomPatches, BuiltInImagesGetTrapsAtTheirPoints) {
    for (int choice : {0, 1}) {
        auto m = makeMachine();
        m->settings.romChoice = choice;
        hardReset(*m);
        EXPECT_EQ(m->mem.romImage, choice ? m->mem.basic11Rom : m->mem.basic10Rom);
        // Both images share the same patch addresses. ED FE is not a documented Z80 instruction,
        // which leaves it free to serve as a trap; 0xC9 is RET, a patch of a single byte.
        const std::pair<uint16_t, uint8_t> bytes[] = {{0x3B48, 0xED}, {0x3B49, 0xFE}, {0x3AA9, 0xED},
                                                      {0x3AAA, 0xFE}, {0x3AF3, 0xED}, {0x3AF4, 0xFE},
                                                      {0x1E00, 0xAF}, {0x1E01, 0x1F}, {0x3A81, 0xC9}};
        for (auto [address, value] : bytes) EXPECT_EQ(readMemory(*m, address), value) << std::hex << address;
    }
}

// "morvix.rom" is opened by bare name: each case runs in its own folder.
class CustomRom : public test::InScratchFolder {
protected:
    // Replaces any earlier file, so a shorter image leaves no old tail. The temporary stream
    // closes at the end of the statement, and the bytes are on disk before the next reset reads
    // them.
    static void writeRom(const std::vector<uint8_t>& bytes) {
        std::ofstream("morvix.rom", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                            std::streamsize(bytes.size()));
    }
    static std::vector<uint8_t> image(size_t size, uint8_t fill) { return std::vector<uint8_t>(size, fill); }
};

TEST_F(CustomRom, PointsAreReadBigEndianAndCutShortByTheEnd) {
    // Three bytes follow the 16384 of the image: one whole point, 0x12 0x34, and half of the next.
    // The lone 0x11 must be dropped, not taken as 0x1100.
    auto bytes = image(16387, 0x11);
    bytes[16384] = 0x12;
    bytes[16385] = 0x34;
    writeRom(bytes);
    auto m = makeMachine();
    m->settings.romChoice = 2;
    hardReset(*m);
    EXPECT_EQ(m->mem.points.readBytePoint, 0x1234);
    EXPECT_EQ(m->mem.points.writeBytePoint, 0);
    EXPECT_EQ(m->mem.points.syncPoint, 0);
    EXPECT_EQ(m->mem.points.trailerPoint, 0);
    EXPECT_EQ(m->mem.points.leaderPoint, 0);
    EXPECT_EQ(readMemory(*m, 0x1234), 0xED);
    EXPECT_EQ(readMemory(*m, 0x1235), 0xFE);
    EXPECT_EQ(readMemory(*m, 0x1236), 0x11);
}

TEST_F(CustomRom, PlainImageIsNotPatched) {
    writeRom(image(16384, 0x22));
    auto m = makeMachine();
    m->settings.romChoice = 2;
    hardReset(*m);
    for (int a = 0; a < romSize; ++a) ASSERT_EQ(readMemory(*m, uint16_t(a)), 0x22) << a;
}

TEST_F(CustomRom, ShortFileKeepsTheRestOfTheBuffer) {
    auto m = makeMachine();
    m->settings.romChoice = 2;
    writeRom(image(16384, 0x33));
    // The same machine loads both files. The second reset overwrites bytes 0 to 99 and must leave
    // the 0x33 from the first load after them.
    hardReset(*m);
    writeRom(image(100, 0x44));
    hardReset(*m);
    EXPECT_EQ(readMemory(*m, 99), 0x44);
    EXPECT_EQ(readMemory(*m, 100), 0x33);
}

TEST_F(CustomRom, MissingFileRunsAnAllZeroImage) {
    auto m = makeMachine();
    m->settings.romChoice = 2;
    hardReset(*m);
    EXPECT_EQ(m->mem.romImage, m->mem.customRom);
    for (int a = 0; a < romSize; ++a) ASSERT_EQ(readMemory(*m, uint16_t(a)), 0) << a;
}

TEST_F(CustomRom, PointsOutsideTheImageAreIgnored) {
    // 16384 bytes of image plus five points of two bytes each, the high byte first.
    auto bytes = image(16394, 0x55);
    const uint16_t points[5] = {0x3FFF, 0x4000, 0xFFFF, 0x3FFF, 0x3FFF};  // last: leader, one byte fits
    for (int i = 0; i < 5; ++i) {
        bytes[16384 + 2 * i] = uint8_t(points[i] >> 8);
        bytes[16385 + 2 * i] = uint8_t(points[i]);
    }
    writeRom(bytes);
    auto m = makeMachine();
    m->settings.romChoice = 2;
    hardReset(*m);
    EXPECT_EQ(readMemory(*m, 0x3FFE), 0x55);
    EXPECT_EQ(readMemory(*m, 0x3FFF), 0xC9);  // the one-byte leader patch fits
    // This is address 0x4000, where the second byte of a two-byte patch at 0x3FFF would fall.
    EXPECT_EQ(m->mem.ram[0], 0);              // nothing spilled into RAM
    // The dropped points trap nothing either.
    EXPECT_EQ(m->mem.points.readBytePoint, 0);
    EXPECT_EQ(m->mem.points.writeBytePoint, 0);
    EXPECT_EQ(m->mem.points.syncPoint, 0);
    EXPECT_EQ(m->mem.points.trailerPoint, 0);
    EXPECT_EQ(m->mem.points.leaderPoint, 0x3FFF);
}

TEST(Ports, LatchAndDecoding) {
    auto m = makeMachine();
    hardReset(*m);
    struct {
        // Bit 0 or bit 3 raises the level. 0xF6 sets the six other bits and must still give 0.
        uint8_t value;
        uint8_t level;
    } sound[] = {{0x08, 1}, {0x02, 0}, {0x01, 1}, {0x09, 1}, {0xF6, 0}};
    for (auto s : sound) {
        writePort(*m, 0x12AF, s.value);  // the high byte of the address is ignored
        EXPECT_EQ(m->ports.soundLevel, s.level) << int(s.value);
    }
    EXPECT_EQ(readPort(*m, 0xAF), 0);
    writePort(*m, 0x12, 0x55);
    EXPECT_EQ(m->ports.portLatch[0x12], 0x55);
    EXPECT_EQ(readPort(*m, 0x12), 0);

    // Different values in the two latches show which one answers: ports 0 and 8 read latch 8,
    // ports 1 and 7 read latch 7.
    m->ports.portLatch[7] = 0x3C;
    m->ports.portLatch[8] = 0xC3;
    EXPECT_EQ(readPort(*m, 0x00), 0xC3);
    EXPECT_EQ(readPort(*m, 0x08), 0xC3);
    EXPECT_EQ(readPort(*m, 0x01), 0x3C);
    EXPECT_EQ(readPort(*m, 0x07), 0x3C);

    // Matrix bits are 0 while a key is down, so 0x7F holds bit 7. The write that follows replaces
    // the latch, and the key then reads as up.
    m->ports.portLatch[0x81] = 0x7F;  // key A held
    EXPECT_EQ(readPort(*m, 0x81), 0x7F);
    writePort(*m, 0x81, 0xFF);
    EXPECT_EQ(readPort(*m, 0x81), 0xFF);

    // Port 0x8F selects what port 0xCF reaches: R1 and R2 by 0x21 and 0x22
    // (their values read back), nothing outside 0x20-0x2F (0x80, whatever
    // the registers hold).
    writePort(*m, 0x8F, 0x21);
    writePort(*m, 0xCF, 0x5A);
    writePort(*m, 0x8F, 0x22);
    writePort(*m, 0xCF, 0xA5);
    // Going back to R1 after writing R2 proves that each register keeps its own value.
    writePort(*m, 0x8F, 0x21);
    EXPECT_EQ(readPort(*m, 0xCF), 0x5A);
    writePort(*m, 0x8F, 0x22);
    EXPECT_EQ(readPort(*m, 0xCF), 0xA5);
    // 0x30 is the first value above the accepted range.
    writePort(*m, 0x8F, 0x30);
    EXPECT_EQ(readPort(*m, 0xCF), 0x80);
}

}  // namespace
}  // namespace morvix
