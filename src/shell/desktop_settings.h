// The desktop program's own choices, kept in "morvix-desktop.ini" beside
// "morvix.ini" (which keeps its fixed byte layout): the keyboard mode, how
// the picture fits the window, the sound latency and the recent files, as
// Qt settings in INI form, and a language beyond the two of morvix.ini. Read at start-up, written at exit.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/picture_fit.h"

namespace morvix {

inline const char* const desktopSettingsFileName = "morvix-desktop.ini";

enum class RecentKind { tape, sdImage, snapshot };

struct RecentFile {
    RecentKind kind = RecentKind::tape;
    std::string path;  // full path, UTF-8
    bool operator==(const RecentFile&) const = default;
};

inline constexpr int recentFileLimit = 10;
inline constexpr int minAudioBuffers = 2;
inline constexpr int maxAudioBuffers = 8;
inline constexpr int defaultAudioBuffers = 4;

struct DesktopSettings {
    std::optional<bool> symbolicKeyboard;  // unset until decided (at the first start)
    PictureFit picture = PictureFit::keepShape;
    int audioBuffers = defaultAudioBuffers;  // sound buffers queued, 2-8
    std::vector<RecentFile> recent;          // newest first
    // A language morvix.ini has no value for ("it"), which it keeps as
    // English; empty for French and English.
    std::string language;
};

// Reads the file; what is missing or out of range keeps its default. A file
// that cannot be read is reported in `problem` (empty when all is well).
DesktopSettings loadDesktopSettings(const std::string& path, std::string* problem = nullptr);
// False when the file could not be written, `why` then saying why. A pipe or
// device is refused; whatever the old file held is never read.
bool saveDesktopSettings(const std::string& path, const DesktopSettings& s, std::string* why = nullptr);

// Puts `file` first, dropping an older entry of the same path and the
// entries beyond the limit.
void addRecentFile(std::vector<RecentFile>& list, const RecentFile& file);
void dropRecentFile(std::vector<RecentFile>& list, const std::string& path);

}  // namespace morvix
