// Cassette recorder: the .k7 tape image (the raw byte stream the ROM writes,
// no header) held in memory, and the three byte-level traps that the ROM's
// tape routines reach through the patch points: read a byte, write a byte,
// skip the leader synchronisation.
//
// Failures that the user must hear about post a notification; the reason,
// naming the file, is left in Cassette::lastError for the host to show.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cpu/z80.h"
#include "persistence/file_stamp.h"

namespace morvix {

struct Machine;

// Notification codes (MessageText rows).
enum : int { noteTapeOpenError = 20, noteEndOfTape = 22, noteTapeProtected = 24 };

// Where the traps send the ROM: the RET instructions that end the read-byte,
// write-byte and leader-search routines of the built-in ROMs. Custom ROMs
// return through the same addresses.
inline constexpr uint16_t tapeReadReturn = 0x3B8D;
inline constexpr uint16_t tapeWriteReturn = 0x3ACF;
inline constexpr uint16_t tapeSyncReturn = 0x3B47;

// Processor cycles one byte holds the machine for with "Actual speed" on.
inline constexpr int32_t tapeByteStallCycles = 40000;

// A real cassette holds well under a megabyte; anything above this is not a
// tape and is refused instead of being read into memory.
inline constexpr int32_t maxTapeLength = 64 * 1024 * 1024;

// Reads a whole .k7 file into `bytes` (its exact length), refusing files over
// maxTapeLength. `reason` names the file on failure.
enum class TapeFileResult { ok, missing, failed };
TapeFileResult readTapeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& reason);

// Mounts a tape, always rewound.
// interactive == false (hard reset): re-reads settings.tapePath; a missing
//   file unmounts the tape silently and forgets the path.
// interactive == true: unmounts the current tape, then mounts `chosenPath`
//   (what the host's file dialog returned; empty means cancelled, leaving no
//   tape), creating it empty if it does not exist. The new tape starts write
//   protected and at normal speed.
// A dirty tape is saved first; if that fails (or the file was changed by
// another program since) it stays mounted and dirty (its content exists
// nowhere else) and nothing else happens. Returns true when
// the requested file is mounted. Failures other than a missing file at a hard
// reset post noteTapeOpenError with the reason in lastError.
bool loadTape(Machine& m, bool interactive, const std::string& chosenPath = {});

// Saves a dirty tape, then unmounts it. If the save fails the tape stays
// mounted and dirty, noteTapeOpenError is posted and false returned; a host
// that wants to drop the changes clears tapeDirty and calls again.
bool unloadTape(Machine& m);

// Writes the image to settings.tapePath through a temporary file beside it,
// renamed into place, so the old tape survives a crash or a full disk.
// False (and the image stays dirty) when it could not be written; the reason
// goes to lastError and `error`. A file whose bytes are no longer those read
// at the load (or written at the last save) holds another program's
// recording: it is left as it is, with Cassette::fileChanged set, unless
// `overwrite` says otherwise. Posts nothing: the caller reports.
bool saveTape(Machine& m, std::string* error = nullptr, FileOverwrite overwrite = FileOverwrite::never);
// saveTape when a tape is mounted and dirty; true when there was nothing to do.
bool saveTapeIfDirty(Machine& m, std::string* error = nullptr, FileOverwrite overwrite = FileOverwrite::never);

// Clamps to 0..tapeLength; also leaves the past-the-end state.
void windTape(Machine& m, int32_t position);

// The traps, called by dispatchTrap with PC just after the trap opcode.
// On a write-protected tape tapeWriteByte stores nothing and posts
// noteTapeProtected once while the motor runs (port 0xAF bit 1), that is
// once per command; for MORVIX BASIC (Memory::morvixBasic) it returns from
// the routine with carry set, for another ROM it lets the routine run on.
void tapeReadByte(Machine& m, Z80State& s);
void tapeWriteByte(Machine& m, Z80State& s);
void tapeSkipSync(Machine& m, Z80State& s);

}  // namespace morvix
