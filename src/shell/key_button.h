// A VG5000 key as a button: its picture, released or pressed, scaled to
// the button's size. It never takes the keyboard focus, so host keys keep
// going where they went.
#pragma once

#include <QAbstractButton>
#include <QPixmap>

namespace morvix {

class KeyButton : public QAbstractButton {
public:
    // `pictureKey`: the key index whose pictures the button shows.
    KeyButton(int pictureKey, QWidget* parent);
    // Drawn pressed even while the mouse does not hold it down.
    void setShownPressed(bool on);
    bool shownPressed() const { return shownPressed_; }
    bool drawnPressed() const { return isDown() || shownPressed_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int picture_;
    bool shownPressed_ = false;
    QSize scaledFor_;
    QPixmap scaled_[2];  // released, pressed, at the size last painted
};

}  // namespace morvix
