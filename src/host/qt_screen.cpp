#include "host/qt_screen.h"

#include <QPainter>
#include <QRegion>

#include "video/ef9345.h"

namespace morvix {

namespace {
constexpr int linesPerGridRow = screenHeight / gridRows;
}

QtScreen::QtScreen(QWidget* parent)
    : QWidget(parent),
      frame_(screenWidth, screenHeight, QImage::Format_RGB32),
      source_(0, 0, screenWidth, screenHeight) {
    frame_.fill(Qt::black);
    // Every pixel is painted each time: no background to clear first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

void QtScreen::present(const uint32_t* pixels, bool doubleHeight, uint32_t changedGridRows) {
    ++presented_;
    QRect source = doubleHeight ? QRect(0, 5, screenWidth, 135) : QRect(0, 0, screenWidth, screenHeight);
    bool wholeWidget = source != source_;
    source_ = source;
    QRect picture = pictureRect();
    QRegion dirty;
    for (int row = 0; row < gridRows; ++row) {
        if (!(changedGridRows >> row & 1)) continue;
        int first = row * linesPerGridRow;
        // RGB32 wants the top byte at 0xFF, the renderer leaves it 0.
        for (int y = first; y < first + linesPerGridRow; ++y) {
            const uint32_t* from = pixels + y * screenWidth;
            uint32_t* to = reinterpret_cast<uint32_t*>(frame_.scanLine(y));
            for (int x = 0; x < screenWidth; ++x) to[x] = from[x] | 0xFF000000u;
        }
        if (wholeWidget) continue;
        // The widget lines these source lines are stretched over, a line
        // more on each side for the rounding of the stretch.
        int top = first - source_.top(), bottom = top + linesPerGridRow;
        if (bottom <= 0 || top >= source_.height()) continue;
        int h = picture.height();
        int y0 = picture.top() + int(int64_t(top) * h / source_.height()) - 1;
        int y1 = picture.top() + int((int64_t(bottom) * h + source_.height() - 1) / source_.height()) + 1;
        dirty += QRect(picture.left(), y0, picture.width(), y1 - y0);
    }
    if (wholeWidget)
        update();
    else if (!dirty.isEmpty())
        update(dirty);
}

void QtScreen::setFit(PictureFit fit, int zoomWidthPercent, int zoomHeightPercent) {
    if (fit == fit_ && zoomWidthPercent == zoomWidth_ && zoomHeightPercent == zoomHeight_) return;
    fit_ = fit;
    zoomWidth_ = zoomWidthPercent;
    zoomHeight_ = zoomHeightPercent;
    update();
}

QRect QtScreen::pictureRect() const {
    PictureRect r = fitPicture(fit_, width(), height(), zoomWidth_, zoomHeight_);
    return {r.x, r.y, r.width, r.height};
}

void QtScreen::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    QRect picture = pictureRect();
    if (picture != rect()) {
        QRegion bars = QRegion(rect()) - QRegion(picture);
        for (const QRect& bar : bars) painter.fillRect(bar, Qt::black);
    }
    // Clipped to the region asked for: the stretch maps each widget pixel
    // from the same source pixel whatever the clip.
    painter.drawImage(picture, frame_, source_);
    ++painted_;
}

}  // namespace morvix
