// morvix-sd: makes and edits the disks in .sd images from the host, with
// the emulator's own disk layout code (peripherals/disk_layout.h).
//
// An image is read whole, changed in memory and written back whole through
// a temporary file renamed into place: a failure leaves it as it was. The
// image's writer lock is held from before the read to after the write, so
// that another writer (this tool, the emulator) never has its change lost
// in between.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "peripherals/basic_program.h"
#include "peripherals/cassette.h"
#include "peripherals/disk_layout.h"
#include "peripherals/sd_card.h"
#include "peripherals/tape_blocks.h"
#include "common/number_arg.h"
#include "persistence/read_file.h"
#include "persistence/replace_file.h"

using namespace morvix;

namespace {

// These are the process exit statuses listed in helpText, so scripts may depend on the numbers.
// exitDone has to stay 0: the helpers return these codes and callers write "if (int rc = ...)
// return rc", which takes any other value as failure.
enum ExitCode {
    exitDone = 0,
    exitNotFound = 1,
    exitUsage = 2,
    exitFile = 3,
    exitBadImage = 4,
    exitFull = 5,
    exitRefused = 6,
    exitSkipped = 7,
};

// The size limits, the default size and the addresses are repeated here as plain text, while the
// commands use constants such as disk::minDiskKb and loadableEnd; a change to one needs the other.
const char* helpText() {
    return "Usage: morvix-sd COMMAND FILE.sd ...\n"
           "Makes and edits the MORVIX disk in an .sd image (firmware/DISK.md).\n"
           "\n"
           "  new FILE.sd [--size KB]         a formatted, empty disk (8-16384 KB; default 1024)\n"
           "  list FILE.sd                    the files: name, type, length, address; the free space\n"
           "  put FILE.sd HOSTFILE [NAME] [--type program|block] [--address A]\n"
           "                                  copy a host file onto the disk; NAME defaults to the\n"
           "                                  host file's name without extension; type block at\n"
           "                                  0x8000 unless told (a program is a MORVIX BASIC\n"
           "                                  program as SAVE writes it, at 0x49FC)\n"
           "  get FILE.sd NAME HOSTFILE       copy a file from the disk to the host (- : standard output)\n"
           "  del FILE.sd NAME                delete a file\n"
           "  import FILE.sd TAPE.k7          copy every block of a tape onto the disk (a program of an\n"
           "                                  earlier version converted); a name already taken gets\n"
           "                                  -2, -3 ...\n"
           "  --help                          this text\n"
           "\n"
           "Names: 1 to 10 of A-Z 0-9 - _ . ! # $ % & ' ( ) @ ^ (lower case is made upper case).\n"
           "Numbers: decimal, 0x1234 or 1234h.\n"
           "Exit status: 0 done, 1 no such file on the disk, 2 usage error, 3 a file could not be\n"
           "read or written (import: a tape with no block on it), 4 not a MORVIX disk or a damaged\n"
           "one, 5 the disk or its directory is full, 6 refused (a bad or taken name, an empty or\n"
           "too large file, a file that would end past 0xDDFF, not a program), 7 import: blocks of\n"
           "the tape that are damaged or would end past 0xDDFF were left out.\n";
}

// With the interface fitted RAM ends at 0xDFFF (its ROM is at 0xE000), and
// MORVIX BASIC's LOAD and LOADM keep the 512 bytes below for the stack: a
// file that ends above this can never be loaded where it says.
constexpr unsigned long loadableEnd = 0xDE00;

// Pads to four digits but lets larger values grow, which the messages need: 0xFFFF bytes at 0x8000
// would end at 0x17FFE.
std::string hex4(unsigned long value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04lX", value);
    return text;
}

// Returns the status so that a command can report and leave in one statement. Messages go to
// stderr, which keeps the standard output of "get ... -" to the bytes of the file.
int usage(const std::string& message) {
    std::fprintf(stderr, "morvix-sd: %s\nTry 'morvix-sd --help'.\n", message.c_str());
    return exitUsage;
}

int failWith(int code, const std::string& message) {
    std::fprintf(stderr, "morvix-sd: %s\n", message.c_str());
    return code;
}

// Groups the disk errors into exit statuses. Whatever is not listed becomes exitRefused, so a new
// disk::Error with another meaning needs a case of its own.
int exitFor(disk::Error e) {
    switch (e) {
        case disk::Error::none: return exitDone;
        case disk::Error::notFound: return exitNotFound;
        case disk::Error::foreign:
        case disk::Error::damaged:
        case disk::Error::truncated: return exitBadImage;
        case disk::Error::diskFull:
        case disk::Error::directoryFull: return exitFull;
        default: return exitRefused;
    }
}

int diskFailure(const std::string& image, const disk::Result& r) {
    return failWith(exitFor(r.error), image + ": " + r.message);
}

// The image, checked as a disk before anything is done to it.
int readImage(const std::string& path, std::vector<uint8_t>& image) {
    std::string why;
    if (!readSdFile(path, image, why)) return failWith(exitFile, why);
    // The geometry itself is not used; reading it is the check that turns away a file that is not
    // a usable disk, before a command looks at its contents.
    disk::Geometry g;
    if (disk::Result r = disk::readGeometry(image, g); !r) return diskFailure(path, r);
    return exitDone;
}

// Used by cmdGet for the host file, so it takes no lock. Disk images are written through
// writeLockedImage instead.
int writeImage(const std::string& path, const std::vector<uint8_t>& image) {
    if (int err = replaceFile(path, image.data(), image.size()))
        return failWith(exitFile, "cannot write " + inQuotes(path) + ": " + writeErrorText(err));
    return exitDone;
}

// The lock object belongs to the caller, so it outlives this call and can cover the read, the
// change and the write. The message says "cannot write" because only commands that mean to change
// an image come here.
int lockImage(const std::string& path, WriterLock& lock) {
    if (int err = lock.acquire(path))
        return failWith(exitFile, "cannot write " + inQuotes(path) + ": " + writeErrorText(err));
    return exitDone;
}

// The destination comes from the lock; path only serves the message. The lock must therefore have
// been acquired for that same path.
int writeLockedImage(const WriterLock& lock, const std::string& path, const std::vector<uint8_t>& image) {
    if (int err = replaceLockedFile(lock, image.data(), image.size()))
        return failWith(exitFile, "cannot write " + inQuotes(path) + ": " + writeErrorText(err));
    return exitDone;
}

// A MORVIX BASIC program as SAVE writes it.
bool isProgram(const std::vector<uint8_t>& data) {
    // Lines of link (the next line's address, the text at 0x49FC), number,
    // text and 0, up to a link of 0 at the very end.
    size_t at = 0;
    // Follows the links from line to line. A single line with the text "X" takes 6 bytes (link,
    // number, X, 0), so its link is 0x49FC + 6 = 0x4A02; that leads to offset 6, where the link 0
    // ends the 8 bytes and the answer is true. Two zero bytes alone are an empty program; fewer
    // than two bytes are none.
    while (at + 2 <= data.size()) {
        size_t link = data[at] | data[at + 1] << 8;
        // The end link must be the last thing in the file; bytes after it make the file no
        // program.
        if (link == 0) return at + 2 == data.size();
        if (link < 0x49FC) return false;
        size_t next = link - 0x49FC;
        // The smallest line is 5 bytes: link, number and the closing 0. Requiring that much also
        // makes each step move forward, so a link pointing back cannot loop for ever. The size
        // test has to come before data[next - 1], which it keeps within the data.
        if (next < at + 5 || next + 2 > data.size() || data[next - 1] != 0) return false;
        at = next;
    }
    return false;
}

int cmdNew(const std::vector<std::string>& args) {
    if (args.empty()) return usage("new needs FILE.sd");
    std::string path;
    // Holds the default until --size replaces it.
    unsigned long kb = defaultSdImageKb;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--size") {
            // parseNumber is given the maximum and the minimum is compared afterwards, so kb is
            // only looked at once the number has been read.
            if (i + 1 >= args.size() || !parseNumber(args[i + 1], disk::maxDiskKb, kb) || kb < unsigned(disk::minDiskKb))
                return usage("--size needs a size from " + std::to_string(disk::minDiskKb) + " to " +
                             std::to_string(disk::maxDiskKb) + " KB");
            ++i;
        } else if (path.empty()) {
            path = args[i];
        } else {
            return usage("unexpected '" + args[i] + "'");
        }
    }
    if (path.empty()) return usage("new needs FILE.sd");
    // Taken before the test for an existing file, so that another writer using the lock cannot
    // create the disk between the test and the write.
    WriterLock lock;
    if (int rc = lockImage(path, lock)) return rc;
    // With an error_code, a failed lookup does not throw.
    std::error_code ec;
    if (std::filesystem::exists(path, ec))
        return failWith(exitRefused, inQuotes(path) + " already exists; a new disk is never written over a file");
    return writeLockedImage(lock, path, disk::formatDisk(int(kb)));
}

// Takes no lock, as it changes nothing. The lines are collected before the first is printed, so a
// disk that fails while being listed gives an error and no partial list.
int cmdList(const std::vector<std::string>& args) {
    if (args.size() != 1) return usage("list needs FILE.sd");
    std::vector<uint8_t> image;
    if (int rc = readImage(args[0], image)) return rc;
    std::vector<std::string> lines;
    if (disk::Result r = disk::listing(image, lines); !r) return diskFailure(args[0], r);
    for (const std::string& line : lines) std::printf("%s\n", line.c_str());
    return exitDone;
}

// Everything about the host file (name, size, form, end address) is settled before the image is
// locked and read. A refusal there never touches the image, and the lock is held only for the
// read, the change and the write.
int cmdPut(const std::vector<std::string>& args) {
    std::vector<std::string> plain;
    std::string type = "block";
    unsigned long address = 0;
    // 0 is a valid address, so a separate flag is needed to tell "--address 0" from no address at
    // all.
    bool haveAddress = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--type") {
            if (i + 1 >= args.size() || (args[i + 1] != "program" && args[i + 1] != "block"))
                return usage("--type needs program or block");
            type = args[++i];
        } else if (args[i] == "--address") {
            if (i + 1 >= args.size() || !parseNumber(args[i + 1], 0xFFFF, address))
                return usage("--address needs an address from 0 to 0xFFFF");
            haveAddress = true;
            ++i;
        } else {
            plain.push_back(args[i]);
        }
    }
    if (plain.size() < 2 || plain.size() > 3) return usage("put needs FILE.sd HOSTFILE [NAME]");
    const std::string& imagePath = plain[0];
    const std::string& hostPath = plain[1];
    // Without a NAME, "games/maze.bin" becomes "maze". A name that does not fit the rules is
    // refused, not altered, and the message then suggests giving one.
    std::string name = plain.size() == 3 ? plain[2] : std::filesystem::path(hostPath).stem().string();
    std::string stored;
    if (!disk::normaliseName(name, stored))
        return failWith(exitRefused, "'" + name + "' cannot be a name on the disk" +
                                         (plain.size() == 3 ? std::string() : " (give a NAME)") +
                                         ": 1 to 10 of A-Z 0-9 - _ . ! # $ % & ' ( ) @ ^");

    std::vector<uint8_t> data;
    ReadResult read = readWholeFile(hostPath, size_t(disk::maxFileLength), data);
    // Tested before the general failure because it leads to another status: too large is a refusal
    // (6), while a file that cannot be read is a file error (3).
    if (read.status == ReadStatus::tooLarge)
        return failWith(exitRefused, inQuotes(hostPath) + " is larger than 65535 bytes, the most a file can hold");
    if (!read) return failWith(exitFile, "cannot read " + inQuotes(hostPath) + ": " + read.reason);
    bool program = type == "program";
    if (program && !isProgram(data))
        return failWith(exitRefused, inQuotes(hostPath) + " is not a MORVIX BASIC program as SAVE writes it");
    // The default depends on the type, so it is chosen only after all arguments are read; --type
    // and --address may come in either order. A given address is used for a program too.
    if (!haveAddress) address = program ? 0x49FC : 0x8000;
    // The end may equal loadableEnd, as that is the first address not written: at 0x8000 the most
    // that fits is 0xDE00 - 0x8000 = 24064 bytes, and a program at 0x49FC may have 37892. Passing
    // this test also means that address fits the uint16_t cast below.
    if (address + data.size() > loadableEnd)
        return failWith(exitRefused,
                        inQuotes(hostPath) + ": " + std::to_string(data.size()) + " bytes at " + hex4(address) +
                            " would end at " + hex4(address + data.size() - 1) + ", past " + hex4(loadableEnd - 1) +
                            ", the last address LOAD and LOADM write (512 bytes below the top of RAM with the "
                            "interface fitted); give a lower --address");

    WriterLock lock;
    if (int rc = lockImage(imagePath, lock)) return rc;
    std::vector<uint8_t> image;
    if (int rc = readImage(imagePath, image)) return rc;
    disk::Result r = disk::writeFile(image, stored, program ? disk::typeProgram : disk::typeBlock,
                                     uint16_t(address), data);
    if (!r) return diskFailure(imagePath, r);
    return writeLockedImage(lock, imagePath, image);
}

// The file is read from the disk completely before any output starts, so a wrong name or a damaged
// disk leaves an existing HOSTFILE alone.
int cmdGet(const std::vector<std::string>& args) {
    if (args.size() != 3) return usage("get needs FILE.sd NAME HOSTFILE");
    std::vector<uint8_t> image;
    if (int rc = readImage(args[0], image)) return rc;
    disk::Entry entry;
    std::vector<uint8_t> data;
    if (disk::Result r = disk::readFile(image, args[1], entry, data); !r) return diskFailure(args[0], r);
    if (args[2] == "-") {
        bool ok = std::fwrite(data.data(), 1, data.size(), stdout) == data.size();
        // fwrite may only have filled the buffer, so a full device or a closed pipe can show up as
        // late as the flush. The flush comes first in the condition so that it runs even when
        // fwrite already fell short.
        if (std::fflush(stdout) != 0 || !ok)
            return failWith(exitFile, std::string("standard output: ") + std::strerror(errno));
        return exitDone;
    }
    return writeImage(args[2], data);
}

// The deletion happens in memory, and the image is written back only if it succeeded; an error
// leaves before the write with the status exitFor picks.
int cmdDel(const std::vector<std::string>& args) {
    if (args.size() != 2) return usage("del needs FILE.sd NAME");
    WriterLock lock;
    if (int rc = lockImage(args[0], lock)) return rc;
    std::vector<uint8_t> image;
    if (int rc = readImage(args[0], image)) return rc;
    if (disk::Result r = disk::deleteFile(image, args[1]); !r) return diskFailure(args[0], r);
    return writeLockedImage(lock, args[0], image);
}

// A name of the disk for a tape's name: what cannot be in a name becomes _,
// and a name already taken gets -2, -3 ...
std::string diskNameFor(const std::string& tapeName, const std::set<std::string>& taken) {
    std::string base;
    for (char c : tapeName) {
        std::string one;
        // Each character is tried as a name of its own, which gives both the test and the
        // upper-case form: "my game" becomes "MY_GAME".
        base.push_back(disk::normaliseName(std::string(1, c), one) ? one[0] : '_');
    }
    if (base.empty()) base = "TAPE";
    std::string name = base;
    // The suffix is put on base, not on the last attempt, so suffixes do not pile up. base is cut
    // to make room within the ten characters: if ABCDEFGHIJ is taken, ABCDEFGH-2 is tried next,
    // and from 10 on one more character goes, as in ABCDEFG-10.
    for (int n = 2; taken.count(name); ++n) {
        std::string suffix = "-" + std::to_string(n);
        name = base.substr(0, size_t(disk::nameLength) - suffix.size()) + suffix;
    }
    return name;
}

// Works through the tape block by block on the image in memory and writes it once at the end. A
// block that is unsuitable is reported, counted and left out while the rest goes on; an error from
// the disk itself, such as a full one, abandons the whole import.
int cmdImport(const std::vector<std::string>& args) {
    if (args.size() != 2) return usage("import needs FILE.sd TAPE.k7");
    WriterLock lock;
    if (int rc = lockImage(args[0], lock)) return rc;
    std::vector<uint8_t> image;
    if (int rc = readImage(args[0], image)) return rc;
    std::vector<uint8_t> tape;
    std::string why;
    if (readTapeFile(args[1], tape, why) != TapeFileResult::ok) return failWith(exitFile, why);

    std::vector<disk::Entry> files;
    int64_t freeBytes = 0;
    if (disk::Result r = disk::listFiles(image, files, freeBytes); !r) return diskFailure(args[0], r);
    // Starts with the names on the disk and grows with each block copied, so two blocks of the
    // same name on one tape also get different names.
    std::set<std::string> taken;
    for (const disk::Entry& f : files) taken.insert(f.name);

    // Blocks in the form CSAVE writes and in that of earlier versions.
    int copied = 0, skipped = 0;
    for (const TapeBlock& block : readTapeBlocks(tape)) {
        std::string tapeName(block.name.begin(), block.name.end());
        if (!block.sound()) {
            std::fprintf(stderr, "morvix-sd: %s: the block of '%s' at byte %zu is damaged (%s); left out\n",
                         args[1].c_str(), tapeName.c_str(), block.offset, block.damage.c_str());
            ++skipped;
            continue;
        }
        bool program = block.type == tapeTypeBasic;
        std::span<const uint8_t> data = block.data(tape);
        // A copy, because data only views the tape's bytes, and an old program replaces them with
        // its converted form.
        std::vector<uint8_t> bytes(data.begin(), data.end());
        unsigned long start = block.address;
        if (program && block.form == TapeBlock::Form::old) {
            // LOAD reads programs in the current form only.
            std::vector<basic::Line> lines;
            std::string why;
            if (!basic::readOldProgram(data, lines, why)) {
                std::fprintf(stderr, "morvix-sd: %s: the program '%s' at byte %zu cannot be read (%s); left out\n",
                             args[1].c_str(), tapeName.c_str(), block.offset, why.c_str());
                ++skipped;
                continue;
            }
            // The converted program is placed at basic::textStart, so the address recorded on the
            // tape is dropped along with the old bytes.
            bytes = basic::programImage(lines);
            start = basic::textStart;
        }
        // Measured after the conversion, which can change the size, so the limit is tested against
        // what would really be stored.
        const size_t length = bytes.size();
        // The same limit as in cmdPut: a block at 0xC000 fits with up to 0x1E00 bytes. The format
        // for an empty block uses only the first three arguments; printf ignores the others, so
        // one call serves both messages.
        if (length == 0 || start + length > loadableEnd) {
            // CLOAD may fill memory up to 0xFFFF; LOAD and LOADM never could.
            std::fprintf(stderr,
                         length ? "morvix-sd: %s: the block of '%s' at byte %zu would end at %s, past %s, the last "
                                  "address LOAD and LOADM write; left out\n"
                                : "morvix-sd: %s: the block of '%s' at byte %zu is empty; left out\n",
                         args[1].c_str(), tapeName.c_str(), block.offset, hex4(start + length - 1).c_str(),
                         hex4(loadableEnd - 1).c_str());
            ++skipped;
            continue;
        }
        std::string name = diskNameFor(tapeName, taken);
        disk::Result r = disk::writeFile(image, name, program ? disk::typeProgram : disk::typeBlock,
                                         uint16_t(start), bytes);
        if (!r) return diskFailure(args[0], r);  // nothing is written
        taken.insert(name);
        std::printf("%s -> %s\n", tapeName.c_str(), name.c_str());
        ++copied;
    }
    // Nothing to copy is not success: the file is not a tape, or an empty one.
    if (copied == 0 && skipped == 0)
        return failWith(exitFile, args[1] + ": no blocks on the tape (not a tape, or an empty one); nothing imported");
    // When every block was left out the image has not changed and is not rewritten; the status is
    // then still exitSkipped. It is also exitSkipped when some blocks were copied and others were
    // not, so 7 does not mean that nothing was imported.
    if (copied > 0)
        if (int rc = writeLockedImage(lock, args[0], image)) return rc;
    return skipped ? exitSkipped : exitDone;
}

}  // namespace

// Takes the command word off the front, so each command finds its own arguments from index 0, and
// returns the command's result as the exit status.
int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);  // a reader of "get ... -" that goes away is a failed write
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return usage("a command is needed");
    std::string command = args.front();
    args.erase(args.begin());
    if (command == "--help" || command == "help") {
        std::fputs(helpText(), stdout);
        return exitDone;
    }
    if (command == "new") return cmdNew(args);
    if (command == "list") return cmdList(args);
    if (command == "put") return cmdPut(args);
    if (command == "get") return cmdGet(args);
    if (command == "del") return cmdDel(args);
    if (command == "import") return cmdImport(args);
    return usage("unknown command '" + command + "'");
}
