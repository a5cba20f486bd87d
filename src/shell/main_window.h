// The main window: the picture, the menu and the status bar, the 1 ms tick
// that fills the sound buffers (and so runs the machine), the keyboard,
// start-up and shutdown. The commands and the media are the business of the
// classes it wires to the menus: MediaCommands, SnapshotCommands,
// TypingCommands, ToolWindows, DesktopOptions and MachineNotices.
#pragma once

#include <QCoreApplication>
#include <QMainWindow>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

#include "host/sdl_audio.h"
#include "host/sdl_joysticks.h"
#include "machine/machine.h"
#include "input/symbolic_keys.h"
#include "shell/desktop_options.h"
#include "shell/machine_notices.h"
#include "shell/main_menu.h"
#include "shell/media_commands.h"
#include "shell/shell_logic.h"
#include "shell/snapshot_commands.h"
#include "shell/tool_windows.h"
#include "shell/typing_commands.h"
#include "shell/warp.h"

class QAction;
class QMenu;

namespace morvix {

class DebuggerDialog;
class QtScreen;
class ScreenOverlay;
class StatusParts;

class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    MainWindow();
    ~MainWindow() override;

    // The start-up sequence; `files` are mounted afterwards by extension.
    void start(const QStringList& files = {});

    Machine& machine() { return *m_; }
    SdlAudio& audio() { return audio_; }
    SdlJoysticks& joysticks() { return joysticks_; }
    QtScreen* screen() const { return screen_; }
    StatusParts* statusParts() const { return status_; }
    const MainMenu& mainMenu() const { return menu_; }
    const std::string& version() const { return versionText_; }
    bool fullScreenMode() const { return fullScreen_; }
    bool isClosed() const { return closed_; }
    bool closingForSignal() const { return signalled_; }
    // SIGTERM, SIGINT, SIGHUP: every box and dialog is cancelled, those still
    // to come are dropped, and the window closes without a question (a medium
    // that cannot be written back goes to a recovery file).
    void closeForSignal();
    uint64_t tickCount() const { return ticks_; }
    const Warp& warp() const { return warp_; }
    int tickInterval() const { return timer_.interval(); }

    // Operations the rest of the program calls.
    void setPausedState(bool on);
    void resizeToZoom();
    void zoomFromWindow();
    void setFullScreen(bool on);
    void setLanguageTexts();
    void refreshStatusBar();
    void refreshMenuStates();
    void fatalError(int row);
    bool confirmBox(int row);
    void presentFrame();
    void redrawScreen();
    void command(int id);
    // The tape and SD image: mounting, unloading, files named or dropped.
    MediaCommands& media() { return *media_; }
    // The notices of the emulation, in boxes.
    MachineNotices& notices() { return *notices_; }
    // The file-name buffer the file dialogs share.
    std::string& sharedFileName() { return sharedName_; }
    // Snapshots of the machine and screenshots.
    SnapshotCommands& snapshots() { return *snapshots_; }
    // A restored snapshot says whether it was taken in full screen: the flag
    // follows, the presentation stays.
    void setFullScreenFlag(bool on) { fullScreen_ = on; }
    // What a key did, where no box is shown: in the status bar, or over the
    // picture in full screen.
    void tell(const QString& text);
    void hardResetMachine();

    // Keyboard simulation: typed text, its sources and its window.
    TypingCommands& typing() { return *typing_; }

    // The tool windows, one of each.
    ToolWindows& tools() { return *tools_; }
    // Warp on or off from the menu toggle.
    void setWarpToggle(bool on);
    // Lets go of what host keys hold down (VG5000 keys, keypad joystick
    // directions, F1's plain colours, F2's warp): for when their key-ups will
    // not reach this window. Keys the graphic keyboard's mouse holds stay.
    void releaseHostKeys();

    // The desktop program's own options ("morvix-desktop.ini") and the
    // recent files of the File menu.
    DesktopOptions& options() { return *options_; }
    // Keys held now are released the way they were pressed.
    void setSymbolicKeyboard(bool on);
    // The picture follows the zoom and the fit chosen.
    void fitPicture();

    // Called once, when the first frame has been presented (benchmarks).
    std::function<void()> onFirstFrame;

signals:
    // The tape's position, length or mounting changed, seen at most once a
    // presented frame.
    void tapeMoved();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool focusNextPrevChild(bool) override { return false; }  // Tab is a VG5000 key
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void startSettings();
    void loadFirmware();
    void openAudio();
    void keyboardBackToPicture();
    void tick();
    void noteTapeMovement();
    void fillAudioBuffer();
    void adjustTickRate();
    void machineFrame();
    void presentChanges();
    void presentRows(uint32_t gridRows);
    void setWarpKey(bool held);
    void warpChanged(bool wasOn);
    void buildShortcuts();
    bool shortcutKey(int key);
    int barsHeight() const;
    QSize fitToScreen(QSize client, QSize chrome) const;
    void shutDown();
    void keepMediaForSignal();
    void showRecoveryNote();
    void showPauseState();
    // The pause or warp's speed: the status bar's fourth part, over the
    // picture in full screen.
    void setStatusNote(const QString& text);

    std::unique_ptr<Machine> m_;
    SdlAudio audio_;
    SdlJoysticks joysticks_;
    QtScreen* screen_ = nullptr;
    ScreenOverlay* overlay_ = nullptr;
    StatusParts* status_ = nullptr;
    MainMenu menu_;
    std::unique_ptr<MediaCommands> media_;
    std::unique_ptr<SnapshotCommands> snapshots_;
    std::unique_ptr<TypingCommands> typing_;
    std::unique_ptr<ToolWindows> tools_;
    std::unique_ptr<DesktopOptions> options_;
    std::unique_ptr<MachineNotices> notices_;
    QTimer timer_;
    struct TapeSeen {
        int32_t position = -1, length = -1;
        bool loaded = false;
        bool operator==(const TapeSeen&) const = default;
    } tapeSeen_;
    Warp warp_;
    std::string versionText_;
    std::string sharedName_;  // the file-name buffer of the screenshot and snapshot dialogs
    SymbolicKeys symbolicKeys_;
    bool shownPaused_ = false;  // what the title and status bar say
    bool fullScreen_ = false;
    bool closed_ = false;
    bool signalled_ = false;  // closing for a signal: no more boxes
    bool aboutAtStart_ = false;  // a first start shows the about box over the window
    bool firstFrameSeen_ = false;
    bool shown_ = false;  // the window has had its real size at least once
    QSize cappedSize_;    // the size the zoom asked for was cut to, while the window keeps it
    uint64_t ticks_ = 0;
    int shownSdKb_ = -1;  // the card address the status bar shows, in KB
};

}  // namespace morvix
