/*
 * Makes sure that a changed tape or SD image is saved or knowingly given up before the caller goes
 * on. keepTape() and keepSd() describe their medium as a set of texts and functions, and keep()
 * runs the same loop of saving and asking for both. True means that the caller may proceed, false
 * that the user cancelled. A new file name is written straight into the machine's settings, where
 * the next attempt finds it.
 */
#include "shell/unsaved_media.h"

#include <QPushButton>

#include "machine/machine.h"
#include "peripherals/cassette.h"
#include "peripherals/sd_card.h"
#include "shell/file_dialogs.h"
#include "shell/message_boxes.h"
#include "shell/reason_texts.h"
#include "shell/texts.h"

namespace morvix {

// moved is called by keep() after a save that succeeded under another path than the one it began
// with.
UnsavedMedia::UnsavedMedia(Machine& m, Moved moved) : m_(m), moved_(std::move(moved)) {}

// What the box about a medium that could not be written back needs.
struct UnsavedMedia::Medium {
    const char* boxName;
    const char* discardName;
    const char* text;  // QT_TR_NOOP, shown through tr()
    int fileKind;
    RecentKind recentKind;
    // Points into the machine's settings, so a name chosen in keep() is also the one in use
    // afterwards.
    std::string* path;
    std::function<bool(std::string&)> save;  // true when clean afterwards; else the reason
    std::function<void()> discard;
    // A file that another program changed since it was read: the save left
    // it alone, and the user may have it overwritten.
    std::function<bool()> changedOutside = [] { return false; };
    std::function<bool(std::string&)> overwrite = {};
    const char* changedText = "";
    const char* keepFileText = "";  // the discard button when the file was changed
};

namespace {

struct DirtyBoxTexts {
    const char* discard;
    const char* cancel;
};

// exiting is tested first; a purpose that is neither exit nor restore gets the general pair. The
// macros only mark the texts for translation under this class's context, and keep() translates
// them with tr().
DirtyBoxTexts dirtyBoxTexts(bool exiting, bool restoring) {
    if (exiting) return {QT_TRANSLATE_NOOP("morvix::UnsavedMedia", "Quit without saving"),
                         QT_TRANSLATE_NOOP("morvix::UnsavedMedia", "Do not quit")};
    if (restoring)
        return {QT_TRANSLATE_NOOP("morvix::UnsavedMedia", "Restore without saving"),
                QT_TRANSLATE_NOOP("morvix::UnsavedMedia", "Do not restore")};
    return {QT_TRANSLATE_NOOP("morvix::UnsavedMedia", "Discard the changes"),
            QT_TRANSLATE_NOOP("morvix::UnsavedMedia", "Cancel")};
}

}  // namespace

// Tries to save before asking anything, so a clean medium returns true without a box. Each failure
// asks once and goes round again until a save, an overwrite or a discard ends it with true, or a
// cancel with false. If a.tap cannot be written and the user picks b.tap, the next pass saves
// there, reports the move from a.tap to b.tap and returns true.
bool UnsavedMedia::keep(const Medium& medium, Purpose purpose) {
    const int language = m_.settings.language;
    // A copy, because the path behind the pointer may be replaced in the loop.
    const std::string firstPath = *medium.path;
    std::string overwriteError;  // why the last "overwrite" failed, shown with the next question
    for (;;) {
        std::string why;
        if (medium.save(why)) {
            // Saved elsewhere: that file is the one in use now, and the one
            // that failed leaves Recent files, even when it still exists.
            if (*medium.path != firstPath) moved_(medium.recentKind, firstPath, *medium.path);
            return true;
        }
        // Asked anew on each pass, as the path may differ from the last one.
        const bool changed = medium.changedOutside();
        const DirtyBoxTexts t = dirtyBoxTexts(purpose == Purpose::exit, purpose == Purpose::restore);
        MessageBox box(QMessageBox::Warning, qtText(rowWarningTitle, language),
                        tr(changed ? medium.changedText : medium.text),
                        QMessageBox::NoButton);
        box.setObjectName(changed ? QString(medium.boxName) + "Changed" : QString(medium.boxName));
        // A changed file's text already says why; below it only the file.
        const std::string detail = changed ? *medium.path : why;
        box.setInformativeText(
            fromUtf8(reasonText(overwriteError.empty() ? detail : detail + "\n" + overwriteError, language)));
        // Cleared once shown, so an old overwrite error does not turn up again under a later
        // question.
        overwriteError.clear();
        // Stays null unless the file was changed outside, which is why the click test below checks
        // it first.
        QPushButton* overwrite = nullptr;
        if (changed) {
            overwrite = box.addButton(tr("Overwrite the file"), QMessageBox::AcceptRole);
            overwrite->setObjectName("overwriteFile");
        }
        QPushButton* saveAs = box.addButton(tr("Save elsewhere..."), QMessageBox::AcceptRole);
        QPushButton* discard =
            box.addButton(tr(changed ? medium.keepFileText : t.discard), QMessageBox::DestructiveRole);
        QPushButton* cancel = box.addButton(tr(t.cancel), QMessageBox::RejectRole);
        saveAs->setObjectName("saveElsewhere");
        discard->setObjectName(medium.discardName);
        cancel->setObjectName("cancelExit");
        box.setDefaultButton(saveAs);
        // Escape and the close box count as cancel, so dismissing the question does not drop the
        // changes.
        box.setEscapeButton(cancel);
        box.exec();
        if (box.clickedButton() == discard) {
            medium.discard();
            return true;
        }
        if (overwrite && box.clickedButton() == overwrite) {
            if (medium.overwrite(overwriteError)) return true;
            continue;  // asked again, with the reason
        }
        // What is left is cancel, or a box closed without a choice.
        if (box.clickedButton() != saveAs) return false;
        std::string path;
        // If the name dialog is dismissed the path stays, and the next pass tries the same file
        // and asks again if that fails.
        if (chooseSaveName(medium.fileKind, *medium.path, language, path)) *medium.path = path;
    }
}

// The functions capture the machine by reference and are used only while keep() runs. Discarding
// clears the dirty flag and nothing else: the tape in the machine keeps its contents, but they no
// longer count as unsaved.
bool UnsavedMedia::keepTape(Purpose purpose) {
    Machine& m = m_;
    Medium tape{"morvixDirtyTapeBox", "discardTape",
                     QT_TR_NOOP("The tape has changed and could not be written back:"),
                     fileTape, RecentKind::tape, &m.settings.tapePath,
                     [&m](std::string& why) { return saveTapeIfDirty(m, &why); },
                     [&m] { m.tape.media.tapeDirty = false; }};
    tape.changedOutside = [&m] { return m.tape.fileChanged; };
    // The same save as above, but told to write even over a file that another program has changed.
    tape.overwrite = [&m](std::string& why) { return saveTapeIfDirty(m, &why, FileOverwrite::evenIfChanged); };
    tape.changedText =
        QT_TR_NOOP("The tape file was changed by another program after it was loaded; writing the emulated tape "
                   "back over it would lose that change:");
    tape.keepFileText = QT_TR_NOOP("Keep the file, drop the tape's changes");
    return keep(tape, purpose);
}

// The counterpart of keepTape() for the card, with its own path, dirty flag and recent-files kind.
// The object names differ too, so the two boxes can be told apart.
bool UnsavedMedia::keepSd(Purpose purpose) {
    Machine& m = m_;
    Medium sd{"morvixDirtySdBox", "discardSd",
                   QT_TR_NOOP("The SD image has changed and could not be written back:"),
                   fileSdImage, RecentKind::sdImage, &m.settings.sdPath,
                   [&m](std::string& why) { return saveSdImageIfDirty(m, &why); },
                   [&m] { m.sd.media.cardDirty = false; }};
    sd.changedOutside = [&m] { return m.sd.fileChanged; };
    sd.overwrite = [&m](std::string& why) { return saveSdImageIfDirty(m, &why, FileOverwrite::evenIfChanged); };
    sd.changedText =
        QT_TR_NOOP("The SD image file was changed by another program after it was mounted; writing the emulated "
                   "card back over it would lose that change:");
    sd.keepFileText = QT_TR_NOOP("Keep the file, drop the card's changes");
    return keep(sd, purpose);
}

}  // namespace morvix
