/*
 * Turns the emulated screen's pixels into a PNG file, keeping one pixel for each dot. The image is
 * encoded in memory first and handed to replaceFile() only when complete, so a failed encoding
 * never touches the file on disk.
 */
#include "shell/png_screenshot.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <cstring>

#include "persistence/replace_file.h"
#include "video/ef9345.h"

namespace morvix {

ScreenshotResult savePngScreenshot(const ScreenBuffer& screen, int dotWidth, const std::string& path) {
    ScreenshotResult result;
    // Any other width is refused before it is used as a divisor.
    if (dotWidth != 2 && dotWidth != 3) {
        result.reason = "unexpected dot width " + std::to_string(dotWidth);
        return result;
    }
    const int width = screenWidth / dotWidth;
    QImage image(width, screenHeight, QImage::Format_RGB32);
    for (int y = 0; y < screenHeight; ++y) {
        const uint32_t* from = screen.pixels + y * screenWidth;
        auto* to = reinterpret_cast<uint32_t*>(image.scanLine(y));
        // A dot is dotWidth equal steps along the row, and its first one is taken: with 3, pixels
        // 0, 3, 6 and so on. Format_RGB32 expects the top byte to be 0xFF.
        for (int x = 0; x < width; ++x) to[x] = from[x * dotWidth] | 0xFF000000u;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image)) {
        result.reason = "cannot encode " + path + ": " + writer.errorString().toStdString();
        return result;
    }
    // Zero means success; any other value is the error number put into the reason.
    if (int err = replaceFile(path, bytes.constData(), size_t(bytes.size()))) {
        result.reason = "cannot write " + path + ": " + writeErrorText(err);
        return result;
    }
    result.written = true;
    return result;
}

bool isPngName(const std::string& path) {
    if (path.size() < 4) return false;
    std::string end = path.substr(path.size() - 4);
    // Only ASCII capitals are lowered, whatever the locale: 'P' is 80 and becomes 112, 'p'. Other
    // bytes stay as they are.
    for (char& c : end) c = char(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return end == ".png";
}

}  // namespace morvix
