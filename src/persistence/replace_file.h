// Files written for the user (tapes, settings, screenshots, run reports) are
// replaced whole or not at all. The bytes go to a temporary file of a unique
// name beside the target, are flushed to disk, and the temporary file is
// renamed over it; it is removed on every failure path.
//
// The target is what the user named: a symbolic link is followed and the
// file it names is replaced (the link stays a link); anything that is not a
// regular file (a pipe, a device, /dev/stdout) is written into directly and
// never replaced. A read-only file is refused rather than renamed over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace morvix {

class ReplacingFile {
public:
    ReplacingFile() = default;
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;
    ~ReplacingFile();  // abandons an uncommitted file

    // 0, or the errno of what failed.
    int open(const std::string& path);
    int write(const void* data, size_t size);
    // Rewrites bytes already written (a header whose sizes are known at the
    // end); EINVAL when the target is a pipe or device written directly.
    int rewrite(uint64_t offset, const void* data, size_t size);
    bool seekable() const { return !direct_; }
    // Flushes, renames into place and reports the first error of the whole file.
    int commit();
    void abandon();
    bool isOpen() const { return fd_ >= 0; }

private:
    int fd_ = -1;
    bool direct_ = false;  // writing into the target itself (not a regular file)
    bool ownFd_ = true;    // false for the process's own standard output/error
    int error_ = 0;
    std::string target_, temp_;
};

// Returns 0, or the errno of the step that failed; the target is then left
// as it was. An existing target keeps its mode (and owner, where allowed).
int replaceFile(const std::string& path, const void* data, size_t size);

}  // namespace morvix
