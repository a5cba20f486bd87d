// The blocks on a .k7 tape, in the form CSAVE writes today and in the form
// of earlier MORVIX BASIC versions, read and written.
//
// Both start with ten 0xD3, the type, a six-character name, a 0, and have
// ten 0xD6 at 32-41, the data following at 42. Today's form: start line as
// ASCII at 18 (five bytes, 0 when none), address at 26, length at 28, the
// data's 16-bit sum at 30, and ten 0x00 after the data. The earlier form:
// address at 18, length at 20, sum at 22, zeros at 24-30 and the 8-bit sum of
// bytes 10-30 at 31; the data's sum again after it, then 0xFF.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace morvix {

inline constexpr size_t tapeHeaderSize = 42;
inline constexpr size_t tapeNameSize = 6;
inline constexpr uint8_t tapeTypeBasic = 0x20;
inline constexpr uint8_t tapeTypeMemory = 'M';

// Ten 0xD3, a 0 at +17 and 0xD6 at +32 and +41: what the tape listing and
// the block reader take for the start of a block.
bool isTapeHeaderAt(std::span<const uint8_t> tape, size_t at);

struct TapeBlock {
    enum class Form { current, old };
    size_t offset = 0;  // of the first 0xD3
    Form form = Form::current;
    uint8_t type = 0;
    std::vector<uint8_t> name;  // the name's bytes up to its first 0
    std::string startLine;      // current form: the digits, empty when none
    uint16_t address = 0;
    uint16_t length = 0;
    uint16_t sum = 0;           // as the header gives it
    size_t dataOffset = 0;      // offset + 42
    size_t end = 0;             // past the block's last byte (its ending included when on the tape)
    std::string damage;         // why the block cannot be loaded; empty when it is sound

    bool sound() const { return damage.empty(); }
    std::span<const uint8_t> data(std::span<const uint8_t> tape) const { return tape.subspan(dataOffset, length); }
};

// Every block in tape order. The search goes on after each sound block, and
// one byte after the start of a damaged one (its length cannot be trusted).
std::vector<TapeBlock> readTapeBlocks(std::span<const uint8_t> tape);

uint16_t tapeSum(std::span<const uint8_t> data);

// A block in today's form, as CSAVE writes it: header, data, ten 0x00.
// `startLine`: the digits of the line to run from, empty for none.
std::vector<uint8_t> tapeBlock(uint8_t type, std::span<const uint8_t> name, const std::string& startLine,
                               uint16_t address, std::span<const uint8_t> data);

}  // namespace morvix
