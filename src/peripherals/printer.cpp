#include "peripherals/printer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "machine/machine.h"
#include "persistence/read_file.h"

namespace morvix {

namespace {

void lose(Printer& p, uint64_t bytes, const std::string& path, int error) {
    p.bytesLost += bytes;
    if (!p.lastError.empty()) return;
    // ENXIO: a named pipe that nobody reads.
    p.lastError = "cannot write printer file " + inQuotes(path) + ": " +
                  (error == ENXIO ? "a pipe that nothing reads" : std::strerror(error));
}

// Appending, created if need be. A named pipe without a reader is refused
// at once rather than waited on, which would stop the machine.
std::FILE* openForAppending(const std::string& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    std::FILE* f = ::fdopen(fd, "ab");
    if (!f) {
        int err = errno;
        ::close(fd);
        errno = err;
    }
    return f;
}

}  // namespace

std::string printerFilePath(const Machine& m) {
    return m.printer.path.empty() ? m.exeFolder + "morvix-printer.txt" : m.printer.path;
}

void printerPortWrite(Machine& m, uint8_t value) {
    Printer& p = m.printer;
    if (!p.file) {
        p.file = openForAppending(printerFilePath(m));
        if (!p.file) {
            lose(p, 1, printerFilePath(m), errno);  // the next byte tries again
            return;
        }
        p.lineBytes = 0;
    }
    if (std::fputc(value, p.file) == EOF)
        lose(p, 1, printerFilePath(m), errno);
    else
        ++p.lineBytes;
    if (value == 0x0D) printerClose(m);
}

void printerClose(Machine& m) {
    Printer& p = m.printer;
    if (!p.file) return;
    bool failed = std::ferror(p.file) != 0;
    failed |= std::fclose(p.file) != 0;
    int err = errno;
    p.file = nullptr;
    if (failed) lose(p, p.lineBytes, printerFilePath(m), err ? err : EIO);
    p.lineBytes = 0;
}

}  // namespace morvix
