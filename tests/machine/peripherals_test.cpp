// Printer output and firmware images from files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "machine/firmware.h"
#include "machine/machine.h"
#include "peripherals/printer.h"
#include "../scoped_env.h"

namespace morvix {
namespace {

namespace fs = std::filesystem;

// Makes an empty folder whose name joins the purpose, the process id and the running test, so
// parallel runs do not share files. It must be called from inside a test, since current_test_info
// is null elsewhere. The caller removes the folder at the end.
fs::path scratch(const char* what) {
    fs::path dir = fs::temp_directory_path() /
                   (std::string("morvix-") + what + "-" + std::to_string(getpid()) + "-" +
                    testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Reads in binary so carriage returns and high bytes arrive unchanged. A file that cannot be
// opened gives an empty string.
std::string contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const fs::path& p, size_t size, uint8_t fill) {
    std::ofstream(p, std::ios::binary) << std::string(size, char(fill));
}

TEST(Printer, AppendsBytesUnchangedAndClosesAtEachCarriageReturn) {
    fs::path dir = scratch("printer");
    auto m = makeMachine();
    m->exeFolder = dir.string() + "/";
    hardReset(*m);
    writeFile(dir / "morvix-printer.txt", 3, 'x');  // never truncated
    // The carriage return closes the file, so the text can be read back at once with nothing left
    // in a buffer.
    for (uint8_t b : {0x41, 0x42, 0x0D}) writePort(*m, 0x11, b);
    EXPECT_EQ(m->printer.file, nullptr);
    EXPECT_EQ(contents(dir / "morvix-printer.txt"), "xxxAB\r");
    writePort(*m, 0x11, 0x0A);
    EXPECT_NE(m->printer.file, nullptr);  // reopened for the line feed

    // Deleting the file between two lines starts a new one.
    writePort(*m, 0x11, 0x0D);
    // The carriage return just before has closed the file. On a still open file, later bytes would
    // go on to the deleted one instead of starting a new one.
    fs::remove(dir / "morvix-printer.txt");
    for (uint8_t b : {0x80, 0xFF, 0x0D}) writePort(*m, 0x11, b);
    EXPECT_EQ(contents(dir / "morvix-printer.txt"), "\x80\xFF\r");

    // Port 0x10 (strobe) only latches; printing into a missing folder loses the byte.
    writePort(*m, 0x10, 0x02);
    EXPECT_EQ(readPort(*m, 0x10), 0);
    // The path changes while no file is open, so the next byte has to open the new one. That
    // fails, and the handle stays null.
    m->printer.path = (dir / "missing" / "out.txt").string();
    writePort(*m, 0x11, 'Z');
    EXPECT_EQ(m->printer.file, nullptr);
    fs::remove_all(dir);
}

TEST(Firmware, FilesOfTheExactSizeReplaceTheirSlots) {
    fs::path first = scratch("fw1"), second = scratch("fw2");
    writeFile(first / "basic10.rom", 16384, 0x10);
    writeFile(first / "sd.rom", 4095, 0x5D);          // wrong size: refused
    writeFile(second / "sd.rom", 4096, 0x5D);         // found in the next folder instead
    writeFile(second / "basic10.rom", 16384, 0x99);   // the first folder wins
    fs::create_directory(second / "chargen.rom");     // not a file
    writeFile(second / "basic11.rom", 0, 0);          // empty

    auto m = makeMachine();
    // Kept from before the load, to prove that the refused chargen.rom left its slot alone.
    uint8_t builtinChargen = m->video.charGenRom[100];
    FirmwareReport r = loadFirmwareFiles(*m, {first.string(), second.string(), "/nonexistent"});
    ASSERT_EQ(r.images.size(), 4u);
    // Index 0 is basic10.rom and index 2 is sd.rom. The other two slots had no acceptable file and
    // report the built-in image.
    EXPECT_EQ(r.images[0].source, (first / "basic10.rom").string());
    EXPECT_EQ(r.images[1].source, "built-in");
    EXPECT_EQ(r.images[2].source, (second / "sd.rom").string());
    EXPECT_EQ(r.images[3].source, "built-in");
    EXPECT_EQ(m->mem.basic10Rom[16383], 0x10);
    EXPECT_EQ(m->mem.sdRomWindow[0], 0x5D);
    EXPECT_EQ(m->video.charGenRom[100], builtinChargen);
    // One message for each refused file. Names missing from a folder, the folder that does not
    // exist and the second basic10.rom add none. The texts are joined so that their order does not
    // matter.
    ASSERT_EQ(r.messages.size(), 3u);
    std::string all = r.messages[0] + r.messages[1] + r.messages[2];
    EXPECT_NE(all.find("sd.rom: 4095 bytes, expected 4096"), std::string::npos) << all;
    EXPECT_NE(all.find("chargen.rom: not a regular file"), std::string::npos) << all;
    EXPECT_NE(all.find("basic11.rom: 0 bytes"), std::string::npos) << all;
    fs::remove_all(first);
    fs::remove_all(second);
}

TEST(Firmware, FoldersFollowTheDataHome) {
    using test::ScopedVariable;
    {
        ScopedVariable dataHome("XDG_DATA_HOME", "/tmp/data-home");
        EXPECT_EQ(firmwareFolders(), (std::vector<std::string>{"firmware", "/tmp/data-home/morvix/firmware"}));
    }
    // Without XDG_DATA_HOME the data folder falls back to .local/share under HOME. Both variables
    // are set here, so the result does not depend on the user running the test.
    ScopedVariable dataHome("XDG_DATA_HOME", nullptr);
    ScopedVariable home("HOME", "/home/someone");
    EXPECT_EQ(firmwareFolders().back(), "/home/someone/.local/share/morvix/firmware");
}

}  // namespace
}  // namespace morvix
