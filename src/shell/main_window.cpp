#include "shell/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QWindow>

#include <cerrno>
#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

#include "host/qt_screen.h"
#include "machine/firmware.h"
#include "peripherals/cassette.h"
#include "peripherals/sd_card.h"
#include "persistence/read_file.h"
#include "persistence/replace_file.h"
#include "persistence/settings_file.h"
#include "shell/about_dialog.h"
#include "shell/debugger_dialog.h"
#include "shell/languages.h"
#include "shell/mapping_dialog.h"
#include "persistence/medium_recovery.h"
#include "shell/message_boxes.h"
#include "shell/reason_texts.h"
#include "shell/screen_overlay.h"
#include "shell/status_bar.h"
#include "shell/texts.h"

namespace morvix {

namespace {

// How long a refusal stays in the status bar.
constexpr int statusMessageMs = 10000;

// How long a key's word stays over the picture in full screen.
constexpr int overlayMessageMs = 5000;

}  // namespace

MainWindow::MainWindow() : m_(makeMachine()) {
    setObjectName("morvixMainWindow");
    setWindowIcon(QIcon(":/morvix/morvix.png"));
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    setBoxOwner(this);
    followLanguage(&m_->settings.language);
    media_ = std::make_unique<MediaCommands>(*this);
    snapshots_ = std::make_unique<SnapshotCommands>(*this);
    typing_ = std::make_unique<TypingCommands>(*this);
    tools_ = std::make_unique<ToolWindows>(*this);
    options_ = std::make_unique<DesktopOptions>(*this);
    notices_ = std::make_unique<MachineNotices>(*this);

    screen_ = new QtScreen(this);
    screen_->setObjectName("morvixScreen");
    setCentralWidget(screen_);
    overlay_ = new ScreenOverlay(screen_);

    buildMainMenu(menuBar(), menu_, [this](int id) { command(id); });
    buildShortcuts();
    options_->buildMenus(menu_);
    refreshMenuStates();  // "Unload tape" and the later features start greyed
    // A menu closed with Escape would leave the menu bar the keyboard: typed
    // letters would open menus. The keyboard goes back to the picture.
    for (QMenu* popup : {menu_.popups[0], menu_.popups[1], menu_.popups[2], menu_.popups[3], menu_.edit})
        if (popup)
            connect(popup, &QMenu::aboutToHide, this,
                    [this] { QMetaObject::invokeMethod(this, [this] { keyboardBackToPicture(); }, Qt::QueuedConnection); });
    menuBar()->installEventFilter(this);

    status_ = new StatusParts;
    statusBar()->addWidget(status_, 1);
    statusBar()->setSizeGripEnabled(true);

    versionText_ = versionText();

    m_->hooks.context = this;
    m_->hooks.presentFrame = [](void* self) { static_cast<MainWindow*>(self)->machineFrame(); };
    m_->hooks.refreshStatusBar = [](void* self) { static_cast<MainWindow*>(self)->refreshStatusBar(); };
    m_->hooks.resizeToZoom = [](void* self) { static_cast<MainWindow*>(self)->resizeToZoom(); };
    m_->hooks.tapeChanged = [](void* self) {
        auto* w = static_cast<MainWindow*>(self);
        w->refreshMenuStates();
        w->tools().refreshTapeUnit();
    };
    m_->hooks.sdChanged = [](void* self) { static_cast<MainWindow*>(self)->refreshMenuStates(); };

    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(1);
    connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
}

MainWindow::~MainWindow() {
    audio_.setPlayedNotice(nullptr, nullptr);
    tools_->deleteWindows();
    timer_.stop();
    m_->hooks = {};
    forgetLanguage(&m_->settings.language);
}

void MainWindow::start(const QStringList& files) {
    startSettings();
    // The presentation exists with the window; the picture starts black.
    joysticks_.open();  // without it, the keypad alone drives the joysticks
    resizeToZoom();
    show();
    resizeToZoom();  // again, now that the window system has placed the bars
    shown_ = true;
    activateWindow();
    setFocus(Qt::ActiveWindowFocusReason);  // key events come to the window itself
    // Boxes go over the window once the window system has placed it, not
    // in a corner of the screen.
    QElapsedTimer waited;
    waited.start();
    while (!windowHandle()->isExposed() && waited.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (aboutAtStart_) {
        showAboutBox(this, m_->settings.language, versionText_);
        if (closed_) return;  // closed from behind the about box
    }
    openAudio();
    if (closed_) return;
    timer_.start();
    loadFirmware();
    hardReset(*m_);
    refreshMenuStates();
    showRecoveryNote();
    for (const QString& file : files) {
        if (signalled_ || closed_) break;  // the boxes of the files left would come with no window
        media_->openFile(file);
    }
}

// Genuine images in the firmware folders take the place of ours; a file of
// the wrong size is named and left out.
void MainWindow::loadFirmware() {
    FirmwareReport report = loadFirmwareFiles(*m_, firmwareFolders());
    for (const std::string& message : report.messages) {
        if (signalled_) break;
        MessageBox box(QMessageBox::Warning, qtText(rowWarningTitle, m_->settings.language), fromUtf8(message),
                        QMessageBox::Ok);
        box.setObjectName("morvixFirmwareBox");
        box.exec();
    }
}

void MainWindow::startSettings() {
    Machine& m = *m_;
    m.exeFolder = workingFolder();
    defaultSettings(m.settings);
    std::string ini = m.exeFolder + settingsFileName;
    if (struct stat st {}; ::stat(ini.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        std::fprintf(stderr, "morvix: %s: not a regular file; the settings are neither read from it nor written to it\n",
                     ini.c_str());
    if (!loadSettingsFile(ini, m.settings)) {
        defaultSettings(m.settings);
        // A first start speaks the user's language; later the settings decide.
        if (access(ini.c_str(), F_OK) != 0) m.settings.language = systemLanguage();
        useQtTranslations(m.settings.language);
        aboutAtStart_ = true;  // once the window shows
    }
    options_->load();
    // morvix.ini keeps a third language as English; the desktop file names it.
    const int desktopLanguage = languageForCode(options_->settings().language);
    if (m.settings.language == languageEnglish && desktopLanguage > languageEnglish && languageHeld(desktopLanguage))
        m.settings.language = desktopLanguage;
    fitPicture();
    updateRowPeriod(m);
    setLanguageTexts();
    m.mem.romWriteFloor = 0x4000;
    m.mem.ramTop = ramTopFor(m.settings.ramSizeIndex);
}

void MainWindow::openAudio() {
    if (!audio_.open()) {
        // The fixed text, then the sound library's own reason.
        std::string text = "waveOutOpen failed";
        if (!audio_.openError().empty()) text += "\n" + audio_.openError();
        plainErrorBox("Erreur", text.c_str());
        return;
    }
    // Each buffer the device has played is a tick of its own, posted from
    // the device's thread: it is refilled at once, without polling for it.
    audio_.setPlayedNotice([](void* self) {
        auto* w = static_cast<MainWindow*>(self);
        QMetaObject::invokeMethod(w, [w] { w->tick(); }, Qt::QueuedConnection);
    }, this);
}

// --- Presentation ------------------------------------------------------------

// A frame the scheduler finished. In warp they come thousands of times a
// second: about 50 of them are shown.
void MainWindow::machineFrame() {
    if (warp_.on() && !warp_.frameDue()) return;
    presentChanges();
    noteTapeMovement();
}

void MainWindow::noteTapeMovement() {
    const TapeImage& t = m_->tape.media;
    const TapeSeen now{t.tapePosition, t.tapeLength, t.tapeLoaded};
    if (now == tapeSeen_) return;
    tapeSeen_ = now;
    emit tapeMoved();
}

void MainWindow::presentFrame() { presentRows(allGridRows); }

// The scheduler's frames carry only the rows the renderer changed: at a
// prompt, most of them change nothing and cost nothing to show.
void MainWindow::presentChanges() { presentRows(m_->video.changedGridRows); }

void MainWindow::presentRows(uint32_t gridRows) {
    Ef9345& v = m_->video;
    screen_->present(v.screen.pixels, (v.videoRegs[regMAT] & 0x80) != 0, gridRows);
    v.changedGridRows = 0;
    if (!firstFrameSeen_) {
        firstFrameSeen_ = true;
        if (onFirstFrame) onFirstFrame();
    }
}

void MainWindow::redrawScreen() {
    for (int row = 0; row < 25; ++row) renderRow(m_->video, row);
    presentFrame();
}

// --- Texts, status and menu states --------------------------------------------

void MainWindow::setLanguageTexts() {
    useQtTranslations(m_->settings.language);
    showPauseState();  // the title, with the pause if there is one
    setMenuTexts(menu_, m_->settings.language);
    options_->setTexts();
    menuBar()->update();
    // The tool windows open meanwhile follow (the tape unit with its refresh).
    tools_->setLanguage(m_->settings.language);
}

void MainWindow::tell(const QString& text) {
    if (fullScreen_)
        overlay_->flash(text, true, overlayMessageMs);
    else
        statusBar()->showMessage(text, statusMessageMs);
}

void MainWindow::refreshStatusBar() {
    if (fullScreen_) return;
    const Machine& m = *m_;
    const TapeImage& t = m.tape.media;
    status_->setPartText(0, fromUtf8(statusMachineText(m.settings)));
    status_->setPartText(1, fromUtf8(statusTapeText(m.settings, t.tapeLoaded, t.tapePosition, t.tapeLength)));
    status_->setPartText(2, fromUtf8(statusSdText(m.settings, m.sd.cardAddress, m.sd.media.cardCapacity)));
    shownSdKb_ = m.sd.cardAddress / 1024;
}

void MainWindow::refreshMenuStates() {
    // Both edit what the mapping dialog shows: greyed while it is open. The
    // keyboard simulation window keeps the settings and the key map as they are.
    bool mapping = tools_->mapping() && tools_->mapping()->isOpen();
    bool typing = typing_->dialog();
    menu_.item(cmdKeyboardMapping)->setEnabled(!mapping && !typing);
    menu_.item(cmdSettings)->setEnabled(!mapping && !typing);
    menu_.item(cmdLoadTape)->setEnabled(true);
    menu_.item(cmdUnloadTape)->setEnabled(m_->tape.media.tapeLoaded);
    menu_.item(cmdLoadSd)->setEnabled(true);
    menu_.item(cmdUnloadSd)->setEnabled(!m_->settings.sdPath.empty());
    menu_.item(cmdPause)->setChecked(m_->paused);
    menu_.item(cmdWarp)->setChecked(warp_.toggled);
}

void MainWindow::setPausedState(bool on) {
    setPaused(*m_, on);
    menu_.item(cmdPause)->setChecked(m_->paused);
    if (m_->paused != shownPaused_) showPauseState();
}

void MainWindow::fatalError(int row) {
    int error = errno;
    fatalErrorBox(row, m_->settings.language, error);
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

bool MainWindow::confirmBox(int row) {
    bool wasPaused = m_->paused;
    setPausedState(true);
    bool ok = confirmationBox(row, m_->settings.language);
    setPausedState(wasPaused);
    return ok;
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (MediaCommands::opensAny(*event->mimeData())) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    if (media_->openDropped(*event->mimeData())) event->acceptProposedAction();
}

// --- Pause in the title and the status bar -----------------------------------

void MainWindow::showPauseState() {
    shownPaused_ = m_->paused;
    QString title = qtText(rowWindowTitle, m_->settings.language, versionText_);
    if (shownPaused_) title += " - Pause";
    setWindowTitle(title);
    // The fourth part also shows warp's speed, which never runs paused.
    if (shownPaused_)
        setStatusNote("Pause");
    else if (status_->partText(3) == "Pause")
        setStatusNote(QString());
}

void MainWindow::setStatusNote(const QString& text) {
    status_->setPartText(3, text);
    overlay_->setNote(text, fullScreen_);
}

// --- Shutdown -------------------------------------------------------------------

void MainWindow::closeEvent(QCloseEvent* event) {
    if (closed_) {
        event->accept();
        return;
    }
    if (signalled_) {
        keepMediaForSignal();
        shutDown();
        event->accept();
        return;
    }
    if (!media_->keepTape() || !media_->keepSd()) {
        event->ignore();
        return;
    }
    shutDown();
    event->accept();
}

void MainWindow::shutDown() {
    closed_ = true;
    audio_.setPlayedNotice(nullptr, nullptr);
    Machine& m = *m_;
    if (DebuggerDialog* debugger = tools_->debugger()) debugger->close();  // its values go into the settings
    zoomFromWindow();
    // Settings that are not written are lost at the next start: the user
    // hears of it (a terminal too), once the media are safe; after a signal
    // nobody is there to answer a box.
    std::vector<std::string> unsaved;
    const std::string ini = m.exeFolder + settingsFileName;
    if (int err = 0; !saveSettingsFile(ini, m.settings, &err)) {
        std::fprintf(stderr, "morvix: cannot write %s: %s\n", ini.c_str(), writeErrorText(err).c_str());
        unsaved.push_back("cannot write " + inQuotes(ini) + ": " + writeErrorText(err));
    }
    if (std::string why; !options_->save(why)) unsaved.push_back(why);
    saveTapeIfDirty(m);
    saveSdImageIfDirty(m);
    timer_.stop();
    if (!unsaved.empty() && !signalled_) {
        QString reasons;
        for (const std::string& why : unsaved)
            reasons += (reasons.isEmpty() ? "" : "\n") + fromUtf8(reasonText(why, m.settings.language));
        QMessageBox box(QMessageBox::Warning, qtText(rowWarningTitle, m.settings.language),
                        tr("The settings could not be saved; the next start will not have them.\n\n%1").arg(reasons),
                        QMessageBox::Ok, this);
        box.setObjectName("morvixSettingsNotSavedBox");
        box.exec();
    }
}

void MainWindow::closeForSignal() {
    signalled_ = true;
    // Boxes and dialogs first (each is cancelled), then the window, once
    // their loops have returned.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible()) dialog->reject();
    QTimer::singleShot(0, this, [this] {
        if (close() || isClosed()) QApplication::quit();
    });
}

// No one is there to answer where a medium should go: nothing is lost, and
// the program still ends.
void MainWindow::keepMediaForSignal() {
    for (const std::string& line : recoverUnsavedMedia(*m_, m_->exeFolder))
        std::fprintf(stderr, "morvix: %s\n", line.c_str());
}

void MainWindow::showRecoveryNote() {
    std::vector<std::string> files = takeRecoveryNote(m_->exeFolder);
    if (files.empty()) return;
    // The part is narrow: the names alone, which are in the data folder.
    QString names;
    for (const std::string& file : files)
        names += (names.isEmpty() ? "" : ", ") + QFileInfo(fromUtf8(file)).fileName();
    setStatusNote(tr("Changes kept in %1").arg(names));
}

}  // namespace morvix
