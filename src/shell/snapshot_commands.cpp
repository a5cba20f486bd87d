#include "shell/snapshot_commands.h"

#include "machine/machine.h"
#include "persistence/screenshot.h"
#include "persistence/snapshot.h"
#include "shell/file_dialogs.h"
#include "shell/languages.h"
#include "shell/main_window.h"
#include "shell/message_boxes.h"
#include "shell/png_screenshot.h"
#include "shell/reason_texts.h"
#include "shell/snapshot_texts.h"
#include "shell/texts.h"

namespace morvix {

namespace {

// A name ending in .png gives a PNG; F12's numbered files are bitmaps.
ScreenshotResult writeScreenshot(const Machine& m, const std::string& path) {
    if (isPngName(path)) return savePngScreenshot(m.video.screen, m.video.dotWidth, path);
    return saveScreenshot(m.video.screen, m.video.dotWidth, path);
}

}  // namespace

SnapshotCommands::SnapshotCommands(MainWindow& window) : window_(window), m_(window.machine()) {}

void SnapshotCommands::quickScreenshot() {
    Machine& m = m_;
    bool wasPaused = m.paused;
    window_.setPausedState(true);
    std::string path = nextFreeNumber(m.exeFolder, ".bmp");
    int titleRow = 0;
    std::string text;
    if (path.empty()) {
        titleRow = rowScreenshotError;
        text = messageUtf8(rowScreenshotLimit, m.settings.language);
    } else if (ScreenshotResult r = writeScreenshot(m, path); r.written) {
        titleRow = rowScreenshotSaved;
        text = path;
    } else {
        // A screenshot asked for and not written is said so, with the reason.
        titleRow = rowScreenshotError;
        text = r.reason;
    }
    if (!window_.fullScreenMode()) {
        informationBox(titleRow, m.settings.language, text);
    } else {
        // In full screen a box would hide the picture: the note says it instead.
        std::string said = titleRow == rowScreenshotSaved ? baseName(text) : reasonText(text, m.settings.language);
        window_.tell(tr("%1: %2").arg(qtText(titleRow, m.settings.language), fromUtf8(said)));
    }
    window_.setPausedState(wasPaused);
}

void SnapshotCommands::menuScreenshot() {
    Machine& m = m_;
    std::string& name = window_.sharedFileName();
    if (chooseFile(fileScreenshot, m.settings, m.exeFolder, name, m.settings.language) != 0) return;
    ScreenshotResult r = writeScreenshot(m, name);
    if (r.written)
        informationBox(rowScreenshotSaved, m.settings.language, name);
    else
        informationBox(rowScreenshotError, m.settings.language, reasonText(r.reason, m.settings.language));
}

void SnapshotCommands::quickSnapshot() {
    Machine& m = m_;
    bool wasPaused = m.paused;
    window_.setPausedState(true);
    const bool fullScreen = window_.fullScreenMode();
    std::string path = nextFreeNumber(m.exeFolder, ".mrx");
    int titleRow;
    std::string text;
    if (path.empty()) {
        titleRow = rowSnapshotError;
        text = messageUtf8(rowSnapshotLimit, m.settings.language);
    } else {
        lastQuickSnapshot_ = path;
        SnapshotError e = saveSnapshot(m, fullScreen, path);
        titleRow = e ? rowSnapshotError : rowSnapshotSaved;
        text = e ? snapshotMessage(e, m.settings.language).toStdString() : path;
        if (!e) window_.options().rememberRecentFile(RecentKind::snapshot, path);
    }
    // In full screen a box would hide the picture: the note says it instead.
    if (!fullScreen)
        informationBox(titleRow, m.settings.language, text);
    else
        window_.tell(tr("%1: %2").arg(qtText(titleRow, m.settings.language),
                                      fromUtf8(titleRow == rowSnapshotSaved ? baseName(text) : text)));
    window_.setPausedState(wasPaused);
}

void SnapshotCommands::quickRestore() {
    if (lastQuickSnapshot_.empty()) {
        window_.tell(tr("No snapshot to restore: F11 has saved none since the program started."));
        return;
    }
    Machine& m = m_;
    bool wasPaused = m.paused;
    window_.setPausedState(true);
    bool restoredFullScreen = window_.fullScreenMode();
    // No box: a refusal (or a changed tape that cannot be written back
    // first) is said in the status bar, and the machine goes on as it was.
    // The file is always one of ours in exeFolder: its name is enough there.
    if (SnapshotError e = loadSnapshot(m, lastQuickSnapshot_, restoredFullScreen)) {
        e.path = baseName(e.path);
        window_.tell(snapshotMessage(e, m.settings.language));
    } else {
        window_.setFullScreenFlag(restoredFullScreen);
    }
    window_.refreshMenuStates();
    window_.setPausedState(wasPaused);
}

void SnapshotCommands::menuSaveSnapshot() {
    // The machine runs on behind the dialog: what is saved is the state at
    // the moment the name is confirmed.
    Machine& m = m_;
    std::string& name = window_.sharedFileName();
    if (chooseFile(fileSnapshot, m.settings, m.exeFolder, name, m.settings.language, true) != 0) return;
    if (SnapshotError e = saveSnapshot(m, window_.fullScreenMode(), name)) {
        informationBox(rowSnapshotError, m.settings.language, snapshotMessage(e, m.settings.language).toStdString());
    } else {
        window_.options().rememberRecentFile(RecentKind::snapshot, name);
        informationBox(rowSnapshotSaved, m.settings.language, name);
    }
}

// The changed tape and SD image are written back first or, when they cannot
// be, the user decides; false when the machine was left as it was.
bool SnapshotCommands::restoreChecked(std::vector<uint8_t>& bytes) {
    MediaCommands& media = window_.media();
    if (!media.keepTape(MediaCommands::Purpose::restore) || !media.keepSd(MediaCommands::Purpose::restore))
        return false;
    // A snapshot keeps a third language as English: made in it, it keeps it.
    const int language = m_.settings.language;
    window_.setFullScreenFlag(applySnapshot(m_, std::move(bytes)));
    if (language > languageEnglish && m_.settings.language == languageEnglish) m_.settings.language = language;
    return true;
}

void SnapshotCommands::menuRestoreSnapshot() {
    Machine& m = m_;
    std::string& name = window_.sharedFileName();
    if (chooseFile(fileSnapshot, m.settings, m.exeFolder, name, m.settings.language) != 0) return;
    std::vector<uint8_t> bytes;
    SnapshotError e = readSnapshotFile(name, bytes);
    bool loaded = !e && restoreChecked(bytes);
    window_.redrawScreen();
    window_.refreshStatusBar();
    window_.refreshMenuStates();
    if (loaded) window_.options().rememberRecentFile(RecentKind::snapshot, name);
    if (loaded)
        informationBox(rowSnapshotLoaded, m.settings.language, name);
    else if (e)
        informationBox(rowSnapshotError, m.settings.language, snapshotMessage(e, m.settings.language).toStdString());
}

bool SnapshotCommands::restoreFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    SnapshotError e = readSnapshotFile(path, bytes);
    if (e) {
        informationBox(rowSnapshotError, m_.settings.language, snapshotMessage(e, m_.settings.language).toStdString());
        return false;
    }
    bool loaded = restoreChecked(bytes);
    window_.redrawScreen();
    window_.refreshStatusBar();
    window_.refreshMenuStates();
    return loaded;
}

}  // namespace morvix
