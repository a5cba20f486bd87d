// The menu's commands, each handed to the part that carries it out.
#include "machine/machine.h"
#include "shell/about_dialog.h"
#include "shell/main_window.h"

namespace morvix {

// The menu is refreshed once after the switch, even for an id that no case handles. Pause and warp
// pass the opposite of the present state, so one command switches both on and off.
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
        // Queued, so that the window closes from the event loop after this function has returned,
        // not while refreshMenuStates still has to run on it.
        case cmdExit: QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection); break;
        case cmdDebugger: tools_->openDebugger(); break;
        case cmdSimulateKeyboard: typing_->openDialog(); break;
        case cmdPaste: typing_->typeClipboard(); break;
        case cmdSettings: tools_->openSettings(); break;
        case cmdTapeUnit: tools_->openTapeUnit(); break;
        case cmdHelp: tools_->openHelp(); break;
        // The box is modal, so the refresh below waits until the user has closed it.
        case cmdAbout: showAboutBox(this, m.settings.language, versionText_); break;
        case cmdKeyboardMapping: tools_->openKeyboardMapping(); break;
        case cmdGraphicKeyboard: tools_->openGraphicKeyboard(); break;
        default: break;  // the other commands arrive with their features
    }
    refreshMenuStates();
}

// Resets the machine directly, whereas the menu's cmdHardReset goes through media_->hardReset().
void MainWindow::hardResetMachine() { hardReset(*m_); }

}  // namespace morvix
