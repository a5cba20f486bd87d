// The SD card at bit level through port 0xF0, and the card memory built
// around real .sd files: mounting, the system area, write-back and its
// failures.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>

#include "machine/machine.h"
#include "peripherals/disk_layout.h"
#include "peripherals/sd_card.h"
#include "sd_bus.h"
#include "tape_support.h"

namespace morvix {
namespace {

namespace fs = std::filesystem;
using test::drainNotifications;
using test::readFile;
using test::SdBus;
using test::TempDir;
using test::writeFile;

std::vector<uint8_t> pattern(size_t size, int seed = 0) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = uint8_t(i * 7 + i / 256 + seed);
    return bytes;
}

// A machine with `bytes` mounted from `name` as the hard reset mounts it.
std::unique_ptr<Machine> machineWithCard(const TempDir& dir, const std::vector<uint8_t>& bytes,
                                         const std::string& name = "card.sd") {
    auto m = makeMachine();
    writeFile(dir.file(name), bytes);
    m->settings.sdPath = dir.file(name);
    EXPECT_TRUE(loadSdImage(*m, false)) << m->sd.lastError;
    return m;
}

std::vector<uint8_t> cardBytes(const Machine& m, size_t from, size_t count) {
    const auto& c = m.sd.media.cardMemory;
    return {c.begin() + long(from), c.begin() + long(from + count)};
}

TEST(SdBus, Cmd0AfterResetAnswersIdle) {
    TempDir dir;
    auto m = machineWithCard(dir, pattern(4096));
    SdBus bus{*m};
    EXPECT_EQ(bus.command(0x40, 0, 0x95), 0x01);
    // The bus stays in step: the next commands answer too.
    EXPECT_EQ(bus.command(0x48, 0x1AA, 0x87), 0x00);
    EXPECT_EQ(bus.receive(4), (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(bus.command(0x77, 0), 0x00);
    EXPECT_EQ(bus.command(0x69, 0x40000000), 0x00);
    EXPECT_EQ(bus.command(0x7A, 0), 0x00);
    EXPECT_EQ(bus.receive(4), (std::vector<uint8_t>{0x80, 0xFF, 0x80, 0x00}));
    // CSD and CID after their token; an unknown command gets no answer.
    EXPECT_EQ(bus.command(0x49, 0), 0x00);
    ASSERT_TRUE(bus.token());
    EXPECT_EQ(bus.receive(16), (std::vector<uint8_t>{0x00, 0x26, 0x00, 0x32, 0x5F, 0x59, 0x83, 0xC0, 0xFE, 0xFA,
                                                     0x4F, 0xFF, 0x92, 0x40, 0x40, 0xB5}));
    EXPECT_EQ(bus.receive(2), (std::vector<uint8_t>{0xEB, 0x37}));
    EXPECT_EQ(bus.command(0x4A, 0), 0x00);
    ASSERT_TRUE(bus.token());
    EXPECT_EQ(bus.receive(3), (std::vector<uint8_t>{0x03, 0x53, 0x44}));
    bus.receive(15);
    EXPECT_EQ(bus.command(0x50, 512), -1);
    EXPECT_EQ(bus.command(0x40, 0, 0x95), 0x01);
}

TEST(SdBus, Cmd17ReadsTheBlockAtItsByteAddressWithOrWithoutTheTopBit) {
    TempDir dir;
    auto m = machineWithCard(dir, pattern(8192));
    SdBus bus{*m};
    std::vector<uint8_t> expected = cardBytes(*m, 0x200, 512);
    EXPECT_EQ(bus.readBlock(0x200), expected);
    EXPECT_EQ(bus.receive(4), (std::vector<uint8_t>(4, 0xFF)));
    EXPECT_EQ(bus.readBlock(0x80000200), expected);
    EXPECT_EQ(m->sd.cardAddress, 0x400);
    // A block read at an odd address starts there.
    EXPECT_EQ(bus.readBlock(0xC01), cardBytes(*m, 0xC01, 512));
}

TEST(SdBus, Cmd18StreamsBlocksUntilAStopByteOnAFrameBoundary) {
    TempDir dir;
    auto m = machineWithCard(dir, pattern(8192));
    SdBus bus{*m};
    ASSERT_EQ(bus.command(0x52, 0), 0x00);
    for (int block = 0; block < 3; ++block) {
        ASSERT_TRUE(bus.token()) << block;
        EXPECT_EQ(bus.receive(512), cardBytes(*m, size_t(block) * 512, 512)) << block;
        EXPECT_EQ(bus.receive(2), (std::vector<uint8_t>{0xFF, 0xFF})) << block;
    }
    // The ROM's bytes straddle the card's frames by one clock: one more
    // clock ends the frame, then the stop byte fills the next one.
    bus.sendBit(1);
    bus.send(0x4C);
    EXPECT_EQ(m->sd.spiCommand[0], 0x4C);
    EXPECT_EQ(m->sd.spiResponseCount, 0);
    EXPECT_TRUE(m->sd.spiWaitStart);
    // The stream is over: the ones that follow complete the stop command,
    // no more data comes, and a new command is answered.
    bus.receive(8);
    EXPECT_EQ(m->sd.spiCommandLength, 6);
    EXPECT_EQ(m->sd.cardAddress, 3 * 512);  // block 3 never started
    EXPECT_EQ(bus.command(0x40, 0, 0x95), 0x01);
}

TEST(SdBus, Cmd24ChangesExactlyItsBlockAndMarksTheCardDirty) {
    TempDir dir;
    auto m = machineWithCard(dir, pattern(8192));
    SdBus bus{*m};
    std::vector<uint8_t> before = m->sd.media.cardMemory;
    std::vector<uint8_t> data = pattern(512, 99);
    ASSERT_TRUE(bus.writeBlock(0xC00, data));
    EXPECT_TRUE(m->sd.media.cardDirty);
    std::vector<uint8_t> after = m->sd.media.cardMemory;
    EXPECT_EQ(cardBytes(*m, 0xC00, 512), data);
    std::copy(data.begin(), data.end(), before.begin() + 0xC00);
    EXPECT_EQ(after, before);
    // In step afterwards: the block reads back.
    EXPECT_EQ(bus.readBlock(0xC00), data);
}

TEST(SdBus, EmptyCardAnswersIdleForEverAndNoImageAnswersNothing) {
    auto m = makeMachine();
    SdBus bus{*m};
    // No image: the port reads back the latch, so no 0 bit ever comes.
    EXPECT_EQ(bus.command(0x40, 0, 0x95), -1);
    m->settings.sdPath = "/the/card/whose/memory/was/not/had.sd";  // path kept, no memory
    resetSpi(m->sd);
    EXPECT_EQ(bus.command(0x40, 0, 0x95), 0x01);
    for (int i = 0; i < 50; ++i) {
        ASSERT_EQ(bus.command(0x77, 0), 0x00);
        ASSERT_EQ(bus.command(0x69, 0x40000000), 0x01) << i;
    }
    // Reads give 0xFF, writes go nowhere.
    EXPECT_EQ(bus.readBlock(0), std::vector<uint8_t>(512, 0xFF));
    EXPECT_TRUE(bus.writeBlock(0, pattern(512)));
    EXPECT_FALSE(m->sd.media.cardDirty);
}

// The system area, byte for byte from its table.
TEST(SdCard, SystemAreaIsTheFat16VolumeAroundTheImage) {
    TempDir dir;
    std::vector<uint8_t> file = pattern(1536);
    auto m = machineWithCard(dir, file);
    std::vector<uint8_t> expected(3072, 0);
    auto put = [&](size_t at, const std::string& text) { std::memcpy(&expected[at], text.data(), text.size()); };
    put(0, "SECTEUR BOOT");
    expected[13] = 1;
    expected[14] = 1;
    expected[16] = 2;
    expected[17] = 0x10;
    expected[446] = 0xFF;
    expected[510] = 0x55;
    expected[511] = 0xAA;
    put(512, "DISK    SEL");
    expected[512 + 26] = 2;
    put(544, "DISKA   SD ");
    expected[544 + 26] = 6;
    std::string selection = "VG5000\r\n00000006\r\n";
    for (int i = 0; i < 9; ++i) selection += "00000000\r\n";
    ASSERT_EQ(selection.size(), 108u);
    put(1024, selection);
    EXPECT_EQ(cardBytes(*m, 0, 3072), expected);
    EXPECT_EQ(cardBytes(*m, 3072, file.size()), file);
    EXPECT_EQ(m->sd.media.cardCapacity, 3072 + 1536);
}

TEST(SdCard, EmptyFileGivesASystemAreaOnlyCardThatNeverWritesBack) {
    TempDir dir;
    auto m = machineWithCard(dir, {});
    EXPECT_EQ(m->sd.media.cardCapacity, 3072);
    SdBus bus{*m};
    EXPECT_EQ(bus.readBlock(0xC00), std::vector<uint8_t>(512, 0xFF));
    ASSERT_TRUE(bus.writeBlock(0xC00, pattern(512)));
    EXPECT_FALSE(m->sd.media.cardDirty);
    EXPECT_TRUE(unloadSdImage(*m));
    EXPECT_TRUE(readFile(dir.file("card.sd")).empty());
}

TEST(SdCard, ShortFileReadsAsItsBytesThenOnes) {
    TempDir dir;
    std::vector<uint8_t> file = pattern(1000);
    auto m = machineWithCard(dir, file);
    EXPECT_EQ(m->sd.media.cardCapacity, 4072);
    SdBus bus{*m};
    std::vector<uint8_t> block = bus.readBlock(7 * 512);
    ASSERT_EQ(block.size(), 512u);
    std::vector<uint8_t> expected(file.begin() + 512, file.end());
    expected.resize(512, 0xFF);
    EXPECT_EQ(block, expected);
}

TEST(SdCard, WriteBackRewritesTheFileWithTheBlockAndNeverTheSystemArea) {
    TempDir dir;
    std::vector<uint8_t> file = pattern(4096);
    auto m = machineWithCard(dir, file);
    SdBus bus{*m};
    std::vector<uint8_t> data = pattern(512, 5);
    ASSERT_TRUE(bus.writeBlock(3072, data));
    ASSERT_TRUE(bus.writeBlock(512, pattern(512, 9)));  // the root directory
    EXPECT_NE(cardBytes(*m, 512, 11), (std::vector<uint8_t>{'D', 'I', 'S', 'K', ' ', ' ', ' ', ' ', 'S', 'E', 'L'}));
    ASSERT_TRUE(unloadSdImage(*m));
    EXPECT_TRUE(m->settings.sdPath.empty());
    EXPECT_EQ(m->sd.media.cardCapacity, 0);
    std::copy(data.begin(), data.end(), file.begin());
    EXPECT_EQ(readFile(dir.file("card.sd")), file);
    // Mounted again, the directory is the emulator's own again.
    auto again = machineWithCard(dir, file);
    std::vector<uint8_t> area(3072);
    buildSdSystemArea(area.data());
    EXPECT_EQ(cardBytes(*again, 0, 3072), area);
}

TEST(SdCard, ChoosingAnotherImageWhileDirtySavesTheFirstIntoItsOwnFile) {
    TempDir dir;
    std::vector<uint8_t> first = pattern(2048, 1), second = pattern(3000, 2);
    writeFile(dir.file("second.sd"), second);
    auto m = machineWithCard(dir, first, "first.sd");
    SdBus bus{*m};
    std::vector<uint8_t> data = pattern(512, 3);
    ASSERT_TRUE(bus.writeBlock(3072 + 512, data));
    ASSERT_TRUE(loadSdImage(*m, true, dir.file("second.sd"))) << m->sd.lastError;
    std::copy(data.begin(), data.end(), first.begin() + 512);
    EXPECT_EQ(readFile(dir.file("first.sd")), first);
    EXPECT_EQ(readFile(dir.file("second.sd")), second);
    EXPECT_EQ(cardBytes(*m, 3072, second.size()), second);
    EXPECT_FALSE(m->sd.media.cardDirty);
    EXPECT_EQ(m->settings.sdPath, dir.file("second.sd"));
    // Cancelling the dialog changes nothing.
    EXPECT_FALSE(loadSdImage(*m, true, ""));
    EXPECT_EQ(m->settings.sdPath, dir.file("second.sd"));
}

TEST(SdCard, HardResetReloadsTheImageAndResetsTheBus) {
    TempDir dir;
    auto m = machineWithCard(dir, pattern(4096));
    SdBus bus{*m};
    bus.command(0x51, 0xC00);
    bus.receive(20);  // in the middle of a block read
    writeFile(dir.file("card.sd"), pattern(2048, 4));  // changed behind the emulator's back
    m->sd.media.cardDirty = false;
    hardReset(*m);
    EXPECT_EQ(m->sd.media.cardCapacity, 3072 + 2048);
    EXPECT_EQ(m->sd.spiResponseCount, 0);
    EXPECT_TRUE(m->sd.spiWaitStart);
    EXPECT_EQ(bus.command(0x40, 0, 0x95), 0x01);
    // A file gone at a hard reset unmounts the card quietly.
    fs::remove(dir.file("card.sd"));
    hardReset(*m);
    EXPECT_TRUE(m->settings.sdPath.empty());
    EXPECT_EQ(m->sd.media.cardCapacity, 0);
    EXPECT_TRUE(drainNotifications(*m).empty());
}

TEST(SdCard, AFailedWriteBackKeepsTheImageDirtyAndIsToldOnce) {
    TempDir dir;
    auto m = machineWithCard(dir, pattern(4096));
    SdBus bus{*m};
    std::vector<uint8_t> data = pattern(512, 8);
    ASSERT_TRUE(bus.writeBlock(3072, data));
    std::string lost = dir.file("gone/card.sd");
    m->settings.sdPath = lost;  // its folder does not exist: cannot be written
    hardReset(*m);
    hardReset(*m);
    EXPECT_FALSE(unloadSdImage(*m));
    EXPECT_EQ(drainNotifications(*m), std::vector<int>{noteSdWriteError});
    EXPECT_NE(m->sd.lastError.find(lost), std::string::npos) << m->sd.lastError;
    // Nothing was thrown away: still mounted, dirty, with the block.
    EXPECT_TRUE(m->sd.media.cardDirty);
    EXPECT_EQ(m->settings.sdPath, lost);
    EXPECT_EQ(cardBytes(*m, 3072, 512), data);
    std::string why;
    EXPECT_FALSE(saveSdImageIfDirty(*m, &why));
    EXPECT_NE(why.find("cannot write SD image"), std::string::npos) << why;
    // Once it can be written, it is.
    fs::create_directory(dir.file("gone"));
    EXPECT_TRUE(unloadSdImage(*m));
    std::vector<uint8_t> back = readFile(lost);
    ASSERT_EQ(back.size(), 4096u);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), back.begin()));
}

TEST(SdCard, AFileChangedByAnotherProgramSinceTheLoadIsNotOverwritten) {
    TempDir dir;
    auto m = machineWithCard(dir, pattern(4096));
    SdBus bus{*m};
    std::vector<uint8_t> data = pattern(512, 8);
    // Our own write-backs are no conflict: the next one compares with what was written.
    ASSERT_TRUE(bus.writeBlock(3072, data));
    ASSERT_TRUE(saveSdImage(*m)) << m->sd.lastError;
    ASSERT_TRUE(bus.writeBlock(3072 + 512, data));
    ASSERT_TRUE(saveSdImage(*m)) << m->sd.lastError;
    // Touched without a change, or removed: nothing of anyone's is lost.
    writeFile(dir.file("card.sd"), readFile(dir.file("card.sd")));
    ASSERT_TRUE(bus.writeBlock(3072 + 1024, data));
    ASSERT_TRUE(saveSdImage(*m)) << m->sd.lastError;
    fs::remove(dir.file("card.sd"));
    ASSERT_TRUE(bus.writeBlock(3072 + 1536, data));
    ASSERT_TRUE(saveSdImage(*m)) << m->sd.lastError;
    EXPECT_EQ(readFile(dir.file("card.sd")).size(), 4096u);

    // Changed by another program (same size, as an edited disk stays): kept.
    std::vector<uint8_t> theirs = pattern(4096, 3);
    writeFile(dir.file("card.sd"), theirs);
    ASSERT_TRUE(bus.writeBlock(3072 + 2048, data));
    hardReset(*m);
    EXPECT_FALSE(unloadSdImage(*m));
    std::string why;
    EXPECT_FALSE(saveSdImageIfDirty(*m, &why));
    EXPECT_TRUE(m->sd.fileChanged);
    EXPECT_NE(why.find("changed by another program"), std::string::npos) << why;
    EXPECT_NE(why.find(dir.file("card.sd")), std::string::npos) << why;
    EXPECT_EQ(drainNotifications(*m), std::vector<int>{noteSdWriteError});
    EXPECT_EQ(readFile(dir.file("card.sd")), theirs);
    EXPECT_TRUE(m->sd.media.cardDirty);
    EXPECT_EQ(cardBytes(*m, 3072 + 2048, 512), data);
    // Another size is a change too.
    theirs.resize(2048);
    writeFile(dir.file("card.sd"), theirs);
    EXPECT_FALSE(saveSdImage(*m));
    EXPECT_TRUE(m->sd.fileChanged);
    // Asked for, the card goes over it.
    ASSERT_TRUE(saveSdImageIfDirty(*m, &why, FileOverwrite::evenIfChanged)) << why;
    EXPECT_FALSE(m->sd.fileChanged);
    EXPECT_EQ(readFile(dir.file("card.sd")), cardBytes(*m, 3072, 4096));
}

TEST(SdCard, ANewNameOrAnEmptyFileBecomesAFormattedDiskOfTheDefaultSize) {
    TempDir dir;
    auto m = makeMachine();
    ASSERT_TRUE(loadSdImage(*m, true, dir.file("new.sd"))) << m->sd.lastError;
    std::vector<uint8_t> file = readFile(dir.file("new.sd"));
    EXPECT_EQ(file.size(), size_t(defaultSdImageKb) * 1024);
    disk::Geometry g;
    EXPECT_TRUE(disk::readGeometry(file, g));
    EXPECT_EQ(m->sd.media.cardCapacity, 3072 + int(file.size()));
    // So does an empty file chosen (made by touch, say); at a hard reset it stays as it is.
    writeFile(dir.file("empty.sd"), {});
    ASSERT_TRUE(loadSdImage(*m, true, dir.file("empty.sd"))) << m->sd.lastError;
    EXPECT_EQ(readFile(dir.file("empty.sd")), file);
    EXPECT_EQ(m->sd.media.cardCapacity, 3072 + int(file.size()));
}

TEST(SdCard, BadFilesAreRefusedWithTheirNameAndReason) {
    TempDir dir;
    // Larger than the card: a sparse file, refused before anything is read.
    std::string big = dir.file("big.sd");
    writeFile(big, {});
    fs::resize_file(big, uint64_t(maxSdImageSize) + 1);
    std::string fifo = dir.file("pipe.sd");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path;
        const char* reason;
    } cases[] = {
        {big, "larger than the card"},
        {fifo, "not a regular file"},
        {dir.path().string(), "not a regular file"},
        {dir.file("no/such/folder/x.sd"), "cannot create SD image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto m = machineWithCard(dir, pattern(1024), "ok.sd");
        EXPECT_FALSE(loadSdImage(*m, true, c.path));
        EXPECT_EQ(drainNotifications(*m), std::vector<int>{noteSdOpenError});
        EXPECT_NE(m->sd.lastError.find(c.reason), std::string::npos) << m->sd.lastError;
        EXPECT_NE(m->sd.lastError.find(c.path), std::string::npos) << m->sd.lastError;
        EXPECT_TRUE(m->settings.sdPath.empty());
        EXPECT_EQ(m->sd.media.cardCapacity, 0);
        // The same at a hard reset: unmounted, and said.
        m->settings.sdPath = c.path;
        hardReset(*m);
        EXPECT_TRUE(m->settings.sdPath.empty());
        EXPECT_EQ(drainNotifications(*m).size(), c.path == cases[3].path ? 0u : 1u);
    }
}

}  // namespace
}  // namespace morvix
