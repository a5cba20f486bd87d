// The menu commands, the tool windows and the screenshots.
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

}  // namespace

void MainWindow::command(int id) {
    Machine& m = *m_;
    switch (id) {
        case cmdLoadTape: media_->loadTape(); break;
        case cmdUnloadTape: media_->unloadTape(); break;
        case cmdLoadSd: media_->loadSd(); break;
        case cmdUnloadSd: media_->unloadSd(); break;
        case cmdScreenshot: menuScreenshot(); break;
        case cmdSaveSnapshot: menuSaveSnapshot(); break;
        case cmdRestoreSnapshot: menuRestoreSnapshot(); break;
        case cmdPause: setPausedState(!m.paused); break;
        case cmdWarp: setWarpToggle(!warp_.toggled); break;
        case cmdInitProgram:
            if (typing_.state != 0) stopTyping();  // a paste has no Quit button
            initProgram(m);
            break;
        case cmdHardReset: media_->hardReset(); break;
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





void MainWindow::hardResetMachine() { hardReset(*m_); }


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

}  // namespace morvix
