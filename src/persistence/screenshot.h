// Screenshots: the ScreenBuffer as it stands, one pixel per EF9345 dot, as a
// 32-bit bottom-up Windows bitmap (336 x 270 in the 40-column codes, 504 x 270
// in the 80-column code).
#pragma once

#include <string>

namespace morvix {

struct ScreenBuffer;

struct ScreenshotResult {
    bool written = false;
    std::string reason;  // why not, for the caller's message; empty when written
};

// dotWidth: buffer pixels per dot, 3 or 2 (Ef9345::dotWidth). The file is
// written under a temporary name and renamed into place, so an existing file
// is replaced only by a complete picture.
ScreenshotResult saveScreenshot(const ScreenBuffer& screen, int dotWidth, const std::string& path);

}  // namespace morvix
