// The menu commands and the tool windows.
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
#include "shell/about_dialog.h"
#include "shell/debugger_dialog.h"
#include "shell/graphic_keyboard.h"
#include "shell/help_window.h"
#include "shell/settings_dialog.h"
#include "shell/tape_unit_dialog.h"
#include "shell/main_window.h"
#include "shell/mapping_dialog.h"
#include "shell/message_boxes.h"
#include "shell/texts.h"


namespace morvix {

void MainWindow::command(int id) {
    Machine& m = *m_;
    switch (id) {
        case cmdLoadTape: media_->loadTape(); break;
        case cmdUnloadTape: media_->unloadTape(); break;
        case cmdLoadSd: media_->loadSd(); break;
        case cmdUnloadSd: media_->unloadSd(); break;
        case cmdScreenshot: snapshots_->menuScreenshot(); break;
        case cmdSaveSnapshot: snapshots_->menuSaveSnapshot(); break;
        case cmdRestoreSnapshot: snapshots_->menuRestoreSnapshot(); break;
        case cmdPause: setPausedState(!m.paused); break;
        case cmdWarp: setWarpToggle(!warp_.toggled); break;
        case cmdInitProgram:
            if (typing_->feeder().state != 0) typing_->stop();  // a paste has no Quit button
            initProgram(m);
            break;
        case cmdHardReset: media_->hardReset(); break;
        case cmdExit: QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection); break;
        case cmdDebugger: openDebugger(); break;
        case cmdSimulateKeyboard: typing_->openDialog(); break;
        case cmdPaste: typing_->typeClipboard(); break;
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
    typing_->forgetDialog(window);
    if (window == tapeUnit_) tapeUnit_ = nullptr;
    if (window == help_) help_ = nullptr;
    refreshMenuStates();
}



}  // namespace morvix
