// Text encodings around the keyboard simulation, whose conversion table
// takes Windows-1252 bytes: listings come as UTF-8 or Windows-1252, the
// program's own texts are Windows-1252 and shown as UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace morvix {

// Windows-1252 to UTF-8, with the 0x80-0x9F block mapped as Windows does
// (the five bytes it leaves undefined become U+FFFD).
std::string cp1252ToUtf8(const std::string& text);
// The Windows-1252 byte of a Unicode code point; -1 when it has none.
int cp1252FromUnicode(uint32_t codePoint);

// What a text file holds, as the Windows-1252 bytes the feeder converts: a
// file that reads as UTF-8 (with or without its byte-order mark) is decoded,
// any other is taken as Windows-1252. Characters Windows-1252 lacks become '?'.
std::string typedTextFromFile(const void* bytes, size_t length);

}  // namespace morvix
