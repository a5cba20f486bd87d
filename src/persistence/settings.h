// The user's configuration kept between runs, with its defaults, and the
// "morvix.ini" file that holds it (32-byte header, big-endian 16-bit fields,
// then three zero-ended paths).
#pragma once

#include <cstdint>
#include <string>

namespace morvix {

struct Settings {
    int language = 0;          // 0 French, 1 English; the desktop adds 2 Italian (stored as English)
    int romChoice = 1;         // 0 BASIC 1.0, 1 BASIC 1.1, 2 "morvix.rom"
    int ramSizeIndex = 0;      // 0 16 KB, 1 32 KB, 2 48 KB
    int cpuKhz = 4000;         // 400..40000
    bool tapeWriteProtected = true;
    bool tapeSound = true;
    bool tapeActualSpeed = false;
    bool sdEnabled = false;
    int zoomWidthPercent = 200;
    int zoomHeightPercent = 200;
    int soundVolume = 4;       // 0..9
    uint16_t debugBreakpoint = 0;
    uint16_t debugAddress = 0;
    uint16_t debugLoadAddress = 0x4000;
    uint8_t debugFillByte = 0xFF;
    std::string tapePath;
    std::string sdPath;
    std::string typingPath;
};

inline constexpr size_t maxPathLength = 259;
// Below 100 % the window is too small to reach its menu; above 999 % it asks
// the window system for tens of thousands of pixels.
inline constexpr int minZoomPercent = 100;
inline constexpr int maxZoomPercent = 999;

inline int32_t ramTopFor(int ramSizeIndex) { return ramSizeIndex * 0x4000 + 0x7FFF; }

}  // namespace morvix
