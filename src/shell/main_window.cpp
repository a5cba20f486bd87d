#include "shell/main_window.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QAction>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QStatusBar>
#include <QWindow>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <unistd.h>

#include "host/audio_samples.h"
#include "host/qt_keys.h"
#include "host/qt_screen.h"
#include "input/keyboard.h"
#include "machine/firmware.h"
#include "peripherals/cassette.h"
#include "peripherals/printer.h"
#include "peripherals/sd_card.h"
#include "persistence/replace_file.h"
#include "persistence/settings_file.h"
#include "shell/about_dialog.h"
#include "shell/debugger_dialog.h"
#include "shell/languages.h"
#include "shell/mapping_dialog.h"
#include "shell/message_boxes.h"
#include "shell/screen_overlay.h"
#include "shell/status_bar.h"
#include "shell/texts.h"

namespace morvix {

MainWindow::MainWindow() : m_(makeMachine()) {
    setObjectName("morvixMainWindow");
    setWindowIcon(QIcon(":/morvix/morvix.png"));
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    placeBoxesOver(this);
    followLanguage(&m_->settings.language);

    screen_ = new QtScreen(this);
    screen_->setObjectName("morvixScreen");
    setCentralWidget(screen_);
    overlay_ = new ScreenOverlay(screen_);

    buildMainMenu(menuBar(), menu_, [this](int id) { command(id); });
    buildShortcuts();
    buildDesktopMenus();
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
        w->refreshTapeUnit();
    };
    m_->hooks.sdChanged = [](void* self) { static_cast<MainWindow*>(self)->refreshMenuStates(); };

    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(1);
    connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
}

MainWindow::~MainWindow() {
    audio_.setPlayedNotice(nullptr, nullptr);
    delete debugger_;  // before the machine it shows
    delete mapping_;
    delete graphicKeyboard_;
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
    for (const QString& file : files) openFile(file);
}

// Genuine images in the firmware folders take the place of ours; a file of
// the wrong size is named and left out.
void MainWindow::loadFirmware() {
    FirmwareReport report = loadFirmwareFiles(*m_, firmwareFolders());
    for (const std::string& message : report.messages) {
        QMessageBox box(QMessageBox::Warning, qtText(rowWarningTitle, m_->settings.language), fromUtf8(message),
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
    if (!loadSettingsFile(ini, m.settings)) {
        defaultSettings(m.settings);
        // A first start speaks the user's language; later the settings decide.
        if (access(ini.c_str(), F_OK) != 0) m.settings.language = systemLanguage();
        useQtTranslations(m.settings.language);
        aboutAtStart_ = true;  // once the window shows
    }
    loadDesktopSettings();
    // morvix.ini keeps a third language as English; the desktop file names it.
    const int desktopLanguage = languageForCode(desktop_.language);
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

// --- Timer tick and sound ----------------------------------------------------

// While a text is being typed, the feeder runs the machine instead of the sound.
void MainWindow::tick() {
    if (closed_) return;  // the tape and settings are written: the machine stays still
    ++ticks_;
    joysticks_.poll(*m_);
    if (typing_.state == 1) feedTyping();
    if (typing_.state == 0) fillAudioBuffer();
    // The card's address in the status bar follows the interface's work.
    if (int kb = m_->sd.cardAddress / 1024; kb != shownSdKb_ && !m_->settings.sdPath.empty()) refreshStatusBar();
    queueNotifications();
    if (m_->paused != shownPaused_) showPauseState();  // paused by the machine's own users too
    adjustTickRate();
}

// With the device's queue full, its played notices drive the emulation and
// the timer only looks after the rest of the tick's work. It ticks every
// millisecond where the notices cannot: while buffers wait to be filled (at
// start, after a stall), without a device (the clock retires the buffers),
// in warp and while the feeder types.
void MainWindow::adjustTickRate() {
    bool fast = warp_.on() || !audio_.hasDevice() || typing_.state != 0 || audio_.freeBuffers() > 0;
    int interval = fast ? 1 : 10;
    if (timer_.interval() != interval) timer_.setInterval(interval);
}

void MainWindow::fillAudioBuffer() {
    audio_.pollClock();
    if (warp_.on() && !m_->paused) {
        warp_.runSlice(*m_, audio_);
        double ratio;
        if (warp_.measure(m_->sched.totalCycles, m_->settings.cpuKhz, ratio))
            setStatusNote(fromUtf8(warpSpeedText(ratio)));
        return;
    }
    if (audio_.freeBuffers() <= 0) return;
    int i = audio_.nextBuffer;
    uint8_t* samples = audio_.buffer(i);
    if (m_->paused) {
        std::memset(samples, pausedSample, SdlAudio::bufferSamples);
        if (--audio_.pauseRefreshCountdown < 0) {
            presentChanges();
            audio_.pauseRefreshCountdown = 10;
        }
    } else {
        produceSamples(*m_, samples, SdlAudio::bufferSamples);
    }
    audio_.submit(i);
    audio_.nextBuffer = (i + 1) % SdlAudio::bufferCount;
}

// Notifications raised inside the emulation are shown after the tick, each
// from its own event, and dropped if a box is already up by then.
void MainWindow::queueNotifications() {
    int code;
    while (takeNotification(*m_, code))
        QMetaObject::invokeMethod(this, [this, code] { showNotification(code); }, Qt::QueuedConnection);
    // Printed lines that never reach the file are told once, with the reason.
    if (!printerReported_ && !m_->printer.lastError.empty()) {
        printerReported_ = true;
        QMetaObject::invokeMethod(this, [this] { showNotification(notePrinterError); }, Qt::QueuedConnection);
    }
}

void MainWindow::showNotification(int code) {
    if (warningShowing_ || closed_) {
        if (code == notePrinterError) printerReported_ = false;  // told when no box is in the way
        return;
    }
    warningShowing_ = true;
    // The reason of a tape failure (naming the file) goes behind the details
    // button; that of an SD image is in the text, as the user has a file to
    // mend or another to choose.
    const Machine& m = *m_;
    if (code == noteSdMemoryError)
        errorBox(code, m.settings.language, m.sd.lastError, ReasonShown::inText);
    else if (code == noteSdOpenError || code == noteSdWriteError)
        notificationBox(code, m.settings.language, m.sd.lastError, ReasonShown::inText);
    else if (code == notePrinterError)
        notificationBox(code, m.settings.language, m.printer.lastError);
    else
        notificationBox(code, m.settings.language, code == noteTapeOpenError ? m.tape.lastError : std::string());
    warningShowing_ = false;
    refreshStatusBar();
}

// --- Warp --------------------------------------------------------------------

void MainWindow::setWarpToggle(bool on) {
    bool was = warp_.on();
    warp_.toggled = on;
    warpChanged(was);
}

void MainWindow::setWarpKey(bool held) {
    bool was = warp_.on();
    warp_.keyHeld = held;
    warpChanged(was);
}

void MainWindow::warpChanged(bool wasOn) {
    menu_.item(cmdWarp)->setChecked(warp_.toggled);
    if (warp_.on() == wasOn) return;
    m_->keys.warp = warp_.on();
    if (warp_.on()) warp_.startMeasuring(m_->sched.totalCycles);
    setStatusNote(QString());
    adjustTickRate();
}

// --- Presentation ------------------------------------------------------------

// A frame the scheduler finished. In warp they come thousands of times a
// second: about 50 of them are shown.
void MainWindow::machineFrame() {
    if (warp_.on() && !warp_.frameDue()) return;
    presentChanges();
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

void MainWindow::setFullScreen(bool on) {
    if (on == fullScreen_) return;
    fullScreen_ = on;
    if (on) {
        showNormal();
        statusBar()->hide();
        menuBar()->hide();
        showFullScreen();
    } else {
        menuBar()->show();
        statusBar()->show();
        showNormal();
        refreshStatusBar();
    }
    overlay_->setNote(status_->partText(3), on);
}

// --- Window size and zoom -----------------------------------------------------

int MainWindow::barsHeight() const {
    auto height = [](const QWidget* w) { return w->isHidden() ? w->sizeHint().height() : w->height(); };
    return height(menuBar()) + height(statusBar());
}

void MainWindow::fitPicture() {
    screen_->setFit(desktop_.picture, m_->settings.zoomWidthPercent, m_->settings.zoomHeightPercent);
}

// A zoom chosen on a larger screen must not put the bars out of reach: the
// window is cut to the screen's free area, frame included, and the picture
// shrunk in its zoom's proportions. Before the window manager has framed the
// window its frame is not known: a title bar's worth is kept free.
QSize MainWindow::fitToScreen(QSize client, QSize chrome) const {
    QSize wanted = client + chrome;
    const QScreen* s = QWidget::screen();
    if (!s || client.isEmpty()) return wanted;
    QSize frame = frameGeometry().size() - size();
    if (frame.width() <= 0 && frame.height() <= 0) frame = QSize(8, 40);
    QSize free = s->availableGeometry().size() - frame - chrome;
    if (client.width() <= free.width() && client.height() <= free.height()) return wanted;
    double scale = std::min(double(free.width()) / client.width(), double(free.height()) / client.height());
    return QSize(std::max(1, int(client.width() * scale)), std::max(1, int(client.height() * scale))) + chrome;
}

void MainWindow::resizeToZoom() {
    fitPicture();  // the zoom's proportions are the shape kept
    if (fullScreen_) return;
    PixelSize zoomed = clientSizeForZoom(m_->settings.zoomWidthPercent, m_->settings.zoomHeightPercent);
    const QSize client(zoomed.width, zoomed.height);
    QSize chrome(0, barsHeight());
    QSize wanted = fitToScreen(client, chrome);
    resize(wanted);
    if (layout()) layout()->activate();
    // The menu bar may wrap or the bars differ from their hints: correct by
    // what the picture actually got.
    if (screen_->size() != wanted - chrome) {
        chrome = size() - screen_->size();
        wanted = fitToScreen(client, chrome);
        resize(wanted);
        if (layout()) layout()->activate();
    }
    cappedSize_ = wanted != client + chrome ? size() : QSize();
}

void MainWindow::zoomFromWindow() {
    // Closed before it was ever sized (from behind the about box): the
    // window says nothing about the zoom the user wants.
    if (!shown_) return;
    // Cut to the screen and left so: the zoom asked for stays, for a larger
    // screen.
    if (cappedSize_.isValid() && !fullScreen_ && !isMaximized() && !isFullScreen() && size() == cappedSize_) return;
    PixelSize client;
    if (fullScreen_ || isMaximized() || isFullScreen()) {
        QRect normal = normalGeometry();
        int bars = menuBar()->sizeHint().height() + statusBar()->sizeHint().height();
        client = {normal.width(), normal.height() - bars};
    } else {
        if (layout()) layout()->activate();
        client = {screen_->width(), screen_->height()};
    }
    // Where the picture keeps its shape, the zoom is the picture's size
    // (bars left by dragging the window are not kept for the next start).
    PictureRect shown = morvix::fitPicture(desktop_.picture, client.width, client.height,
                                           m_->settings.zoomWidthPercent, m_->settings.zoomHeightPercent);
    client = {shown.width, shown.height};
    PixelSize zoom = zoomForClientSize(client);
    m_->settings.zoomWidthPercent = zoom.width;
    m_->settings.zoomHeightPercent = zoom.height;
}

// --- Texts, status and menu states --------------------------------------------

void MainWindow::setLanguageTexts() {
    useQtTranslations(m_->settings.language);
    showPauseState();  // the title, with the pause if there is one
    setMenuTexts(menu_, m_->settings.language);
    setDesktopTexts();
    menuBar()->update();
    // The tool windows open meanwhile follow (the tape unit with its refresh).
    if (graphicKeyboard_) graphicKeyboard_->setLanguage(m_->settings.language);
    if (help_) help_->setLanguage(m_->settings.language);
    if (debugger_) debugger_->setLanguage(m_->settings.language);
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
    bool mapping = mapping_ && mapping_->isOpen();
    bool typing = typingDialog_;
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

// --- Keyboard -----------------------------------------------------------------

// The shortcuts act on key-down and never reach the keyboard matrix.
void MainWindow::buildShortcuts() {
    // A shortcut lives only while a visible widget holds its action: full
    // screen hides the menu bar, so the window holds them too.
    for (auto [id, action] : menu_.items)
        if (!action->shortcut().isEmpty()) addAction(action);
    auto windowAction = [this](const char* name, Qt::Key key, std::function<void()> act) {
        auto* a = new QAction(this);
        a->setObjectName(name);
        a->setShortcut(key);
        a->setAutoRepeat(false);
        connect(a, &QAction::triggered, this, std::move(act));
        addAction(a);
    };
    windowAction("fullScreenKey", Qt::Key_PageUp, [this] { setFullScreen(true); });
    windowAction("windowKey", Qt::Key_PageDown, [this] { setFullScreen(false); });
    // Their keys act at once; the items open a file dialog.
    for (int id : {cmdScreenshot, cmdSaveSnapshot, cmdRestoreSnapshot}) menu_.item(id)->installEventFilter(this);
}

// The keys that never reach the machine. F1 and F2 act while held; the
// others belong to shortcuts, and stay out of the matrix even when their
// shortcut did not fire.
bool MainWindow::shortcutKey(int key) {
    switch (key) {
        case Qt::Key_F1: m_->video.plainColours = true; return true;
        case Qt::Key_F2: setWarpKey(true); return true;  // warp while held
        case Qt::Key_Pause:
        case Qt::Key_Escape:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_F8:
        case Qt::Key_F9:
        case Qt::Key_F11:
        case Qt::Key_F12: return true;
        default: return false;
    }
}

// Keypad keys are the joysticks: no shortcut takes them, not even keypad 9
// and 3 without NumLock, which Qt would match to Page Up and Page Down.
bool MainWindow::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride &&
        (static_cast<QKeyEvent*>(event)->modifiers() & Qt::KeypadModifier)) {
        event->accept();
        return true;
    }
    return QMainWindow::event(event);
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    event->accept();
    if (event->isAutoRepeat()) return;
    // A key an open menu does not use comes on here through the menu bar;
    // its release goes to the menu and never follows.
    if (QApplication::activePopupWidget()) return;
    Qt::KeyboardModifiers mods = event->modifiers();
    if (isWindowSystemKey(*event)) {
        event->ignore();
        QMainWindow::keyPressEvent(event);
        return;
    }
    // Keypad keys are never shortcuts: keypad 9 and 3 without NumLock would
    // otherwise switch the screen mode instead of moving the joystick.
    if (!(mods & Qt::KeypadModifier) && shortcutKey(event->key())) return;
    setPausedState(false);
    // 0 is no key; the key map uses 0 for its unassigned entries.
    if (int32_t word = scanCodeWord(*event)) {
        rememberKeyLabel(word, *event);  // the mapping dialog names keys by the host's labels
        hostKeyPress(*m_, symbolicKeys_, desktop_.symbolicKeyboard.value_or(false), word, typedCharacter(*event));
    }
}

void MainWindow::keyReleaseEvent(QKeyEvent* event) {
    event->accept();
    if (event->isAutoRepeat()) return;
    // What the press pressed, whichever keyboard mode is in force now.
    if (int32_t word = scanCodeWord(*event)) hostKeyRelease(*m_, symbolicKeys_, word);
    m_->video.plainColours = false;
    if (event->key() == Qt::Key_F2) setWarpKey(false);
}

void MainWindow::releaseHostKeys() {
    // Symbolic strokes first: they give SHIFT back to the host keys, let go next.
    releaseSymbolicKeys(*m_, symbolicKeys_);
    morvix::releaseHostKeys(*m_);
    if (graphicKeyboard_)
        for (int k = 0; k < 63; ++k)
            if (graphicKeyboard_->held(k)) queueKeyEvent(*m_, k, 0);  // a bit it shares with a host key
    m_->video.plainColours = false;
    setWarpKey(false);
}

// A key released while another window, a box or a menu has the keyboard never
// reaches this one: it would stay down in the matrix for ever.
void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) releaseHostKeys();
}

void MainWindow::focusOutEvent(QFocusEvent* event) {
    QMainWindow::focusOutEvent(event);
    releaseHostKeys();
}

// Plain typed characters never reach the menu bar without Alt (it would open
// the menu of their mnemonic): they go to the machine, with the keyboard.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Shortcut) {
        if (watched == menu_.item(cmdScreenshot)) quickScreenshot();
        else if (watched == menu_.item(cmdSaveSnapshot)) quickSnapshot();
        else if (watched == menu_.item(cmdRestoreSnapshot)) quickRestore();
        else return QMainWindow::eventFilter(watched, event);
        return true;
    }
    if (watched == menuBar() && event->type() == QEvent::KeyPress && !QApplication::activePopupWidget()) {
        auto* key = static_cast<QKeyEvent*>(event);
        bool typed = !key->text().isEmpty() && key->text().at(0).isPrint();
        if (typed && !(key->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier))) {
            setFocus(Qt::OtherFocusReason);
            keyPressEvent(key);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::keyboardBackToPicture() {
    if (QApplication::activePopupWidget() || !isActiveWindow()) return;  // another menu is open
    if (QWidget* focus = QApplication::focusWidget(); focus && focus != this && focus != menuBar()) return;
    setFocus(Qt::OtherFocusReason);
}

// --- Shutdown -------------------------------------------------------------------

void MainWindow::closeEvent(QCloseEvent* event) {
    if (closed_) {
        event->accept();
        return;
    }
    if (!keepDirtyTape() || !keepDirtySd()) {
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
    if (debugger_) debugger_->close();  // its values go into the settings
    zoomFromWindow();
    // Nothing to show at this point; a terminal at least hears of it.
    if (int err = 0; !saveSettingsFile(m.exeFolder + settingsFileName, m.settings, &err))
        std::fprintf(stderr, "morvix: cannot write %s%s: %s\n", m.exeFolder.c_str(), settingsFileName,
                     writeErrorText(err).c_str());
    saveDesktopSettings();
    saveTapeIfDirty(m);
    saveSdImageIfDirty(m);
    timer_.stop();
}

}  // namespace morvix
