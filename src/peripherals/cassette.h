// Cassette recorder: the .k7 tape image (the raw byte stream the ROM writes,
// no header) held in memory, and the three byte-level traps that the ROM's
// tape routines reach through the patch points: read a byte, write a byte,
// skip the leader synchronisation.
#pragma once

#include <cstdint>
#include <string>

#include "cpu/z80.h"

namespace morvix {

struct Machine;

// Notification codes (MessageText rows).
enum : int { noteTapeOpenError = 20, noteEndOfTape = 22, noteTapeProtected = 24 };

// Mount settings.tapePath (interactive == false) or `chosenPath` (interactive
// == true; empty means the user cancelled). Returns true when a tape is mounted.
bool loadTape(Machine& m, bool interactive, const std::string& chosenPath = {});
void unloadTape(Machine& m);
// Writes the image to settings.tapePath through a temporary file; false (and
// the image stays dirty) when it could not be written. `error` gets the reason.
bool saveTape(Machine& m, std::string* error = nullptr);
bool saveTapeIfDirty(Machine& m, std::string* error = nullptr);
void windTape(Machine& m, int32_t position);

void tapeReadByte(Machine& m, Z80State& s);
void tapeWriteByte(Machine& m, Z80State& s);
void tapeSkipSync(Machine& m, Z80State& s);

}  // namespace morvix
