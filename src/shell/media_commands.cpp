#include "shell/media_commands.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QUrl>

#include <cerrno>
#include <cstring>

#include "machine/machine.h"
#include "peripherals/cassette.h"
#include "peripherals/sd_card.h"
#include "peripherals/tape_listing.h"
#include "persistence/read_file.h"
#include "shell/file_dialogs.h"
#include "shell/main_window.h"
#include "shell/message_boxes.h"
#include "shell/texts.h"

namespace morvix {

namespace {

bool hasSuffix(const QString& path, const char* suffix) {
    return QFileInfo(path).suffix().compare(QLatin1String(suffix), Qt::CaseInsensitive) == 0;
}
bool isTapeFile(const QString& path) { return hasSuffix(path, "k7"); }
bool isSdFile(const QString& path) { return hasSuffix(path, "sd"); }
bool isSnapshotFile(const QString& path) { return hasSuffix(path, "mrx"); }
// Listings dropped on the window are typed.
bool isTextFile(const QString& path) { return hasSuffix(path, "bas") || hasSuffix(path, "txt"); }

std::string utf8(const QString& s) {
    QByteArray b = s.toUtf8();
    return std::string(b.constData(), size_t(b.size()));
}

}  // namespace

MediaCommands::MediaCommands(MainWindow& window) : window_(window), m_(window.machine()) {
    unsaved_ = std::make_unique<UnsavedMedia>(
        m_, [this](RecentKind kind, const std::string& failed, const std::string& now) {
            // The file that failed leaves Recent files, even when it still exists.
            window_.options().forgetRecentFile(failed);
            window_.options().rememberRecentFile(kind, now);
        });
}

MediaCommands::~MediaCommands() = default;

void MediaCommands::loadTape() {
    Machine& m = m_;
    // The dialog works on a copy: the tape part takes the chosen name itself,
    // and an empty one (cancelled) leaves no tape mounted.
    Settings choice = m.settings;
    // With no tape mounted, the dialog opens where the last one came from.
    if (choice.tapePath.empty()) choice.tapePath = window_.options().lastRecentFile(RecentKind::tape);
    std::string chosen;
    if (chooseFile(fileTape, choice, m.exeFolder, window_.sharedFileName(), m.settings.language) == 0)
        chosen = choice.tapePath;
    // Either way the tape in use comes out: written back, or the user decides.
    if (keepTape(Purpose::unload) && morvix::loadTape(m, true, chosen)) tapeMounted();
}

void MediaCommands::unloadTape() {
    if (keepTape(Purpose::unload)) morvix::unloadTape(m_);
}

void MediaCommands::loadSd() {
    Machine& m = m_;
    // As for the tape, the dialog works on a copy; cancelling changes
    // nothing. The image in use is then written back, or the user decides.
    Settings choice = m.settings;
    if (choice.sdPath.empty()) choice.sdPath = window_.options().lastRecentFile(RecentKind::sdImage);
    if (chooseFile(fileSdImage, choice, m.exeFolder, window_.sharedFileName(), m.settings.language) == 0 &&
        keepSd(Purpose::unload) && loadSdImage(m, true, choice.sdPath))
        sdImageMounted();
}

void MediaCommands::unloadSd() {
    if (keepSd(Purpose::unload)) unloadSdImage(m_);
}

void MediaCommands::hardReset() {
    if (keepTape(Purpose::unload) && keepSd(Purpose::unload)) window_.hardResetMachine();
}

void MediaCommands::sdImageMounted() {
    Machine& m = m_;
    window_.options().rememberRecentFile(RecentKind::sdImage, m.settings.sdPath);
    if (m.settings.sdEnabled || sdHintShown_) return;
    sdHintShown_ = true;
    // Queued: an image named on the command line is mounted before the window shows.
    QMetaObject::invokeMethod(
        this,
        [this] {
            MessageBox box(QMessageBox::Information, qtText(rowWarningTitle, m_.settings.language),
                            tr("The SD image is mounted, but the RB7130 SD card interface that reads "
                               "it is not fitted: MORVIX BASIC answers \"No disk interface\".\n\n"
                               "Tick \"RB7130 (SD Card)\" in Options > Settings..., then make a "
                               "File > Hard reset."),
                            QMessageBox::Ok, &window_);
            box.setObjectName("morvixSdNotFittedBox");
            box.exec();
        },
        Qt::QueuedConnection);
}

// A file with bytes in it but no block the VG5000 writes is most likely not
// a tape at all (a text renamed .k7): mounted as asked, with a word of it.
// A new, empty tape is what the user asked for.
void MediaCommands::tapeMounted() {
    Machine& m = m_;
    window_.options().rememberRecentFile(RecentKind::tape, m.settings.tapePath);
    const TapeImage& t = m.tape.media;
    if (t.tapeLength <= 0 || !tapeListing(t).empty()) return;
    const QString path = fromUtf8(inQuotes(m.settings.tapePath));
    QMetaObject::invokeMethod(
        this,
        [this, path] {
            MessageBox box(QMessageBox::Warning, qtText(rowWarningTitle, m_.settings.language),
                            tr("No program was found on the tape %1: it holds no block that a VG5000 "
                               "writes. It is mounted all the same.")
                                .arg(path),
                            QMessageBox::Ok, &window_);
            box.setObjectName("morvixNoProgramOnTapeBox");
            box.exec();
        },
        Qt::QueuedConnection);
}

bool MediaCommands::mountFile(const QString& path) {
    std::string full = utf8(QFileInfo(path).absoluteFilePath());
    if (isSnapshotFile(path)) {
        bool restored = window_.snapshots().restoreFile(full);
        if (restored) window_.options().rememberRecentFile(RecentKind::snapshot, full);
        return restored;
    }
    const bool sd = isSdFile(path);
    if (!sd && !isTapeFile(path)) return false;
    // A name that does not exist is a typo, not a new tape or disk (new ones
    // are the menu's business): the mounted one stays, and the user is told.
    if (!QFileInfo::exists(path)) {
        std::string why = std::string("cannot open ") + (sd ? "SD image " : "tape file ") + inQuotes(full) + ": " +
                          std::strerror(ENOENT);
        // Told with its own reason: the next file named may be mounted (and
        // the medium's last reason replaced) before the box shows.
        (sd ? m_.sd.lastError : m_.tape.lastError) = why;
        const int code = sd ? int(noteSdOpenError) : int(noteTapeOpenError);
        QMetaObject::invokeMethod(this, [this, code, why] { window_.notices().show(code, &why); },
                                  Qt::QueuedConnection);
        return false;
    }
    if (!(sd ? keepSd(Purpose::unload) : keepTape(Purpose::unload))) return false;
    bool mounted = sd ? loadSdImage(m_, true, full) : morvix::loadTape(m_, true, full);
    window_.refreshMenuStates();
    if (mounted && sd)
        sdImageMounted();
    else if (mounted)
        tapeMounted();
    return mounted;
}

bool MediaCommands::openFile(const QString& path) {
    if (isTextFile(path)) return window_.typing().typeFile(path);
    if (isTapeFile(path) || isSdFile(path) || isSnapshotFile(path)) return mountFile(path);
    MessageBox box(QMessageBox::Warning, qtText(rowWarningTitle, m_.settings.language),
                    tr("Cannot use %1: MORVIX opens .k7 tapes, .sd images, .mrx snapshots and .bas or .txt listings.")
                        .arg(fromUtf8(inQuotes(utf8(QFileInfo(path).absoluteFilePath())))),
                    QMessageBox::Ok);
    box.setObjectName("morvixUnusableFileBox");
    box.exec();
    return false;
}

bool MediaCommands::opensAny(const QMimeData& data) {
    for (const QUrl& url : data.urls())
        if (url.isLocalFile() && (isTapeFile(url.toLocalFile()) || isSdFile(url.toLocalFile()) ||
                                  isSnapshotFile(url.toLocalFile()) || isTextFile(url.toLocalFile())))
            return true;
    return false;
}

bool MediaCommands::openDropped(const QMimeData& data) {
    for (const QUrl& url : data.urls())
        if (url.isLocalFile() && openFile(url.toLocalFile())) return true;
    return false;
}

void MediaCommands::openRecentFile(const RecentFile& file) {
    QFileInfo info(fromUtf8(file.path));
    if (!info.exists()) {
        window_.options().forgetRecentFile(file.path);
        const int lang = m_.settings.language;
        MessageBox box(QMessageBox::Warning, qtText(rowWarningTitle, lang),
                        tr("This file no longer exists; it has been taken off the list:"),
                        QMessageBox::Ok);
        box.setObjectName("morvixRecentGone");
        box.setInformativeText(fromUtf8(file.path));
        box.exec();
        return;
    }
    bool opened = false;
    switch (file.kind) {
        case RecentKind::tape:
            opened = keepTape(Purpose::unload) && morvix::loadTape(m_, true, file.path);
            break;
        case RecentKind::snapshot: opened = window_.snapshots().restoreFile(file.path); break;
        case RecentKind::sdImage:
            opened = keepSd(Purpose::unload) && loadSdImage(m_, true, file.path);
            break;
    }
    window_.refreshStatusBar();
    window_.refreshMenuStates();
    if (opened && file.kind == RecentKind::sdImage)
        sdImageMounted();
    else if (opened)
        window_.options().rememberRecentFile(file.kind, file.path);
}

}  // namespace morvix
