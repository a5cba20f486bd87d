// The graphic keyboard: the VG5000 keyboard in a window of its own, its keys
// pressed with the mouse while the emulation runs. A key goes down on the
// mouse press and up when the mouse is released over it; released elsewhere
// it stays down (CTRL and a key, typed with the mouse) until it is clicked
// again. A click makes it the active window, so that the window system's
// close key closes it and not the emulator; the keys typed meanwhile go on
// to the main window, as if it had kept the keyboard.
// The keys it holds are its own record, apart from those host keys hold.
// However short a click, the machine sees it: the keys go through the
// keyboard's queue, as host keys do.
#pragma once

#include <QPixmap>
#include <QWidget>

namespace morvix {

struct Machine;
class KeyButton;

class GraphicKeyboard : public QWidget {
public:
    GraphicKeyboard(Machine& m, int language, QWidget* owner);
    void setLanguage(int language);

    // Held down by the mouse (pressed, not yet clicked).
    bool held(int keyIndex) const { return keyIndex >= 0 && keyIndex < 63 && held_[keyIndex]; }
    KeyButton* keyButton(int keyIndex) const { return keys_[keyIndex]; }
    // Where the 694 x 270 panel is drawn: the largest of its proportions that fits.
    QRectF panelArea() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void press(int keyIndex);
    void click(int keyIndex);

    Machine& m_;
    KeyButton* keys_[63] = {};
    bool held_[63] = {};
    QPixmap scaledPanel_;
};

}  // namespace morvix
