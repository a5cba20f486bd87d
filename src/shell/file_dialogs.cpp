/*
 * Asks the user for a file name in Qt's own dialog and hands it back as UTF-8. Both entry points
 * look up the kind's filters and extension in kindInfo() and give up at once when it has none.
 * chooseFile() starts from the name held for the kind and writes the answer to the same string; it
 * shows its dialog again when the user declines to create or replace the file. chooseSaveName()
 * offers a free name beside the one it is given and changes its output only on success.
 */
#include "shell/file_dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "shell/languages.h"
#include "shell/message_boxes.h"
#include "shell/texts.h"

namespace morvix {

namespace {

// Null filters mark a kind without a dialog, so callers test them before using either pointer.
struct KindInfo {
    const char* filters;
    const char* extension;
};

KindInfo kindInfo(int kind) {
    switch (kind) {
        case fileTape: return {"K7 Files (*.k7);;All Files (*)", "k7"};
        case fileSdImage: return {"SD Files (*.sd);;All Files (*)", "sd"};
        // The first filter is in force when the dialog opens, so the extension beside it has to
        // agree with it: a screenshot starts as bmp and turns to png only when the other filter is
        // picked.
        case fileScreenshot: return {"Bitmap Files (*.bmp);;PNG Files (*.png)", "bmp"};
        case fileSnapshot: return {"Morvix Save File (*.mrx);;All Files (*)", "mrx"};
        case fileTypingText: return {"Listings (*.txt);;All Files (*)", "txt"};
        case fileBinary: return {"Binary files (*.bin);;All Files (*)", "bin"};
        default: return {nullptr, nullptr};
    }
}

// Looks the text up by context and English source. The same context name stands in each
// QT_TRANSLATE_NOOP, which only marks a literal for the translation tools; if the two differed,
// the lookup would miss.
QString text(int language, const char* source) { return translated(language, "FileDialogs", source); }

// The title of a dialog that chooses where to write.
QString saveTitle(int kind, int language) {
    switch (kind) {
        case fileSdImage: return text(language, QT_TRANSLATE_NOOP("FileDialogs", "Save the SD image as"));
        case fileScreenshot: return text(language, QT_TRANSLATE_NOOP("FileDialogs", "Save the screenshot as"));
        case fileSnapshot: return text(language, QT_TRANSLATE_NOOP("FileDialogs", "Save the snapshot as"));
        case fileTape: return text(language, QT_TRANSLATE_NOOP("FileDialogs", "Save the tape as"));
        default: return text(language, QT_TRANSLATE_NOOP("FileDialogs", "Save as"));
    }
}

bool confirmCreate(const QString& path, int language) {
    QString name = QFileInfo(path).fileName();
    QString question = text(language, QT_TRANSLATE_NOOP("FileDialogs", "%1\nThis file does not exist.\nCreate it?")).arg(name);
    QMessageBox box(QMessageBox::Question, qtText(rowConfirmTitle, language), question,
                    QMessageBox::Yes | QMessageBox::No);
    box.setObjectName("morvixCreatePrompt");
    // Closing the box or pressing Escape counts as No, and the caller then shows the file dialog
    // again.
    return box.exec() == QMessageBox::Yes;
}

// Screenshots and saved snapshots are always written to the chosen name: an
// existing file there is replaced only when the user says so.
bool confirmReplace(const QString& path, int language) {
    QString name = QFileInfo(path).fileName();
    QString question = text(language, QT_TRANSLATE_NOOP("FileDialogs", "%1\nThis file already exists.\nReplace it?")).arg(name);
    QMessageBox box(QMessageBox::Warning, qtText(rowConfirmTitle, language), question,
                    QMessageBox::Yes | QMessageBox::No);
    box.setObjectName("morvixReplacePrompt");
    // Enter pressed without reading keeps the existing file.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

// "name-1.ext" beside `path`, or the first of name-2, name-3... not taken.
QString freshNameBeside(const QString& path) {
    QFileInfo fi(path);
    // The suffix is what follows the last dot, and the stem keeps earlier dots: "a.b.k7" splits
    // into "a.b" and ".k7" and gives "a.b-1.k7". Without a suffix the whole name is the stem.
    const QString suffix = fi.suffix().isEmpty() ? QString() : "." + fi.suffix();
    const QString stem = fi.suffix().isEmpty() ? fi.fileName() : fi.completeBaseName();
    for (int n = 1; n < 10000; ++n) {
        QString candidate = fi.dir().filePath(QString("%1-%2%3").arg(stem).arg(n).arg(suffix));
        if (!QFileInfo::exists(candidate)) return candidate;
    }
    // With all 9999 names taken the original comes back, and the save dialog's own question then
    // guards the existing file.
    return path;
}

}  // namespace

int chooseFile(int kind, Settings& s, const std::string& exeFolder, std::string& sharedName, int language,
               bool forSaving) {
    KindInfo info = kindInfo(kind);
    // Tested before the switch below, so an unknown kind leaves every buffer as it was.
    if (!info.filters) return -1;
    // One pointer serves both ways: the string it ends on supplies the initial name and receives
    // the chosen one.
    std::string* target = &sharedName;
    switch (kind) {
        case fileTape: target = &s.tapePath; break;
        case fileSdImage: target = &s.sdPath; break;
        case fileTypingText: target = &s.typingPath; break;
        // The folder and the name are joined as they are, so exeFolder has to end with a
        // separator.
        case fileScreenshot: sharedName = exeFolder + "morvix.bmp"; break;
        case fileSnapshot: sharedName = exeFolder + "morvix.mrx"; break;
        // Only fileBinary gets here, the unknown kinds having returned above; it starts with no
        // name, in exeFolder.
        default: sharedName.clear(); break;
    }

    // A file about to be written gets a dialog for saving, that says so and
    // takes a new name without asking; replacing one is asked below.
    const bool saving = kind == fileScreenshot || forSaving;
    QFileDialog dialog(nullptr);
    dialog.setObjectName("morvixFileDialog");
    // Qt's own dialog, alike on every desktop and reachable by tests.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (saving) {
        // Qt's own question is turned off because confirmReplace() asks it in the program's
        // language; with both, the user would be asked twice.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
        dialog.setWindowTitle(saveTitle(kind, language));
    }
    // Accepts names of files that do not exist, also when opening; the loop below decides what to
    // do with them.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QString::fromLatin1(info.filters));
    dialog.setDefaultSuffix(QString::fromLatin1(info.extension));
    // A name typed without extension takes the one of the filter in use.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        // "PNG Files (*.png)" gives "png": the text after "(*." up to the first bracket or space.
        // "All Files (*)" has no "(*.", so the suffix in force stays.
        int star = filter.indexOf("(*.");
        QString suffix = star < 0 ? QString() : filter.mid(star + 3).section(')', 0, 0).section(' ', 0, 0);
        if (!suffix.isEmpty()) dialog.setDefaultSuffix(suffix);
    });
    QString initial = fromUtf8(*target);
    if (!initial.isEmpty()) {
        QFileInfo fi(initial);
        // If the remembered folder is gone, the dialog keeps its own starting folder, but the file
        // name is still offered.
        if (fi.dir().exists()) dialog.setDirectory(fi.absolutePath());
        dialog.selectFile(fi.fileName());
    } else {
        dialog.setDirectory(fromUtf8(exeFolder));
    }
    // A refused question continues the loop, which shows the same dialog again with its folder and
    // filter kept. Cancelling it ends the loop with the target unchanged.
    while (dialog.exec() == QDialog::Accepted) {
        QStringList names = dialog.selectedFiles();
        if (names.isEmpty()) break;
        QString chosen = names.first();
        // Tested on the name with the default suffix already added, so typing "game" for a tape
        // asks about "game.k7".
        bool exists = QFileInfo::exists(chosen);
        if (!exists && !saving && !confirmCreate(chosen, language)) continue;
        if (exists && saving && !confirmReplace(chosen, language)) continue;
        QByteArray bytes = chosen.toUtf8();
        *target = std::string(bytes.constData(), size_t(bytes.size()));
        return 0;
    }
    return -1;
}

}  // namespace morvix

namespace morvix {

// Unlike chooseFile(), this leaves Qt's overwrite question on, so no confirmReplace() is needed,
// and the default suffix stays the kind's whichever filter is picked. When "game.k7" is taken it
// suggests "game-1.k7" in the same folder.
bool chooseSaveName(int kind, const std::string& initial, int language, std::string& path) {
    KindInfo info = kindInfo(kind);
    if (!info.filters) return false;
    QFileDialog dialog(nullptr);
    dialog.setObjectName("morvixSaveDialog");
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QString::fromLatin1(info.filters));
    dialog.setDefaultSuffix(QString::fromLatin1(info.extension));
    dialog.setWindowTitle(saveTitle(kind, language));
    // The file that could not be written is the one name not to offer.
    if (!initial.empty()) dialog.selectFile(freshNameBeside(fromUtf8(initial)));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    // Written only after the dialog was accepted, so a caller's path survives a cancel.
    QByteArray bytes = dialog.selectedFiles().first().toUtf8();
    path.assign(bytes.constData(), size_t(bytes.size()));
    return true;
}

}  // namespace morvix
