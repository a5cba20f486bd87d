// Command line of morvix-headless.
#pragma once

#include <string>

namespace morvix {

// The initialisers are the defaults; parsing changes only fields whose option was given.
struct Options {
    bool help = false;
    // 0 basic10, 1 basic11, 2 custom.
    int romChoice = 1;
    // An index, not a size: 0 is 16 KB, 1 is 32 KB, 2 is 48 KB.
    int ramSizeIndex = 0;
    int cpuKhz = 4000;
    bool sdEnabled = false;
    int volume = 4;
    std::string typePath;
    int bootMs = -1;  // -1: 1000, or 0 after a restored snapshot
    int runMs = 0;
    std::string untilText;
    int timeoutMs = 10000;
    std::string screenshotPath;
    std::string screenTextPath;
    std::string wavPath;
    std::string printerPath;
    std::string tracePath;
    bool stats = false;
    // -1: no port given; the parser takes only 0 to 255.
    int exitPort = -1;
    std::string resultJsonPath;
    bool firmwareInfo = false;
    std::string tapePath;
    bool tapeWritable = false;
    bool tapeActualSpeed = false;
    bool tapeSilent = false;
    bool tapeEnd = false;  // wound to the end once mounted
    bool tapeList = false;
    std::string sdPath;
    std::string sdListPath;
    std::string loadSnapshotPath;
    std::string saveSnapshotPath;
};

// When this returns false, error holds the message and opt may be partly filled.
bool parseOptions(int argc, char** argv, Options& opt, std::string& error);
const char* helpText();

}  // namespace morvix
