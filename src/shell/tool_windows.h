// The tool windows the menus open, one of each: the debugger, the key
// mapping, the graphic keyboard, the tape unit, the help and the settings.
// A second command brings the open one forward instead of opening another.
#pragma once

#include <QPointer>

class QWidget;

namespace morvix {

class DebuggerDialog;
class GraphicKeyboard;
class HelpWindow;
class MainWindow;
class MappingDialog;
class TapeUnitDialog;

class ToolWindows {
public:
    explicit ToolWindows(MainWindow& window);
    ToolWindows(const ToolWindows&) = delete;
    ToolWindows& operator=(const ToolWindows&) = delete;

    void openDebugger();
    void openKeyboardMapping();
    void openGraphicKeyboard();
    void openTapeUnit();
    void openHelp();
    void openSettings();

    // Null while closed.
    DebuggerDialog* debugger() const;
    MappingDialog* mapping() const;
    GraphicKeyboard* graphicKeyboard() const;
    TapeUnitDialog* tapeUnit() const;
    HelpWindow* help() const;

    // The open windows follow a new language (the tape unit with its refresh).
    void setLanguage(int language);
    void refreshTapeUnit();
    // A tool window that is closing: its command may open a new one.
    void forget(QWidget* window);
    // The windows that show the machine go before it.
    void deleteWindows();

private:
    MainWindow& window_;
    QPointer<MappingDialog> mapping_;  // kept once made: it remembers the selected key
    QPointer<GraphicKeyboard> graphicKeyboard_;
    QPointer<DebuggerDialog> debugger_;
    QPointer<TapeUnitDialog> tapeUnit_;
    QPointer<HelpWindow> help_;
};

}  // namespace morvix
