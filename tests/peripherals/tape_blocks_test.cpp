// Tape blocks in both forms: the writer against a header written out by
// hand, and the reader on sound, old, damaged and cut blocks.
#include <gtest/gtest.h>

#include <cstring>

#include "peripherals/tape_blocks.h"
#include "peripherals/tape_listing.h"

namespace morvix {
namespace {

std::vector<uint8_t> repeat(uint8_t b, size_t n) { return std::vector<uint8_t>(n, b); }

void append(std::vector<uint8_t>& to, const std::vector<uint8_t>& more) { to.insert(to.end(), more.begin(), more.end()); }

// A block as earlier versions wrote it: address at 18, length at 20, sum at
// 22, seven zeros, the header's 8-bit sum at 31; the sum again and 0xFF after the data.
std::vector<uint8_t> oldBlock(const char* name, const std::vector<uint8_t>& data, uint16_t address = 0x4E00) {
    std::vector<uint8_t> b = repeat(0xD3, 10);
    b.push_back(0x20);
    for (size_t k = 0; k < 7; ++k) b.push_back(k < strlen(name) ? uint8_t(name[k]) : 0);
    uint16_t sum = 0;
    for (uint8_t d : data) sum = uint16_t(sum + d);
    for (uint16_t w : {address, uint16_t(data.size()), sum}) b.insert(b.end(), {uint8_t(w), uint8_t(w >> 8)});
    append(b, repeat(0, 7));
    uint8_t headerSum = 0;
    for (size_t k = 10; k <= 30; ++k) headerSum = uint8_t(headerSum + b[k]);
    b.push_back(headerSum);
    append(b, repeat(0xD6, 10));
    append(b, data);
    b.insert(b.end(), {uint8_t(sum), uint8_t(sum >> 8), 0xFF});
    return b;
}

TEST(TapeBlocks, WrittenAsCsaveWritesThem) {
    const std::vector<uint8_t> data = {0x01, 0xFF, 0x80};
    const std::vector<uint8_t> name = {'A', 'B'};
    std::vector<uint8_t> expected = repeat(0xD3, 10);
    append(expected, {0x20, 'A', 'B', 0, 0, 0, 0, 0, '1', '2', '0', 0, 0, 0, 0, 0, 0xFC, 0x49, 3, 0, 0x80, 0x01});
    append(expected, repeat(0xD6, 10));
    append(expected, data);
    append(expected, repeat(0x00, 10));
    EXPECT_EQ(tapeBlock(tapeTypeBasic, name, "120", 0x49FC, data), expected);
}

TEST(TapeBlocks, ReadInBothFormsAndDamageNamed) {
    std::vector<uint8_t> tape = {0x55, 0xD3, 0xD3};
    const std::vector<uint8_t> program = {0x05, 0x4A, 10, 0, 0x80, 0, 0, 0};
    const size_t first = tape.size();
    append(tape, tapeBlock(tapeTypeBasic, std::vector<uint8_t>{'G', 'A', 'M', 'E', '0', '1'}, "10", 0x49FC, program));
    const size_t second = tape.size();
    append(tape, oldBlock("OLD", {0x0A, 0x00, 0x05, 0x80, 0x00, 0xFF, 0xFF}));
    const size_t third = tape.size();
    // A memory block that holds a block: not read as one.
    const std::vector<uint8_t> inner = tapeBlock(tapeTypeBasic, std::vector<uint8_t>{'I', 'N'}, "", 0x49FC, program);
    append(tape, tapeBlock(tapeTypeMemory, std::vector<uint8_t>{'M', 'C'}, "", 0x6000, inner));
    // A bad sum: the block is reported, and the search goes on inside it.
    std::vector<uint8_t> bad = tapeBlock(tapeTypeMemory, std::vector<uint8_t>{'B'}, "", 0x7000, std::vector<uint8_t>{1, 2, 3});
    bad[42] = 9;
    const size_t fourth = tape.size();
    append(tape, bad);
    std::vector<uint8_t> oldBad = oldBlock("OB", {1, 2});
    oldBad[oldBad.size() - 3] ^= 1;  // the sum after the data
    const size_t fifth = tape.size();
    append(tape, oldBad);
    const size_t last = tape.size();
    std::vector<uint8_t> cut = tapeBlock(tapeTypeBasic, std::vector<uint8_t>{'C'}, "", 0x49FC, repeat(1, 100));
    append(tape, std::vector<uint8_t>(cut.begin(), cut.begin() + 60));

    std::vector<TapeBlock> blocks = readTapeBlocks(tape);
    ASSERT_EQ(blocks.size(), 6u);
    const TapeBlock& a = blocks[0];
    EXPECT_EQ(a.offset, first);
    EXPECT_EQ(a.form, TapeBlock::Form::current);
    EXPECT_EQ(std::string(a.name.begin(), a.name.end()), "GAME01");
    EXPECT_EQ(a.startLine, "10");
    EXPECT_EQ(a.address, 0x49FC);
    EXPECT_EQ(a.length, program.size());
    EXPECT_EQ(a.end, second);
    EXPECT_TRUE(a.sound()) << a.damage;
    EXPECT_EQ(std::vector<uint8_t>(a.data(tape).begin(), a.data(tape).end()), program);

    const TapeBlock& b = blocks[1];
    EXPECT_EQ(b.offset, second);
    EXPECT_EQ(b.form, TapeBlock::Form::old);
    EXPECT_EQ(std::string(b.name.begin(), b.name.end()), "OLD");
    EXPECT_EQ(b.address, 0x4E00);
    EXPECT_EQ(b.length, 7);
    EXPECT_EQ(b.end, third);
    EXPECT_TRUE(b.startLine.empty());
    EXPECT_TRUE(b.sound()) << b.damage;

    // The reader skips a sound block's data.
    EXPECT_EQ(blocks[2].offset, third);
    EXPECT_EQ(blocks[2].type, 'M');
    EXPECT_EQ(blocks[2].address, 0x6000);
    EXPECT_TRUE(blocks[2].sound());

    EXPECT_EQ(blocks[3].offset, fourth);
    EXPECT_EQ(blocks[3].damage, "the data's sum is 0x000E, the header says 0x0006");
    EXPECT_EQ(blocks[4].offset, fifth);
    EXPECT_EQ(blocks[4].form, TapeBlock::Form::old);
    EXPECT_EQ(blocks[4].damage, "the data's sum after it is missing or wrong");
    EXPECT_EQ(blocks[5].offset, last);
    EXPECT_EQ(blocks[5].damage, "cut short: 100 bytes of data announced, 18 on the tape");
    EXPECT_EQ(blocks[5].end, tape.size());

    // The emulator's listing shows both forms.
    std::vector<std::string> listing = tapeListing(tape);
    ASSERT_GE(listing.size(), 2u);
    EXPECT_EQ(listing[0], "0000 : GAME01\t20");
    EXPECT_EQ(listing[1], "0000 : OLD\t20");
}

// CSAVE after a CLOAD records where the reading stopped: right after the
// data, over the first block's ten zeros.
TEST(TapeBlocks, BlockRecordedOverTheEndingOfTheOneBefore) {
    const std::vector<uint8_t> program = {0x05, 0x4A, 10, 0, 0x80, 0, 0, 0};
    std::vector<uint8_t> tape = tapeBlock(tapeTypeBasic, std::vector<uint8_t>{'F', 'I', 'R', 'S', 'T'}, "", 0x49FC, program);
    tape.resize(tapeHeaderSize + program.size());
    const size_t second = tape.size();
    append(tape, tapeBlock(tapeTypeBasic, std::vector<uint8_t>{'N', 'E', 'X', 'T'}, "", 0x49FC, program));
    std::vector<TapeBlock> blocks = readTapeBlocks(tape);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_TRUE(blocks[0].sound()) << blocks[0].damage;
    EXPECT_EQ(blocks[1].offset, second);
    EXPECT_EQ(std::string(blocks[1].name.begin(), blocks[1].name.end()), "NEXT");
    EXPECT_TRUE(blocks[1].sound()) << blocks[1].damage;
}

TEST(TapeBlocks, HeadersThatAreNotWhole) {
    std::vector<uint8_t> good = tapeBlock(tapeTypeBasic, std::vector<uint8_t>{'X'}, "", 0x49FC, std::vector<uint8_t>{0, 0});
    const struct {
        size_t at;
        uint8_t value;
        const char* damage;  // nullptr: not a header at all
    } cases[] = {
        {36, 0x00, "the header's ten 0xD6 are broken"},
        {18, 'A', "the start line is not a number"},
        {0, 0x00, nullptr},
        {17, 'Y', nullptr},
        {41, 0xD5, nullptr},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> tape = good;
        tape[c.at] = c.value;
        std::vector<TapeBlock> blocks = readTapeBlocks(tape);
        if (!c.damage) {
            EXPECT_TRUE(blocks.empty()) << c.at;
            continue;
        }
        ASSERT_EQ(blocks.size(), 1u) << c.at;
        EXPECT_EQ(blocks[0].damage, c.damage);
    }
    // A header with nothing after it, and less than a header.
    std::vector<uint8_t> header(good.begin(), good.begin() + 42);
    ASSERT_EQ(readTapeBlocks(header).size(), 1u);
    EXPECT_EQ(readTapeBlocks(header)[0].damage, "cut short: 2 bytes of data announced, 0 on the tape");
    header.pop_back();
    EXPECT_TRUE(readTapeBlocks(header).empty());
}

}  // namespace
}  // namespace morvix
