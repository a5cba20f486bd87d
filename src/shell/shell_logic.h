// The shell's arithmetic and texts that need no window: the version text,
// zoom and window sizes, the status-bar texts, base names and numbered files.
#pragma once

#include <string>

#include "persistence/settings.h"

namespace morvix {

// "2022.02.19" from a compiler date such as "Feb 19 2022" (the __DATE__
// format, day padded with a space); empty for a date it cannot read.
std::string versionTextFromDate(const char* compilerDate);
// The build date of this program.
std::string versionText();

struct PixelSize {
    int width = 0;
    int height = 0;
    bool operator==(const PixelSize&) const = default;
};

// Client area for a zoom: (percent x 336 + 50) / 100 by (percent x 270 + 50) / 100.
PixelSize clientSizeForZoom(int zoomWidthPercent, int zoomHeightPercent);
// The nearest percentages for a client area (the inverse, rounded).
PixelSize zoomForClientSize(PixelSize client);

// Non-client sizes of the main window: one side, above and below the picture.
struct WindowFrame {
    int frameWidth = 0;
    int frameTop = 0;
    int frameBottom = 0;
};
PixelSize outerSizeForZoom(const Settings& s, const WindowFrame& f);
void zoomFromOuterSize(Settings& s, const WindowFrame& f, PixelSize outer);

// Status-bar part 0: "VG5000 v1.1  16K  4000kHz".
std::string statusMachineText(const Settings& s);
// Status-bar part 1: "0003/0012 (R) GAMES.K7", empty without a tape.
std::string statusTapeText(const Settings& s, bool tapeLoaded, int tapePosition, int tapeLength);
// Status-bar part 2: "0000/0064 CARD.SD", empty without an SD image path.
std::string statusSdText(const Settings& s, int cardAddress, int cardCapacity);

// What follows the last '/' of `path`; empty when it has none.
std::string baseName(const std::string& path);

// The first of folder + "morvix01" + extension .. "morvix99" + extension
// that cannot be opened for reading; empty when all 99 exist.
std::string nextFreeNumber(const std::string& folder, const std::string& extension);

}  // namespace morvix
