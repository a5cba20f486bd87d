// MORVIX BASIC's disk statements end to end: the BASIC image, the SD
// interface's ROM assembled from firmware/sdrom.asm driving port 0xF0 bit by
// bit, the card built around a real .sd file, and the file read back with
// the host's disk layout code.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "peripherals/disk_layout.h"
#include "peripherals/sd_card.h"
#include "rom_harness.h"

namespace morvix {
namespace {

namespace fs = std::filesystem;
using fwtest::Rom;

// Gives each test its own temporary directory and the helpers for one round: write an image to the
// host file, boot a machine on it, enter statements, then read the file back. The machine is a
// local of the test body, so it is gone before TearDown removes the directory holding its image.
class DiskBasic : public testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name together keep tests that run at the same time in
        // separate processes from sharing an image.
        dir_ = fs::temp_directory_path() / ("morvix_disk_" + std::to_string(getpid()) + "_" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was killed never reached TearDown; its leftovers under a reused process id go
        // first.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string path(const std::string& name = "disk.sd") const { return (dir_ / name).string(); }

    void writeImage(const std::vector<uint8_t>& bytes, const std::string& name = "disk.sd") const {
        // Opening for output truncates, so a shorter image leaves no tail of the one before it,
        // and an empty vector gives a file of zero bytes, which the "empty image" case mounts.
        std::ofstream f(path(name), std::ios::binary);
        f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::vector<uint8_t> readImage(const std::string& name = "disk.sd") const {
        std::ifstream f(path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(f), {}};
    }

    // A booted machine with the interface fitted and `name` mounted.
    std::unique_ptr<Rom> boot(int ramSizeIndex = 0, const std::string& name = "disk.sd") const {
        auto r = std::make_unique<Rom>(ramSizeIndex, 1, true);
        r->m->settings.sdPath = name.empty() ? std::string() : path(name);
        // The Rom constructor has already reset the machine, but before sdPath was set; this
        // second reset is the one that mounts the card.
        hardReset(*r->m);
        r->run(1000);
        return r;
    }

    // Types a line and waits for the prompt; the disk statements take a
    // second or two of emulated time.
    static void enter(Rom& r, const std::string& line) {
        r.type(line);
        // The 30 seconds are a limit, not a wait: runToPrompt returns as soon as the prompt is
        // back, and a statement that hangs fails here with the screen in the message.
        EXPECT_TRUE(r.runToPrompt(30000)) << line << "\n" << r.screen();
    }

    fs::path dir_;
};

// Written exactly as LIST prints it, so the same text serves as typed input and as the expected
// listing. Keep its spacing and the final line end, which the check for "Ready" after it relies
// on.
const char* const program =
    "10 REM SQUARES\n"
    "20 FOR I=1 TO 4:PRINT I*I;\" \";:NEXT\n"
    "30 PRINT \"DONE\"\n";

TEST_F(DiskBasic, SaveResetLoadListRunInSixteenAndFortyEightKb) {
    for (int ram : {0, 2}) {
        SCOPED_TRACE(ram);
        writeImage(disk::formatDisk(256));
        auto r = boot(ram);
        r->type(program);
        enter(*r, "SAVE \"squares\"");
        uint16_t end = r->word(0x400C);
        std::vector<uint8_t> memory;
        for (uint16_t a = 0x49FC; a < end + 2; ++a) memory.push_back(readMemory(*r->m, a));
        enter(*r, "DIR");
        EXPECT_TRUE(r->shows("DIR\nSQUARES    PRG    " + std::to_string(memory.size()) + "\n")) << r->screen();
        EXPECT_TRUE(r->shows("\n251 KB free\nReady")) << r->screen();

        hardReset(*r->m);  // writes the image back and mounts it again
        r->run(1000);
        enter(*r, "LOAD \"SQUARES\"");
        enter(*r, "CLS:LIST");
        EXPECT_TRUE(r->shows(std::string(program) + "Ready")) << r->screen();
        enter(*r, "RUN");
        EXPECT_TRUE(r->shows("RUN\n 1   4   9   16  DONE\nReady")) << r->screen();

        // The host sees the same bytes in the file.
        disk::Entry e;
        std::vector<uint8_t> data;
        ASSERT_TRUE(disk::readFile(readImage(), "SQUARES", e, data));
        EXPECT_EQ(data, memory);
        EXPECT_EQ(e.type, disk::typeProgram);
        EXPECT_EQ(e.address, 0x49FC);
    }
}

TEST_F(DiskBasic, SavemLoadmReplaceAndKill) {
    writeImage(disk::formatDisk(64));
    auto r = boot(1);
    // The values wrap at 256, so address 30256 holds 0 again and 30299 holds 43.
    enter(*r, "FOR I=0 TO 299:POKE 30000+I,I AND 255:NEXT");
    enter(*r, "SAVEM \"BLOCK\",30000,300");
    // Clearing the source proves that the first LOADM, which gives no address, puts the bytes back
    // where they were saved from.
    enter(*r, "FOR I=0 TO 299:POKE 30000+I,0:NEXT");
    enter(*r, "LOADM \"block\":LOADM \"BLOCK\",40000");
    for (int i = 0; i < 300; ++i) {
        ASSERT_EQ(readMemory(*r->m, uint16_t(30000 + i)), i & 255) << i;
        ASSERT_EQ(readMemory(*r->m, uint16_t(40000 + i)), i & 255) << i;
    }
    // SAVE replaces a file of the same name; KILL removes it.
    enter(*r, "SAVEM \"BLOCK\",40000,10");
    enter(*r, "CLS:DIR");
    EXPECT_EQ(r->screen().substr(0, 21), "BLOCK      BIN    10\n") << r->screen();
    enter(*r, "KILL \"BLOCK\"");
    enter(*r, "CLS:DIR:LOADM \"BLOCK\"");
    EXPECT_EQ(r->screen().substr(0, 32), "60 KB free\nFile not found\nReady\n") << r->screen();
    // The reset writes the image back, so that the host file read below includes the KILL.
    hardReset(*r->m);
    std::vector<disk::Entry> files;
    int64_t freeBytes = 0;
    ASSERT_TRUE(disk::listFiles(readImage(), files, freeBytes));
    EXPECT_TRUE(files.empty());
    // Each of the 121 clusters is free again: 61952 bytes, or 60.5 KB, which DIR above shows
    // rounded down to 60.
    EXPECT_EQ(freeBytes, 121 * 512);
}

// Whatever is wrong, a statement ends with a BASIC error, and the machine
// goes on.
TEST_F(DiskBasic, EveryFailureIsABasicErrorNeverAHang) {
    std::vector<uint8_t> good = disk::formatDisk(16);  // 25 clusters of one sector
    ASSERT_TRUE(disk::writeFile(good, "PROG", disk::typeProgram, 0x49FC, {0, 0}));  // an empty program
    ASSERT_TRUE(disk::writeFile(good, "DATA", disk::typeBlock, 0x8000, std::vector<uint8_t>(600, 1)));
    std::vector<uint8_t> random(64 * 1024);
    std::mt19937 rng(7);
    for (uint8_t& b : random) b = uint8_t(rng());
    auto changed = [&](int offset, uint8_t value) {
        std::vector<uint8_t> image = good;
        image[size_t(offset)] = value;
        return image;
    };
    std::vector<uint8_t> cut(good.begin(), good.end() - 512);
    std::vector<uint8_t> noisyDirectory = good;  // entries of unknown types and names
    for (size_t i = 2 * 512; i < 3 * 512; ++i) noisyDirectory[i] = random[i];
    std::vector<uint8_t> notProgram = good;
    ASSERT_TRUE(disk::writeFile(notProgram, "PROG", disk::typeProgram, 0x49FC, {1, 0, 9, 0x99, 0xFF, 0xFF}, true));
    struct Case {
        const char* what;
        bool fitted;
        std::vector<uint8_t> image;  // none: no .sd mounted
        bool mounted;
        const char* statement;
        const char* message;
        bool keepsProgram = true;  // false: a LOAD that got as far as memory leaves no program
    } cases[] = {
        {"not fitted", false, good, true, "DIR", "No disk interface"},
        {"no card", true, {}, false, "LOAD \"PROG\"", "No SD card"},
        {"empty image", true, {}, true, "DIR", "Disk not formatted"},
        {"foreign image", true, random, true, "LOAD \"PROG\"", "Not a MORVIX disk"},
        {"zeros", true, std::vector<uint8_t>(8192, 0), true, "DIR", "Disk not formatted"},
        {"bad geometry", true, changed(13, 200), true, "DIR", "Disk damaged"},
        {"cut short", true, cut, true, "SAVE \"X\"", "Disk damaged"},
        {"cut short", true, cut, true, "DIR", "DATA       BIN   600\nDisk damaged"},
        {"corrupt directory", true, noisyDirectory, true, "DIR", "11 KB free"},
        {"corrupt directory", true, noisyDirectory, true, "LOAD \"PROG\"", "File not found"},
        {"broken chain", true, changed(512 + 2, 77), true, "LOADM \"DATA\"", "Disk damaged"},
        {"changed program", true, changed(6 * 512, 9), true, "LOAD \"PROG\"", "File damaged", false},
        {"changed data", true, changed(7 * 512, 9), true, "LOADM \"DATA\"", "File damaged"},
        {"not a program", true, notProgram, true, "LOAD \"PROG\"", "File damaged", false},
        {"disk full", true, good, true, "SAVEM \"BIG\",&H4000,12000", "Disk full"},
        {"wrong type", true, good, true, "LOAD \"DATA\"", "Wrong file type"},
        {"not found", true, good, true, "KILL \"NONE\"", "File not found"},
        {"bad name", true, good, true, "SAVE \"TOO LONG NAME\"", "Bad file name"},
        {"over the stack", true, good, true, "LOADM \"DATA\",&HDF00", "Out of memory"},
        {"past the end", true, good, true, "SAVEM \"X\",&HFFFF,2", "Bad address or length"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeImage(c.image);
        auto r = std::make_unique<Rom>(0, 1, c.fitted);
        r->m->settings.sdPath = c.mounted ? path() : std::string();
        hardReset(*r->m);
        r->run(1000);
        enter(*r, std::string("10 PRINT \"KEPT\"\nCLS:") + c.statement);
        EXPECT_TRUE(r->shows(std::string(c.message) + "\nReady")) << r->screen();
        enter(*r, "LIST");
        EXPECT_EQ(r->shows("LIST\n10 PRINT \"KEPT\"\nReady"), c.keepsProgram) << r->screen();
    }
}

// Escape in the middle of a transfer leaves the card half way through a
// block; the next statement finds it again.
TEST_F(DiskBasic, EscapeInTheMiddleOfATransferLeavesTheDiskUsable) {
    std::vector<uint8_t> image = disk::formatDisk(64);
    ASSERT_TRUE(disk::writeFile(image, "BIG", disk::typeBlock, 0x8000, std::vector<uint8_t>(8000, 5)));
    writeImage(image);
    for (const char* statement : {"LOADM \"BIG\"", "SAVEM \"NEW\",&H8000,8000"}) {
        SCOPED_TRACE(statement);
        auto r = boot();
        r->type(statement);
        r->run(700);
        ASSERT_GT(r->m->sd.spiResponseCount + r->m->sd.spiWriteCount, 0) << "not in a transfer";
        initProgram(*r->m);
        r->run(300);
        enter(*r, "CLS:DIR");
        EXPECT_EQ(r->screen().substr(0, 21), "BIG        BIN  8000\n") << r->screen();
        enter(*r, "LOADM \"BIG\",&H9000:PRINT PEEK(&H9000+7999)");
        EXPECT_TRUE(r->shows("\n 5\nReady")) << r->screen();
    }
}

}  // namespace
}  // namespace morvix
