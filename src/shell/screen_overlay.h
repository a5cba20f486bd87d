// A short note over the picture in full screen, where neither the title nor
// the status bar can be seen: the pause, warp's speed. A child widget over
// the screen widget, so it is never part of the picture nor of screenshots
// (those are taken from the machine's own pixels).
#pragma once

#include <QLabel>

namespace morvix {

class QtScreen;

class ScreenOverlay : public QLabel {
public:
    explicit ScreenOverlay(QtScreen* screen);

    // Shown while `text` is not empty and the window is in full screen.
    void setNote(const QString& text, bool fullScreen);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    QtScreen* screen_;
};

}  // namespace morvix
