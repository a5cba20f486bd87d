// The menu commands and the file-handling parts of the main window.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

#include <cerrno>
#include <cstring>

#include "peripherals/cassette.h"
#include "peripherals/tape_listing.h"
#include "persistence/read_file.h"
#include "peripherals/sd_card.h"
#include "persistence/screenshot.h"
#include "shell/about_dialog.h"
#include "shell/debugger_dialog.h"
#include "shell/file_dialogs.h"
#include "shell/graphic_keyboard.h"
#include "shell/help_window.h"
#include "shell/settings_dialog.h"
#include "shell/tape_unit_dialog.h"
#include "shell/main_window.h"
#include "shell/reason_texts.h"
#include "shell/mapping_dialog.h"
#include "shell/message_boxes.h"
#include "shell/png_screenshot.h"
#include "shell/texts.h"


namespace morvix {

namespace {

// A name ending in .png gives a PNG; F12's numbered files are bitmaps.
ScreenshotResult writeScreenshot(const Machine& m, const std::string& path) {
    if (isPngName(path)) return savePngScreenshot(m.video.screen, m.video.dotWidth, path);
    return saveScreenshot(m.video.screen, m.video.dotWidth, path);
}

bool hasSuffix(const QString& path, const char* suffix) {
    return QFileInfo(path).suffix().compare(QLatin1String(suffix), Qt::CaseInsensitive) == 0;
}
bool isTapeFile(const QString& path) { return hasSuffix(path, "k7"); }
bool isSdFile(const QString& path) { return hasSuffix(path, "sd"); }
bool isSnapshotFile(const QString& path) { return hasSuffix(path, "mrx"); }
// Listings dropped on the window are typed.
bool isTextFile(const QString& path) { return hasSuffix(path, "bas") || hasSuffix(path, "txt"); }

std::string utf8(const QString& s) {
    QByteArray b = s.toUtf8();
    return std::string(b.constData(), size_t(b.size()));
}

}  // namespace

void MainWindow::command(int id) {
    Machine& m = *m_;
    switch (id) {
        case cmdLoadTape: loadTapeCommand(); break;
        case cmdUnloadTape: unloadTapeCommand(); break;
        case cmdLoadSd: loadSdCommand(); break;
        case cmdUnloadSd: unloadSdCommand(); break;
        case cmdScreenshot: menuScreenshot(); break;
        case cmdSaveSnapshot: menuSaveSnapshot(); break;
        case cmdRestoreSnapshot: menuRestoreSnapshot(); break;
        case cmdPause: setPausedState(!m.paused); break;
        case cmdWarp: setWarpToggle(!warp_.toggled); break;
        case cmdInitProgram:
            if (typing_.state != 0) stopTyping();  // a paste has no Quit button
            initProgram(m);
            break;
        case cmdHardReset: hardResetCommand(); break;
        case cmdExit: QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection); break;
        case cmdDebugger: openDebugger(); break;
        case cmdSimulateKeyboard: openTypingDialog(); break;
        case cmdPaste: typeClipboard(); break;
        case cmdSettings: openSettings(); break;
        case cmdTapeUnit: openTapeUnit(); break;
        case cmdHelp: openHelp(); break;
        case cmdAbout: showAboutBox(this, m.settings.language, versionText_); break;
        case cmdKeyboardMapping: openKeyboardMapping(); break;
        case cmdGraphicKeyboard: openGraphicKeyboard(); break;
        default: break;  // the other commands arrive with their features
    }
    refreshMenuStates();
}

void MainWindow::openDebugger() {
    if (debugger_) return;  // one window at a time
    debugger_ = new DebuggerDialog(*this);
    debugger_->show();
}

DebuggerDialog* MainWindow::debugger() const { return debugger_; }

void MainWindow::loadTapeCommand() {
    Machine& m = *m_;
    // The dialog works on a copy: the tape part takes the chosen name itself,
    // and an empty one (cancelled) leaves no tape mounted.
    Settings choice = m.settings;
    // With no tape mounted, the dialog opens where the last one came from.
    if (choice.tapePath.empty()) choice.tapePath = lastRecentFile(RecentKind::tape);
    std::string chosen;
    if (chooseFile(fileTape, choice, m.exeFolder, sharedName_, m.settings.language) == 0) chosen = choice.tapePath;
    // Either way the tape in use comes out: written back, or the user decides.
    if (keepDirtyTape(DirtyTapeFor::unload) && loadTape(m, true, chosen)) tapeMounted();
}

void MainWindow::unloadTapeCommand() {
    if (keepDirtyTape(DirtyTapeFor::unload)) unloadTape(*m_);
}

void MainWindow::loadSdCommand() {
    Machine& m = *m_;
    // As for the tape, the dialog works on a copy; cancelling changes
    // nothing. The image in use is then written back, or the user decides.
    Settings choice = m.settings;
    if (choice.sdPath.empty()) choice.sdPath = lastRecentFile(RecentKind::sdImage);
    if (chooseFile(fileSdImage, choice, m.exeFolder, sharedName_, m.settings.language) == 0 &&
        keepDirtySd(DirtyTapeFor::unload) && loadSdImage(m, true, choice.sdPath))
        sdImageMounted();
}

void MainWindow::sdImageMounted() {
    Machine& m = *m_;
    rememberRecentFile(RecentKind::sdImage, m.settings.sdPath);
    if (m.settings.sdEnabled || sdHintShown_) return;
    sdHintShown_ = true;
    // Queued: an image named on the command line is mounted before the window shows.
    QMetaObject::invokeMethod(
        this,
        [this] {
            MessageBox box(QMessageBox::Information, qtText(rowWarningTitle, m_->settings.language),
                            tr("The SD image is mounted, but the RB7130 SD card interface that reads "
                               "it is not fitted: MORVIX BASIC answers \"No disk interface\".\n\n"
                               "Tick \"RB7130 (SD Card)\" in Options > Settings..., then make a "
                               "File > Hard reset."),
                            QMessageBox::Ok, this);
            box.setObjectName("morvixSdNotFittedBox");
            box.exec();
        },
        Qt::QueuedConnection);
}

// A file with bytes in it but no block the VG5000 writes is most likely not
// a tape at all (a text renamed .k7): mounted as asked, with a word of it.
// A new, empty tape is what the user asked for.
void MainWindow::tapeMounted() {
    Machine& m = *m_;
    rememberRecentFile(RecentKind::tape, m.settings.tapePath);
    const TapeImage& t = m.tape.media;
    if (t.tapeLength <= 0 || !tapeListing(t).empty()) return;
    const QString path = fromUtf8(inQuotes(m.settings.tapePath));
    QMetaObject::invokeMethod(
        this,
        [this, path] {
            MessageBox box(QMessageBox::Warning, qtText(rowWarningTitle, m_->settings.language),
                            tr("No program was found on the tape %1: it holds no block that a VG5000 "
                               "writes. It is mounted all the same.")
                                .arg(path),
                            QMessageBox::Ok, this);
            box.setObjectName("morvixNoProgramOnTapeBox");
            box.exec();
        },
        Qt::QueuedConnection);
}

void MainWindow::unloadSdCommand() {
    if (keepDirtySd(DirtyTapeFor::unload)) unloadSdImage(*m_);
}

void MainWindow::openKeyboardMapping() {
    if (!mapping_) {
        mapping_ = new MappingDialog(*m_, this);
        mapping_->onClosed = [this] { refreshMenuStates(); };
        mapping_->symbolicInUse = [this] { return desktop_.symbolicKeyboard.value_or(false); };
        mapping_->usePositional = [this] { setSymbolicKeyboard(false); };
    }
    mapping_->showMapping();
}

void MainWindow::openGraphicKeyboard() {
    if (!graphicKeyboard_) {
        graphicKeyboard_ = new GraphicKeyboard(*m_, m_->settings.language, this);
        graphicKeyboard_->show();
    }
    graphicKeyboard_->raise();  // one already open comes to the front
}

bool MainWindow::mountFile(const QString& path) {
    std::string full = utf8(QFileInfo(path).absoluteFilePath());
    if (isSnapshotFile(path)) {
        bool restored = restoreSnapshotFile(full);
        if (restored) rememberRecentFile(RecentKind::snapshot, full);
        return restored;
    }
    const bool sd = isSdFile(path);
    if (!sd && !isTapeFile(path)) return false;
    // A name that does not exist is a typo, not a new tape or disk (new ones
    // are the menu's business): the mounted one stays, and the user is told.
    if (!QFileInfo::exists(path)) {
        std::string why = std::string("cannot open ") + (sd ? "SD image " : "tape file ") + inQuotes(full) + ": " +
                          std::strerror(ENOENT);
        // Told with its own reason: the next file named may be mounted (and
        // the medium's last reason replaced) before the box shows.
        (sd ? m_->sd.lastError : m_->tape.lastError) = why;
        const int code = sd ? int(noteSdOpenError) : int(noteTapeOpenError);
        QMetaObject::invokeMethod(this, [this, code, why] { showNotification(code, &why); }, Qt::QueuedConnection);
        return false;
    }
    if (!(sd ? keepDirtySd(DirtyTapeFor::unload) : keepDirtyTape(DirtyTapeFor::unload))) return false;
    bool mounted = sd ? loadSdImage(*m_, true, full) : loadTape(*m_, true, full);
    refreshMenuStates();
    if (mounted && sd)
        sdImageMounted();
    else if (mounted)
        tapeMounted();
    return mounted;
}

bool MainWindow::openFile(const QString& path) {
    if (isTextFile(path)) return typeFile(path);
    if (isTapeFile(path) || isSdFile(path) || isSnapshotFile(path)) return mountFile(path);
    MessageBox box(QMessageBox::Warning, qtText(rowWarningTitle, m_->settings.language),
                    tr("Cannot use %1: MORVIX opens .k7 tapes, .sd images, .mrx snapshots and .bas or .txt listings.")
                        .arg(fromUtf8(inQuotes(utf8(QFileInfo(path).absoluteFilePath())))),
                    QMessageBox::Ok);
    box.setObjectName("morvixUnusableFileBox");
    box.exec();
    return false;
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile() && (isTapeFile(url.toLocalFile()) || isSdFile(url.toLocalFile()) ||
                                  isSnapshotFile(url.toLocalFile()) || isTextFile(url.toLocalFile()))) {
            event->acceptProposedAction();
            return;
        }
}

void MainWindow::dropEvent(QDropEvent* event) {
    for (const QUrl& url : event->mimeData()->urls()) {
        if (!url.isLocalFile()) continue;
        QString path = url.toLocalFile();
        if (openFile(path)) {
            event->acceptProposedAction();
            return;
        }
    }
}

void MainWindow::hardResetMachine() { hardReset(*m_); }

// The reset reads the tape and the SD image again: a changed medium that
// cannot be written back is the user's to decide about first.
void MainWindow::hardResetCommand() {
    if (keepDirtyTape(DirtyTapeFor::unload) && keepDirtySd(DirtyTapeFor::unload)) hardResetMachine();
}

// --- Tool windows: one of each, opened by their command ---------------------------

void MainWindow::openSettings() { runSettingsDialog(*this); }

void MainWindow::openTapeUnit() {
    if (!tapeUnit_) {
        tapeUnit_ = new TapeUnitDialog(*this);
        tapeUnit_->show();
    }
}

void MainWindow::openHelp() {
    if (!help_) {
        help_ = new HelpWindow(*this, m_->settings.language);
        help_->show();
    }
}

void MainWindow::refreshTapeUnit() {
    if (tapeUnit_) tapeUnit_->refresh();
}

void MainWindow::forgetToolWindow(QWidget* window) {
    if (window == typingDialog_) typingDialog_ = nullptr;
    if (window == tapeUnit_) tapeUnit_ = nullptr;
    if (window == help_) help_ = nullptr;
    refreshMenuStates();
}

void MainWindow::quickScreenshot() {
    Machine& m = *m_;
    bool wasPaused = m.paused;
    setPausedState(true);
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
    if (!fullScreen_) {
        informationBox(titleRow, m.settings.language, text);
    } else {
        // In full screen a box would hide the picture: the note says it instead.
        std::string said = titleRow == rowScreenshotSaved ? baseName(text) : reasonText(text, m.settings.language);
        tell(tr("%1: %2").arg(qtText(titleRow, m.settings.language), fromUtf8(said)));
    }
    setPausedState(wasPaused);
}

void MainWindow::menuScreenshot() {
    Machine& m = *m_;
    if (chooseFile(fileScreenshot, m.settings, m.exeFolder, sharedName_, m.settings.language) != 0) return;
    ScreenshotResult r = writeScreenshot(m, sharedName_);
    if (r.written)
        informationBox(rowScreenshotSaved, m.settings.language, sharedName_);
    else
        informationBox(rowScreenshotError, m.settings.language, reasonText(r.reason, m.settings.language));
}

bool MainWindow::keepDirtyTape(DirtyTapeFor purpose) { return unsaved_->keepTape(purpose); }

bool MainWindow::keepDirtySd(DirtyTapeFor purpose) { return unsaved_->keepSd(purpose); }

}  // namespace morvix
