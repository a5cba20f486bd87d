// The input as a .k7 tape, read as morvix-tape and morvix-sd read it: its
// blocks in both forms, each BASIC program converted and listed; and as a
// listing for morvix-tape build, whose program must read back unchanged.
#include <cstdlib>
#include <string_view>

#include "peripherals/basic_program.h"
#include "peripherals/tape_blocks.h"

using namespace morvix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> tape(data, size);
    std::vector<basic::Line> lines;
    std::string reason;
    for (const TapeBlock& b : readTapeBlocks(tape)) {
        if (b.offset + tapeHeaderSize > size || b.end > size || b.end < b.offset) std::abort();
        if (!b.sound() || b.type != tapeTypeBasic) continue;
        if (b.dataOffset + b.length > size) std::abort();
        bool ok = b.form == TapeBlock::Form::old ? basic::readOldProgram(b.data(tape), lines, reason)
                                                 : basic::readProgram(b.data(tape), lines, reason);
        if (ok) (void)basic::listProgram(lines);
    }
    (void)basic::listText(tape);

    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!basic::parseListing(text, lines, reason)) return 0;
    std::vector<uint8_t> image = basic::programImage(lines);
    std::vector<basic::Line> back;
    if (!basic::readProgram(image, back, reason) || back.size() != lines.size()) std::abort();
    for (size_t k = 0; k < lines.size(); ++k)
        if (back[k].number != lines[k].number || back[k].text != lines[k].text) std::abort();
    std::vector<uint8_t> block = tapeBlock(tapeTypeBasic, {}, "", basic::textStart, image);
    std::vector<TapeBlock> blocks = readTapeBlocks(block);
    if (image.size() <= 0xFFFF && (blocks.empty() || !blocks[0].sound())) std::abort();
    return 0;
}
