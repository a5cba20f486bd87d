/*
 * Streams samples behind a 44-byte header whose sizes are known only at the end. open writes a
 * provisional header, append adds samples and counts them, and close rewrites the header from that
 * count if the output can seek. A failed write, even of the first header, is held in error_, turns
 * later appends into no-ops and is reported by close, which then abandons the output instead of
 * committing it.
 */
#include "host/wav_writer.h"

#include <cerrno>
#include <cstring>


namespace morvix {

namespace {

void put32(uint8_t* p, uint32_t v) {
    // Shifting gives little-endian order on any host: 0x12345678 is stored as 78 56 34 12.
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

bool WavWriter::open(const std::string& path, int sampleRate, std::string& error) {
    path_ = path;
    if (int err = file_.open(path)) {
        error = path + ": " + writeErrorText(err);
        return false;
    }
    uint8_t h[44];
    // Without seeking, the 36 that header adds brings the RIFF size to exactly 0xFFFFFFFF instead
    // of wrapping.
    header(h, sampleRate, file_.seekable() ? 0 : 0xFFFFFFFFu - 36);
    error_ = file_.write(h, sizeof h);
    count_ = 0;
    rate_ = sampleRate;
    return true;
}

void WavWriter::append(const uint8_t* samples, size_t count) {
    if (!file_.isOpen() || error_) return;
    // The RIFF sizes are 32-bit: stop before they would overflow.
    if (count_ + count > 0xFFFFFFF0u - 36) {
        // Negative, so close picks its own message rather than asking writeErrorText.
        error_ = -1;
        return;
    }
    error_ = file_.write(samples, count);
    count_ += count;
}

bool WavWriter::close(std::string& error) {
    if (!file_.isOpen()) return true;
    int err = 0;
    if (file_.seekable()) {
        uint8_t h[44];
        header(h, rate_, uint32_t(count_));
        err = file_.rewrite(0, h, sizeof h);
    }
    if (!err && (count_ & 1)) {
        const uint8_t pad = 0;  // RIFF pad byte
        err = file_.write(&pad, 1);
    }
    if (!err && error_) err = error_;
    if (err) {
        file_.abandon();
        error = path_ + ": " + (err > 0 ? writeErrorText(err) : std::string("write error (disk full or file too long)"));
        return false;
    }
    if ((err = file_.commit())) {
        error = path_ + ": " + writeErrorText(err);
        return false;
    }
    return true;
}

}  // namespace morvix
