/*
 * Builds the complete bitmap in memory, header and then pixels, and passes it to replaceFile in
 * one call, so a failed write leaves an existing file as it was.
 */
#include "persistence/screenshot.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "persistence/replace_file.h"

#include "video/ef9345.h"

namespace morvix {

namespace {

constexpr int headerSize = 54;

void put16(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

// Low byte first whatever the host's byte order: 0x00112233 is stored as 33 22 11 00.
void put32(uint8_t* p, uint32_t v) {
    put16(p, v);
    put16(p + 2, v >> 16);
}

std::string failure(const std::string& what, const std::string& path, int error) {
    return what + " " + path + ": " + writeErrorText(error);
}

}  // namespace

ScreenshotResult saveScreenshot(const ScreenBuffer& screen, int dotWidth, const std::string& path) {
    ScreenshotResult result;
    // Checked before the division below, which a zero would break.
    if (dotWidth != 2 && dotWidth != 3) {
        result.reason = "unexpected dot width " + std::to_string(dotWidth);
        return result;
    }
    const uint32_t width = uint32_t(screenWidth / dotWidth);
    const uint32_t pixelBytes = width * screenHeight * 4;

    // Zero-filled, so header fields not set below read as 0, which for the compression field means
    // uncompressed.
    std::vector<uint8_t> image(headerSize + pixelBytes);
    uint8_t* header = image.data();
    header[0] = 'B';
    header[1] = 'M';
    put32(header + 2, headerSize + pixelBytes);
    put32(header + 10, headerSize);
    put32(header + 14, 40);
    put32(header + 18, width);
    put32(header + 22, screenHeight);  // positive: bottom row first
    put16(header + 26, 1);
    put16(header + 28, 32);

    uint8_t* out = image.data() + headerSize;
    for (int row = screenHeight - 1; row >= 0; --row) {
        const uint32_t* src = screen.pixels + row * screenWidth;
        // Samples the first buffer pixel of each dot: at dotWidth 3, x = 335 reads src[1005].
        // Four-byte pixels keep rows aligned without padding.
        for (uint32_t x = 0; x < width; ++x, out += 4) put32(out, src[x * uint32_t(dotWidth)]);
    }
    if (int err = replaceFile(path, image.data(), image.size())) {
        result.reason = failure("cannot write", path, err);
        return result;
    }
    result.written = true;
    return result;
}

}  // namespace morvix
