#include "host/wav_writer.h"

#include <cerrno>
#include <cstring>

#include "persistence/replace_file.h"

namespace morvix {

namespace {

void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
void put16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

void header(uint8_t h[44], int sampleRate, uint32_t dataBytes) {
    std::memcpy(h, "RIFF", 4);
    put32(h + 4, 36 + dataBytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(h + 16, 16);
    put16(h + 20, 1);  // PCM
    put16(h + 22, 1);  // mono
    put32(h + 24, uint32_t(sampleRate));
    put32(h + 28, uint32_t(sampleRate));  // one byte per sample
    put16(h + 32, 1);
    put16(h + 34, 8);
    std::memcpy(h + 36, "data", 4);
    put32(h + 40, dataBytes);
}

}  // namespace

WavWriter::~WavWriter() {
    if (file_) {
        std::fclose(file_);
        std::remove(tmp_.c_str());
    }
}

bool WavWriter::open(const std::string& path, int sampleRate, std::string& error) {
    path_ = path;
    tmp_ = path + replaceFileSuffix;
    file_ = std::fopen(tmp_.c_str(), "wb");
    if (!file_) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    uint8_t h[44];
    header(h, sampleRate, 0);
    failed_ = std::fwrite(h, 1, sizeof h, file_) != sizeof h;
    count_ = 0;
    rate_ = sampleRate;
    return true;
}

void WavWriter::append(const uint8_t* samples, size_t count) {
    if (!file_ || failed_) return;
    // The RIFF sizes are 32-bit: stop before they would overflow.
    if (count_ + count > 0xFFFFFFF0u - 36) {
        failed_ = true;
        return;
    }
    failed_ = std::fwrite(samples, 1, count, file_) != count;
    count_ += count;
}

bool WavWriter::close(std::string& error) {
    if (!file_) return true;
    uint8_t h[44];
    header(h, rate_, uint32_t(count_));
    bool ok = !failed_ && std::fseek(file_, 0, SEEK_SET) == 0 && std::fwrite(h, 1, sizeof h, file_) == sizeof h;
    if (count_ & 1) ok = ok && std::fseek(file_, 0, SEEK_END) == 0 && std::fputc(0, file_) == 0;  // RIFF pad byte
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    if (!ok || std::rename(tmp_.c_str(), path_.c_str()) != 0) {
        error = path_ + ": " + (failed_ ? "write error (disk full or file too long)" : std::strerror(errno));
        std::remove(tmp_.c_str());
        return false;
    }
    return true;
}

}  // namespace morvix
