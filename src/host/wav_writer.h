// 8-bit mono PCM WAV files, written through a temporary file that is renamed
// into place when closed, so an interrupted run leaves no half-written file.
// Into a pipe or device the stream goes straight, with the sizes of the
// header left at their maximum, as streaming WAV readers expect.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "persistence/replace_file.h"

namespace morvix {

class WavWriter {
public:
    bool open(const std::string& path, int sampleRate, std::string& error);
    void append(const uint8_t* samples, size_t count);
    bool close(std::string& error);
    bool isOpen() const { return file_.isOpen(); }

private:
    ReplacingFile file_;
    std::string path_;
    uint64_t count_ = 0;
    int rate_ = 0;
    int error_ = 0;  // of the first failed write; -1: the RIFF sizes would overflow
};

}  // namespace morvix
