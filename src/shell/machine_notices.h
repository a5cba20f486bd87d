// The notices the emulation raises (a tape that cannot be read, a full SD
// card, a printer file that cannot be written...): shown in a box after the
// tick that raised them, one at a time, none while the program is closing.
#pragma once

#include <QObject>

#include <string>

namespace morvix {

class MainWindow;
struct Machine;

class MachineNotices : public QObject {
    Q_OBJECT

public:
    explicit MachineNotices(MainWindow& window);

    // The notices the last tick raised, each to be shown from its own event.
    void queue();
    // `reason`, when given, is the one told instead of the medium's last.
    void show(int code, const std::string* reason = nullptr);
    bool showing() const { return showing_; }

private:
    MainWindow& window_;
    Machine& m_;
    bool showing_ = false;
    bool printerReported_ = false;  // a printer failure is told once per run
};

}  // namespace morvix
