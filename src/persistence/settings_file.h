// "morvix.ini": a 32-byte header (format 5, big-endian 16-bit fields, one
// flags byte) followed by tapePath, sdPath and typingPath, each ended by a
// zero byte. Read once at start-up, written once at exit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "persistence/settings.h"

namespace morvix {

inline constexpr uint8_t settingsFormatVersion = 5;
inline constexpr size_t settingsHeaderSize = 32;
inline const char* const settingsFileName = "morvix.ini";
// A hostile file cannot make the reader scan forever: bytes past this point
// are treated as the end of the file.
inline constexpr size_t settingsReadLimit = 1 << 20;

void defaultSettings(Settings& s);

// The whole file image for `s`. A path longer than maxPathLength bytes is
// stored empty: cut short, it could name another file on the next start.
std::vector<uint8_t> encodeSettings(const Settings& s);

// Applies `size` bytes of a settings file to `s`, field by field (a field
// that fails its check keeps the value already in `s`). False when the file
// is unusable (short header or foreign version); `s` is then unchanged.
bool decodeSettings(const uint8_t* data, size_t size, Settings& s);

// Reads `path` into `s`; false when it is missing, short or foreign (the
// caller then shows the about box and keeps the defaults).
bool loadSettingsFile(const std::string& path, Settings& s);

// Writes through a temporary file renamed into place; false when nothing
// could be written (the old file, if any, is then left as it was), `error`
// then getting the error (writeErrorText). A pipe or device is refused.
bool saveSettingsFile(const std::string& path, const Settings& s, int* error = nullptr);

// The working directory followed by '/', the folder the program builds its
// own file names on.
std::string workingFolder();

// The per-user data folder: $XDG_DATA_HOME/morvix, or ~/.local/share/morvix
// when that is not set (or not absolute); empty when neither variable helps.
// No trailing '/'.
std::string userDataFolder();

}  // namespace morvix
