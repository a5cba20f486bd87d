// "morvix.ini": the exact bytes written, the per-field checks on reading, and
// files that are short, foreign, oversized or hostile.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "persistence/settings_file.h"
#include "shell_test_support.h"

namespace morvix {
namespace {

using test::readBytes;
using test::ScratchFolder;
using test::writeBytes;

// Pins down the byte layout of the settings file and how forgiving its reader is. The expected
// 32-byte header is built here by hand, and the tests either compare it with what encodeSettings
// produces or patch single bytes in it and pass it to decodeSettings. Numbers wider than a byte
// are stored high byte first, and three zero-terminated paths follow the header. The reader
// refuses a file whole for its length or its version byte, but replaces a bad field on its own.
// Tests that touch the disk work in a scratch folder of their own.
std::vector<uint8_t> defaultHeader() {
    std::vector<uint8_t> h(32, 0);
    h[0] = 5;
    h[2] = 1;                   // BASIC 1.1
    h[4] = 0x0F, h[5] = 0xA0;   // 4000 kHz
    h[6] = 0x03;                // write-protected, audible
    h[7] = 0, h[8] = 200;       // zoom 200 x 200
    h[9] = 0, h[10] = 200;
    h[11] = 4;                  // volume
    h[20] = 0x40, h[21] = 0x00; // load address 0x4000
    h[22] = 0xFF;               // fill byte
    return h;
}

// With nothing but defaults the file is 35 bytes: the 32 of the header and one closing zero for
// each empty path.
TEST(SettingsFile, DefaultsEncodeToTheDocumentedHeaderAndThreeEmptyPaths) {
    Settings s;
    std::vector<uint8_t> expected = defaultHeader();
    expected.insert(expected.end(), {0, 0, 0});
    EXPECT_EQ(encodeSettings(s), expected);
}

TEST(SettingsFile, EveryFieldRoundTripsThroughAFileOnDisk) {
    ScratchFolder dir;
    Settings s;
    s.language = 1;
    s.romChoice = 2;
    s.ramSizeIndex = 2;
    s.cpuKhz = 40000;
    s.tapeWriteProtected = false;
    s.tapeSound = false;
    s.tapeActualSpeed = true;
    s.sdEnabled = true;
    s.zoomWidthPercent = 999;
    s.zoomHeightPercent = 100;
    s.soundVolume = 9;  // the loudest the dialog offers
    s.debugBreakpoint = 0x1234;
    s.debugAddress = 0xFFFF;
    s.debugLoadAddress = 0x0001;
    s.debugFillByte = 0x00;
    s.tapePath = "/home/user/tapes/GAMES.K7";
    s.sdPath = "/d/card.sd";
    s.typingPath = "/x/listing \xE9.txt";
    std::string path = dir.file("morvix.ini");
    ASSERT_TRUE(saveSettingsFile(path, s));
    std::vector<uint8_t> bytes = readBytes(path);
    ASSERT_GE(bytes.size(), 32u);
    // Checking raw bytes as well as the round trip matters: a byte order swapped in both the
    // writer and the reader would still round-trip.
    EXPECT_EQ(bytes[4], 0x9C);  // 40000, high byte first
    EXPECT_EQ(bytes[5], 0x40);
    // Write protection (bit 0) and sound (bit 1) are off, actual speed (bit 2) and the SD card
    // (bit 3) are on: 4 + 8 = 0x0C.
    EXPECT_EQ(bytes[6], 0x0C);
    EXPECT_EQ(bytes[7], 0x03);  // 999 at an odd offset
    EXPECT_EQ(bytes[8], 0xE7);
    Settings back;
    ASSERT_TRUE(loadSettingsFile(path, back));
    // Comparing the two encodings covers every stored field at once, including any added later,
    // but it cannot notice a field that encodeSettings leaves out.
    EXPECT_EQ(encodeSettings(back), encodeSettings(s));
    EXPECT_EQ(back.typingPath, s.typingPath);
}

TEST(SettingsFile, SavingLeavesNoTemporaryFileAndReplacesTheOldOne) {
    ScratchFolder dir;
    std::string path = dir.file("morvix.ini");
    // The old file is longer than the new one, so a save that wrote over its start without
    // replacing it would leave 100 bytes, not 35.
    writeBytes(path, std::vector<uint8_t>(100, 0xAA));
    Settings s;
    ASSERT_TRUE(saveSettingsFile(path, s));
    EXPECT_EQ(readBytes(path).size(), 35u);
    int entries = 0;
    // The cast only silences the unused variable warning; the loop just counts. One entry means
    // that morvix.ini is alone in the folder.
    for (auto& e : std::filesystem::directory_iterator(dir.path())) (void)e, ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(SettingsFile, AnUnwritableFolderWritesNothingAndReportsIt) {
    Settings s;
    // The parent folder does not exist, and saving is expected to fail rather than create it.
    EXPECT_FALSE(saveSettingsFile("/nonexistent-folder/morvix.ini", s));
}

// One out-of-range value at a time: only that field keeps its default.
TEST(SettingsFile, OutOfRangeFieldsAreRefusedOneByOne) {
    struct Case {
        const char* name;
        size_t offset;
        std::vector<uint8_t> bytes;
        std::function<bool(const Settings&)> keptDefault;
    };
    const Settings d;
    // Most values sit just past a limit: 0x018F is 399 and 0x9C41 is 40001, one outside 400 to
    // 40000 at either end. The lambdas hold d by reference, so it must be declared before the list
    // and outlive it.
    const std::vector<Case> cases = {
        {"language 2", 1, {2}, [&](const Settings& s) { return s.language == d.language; }},
        {"language 255", 1, {255}, [&](const Settings& s) { return s.language == d.language; }},
        {"rom 3", 2, {3}, [&](const Settings& s) { return s.romChoice == d.romChoice; }},
        {"ram 3", 3, {3}, [&](const Settings& s) { return s.ramSizeIndex == d.ramSizeIndex; }},
        {"cpu 399", 4, {0x01, 0x8F}, [&](const Settings& s) { return s.cpuKhz == 4000; }},
        {"cpu 40001", 4, {0x9C, 0x41}, [&](const Settings& s) { return s.cpuKhz == 4000; }},
        {"cpu 0", 4, {0x00, 0x00}, [&](const Settings& s) { return s.cpuKhz == 4000; }},
        {"zoom width 0", 7, {0x00, 0x00}, [&](const Settings& s) { return s.zoomWidthPercent == 200; }},
        {"zoom width 1000", 7, {0x03, 0xE8}, [&](const Settings& s) { return s.zoomWidthPercent == 200; }},
        {"zoom height 0", 9, {0x00, 0x00}, [&](const Settings& s) { return s.zoomHeightPercent == 200; }},
        {"zoom height 65535", 9, {0xFF, 0xFF}, [&](const Settings& s) { return s.zoomHeightPercent == 200; }},
        {"volume 10", 11, {10}, [&](const Settings& s) { return s.soundVolume == 4; }},
        {"volume 200", 11, {200}, [&](const Settings& s) { return s.soundVolume == 4; }},
    };
    for (const Case& c : cases) {
        // Start from a file whose every field differs from the defaults.
        std::vector<uint8_t> file = defaultHeader();
        // These values are all valid and differ from the defaults, so a field that was read can be
        // told from one that was skipped. The zoom height 0x012C is 300.
        file[1] = 1, file[2] = 0, file[3] = 2, file[4] = 0x01, file[5] = 0x90;  // 400 kHz
        file[7] = 0x00, file[8] = 100, file[9] = 0x01, file[10] = 0x2C, file[11] = 7;
        for (size_t i = 0; i < c.bytes.size(); ++i) file[c.offset + i] = c.bytes[i];
        Settings s;
        ASSERT_TRUE(decodeSettings(file.data(), file.size(), s)) << c.name;
        EXPECT_TRUE(c.keptDefault(s)) << c.name;
        // The other fields were taken.
        int taken = (s.language == 1) + (s.romChoice == 0) + (s.ramSizeIndex == 2) + (s.cpuKhz == 400) +
                    (s.zoomWidthPercent == 100) + (s.zoomHeightPercent == 300) + (s.soundVolume == 7);
        // Seven fields are counted and one was spoiled, so exactly six must match. A reader that
        // gave up at the first bad value, or reset everything, would score lower.
        EXPECT_EQ(taken, 6) << c.name;
    }
}

// The limits themselves belong to the range: 400 kHz, 999 % and volume 9 are kept, where 399, 1000
// and 10 are refused.
TEST(SettingsFile, BoundaryValuesAreAccepted) {
    std::vector<uint8_t> file = defaultHeader();
    file[4] = 0x01, file[5] = 0x90;  // 400
    file[7] = 0x00, file[8] = 100;   // 100
    file[9] = 0x03, file[10] = 0xE7; // 999
    file[11] = 9;
    Settings s;
    ASSERT_TRUE(decodeSettings(file.data(), file.size(), s));
    EXPECT_EQ(s.cpuKhz, 400);
    EXPECT_EQ(s.zoomWidthPercent, 100);
    EXPECT_EQ(s.zoomHeightPercent, 999);
    EXPECT_EQ(s.soundVolume, 9);
}

// A zoom under 100 % (saved from a tiny window or by an older version) would
// open a window too small to reach its menu: it comes back as 100 %.
TEST(SettingsFile, ZoomsUnderAHundredPercentAreReadAsAHundred) {
    for (int zoom : {1, 2, 50, 99}) {
        std::vector<uint8_t> file = defaultHeader();
        // Only the low bytes are changed. The high ones are already 0 in the default header
        // because 200 fits in one byte.
        file[8] = uint8_t(zoom);
        file[10] = uint8_t(zoom);
        Settings s;
        ASSERT_TRUE(decodeSettings(file.data(), file.size(), s));
        EXPECT_EQ(s.zoomWidthPercent, 100) << zoom;
        EXPECT_EQ(s.zoomHeightPercent, 100) << zoom;
    }
}

TEST(SettingsFile, FlagsAreAlwaysTakenBitByBit) {
    struct Case {
        uint8_t flags;
        bool protect, sound, speed, sd;
    };
    // 0x09 is bits 0 and 3, so protection and SD card. In 0xF4 the upper four bits are set too and
    // must be ignored, which leaves bit 2, the tape speed.
    for (Case c : {Case{0x09, true, false, false, true}, Case{0x00, false, false, false, false},
                   Case{0x0F, true, true, true, true}, Case{0xF4, false, false, true, false}}) {
        std::vector<uint8_t> file = defaultHeader();
        file[6] = c.flags;
        Settings s;
        ASSERT_TRUE(decodeSettings(file.data(), file.size(), s));
        EXPECT_EQ(s.tapeWriteProtected, c.protect) << int(c.flags);
        EXPECT_EQ(s.tapeSound, c.sound) << int(c.flags);
        EXPECT_EQ(s.tapeActualSpeed, c.speed) << int(c.flags);
        EXPECT_EQ(s.sdEnabled, c.sd) << int(c.flags);
    }
}

TEST(SettingsFile, ShortOrForeignFilesAreIgnoredWhole) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> v4 = defaultHeader();
    v4[0] = 4;
    // Language 1 is a valid value, so it would show up in the result if the reader took fields
    // before refusing the file.
    v4[1] = 1;
    std::vector<uint8_t> short31 = defaultHeader();
    short31[1] = 1;
    // One byte less than the header, with a correct version byte: the length alone must cause the
    // refusal.
    short31.resize(31);
    for (const Case& c : {Case{"empty", {}}, Case{"31 bytes", short31}, Case{"version 4", v4},
                          Case{"version 6", std::vector<uint8_t>(64, 6)}}) {
        Settings s;
        s.language = 0;
        EXPECT_FALSE(decodeSettings(c.bytes.data(), c.bytes.size(), s)) << c.name;
        EXPECT_EQ(s.language, 0) << c.name;
    }
    ScratchFolder dir;
    Settings s;
    EXPECT_FALSE(loadSettingsFile(dir.file("missing.ini"), s));
}

TEST(SettingsFile, PathsEndAtTheirZeroOrAtTheEndOfTheFile) {
    struct Case {
        const char* name;
        std::vector<uint8_t> tail;
        std::string tape, sd, typing;
    };
    // Copies by iterator, so zeros inside the string survive. For the same reason the literals
    // below give their length, 11 and 13: without it the string would end at its first zero.
    auto bytes = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
    std::string long300(300, 'a');
    // The first path is 300 characters, its zero, then "/sd". It is cut to 259, but the reader
    // must still skip the other 41 to reach the zero, or they would become the SD path.
    std::vector<uint8_t> longTail = bytes(long300);
    longTail.push_back(0);
    auto sdPart = bytes("/sd");
    longTail.insert(longTail.end(), sdPart.begin(), sdPart.end());
    longTail.push_back(0);
    const std::vector<Case> cases = {
        {"nothing after the header", {}, "", "", ""},
        {"one path, no zero", bytes("/t.k7"), "/t.k7", "", ""},
        {"two paths", bytes(std::string("/t.k7\0/c.sd", 11)), "/t.k7", "/c.sd", ""},
        {"three empty", {0, 0, 0}, "", "", ""},
        {"bytes after the third path", bytes(std::string("a\0b\0c\0garbage", 13)), "a", "b", "c"},
        {"a path of 300 characters", longTail, std::string(259, 'a'), "/sd", ""},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> file = defaultHeader();
        file.insert(file.end(), c.tail.begin(), c.tail.end());
        Settings s;
        // Paths absent from the file must come back empty, not keep what the Settings held before
        // the call.
        s.tapePath = s.sdPath = s.typingPath = "stale";
        ASSERT_TRUE(decodeSettings(file.data(), file.size(), s)) << c.name;
        EXPECT_EQ(s.tapePath, c.tape) << c.name;
        EXPECT_EQ(s.sdPath, c.sd) << c.name;
        EXPECT_EQ(s.typingPath, c.typing) << c.name;
    }
}

TEST(SettingsFile, AnOversizedHostileFileIsReadSafely) {
    ScratchFolder dir;
    std::vector<uint8_t> file = defaultHeader();
    // resize keeps the 32 header bytes and fills only what follows. With no zero anywhere the
    // first path runs to the end of the file, which leaves nothing for the other two.
    file.resize(3 << 20, 'x');  // 3 MB of one unterminated path
    std::string path = dir.file("morvix.ini");
    writeBytes(path, file);
    Settings s;
    ASSERT_TRUE(loadSettingsFile(path, s));
    EXPECT_EQ(s.tapePath, std::string(259, 'x'));
    EXPECT_EQ(s.sdPath, "");
    EXPECT_EQ(s.typingPath, "");
}

TEST(SettingsFile, APathTooLongForTheFileIsStoredEmptyRatherThanCut) {
    Settings s;
    // The writer and the reader treat the 259 limit differently: the reader cuts a longer path,
    // while the writer drops it whole, since a cut path would name another file.
    s.tapePath = "/" + std::string(259, 'p');  // 260 characters
    s.sdPath = "/" + std::string(258, 'q');    // 259: still fits
    std::vector<uint8_t> bytes = encodeSettings(s);
    Settings back;
    ASSERT_TRUE(decodeSettings(bytes.data(), bytes.size(), back));
    EXPECT_EQ(back.tapePath, "");
    // The dropped path still has to leave its closing zero, otherwise the SD path would be read
    // back as the tape path.
    EXPECT_EQ(back.sdPath, s.sdPath);
}

TEST(SettingsFile, TheWorkingFolderEndsWithASlash) {
    ScratchFolder dir;
    // The scratch folder is expected to be the current one. canonical() resolves symbolic links,
    // so a temporary folder reached through a link still compares equal.
    EXPECT_EQ(workingFolder(), std::filesystem::canonical(dir.path()).string() + "/");
}

}  // namespace
}  // namespace morvix
