// Files written for the user (tapes, settings, screenshots, run reports) are
// replaced whole or not at all. The bytes go to a temporary file of a unique
// name beside the target, are flushed to disk, and the temporary file is
// renamed over it; it is removed on every failure path.
//
// The target is what the user named: a symbolic link is followed and the
// file it names is replaced (the link stays a link); anything that is not a
// regular file (a pipe, a device, /dev/stdout) is written into directly and
// never replaced. A pipe that nothing reads is refused at once rather than
// waited on. A read-only file is refused rather than renamed over.
//
// Writers of one file, in this process or another, take turns: each holds
// the file's writer lock while it creates its temporary file and while it
// checks the file and renames over it (WriterLock). A temporary file left by
// a writer that was killed is removed by the next write of the same target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace morvix {

// The layer's own errors, beside the errno values it returns.
inline constexpr int writeNotRegular = -1;  // Target::regularOnly, and the target is a pipe, device...
inline constexpr int writeLockBusy = -2;    // another writer kept the file's lock beyond the wait

// The reason for an error of this layer, as messages give it:
// "a pipe that nothing reads", "No space left on device".
std::string writeErrorText(int err);

// How long a writer waits for another writer of the same file.
inline constexpr int writerLockWaitMs = 5000;

// The advisory lock (flock) of the writers of one file, on a lock file beside
// it (".NAME.lock", removed again on release): the file itself cannot carry
// the lock, as each write replaces it by another. Neither a pipe nor a
// device is locked.
class WriterLock {
public:
    WriterLock() = default;
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;
    ~WriterLock() { release(); }

    // 0, writeLockBusy after `waitMs`, or the errno of what failed. A file
    // system without locks leaves the file unlocked (0).
    int acquire(const std::string& path, int waitMs = writerLockWaitMs);
    void release();
    // The file the lock is for (symbolic links followed).
    const std::string& target() const { return target_; }

private:
    int fd_ = -1;
    std::string target_, lockPath_;
};

enum class Target {
    anyFile,      // a pipe or device is written into
    regularOnly,  // a pipe or device is refused (writeNotRegular): settings files
};

class ReplacingFile {
public:
    ReplacingFile() = default;
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;
    ~ReplacingFile();  // abandons an uncommitted file

    // 0, or the error of what failed. With `held`, the caller holds the
    // target's lock already, and keeps it until the commit.
    int open(const std::string& path, Target kind = Target::anyFile, const WriterLock* held = nullptr);
    int write(const void* data, size_t size);
    // Rewrites bytes already written (a header whose sizes are known at the
    // end); EINVAL when the target is a pipe or device written directly.
    int rewrite(uint64_t offset, const void* data, size_t size);
    bool seekable() const { return !direct_; }
    // Flushes, renames into place (under the target's lock) and reports the
    // first error of the whole file.
    int commit();
    void abandon();
    bool isOpen() const { return fd_ >= 0; }

private:
    int fd_ = -1;
    bool direct_ = false;  // writing into the target itself (not a regular file)
    bool ownFd_ = true;    // false for the process's own standard output/error
    int error_ = 0;
    const WriterLock* held_ = nullptr;
    std::string target_, temp_;
};

// Returns 0, or the error of the step that failed; the target is then left
// as it was. An existing target keeps its mode (and owner, where allowed).
int replaceFile(const std::string& path, const void* data, size_t size, Target kind = Target::anyFile);
// The same for a caller that holds the target's lock (a check of what the
// file holds comes before the write, and nobody may write in between).
int replaceLockedFile(const WriterLock& lock, const void* data, size_t size);

}  // namespace morvix
