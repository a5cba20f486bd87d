// The pictures of the 63 VG5000 keys, released (0-62) and pressed (63-125),
// the 694 x 270 keyboard panel behind the graphic keyboard, and where each
// key sits on the keyboard. All painted by the program, once per run, at
// pictureScale times their size so that they stay sharp when enlarged.
#pragma once

#include <QImage>
#include <QRect>

namespace morvix {

inline constexpr int keyPictureCount = 126;
inline constexpr int pictureScale = 3;
inline constexpr int panelWidth = 694;
inline constexpr int panelHeight = 270;

// A key's place: its left edge in panel pixels, its row (0 at the top, 4 the
// space bar's), and its picture size (26 x 21; CTRL, DELTA and RET 70 x 21;
// ESPACE 156 x 21).
struct KeySpot {
    int x = 0;
    int row = 0;
    int width = 26;
    int height = 21;
};
KeySpot keySpot(int keyIndex);
// The key's rectangle on the panel.
QRect panelKeyRect(int keyIndex);

// Picture n: key n released for n < 63, key n - 63 pressed above.
const QImage& keyPicture(int n);
const QImage& keyboardPanel();

}  // namespace morvix
