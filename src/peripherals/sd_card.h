// The SD card medium: a card made up in memory around the user's .sd file,
// which is the image of one disk of the interface ROM's disk system.
//
// cardMemory holds a 3072-byte system area built here, then the .sd file
// byte for byte. The system area is a small FAT16 volume: sector 0 the boot
// sector (one reserved sector, two FATs of size 0, 16 root entries), sector
// 1 the root directory with DISK.SEL (cluster 2) and DISKA.SD (cluster 6),
// sectors 2-4 the selection file naming sector 6 as the start of disk A,
// sector 5 empty. Cluster n is sector n, so the .sd file starts at sector 6.
//
// The .sd file is read whole when mounted and written back only when the
// card has stored a block since: at unload, before another image is
// mounted, at a hard reset and at exit. The system area is rebuilt at every
// load; what the Z80 writes there is never saved. A file that another
// program has changed since it was read is not overwritten unless asked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "persistence/file_stamp.h"

namespace morvix {

struct Machine;

inline constexpr int32_t sdSystemAreaSize = 3072;
// The card that the CSD describes (C_SIZE 3843, C_SIZE_MULT 4, 512-byte
// blocks): an image larger than what fits behind the system area would
// overflow the card's addressing and is refused.
inline constexpr int64_t sdCardSize = 125960192;
inline constexpr int64_t maxSdImageSize = sdCardSize - sdSystemAreaSize;
// The size of the formatted image made for a name that does not exist yet.
inline constexpr int32_t defaultSdImageKb = 1024;

struct SdCard {
    std::vector<uint8_t> cardMemory;
    int32_t cardCapacity = 0;  // .sd size + 3072 while mounted; 0 without card memory
    bool cardDirty = false;    // a block has been stored since the load or the last save
    FileStamp fileStamp;       // what the file held when read or last written
};

// Notification codes (MessageText rows). The reason, naming the file, is
// left in SdInterface::lastError.
enum : int { noteSdOpenError = 26, noteSdWriteError = 27, noteSdMemoryError = 28 };

// Reads a whole .sd file, refusing one larger than the card. `reason`
// names the file on failure.
bool readSdFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& reason);

// Writes the 3072-byte system area into `area`.
void buildSdSystemArea(uint8_t* area);

// Mounts settings.sdPath (interactive == false: the hard reset's reload), or
// `chosenPath` from the host's file dialog (interactive == true; empty means
// cancelled and changes nothing). A name that does not exist yet, or an
// empty file, becomes a new, formatted disk of defaultSdImageKb. A dirty image is written back to
// its own file first; if that fails it stays mounted and dirty and nothing
// is read (a hard reset still rebuilds its system area and resets the bus).
// A file that is missing at a hard reset unmounts the card quietly; every
// other failure unmounts it and posts noteSdOpenError. Memory that cannot
// be had leaves the path set and an empty card, with noteSdMemoryError.
// True when the image is mounted.
bool loadSdImage(Machine& m, bool interactive, const std::string& chosenPath = {});

// Writes a dirty image back, then unmounts. If the write fails the image
// stays mounted and dirty and false is returned.
bool unloadSdImage(Machine& m);

// Writes the .sd part of the card memory to settings.sdPath, replacing the
// file whole (temporary file, flush, rename). False when it could not be
// written: the image stays dirty, the reason goes to lastError and `error`.
// A file whose bytes are no longer those read at the load (or written at the
// last save) is left as it is, with SdInterface::fileChanged set, unless
// `overwrite` says otherwise.
// Posts nothing: loadSdImage and unloadSdImage post noteSdWriteError for the
// first failure of an image, the desktop asks the user.
bool saveSdImage(Machine& m, std::string* error = nullptr, FileOverwrite overwrite = FileOverwrite::never);
// saveSdImage when an image is mounted and dirty; true when there was nothing to do.
bool saveSdImageIfDirty(Machine& m, std::string* error = nullptr, FileOverwrite overwrite = FileOverwrite::never);

}  // namespace morvix
