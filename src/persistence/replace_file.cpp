#include "persistence/replace_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>

namespace morvix {

namespace {

std::string folderOf(const std::string& path) {
    size_t at = path.rfind('/');
    if (at == std::string::npos) return ".";
    return at == 0 ? "/" : path.substr(0, at);
}

// Follows symbolic links to the name that the final file has (or will have:
// a dangling link names the file to create). Relative links are relative to
// the folder of the link.
std::string followLinks(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::string link(size_t(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
        ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
        if (n <= 0 || size_t(n) >= link.size()) return path;
        link.resize(size_t(n));
        path = link.front() == '/' ? link : folderOf(path) + "/" + link;
    }
    return path;
}

// The process's own standard streams: written to where they already go, so a
// redirection to a file keeps what the program printed before.
int standardStream(const std::string& path) {
    if (path == "/dev/stdout" || path == "/proc/self/fd/1" || path == "/dev/fd/1") return 1;
    if (path == "/dev/stderr" || path == "/proc/self/fd/2" || path == "/dev/fd/2") return 2;
    return -1;
}

int writeAll(int fd, const uint8_t* p, size_t size) {
    while (size) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        p += n;
        size -= size_t(n);
    }
    return 0;
}

std::string nameOf(const std::string& path) {
    size_t at = path.rfind('/');
    return at == std::string::npos ? path : path.substr(at + 1);
}

// What the names of the temporary and lock files beside a target start
// with: a long target name (up to the 255-byte limit) still leaves room.
// Targets whose names share these bytes share a lock, which costs nothing
// but a turn: their temporary files look alike, and only the lock makes it
// safe to tell a dead writer's from a live one's.
std::string sideName(const std::string& target) {
    std::string base = nameOf(target);
    if (base.size() > 32) base.resize(32);
    return folderOf(target) + "/." + base;
}

constexpr char tempDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr size_t tempDigitCount = 8;

// A unique name beside the target, so that two programs saving the same file
// never share a temporary file. Its writer holds a lock on it as long as it
// lives: that tells it from one left by a writer that was killed.
int createTemp(const std::string& target, std::string& temp) {
    const std::string start = sideName(target) + ".";
    static thread_local std::mt19937_64 rng{std::random_device{}() ^ (uint64_t(::getpid()) << 32)};
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = start;
        for (size_t i = 0; i < tempDigitCount; ++i) name += tempDigits[rng() % 36];
        name += ".tmp";
        int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::flock(fd, LOCK_EX | LOCK_NB);  // new and ours: nobody else can hold it
            temp = name;
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

bool isTempName(const std::string& name, const std::string& start) {
    if (name.size() != start.size() + tempDigitCount + 4 || name.compare(0, start.size(), start) != 0 ||
        name.compare(name.size() - 4, 4, ".tmp") != 0)
        return false;
    for (size_t i = start.size(); i < start.size() + tempDigitCount; ++i)
        if (!std::strchr(tempDigits, name[i]) || !name[i]) return false;
    return true;
}

// Removes the temporary files of `target` that no live writer holds (their
// writers were killed), except `keep`. Called with the target's lock held:
// no writer is between creating a temporary file and locking it.
void removeStaleTemps(const std::string& target, const std::string& keep) {
    const std::string folder = folderOf(target);
    const std::string start = nameOf(sideName(target)) + ".";
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (!isTempName(name, start)) continue;
        const std::string path = folder + "/" + name;
        if (path == keep) continue;
        int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) continue;
        struct stat held {}, named {};
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::lstat(path.c_str(), &named) == 0 && named.st_ino == held.st_ino && named.st_dev == held.st_dev)
            ::unlink(path.c_str());
        ::close(fd);
    }
    ::closedir(dir);
}

bool locksUnsupported(int err) { return err == ENOLCK || err == EOPNOTSUPP || err == ENOSYS || err == EINVAL; }

}  // namespace

std::string writeErrorText(int err) {
    switch (err) {
        case 0: return {};
        case writeNotRegular: return "not a regular file";
        case writeLockBusy:
            return "another program has been writing it for over " + std::to_string(writerLockWaitMs / 1000) +
                   " seconds";
        case ENXIO: return "a pipe that nothing reads";  // what opening one without a reader says
        default: return std::strerror(err);
    }
}

int WriterLock::acquire(const std::string& path, int waitMs) {
    release();
    target_ = followLinks(path);
    struct stat st {};
    if (::stat(target_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return 0;
    lockPath_ = sideName(target_) + ".lock";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        int fd = ::open(lockPath_.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd < 0) return errno;
        while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            int err = errno;
            if (err == EINTR) continue;
            if (err != EWOULDBLOCK) {
                ::close(fd);
                if (!locksUnsupported(err)) return err;
                ::unlink(lockPath_.c_str());
                return 0;  // as unlocked as before there were locks
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                ::close(fd);
                return writeLockBusy;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // The holder removes the lock file before it lets go: a lock on a
        // file that no longer has the name is no lock, and the name is tried
        // again.
        struct stat held {}, named {};
        if (::fstat(fd, &held) == 0 && ::lstat(lockPath_.c_str(), &named) == 0 && held.st_ino == named.st_ino &&
            held.st_dev == named.st_dev) {
            fd_ = fd;
            return 0;
        }
        ::close(fd);
    }
}

void WriterLock::release() {
    if (fd_ < 0) return;
    ::unlink(lockPath_.c_str());
    ::close(fd_);
    fd_ = -1;
}

ReplacingFile::~ReplacingFile() { abandon(); }

int ReplacingFile::open(const std::string& path, Target kind, const WriterLock* held) {
    abandon();
    error_ = 0;
    direct_ = false;
    ownFd_ = true;
    held_ = held;
    if (path.empty()) return error_ = ENOENT;
    if (int fd = standardStream(path); fd >= 0) {
        if (kind == Target::regularOnly) return error_ = writeNotRegular;
        fd_ = fd;
        direct_ = true;
        ownFd_ = false;
        return 0;
    }
    struct stat st {};
    bool exists = ::stat(path.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) return error_ = EISDIR;
        if (kind == Target::regularOnly) return error_ = writeNotRegular;
        // Without O_NONBLOCK, a pipe that nothing reads would hold the
        // program here for ever; written into, it blocks as pipes do.
        fd_ = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd_ < 0) return error_ = errno;
        if (int flags = ::fcntl(fd_, F_GETFL); flags >= 0) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
        direct_ = true;
        target_ = path;
        return 0;
    }
    target_ = followLinks(path);
    if (exists && ::access(target_.c_str(), W_OK) != 0) return error_ = errno;
    WriterLock own;
    if (!held_)
        if (int err = own.acquire(target_)) return error_ = err;
    fd_ = createTemp(target_, temp_);
    if (fd_ < 0) return error_ = errno ? errno : EIO;
    if (exists) {
        ::fchmod(fd_, st.st_mode & 07777);
        if (::fchown(fd_, st.st_uid, st.st_gid) != 0) {
            // Not ours to give away: the file becomes the writer's, as any editor leaves it.
        }
    }
    return 0;
}

int ReplacingFile::write(const void* data, size_t size) {
    if (fd_ < 0) return error_ ? error_ : EBADF;
    if (error_) return error_;
    return error_ = writeAll(fd_, static_cast<const uint8_t*>(data), size);
}

int ReplacingFile::rewrite(uint64_t offset, const void* data, size_t size) {
    if (fd_ < 0) return error_ ? error_ : EBADF;
    if (direct_) return EINVAL;
    if (error_) return error_;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    while (size) {
        ssize_t n = ::pwrite(fd_, p, size, off_t(offset));
        if (n < 0) {
            if (errno == EINTR) continue;
            return error_ = errno;
        }
        p += n;
        offset += uint64_t(n);
        size -= size_t(n);
    }
    return 0;
}

int ReplacingFile::commit() {
    if (fd_ < 0) return error_ ? error_ : EBADF;
    int err = error_;
    if (direct_) {
        if (ownFd_ && ::close(fd_) != 0 && !err) err = errno;
        fd_ = -1;
        return error_ = err;
    }
    if (!err && ::fsync(fd_) != 0 && errno != EINVAL) err = errno;
    // Locked before the temporary file is closed, which lets go of its own
    // lock: until the rename, either lock keeps it from being taken for a
    // dead writer's.
    WriterLock own;
    if (!err && !held_) err = own.acquire(target_);
    if (::close(fd_) != 0 && !err) err = errno;
    fd_ = -1;
    if (!err) removeStaleTemps(target_, temp_);
    if (!err && std::rename(temp_.c_str(), target_.c_str()) != 0) err = errno;
    if (err) {
        ::unlink(temp_.c_str());
    } else {
        // The rename itself reaches the disk with the folder.
        int dir = ::open(folderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
    temp_.clear();
    return error_ = err;
}

void ReplacingFile::abandon() {
    if (fd_ >= 0 && ownFd_) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
}

int replaceFile(const std::string& path, const void* data, size_t size, Target kind) {
    ReplacingFile f;
    if (int err = f.open(path, kind)) return err;
    if (int err = f.write(data, size)) return err;
    return f.commit();
}

int replaceLockedFile(const WriterLock& lock, const void* data, size_t size) {
    ReplacingFile f;
    if (int err = f.open(lock.target(), Target::anyFile, &lock)) return err;
    if (int err = f.write(data, size)) return err;
    return f.commit();
}

}  // namespace morvix
