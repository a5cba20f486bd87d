// A short note over the picture in full screen, where neither the title nor
// the status bar can be seen: the pause, warp's speed. A child widget over
// the screen widget, so it is never part of the picture nor of screenshots
// (those are taken from the machine's own pixels).
#pragma once

#include <QLabel>
#include <QTimer>

namespace morvix {

class QtScreen;

class ScreenOverlay : public QLabel {
public:
    explicit ScreenOverlay(QtScreen* screen);

    // Shown while `text` is not empty and the window is in full screen.
    void setNote(const QString& text, bool fullScreen);
    // `text` over the note for `ms`, then the note again: what a key did
    // (a file written, nothing to restore) where no box is shown.
    void flash(const QString& text, bool fullScreen, int ms);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    void show(bool fullScreen);

    QtScreen* screen_;
    QString note_;
    QString flash_;
    QTimer flashTimer_;
};

}  // namespace morvix
