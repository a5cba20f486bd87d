// The menu bar: four popups with the commands 9001-9302, their texts set
// from the table of messages by language, their keys in Qt's shortcut column.
#pragma once

#include <functional>
#include <map>

class QAction;
class QMenu;
class QMenuBar;

namespace morvix {

enum Command : int {
    cmdLoadTape = 9001,
    cmdUnloadTape = 9002,
    cmdLoadSd = 9003,
    cmdUnloadSd = 9004,
    cmdRecentFiles = 9005,  // ours: the submenu of recent files
    cmdSimulateKeyboard = 9009,
    cmdScreenshot = 9010,
    cmdSaveSnapshot = 9011,
    cmdRestoreSnapshot = 9012,
    cmdPause = 9020,
    cmdInitProgram = 9021,
    cmdHardReset = 9022,
    cmdWarp = 9023,  // ours: the machine as fast as the host allows
    cmdExit = 9099,
    cmdPaste = 9040,  // Edit > Paste: types the clipboard
    cmdSettings = 9101,
    cmdKeyboardMapping = 9102,
    cmdGraphicKeyboard = 9201,
    cmdTapeUnit = 9202,
    cmdDebugger = 9203,
    cmdHelp = 9301,
    cmdAbout = 9302,
};

struct MainMenu {
    QMenu* popups[4] = {};  // File, Options, Tools, Help
    QMenu* edit = nullptr;  // between File and Options
    std::map<int, QAction*> items;
    QAction* item(int id) const;
};

void buildMainMenu(QMenuBar* bar, MainMenu& menu, const std::function<void(int)>& dispatch);
void setMenuTexts(MainMenu& menu, int language);

}  // namespace morvix
