// Snapshots from the desktop: F11 writes the next numbered file, F8 restores
// the one F11 wrote last, and the menu saves and restores through the file
// dialog. A file is read and checked whole before the machine is touched.
#include <QStatusBar>

#include "persistence/snapshot.h"
#include "shell/file_dialogs.h"
#include "shell/languages.h"
#include "shell/main_window.h"
#include "shell/message_boxes.h"
#include "shell/screen_overlay.h"
#include "shell/snapshot_texts.h"
#include "shell/texts.h"

namespace morvix {

namespace {

// How long a refusal stays in the status bar.
constexpr int statusMessageMs = 10000;

// How long a key's word stays over the picture in full screen.
constexpr int overlayMessageMs = 5000;

}  // namespace

void MainWindow::tell(const QString& text) {
    if (fullScreen_)
        overlay_->flash(text, true, overlayMessageMs);
    else
        statusBar()->showMessage(text, statusMessageMs);
}

void MainWindow::quickSnapshot() {
    Machine& m = *m_;
    bool wasPaused = m.paused;
    setPausedState(true);
    std::string path = nextFreeNumber(m.exeFolder, ".mrx");
    int titleRow;
    std::string text;
    if (path.empty()) {
        titleRow = rowSnapshotError;
        text = messageUtf8(rowSnapshotLimit, m.settings.language);
    } else {
        lastQuickSnapshot_ = path;
        SnapshotError e = saveSnapshot(m, fullScreen_, path);
        titleRow = e ? rowSnapshotError : rowSnapshotSaved;
        text = e ? snapshotMessage(e, m.settings.language).toStdString() : path;
        if (!e) rememberRecentFile(RecentKind::snapshot, path);
    }
    // In full screen a box would hide the picture: the note says it instead.
    if (!fullScreen_)
        informationBox(titleRow, m.settings.language, text);
    else
        tell(tr("%1: %2").arg(qtText(titleRow, m.settings.language), fromUtf8(titleRow == rowSnapshotSaved ? baseName(text) : text)));
    setPausedState(wasPaused);
}

void MainWindow::quickRestore() {
    if (lastQuickSnapshot_.empty()) {
        tell(tr("No snapshot to restore: F11 has saved none since the program started."));
        return;
    }
    Machine& m = *m_;
    bool wasPaused = m.paused;
    setPausedState(true);
    bool restoredFullScreen = fullScreen_;
    // No box: a refusal (or a changed tape that cannot be written back
    // first) is said in the status bar, and the machine goes on as it was.
    // The file is always one of ours in exeFolder: its name is enough there.
    if (SnapshotError e = loadSnapshot(m, lastQuickSnapshot_, restoredFullScreen)) {
        e.path = baseName(e.path);
        tell(snapshotMessage(e, m.settings.language));
    } else {
        fullScreen_ = restoredFullScreen;  // the flag only; the presentation stays
    }
    refreshMenuStates();
    setPausedState(wasPaused);
}

void MainWindow::menuSaveSnapshot() {
    // The machine runs on behind the dialog: what is saved is the state at
    // the moment the name is confirmed.
    Machine& m = *m_;
    if (chooseFile(fileSnapshot, m.settings, m.exeFolder, sharedName_, m.settings.language, true) != 0) return;
    if (SnapshotError e = saveSnapshot(m, fullScreen_, sharedName_)) {
        informationBox(rowSnapshotError, m.settings.language, snapshotMessage(e, m.settings.language).toStdString());
    } else {
        rememberRecentFile(RecentKind::snapshot, sharedName_);
        informationBox(rowSnapshotSaved, m.settings.language, sharedName_);
    }
}

// The changed tape and SD image are written back first or, when they cannot
// be, the user decides; false when the machine was left as it was.
bool MainWindow::restoreCheckedSnapshot(std::vector<uint8_t>& bytes) {
    if (!media_->keepTape(MediaCommands::Purpose::restore) || !media_->keepSd(MediaCommands::Purpose::restore))
        return false;
    // A snapshot keeps a third language as English: made in it, it keeps it.
    const int language = m_->settings.language;
    fullScreen_ = applySnapshot(*m_, std::move(bytes));  // the flag only; the presentation stays
    if (language > languageEnglish && m_->settings.language == languageEnglish) m_->settings.language = language;
    return true;
}

void MainWindow::menuRestoreSnapshot() {
    Machine& m = *m_;
    if (chooseFile(fileSnapshot, m.settings, m.exeFolder, sharedName_, m.settings.language) != 0) return;
    std::vector<uint8_t> bytes;
    SnapshotError e = readSnapshotFile(sharedName_, bytes);
    bool loaded = !e && restoreCheckedSnapshot(bytes);
    redrawScreen();
    refreshStatusBar();
    refreshMenuStates();
    if (loaded) rememberRecentFile(RecentKind::snapshot, sharedName_);
    if (loaded)
        informationBox(rowSnapshotLoaded, m.settings.language, sharedName_);
    else if (e)
        informationBox(rowSnapshotError, m.settings.language, snapshotMessage(e, m.settings.language).toStdString());
}

bool MainWindow::restoreSnapshotFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    SnapshotError e = readSnapshotFile(path, bytes);
    if (e) {
        informationBox(rowSnapshotError, m_->settings.language, snapshotMessage(e, m_->settings.language).toStdString());
        return false;
    }
    bool loaded = restoreCheckedSnapshot(bytes);
    redrawScreen();
    refreshStatusBar();
    refreshMenuStates();
    return loaded;
}

}  // namespace morvix
