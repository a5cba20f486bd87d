// Snapshots (".mrx"): the whole machine in one file, 23 fixed areas
// (66349 bytes, 32-bit little-endian integers, flags 0 or 1) followed by the
// tape image:
//
//   offset  size   content
//        0     4   format stamp 20201113 (written; tells a damaged snapshot from another file)
//        4     4   language          8  4  romChoice       12  4  cpuKhz
//       16     4   zoomWidthPercent 20  4  zoomHeightPercent
//       24     4   ramTop (0x7FFF, 0xBFFF or 0xFFFF)
//       28 49152   RAM 0x4000-0xFFFF, whatever the configured size
//    49180 16384   EF9345 memory
//    65564    27   Z80 registers (z80ToBytes order)
//    65591    13   EF9345 R0-R7, TGS, MAT, PAT, DOR, ROR
//    65604     1   EF9345 status
//    65605   192   palette (16 x 0x00RRGGBB), then 128 reserved bytes
//    65797     4   full screen      65801  4  reserved
//    65805     4   tapeWriteProtected  65809 4 tapeSound
//    65813     4   tapePosition     65817  4  tapeLength
//    65821     4   tapeLoaded       65825  4  tapeDirty
//    65829   260   tapePath, ended by a zero byte inside the field
//    66089   260   typingPath, the same
//    66349     n   the first tapeLength bytes of the tape image
//
// Reading is all or nothing: the whole file is read and checked before the
// machine is touched, and a file that is not sound changes nothing. A tape
// path that does not name a ".k7" file is restored write-protected and
// clean: a file from elsewhere cannot have the program overwrite, say, a
// shell start-up file with its tape. A processor said to be halted away
// from a HALT is restored running.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace morvix {

struct Machine;

inline constexpr uint32_t snapshotStamp = 20201113;
inline constexpr size_t snapshotHeaderSize = 66349;
inline constexpr size_t snapshotPathField = 260;

// Area offsets.
namespace snap {
inline constexpr size_t stamp = 0, language = 4, romChoice = 8, cpuKhz = 12, zoomWidth = 16, zoomHeight = 20,
                        ramTop = 24, ram = 28, videoRam = 49180, z80 = 65564, videoRegs = 65591,
                        videoStatus = 65604, palette = 65605, fullScreen = 65797, reserved = 65801,
                        tapeWriteProtected = 65805, tapeSound = 65809, tapePosition = 65813, tapeLength = 65817,
                        tapeLoaded = 65821, tapeDirty = 65825, tapePath = 65829, typingPath = 66089,
                        tapeImage = 66349;
}

// Why a snapshot could not be read, checked or written. `value` and `limit`
// are the offending number and what it had to be; `detail` a field's name or
// the system's reason.
struct SnapshotError {
    enum Fault {
        none,
        notSnapshot,     // neither the stamp nor the layout of a snapshot
        unreadable,      // detail: the system's reason
        tooLarge,        // limit: the largest file accepted
        tooShort,        // value: the file's size
        badTapeLength,   // value
        wrongSize,       // value: the file's size, limit: what its tape length calls for
        badRamTop,       // value
        badRomChoice,    // value
        badClock,        // value
        badLanguage,     // value
        badZoom,         // value
        badFlag,         // detail: the field, value
        badTapePosition, // value, limit: the tape length + 1
        badPath,         // detail: the field
        tapeNotSaved,    // detail: why the changed tape could not be written back
        notWritten,      // detail: the system's reason
    };
    Fault fault = none;
    std::string path;
    int64_t value = 0;
    int64_t limit = 0;
    std::string detail;
    explicit operator bool() const { return fault != none; }
};

// The message for the user, naming the file, in `language` (0 French,
// any other English), UTF-8.
std::string snapshotErrorText(const SnapshotError& e, int language);

// The file image of the machine as it stands. `fullScreen` is the host's
// presentation flag, which the file carries.
std::vector<uint8_t> encodeSnapshot(const Machine& m, bool fullScreen);

// Checks a whole file image; none when it can be restored. The stamp alone
// decides nothing (a file of another format version is read with this
// layout), but a file that has neither the stamp nor a sound layout is
// something else altogether: notSnapshot, rather than its first field that
// happens to be out of range.
SnapshotError checkSnapshot(const uint8_t* data, size_t size);

// Reads and checks `path` into `bytes`. Nothing else changes.
SnapshotError readSnapshotFile(const std::string& path, std::vector<uint8_t>& bytes);

// Restores a checked image: a hard reset with the file's ROM, RAM size and
// clock, the host's resizeToZoom with its zoom, then every area, the display
// mode and the tape. The image's buffer becomes the tape. Returns the full
// screen flag the file holds. A changed tape must have been written back (or
// knowingly dropped) before: the hard reset would otherwise keep it.
bool applySnapshot(Machine& m, std::vector<uint8_t>&& bytes);

// Writes the snapshot through a temporary file renamed into place.
SnapshotError saveSnapshot(const Machine& m, bool fullScreen, const std::string& path);

// Reads, checks, writes a changed tape back, then applies. On any error the
// machine is as it was. `fullScreen` receives the file's flag.
SnapshotError loadSnapshot(Machine& m, const std::string& path, bool& fullScreen);

// loadSnapshot for an image already in memory (a frontend's save state):
// checked as a file is, then restored the same way. On any error the
// machine is as it was; the error's path is empty.
SnapshotError restoreSnapshotImage(Machine& m, std::vector<uint8_t>&& bytes, bool& fullScreen);

}  // namespace morvix
