// Firmware carried by the program (the open BASIC in both BASIC slots, the
// SD interface ROM, the character generator) and genuine images that the
// user keeps in a firmware folder: basic10.rom and basic11.rom (16384 bytes),
// sd.rom (4096) and chargen.rom (8192). A file of the exact size replaces the
// built-in image of its slot; any other size is refused with a message.
#pragma once

#include <string>
#include <vector>

namespace morvix {

struct Machine;

void installBuiltinFirmware(Machine& m);

struct FirmwareSlotInfo {
    std::string slot;    // "basic10", "basic11", "sd", "chargen"
    std::string source;  // "built-in" or the file's path
};

struct FirmwareReport {
    std::vector<FirmwareSlotInfo> images;  // not "slots": a macro wherever Qt is included
    std::vector<std::string> messages;  // files refused, with their reason
};

// Folders searched in order: ./firmware, then $XDG_DATA_HOME/morvix/firmware
// (~/.local/share/morvix/firmware by default).
std::vector<std::string> firmwareFolders();
FirmwareReport loadFirmwareFiles(Machine& m, const std::vector<std::string>& folders);

}  // namespace morvix
