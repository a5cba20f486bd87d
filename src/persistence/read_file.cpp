/*
 * Reads a regular file into memory under a size limit, for both public functions. They differ only
 * in the wholeOnly flag: with it a longer file is an error, without it reading stops at the limit.
 * On any failure the buffer comes back empty and the result carries the reason.
 */
#include "persistence/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <algorithm>
#include <new>

namespace morvix {

std::string inQuotes(const std::string& path) { return "'" + path + "'"; }

namespace {

ReadResult readFile(const std::string& path, size_t maxSize, std::vector<uint8_t>& bytes, bool wholeOnly) {
    bytes.clear();
    // O_NONBLOCK: opening a named pipe must not wait for a writer; the check
    // on the open descriptor then refuses it (no race with a swapped name).
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // Copied at once, since later calls may change errno.
        int err = errno;
        return {err == ENOENT ? ReadStatus::missing : ReadStatus::failed, std::strerror(err)};
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return {ReadStatus::notRegular, "not a regular file"};
    }
    const std::string tooLarge = "too large (over " + std::to_string(maxSize) + " bytes)";
    // Refuses by the reported size before any buffer is allocated; the probe below catches a file
    // that grows later.
    if (wholeOnly && uintmax_t(st.st_size) > maxSize) {
        ::close(fd);
        return {ReadStatus::tooLarge, tooLarge};
    }
    // Read to the end rather than trusting the size: the file may grow.
    ReadResult result;
    try {
        bytes.resize(size_t(std::min<uintmax_t>(uintmax_t(st.st_size), maxSize)));
        size_t have = 0;
        for (;;) {
            if (have == bytes.size()) {
                if (bytes.size() >= maxSize) {
                    if (!wholeOnly) break;
                    // A full buffer at the limit may be the exact end of the file or not. One more
                    // byte decides: none means it fits, one means too large. An interrupted probe
                    // goes round the loop and is tried again.
                    uint8_t probe;
                    ssize_t extra = ::read(fd, &probe, 1);
                    if (extra > 0) result = {ReadStatus::tooLarge, tooLarge};
                    else if (extra < 0 && errno != EINTR) result = {ReadStatus::failed, std::strerror(errno)};
                    else if (extra < 0) continue;
                    break;
                }
                // Doubles, with a floor of 4096 so that an empty buffer can grow, and a cap at
                // maxSize. With a limit of 10000, 3000 grows to 6000, then 10000.
                bytes.resize(std::min(maxSize, std::max<size_t>(bytes.size() * 2, 4096)));
            }
            ssize_t got = ::read(fd, bytes.data() + have, bytes.size() - have);
            if (got < 0) {
                if (errno == EINTR) continue;
                result = {ReadStatus::failed, std::strerror(errno)};
                break;
            }
            if (got == 0) break;
            have += size_t(got);
        }
        // Cuts off the unread tail left by growing or by a file that shrank.
        bytes.resize(have);
    } catch (const std::bad_alloc&) {
        result = {ReadStatus::failed, "not enough memory"};
    }
    ::close(fd);
    // The swap also frees the memory, which clear() would keep as capacity.
    if (!result) std::vector<uint8_t>().swap(bytes);
    return result;
}

}  // namespace

ReadResult readWholeFile(const std::string& path, size_t maxSize, std::vector<uint8_t>& bytes) {
    return readFile(path, maxSize, bytes, true);
}

ReadResult readFileStart(const std::string& path, size_t maxSize, std::vector<uint8_t>& bytes) {
    return readFile(path, maxSize, bytes, false);
}

}  // namespace morvix
