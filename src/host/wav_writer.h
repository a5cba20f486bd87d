// 8-bit mono PCM WAV files, written through a temporary file that is renamed
// into place when closed, so an interrupted run leaves no half-written file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace morvix {

class WavWriter {
public:
    ~WavWriter();
    bool open(const std::string& path, int sampleRate, std::string& error);
    void append(const uint8_t* samples, size_t count);
    bool close(std::string& error);
    bool isOpen() const { return file_ != nullptr; }

private:
    std::FILE* file_ = nullptr;
    std::string path_, tmp_;
    uint64_t count_ = 0;
    int rate_ = 0;
    bool failed_ = false;
};

}  // namespace morvix
