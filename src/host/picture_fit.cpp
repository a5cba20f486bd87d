/*
 * Turns an area's size, a fit mode and the zoom percentages into the rectangle the picture is
 * drawn in. Whole multiples fall back to the kept shape when not even one fits.
 */
#include "host/picture_fit.h"

#include <algorithm>
#include <cstdint>

namespace morvix {

namespace {

constexpr int pictureWidth = 336, pictureHeight = 270;

PictureRect centred(int areaWidth, int areaHeight, int width, int height) {
    return {(areaWidth - width) / 2, (areaHeight - height) / 2, width, height};
}

}  // namespace

PictureRect fitPicture(PictureFit fit, int w, int h, int zoomWidth, int zoomHeight) {
    if (w <= 0 || h <= 0 || fit == PictureFit::fill) return {0, 0, std::max(w, 0), std::max(h, 0)};
    if (fit == PictureFit::wholeMultiples) {
        int k = std::min(w / pictureWidth, h / pictureHeight);
        if (k >= 1) return centred(w, h, k * pictureWidth, k * pictureHeight);
    }
    int64_t shapeWidth = std::max((zoomWidth * pictureWidth + 50) / 100, 1);
    int64_t shapeHeight = std::max((zoomHeight * pictureHeight + 50) / 100, 1);
    // Rounded to the nearest pixel: the zoom's own size shows no bars.
    if (int64_t(w) * shapeHeight <= int64_t(h) * shapeWidth) {
        int height = int((int64_t(w) * shapeHeight * 2 + shapeWidth) / (shapeWidth * 2));
        return centred(w, h, w, std::max(height, 1));
    }
    // The area is wider than the shape, so its height is the limit. Doubling and adding the
    // divisor rounds to nearest: 800 x 600 at 200 % (shape 672 x 540) gives 806940 / 1080 = 747,
    // centred at x = 26.
    int width = int((int64_t(h) * shapeWidth * 2 + shapeHeight) / (shapeHeight * 2));
    return centred(w, h, std::max(width, 1), h);
}

}  // namespace morvix
