// The desktop program's own options and the recent files: the menu items
// they add to File and Options, their texts, and "morvix-desktop.ini".
#include <QActionGroup>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

#include <cstdio>

#include "host/qt_keyboard_layout.h"
#include "host/qt_screen.h"
#include "input/symbolic_keys.h"
#include "peripherals/cassette.h"
#include "peripherals/sd_card.h"
#include "persistence/read_file.h"
#include "shell/languages.h"
#include "shell/main_window.h"
#include "shell/message_boxes.h"
#include "shell/screen_overlay.h"
#include "shell/status_bar.h"
#include "shell/texts.h"

namespace morvix {

namespace {

}  // namespace

// Fills desktop_ from the settings file and settles what the file left open. A missing file yields
// defaults and no problem text, so only a file that exists but is refused or unreadable reaches
// stderr. The keyboard mode is chosen whenever the file held no value for it; once saved, the
// choice is read back and not made again.
void MainWindow::loadDesktopSettings() {
    std::string problem;
    desktop_ = morvix::loadDesktopSettings(m_->exeFolder + desktopSettingsFileName, &problem);
    if (!problem.empty()) std::fprintf(stderr, "morvix: %s\n", problem.c_str());
    if (!desktop_.symbolicKeyboard) {
        // A first start: positional on the French keyboards the key map was
        // laid out for, symbolic on any other.
        KeyboardLayout layout = hostKeyboardLayout();
        // When the host gives no layout name, the system language decides instead: 0, French,
        // counts as azerty and so gives the positional keyboard.
        bool azerty = layout.layout.empty() ? systemLanguage() == 0 : isAzertyLayout(layout);
        desktop_.symbolicKeyboard = !azerty;
    }
    audio_.setQueueLength(desktop_.audioBuffers);
}

// Writes desktop_ to disk. The language is stored as a code only when it lies beyond
// languageEnglish; for the two built-in ones the text stays empty and the key is left out of the
// file. On failure `why` first holds the bare reason, which goes to stderr, and is then rewritten
// with the quoted path for the caller to show.
bool MainWindow::saveDesktopSettings(std::string& why) {
    desktop_.language = m_->settings.language > languageEnglish ? languageCode(m_->settings.language) : std::string();
    std::string path = m_->exeFolder + desktopSettingsFileName;
    if (morvix::saveDesktopSettings(path, desktop_, &why)) return true;
    std::fprintf(stderr, "morvix: cannot write %s: %s\n", path.c_str(), why.c_str());
    why = "cannot write " + inQuotes(path) + ": " + why;
    return false;
}

// Creates the items without texts; setDesktopTexts names them and refreshDesktopMenus sets their
// marks. Both follow the pointers stored here without checking most of them, so this has to run
// before either.
void MainWindow::buildDesktopMenus() {
    DesktopMenu& d = desktopMenu_;
    QMenu* file = menu_.popups[0];
    d.recent = new QMenu(file);
    d.recent->setObjectName("recentFiles");
    d.recent->setToolTipsVisible(true);
    d.recent->menuAction()->setData(int(cmdRecentFiles));
    file->insertMenu(menu_.item(cmdSimulateKeyboard), d.recent);

    QMenu* options = menu_.popups[1];
    options->addSeparator();
    d.symbolic = options->addAction(QString());
    d.symbolic->setObjectName("symbolicKeyboard");
    d.symbolic->setCheckable(true);
    // triggered comes from the user's choice and not from setChecked, so refreshDesktopMenus can
    // set the marks without running the setters again.
    connect(d.symbolic, &QAction::triggered, this, [this](bool on) { setSymbolicKeyboard(on); });

    d.picture = options->addMenu(QString());
    d.picture->setObjectName("pictureFit");
    // An action group is exclusive by default: checking one fit unchecks the others, so the
    // refresh only has to mark the current one. The same holds for the latencies below.
    auto* fits = new QActionGroup(d.picture);
    // The index becomes the PictureFit value, so the items stand in the order of that enum.
    for (int i = 0; i < 3; ++i) {
        d.fits[i] = d.picture->addAction(QString());
        d.fits[i]->setObjectName(QString("pictureFit%1").arg(i));
        d.fits[i]->setCheckable(true);
        fits->addAction(d.fits[i]);
        connect(d.fits[i], &QAction::triggered, this, [this, i] { setPictureFit(PictureFit(i)); });
    }

    d.latency = options->addMenu(QString());
    d.latency->setObjectName("soundLatency");
    auto* latencies = new QActionGroup(d.latency);
    for (int n = maxAudioBuffers; n >= minAudioBuffers; --n) {
        QAction* a = d.latency->addAction(QString());
        a->setObjectName(QString("soundBuffers%1").arg(n));
        a->setCheckable(true);
        a->setData(n);
        latencies->addAction(a);
        connect(a, &QAction::triggered, this, [this, n] { setAudioBuffers(n); });
        // Indexed by the buffer count itself, not by menu position; slots below minAudioBuffers
        // stay null.
        d.buffers[n] = a;
    }
}

void MainWindow::setDesktopTexts() {
    DesktopMenu& d = desktopMenu_;
    d.recent->setTitle(tr("Recent files"));
    d.symbolic->setText(tr("Symbolic keyboard (follows the PC's layout)"));
    d.picture->setTitle(tr("Picture"));
    d.fits[int(PictureFit::fill)]->setText(tr("Fill the window"));
    d.fits[int(PictureFit::keepShape)]->setText(tr("Keep the shape"));
    d.fits[int(PictureFit::wholeMultiples)]->setText(
        tr("Sharp pixels (whole multiples)"));
    d.latency->setTitle(tr("Sound latency"));
    for (int n = minAudioBuffers; n <= maxAudioBuffers; ++n) {
        // Adding half the rate before dividing rounds to the nearest millisecond. If the rate were
        // 44100 and a buffer 1024 samples, 4 buffers would give (4096000 + 22050) / 44100 = 93,
        // where plain division gives 92.
        int ms = (n * SdlAudio::bufferSamples * 1000 + SdlAudio::rate / 2) / SdlAudio::rate;
        d.buffers[n]->setText(tr("%1 buffers (%2 ms)").arg(n).arg(ms));
    }
    // The refresh is part of changing the texts, because "Clear the list" is translated anew each
    // time the recent menu is rebuilt.
    refreshDesktopMenus();
}

// Brings the marks and the recent list in line with desktop_. The setters here call it after each
// change, so the menus hold no state of their own.
void MainWindow::refreshDesktopMenus() {
    DesktopMenu& d = desktopMenu_;
    d.symbolic->setChecked(desktop_.symbolicKeyboard.value_or(false));
    d.fits[int(desktop_.picture)]->setChecked(true);
    // A count without a menu item has a null slot and is left unmarked.
    if (d.buffers[desktop_.audioBuffers]) d.buffers[desktop_.audioBuffers]->setChecked(true);

    d.recent->clear();
    int n = 0;
    for (const RecentFile& f : desktop_.recent) {
        ++n;
        // Only the file name is shown; the tooltip carries the full path, which tells apart files
        // of the same name. The accelerator is the last digit of the position, so a tenth entry
        // would get 0.
        QString name = QFileInfo(fromUtf8(f.path)).fileName();
        // The number is the item's accelerator; "&" in a name is no accelerator.
        QAction* a = d.recent->addAction(QString("&%1 %2").arg(n % 10).arg(name.replace("&", "&&")));
        a->setObjectName(QString("recent%1").arg(n));
        a->setToolTip(fromUtf8(f.path));
        // The action keeps its own copy: it fires long after this loop, and by then adding or
        // dropping a file may have moved the element `f` refers to.
        RecentFile file = f;
        connect(a, &QAction::triggered, this, [this, file] { media_->openRecentFile(file); });
    }
    d.recent->addSeparator();
    QAction* clear = d.recent->addAction(tr("Clear the list"));
    clear->setObjectName("clearRecent");
    clear->setEnabled(n > 0);
    connect(clear, &QAction::triggered, this, [this] {
        // This empties the list in memory; the file keeps the old one until saveDesktopSettings
        // next runs.
        desktop_.recent.clear();
        refreshDesktopMenus();
    });
}

void MainWindow::setSymbolicKeyboard(bool on) {
    // Keys held now are released the way they were pressed.
    releaseSymbolicKeys(*m_, symbolicKeys_);
    desktop_.symbolicKeyboard = on;
    refreshDesktopMenus();
    // mapping() can be null, in which case there is no note to bring up to date.
    if (MappingDialog* mapping = tools_->mapping()) mapping->refreshModeNote();
}

// The fit is stored first because fitPicture is not handed the new value.
void MainWindow::setPictureFit(PictureFit fit) {
    desktop_.picture = fit;
    fitPicture();
    refreshDesktopMenus();
}

// `count` must lie between minAudioBuffers and maxAudioBuffers, as the menu's values do: it is not
// checked here, and the refresh uses it as an array index.
void MainWindow::setAudioBuffers(int count) {
    desktop_.audioBuffers = count;
    audio_.setQueueLength(count);
    refreshDesktopMenus();
}

// A path already listed moves to the front and takes the new kind, since addRecentFile drops the
// old entry first. An empty path changes nothing.
void MainWindow::rememberRecentFile(RecentKind kind, const std::string& path) {
    if (path.empty()) return;
    addRecentFile(desktop_.recent, {kind, path});
    refreshDesktopMenus();
}

void MainWindow::forgetRecentFile(const std::string& path) {
    dropRecentFile(desktop_.recent, path);
    refreshDesktopMenus();
}

// The list runs from newest to oldest, so the first entry of the kind is the newest one.
std::string MainWindow::lastRecentFile(RecentKind kind) const {
    for (const RecentFile& file : desktop_.recent)
        if (file.kind == kind) return file.path;
    return {};
}


// --- Pause in the title and the status bar --------------------------------------

void MainWindow::showPauseState() {
    // On leaving pause, the status part is cleared only if it still reads "Pause"; any other note
    // put there meanwhile is kept.
    shownPaused_ = m_->paused;
    // The title is made afresh on each call, so the suffix cannot pile up.
    QString title = qtText(rowWindowTitle, m_->settings.language, versionText_);
    if (shownPaused_) title += " - Pause";
    setWindowTitle(title);
    // The fourth part also shows warp's speed, which never runs paused.
    if (shownPaused_)
        setStatusNote("Pause");
    else if (status_->partText(3) == "Pause")
        setStatusNote(QString());
}

// Keeps the fourth status part and the overlay showing the same text; an empty text clears the
// note. showPauseState later compares the part with "Pause", so the text goes in unaltered.
void MainWindow::setStatusNote(const QString& text) {
    status_->setPartText(3, text);
    overlay_->setNote(text, fullScreen_);
}

}  // namespace morvix
