/*
 * Keeps a small label in the picture's top right corner: setNote decides whether it shows, and an
 * event filter on the screen widget moves it when that widget resizes.
 */
#include "shell/screen_overlay.h"

#include <QEvent>

#include "host/qt_screen.h"

namespace morvix {

ScreenOverlay::ScreenOverlay(QtScreen* screen) : QLabel(screen), screen_(screen) {
    setObjectName("screenOverlay");
    // Small and dim, out of the way of the picture's own text.
    setStyleSheet("QLabel { color: rgba(255, 255, 255, 210); background: rgba(0, 0, 0, 150);"
                  " border-radius: 4px; padding: 3px 8px; }");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
    screen->installEventFilter(this);
}

void ScreenOverlay::setNote(const QString& text, bool fullScreen) {
    if (text != this->text()) setText(text);
    bool shown = fullScreen && !text.isEmpty();
    // Placed on each showing, since the text's width may be new and resizes are ignored while it
    // is hidden.
    if (shown) place();
    setVisible(shown);
}

// The picture's top right corner, inside it.
void ScreenOverlay::place() {
    adjustSize();
    QRect picture = screen_->pictureRect();
    const int margin = 10;
    // QRect::right() is the last column inside, hence the + 1.
    move(picture.right() + 1 - margin - width(), picture.top() + margin);
}

bool ScreenOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == screen_ && event->type() == QEvent::Resize && isVisible()) place();
    return QLabel::eventFilter(watched, event);
}

}  // namespace morvix
