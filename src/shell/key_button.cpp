#include "shell/key_button.h"

#include <QPainter>

#include "shell/key_pictures.h"

namespace morvix {

KeyButton::KeyButton(int pictureKey, QWidget* parent) : QAbstractButton(parent), picture_(pictureKey) {
    setFocusPolicy(Qt::NoFocus);
}

void KeyButton::setShownPressed(bool on) {
    if (on == shownPressed_) return;
    shownPressed_ = on;
    update();
}

void KeyButton::paintEvent(QPaintEvent*) {
    // Scaled once per size with a proper filter: the pictures are painted
    // larger than any button, and plain bilinear scaling blurs the legends.
    qreal ratio = devicePixelRatioF();
    QSize device = (QSizeF(size()) * ratio).toSize();
    if (device != scaledFor_) {
        scaledFor_ = device;
        for (int i = 0; i < 2; ++i) {
            QImage image = keyPicture(picture_ + 63 * i).scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            scaled_[i] = QPixmap::fromImage(image);
            scaled_[i].setDevicePixelRatio(ratio);
        }
    }
    QPainter p(this);
    p.drawPixmap(0, 0, scaled_[drawnPressed() ? 1 : 0]);
}

}  // namespace morvix
