// The front of a cassette recorder, the tape unit window's background: drawn
// with QPainter on a 300 x 440 grid and stretched to the window, with the
// places where the window's controls sit on it.
#pragma once

#include <QRect>

class QPainter;

namespace morvix {

struct RecorderPlaces {
    static constexpr int width = 300;
    static constexpr int height = 440;
    // Where each control goes, on the 300 x 440 grid.
    static constexpr QRect counter{200, 15, 80, 30};
    static constexpr QRect name{52, 76, 196, 22};       // on the cassette's label
    static constexpr QRect emptyBay{24, 122, 252, 26};  // the same, with no cassette
    static constexpr QRect programs{22, 228, 256, 84};  // the index panel
    static constexpr QRect load{16, 324, 130, 24};
    static constexpr QRect unload{154, 324, 130, 24};
    static constexpr QRect actualSpeed{18, 354, 264, 20};
    static constexpr QRect recordKey{16, 380, 48, 48};
    static constexpr QRect writeEnabled{32, 402, 18, 18};  // on the record key
    static constexpr QRect keys[4] = {{71, 380, 48, 48}, {126, 380, 48, 48},    // |<  <<
                                      {181, 380, 48, 48}, {236, 380, 48, 48}};  // >>  >|
};

// Paints the recorder over `target`. Without a tape the cassette bay is
// empty; with one, the cassette's reels are turned by `reelTurns` (in
// twelfths of a turn) so that they move with the counter.
void paintRecorder(QPainter& p, const QRectF& target, bool tapeMounted, int reelTurns);

}  // namespace morvix
