/*
 * Turns settings and plain numbers into sizes and texts; only nextFreeNumber touches the disk.
 * Zoom percentages become a client area and, with the frame added, an outer window size, and
 * zoomFromOuterSize goes the opposite way and stores the result in the settings.
 */
#include "shell/shell_logic.h"

#include <cstdio>
#include <cstring>

namespace morvix {

std::string versionTextFromDate(const char* date) {
    static const char months[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
    // "Feb 19 2022" has 11 characters; null or anything shorter gives an empty text.
    if (!date || std::strlen(date) < 11) return {};
    int month = 0;
    for (int i = 0; i < 12; ++i)
        if (std::strncmp(date, months + 3 * i, 3) == 0) month = i + 1;
    int day = 0, year = 0;
    // %d skips leading blanks, so the padded "Feb  9 2022" reads as day 9 and gives "2022.02.09".
    if (month == 0 || std::sscanf(date + 3, "%d %d", &day, &year) != 2) return {};
    char text[40];
    std::snprintf(text, sizeof text, "%04d.%02d.%02d", year, month, day);
    return text;
}

extern const char* const buildDate;  // written by the build, in __DATE__ form

std::string versionText() { return versionTextFromDate(buildDate); }

PixelSize clientSizeForZoom(int zw, int zh) {
    return {(zw * 336 + 50) / 100, (zh * 270 + 50) / 100};
}

PixelSize zoomForClientSize(PixelSize c) {
    // 168 and 135 are half of each divisor, which rounds to the nearest percent: a width of 505
    // gives 50668 / 336 = 150.
    return {(c.width * 100 + 168) / 336, (c.height * 100 + 135) / 270};
}

PixelSize outerSizeForZoom(const Settings& s, const WindowFrame& f) {
    PixelSize c = clientSizeForZoom(s.zoomWidthPercent, s.zoomHeightPercent);
    return {c.width + 2 * f.frameWidth, c.height + f.frameTop + f.frameBottom};
}

void zoomFromOuterSize(Settings& s, const WindowFrame& f, PixelSize outer) {
    PixelSize z = zoomForClientSize(
        {outer.width - 2 * f.frameWidth, outer.height - f.frameTop - f.frameBottom});
    s.zoomWidthPercent = z.width;
    s.zoomHeightPercent = z.height;
}

std::string statusMachineText(const Settings& s) {
    char text[64];
    std::snprintf(text, sizeof text, "VG5000 v1.%i  %iK  %ikHz", s.romChoice,
                  (s.ramSizeIndex + 1) * 16, s.cpuKhz);
    return text;
}

std::string statusTapeText(const Settings& s, bool loaded, int position, int length) {
    if (!loaded) return {};
    char text[32];
    // Counted in whole units of 512: position 1535 of 6144 shows as 0002/0012.
    std::snprintf(text, sizeof text, "%04d/%04d %s", position / 512, length / 512,
                  s.tapeWriteProtected ? "(R) " : "(W) ");
    return text + baseName(s.tapePath);
}

std::string statusSdText(const Settings& s, int address, int capacity) {
    if (s.sdPath.empty()) return {};
    char text[32];
    std::snprintf(text, sizeof text, "%04d/%04d ", address / 1024, capacity / 1024);
    return text + baseName(s.sdPath);
}

std::string baseName(const std::string& path) {
    size_t at = path.rfind('/');
    return at == std::string::npos ? std::string() : path.substr(at + 1);
}

std::string nextFreeNumber(const std::string& folder, const std::string& extension) {
    for (int n = 1; n <= 99; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "morvix%02d", n);
        // Joined as they are, so `folder` has to end with its '/' and `extension` start with its
        // dot.
        std::string path = folder + name + extension;
        // Nothing is created here: until the caller writes the file, another call returns the same
        // path.
        if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
            std::fclose(f);
            continue;
        }
        return path;
    }
    return {};
}

}  // namespace morvix
