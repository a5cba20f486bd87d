#include "shell/desktop_options.h"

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

DesktopOptions::DesktopOptions(MainWindow& window) : window_(window) {}

void DesktopOptions::load() {
    std::string problem;
    settings_ = loadDesktopSettings(window_.machine().exeFolder + desktopSettingsFileName, &problem);
    if (!problem.empty()) std::fprintf(stderr, "morvix: %s\n", problem.c_str());
    if (!settings_.symbolicKeyboard) {
        // A first start: positional on the French keyboards the key map was
        // laid out for, symbolic on any other.
        KeyboardLayout layout = hostKeyboardLayout();
        bool azerty = layout.layout.empty() ? systemLanguage() == 0 : isAzertyLayout(layout);
        settings_.symbolicKeyboard = !azerty;
    }
    window_.audio().setQueueLength(settings_.audioBuffers);
}

bool DesktopOptions::save(std::string& why) {
    const int language = window_.machine().settings.language;
    settings_.language = language > languageEnglish ? languageCode(language) : std::string();
    std::string path = window_.machine().exeFolder + desktopSettingsFileName;
    if (saveDesktopSettings(path, settings_, &why)) return true;
    std::fprintf(stderr, "morvix: cannot write %s: %s\n", path.c_str(), why.c_str());
    why = "cannot write " + inQuotes(path) + ": " + why;
    return false;
}

void DesktopOptions::buildMenus(const MainMenu& menu) {
    Menu& d = menu_;
    QMenu* file = menu.popups[0];
    d.recent = new QMenu(file);
    d.recent->setObjectName("recentFiles");
    d.recent->setToolTipsVisible(true);
    d.recent->menuAction()->setData(int(cmdRecentFiles));
    file->insertMenu(menu.item(cmdSimulateKeyboard), d.recent);

    QMenu* options = menu.popups[1];
    options->addSeparator();
    d.symbolic = options->addAction(QString());
    d.symbolic->setObjectName("symbolicKeyboard");
    d.symbolic->setCheckable(true);
    connect(d.symbolic, &QAction::triggered, this, [this](bool on) { window_.setSymbolicKeyboard(on); });

    d.picture = options->addMenu(QString());
    d.picture->setObjectName("pictureFit");
    auto* fits = new QActionGroup(d.picture);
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
        d.buffers[n] = a;
    }
}

void DesktopOptions::setTexts() {
    Menu& d = menu_;
    d.recent->setTitle(tr("Recent files"));
    d.symbolic->setText(tr("Symbolic keyboard (follows the PC's layout)"));
    d.picture->setTitle(tr("Picture"));
    d.fits[int(PictureFit::fill)]->setText(tr("Fill the window"));
    d.fits[int(PictureFit::keepShape)]->setText(tr("Keep the shape"));
    d.fits[int(PictureFit::wholeMultiples)]->setText(
        tr("Sharp pixels (whole multiples)"));
    d.latency->setTitle(tr("Sound latency"));
    for (int n = minAudioBuffers; n <= maxAudioBuffers; ++n) {
        int ms = (n * SdlAudio::bufferSamples * 1000 + SdlAudio::rate / 2) / SdlAudio::rate;
        d.buffers[n]->setText(tr("%1 buffers (%2 ms)").arg(n).arg(ms));
    }
    refreshMenus();
}

void DesktopOptions::refreshMenus() {
    Menu& d = menu_;
    d.symbolic->setChecked(settings_.symbolicKeyboard.value_or(false));
    d.fits[int(settings_.picture)]->setChecked(true);
    if (d.buffers[settings_.audioBuffers]) d.buffers[settings_.audioBuffers]->setChecked(true);

    d.recent->clear();
    int n = 0;
    for (const RecentFile& f : settings_.recent) {
        ++n;
        QString name = QFileInfo(fromUtf8(f.path)).fileName();
        // The number is the item's accelerator; "&" in a name is no accelerator.
        QAction* a = d.recent->addAction(QString("&%1 %2").arg(n % 10).arg(name.replace("&", "&&")));
        a->setObjectName(QString("recent%1").arg(n));
        a->setToolTip(fromUtf8(f.path));
        RecentFile file = f;
        connect(a, &QAction::triggered, this, [this, file] { window_.media().openRecentFile(file); });
    }
    d.recent->addSeparator();
    QAction* clear = d.recent->addAction(tr("Clear the list"));
    clear->setObjectName("clearRecent");
    clear->setEnabled(n > 0);
    connect(clear, &QAction::triggered, this, [this] {
        settings_.recent.clear();
        refreshMenus();
    });
}

void DesktopOptions::setSymbolicKeyboard(bool on) {
    settings_.symbolicKeyboard = on;
    refreshMenus();
}

void DesktopOptions::setPictureFit(PictureFit fit) {
    settings_.picture = fit;
    window_.fitPicture();
    refreshMenus();
}

void DesktopOptions::setAudioBuffers(int count) {
    settings_.audioBuffers = count;
    window_.audio().setQueueLength(count);
    refreshMenus();
}

void DesktopOptions::rememberRecentFile(RecentKind kind, const std::string& path) {
    if (path.empty()) return;
    addRecentFile(settings_.recent, {kind, path});
    refreshMenus();
}

void DesktopOptions::forgetRecentFile(const std::string& path) {
    dropRecentFile(settings_.recent, path);
    refreshMenus();
}

std::string DesktopOptions::lastRecentFile(RecentKind kind) const {
    for (const RecentFile& file : settings_.recent)
        if (file.kind == kind) return file.path;
    return {};
}


}  // namespace morvix
