// Screenshots as PNG, for a name ending in ".png" chosen in the menu: the
// same picture as the bitmap (one pixel per EF9345 dot, 336 or 504 x 270).
#pragma once

#include <string>

#include "persistence/screenshot.h"

namespace morvix {

struct ScreenBuffer;

ScreenshotResult savePngScreenshot(const ScreenBuffer& screen, int dotWidth, const std::string& path);

// True when `path` ends in ".png", whatever the case.
bool isPngName(const std::string& path);

}  // namespace morvix
