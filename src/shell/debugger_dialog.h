// The debugger window "morvixdebug": the Z80 and EF9345 registers, three
// lines of port latches, the scheduler's counters, the code at PC, a listing
// and a hex dump of memory, the EF9345's 16 KB; patching and loading memory,
// the PC trace file, and copies of any list to the clipboard.
//
// While it is open the audio-paced emulation stays paused (the pause found
// at opening comes back at closing) and the machine runs only through the
// window's own controls: to the breakpoint (5000 instructions per 100 ms),
// one step, over a subroutine call, stop. All of it goes through the core's
// operations between two instructions; nothing is added to the step loop.
#pragma once

#include <QCoreApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <string>
#include <utility>
#include <vector>

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace morvix {

class MainWindow;
struct Machine;

class DebuggerDialog : public QDialog {
    Q_DECLARE_TR_FUNCTIONS(morvix::DebuggerDialog)

public:
    explicit DebuggerDialog(MainWindow& window);

    bool running() const { return runTimer_.isActive(); }
    // The window's texts in `language` (0 French, 1 English).
    void setLanguage(int language);

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;  // Escape closes the window, as its close box does

private:
    enum RunMode { runIgnoringBreakpoint = 0, runToBreakpoint = 1, singleStep = 2, stepOver = 3 };

    void buildWindow();
    // `labelRow`, when not -1, is the text row of the box's label.
    QLineEdit* addBox(QGridLayout* grid, int row, int column, const QString& label, const char* name,
                      bool readOnly, int digits, int labelRow = -1);
    // Remembers that `w` shows the text of `row`, set by setLanguage.
    template <class W>
    W* texted(W* w, int row) {
        texts_.emplace_back(w, row);
        return w;
    }
    QListWidget* addList(const char* name, int tabWidth);

    void refreshRegisters();
    void refreshDisassembly();
    void refreshDumps();
    void refreshClicked();
    void readBreakpoint();
    void startRun(int stopAddress);
    void stopRun();
    // The note that the machine runs, at the window's reduced rate.
    void showRunning();
    // Return in a field applies it where that means no more than the field
    // says: an address is taken, a value is patched; never a run or a load.
    void fieldEntered(QLineEdit* box);

    void runClicked();
    void nextStepClicked();
    void subroutineJumpClicked();
    void stopClicked();
    void runTick();
    void modifyClicked();
    void loadBinaryClicked();
    void load4KClicked();
    void traceClicked();
    void copyList(QListWidget* list);

    MainWindow& window_;
    Machine& m_;
    int language_;
    std::vector<std::pair<QPointer<QWidget>, int>> texts_;
    bool wasPaused_;
    RunMode mode_ = singleStep;
    int stopAddress_ = 0;
    int stepOver_ = -1;  // the step-over address, -1 when there is none
    QTimer runTimer_;
    std::string fileName_;  // the file dialog's name buffer

    QLineEdit* registers_[15] = {};
    QLineEdit* videoBoxes_[15] = {};
    QLineEdit* counters_[3] = {};
    QListWidget* ports_ = nullptr;
    QListWidget* atPc_ = nullptr;
    QListWidget* listing_ = nullptr;
    QListWidget* hexDump_ = nullptr;
    QListWidget* videoMemory_ = nullptr;
    QLineEdit* breakpoint_ = nullptr;
    QCheckBox* disabled_ = nullptr;
    QLineEdit* dumpAddress_ = nullptr;
    QLineEdit* value_ = nullptr;
    QLineEdit* loadAddress_ = nullptr;
    QLineEdit* fillByte_ = nullptr;
    QLabel* running_ = nullptr;
};

}  // namespace morvix
