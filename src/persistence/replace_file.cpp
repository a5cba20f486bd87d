#include "persistence/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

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

// A short, unique name beside the target: a long target name (up to the
// 255-byte limit) still leaves room, and two programs saving the same file
// never share a temporary file.
int createTemp(const std::string& target, std::string& temp) {
    std::string folder = folderOf(target);
    std::string base = target.substr(target.rfind('/') == std::string::npos ? 0 : target.rfind('/') + 1);
    if (base.size() > 32) base.resize(32);
    static thread_local std::mt19937_64 rng{std::random_device{}() ^ (uint64_t(::getpid()) << 32)};
    static const char digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = folder + "/." + base + ".";
        for (int i = 0; i < 8; ++i) name += digits[rng() % 36];
        name += ".tmp";
        int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            temp = name;
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

ReplacingFile::~ReplacingFile() { abandon(); }

int ReplacingFile::open(const std::string& path) {
    abandon();
    error_ = 0;
    direct_ = false;
    ownFd_ = true;
    if (path.empty()) return error_ = ENOENT;
    if (int fd = standardStream(path); fd >= 0) {
        fd_ = fd;
        direct_ = true;
        ownFd_ = false;
        return 0;
    }
    struct stat st {};
    bool exists = ::stat(path.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) return error_ = EISDIR;
        fd_ = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (fd_ < 0) return error_ = errno;
        direct_ = true;
        target_ = path;
        return 0;
    }
    target_ = followLinks(path);
    if (exists && ::access(target_.c_str(), W_OK) != 0) return error_ = errno;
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
    if (::close(fd_) != 0 && !err) err = errno;
    fd_ = -1;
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

int replaceFile(const std::string& path, const void* data, size_t size) {
    ReplacingFile f;
    if (int err = f.open(path)) return err;
    if (int err = f.write(data, size)) return err;
    return f.commit();
}

}  // namespace morvix
