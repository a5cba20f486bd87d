// What a file held when the program read it, so that a later write-back can
// tell whether another program has changed the file in the meantime (a disk
// edited on the host while the emulator has it mounted) and leave it alone
// rather than overwrite that change.
//
// The check is by content: the size and a 64-bit hash of the bytes. A time
// stamp alone would miss a change made within the file system's clock tick,
// and would take a file only touched for a changed one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace morvix {

struct FileStamp {
    std::string path;  // empty: nothing known, nothing to check
    uint64_t size = 0;
    uint64_t hash = 0;
};

FileStamp stampOf(const std::string& path, const uint8_t* data, size_t size);

enum class FileCheck {
    unchanged,   // holds what the stamp says (or the stamp is for another path)
    missing,     // gone since: nothing of another program's to lose
    changed,     // different bytes: another program wrote it
    unreadable,  // cannot be read back to tell
};

// Reads the file at `path` (at most `maxSize` bytes) and compares it with
// the stamp. A stamp taken of another path (or none) answers unchanged: a
// file the user chose to save into is theirs to replace. `reason` gets the
// read error of an unreadable file.
FileCheck checkFileStamp(const FileStamp& stamp, const std::string& path, size_t maxSize, std::string* reason = nullptr);

// Whether a write-back replaces a file changed by another program since.
enum class FileOverwrite { never, evenIfChanged };

// The check before a write-back of a mounted medium: true when the file at
// `path` may be replaced (it holds what the stamp says, is gone, or
// `overwrite` says so). Otherwise false, `why` naming the file (`what` says
// which kind: "SD image", "tape file"), and `changed` set when another
// program wrote it rather than it being unreadable.
bool mayReplaceFile(const FileStamp& stamp, const std::string& path, size_t maxSize, FileOverwrite overwrite,
                    const char* what, bool& changed, std::string& why);

// The write-back of a mounted medium: the check of mayReplaceFile and the
// replacement by `size` bytes, both under the file's writer lock, so that no
// other writer's change comes in between and is lost. True when written;
// otherwise the file is as it was, `why` says why ("cannot write tape file
// 'x': ...") and `changed` whether another program changed the file.
bool replaceMediumFile(const FileStamp& stamp, const std::string& path, size_t maxSize, FileOverwrite overwrite,
                       const char* what, const uint8_t* data, size_t size, bool& changed, std::string& why);

}  // namespace morvix
