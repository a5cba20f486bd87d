// The list of programs found in a tape's block headers.
#include <gtest/gtest.h>

#include <cstring>

#include "machine/machine.h"
#include "peripherals/cassette.h"
#include "peripherals/tape_listing.h"
#include "tape_support.h"

namespace morvix {
namespace {

using test::TempDir;

// A block header as the ROM writes it, at `at` in `tape` (grown as needed):
// ten 0xD3, the type, the name ended by a zero at +17, 0xD6 at +32 and +41.
void putHeader(std::vector<uint8_t>& tape, size_t at, uint8_t type, const char* name) {
    if (tape.size() < at + 42) tape.resize(at + 42, 0x00);
    for (size_t k = 0; k < 10; ++k) tape[at + k] = 0xD3;
    tape[at + 10] = type;
    size_t n = std::strlen(name);
    for (size_t k = 0; k < 7; ++k) tape[at + 11 + k] = k < n ? uint8_t(name[k]) : 0;
    tape[at + 17] = 0x00;
    tape[at + 32] = 0xD6;
    tape[at + 41] = 0xD6;
}

TEST(TapeListing, ListsEveryHeaderInTapeOrder) {
    std::vector<uint8_t> tape(12000, 0x55);
    putHeader(tape, 0, 0x20, "HELLO");
    putHeader(tape, 700, 0x01, "ABCDEF");
    putHeader(tape, 10000, 0xFF, "X");
    putHeader(tape, 10100, 0x00, "");
    EXPECT_EQ(tapeListing(tape), (std::vector<std::string>{
                                     "0000 : HELLO\t20",
                                     "0001 : ABCDEF\t01",  // 700 / 500, not the counter's 512
                                     "0020 : X\tff",       // the counter reads 0019 here
                                     "0020 : \t00",
                                 }));
}

TEST(TapeListing, NameStopsAtItsZeroAndNeverPassesSixCharacters) {
    std::vector<uint8_t> tape;
    putHeader(tape, 0, 0x20, "AB");
    tape[11 + 3] = 'Z';  // after the name's zero: not shown
    EXPECT_EQ(tapeListing(tape), std::vector<std::string>{"0000 : AB\t20"});
}

TEST(TapeListing, IncompleteHeadersAreNotListed) {
    struct Case {
        const char* what;
        size_t index;
        uint8_t value;
    } cases[] = {
        {"a sync byte missing", 9, 0xD4},
        {"no zero after the name", 17, 'G'},
        {"first marker missing", 32, 0xD5},
        {"second marker missing", 41, 0x00},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> tape;
        putHeader(tape, 0, 0x20, "NAME");
        tape.resize(100, 0);
        tape[c.index] = c.value;
        EXPECT_TRUE(tapeListing(tape).empty()) << c.what;
    }
}

TEST(TapeListing, HeadersCutByTheEndOfTheTape) {
    std::vector<uint8_t> exact;
    putHeader(exact, 0, 0x20, "FIT");
    ASSERT_EQ(exact.size(), 42u);  // the second marker is the last byte
    EXPECT_EQ(tapeListing(exact), std::vector<std::string>{"0000 : FIT\t20"});

    std::vector<uint8_t> cut(exact.begin(), exact.end() - 1);
    EXPECT_TRUE(tapeListing(cut).empty());

    // At most 32 bytes: no header can be there, and nothing is read.
    for (size_t n : {0, 1, 32}) {
        std::vector<uint8_t> tiny(exact.begin(), exact.begin() + n);
        EXPECT_TRUE(tapeListing(tiny).empty()) << n;
    }

    // The scan stops 32 bytes before the end: a header at length - 42 is the last one found.
    std::vector<uint8_t> late(200, 0x55);
    putHeader(late, 200 - 42, 0x03, "LAST");
    EXPECT_EQ(tapeListing(late), std::vector<std::string>{"0000 : LAST\t03"});
}

TEST(TapeListing, OfTheMountedTapeAndOfAFile) {
    TempDir dir;
    std::vector<uint8_t> bytes(600, 0);
    putHeader(bytes, 520, 0x20, "GAME");
    auto m = test::machineWithTape(dir, bytes);
    const std::vector<std::string> expected{"0001 : GAME\t20"};
    EXPECT_EQ(tapeListing(m->tape.media), expected);

    std::vector<std::string> lines;
    std::string error;
    EXPECT_TRUE(tapeListingFromFile(dir.file("tape.k7"), lines, error)) << error;
    EXPECT_EQ(lines, expected);

    EXPECT_FALSE(tapeListingFromFile(dir.file("none.k7"), lines, error));
    EXPECT_NE(error.find(dir.file("none.k7")), std::string::npos) << error;

    // Only the meaningful bytes count, and an unmounted tape lists nothing.
    m->tape.media.tapeLength = 520 + 41;
    EXPECT_TRUE(tapeListing(m->tape.media).empty());
    unloadTape(*m);
    EXPECT_TRUE(tapeListing(m->tape.media).empty());
}

}  // namespace
}  // namespace morvix
