/*
 * Fills the machine's ROM images, two BASICs, the SD ROM and the character generator, first from
 * built-in data and then from files. installBuiltinFirmware has to run before loadFirmwareFiles,
 * since it overwrites all four images. The loader tries the folders in order for each image, and
 * one without a usable file keeps what it held. Its report names the source of each image and the
 * files it turned down.
 */
#include "machine/firmware.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include "machine/machine.h"
#include "persistence/read_file.h"
#include "persistence/settings_file.h"

#if MORVIX_HAVE_OPEN_BASIC
namespace morvix::embedded {
// The copies below read romSize and sdRomSize bytes from these arrays, so the lengths must agree
// with those constants.
extern const unsigned char basic10Image[16384];
extern const unsigned char basic11Image[16384];
extern const unsigned char sdRomImage[4096];
}  // namespace morvix::embedded
#endif

namespace morvix {

void installBuiltinFirmware(Machine& m) {
#if MORVIX_HAVE_OPEN_BASIC
    std::memcpy(m.mem.basic10Rom, embedded::basic10Image, romSize);
    std::memcpy(m.mem.basic11Rom, embedded::basic11Image, romSize);
    std::memcpy(m.mem.sdRomWindow, embedded::sdRomImage, sdRomSize);
#else
    // A build without the embedded images starts with zeros here, and real contents come only from
    // the firmware files.
    std::memset(m.mem.basic10Rom, 0, romSize);
    std::memset(m.mem.basic11Rom, 0, romSize);
    std::memset(m.mem.sdRomWindow, 0, sdRomSize);
#endif
    // Outside the condition: the character generator has built-in data in both builds.
    std::memcpy(m.video.charGenRom, builtinCharGenRom, sizeof m.video.charGenRom);
}

std::vector<std::string> firmwareFolders() {
    // The folder relative to the working directory comes first, so its files win over those in the
    // user's data folder.
    std::vector<std::string> folders{"firmware"};
    std::string data = userDataFolder();
    if (!data.empty()) folders.push_back(data + "/firmware");
    return folders;
}

namespace {

// Reads `path` into `out` when it has exactly `size` bytes. Returns false with
// no message when the file does not exist.
bool readExact(const std::string& path, uint8_t* out, size_t size, std::vector<std::string>& messages) {
    // Read into a buffer first, so that a file of the wrong size leaves the image at `out`
    // untouched.
    std::vector<uint8_t> buffer;
    // `size` is also the reading limit, so a wrong length shows in two ways. For a 16384-byte
    // image, 16000 bytes are read and fail the comparison, while 20000 come back as tooLarge.
    ReadResult r = readWholeFile(path, size, buffer);
    if (r.status == ReadStatus::missing) return false;
    if (r && buffer.size() != size) {
        messages.push_back(path + ": " + std::to_string(buffer.size()) + " bytes, expected " + std::to_string(size) +
                           "; ignored");
        return false;
    }
    if (!r) {
        messages.push_back(path + ": " +
                           (r.status == ReadStatus::tooLarge ? "more than " + std::to_string(size) + " bytes, expected " +
                                                                   std::to_string(size)
                                                             : r.reason) +
                           "; ignored");
        return false;
    }
    std::memcpy(out, buffer.data(), size);
    return true;
}

}  // namespace

FirmwareReport loadFirmwareFiles(Machine& m, const std::vector<std::string>& folders) {
    // The targets point into the machine itself, so an accepted file replaces the image in place.
    struct Slot {
        const char* name;
        const char* file;
        uint8_t* target;
        size_t size;
    } slots[] = {
        {"basic10", "basic10.rom", m.mem.basic10Rom, romSize},
        {"basic11", "basic11.rom", m.mem.basic11Rom, romSize},
        {"sd", "sd.rom", m.mem.sdRomWindow, sdRomSize},
        {"chargen", "chargen.rom", m.video.charGenRom, sizeof m.video.charGenRom},
    };
    FirmwareReport report;
    for (const Slot& s : slots) {
        // Stands when no folder supplies the image, also in a build where the built-in BASIC and
        // SD images are zeros.
        std::string source = "built-in";
        for (const std::string& folder : folders) {
            std::string path = folder + "/" + s.file;
            // A file that is turned down does not end the search: its message is kept and the next
            // folder is tried.
            if (readExact(path, s.target, s.size, report.messages)) {
                source = path;
                break;
            }
        }
        report.images.push_back({s.name, source});
    }
    return report;
}

}  // namespace morvix
