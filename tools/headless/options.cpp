/*
 * Turns a command line into an Options by way of a table that pairs each option name with a small
 * function storing its value. parseOptions binds that table to the caller's Options, walks argv
 * once from left to right, and only then checks the rules that span several options, so these hold
 * in whatever order the options came. Problems are handed back as a message; nothing here prints
 * or exits. The help text is a separate list, so a new or changed option has to be entered in both
 * places.
 */
#include "headless/options.h"

#include "common/number_arg.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace morvix {

// The result is a string literal with static storage, so callers never free it. Ranges and
// defaults are typed in by hand: "default 4000" for --khz repeats the initialiser of cpuKhz, and
// 400-40000 repeats the bounds in the option table.
const char* helpText() {
    return
        "Usage: morvix-headless [options]\n"
        "Runs the VG5000 emulator without a window.\n"
        "\n"
        "Machine:\n"
        "  --rom basic10|basic11|custom   ROM in use (custom: ./morvix.rom); default basic11\n"
        "  --ram 16|32|48                 RAM size in KB; default 16\n"
        "  --khz N                        Z80 clock, 400-40000 kHz; default 4000\n"
        "  --sd-enabled                   fit the SD-card interface\n"
        "  --volume N                     sound volume 0-9; default 4\n"
        "  --firmware-info                print which firmware images are in use and exit\n"
        "\n"
        "Input and running:\n"
        "  --type FILE|-                  after boot, type the text (UTF-8 or Windows-1252) at full speed\n"
        "  --boot-ms N                    emulated time given to the ROM before typing; default 1000\n"
        "                                 (0 after --load-snapshot)\n"
        "  --run-ms N                     run N ms of emulated time (after typing)\n"
        "  --until-text TEXT              then run until the screen shows TEXT ...\n"
        "  --timeout-ms N                 ... for at most N ms (default 10000); exit 1 if not found\n"
        "  --exit-port N                  a write to port N (0-255) ends the run; the byte written\n"
        "                                 becomes the exit status\n"
        "\n"
        "Tape:\n"
        "  --tape FILE.k7                 mount a tape (created empty when absent); written back at exit\n"
        "  --tape-writable                allow writes to the tape\n"
        "  --tape-actual-speed            tape transfers take their real time\n"
        "  --tape-silent                  no audible tape output\n"
        "  --tape-end                     wind the tape to its end, so that CSAVE adds to it\n"
        "  --tape-list                    print the programs on the tape and exit\n"
        "\n"
        "SD card:\n"
        "  --sd FILE.sd                   mount an SD image (a new formatted disk when absent), for\n"
        "                                 the interface of --sd-enabled; written back at exit if changed\n"
        "  --sd-list FILE.sd              print the files on the disk in the image and exit\n"
        "\n"
        "Snapshots:\n"
        "  --load-snapshot FILE.mrx       restore a snapshot after start-up, before --tape, typing and\n"
        "                                 running; a file that cannot be restored exits with status 3\n"
        "  --save-snapshot FILE.mrx       write a snapshot of the machine at the end of the run\n"
        "\n"
        "Output:\n"
        "  --screenshot FILE.bmp          the picture at the end\n"
        "  --screen-text FILE|-           the text of the 25 displayed rows at the end\n"
        "  --wav FILE.wav                 every sample produced (8-bit mono, 20000 Hz)\n"
        "  --printer FILE                 printer output file; default ./morvix-printer.txt\n"
        "  --trace FILE|-                 the last 10000 PC values at the end, disassembled\n"
        "  --result-json FILE             a JSON summary of the run\n"
        "  --stats                        emulated time, host time and their ratio on stderr\n"
        "  --help                         this text\n"
        "\n"
        "Numbers: decimal (010 is ten), 0x1234 or 1234h.\n"
        "\n"
        "Exit status: 0 done, 1 text not found in time, 2 usage error, 3 a file could not be\n"
        "read or written (printer output included, whatever the program wrote to the exit\n"
        "port; the JSON result gives both), 4 the typing stopped before the end of the text\n"
        "(the program no longer reads the keyboard). With --exit-port, a write to the port\n"
        "ends the run with the byte written instead of 0, 1 or 4.\n";
}

namespace {

// Accepts low to high, both included, and writes out only on success, so a refused value leaves
// the old one in place. parseNumber is given the upper bound, the lower one is tested here: for
// --khz, 399 parses but is refused because it is below 400. high must not be negative, as the cast
// would make it a huge limit, and must fit an int.
bool parseInt(const char* text, long low, long high, int& out) {
    unsigned long v = 0;
    if (!parseNumber(text, (unsigned long)high, v) || long(v) < low) return false;
    out = int(v);
    return true;
}

}  // namespace

// Stops at the first problem and returns false with error set; options before it have already been
// stored, so opt is then half filled. Fields of options not given keep their values, and an option
// given twice keeps the last. --help only sets a flag: parsing goes on, and a mistake after it
// still fails.
bool parseOptions(int argc, char** argv, Options& opt, std::string& error) {
    // One row per option. takesValue decides whether apply receives a string or nullptr. valueHint
    // completes both "needs ..." and "expected ...", so it has to read as a noun phrase; rows
    // without a value leave it empty because it is never printed for them.
    struct OptionDef {
        const char* name;
        bool takesValue;
        std::function<bool(const char*)> apply;  // false: bad value
        const char* valueHint;
    };
    // The returned lambda outlives this call, but its reference is bound to the field of opt that
    // was passed in, not to the parameter, so it stays valid as long as opt does.
    auto flag = [](bool& target) { return [&target](const char*) { target = true; return true; }; };
    // Any string is accepted, the empty one included. The assignment copies the characters, which
    // is needed because the value passed in lives for only one turn of the parsing loop.
    auto text = [](std::string& target) { return [&target](const char* v) { target = v; return true; }; };
    // low and high are captured by value since they are gone once this lambda returns; target is
    // captured by reference so that the result reaches opt.
    auto number = [](int& target, long low, long high) {
        return [&target, low, high](const char* v) { return parseInt(v, low, high, target); };
    };
    // The rows hold references into this call's opt, so the table is built afresh each time and
    // could not be made static.
    const std::vector<OptionDef> table = {
        {"--help", false, flag(opt.help), ""},
        {"--rom", true,
         [&](const char* v) {
             // Exact, case-sensitive match: "BASIC10" is refused. The numbers are those romChoice
             // uses, where the default 1 is basic11.
             if (!std::strcmp(v, "basic10")) opt.romChoice = 0;
             else if (!std::strcmp(v, "basic11")) opt.romChoice = 1;
             else if (!std::strcmp(v, "custom")) opt.romChoice = 2;
             else return false;
             return true;
         },
         "basic10, basic11 or custom"},
        {"--ram", true,
         [&](const char* v) {
             // The size is compared as text and stored as an index, so 0x10 is refused here
             // although the numeric options would read it as 16.
             if (!std::strcmp(v, "16")) opt.ramSizeIndex = 0;
             else if (!std::strcmp(v, "32")) opt.ramSizeIndex = 1;
             else if (!std::strcmp(v, "48")) opt.ramSizeIndex = 2;
             else return false;
             return true;
         },
         "16, 32 or 48"},
        {"--khz", true, number(opt.cpuKhz, 400, 40000), "a frequency from 400 to 40000"},
        {"--sd-enabled", false, flag(opt.sdEnabled), ""},
        {"--volume", true, number(opt.volume, 0, 9), "a volume from 0 to 9"},
        {"--firmware-info", false, flag(opt.firmwareInfo), ""},
        {"--type", true, text(opt.typePath), "a file name or -"},
        {"--boot-ms", true, number(opt.bootMs, 0, 3600000), "a number of milliseconds"},
        {"--run-ms", true, number(opt.runMs, 0, 86400000), "a number of milliseconds"},
        {"--until-text", true, text(opt.untilText), "a text"},
        {"--timeout-ms", true, number(opt.timeoutMs, 0, 86400000), "a number of milliseconds"},
        {"--exit-port", true, number(opt.exitPort, 0, 255), "a port from 0 to 255"},
        {"--tape", true, text(opt.tapePath), "a .k7 file"},
        {"--tape-writable", false, flag(opt.tapeWritable), ""},
        {"--tape-actual-speed", false, flag(opt.tapeActualSpeed), ""},
        {"--tape-silent", false, flag(opt.tapeSilent), ""},
        {"--tape-end", false, flag(opt.tapeEnd), ""},
        {"--tape-list", false, flag(opt.tapeList), ""},
        {"--sd", true, text(opt.sdPath), "an .sd file"},
        {"--sd-list", true, text(opt.sdListPath), "an .sd file"},
        {"--load-snapshot", true, text(opt.loadSnapshotPath), "a .mrx file"},
        {"--save-snapshot", true, text(opt.saveSnapshotPath), "a .mrx file"},
        {"--screenshot", true, text(opt.screenshotPath), "a .bmp file"},
        {"--screen-text", true, text(opt.screenTextPath), "a file name or -"},
        {"--wav", true, text(opt.wavPath), "a .wav file"},
        {"--printer", true, text(opt.printerPath), "a file name"},
        {"--trace", true, text(opt.tracePath), "a file name or -"},
        {"--result-json", true, text(opt.resultJsonPath), "a file name"},
        {"--stats", false, flag(opt.stats), ""},
    };
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool inlineValue = false;
        // Only an argument starting with "--" is split, and at its first '=': "--until-text=A=B"
        // gives the value "A=B".
        if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            inlineValue = true;
        }
        // The whole name has to match; abbreviations are not recognised. An argument without
        // dashes finds no row either and ends as an unknown option, since there are no positional
        // arguments.
        const OptionDef* def = nullptr;
        for (const OptionDef& d : table)
            if (arg == d.name) def = &d;
        if (!def) {
            error = "unknown option '" + arg + "'";
            return false;
        }
        if (!def->takesValue) {
            if (inlineValue) {
                error = arg + " takes no value";
                return false;
            }
            def->apply(nullptr);
            continue;
        }
        // inlineValue is tested rather than value.empty(), so "--until-text=" counts as a given,
        // empty value and does not swallow the next argument. Otherwise the next argument is taken
        // whatever it looks like, which lets "--type -" work; ++i keeps the loop from reading it
        // again as an option.
        if (!inlineValue) {
            if (i + 1 >= argc) {
                error = arg + " needs " + def->valueHint;
                return false;
            }
            value = argv[++i];
        }
        if (!def->apply(value.c_str())) {
            error = "bad value '" + value + "' for " + arg + ": expected " + def->valueHint;
            return false;
        }
    }
    // Compared as numbers, so 143 and 8Fh are both reported as 0x8F. The default -1 equals none of
    // these, so the check passes when the option was not given.
    for (int devicePort : {0x11, 0x8F, 0xAF, 0xCF, 0xF0})
        if (opt.exitPort == devicePort) {
            char buf[96];
            std::snprintf(buf, sizeof buf, "--exit-port 0x%02X is a device port; pick one the machine ignores",
                          devicePort);
            error = buf;
            return false;
        }
    // Tested after the loop so that --tape may come before or after --tape-list. An empty path
    // counts as no tape.
    if (opt.tapeList && opt.tapePath.empty()) {
        error = "--tape-list needs --tape FILE";
        return false;
    }
    if (opt.tapeEnd && opt.tapePath.empty()) {
        error = "--tape-end needs --tape FILE";
        return false;
    }
    return true;
}

}  // namespace morvix
