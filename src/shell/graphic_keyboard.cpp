/*
 * Shows the keyboard panel with one KeyButton per key and turns mouse presses into events on the
 * machine's key queue. press() and click() record in held_ which keys the mouse holds, and the
 * main window reads that record when it lets go of the host's keys. panelArea() fixes the scale
 * and position that resizeEvent() uses for the buttons and paintEvent() for the panel, so the two
 * stay aligned.
 */
#include "shell/graphic_keyboard.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>

#include "input/keyboard.h"
#include "machine/machine.h"
#include "shell/key_button.h"
#include "shell/key_pictures.h"
#include "shell/message_boxes.h"

namespace morvix {

namespace {
// Key indices, in the same 0-62 numbering as keys_ and held_.
constexpr int leftShift = 58;
constexpr int rightShift = 60;
constexpr double openingScale = 1.5;
}  // namespace

GraphicKeyboard::GraphicKeyboard(Machine& m, int language, QWidget* owner)
    : QWidget(owner, Qt::Tool), m_(m) {
    setObjectName("morvixkeybtool");
    // Closing destroys the window, so it has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setLanguage(language);
    for (int k = 0; k < 63; ++k) {
        auto* key = new KeyButton(k, this);
        key->setObjectName(QString("key%1").arg(200 + k));
        connect(key, &KeyButton::pressed, this, [this, k] { press(k); });
        connect(key, &KeyButton::clicked, this, [this, k] { click(k); });
        keys_[k] = key;
    }
    setMinimumSize(panelWidth, panelHeight);
    QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    QRect free = screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
    // Opens at 1.5 unless that exceeds 95% of the screen's width, and never below the panel's own
    // size. At 1920 pixels the limit is about 2.6, so the window is 1041 x 405.
    double scale = std::clamp(0.95 * free.width() / panelWidth, 1.0, openingScale);
    resize(int(panelWidth * scale + 0.5), int(panelHeight * scale + 0.5));
    // Below the main window where there is room, so that both can be seen.
    if (owner) {
        QRect main = owner->frameGeometry();
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // does not allow, when the window is larger than the screen.
        int x = std::clamp(main.center().x() - width() / 2, free.left(), std::max(free.left(), free.right() - width()));
        int y = std::clamp(main.bottom() + 8, free.top(), std::max(free.top(), free.bottom() - height() - 40));
        move(x, y);
    }
}

void GraphicKeyboard::keyPressEvent(QKeyEvent* event) {
    // Qt does not pass an unhandled key from a window on to its parent, so it is sent by hand.
    if (parentWidget()) QCoreApplication::sendEvent(parentWidget(), event);
}

void GraphicKeyboard::keyReleaseEvent(QKeyEvent* event) {
    if (parentWidget()) QCoreApplication::sendEvent(parentWidget(), event);
}

void GraphicKeyboard::setLanguage(int language) { setWindowTitle(qtText(130, language)); }

// A press again on a key already held presses nothing new in the matrix,
// but DELTA raises its interrupt on every press.
void GraphicKeyboard::press(int k) {
    // MainWindow::releaseHostKeys() reads this through held() and presses the key again, in case a
    // host key shared its matrix bit.
    held_[k] = true;
    keys_[k]->setShownPressed(true);
    queueKeyEvent(m_, k, 0);
}

// Drawn up at once; in the matrix, up once the machine has seen it down
// (the keyboard's queue).
void GraphicKeyboard::click(int k) {
    held_[k] = false;
    keys_[k]->setShownPressed(false);
    // Both shifts drive one matrix bit: it stays down while the other is held.
    if ((k == leftShift && held_[rightShift]) || (k == rightShift && held_[leftShift])) return;
    // -1 lets the key go, as 0 in press() puts it down. With both shifts held, the first one
    // clicked queues nothing and the second releases the shared bit.
    queueKeyEvent(m_, k, -1);
}

QRectF GraphicKeyboard::panelArea() const {
    // The tighter direction sets the scale: in a 1000 x 300 window it is 300 / 270, and the panel
    // is centred with about 114 pixels free on each side.
    double scale = std::min(double(width()) / panelWidth, double(height()) / panelHeight);
    double w = panelWidth * scale, h = panelHeight * scale;
    return QRectF((width() - w) / 2, (height() - h) / 2, w, h);
}

void GraphicKeyboard::resizeEvent(QResizeEvent*) {
    QRectF area = panelArea();
    double scale = area.width() / panelWidth;
    for (int k = 0; k < 63; ++k) {
        QRect r = panelKeyRect(k);
        QPointF topLeft = area.topLeft() + QPointF(r.left(), r.top()) * scale;
        // QRect's right() and bottom() name the last pixel inside, hence the + 1. Rounding corners
        // rather than sizes keeps keys that share an edge touching at any scale.
        QPointF bottomRight = area.topLeft() + QPointF(r.right() + 1, r.bottom() + 1) * scale;
        keys_[k]->setGeometry(QRectF(topLeft, bottomRight).toRect());
    }
    scaledPanel_ = {};
}

void GraphicKeyboard::paintEvent(QPaintEvent*) {
    QRectF area = panelArea();
    qreal ratio = devicePixelRatioF();
    QSize device = (area.size() * ratio).toSize();
    // Compared in device pixels, so a move to a screen with another pixel ratio also renews the
    // picture.
    if (scaledPanel_.size() != device) {
        scaledPanel_ = QPixmap::fromImage(
            keyboardPanel().scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        scaledPanel_.setDevicePixelRatio(ratio);
    }
    QPainter p(this);
    // Covers the margins the panel leaves when the window has other proportions.
    p.fillRect(rect(), QColor(0x15, 0x15, 0x18));
    p.drawPixmap(area.topLeft(), scaledPanel_);
}

}  // namespace morvix
