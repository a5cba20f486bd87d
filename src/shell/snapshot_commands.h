// Snapshots from the desktop, of the machine (.mrx) and of its picture
// (screenshots): F11 and F12 write the next numbered file, F8 restores the
// one F11 wrote last, and the menu saves and restores through the file
// dialog. A snapshot is read and checked whole before the machine is touched.
#pragma once

#include <QObject>

#include <cstdint>
#include <string>
#include <vector>

namespace morvix {

class MainWindow;
struct Machine;

class SnapshotCommands : public QObject {
    Q_OBJECT

public:
    explicit SnapshotCommands(MainWindow& window);

    void quickScreenshot();
    void menuScreenshot();
    void quickSnapshot();
    void quickRestore();
    void menuSaveSnapshot();
    void menuRestoreSnapshot();
    // Restores a file given by name (dropped or on the command line); a
    // refused file is reported in a box. True when restored.
    bool restoreFile(const std::string& path);
    const std::string& lastQuickSnapshot() const { return lastQuickSnapshot_; }

private:
    bool restoreChecked(std::vector<uint8_t>& bytes);

    MainWindow& window_;
    Machine& m_;
    std::string lastQuickSnapshot_;  // written by F11, restored by F8; empty at start
};

}  // namespace morvix
