/*
 * Builds the picture from back to front: case, tape bay with its cassette and door, index panel,
 * then keys, each layer partly covering the one before. paintRecorder sets up one transform, so
 * the helpers draw at fixed grid coordinates; these have to agree with RecorderPlaces, from which
 * only the keys and the grid size are taken directly. The helpers share the painter and leave
 * their pen, brush and font set on it, so each sets what it needs before drawing. Nothing is kept
 * between calls.
 */
#include "shell/recorder_picture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace morvix {

namespace {

const QColor bodyTop(0x4a, 0x4d, 0x53);
const QColor bodyBottom(0x26, 0x28, 0x2c);
const QColor edgeLight(0x7a, 0x7e, 0x86);
const QColor recess(0x16, 0x17, 0x19);
const QColor print(0xc8, 0xcb, 0xd0);

// Leaves the light pen and `fill` set on the painter, so code that draws after it has to choose
// its own.
void recessedPanel(QPainter& p, const QRectF& r, qreal radius, const QColor& fill) {
    p.setPen(QPen(QColor(0, 0, 0, 160), 1.5));
    p.setBrush(fill);
    p.drawRoundedRect(r, radius, radius);
    // The lit lower edge of a hollow.
    p.setPen(QPen(QColor(255, 255, 255, 40), 1));
    // Shortened by the radius at both ends to stay on the straight part of the edge and off the
    // rounded corners.
    p.drawLine(r.bottomLeft() + QPointF(radius, 0.5), r.bottomRight() + QPointF(-radius, 0.5));
}

void body(QPainter& p) {
    QLinearGradient g(0, 0, 0, RecorderPlaces::height);
    g.setColorAt(0, bodyTop);
    g.setColorAt(1, bodyBottom);
    p.setPen(QPen(edgeLight, 1.5));
    p.setBrush(g);
    // Leaves a margin of 4 units on all four sides, where the background filled by paintRecorder
    // shows.
    p.drawRoundedRect(QRectF(4, 4, 292, 432), 14, 14);

    // Brand and model, printed on the case.
    QFont brand("Sans Serif");
    // Pixel sizes count in grid units here: the painter's scale applies to text too, so the
    // lettering grows with the window.
    brand.setPixelSize(17);
    brand.setBold(true);
    brand.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    p.setFont(brand);
    p.setPen(print);
    p.drawText(QRectF(20, 12, 170, 22), Qt::AlignLeft | Qt::AlignVCenter, "MORVIX");
    QFont model("Sans Serif");
    model.setPixelSize(9);
    model.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    p.setFont(model);
    p.setPen(QColor(0x9a, 0x9e, 0xa6));
    p.drawText(QRectF(20, 32, 170, 12), Qt::AlignLeft | Qt::AlignVCenter, "DATA RECORDER  K7");

    // The counter's window.
    recessedPanel(p, QRectF(198, 14, 84, 32), 4, QColor(0x0c, 0x0c, 0x0d));
}

// `angle` is in radians. Only the teeth show it, since the tape and the hub are plain circles; the
// tape's radius stays 12 whatever the counter says.
void reel(QPainter& p, QPointF c, qreal angle) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3b, 0x2a, 0x1e));  // wound tape
    p.drawEllipse(c, 12, 12);
    p.setBrush(QColor(0xee, 0xee, 0xea));
    p.drawEllipse(c, 6.5, 6.5);
    // The hub's six teeth.
    p.setPen(QPen(QColor(0x55, 0x55, 0x55), 1.6, Qt::SolidLine, Qt::RoundCap));
    for (int k = 0; k < 6; ++k) {
        qreal a = angle + k * M_PI / 3;
        p.drawLine(c + QPointF(std::cos(a) * 2.2, std::sin(a) * 2.2), c + QPointF(std::cos(a) * 5.5, std::sin(a) * 5.5));
    }
}

void cassette(QPainter& p, int reelTurns) {
    // Shell.
    QLinearGradient shell(0, 62, 0, 210);
    shell.setColorAt(0, QColor(0x2e, 0x30, 0x34));
    shell.setColorAt(1, QColor(0x1e, 0x1f, 0x22));
    p.setPen(QPen(QColor(0x55, 0x58, 0x5e), 1));
    p.setBrush(shell);
    p.drawRoundedRect(QRectF(32, 62, 236, 148), 7, 7);
    // Label with its coloured band.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf3, 0xee, 0xe0));
    p.drawRoundedRect(QRectF(42, 70, 216, 52), 3, 3);
    p.setBrush(QColor(0xd9, 0x5b, 0x2a));
    p.drawRect(QRectF(42, 102, 216, 5));
    p.setBrush(QColor(0xe8, 0xa3, 0x2c));
    p.drawRect(QRectF(42, 109, 216, 5));
    p.setPen(QPen(QColor(0xbb, 0xb4, 0xa4), 0.8));
    // Runs right under RecorderPlaces::name, which spans x 52 to 248 and ends at y 98, so moving
    // one means moving the other.
    p.drawLine(QPointF(52, 98), QPointF(248, 98));
    // Window over the reels.
    recessedPanel(p, QRectF(96, 128, 108, 34), 4, QColor(0x10, 0x10, 0x12));
    // One step is 30 degrees and the teeth are 60 degrees apart: at 1 they stand midway between
    // their places at 0, and at 2 the picture is the same as at 0.
    qreal angle = reelTurns * M_PI / 6;
    p.setPen(QPen(QColor(0x3b, 0x2a, 0x1e), 2));
    // The tape between the reels, level with their lowest points (145 + 12 = 157). It is drawn
    // first so that the reels cover its ends.
    p.drawLine(QPointF(122, 157), QPointF(178, 157));
    reel(p, QPointF(122, 145), angle);
    reel(p, QPointF(178, 145), angle);
    // Lower guard with its guide holes.
    QPainterPath guard;
    guard.moveTo(74, 174);
    guard.lineTo(226, 174);
    guard.lineTo(238, 208);
    guard.lineTo(62, 208);
    guard.closeSubpath();
    p.setPen(QPen(QColor(0x4a, 0x4c, 0x52), 1));
    p.setBrush(QColor(0x26, 0x27, 0x2b));
    p.drawPath(guard);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x0e, 0x0e, 0x10));
    for (qreal x : {96.0, 204.0}) p.drawEllipse(QPointF(x, 194), 4, 4);
    for (qreal x : {132.0, 168.0}) p.drawRect(QRectF(x - 5, 188, 10, 10));
}

// The glint comes last and is drawn with or without a cassette, so it lies over whatever is in the
// bay.
void bay(QPainter& p, bool mounted, int reelTurns) {
    recessedPanel(p, QRectF(16, 54, 268, 164), 8, recess);
    if (mounted) cassette(p, reelTurns);
    // The smoked door over it, with a glint.
    QLinearGradient glint(16, 54, 150, 218);
    glint.setColorAt(0, QColor(255, 255, 255, 34));
    glint.setColorAt(0.45, QColor(255, 255, 255, 6));
    glint.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glint);
    p.drawRoundedRect(QRectF(17, 55, 266, 162), 8, 8);
}

void keys(QPainter& p) {
    auto key = [&](const QRect& r, const QColor& top, const QColor& bottom) {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, top);
        g.setColorAt(1, bottom);
        p.setPen(QPen(QColor(0, 0, 0, 170), 1));
        p.setBrush(g);
        // The half-unit inset keeps the one-unit outline inside the key's rectangle.
        p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    };
    // The well the keys stand in.
    recessedPanel(p, QRectF(12, 376, 276, 56), 6, QColor(0x1a, 0x1b, 0x1e));
    key(RecorderPlaces::recordKey, QColor(0xd2, 0x3b, 0x2f), QColor(0x8e, 0x1d, 0x16));
    for (const QRect& r : RecorderPlaces::keys) key(r, QColor(0xd8, 0xda, 0xde), QColor(0x9c, 0x9f, 0xa6));
    // The record key's dot, above the write-enable box.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xff, 0xe8, 0xe0));
    p.drawEllipse(QPointF(RecorderPlaces::recordKey.center().x() + 0.5, 390), 3.5, 3.5);
}

}  // namespace

void paintRecorder(QPainter& p, const QRectF& target, bool tapeMounted, int reelTurns) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(target.topLeft());
    // Width and height scale separately, so a target of other proportions stretches the picture.
    // At 600 x 880 both factors are 2, and the record key at (16, 380) lands 32 right of and 760
    // below the target's corner. Translating first keeps that corner itself unscaled.
    p.scale(target.width() / RecorderPlaces::width, target.height() / RecorderPlaces::height);
    p.fillRect(QRectF(0, 0, RecorderPlaces::width, RecorderPlaces::height), QColor(0x1c, 0x1d, 0x20));
    body(p);
    bay(p, tapeMounted, reelTurns);
    // The index panel the programs are listed on.
    recessedPanel(p, QRectF(16, 224, 268, 94), 4, QColor(0xe9, 0xe6, 0xdc));
    keys(p);
    p.restore();
}

}  // namespace morvix
