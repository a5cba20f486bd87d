#include "host/qt_screen.h"

#include <QPainter>

#include "video/ef9345.h"

namespace morvix {

QtScreen::QtScreen(QWidget* parent)
    : QWidget(parent),
      frame_(screenWidth, screenHeight, QImage::Format_RGB32),
      source_(0, 0, screenWidth, screenHeight) {
    frame_.fill(Qt::black);
    // Every pixel is painted each time: no background to clear first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

void QtScreen::present(const uint32_t* pixels, bool doubleHeight) {
    // RGB32 wants the top byte at 0xFF, the renderer leaves it 0.
    uint32_t* to = reinterpret_cast<uint32_t*>(frame_.bits());
    for (int i = 0; i < screenWidth * screenHeight; ++i) to[i] = pixels[i] | 0xFF000000u;
    source_ = doubleHeight ? QRect(0, 5, screenWidth, 135) : QRect(0, 0, screenWidth, screenHeight);
    ++presented_;
    update();
}

void QtScreen::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(rect(), frame_, source_);
    ++painted_;
}

}  // namespace morvix
