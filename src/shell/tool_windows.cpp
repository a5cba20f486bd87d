/*
 * Opens the tool windows and holds a pointer to each one that lasts. An opener creates its window
 * only when the pointer is null. The pointers turn null by themselves when a window is deleted,
 * and forget() clears those of the tape unit and the help earlier, while they are still closing.
 * The settings dialog runs through a function and leaves no pointer here.
 */
#include "shell/tool_windows.h"

#include "shell/debugger_dialog.h"
#include "shell/graphic_keyboard.h"
#include "shell/help_window.h"
#include "shell/main_window.h"
#include "shell/mapping_dialog.h"
#include "shell/settings_dialog.h"
#include "shell/tape_unit_dialog.h"

namespace morvix {

ToolWindows::ToolWindows(MainWindow& window) : window_(window) {}

void ToolWindows::openDebugger() {
    if (debugger_) return;  // one window at a time
    debugger_ = new DebuggerDialog(window_);
    debugger_->show();
}

void ToolWindows::openKeyboardMapping() {
    if (!mapping_) {
        mapping_ = new MappingDialog(window_.machine(), &window_);
        // Set once, at creation: later openings reuse the same window and its callbacks.
        mapping_->onClosed = [this] { window_.refreshMenuStates(); };
        // A preference that was not set yet counts as not symbolic.
        mapping_->symbolicInUse = [this] { return window_.desktopSettings().symbolicKeyboard.value_or(false); };
        mapping_->usePositional = [this] { window_.setSymbolicKeyboard(false); };
    }
    mapping_->showMapping();
}

void ToolWindows::openGraphicKeyboard() {
    if (!graphicKeyboard_) {
        graphicKeyboard_ = new GraphicKeyboard(window_.machine(), window_.machine().settings.language, &window_);
        graphicKeyboard_->show();
    }
    graphicKeyboard_->raise();  // one already open comes to the front
}

void ToolWindows::openTapeUnit() {
    if (!tapeUnit_) {
        tapeUnit_ = new TapeUnitDialog(window_);
        tapeUnit_->show();
    }
}

void ToolWindows::openHelp() {
    if (!help_) {
        help_ = new HelpWindow(window_, window_.machine().settings.language);
        help_->show();
    }
}

void ToolWindows::openSettings() { runSettingsDialog(window_); }

DebuggerDialog* ToolWindows::debugger() const { return debugger_; }
MappingDialog* ToolWindows::mapping() const { return mapping_; }
GraphicKeyboard* ToolWindows::graphicKeyboard() const { return graphicKeyboard_; }
TapeUnitDialog* ToolWindows::tapeUnit() const { return tapeUnit_; }
HelpWindow* ToolWindows::help() const { return help_; }

void ToolWindows::setLanguage(int language) {
    if (graphicKeyboard_) graphicKeyboard_->setLanguage(language);
    if (help_) help_->setLanguage(language);
    if (debugger_) debugger_->setLanguage(language);
}

void ToolWindows::refreshTapeUnit() {
    if (tapeUnit_) tapeUnit_->refresh();
}

// Also called by the typing dialog, whose pointer the typing commands hold. The pointers are
// cleared before the menus are refreshed, so that the menus see the window as closed.
void ToolWindows::forget(QWidget* window) {
    window_.typing().forgetDialog(window);
    if (window == tapeUnit_) tapeUnit_ = nullptr;
    if (window == help_) help_ = nullptr;
    window_.refreshMenuStates();
}

// Deleting a null pointer does nothing, so windows that are not open need no test.
void ToolWindows::deleteWindows() {
    delete debugger_;
    delete mapping_;
    delete graphicKeyboard_;
}

}  // namespace morvix
