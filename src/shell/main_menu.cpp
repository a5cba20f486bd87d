/*
 * Builds the menu bar from tables of command ids and labels it in a separate step. buildMainMenu
 * creates the popups and actions without texts and records them in MainMenu; setMenuTexts then
 * fills in the words and can be called again whenever the language changes. A triggered action
 * passes its id to the one dispatch function, so no command is carried out here.
 */
#include "shell/main_menu.h"

#include <QCoreApplication>
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include "shell/languages.h"
#include "shell/message_boxes.h"

namespace morvix {

namespace {

// Menu layout: command ids in order, 0 for a separator.
const int fileItems[] = {cmdLoadTape, cmdUnloadTape, cmdLoadSd, cmdUnloadSd, cmdSimulateKeyboard, 0,
                         cmdScreenshot, cmdSaveSnapshot, cmdRestoreSnapshot, 0, cmdPause,
                         cmdWarp, cmdInitProgram, cmdHardReset, 0, cmdExit};
const int optionItems[] = {cmdSettings, cmdKeyboardMapping};
const int toolItems[] = {cmdGraphicKeyboard, cmdTapeUnit, cmdDebugger};
const int helpItems[] = {cmdHelp, cmdAbout};
const int editItems[] = {cmdPaste};

// Text rows: the four popups, then each command.
const int popupRows[4] = {48, 59, 62, 66};
// The second number is the row given to qtText. cmdWarp and cmdPaste have no row; setMenuTexts
// labels them through translated().
const std::pair<int, int> itemRows[] = {
    {cmdLoadTape, 49}, {cmdUnloadTape, 50}, {cmdLoadSd, 46}, {cmdUnloadSd, 47},
    {cmdSimulateKeyboard, 51}, {cmdScreenshot, 52}, {cmdSaveSnapshot, 53}, {cmdRestoreSnapshot, 54},
    {cmdPause, 55}, {cmdInitProgram, 56}, {cmdHardReset, 57}, {cmdExit, 58},
    {cmdSettings, 60}, {cmdKeyboardMapping, 61}, {cmdGraphicKeyboard, 63}, {cmdTapeUnit, 64},
    {cmdDebugger, 65}, {cmdHelp, 67}, {cmdAbout, 68},
};

// The keys shown in the menus' shortcut column. F12, F11 and F8 act at once,
// without the item's file dialog (MainWindow catches their shortcut).
const std::pair<int, QKeySequence> shortcuts[] = {
    {cmdScreenshot, QKeySequence(Qt::Key_F12)},
    {cmdSaveSnapshot, QKeySequence(Qt::Key_F11)},
    {cmdRestoreSnapshot, QKeySequence(Qt::Key_F8)},
    {cmdPause, QKeySequence(Qt::Key_Pause)},
    {cmdInitProgram, QKeySequence(Qt::Key_Escape)},
    {cmdDebugger, QKeySequence(Qt::Key_F9)},
    // As terminals have it: Ctrl+V alone belongs to the VG5000.
    {cmdPaste, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V)},
};

}  // namespace

// Null for an id that has no action; find() keeps a lookup from adding an empty entry to the map.
QAction* MainMenu::item(int id) const {
    auto it = items.find(id);
    return it == items.end() ? nullptr : it->second;
}

void buildMainMenu(QMenuBar* bar, MainMenu& menu, const std::function<void(int)>& dispatch) {
    // Popups 0 to 3 go into menu.popups; 4 is the Edit menu, kept apart so that the popup numbers
    // still match popupRows.
    auto fill = [&](int popup, const int* ids, size_t count) {
        QMenu* m = bar->addMenu(QString());
        m->setObjectName(QString("popup%1").arg(popup));
        if (popup < 4) menu.popups[popup] = m;
        else menu.edit = m;
        for (size_t i = 0; i < count; ++i) {
            if (ids[i] == 0) {
                m->addSeparator();
                continue;
            }
            int id = ids[i];
            QAction* a = m->addAction(QString());
            a->setObjectName(QString("command%1").arg(id));
            a->setData(id);
            // The lambda holds its own copies of dispatch and id, since it runs long after this
            // function has returned.
            QObject::connect(a, &QAction::triggered, [dispatch, id] { dispatch(id); });
            menu.items[id] = a;
        }
    };
    fill(0, fileItems, std::size(fileItems));
    fill(1, optionItems, std::size(optionItems));
    fill(2, toolItems, std::size(toolItems));
    fill(3, helpItems, std::size(helpItems));
    fill(4, editItems, std::size(editItems));
    // fill() appends, which left Edit last; inserting it before Options moves it, giving File,
    // Edit, Options, Tools, Help.
    bar->insertMenu(menu.popups[1]->menuAction(), menu.edit);
    menu.edit->setObjectName("popupEdit");
    menu.items[cmdPause]->setCheckable(true);
    for (auto [id, key] : shortcuts) {
        // Each id in shortcuts must also be in one of the layouts above: operator[] would
        // otherwise add a null action and this call would go through it.
        menu.items[id]->setShortcut(key);
        menu.items[id]->setAutoRepeat(false);  // a held key acts once
    }
    // A click flips the check mark before dispatch runs. Setting it from code with setChecked does
    // not emit triggered, so it dispatches nothing.
    menu.items[cmdWarp]->setCheckable(true);
}

void setMenuTexts(MainMenu& menu, int language) {
    for (int p = 0; p < 4; ++p)
        if (menu.popups[p]) menu.popups[p]->setTitle(qtText(popupRows[p], language));
    for (auto [id, row] : itemRows)
        if (QAction* a = menu.item(id)) a->setText(qtText(row, language));
    // Not in the table of texts: a command of our own.
    if (menu.edit) menu.edit->setTitle(translated(language, "Menus", QT_TRANSLATE_NOOP("Menus", "&Edit")));
    // QT_TRANSLATE_NOOP only marks the literal for lupdate. The context has to be "Menus" in both
    // places, or the lookup misses and the English text is shown.
    if (QAction* a = menu.item(cmdPaste)) a->setText(translated(language, "Menus", QT_TRANSLATE_NOOP("Menus", "Paste")));
    if (QAction* a = menu.item(cmdWarp))
        a->setText(translated(language, "Menus", QT_TRANSLATE_NOOP("Menus", "Warp (hold F2)")));
}

}  // namespace morvix
