// Helpers for the desktop tests: a scratch working directory, and a watcher
// that records and answers every box and dialog the program opens.
#pragma once

#include <QDialog>
#include <QFileDialog>
#include <QString>
#include <QTimer>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace morvix {
struct Machine;
}

namespace morvix::test {

// Creates an empty directory, makes it the working directory, and goes back
// and removes it at the end.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    std::string path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
    std::string previous_;
};

struct SeenBox {
    QString objectName;
    QString title;
    QString text;
    bool onTop = false;
    int icon = 0;  // QMessageBox::Icon
    bool hasParent = false;
};

// Polls for visible dialogs every few milliseconds. `answer` decides what to
// do with one (return true once it has been dealt with); by default every
// dialog is rejected (OK for a plain box, Cancel for the others).
class BoxWatcher {
public:
    BoxWatcher();
    std::vector<SeenBox> seen;
    std::function<bool(QDialog*)> answer;
    int count(const QString& objectName) const;

private:
    void poll();
    QTimer timer_;
};

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

// Answers for BoxWatcher. chooseInDialog gives the file dialog `path`
// (after `check` has looked at it) and says yes to "create it?" and
// "replace it?". clickInBox clicks the button `button` of the box `box`, and
// gives `path` to a file dialog that opens after it.
// Types `path` into the file dialog's name field, as a user would. Not
// selectFile: that leaves the field alone once it has the focus, which it
// takes when the dialog's window becomes active, so the name given would
// depend on whether the window was activated before the watcher looked.
void enterFileName(QFileDialog* dialog, const QString& path);
inline void enterFileName(QFileDialog* dialog, const std::string& path) {
    enterFileName(dialog, QString::fromStdString(path));
}

std::function<bool(QDialog*)> chooseInDialog(const std::string& path,
                                             std::function<void(QFileDialog*)> check = {});
std::function<bool(QDialog*)> clickInBox(const QString& box, const QString& button, const std::string& path = {});

void waitMs(int ms);
// Runs the machine until the keyboard's queue has let every key event in
// and would take the next at once: what a user's keys did, the machine
// then reads.
void keysIn(Machine& m);
// Drags the file onto `target` and drops it there if the drag is taken.
// True when the window took the drag.
bool dropFile(QWidget& target, const std::string& path);
std::vector<uint8_t> readBytes(const std::string& path);
void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace morvix::test
