/*
 * Turns the desktop settings into an INI file and back, and keeps the order of the recent files.
 * Loading starts from the defaults, and a fit name or buffer count that fails its check leaves the
 * default standing. Saving makes the whole text in a temporary folder and only then replaces the
 * target. Both directions share the name tables, so the file holds words rather than enum numbers.
 * The list helpers keep the newest file first, with one entry per path.
 */
#include "shell/desktop_settings.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>

#include "persistence/replace_file.h"

namespace morvix {

namespace {

// A settings file is a few hundred bytes: anything far larger is not ours.
constexpr qint64 sizeLimit = 256 * 1024;

// Each name stands at the index of its enum value: saving indexes the table and fromName casts the
// index back. Reordering an enum means reordering its table, and a renamed entry is no longer
// recognised in files already written.
const char* const fitNames[] = {"fill", "keep-shape", "whole-multiples"};
const char* const kindNames[] = {"tape", "sd", "snapshot"};

// The match is exact, case included: "keep-shape" is found at index 1 and gives E(1), while "Fill"
// gives nullopt. N comes from the table itself, so the loop follows its length.
template <typename E, size_t N>
std::optional<E> fromName(const QString& value, const char* const (&names)[N]) {
    for (size_t i = 0; i < N; ++i)
        if (value == QLatin1String(names[i])) return E(i);
    return std::nullopt;
}

}  // namespace

// `problem` may be null; otherwise it is cleared first, so empty afterwards means nothing was
// wrong. A missing file is not a problem.
DesktopSettings loadDesktopSettings(const std::string& path, std::string* problem) {
    DesktopSettings s;
    if (problem) problem->clear();
    QFileInfo info(QString::fromStdString(path));
    if (!info.exists()) return s;
    // Checked before QSettings opens the path, so a folder, a pipe or an oversized file is not
    // read at all.
    if (!info.isFile() || info.size() > sizeLimit) {
        if (problem) *problem = path + ": not a settings file (too large or not a regular file); defaults used";
        return s;
    }
    QSettings file(info.filePath(), QSettings::IniFormat);
    if (file.status() != QSettings::NoError) {
        if (problem) *problem = path + ": cannot be read; defaults used";
        return s;
    }
    QVariant symbolic = file.value("keyboard/symbolic");
    // Without the key the optional stays empty, which tells the caller to choose a mode from the
    // host's layout.
    if (symbolic.isValid()) s.symbolicKeyboard = symbolic.toBool();
    if (auto fit = fromName<PictureFit>(file.value("picture/fit").toString(), fitNames)) s.picture = *fit;
    bool ok = false;
    int buffers = file.value("sound/buffers").toInt(&ok);
    // A count out of range is ignored, not clamped; missing or non-numeric text clears `ok` and
    // also leaves the default.
    if (ok && buffers >= minAudioBuffers && buffers <= maxAudioBuffers) s.audioBuffers = buffers;
    int count = file.beginReadArray("recent");
    // The limit counts accepted entries, so skipped ones take no place. An unknown kind, an empty
    // path or a repeated path is skipped; of two equal paths the earlier, newer one stays.
    for (int i = 0; i < count && int(s.recent.size()) < recentFileLimit; ++i) {
        file.setArrayIndex(i);
        auto kind = fromName<RecentKind>(file.value("kind").toString(), kindNames);
        std::string where = file.value("path").toString().toStdString();
        bool seen = std::any_of(s.recent.begin(), s.recent.end(), [&](const RecentFile& f) { return f.path == where; });
        if (kind && !where.empty() && !seen) s.recent.push_back({*kind, where});
    }
    file.endArray();
    // Read after endArray, since inside the array the key would be looked up under "recent".
    s.language = file.value("interface/language").toString().toStdString();
    return s;
}

bool saveDesktopSettings(const std::string& path, const DesktopSettings& s, std::string* why) {
    // QSettings would read the old file first (a pipe would hold it there for
    // ever, and a damaged file would be reported as a failed write): the text
    // is made in a file of its own, then replaces the old one whole.
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        if (why) *why = "no temporary folder: " + scratch.errorString().toStdString();
        return false;
    }
    const QString made = scratch.filePath("made.ini");
    {
        QSettings file(made, QSettings::IniFormat);
        if (s.symbolicKeyboard) file.setValue("keyboard/symbolic", *s.symbolicKeyboard);
        file.setValue("picture/fit", fitNames[int(s.picture)]);
        file.setValue("sound/buffers", s.audioBuffers);
        file.beginWriteArray("recent", int(s.recent.size()));
        for (size_t i = 0; i < s.recent.size(); ++i) {
            file.setArrayIndex(int(i));
            file.setValue("kind", kindNames[int(s.recent[i].kind)]);
            file.setValue("path", QString::fromStdString(s.recent[i].path));
        }
        file.endArray();
        if (!s.language.empty()) file.setValue("interface/language", QString::fromStdString(s.language));
        // Forces the write now, while status can still report a failure; the closing brace then
        // ends the QSettings before the file is read back.
        file.sync();
        if (file.status() != QSettings::NoError) {
            if (why) *why = "cannot make the settings text";
            return false;
        }
    }
    QFile text(made);
    if (!text.open(QIODevice::ReadOnly)) {
        if (why) *why = text.errorString().toStdString();
        return false;
    }
    const QByteArray bytes = text.readAll();
    // Zero means success; any other value is an error number that writeErrorText puts into words.
    // Failures before this point leave the old file untouched.
    if (int err = replaceFile(path, bytes.constData(), size_t(bytes.size()), Target::regularOnly)) {
        if (why) *why = writeErrorText(err);
        return false;
    }
    return true;
}

// Dropping before inserting keeps paths unique: adding B to A, B, C gives B, A, C. Past the limit
// the oldest entry falls off the end. `file` must not refer to an element of `list`, because the
// drop moves or destroys elements.
void addRecentFile(std::vector<RecentFile>& list, const RecentFile& file) {
    dropRecentFile(list, file.path);
    list.insert(list.begin(), file);
    if (int(list.size()) > recentFileLimit) list.resize(recentFileLimit);
}

// Paths are compared as plain text, so two spellings of one file count as different. A path not in
// the list changes nothing.
void dropRecentFile(std::vector<RecentFile>& list, const std::string& path) {
    std::erase_if(list, [&](const RecentFile& f) { return f.path == path; });
}

}  // namespace morvix
