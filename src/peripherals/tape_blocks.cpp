/*
 * Turns the raw bytes of a tape into a list of blocks and builds new blocks from their parts. The
 * reader tries each offset for a header, picks the form by the header's own checksum, decodes the
 * fields and then runs its checks in order, keeping the first failure as the damage text. That
 * verdict also decides where the search resumes. The writer lays down the same fields in the
 * current form only, so its output reads back through the same offsets.
 */
#include "peripherals/tape_blocks.h"

#include <algorithm>
#include <cstdio>

namespace morvix {

namespace {

// Low byte first: 0x34 0x12 gives 0x1234. Nothing is bounds-checked here, so the caller must know
// that at + 1 is on the tape.
uint16_t word(std::span<const uint8_t> b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

std::string hex4(unsigned v) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", v);
    return text;
}

// The earlier form's header carries an 8-bit sum of its bytes 10-30, after
// seven zeros; today's has the address and a non-zero length there.
bool isOldHeader(std::span<const uint8_t> tape, size_t at) {
    uint8_t sum = 0;
    for (size_t k = 10; k <= 30; ++k) sum = uint8_t(sum + tape[at + k]);
    // In today's form byte 31 is the high half of the data's sum and could equal the 8-bit sum by
    // chance, so the zeros are needed as well.
    for (size_t k = 24; k <= 30; ++k)
        if (tape[at + k]) return false;
    return sum == tape[at + 31];
}

}  // namespace

bool isTapeHeaderAt(std::span<const uint8_t> tape, size_t at) {
    // The furthest byte tested below is at + 41, so a tape of exactly 42 bytes can still hold a
    // header at 0.
    if (at + 41 >= tape.size()) return false;
    for (size_t k = 0; k < 10; ++k)
        if (tape[at + k] != 0xD3) return false;
    return tape[at + 17] == 0x00 && tape[at + 32] == 0xD6 && tape[at + 41] == 0xD6;
}

uint16_t tapeSum(std::span<const uint8_t> data) {
    uint16_t sum = 0;
    for (uint8_t b : data) sum = uint16_t(sum + b);
    return sum;
}

std::vector<TapeBlock> readTapeBlocks(std::span<const uint8_t> tape) {
    std::vector<TapeBlock> blocks;
    // Adding on the left avoids the unsigned wrap that tape.size() - 42 would give on a short
    // tape, and keeps all header reads below in range.
    for (size_t at = 0; at + tapeHeaderSize <= tape.size(); ++at) {
        if (!isTapeHeaderAt(tape, at)) continue;
        TapeBlock b;
        b.offset = at;
        b.dataOffset = at + tapeHeaderSize;
        b.type = tape[at + 10];
        for (size_t k = 11; k < 17 && tape[at + k]; ++k) b.name.push_back(tape[at + k]);
        size_t after = 0;  // bytes after the data that end the block
        if (isOldHeader(tape, at)) {
            b.form = TapeBlock::Form::old;
            b.address = word(tape, at + 18);
            b.length = word(tape, at + 20);
            b.sum = word(tape, at + 22);
            after = 3;
        } else {
            for (size_t k = 18; k < 23 && tape[at + k]; ++k) b.startLine.push_back(char(tape[at + k]));
            b.address = word(tape, at + 26);
            b.length = word(tape, at + 28);
            b.sum = word(tape, at + 30);
            after = 10;
        }
        // The header test looked only at bytes 32 and 41. Checking the ones between here reports a
        // block with a broken marker instead of passing over it.
        for (size_t k = 33; k < 41 && b.sound(); ++k)
            if (tape[at + k] != 0xD6) b.damage = "the header's ten 0xD6 are broken";
        for (char c : b.startLine)
            if (b.sound() && (c < '0' || c > '9')) b.damage = "the start line is not a number";
        size_t have = tape.size() - b.dataOffset;
        if (b.sound() && b.length > have) {
            b.damage = "cut short: " + std::to_string(b.length) + " bytes of data announced, " +
                       std::to_string(have) + " on the tape";
        } else if (b.sound()) {
            // Reached only once the length is known to fit, which data() needs for its subspan.
            uint16_t sum = tapeSum(b.data(tape));
            size_t dataEnd = b.dataOffset + b.length;
            if (sum != b.sum)
                b.damage = "the data's sum is " + hex4(sum) + ", the header says " + hex4(b.sum);
            else if (b.form == TapeBlock::Form::old &&
                     (dataEnd + 2 > tape.size() || word(tape, dataEnd) != sum))
                b.damage = "the data's sum after it is missing or wrong";
        }
        if (b.sound()) {
            b.end = std::min(tape.size(), b.dataOffset + b.length + after);
            // On after the data, not after its ending: a CSAVE that follows a
            // CLOAD records from where the reading stopped, over that ending.
            at = b.dataOffset + b.length - 1;
        } else {
            b.end = std::min(tape.size(), b.dataOffset + b.length);
        }
        blocks.push_back(std::move(b));
    }
    return blocks;
}

std::vector<uint8_t> tapeBlock(uint8_t type, std::span<const uint8_t> name, const std::string& startLine,
                               uint16_t address, std::span<const uint8_t> data) {
    std::vector<uint8_t> out(10, 0xD3);
    out.push_back(type);
    for (size_t k = 0; k < tapeNameSize; ++k) out.push_back(k < name.size() ? name[k] : 0);
    out.push_back(0);
    for (size_t k = 0; k < 5; ++k) out.push_back(k < startLine.size() ? uint8_t(startLine[k]) : 0);
    // These three bytes fill 23-25, so the address lands at 26, the length at 28 and the sum at
    // 30.
    out.push_back(0);  // protection
    out.push_back(0);
    out.push_back(0);
    // The field has 16 bits, so at most 65535 data bytes can be described.
    uint16_t length = uint16_t(data.size());
    uint16_t sum = tapeSum(data);
    for (uint16_t w : {address, length, sum}) {
        out.push_back(uint8_t(w & 0xFF));
        out.push_back(uint8_t(w >> 8));
    }
    out.insert(out.end(), 10, 0xD6);
    out.insert(out.end(), data.begin(), data.end());
    out.insert(out.end(), 10, 0x00);
    return out;
}

}  // namespace morvix
