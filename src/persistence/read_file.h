// Every file the program reads may be anything: a pipe that would block the
// reader for ever, a device, a folder, a file far larger than the format
// allows. readWholeFile refuses what is not a regular file before it reads a
// byte, and never holds more than the caller's limit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace morvix {

enum class ReadStatus {
    ok,
    missing,     // no such file
    notRegular,  // a folder, pipe, device or socket
    tooLarge,    // more than the caller's limit
    failed,      // could not be opened or read (permission, I/O error)
};

struct ReadResult {
    ReadStatus status = ReadStatus::ok;
    std::string reason;  // why, without the file name: "not a regular file", strerror text
    explicit operator bool() const { return status == ReadStatus::ok; }
};

// Reads the whole file into `bytes` (cleared first). A file of more than
// `maxSize` bytes is refused whole: nothing is kept.
ReadResult readWholeFile(const std::string& path, size_t maxSize, std::vector<uint8_t>& bytes);

// Reads at most `maxSize` bytes from the start of the file; what follows is
// ignored (formats read "as far as they go").
ReadResult readFileStart(const std::string& path, size_t maxSize, std::vector<uint8_t>& bytes);

// The path in single quotes, as messages name files.
std::string inQuotes(const std::string& path);

}  // namespace morvix
