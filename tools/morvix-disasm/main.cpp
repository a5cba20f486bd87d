// morvix-disasm FILE [--origin ADDR] [--start OFFSET] [--count N] [--upper]
//
// Prints listing lines as the debugger writes them: the address, the bytes,
// a space, a tab and the instruction.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cpu/disassembler.h"
#include "common/number_arg.h"
#include "persistence/read_file.h"

using namespace morvix;

namespace {

enum ExitCode { exitDone = 0, exitUsage = 2, exitFile = 3 };

// 64 MiB; the whole file is held in memory, so this bounds what one run may take.
constexpr size_t maxFileSize = size_t(64) << 20;

const char* helpText() {
    return "Usage: morvix-disasm FILE [options]\n"
           "Disassembles Z80 code from a binary file (a ROM image, a program).\n"
           "\n"
           "  --origin ADDR    address of the file's first byte; default 0\n"
           "  --start OFFSET   offset in the file where the listing starts; default 0\n"
           "  --count N        number of instructions; default: to the end of the file\n"
           "  --upper          upper case, as the debugger's lists show it\n"
           "  --help           this text\n"
           "\n"
           "Numbers are decimal, or hexadecimal written 0x1234 or 1234h.\n"
           "Exit status: 0 done, 2 usage error, 3 the file could not be read.\n";
}

// One listing line into `out`; returns how many bytes it took.
size_t listOne(uint16_t address, const uint8_t* bytes, size_t available, bool upper, std::string& out) {
    // The decoder gets four bytes even at the end of the file; zeros stand in for the absent ones,
    // so it does not read past the buffer.
    uint8_t padded[4] = {};
    for (size_t i = 0; i < 4 && i < available; ++i) padded[i] = bytes[i];
    size_t length = size_t(listingLine(address, padded, out));
    // The decoded length shows whether padding was used. With C3 00 left, a three-byte JP is
    // decoded from two bytes; C3 is then listed as data, and the next call starts at 00.
    if (length > available) {
        // The file ends inside the instruction: its first byte as data.
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "%04x  %02x       \tDB %02Xh", unsigned(address), unsigned(bytes[0]),
                      unsigned(bytes[0]));
        out = buffer;
        length = 1;
    }
    // toupper is undefined for negative values, which a plain char may hold, hence the cast.
    if (upper)
        for (char& c : out) c = char(std::toupper(static_cast<unsigned char>(c)));
    return length;
}

}  // namespace

int main(int argc, char** argv) {
    std::string path;
    unsigned long origin = 0, start = 0, count = 0;
    bool counted = false, upper = false;
    // Returns the status so that a caller can report and leave main in one statement.
    auto usage = [](const std::string& message) {
        std::fprintf(stderr, "morvix-disasm: %s\nTry 'morvix-disasm --help'.\n", message.c_str());
        return exitUsage;
    };
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help") {
            std::fputs(helpText(), stdout);
            return exitDone;
        }
        if (arg == "--upper") {
            upper = true;
            continue;
        }
        if (arg == "--origin" || arg == "--start" || arg == "--count") {
            if (i + 1 >= argc) return usage(arg + " needs a number");
            unsigned long* target = arg == "--origin" ? &origin : arg == "--start" ? &start : &count;
            // An origin must fit the 16-bit address space, while an offset or a count may go up to
            // 32 bits.
            unsigned long high = arg == "--origin" ? 0xFFFF : 0xFFFFFFFFul;
            if (!parseNumber(argv[++i], high, *target))
                return usage("bad value '" + std::string(argv[i]) + "' for " + arg +
                             (arg == "--origin" ? ": expected an address from 0 to 0xFFFF" : ": expected a number"));
            // Remembers that a count was given, since --count 0 is valid and lists nothing, unlike
            // no --count at all.
            counted = counted || arg == "--count";
            continue;
        }
        if (arg.rfind("--", 0) == 0 && arg.size() > 2) return usage("unknown option '" + arg + "'");
        if (!path.empty()) return usage("one file at a time");
        path = arg;
    }
    if (path.empty()) return usage("no file given");

    std::vector<uint8_t> bytes;
    if (ReadResult r = readWholeFile(path, maxFileSize, bytes); !r) {
        std::fprintf(stderr, "morvix-disasm: %s: %s\n", path.c_str(), r.reason.c_str());
        return exitFile;
    }
    // A start equal to the size is allowed and gives an empty listing, so an empty file passes
    // with the default 0.
    if (start > bytes.size()) {
        std::fprintf(stderr, "morvix-disasm: %s: --start %lu is beyond its %zu bytes\n", path.c_str(), start,
                     bytes.size());
        return exitUsage;
    }
    size_t offset = start;
    // `offset` moves by the bytes used and `n` by lines. listOne returns at least 1 for data it
    // lists as DB, and the test on `offset` guarantees it one byte to read.
    for (unsigned long n = 0; offset < bytes.size() && (!counted || n < count); ++n) {
        std::string out;
        // The address wraps at 64 KB: with origin 0xFFFF, the byte at offset 1 is listed at
        // 0x0000.
        offset += listOne(uint16_t(origin + offset), bytes.data() + offset, bytes.size() - offset, upper, out);
        std::printf("%s\n", out.c_str());
    }
    // Output is buffered, so a full disk may not show until the flush; ferror also catches a write
    // that failed earlier in the loop.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "morvix-disasm: standard output: %s\n", std::strerror(errno));
        return exitFile;
    }
    return exitDone;
}
