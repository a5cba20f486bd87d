// Where the 336 x 270 picture goes in an area of the host screen (a window's
// client area or the whole screen): stretched over all of it, as large as
// fits with the zoom's proportions (black bars beside or above and below),
// or at the largest whole multiple of 336 x 270 that fits, so that every
// EF9345 dot of the 40-column codes is the same number of host pixels.
#pragma once

namespace morvix {

enum class PictureFit {
    fill,
    keepShape,
    wholeMultiples,
};

struct PictureRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PictureRect&) const = default;
};

// The shape kept is that of the zoom's client size, (zoom x 336 + 50) / 100
// by (zoom x 270 + 50) / 100; an area smaller than 336 x 270 keeps the shape
// in whole-multiples mode. Centred.
PictureRect fitPicture(PictureFit fit, int areaWidth, int areaHeight, int zoomWidthPercent, int zoomHeightPercent);

}  // namespace morvix
