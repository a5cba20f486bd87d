// The programs on a tape, found from the block headers the VG5000 ROM
// writes: ten 0xD3 sync bytes, the type byte, a six-character name ended by a
// zero, and 0xD6 markers 32 and 41 bytes after the start. One line per
// header, in tape order: "%04d : %s\t%02x" with the offset / 500 (a rough
// counter reading), the name's raw bytes (Windows-1252) and the type.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace morvix {

struct TapeImage;

std::vector<std::string> tapeListing(std::span<const uint8_t> tape);
// The mounted tape's listing; empty when no tape is mounted.
std::vector<std::string> tapeListing(const TapeImage& media);
// Lists a .k7 file without mounting it. False with `error` naming the file
// when it cannot be read.
bool tapeListingFromFile(const std::string& path, std::vector<std::string>& lines, std::string& error);

}  // namespace morvix
