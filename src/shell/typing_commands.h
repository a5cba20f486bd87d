// Keyboard simulation from the desktop: the text is typed through the ROM's
// key scan, driven by the window's timer instead of the sound while it runs.
// Its sources are a file, the clipboard (Paste), a dropped listing and the
// keyboard simulation window.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <string>

#include "input/typing.h"

class QWidget;

namespace morvix {

class MainWindow;
class TypingDialog;
struct Machine;

class TypingCommands : public QObject {
    Q_OBJECT

public:
    explicit TypingCommands(MainWindow& window);

    TypingFeeder& feeder() { return typing_; }
    // Starts typing Windows-1252 text (replacing any text being typed).
    void typeText(const std::string& windows1252);
    // A text file: UTF-8 when it reads as such, else Windows-1252. False,
    // after saying why, when it cannot be read.
    bool typeFile(const QString& path);
    // The clipboard's text; false, after a box, when it has none to give.
    bool typeClipboard();
    // Stops typing; the letter-case byte gets back the value it had.
    void stop();
    // One timer tick's share of the typing.
    void feed();
    // Timer ticks that ran the feeder (tests).
    uint64_t steps() const { return steps_; }

    // The keyboard simulation window, null while closed; one at a time.
    void openDialog();
    TypingDialog* dialog() const;
    // The window is closing: the command may open a new one.
    void forgetDialog(QWidget* window);

private:
    MainWindow& window_;
    Machine& m_;
    TypingFeeder typing_;
    uint64_t steps_ = 0;
    QPointer<TypingDialog> dialog_;
};

}  // namespace morvix
