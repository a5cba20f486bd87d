/*
 * Turns a SnapshotError into one sentence in the language asked for. The error's path, numbers and
 * detail are made into strings first, then the fault picks the wording. Faults found in the
 * snapshot's contents give only a reason, which a shared sentence wraps together with the file;
 * the others have a sentence of their own. Nothing is kept between calls.
 */
#include "shell/snapshot_texts.h"

#include <QCoreApplication>

#include "peripherals/cassette.h"
#include "persistence/read_file.h"
#include "shell/languages.h"
#include "shell/reason_texts.h"

namespace morvix {

namespace {

// Only the low 32 bits are kept: 49151 gives "0xBFFF", and -1 would give "0xFFFFFFFF". Upper case
// is applied to the digits alone, so the prefix stays "0x".
QString hex(int64_t v) { return "0x" + QString::number(uint32_t(v), 16).toUpper(); }

}  // namespace

QString snapshotMessage(const SnapshotError& e, int language) {
    // The context "Snapshots" must match the one in each QT_TRANSLATE_NOOP below, which marks the
    // literal for extraction and leaves it unchanged; otherwise the lookup misses the translation.
    auto text = [language](const char* source) { return translated(language, "Snapshots", source); };
    const QString file = QString::fromStdString(inQuotes(e.path));
    const QString v = QString::number(e.value), limit = QString::number(e.limit);
    const QString detail = QString::fromStdString(reasonText(e.detail, language));
    // Both arguments go in with one arg() call, so a "%1" or "%2" within the file name is not
    // taken for a place to fill.
    auto refused = [&](const QString& why) {
        return text(QT_TRANSLATE_NOOP("Snapshots", "The snapshot %1 cannot be restored: %2.")).arg(file, why);
    };
    switch (e.fault) {
        case SnapshotError::none: return {};
        case SnapshotError::notSnapshot:
            return text(QT_TRANSLATE_NOOP("Snapshots", "The file %1 cannot be restored: it is not a MORVIX snapshot."))
                .arg(file);
        case SnapshotError::unreadable:
            return text(QT_TRANSLATE_NOOP("Snapshots", "Cannot read the snapshot %1: %2.")).arg(file, detail);
        case SnapshotError::tooLarge:
            return refused(text(QT_TRANSLATE_NOOP("Snapshots", "the file is over %1 bytes")).arg(limit));
        case SnapshotError::tooShort:
            return refused(
                text(QT_TRANSLATE_NOOP("Snapshots", "it is only %1 bytes long, a snapshot has at least 66349")).arg(v));
        case SnapshotError::badTapeLength:
            return refused(text(QT_TRANSLATE_NOOP("Snapshots", "the tape length %1 is not between 0 and %2"))
                               .arg(v, QString::number(maxTapeLength)));
        // Here value is the length found and limit the length expected, in that order in the
        // sentence.
        case SnapshotError::wrongSize:
            return refused(
                text(QT_TRANSLATE_NOOP("Snapshots", "it is %1 bytes long where its tape calls for %2")).arg(v, limit));
        case SnapshotError::badRamTop:
            return refused(
                text(QT_TRANSLATE_NOOP("Snapshots", "the RAM top %1 is not 0x7FFF, 0xBFFF or 0xFFFF")).arg(hex(e.value)));
        case SnapshotError::badRomChoice:
            return refused(text(QT_TRANSLATE_NOOP("Snapshots", "the ROM choice %1 is not 0, 1 or 2")).arg(v));
        case SnapshotError::badClock:
            return refused(text(QT_TRANSLATE_NOOP("Snapshots", "the clock of %1 kHz is not between 400 and 40000")).arg(v));
        case SnapshotError::badLanguage:
            return refused(text(QT_TRANSLATE_NOOP("Snapshots", "the language %1 is not 0 or 1")).arg(v));
        case SnapshotError::badZoom:
            return refused(text(QT_TRANSLATE_NOOP("Snapshots", "the zoom of %1 % is not between 1 and 999")).arg(v));
        // The flag's name is taken from e.detail as it stands, not from the translated reason;
        // badPath does the same.
        case SnapshotError::badFlag:
            return refused(text(QT_TRANSLATE_NOOP("Snapshots", "the flag %1 is %2 instead of 0 or 1"))
                               .arg(QString::fromStdString(e.detail), v));
        case SnapshotError::badTapePosition:
            return refused(text(QT_TRANSLATE_NOOP("Snapshots", "the tape position %1 is not between 0 and %2")).arg(v, limit));
        case SnapshotError::badPath:
            return refused(text(QT_TRANSLATE_NOOP("Snapshots", "the path %1 does not end within its 260 bytes"))
                               .arg(QString::fromStdString(e.detail)));
        case SnapshotError::tapeNotSaved:
            return text(QT_TRANSLATE_NOOP("Snapshots", "The snapshot %1 was not restored: the changed tape could not be "
                                                       "written back (%2)."))
                .arg(file, detail);
        case SnapshotError::notWritten:
            return text(QT_TRANSLATE_NOOP("Snapshots", "Cannot write the snapshot %1: %2.")).arg(file, detail);
    }
    // Reached only by a value outside the cases above. With no default label, compilers can warn
    // when a new fault has no text.
    return {};
}

}  // namespace morvix
