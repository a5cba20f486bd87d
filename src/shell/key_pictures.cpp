/*
 * Lays out the keyboard from two tables and paints the key faces and the panel from that one
 * layout, so pictures, panel words and button places agree. keySpots turns the tables into a place
 * for each key index; paintKey takes its size from there and panelKeyRect its rectangle. Painting
 * uses panel units, with the painter enlarged by pictureScale. The layout, the pictures and the
 * panel are each built on first use and then kept, so callers may hold the returned references.
 * Text is drawn with fonts, so the application object must exist before the first picture is asked
 * for.
 */
#include "shell/key_pictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <array>

#include "input/keyboard.h"

namespace morvix {

namespace {

constexpr int left = 55;         // the main block's left edge on the panel
constexpr int cluster = 55 + 528;  // the block of LIST, PRT, INS, EFF and the arrows
constexpr int pitch = 30;        // one key and its gap
constexpr int panelTop = 42;     // the first row of keys on the panel
constexpr int panelRowPitch = 44;

// The main block, row by row from the left: key indexes from each start.
struct RowRun {
    int row;
    int x;
    std::array<int, 14> keys;
    // Keys in use: a shorter row leaves zeros at the end of the array, and without the count they
    // would place key 0 again.
    int count;
};
// Only the row's start is given; keySpots adds up the widths, so the order of the indexes is the
// order on the panel. Row 3 starts at 63 and its twelfth key at 63 + 11 * 30 = 393.
const RowRun mainRows[] = {
    {0, left, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 20, 19, 11}, 14},
    {1, left + 15, {34, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 14}, 14},
    {2, left + 22, {54, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 15, 55}, 14},
    {3, left + 8, {58, 17, 48, 49, 50, 51, 52, 53, 16, 13, 12, 60}, 12},
};
struct Spot {
    int key, row, x;
};
// Keys placed one by one, since their rows have gaps or, like the space bar, lie apart from the
// runs above.
const Spot clusterSpots[] = {
    {21, 0, cluster},      {18, 0, cluster + pitch},       // LIST PRT
    {47, 1, cluster},      {46, 1, cluster + pitch},       // INS EFF
    {56, 2, cluster + 15},                                 // up
    {61, 3, cluster},      {62, 3, cluster + pitch},       // left right
    {57, 4, cluster + 15},                                 // down
    {59, 4, left + 150},                                   // the space bar
};

int keyWidth(int k) {
    if (k == 0 || k == deltaKeyIndex || k == 55) return 70;
    if (k == 59) return 156;
    return 26;
}

// Indexed by key, not by position. A key missing from both tables would keep the default place, x
// 0 in the top row, and one listed twice would take the later place.
const std::array<KeySpot, 63>& keySpots() {
    static const std::array<KeySpot, 63> spots = [] {
        std::array<KeySpot, 63> s{};
        for (const RowRun& r : mainRows) {
            int x = r.x;
            for (int i = 0; i < r.count; ++i) {
                int k = r.keys[size_t(i)];
                // The height is not given and keeps KeySpot's default of 21.
                s[size_t(k)] = {x, r.row, keyWidth(k)};
                // The gap is what the pitch leaves beside a narrow key, 30 - 26 = 4, and wide keys
                // keep it too: after key 0 at 55, 70 wide, key 1 starts at 129.
                x += keyWidth(k) + pitch - 26;
            }
        }
        for (const Spot& c : clusterSpots) s[size_t(c.key)] = {c.x, c.row, keyWidth(c.key)};
        return s;
    }();
    return spots;
}

// What each key face shows: the character without SHIFT, the one with it
// (as MORVIX BASIC reads them), or a word; arrows are drawn.
struct Legend {
    const char* main;
    const char* shifted;
};
const Legend legends[63] = {
    {"CTRL", nullptr}, {"1", "!"}, {"2", "\""}, {"3", "#"}, {"4", "$"}, {"5", "%"}, {"6", "&"},
    {"7", "'"}, {"8", "("}, {"9", ")"}, {"0", "@"}, {"DELTA", nullptr},
    {":", "*"}, {";", "+"}, {"]", "["}, {".", ">"}, {",", "?"}, {"<", ">"}, {"PRT", nullptr},
    {"+", "="}, {"-", "_"}, {"LIST", nullptr},
    {"A", nullptr}, {"Z", nullptr}, {"E", nullptr}, {"R", nullptr}, {"T", nullptr}, {"Y", nullptr},
    {"U", nullptr}, {"I", nullptr}, {"O", nullptr}, {"P", nullptr}, {"\u00d7", "^"}, {"\u00f7", "\\"},
    {"RUN", nullptr},
    {"Q", nullptr}, {"S", nullptr}, {"D", nullptr}, {"F", nullptr}, {"G", nullptr}, {"H", nullptr},
    {"J", nullptr}, {"K", nullptr}, {"L", nullptr}, {"M", nullptr}, {"=", nullptr}, {"EFF", nullptr},
    {"INS", nullptr},
    {"W", nullptr}, {"X", nullptr}, {"C", nullptr}, {"V", nullptr}, {"B", nullptr}, {"N", nullptr},
    {"MINUS\nCULE", nullptr}, {"RET", nullptr}, {nullptr, nullptr}, {nullptr, nullptr}, {"MAJ", nullptr},
    {nullptr, nullptr}, {"MAJ", nullptr}, {nullptr, nullptr}, {nullptr, nullptr},
};


// Decides the colour only: these keys get the red skirt and face, the others the grey ones.
bool isFunctionKey(int k) {
    switch (k) {
        case 0: case 11: case 18: case 21: case 34: case 46: case 47: case 54: case 55:
        case 56: case 57: case 58: case 60: case 61: case 62: return true;
        default: return false;
    }
}

QFont legendFont(int pixels, bool bold = true) {
    QFont f("DejaVu Sans");
    f.setStyleHint(QFont::SansSerif);
    // A size in pixels does not depend on the screen's resolution. The painters are already
    // scaled, so 11 here comes out as 33 picture pixels.
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// An arrow pointing up, in a unit box around 0,0, turned for the others.
void drawArrow(QPainter& p, QPointF centre, double size, int quarterTurns) {
    QPainterPath arrow;
    arrow.moveTo(0, -0.5);
    arrow.lineTo(0.42, -0.02);
    arrow.lineTo(0.14, -0.02);
    arrow.lineTo(0.14, 0.5);
    arrow.lineTo(-0.14, 0.5);
    arrow.lineTo(-0.14, -0.02);
    arrow.lineTo(-0.42, -0.02);
    arrow.closeSubpath();
    // The last transformation applies to the path first: it is enlarged, then turned about its own
    // centre, then moved into place. Positive angles turn clockwise, so one quarter turn makes the
    // arrow point right.
    p.save();
    p.translate(centre);
    p.rotate(90.0 * quarterTurns);
    p.scale(size, size);
    p.drawPath(arrow);
    p.restore();
}

QImage paintKey(int k, bool pressed) {
    KeySpot s = keySpot(k);
    QImage img(s.width * pictureScale, s.height * pictureScale, QImage::Format_ARGB32_Premultiplied);
    // A new image holds undefined pixels. Transparent ones also let the panel show through around
    // the rounded corners.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(pictureScale, pictureScale);
    const double w = s.width, h = s.height;

    // The key's skirt, then its top face: raised when up, sunk and darker when down.
    bool function = isFunctionKey(k);
    QColor skirt = function ? QColor(0x4a, 0x1a, 0x16) : QColor(0x16, 0x17, 0x1a);
    QColor faceTop = function ? QColor(0xa2, 0x44, 0x38) : QColor(0x5a, 0x5d, 0x64);
    QColor faceBottom = function ? QColor(0x7c, 0x30, 0x28) : QColor(0x3c, 0x3e, 0x44);
    if (pressed) {
        faceTop = faceTop.darker(135);
        faceBottom = faceBottom.darker(135);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(skirt);
    p.drawRoundedRect(QRectF(0, 0, w, h), 2.5, 2.5);
    // At height 21 the face runs from 0.8 to 17.8 when up and from 2.2 to 19.6 when down. The
    // legend is placed from this rectangle, so it moves with the face.
    QRectF face = pressed ? QRectF(1.6, 2.2, w - 3.2, h - 3.6) : QRectF(1.6, 0.8, w - 3.2, h - 4.0);
    QLinearGradient shade(face.topLeft(), face.bottomLeft());
    shade.setColorAt(0, faceTop);
    shade.setColorAt(1, faceBottom);
    p.setBrush(shade);
    p.drawRoundedRect(face, 1.8, 1.8);
    if (!pressed) {  // the light catching the top edge
        p.setPen(QPen(faceTop.lighter(135), 0.5));
        p.drawLine(QPointF(face.left() + 1.5, face.top() + 0.4), QPointF(face.right() - 1.5, face.top() + 0.4));
    }

    QColor ink = pressed ? QColor(0xff, 0xc4, 0x40) : QColor(0xf4, 0xf4, 0xf0);
    p.setPen(ink);
    p.setBrush(ink);
    const Legend& legend = legends[k];
    QPointF centre = face.center();
    if (k == 56 || k == 57 || k == 61 || k == 62) {
        int turns = k == 56 ? 0 : k == 62 ? 1 : k == 57 ? 2 : 3;
        // The outline would be enlarged along with the unit box, and a pen one unit wide would
        // swamp the arrow.
        p.setPen(Qt::NoPen);
        drawArrow(p, centre, 11, turns);
    } else if (legend.main && legend.shifted) {
        // Two characters: the shifted one above, as on a typewriter's keys.
        p.setFont(legendFont(8));
        p.drawText(QRectF(face.left() + 2, face.top() - 0.5, face.width() - 4, face.height() / 2 + 1),
                   Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(legend.shifted));
        p.setFont(legendFont(9));
        p.drawText(QRectF(face.left() + 2, face.center().y() - 1.5, face.width() - 4, face.height() / 2 + 1),
                   Qt::AlignRight | Qt::AlignVCenter, QString::fromUtf8(legend.main));
    } else if (legend.main) {
        QString text = QString::fromUtf8(legend.main);
        // One character large, words smaller, the two-line MINUSCULE smallest;
        // the wide CTRL and RET have room for more.
        int size = text.size() == 1 ? 11 : text.contains('\n') ? 5 : (k == 0 || k == 55) ? 9 : 7;
        QFont f = legendFont(size);
        if (text.size() >= 3 && !text.contains('\n')) f.setLetterSpacing(QFont::PercentageSpacing, 92);
        p.setFont(f);
        p.drawText(face, Qt::AlignCenter, text);
    }
    return img;
}

QImage paintPanel() {
    // No alpha is needed and the image is not cleared first, because the gradient below covers the
    // whole panel.
    QImage img(panelWidth * pictureScale, panelHeight * pictureScale, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(pictureScale, pictureScale);
    QLinearGradient body(0, 0, 0, panelHeight);
    body.setColorAt(0, QColor(0x26, 0x27, 0x2b));
    body.setColorAt(1, QColor(0x15, 0x15, 0x18));
    p.fillRect(QRectF(0, 0, panelWidth, panelHeight), body);
    // A bright rule and the name plate along the top, a recess around the keys.
    p.fillRect(QRectF(0, 0, panelWidth, 2), QColor(0x55, 0x57, 0x5e));
    p.setPen(QColor(0xd9, 0xd2, 0xb8));
    p.setFont(legendFont(11));
    p.drawText(QRectF(left, 8, 200, 16), Qt::AlignLeft | Qt::AlignVCenter, "VG5000");
    const QColor stripes[] = {QColor(0xd8, 0x3a, 0x2e), QColor(0xe8, 0x9a, 0x2a), QColor(0xe8, 0xd2, 0x3a)};
    for (int i = 0; i < 3; ++i) p.fillRect(QRectF(cluster + 2 + i * 18, 12, 14, 4), stripes[i]);
    p.setPen(QPen(QColor(0x0c, 0x0c, 0x0e), 1.0));
    p.setBrush(QColor(0x10, 0x10, 0x12));
    // The margins are 12 at the sides, 16 above for the words and 8 below. The width of 504 is
    // that of the top row: its last key starts at 489 and is 70 wide, ending at 559 = 55 + 504.
    p.drawRoundedRect(QRectF(left - 12, panelTop - 16, 504 + 24, 4 * panelRowPitch + 21 + 24), 4, 4);
    p.drawRoundedRect(QRectF(cluster - 10, panelTop - 16, 56 + 20, 4 * panelRowPitch + 21 + 24), 4, 4);

    p.setPen(QColor(0xd9, 0xd2, 0xb8));
    QFont words = legendFont(6, false);
    words.setStretch(QFont::SemiCondensed);
    p.setFont(words);
    // Painted after the recesses, which would otherwise cover the words. Each word's box ends one
    // pixel above its key and reaches 3 pixels past it on both sides.
    for (int k = 0; k < 63; ++k) {
        const char* word = vgKeyWord[k];
        if (!word) continue;
        QRect r = panelKeyRect(k);
        p.drawText(QRectF(r.left() - 3, r.top() - 11, r.width() + 6, 10), Qt::AlignCenter, QString::fromUtf8(word));
    }
    return img;
}

}  // namespace

KeySpot keySpot(int k) {
    // An index out of range gives the default spot, which still has the size of a narrow key, so
    // the result does not tell an error.
    if (k < 0 || k >= 63) return {};
    return keySpots()[size_t(k)];
}

// The space bar, key 59 in row 4, gives x 205, y 42 + 4 * 44 = 218, size 156 x 21. QRect's right()
// is then 360, one less than x + width.
QRect panelKeyRect(int k) {
    KeySpot s = keySpot(k);
    return QRect(s.x, panelTop + s.row * panelRowPitch, s.width, s.height);
}

// The first call paints the whole set. A number out of range gives a null image.
const QImage& keyPicture(int n) {
    static const std::array<QImage, keyPictureCount> pictures = [] {
        std::array<QImage, keyPictureCount> a;
        for (int k = 0; k < 63; ++k) {
            a[size_t(k)] = paintKey(k, false);
            a[size_t(k + 63)] = paintKey(k, true);
        }
        return a;
    }();
    static const QImage none;
    return n >= 0 && n < keyPictureCount ? pictures[size_t(n)] : none;
}

const QImage& keyboardPanel() {
    static const QImage panel = paintPanel();
    return panel;
}

}  // namespace morvix
