// morvix-tape: lists, reads and writes the blocks of .k7 tapes from the host,
// with the emulator's own block reader (peripherals/tape_blocks.h) and BASIC
// tokeniser (peripherals/basic_program.h).
//
// A tape is written whole through a temporary file renamed into place: a
// failure leaves it as it was.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/number_arg.h"
#include "peripherals/basic_program.h"
#include "peripherals/cassette.h"
#include "peripherals/tape_blocks.h"
#include "persistence/read_file.h"
#include "persistence/replace_file.h"

using namespace morvix;

namespace {

// Each command returns one of these and main passes it on as the process status, so the values
// must agree with the exit statuses in the help text. exitDone has to stay zero: callers stop on
// any failure with `if (int rc = ...) return rc`, which treats every other value as an error
// already reported.
enum ExitCode {
    exitDone = 0,
    exitNotFound = 1,
    exitUsage = 2,
    exitFile = 3,
    exitBadTape = 4,
    exitRefused = 6,
};

// The limits and exit statuses quoted here are plain text, not built from the constants, so a
// change to a limit, an option or an ExitCode value has to be made here as well.
const char* helpText() {
    return "Usage: morvix-tape COMMAND FILE.k7 ...\n"
           "Lists, reads and writes the blocks of a .k7 tape (firmware/TAPE.md), in the form\n"
           "CSAVE writes and in the form of earlier MORVIX BASIC versions.\n"
           "\n"
           "  list FILE.k7                    the blocks: name, type, address, length, start line,\n"
           "                                  the earlier form and damage when so\n"
           "  basic FILE.k7 [NAME]            the BASIC program NAME (the first one when no NAME is\n"
           "                                  given) as LIST prints it\n"
           "  build OUT.k7 LISTING.bas [NAME] [--start-line N] [--append]\n"
           "                                  tokenise a listing into a program block as CSAVE writes\n"
           "                                  it; NAME defaults to the listing's name without\n"
           "                                  extension, in capitals; with --start-line, CLOAD runs it\n"
           "                                  from line N\n"
           "  put OUT.k7 FILE.bin NAME --address A [--append]\n"
           "                                  a memory block ('M') of the file's bytes, loaded at A\n"
           "  --help                          this text\n"
           "\n"
           "OUT.k7 is made new; an existing tape gets the block at its end only with --append.\n"
           "Names: up to 6 characters, kept as given. Listings are UTF-8: printable ASCII and the\n"
           "machine's accented letters (î é ù ï ç û à â è ô ê £ ½); a byte with no character is\n"
           "listed as \\xNN. Numbers: decimal, 0x1234 or 1234h.\n"
           "Exit status: 0 done, 1 no such program on the tape, 2 usage error, 3 a file could not\n"
           "be read or written, 4 not a tape (no block on it) or a damaged block, 6 refused (a line\n"
           "that cannot be tokenised, a bad name, an existing tape without --append, a block that\n"
           "does not fit in memory).\n";
}

// Prints and returns the status in one call, so that a command can report and leave in a single
// return statement.
int usage(const std::string& message) {
    std::fprintf(stderr, "morvix-tape: %s\nTry 'morvix-tape --help'.\n", message.c_str());
    return exitUsage;
}

int failWith(int code, const std::string& message) {
    std::fprintf(stderr, "morvix-tape: %s\n", message.c_str());
    return code;
}

// Four digits is a minimum width, not a limit: 0x1A becomes 0x001A, and a value above 0xFFFF
// simply prints longer.
std::string hex4(unsigned long value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04lX", value);
    return text;
}

std::string shownName(const std::vector<uint8_t>& name) { return basic::toUtf8(name); }

// On failure the message is already printed, so the caller only hands the status on. Success means
// the file was read; whether it holds any blocks is for the caller to find out with
// readTapeBlocks.
int readTape(const std::string& path, std::vector<uint8_t>& tape) {
    std::string why;
    if (readTapeFile(path, tape, why) != TapeFileResult::ok) return failWith(exitFile, why);
    return exitDone;
}

// The options of build and put: --append, and the ones the command takes.
struct Options {
    // The arguments that are not options, in the order given. The commands pick them by position:
    // output tape, input file, then name.
    std::vector<std::string> plain;
    bool append = false;
    // Kept apart from the value because 0 is a valid address and could not stand for "not given".
    bool haveAddress = false;
    unsigned long address = 0;
    bool haveStartLine = false;
    unsigned long startLine = 0;
};

// One pass over the arguments, so options may stand before, between or after the plain ones.
// `build` decides which value option is known; the other command's option is reported as unknown.
// When an option is repeated the last value wins. The number of plain arguments is left to the
// caller to check.
int parseOptions(const std::vector<std::string>& args, bool build, Options& o) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--append") {
            o.append = true;
        } else if (a == "--address" && !build) {
            // The test for a following argument comes first, because args[i + 1] would otherwise
            // be read past the end.
            if (i + 1 >= args.size() || !parseNumber(args[i + 1], 0xFFFF, o.address))
                return usage("--address needs an address from 0 to 0xFFFF");
            o.haveAddress = true;
            // Steps over the value, which would otherwise be collected as a plain argument.
            ++i;
        } else if (a == "--start-line" && build) {
            // parseNumber is given only the upper bound, so the lower one is tested afterwards,
            // once startLine has been filled in.
            if (i + 1 >= args.size() || !parseNumber(args[i + 1], basic::lastLine, o.startLine) ||
                o.startLine < basic::firstLine)
                return usage("--start-line needs a line number from 1 to " + std::to_string(basic::lastLine));
            o.haveStartLine = true;
            ++i;
        } else if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
            // Only words longer than the two dashes come here. A bare "--" or a word such as "-x"
            // is taken as a plain argument.
            return usage("unknown option '" + a + "'");
        } else {
            o.plain.push_back(a);
        }
    }
    return exitDone;
}

// A tape's name: up to six of the machine's characters, as given.
int tapeName(const std::string& given, bool defaulted, std::vector<uint8_t>& name) {
    std::string why;
    if (!basic::fromUtf8(given, name, why))
        return failWith(exitRefused, "'" + given + "' cannot be a name on the tape: " + why);
    // The length is that of the converted name, in the machine's bytes, so it is tested after
    // fromUtf8: the UTF-8 text may be longer for the same accented name.
    if (name.size() > tapeNameSize)
        return failWith(exitRefused, "'" + given + "' cannot be a name on the tape: more than " +
                                         std::to_string(tapeNameSize) + " characters" +
                                         (defaulted ? " (give a NAME)" : ""));
    return exitDone;
}

// The block at the end of `path`, or as the whole of a new file.
int writeBlock(const std::string& path, const std::vector<uint8_t>& block, bool append) {
    // Held from before the read to after the write: another writer's change
    // cannot come in between and be lost.
    WriterLock lock;
    if (int err = lock.acquire(path))
        return failWith(exitFile, "cannot write " + inQuotes(path) + ": " + writeErrorText(err));
    std::error_code ec;
    bool exists = std::filesystem::exists(path, ec);
    std::vector<uint8_t> tape;
    // --append permits an existing tape but does not require one: with no file at the path, the
    // block becomes the whole of a new tape.
    if (exists && !append)
        return failWith(exitRefused, inQuotes(path) +
                                         " already exists; give --append to add the block at its end");
    if (exists) {
        if (int rc = readTape(path, tape)) return rc;
        // An empty file may receive its first block, but a file with content and no block in it is
        // refused, so that a mistyped path does not get a block added to some other kind of file.
        // A tape that has damaged blocks still counts as a tape here.
        if (!tape.empty() && readTapeBlocks(tape).empty())
            return failWith(exitBadTape, path + ": no blocks on the tape (not a tape?); nothing appended");
    }
    // Tested before the block is added, so nothing has been written when the tape is refused. A
    // tape of exactly maxTapeLength is accepted.
    if (tape.size() + block.size() > size_t(maxTapeLength))
        return failWith(exitRefused, inQuotes(path) + " would be larger than a tape can be (64 MB)");
    // The old bytes stay as they were in front of the new block, and the joined tape is then
    // written whole while the lock is still held.
    tape.insert(tape.end(), block.begin(), block.end());
    if (int err = replaceLockedFile(lock, tape.data(), tape.size()))
        return failWith(exitFile, "cannot write " + inQuotes(path) + ": " + writeErrorText(err));
    return exitDone;
}

// Prints a row for every block, damaged ones included, and settles the status only at the end, so
// that damage early on the tape does not hide what follows it.
int cmdList(const std::vector<std::string>& args) {
    if (args.size() != 1) return usage("list needs FILE.k7");
    std::vector<uint8_t> tape;
    if (int rc = readTape(args[0], tape)) return rc;
    std::vector<TapeBlock> blocks = readTapeBlocks(tape);
    if (blocks.empty()) return failWith(exitBadTape, args[0] + ": no blocks on the tape (not a tape, or an empty one)");
    bool damaged = false;
    for (const TapeBlock& b : blocks) {
        std::string name = shownName(b.name);
        // Padded by the count of machine bytes, since a printf width would count UTF-8 bytes and
        // shift the columns after an accented letter. With tapeNameSize at 6, a name of 4 gets 2
        // spaces. The comparison keeps the unsigned subtraction from wrapping on a longer name.
        name.append(b.name.size() < tapeNameSize ? tapeNameSize - b.name.size() : 0, ' ');
        char type[8];
        if (b.type == tapeTypeBasic)
            std::snprintf(type, sizeof type, "BASIC");
        else if (b.type == tapeTypeMemory)
            std::snprintf(type, sizeof type, "M");
        else
            std::snprintf(type, sizeof type, "0x%02X", b.type);
        std::string notes;
        if (!b.startLine.empty()) notes += "  runs from line " + b.startLine;
        if (b.form == TapeBlock::Form::old) notes += "  earlier form";
        if (!b.sound()) {
            notes += "  damaged at byte " + std::to_string(b.offset) + ": " + b.damage;
            damaged = true;
        }
        // The address is in hexadecimal without a prefix, the length in decimal.
        std::printf("%s  %-5s  %04X  %5u%s\n", name.c_str(), type, b.address, b.length, notes.c_str());
    }
    return damaged ? exitBadTape : exitDone;
}

// Compares without regard to case, so asking for "demo" finds "DEMO". The elements are uint8_t,
// which keeps them in the range toupper accepts.
bool sameName(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size()) return false;
    for (size_t k = 0; k < a.size(); ++k)
        if (std::toupper(a[k]) != std::toupper(b[k])) return false;
    return true;
}

// Goes through the blocks in tape order and prints the first sound BASIC block that matches. A
// damaged match is passed over in case a good copy follows: with a damaged DEMO and then a sound
// one, the second is listed and the status is 0. Only when no sound match turns up is the first
// damaged one reported.
int cmdBasic(const std::vector<std::string>& args) {
    if (args.empty() || args.size() > 2) return usage("basic needs FILE.k7 [NAME]");
    std::vector<uint8_t> wanted;
    std::string why;
    // A name the machine cannot spell cannot be on any tape, so this counts as "not found" and the
    // tape is not even read.
    if (args.size() == 2 && !basic::fromUtf8(args[1], wanted, why))
        return failWith(exitNotFound, "'" + args[1] + "' cannot be a name on the tape: " + why);
    std::vector<uint8_t> tape;
    if (int rc = readTape(args[0], tape)) return rc;
    const std::vector<TapeBlock> blocks = readTapeBlocks(tape);
    // Points into `blocks`, which is const and outlives the loop, so it is still valid for the
    // message after it.
    const TapeBlock* damaged = nullptr;
    for (const TapeBlock& b : blocks) {
        // Without a NAME every BASIC block matches, and the first sound one is taken.
        if (b.type != tapeTypeBasic || (args.size() == 2 && !sameName(b.name, wanted))) continue;
        if (!b.sound()) {
            if (!damaged) damaged = &b;
            continue;
        }
        std::vector<basic::Line> lines;
        bool ok = b.form == TapeBlock::Form::old ? basic::readOldProgram(b.data(tape), lines, why)
                                                 : basic::readProgram(b.data(tape), lines, why);
        // Unlike a damaged block, a sound block whose program cannot be decoded ends the search at
        // once, even if another match follows.
        if (!ok)
            return failWith(exitBadTape, args[0] + ": the program '" + shownName(b.name) + "' at byte " +
                                             std::to_string(b.offset) + " is not a sound program: " + why);
        std::string text = basic::listProgram(lines);
        std::fwrite(text.data(), 1, text.size(), stdout);
        // Output is buffered, so a failure such as a full disk may show only when it is flushed.
        // Without this check the command could report success for a listing that was cut short.
        if (std::fflush(stdout) != 0) return failWith(exitFile, std::string("standard output: ") + std::strerror(errno));
        return exitDone;
    }
    // The sound blocks found nothing: only a damaged one, or nothing at all.
    if (damaged)
        return failWith(exitBadTape, args[0] + ": the program '" + shownName(damaged->name) + "' at byte " +
                                         std::to_string(damaged->offset) + " is damaged: " + damaged->damage);
    return failWith(exitNotFound, args[0] + ": no BASIC program" +
                                      (args.size() == 2 ? " named '" + args[1] + "'" : std::string()) +
                                      " on the tape");
}

// The program must fit below the top of the largest RAM (0xBFFF).
constexpr unsigned long memoryEnd = 0xC000;

// Checks run in order through options, name, listing, start line and size, and writeBlock comes
// last, so a refused listing never touches the output tape.
int cmdBuild(const std::vector<std::string>& args) {
    Options o;
    if (int rc = parseOptions(args, true, o)) return rc;
    if (o.plain.size() < 2 || o.plain.size() > 3) return usage("build needs OUT.k7 LISTING.bas [NAME]");
    const std::string& out = o.plain[0];
    const std::string& listingPath = o.plain[1];
    bool defaulted = o.plain.size() == 2;
    std::vector<uint8_t> name;
    // A name from the file's is upper-cased, as the machine's keyboard types names.
    std::string given = o.plain.size() == 3 ? o.plain[2] : std::filesystem::path(listingPath).stem().string();
    // Only the last extension has been removed: "demo.bas" gives DEMO, but "demo.v2.bas" gives
    // DEMO.V2, seven characters, which tapeName refuses with the hint to give a NAME. The cast
    // keeps toupper from receiving a negative char.
    if (defaulted)
        for (char& c : given) c = char(std::toupper(uint8_t(c)));
    if (int rc = tapeName(given, defaulted, name)) return rc;

    std::vector<uint8_t> text;
    ReadResult read = readWholeFile(listingPath, 4 * 1024 * 1024, text);
    // Tested before the general failure so that an oversized listing ends as refused, not as a
    // file that could not be read.
    if (read.status == ReadStatus::tooLarge)
        return failWith(exitRefused, inQuotes(listingPath) + " is larger than any program could be");
    if (!read) return failWith(exitFile, "cannot read " + inQuotes(listingPath) + ": " + read.reason);
    std::vector<basic::Line> lines;
    std::string why;
    if (!basic::parseListing(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), lines, why))
        return failWith(exitRefused, listingPath + ": " + why);
    if (lines.empty()) return failWith(exitRefused, listingPath + ": no program lines in the listing");
    std::string startLine;
    if (o.haveStartLine) {
        bool present = false;
        for (const basic::Line& l : lines) present = present || l.number == o.startLine;
        if (!present)
            return failWith(exitRefused, listingPath + ": --start-line " + std::to_string(o.startLine) +
                                             " is not a line of the program");
        // Stored as decimal text. It stays empty without the option, and cmdList shows a start
        // line only when the text is not empty.
        startLine = std::to_string(o.startLine);
    }
    std::vector<uint8_t> image = basic::programImage(lines);
    // The sum is the address just past the last byte, so a sum equal to memoryEnd still fits, with
    // its last byte at 0xBFFF.
    if (basic::textStart + image.size() > memoryEnd)
        return failWith(exitRefused, listingPath + ": the program takes " + std::to_string(image.size()) +
                                         " bytes and would end past " + hex4(memoryEnd - 1) +
                                         ", the top of the largest RAM");
    return writeBlock(out, tapeBlock(tapeTypeBasic, name, startLine, basic::textStart, image), o.append);
}

// Follows the same course as cmdBuild, with the file's bytes taken as they are: all checks come
// before writeBlock, the only step that changes the tape.
int cmdPut(const std::vector<std::string>& args) {
    Options o;
    if (int rc = parseOptions(args, false, o)) return rc;
    // --address is written like an option but is required, since a memory block has no default
    // place to load.
    if (o.plain.size() != 3 || !o.haveAddress) return usage("put needs OUT.k7 FILE.bin NAME --address A");
    const std::string& hostPath = o.plain[1];
    std::vector<uint8_t> name;
    if (int rc = tapeName(o.plain[2], false, name)) return rc;
    std::vector<uint8_t> data;
    ReadResult read = readWholeFile(hostPath, 0xFFFF, data);
    if (read.status == ReadStatus::tooLarge)
        return failWith(exitRefused, inQuotes(hostPath) + " is larger than 65535 bytes, the most a block can hold");
    if (!read) return failWith(exitFile, "cannot read " + inQuotes(hostPath) + ": " + read.reason);
    if (data.empty()) return failWith(exitRefused, inQuotes(hostPath) + " is empty; a block holds at least a byte");
    // The end is exclusive: 0x100 bytes at 0xFF00 reach exactly 0x10000 and are accepted, one more
    // is refused. The sum is made in types wider than 16 bits, so it cannot wrap to a small
    // address and pass.
    if (o.address + data.size() > 0x10000)
        return failWith(exitRefused, inQuotes(hostPath) + ": " + std::to_string(data.size()) + " bytes at " +
                                         hex4(o.address) + " would end past 0xFFFF");
    // The cast loses nothing, because parseOptions accepts no address above 0xFFFF. A memory block
    // is given no start line.
    return writeBlock(o.plain[0], tapeBlock(tapeTypeMemory, name, "", uint16_t(o.address), data), o.append);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return usage("a command is needed");
    std::string command = args.front();
    // The command word is removed so that each command finds its own first argument at index 0.
    args.erase(args.begin());
    if (command == "--help" || command == "help") {
        // Help that was asked for goes to standard output with status 0, while usage errors go to
        // standard error.
        std::fputs(helpText(), stdout);
        return exitDone;
    }
    if (command == "list") return cmdList(args);
    if (command == "basic") return cmdBasic(args);
    if (command == "build") return cmdBuild(args);
    if (command == "put") return cmdPut(args);
    return usage("unknown command '" + command + "'");
}
