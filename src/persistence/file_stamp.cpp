/*
 * Guards the write-back of a mounted file against losing someone else's change. A stamp of the
 * content is taken first; before writing, the file is read again and compared with it, and the
 * answer becomes a permission or a message. replaceMediumFile ties this together: lock, check,
 * then replace, all under one lock.
 */
#include "persistence/file_stamp.h"

#include <vector>

#include "persistence/read_file.h"
#include "persistence/replace_file.h"

namespace morvix {

namespace {

// FNV-1a: quick enough for a disk image read once per write-back.
uint64_t hashBytes(const uint8_t* data, size_t size) {
    uint64_t h = 0xCBF29CE484222325ull;
    for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 0x100000001B3ull;
    return h;
}

}  // namespace

FileStamp stampOf(const std::string& path, const uint8_t* data, size_t size) {
    return {path, uint64_t(size), hashBytes(data, size)};
}

FileCheck checkFileStamp(const FileStamp& stamp, const std::string& path, size_t maxSize, std::string* reason) {
    // Paths are compared as text, so another spelling of the same file counts as another path.
    if (stamp.path.empty() || stamp.path != path) return FileCheck::unchanged;
    std::vector<uint8_t> now;
    ReadResult r = readWholeFile(path, maxSize, now);
    if (r.status == ReadStatus::missing) return FileCheck::missing;
    if (r.status == ReadStatus::tooLarge) return FileCheck::changed;
    if (!r) {
        if (reason) *reason = r.reason;
        return FileCheck::unreadable;
    }
    // The size is compared first, so the hash is computed only when the sizes agree.
    if (now.size() != stamp.size || hashBytes(now.data(), now.size()) != stamp.hash) return FileCheck::changed;
    return FileCheck::unchanged;
}

bool mayReplaceFile(const FileStamp& stamp, const std::string& path, size_t maxSize, FileOverwrite overwrite,
                    const char* what, bool& changed, std::string& why) {
    changed = false;
    // Returns before the file is read, so even an unreadable one passes.
    if (overwrite == FileOverwrite::evenIfChanged) return true;
    std::string reason;
    switch (checkFileStamp(stamp, path, maxSize, &reason)) {
        case FileCheck::unchanged:
        case FileCheck::missing: return true;
        case FileCheck::changed:
            changed = true;
            why = std::string(what) + " " + inQuotes(path) +
                  " was changed by another program after it was mounted; it is not overwritten";
            return false;
        case FileCheck::unreadable: break;
    }
    why = std::string("cannot read ") + what + " " + inQuotes(path) + " back to check it before writing: " + reason;
    return false;
}

bool replaceMediumFile(const FileStamp& stamp, const std::string& path, size_t maxSize, FileOverwrite overwrite,
                       const char* what, const uint8_t* data, size_t size, bool& changed, std::string& why) {
    // Set here too, because a failed lock returns without reaching mayReplaceFile.
    changed = false;
    WriterLock lock;
    int err = lock.acquire(path);
    if (!err) {
        // The refusal has already filled in why, so it must not fall through to the write error
        // text.
        if (!mayReplaceFile(stamp, path, maxSize, overwrite, what, changed, why)) return false;
        // Handing over the held lock matters: taking it a second time would wait on ourselves
        // until the time limit.
        err = replaceLockedFile(lock, data, size);
    }
    if (err) why = std::string("cannot write ") + what + " " + inQuotes(path) + ": " + writeErrorText(err);
    return err == 0;
}

}  // namespace morvix
