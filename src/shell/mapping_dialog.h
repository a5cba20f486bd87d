// The keyboard mapping dialog: the VG5000 keys and the keypad joystick keys
// as buttons; click one, then press the PC key that should drive it. Every
// change acts on the key map at once; OK keeps the map in "morvix.key",
// Default values goes back to the built-in map. One instance, modeless,
// hidden rather than destroyed when closed, so the selected key stays.
#pragma once

#include <QCoreApplication>
#include <QWidget>

#include <cstdint>
#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace morvix {

struct Machine;
class KeyButton;

class MappingDialog : public QWidget {
    Q_DECLARE_TR_FUNCTIONS(morvix::MappingDialog)

public:
    MappingDialog(Machine& m, QWidget* owner);

    // The menu command: texts in the current language, the display
    // cleared, the window shown on top with the keyboard focus.
    void showMapping();
    // Called when the window closes (OK, Cancel, the close box).
    std::function<void()> onClosed;

    bool isOpen() const { return open_; }
    int selectedKey() const { return selected_; }
    // Key buttons by control id: 400-462 the VG5000 keys, 463-467 and
    // 469-473 the joysticks; null for the others.
    KeyButton* keyButton(int id) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool focusNextPrevChild(bool) override { return false; }  // Tab is a key to assign

private:
    void setTexts();
    void select(int keyIndex);
    void showKey(int keyIndex);
    void clearDisplay();
    void releaseHighlight();
    void assign(int32_t scanCodeWord);
    void restoreDefaults();
    void acceptMap();
    void warn(const QString& text, const QString& reason);
    QWidget* keyboardArea();
    QWidget* joystickArea(int firstKey);
    void addKeyButton(int keyIndex, KeyButton* button);

    Machine& m_;
    KeyButton* buttons_[75] = {};  // by key index
    int selected_ = 0;
    int highlighted_ = -1;
    bool open_ = false;
    QGroupBox* groups_[3] = {};
    QLabel* codeLabel_ = nullptr;
    QLabel* pcLabel_ = nullptr;
    QLabel* lines_[2] = {};
    QLineEdit* boxes_[3] = {};  // 501 VG5000 code, 502 PC scan code word, 503 PC key name
    QPushButton* defaults_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* ok_ = nullptr;
};

}  // namespace morvix
