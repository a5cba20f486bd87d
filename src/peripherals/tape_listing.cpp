/*
 * Formats one text line for each block header found in a tape's bytes, whether they come from the
 * mounted tape or from a file. Both of those routes end in the span version, which does the
 * scanning.
 */
#include "peripherals/tape_listing.h"

#include <algorithm>
#include <cstdio>

#include "machine/machine.h"
#include "peripherals/cassette.h"
#include "peripherals/tape_blocks.h"

namespace morvix {

std::vector<std::string> tapeListing(std::span<const uint8_t> tape) {
    std::vector<std::string> lines;
    // Keeps the unsigned subtraction in the loop from wrapping.
    if (tape.size() <= 32) return lines;
    for (size_t i = 0; i < tape.size() - 32; ++i) {
        if (!isTapeHeaderAt(tape, i)) continue;
        std::string name;
        // Stops at i + 17 at the latest, where the header test has required a 0.
        for (size_t k = i + 11; k <= i + 18 && tape[k] != 0; ++k) name.push_back(char(tape[k]));
        char head[16];
        // Offset 1250 shows as 0002.
        std::snprintf(head, sizeof head, "%04d : ", int(i / 500));
        char type[8];
        std::snprintf(type, sizeof type, "\t%02x", tape[i + 10]);
        lines.push_back(head + name + type);
    }
    return lines;
}

std::vector<std::string> tapeListing(const TapeImage& media) {
    if (!media.tapeLoaded || media.tapeLength <= 0) return {};
    size_t length = std::min(size_t(media.tapeLength), media.tapeImage.size());
    return tapeListing(std::span<const uint8_t>(media.tapeImage.data(), length));
}

bool tapeListingFromFile(const std::string& path, std::vector<std::string>& lines, std::string& error) {
    std::vector<uint8_t> bytes;
    if (readTapeFile(path, bytes, error) != TapeFileResult::ok) return false;
    lines = tapeListing(bytes);
    return true;
}

}  // namespace morvix
