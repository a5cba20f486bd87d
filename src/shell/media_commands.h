// The tape and the SD image from the desktop: the menu's load and unload,
// files named on the command line, dropped or picked from Recent files, and
// the changed medium that must be written back (or kept) before another
// takes its place.
#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <string>

#include "shell/desktop_settings.h"
#include "shell/unsaved_media.h"

class QMimeData;

namespace morvix {

class MainWindow;
struct Machine;

class MediaCommands : public QObject {
    Q_OBJECT

public:
    explicit MediaCommands(MainWindow& window);
    ~MediaCommands() override;

    void loadTape();
    void unloadTape();
    void loadSd();
    void unloadSd();
    // The reset reads both media again: a changed one is settled first.
    void hardReset();

    // A tape, disk image or snapshot named by the user, by extension; false
    // for any other kind, and for one that was not mounted.
    bool mountFile(const QString& path);
    // A file named on the command line or dropped: a listing is typed, a tape
    // or disk mounted, a snapshot restored; any other kind is refused in a box.
    bool openFile(const QString& path);
    // A file that has gone since is taken off the list, and the user is told.
    void openRecentFile(const RecentFile& file);
    // Whether a drag carries a file the window opens.
    static bool opensAny(const QMimeData& data);
    // The first of the dropped files that opens; false when none did.
    bool openDropped(const QMimeData& data);

    // What the changed medium is written back for: the program ends, a
    // snapshot replaces the machine, or the medium is dropped or read again.
    // False when the user chose to stay as things are.
    using Purpose = UnsavedMedia::Purpose;
    bool keepTape(Purpose purpose = Purpose::exit) { return unsaved_->keepTape(purpose); }
    bool keepSd(Purpose purpose = Purpose::exit) { return unsaved_->keepSd(purpose); }

private:
    // An image the user chose is mounted: it goes on the recent list, and
    // the user hears once if the interface that reads it is not fitted.
    void sdImageMounted();
    // A tape the user chose is mounted: it goes on the recent list, and the
    // user hears when no program is found on it.
    void tapeMounted();

    MainWindow& window_;
    Machine& m_;
    std::unique_ptr<UnsavedMedia> unsaved_;
    bool sdHintShown_ = false;  // "the interface is not fitted", once per run
};

}  // namespace morvix
