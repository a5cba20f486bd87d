/*
 * Shows a small label in the picture's top right corner while the window is in full screen. It
 * holds two texts, a lasting note and a timed flash that covers it; setNote(), flash() and the
 * timer change them, and show() then picks the text and decides on visibility. An event filter on
 * the screen widget keeps the label in its corner.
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
    flashTimer_.setSingleShot(true);
    connect(&flashTimer_, &QTimer::timeout, this, [this] {
        flash_.clear();
        // The label is made visible only in full screen, so its present visibility stands in for
        // the flag the timer does not have.
        show(isVisible());
    });
}

void ScreenOverlay::setNote(const QString& text, bool fullScreen) {
    note_ = text;
    if (!fullScreen) {
        flash_.clear();  // said for full screen only
        flashTimer_.stop();
    }
    show(fullScreen);
}

void ScreenOverlay::flash(const QString& text, bool fullScreen, int ms) {
    flash_ = text;
    // Starting a running timer restarts it, so a second flash gets its full time.
    flashTimer_.start(ms);
    show(fullScreen);
}

void ScreenOverlay::show(bool fullScreen) {
    const QString& shownText = flash_.isEmpty() ? note_ : flash_;
    if (shownText != text()) setText(shownText);
    bool shown = fullScreen && !shownText.isEmpty();
    if (shown) place();
    setVisible(shown);
}

// The picture's top right corner, inside it.
void ScreenOverlay::place() {
    // The size must follow the new text first, since the position depends on width().
    adjustSize();
    QRect picture = screen_->pictureRect();
    const int margin = 10;
    // QRect::right() is the last column inside, hence the + 1. For a picture from 0 to 799 and a
    // label 100 wide, x is 799 + 1 - 10 - 100 = 690.
    move(picture.right() + 1 - margin - width(), picture.top() + margin);
}

bool ScreenOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == screen_ && event->type() == QEvent::Resize && isVisible()) place();
    return QLabel::eventFilter(watched, event);
}

}  // namespace morvix
