// The desktop program's own options and the recent files: the menu items
// they add to File and Options, their texts, and "morvix-desktop.ini".
#pragma once

#include <QObject>

#include <string>

#include "host/sdl_audio.h"
#include "shell/desktop_settings.h"

class QAction;
class QMenu;

namespace morvix {

class MainWindow;
struct MainMenu;

class DesktopOptions : public QObject {
    Q_OBJECT

public:
    explicit DesktopOptions(MainWindow& window);

    const DesktopSettings& settings() const { return settings_; }
    // Read at start; a first start picks the keyboard mode from the host's layout.
    void load();
    // False, with `why` naming the file and the reason, when not written.
    bool save(std::string& why);
    // The items go into the File and Options menus.
    void buildMenus(const MainMenu& menu);
    void setTexts();

    // The keyboard mode alone: the window lets go of the keys held first.
    void setSymbolicKeyboard(bool on);
    void setPictureFit(PictureFit fit);
    void setAudioBuffers(int count);
    // A tape, SD image or snapshot just opened goes first in the list.
    void rememberRecentFile(RecentKind kind, const std::string& path);
    // A file gone or failed leaves the list.
    void forgetRecentFile(const std::string& path);
    // The newest file of `kind` on Recent files; empty when there is none.
    std::string lastRecentFile(RecentKind kind) const;

private:
    void refreshMenus();

    MainWindow& window_;
    DesktopSettings settings_;
    struct Menu {
        QMenu* recent = nullptr;
        QAction* symbolic = nullptr;
        QMenu* picture = nullptr;
        QAction* fits[3] = {};
        QMenu* latency = nullptr;
        QAction* buffers[maxAudioBuffers + 1] = {};
    } menu_;
};

}  // namespace morvix
