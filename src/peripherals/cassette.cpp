#include "peripherals/cassette.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

#if !defined(_WIN32)
#include <unistd.h>
#endif

#include "machine/machine.h"
#include "persistence/read_file.h"
#include "persistence/replace_file.h"

namespace morvix {

namespace fs = std::filesystem;

namespace {

// Room left after a loaded image before the first write has to grow it.
constexpr int32_t loadHeadroom = 4096;

// The tape window (counter, listing, switches), the menu and the status bar
// follow the mounting and the counter, which moves every 512 bytes.
void tapeShown(Machine& m) {
    if (m.hooks.tapeChanged) m.hooks.tapeChanged(m.hooks.context);
    refreshStatusBar(m);
}

void forgetImage(TapeImage& t) {
    std::vector<uint8_t>().swap(t.tapeImage);
    t.tapeLoaded = false;
    t.tapeDirty = false;
    t.tapePosition = t.tapeLength = t.tapeCapacity = 0;
    t.fileStamp = {};
}

// Makes room for a byte at `pos` by doubling the capacity. A tape that would
// exceed maxTapeLength, or memory that cannot be had, leaves the image as it
// is and reports the tape as full.
bool makeRoom(Machine& m, int32_t pos) {
    TapeImage& t = m.tape.media;
    if (pos >= maxTapeLength) {
        m.tape.lastError = "the tape " + inQuotes(m.settings.tapePath) + " is full (64 MB)";
        postNotification(m, noteEndOfTape);
        return false;
    }
    if (pos < t.tapeCapacity && size_t(pos) < t.tapeImage.size()) return true;
    int64_t wanted = std::max<int64_t>(int64_t(t.tapeCapacity) * 2, int64_t(pos) + 1);
    wanted = std::min<int64_t>(wanted, maxTapeLength);
    wanted = std::max<int64_t>(wanted, int64_t(t.tapeImage.size()));  // never drop bytes already held
    try {
        t.tapeImage.resize(size_t(wanted));
    } catch (const std::bad_alloc&) {
        m.tape.lastError = "not enough memory to extend the tape " + inQuotes(m.settings.tapePath);
        postNotification(m, noteEndOfTape);
        return false;
    }
    t.tapeCapacity = int32_t(wanted);
    return true;
}

}  // namespace

TapeFileResult readTapeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& reason) {
    ReadResult r = readWholeFile(path, size_t(maxTapeLength), bytes);
    switch (r.status) {
        case ReadStatus::ok: return TapeFileResult::ok;
        case ReadStatus::missing:
            reason = "cannot open tape file " + inQuotes(path) + ": " + r.reason;
            return TapeFileResult::missing;
        case ReadStatus::tooLarge:
            reason = "tape file " + inQuotes(path) + " is too large (over 64 MB), not a cassette image";
            return TapeFileResult::failed;
        default:
            reason = "cannot open tape file " + inQuotes(path) + ": " + r.reason;
            return TapeFileResult::failed;
    }
}

bool loadTape(Machine& m, bool interactive, const std::string& chosenPath) {
    TapeImage& t = m.tape.media;
    m.tape.lastError.clear();

    if (t.tapeLoaded && t.tapeDirty) {
        if (!saveTape(m)) {
            // Re-reading the file now would throw the unsaved bytes away.
            postNotification(m, noteTapeOpenError);
            if (!interactive) {
                t.tapePosition = 0;  // a hard reset still rewinds
                tapeShown(m);
            }
            return false;
        }
    }

    if (interactive) {
        unloadTape(m);  // clean by now: cannot fail
        if (chosenPath.empty()) return false;
        // Kept as a full path: the tape is written back and remounted later,
        // whatever the working directory is by then.
        std::error_code ec;
        fs::path full = fs::absolute(chosenPath, ec);
        m.settings.tapePath = ec ? chosenPath : full.string();
        m.settings.tapeWriteProtected = true;
        m.settings.tapeActualSpeed = false;
    }
    const std::string path = m.settings.tapePath;

    std::vector<uint8_t> bytes;
    std::string why;
    TapeFileResult r = TapeFileResult::missing;
    if (!path.empty()) {
        r = readTapeFile(path, bytes, why);
        if (r == TapeFileResult::missing && interactive) {
            // A new name is a new, empty tape. "ab" creates without ever
            // truncating, should the file appear in the meantime.
            if (std::FILE* f = std::fopen(path.c_str(), "ab")) {
                std::fclose(f);
                r = readTapeFile(path, bytes, why);
            } else {
                why = "cannot create tape file " + inQuotes(path) + ": " + writeErrorText(errno);
                r = TapeFileResult::failed;
            }
        }
    }
    FileStamp stamp;
    if (r == TapeFileResult::ok) {
        stamp = stampOf(path, bytes.data(), bytes.size());
        try {
            bytes.resize(bytes.size() + loadHeadroom);
        } catch (const std::bad_alloc&) {
            why = "not enough memory to load tape file " + inQuotes(path);
            r = TapeFileResult::failed;
        }
    }
    if (r != TapeFileResult::ok) {
        forgetImage(t);
        m.settings.tapePath.clear();
        if (!path.empty()) m.tape.lastError = why;
        // Only a tape that vanished between two runs goes quietly.
        if (interactive || r == TapeFileResult::failed) postNotification(m, noteTapeOpenError);
        tapeShown(m);
        return false;
    }

    t.tapeLength = int32_t(bytes.size()) - loadHeadroom;
    t.tapeCapacity = int32_t(bytes.size());
    t.tapeImage.swap(bytes);
    t.fileStamp = stamp;
    t.tapeDirty = false;
    t.tapeLoaded = true;
    t.tapePosition = 0;
    tapeShown(m);
    return true;
}

bool unloadTape(Machine& m) {
    TapeImage& t = m.tape.media;
    if (t.tapeLoaded && t.tapeDirty) {
        if (!saveTape(m)) {
            postNotification(m, noteTapeOpenError);
            return false;
        }
    }
    forgetImage(t);
    m.settings.tapeWriteProtected = true;
    m.settings.tapeActualSpeed = false;
    m.settings.tapePath.clear();
    tapeShown(m);
    return true;
}

bool saveTape(Machine& m, std::string* error, FileOverwrite overwrite) {
    TapeImage& t = m.tape.media;
    m.tape.fileChanged = false;
    const std::string& path = m.settings.tapePath;
    const size_t length = std::min(size_t(std::max(t.tapeLength, 0)), t.tapeImage.size());
    std::string why;
    bool changed = false;
    if (!t.tapeLoaded) {
        why = "no tape is mounted";
    } else if (path.empty()) {
        why = "no tape file to write to";
    } else if (!replaceMediumFile(t.fileStamp, path, size_t(maxTapeLength), overwrite, "tape file",
                                  t.tapeImage.data(), length, changed, why)) {
        m.tape.fileChanged = changed;
    } else {
        t.tapeDirty = false;
        t.fileStamp = stampOf(path, t.tapeImage.data(), length);
        return true;
    }
    m.tape.lastError = why;
    if (error) *error = why;
    return false;
}

bool saveTapeIfDirty(Machine& m, std::string* error, FileOverwrite overwrite) {
    const TapeImage& t = m.tape.media;
    if (!t.tapeLoaded || !t.tapeDirty) return true;
    return saveTape(m, error, overwrite);
}

void windTape(Machine& m, int32_t position) {
    TapeImage& t = m.tape.media;
    if (position < 0) position = 0;
    if (position > t.tapeLength) position = t.tapeLength;
    t.tapePosition = position;
    tapeShown(m);
}

void tapeReadByte(Machine& m, Z80State& s) {
    TapeImage& t = m.tape.media;
    if (!t.tapeLoaded) return;
    if (t.tapePosition == t.tapeLength) {
        t.tapePosition = t.tapeLength + 1;
        postNotification(m, noteEndOfTape);
    }
    if (t.tapePosition > t.tapeLength) return;  // warned once; silent until wound
    int32_t pos = std::max(t.tapePosition, 0);
    if (size_t(pos) >= t.tapeImage.size()) return;
    s.setA(t.tapeImage[size_t(pos)]);
    s.setF(0);
    s.pc = tapeReadReturn;
    t.tapePosition = pos + 1;
    if (m.settings.tapeActualSpeed) m.tape.tapeStallCycles = tapeByteStallCycles;
    if (t.tapePosition % 512 == 0) tapeShown(m);
}

void tapeWriteByte(Machine& m, Z80State& s) {
    TapeImage& t = m.tape.media;
    if (!t.tapeLoaded) return;
    if (m.settings.tapeWriteProtected) {
        // Told once while the motor runs (one command), not for every byte.
        if (!m.tape.protectionTold) postNotification(m, noteTapeProtected);
        m.tape.protectionTold = true;
        // MORVIX BASIC takes the refusal and ends the command with an error;
        // another ROM writes its signal on, into nothing.
        if (m.mem.morvixBasic) {
            s.setF(uint8_t(s.f() | 0x01));
            s.pc = tapeWriteReturn;
        }
        return;
    }
    int32_t pos = std::max(t.tapePosition, 0);
    if (!makeRoom(m, pos)) return;
    // After a read past the end the position is one beyond the length: the
    // byte skipped over is blank tape.
    if (pos > t.tapeLength)
        std::fill(t.tapeImage.begin() + std::max(t.tapeLength, 0), t.tapeImage.begin() + pos, uint8_t(0));
    t.tapeImage[size_t(pos)] = s.a();
    t.tapePosition = pos + 1;
    if (t.tapeLength < t.tapePosition) t.tapeLength = t.tapePosition;
    t.tapeDirty = true;
    if (!m.settings.tapeSound) s.pc = tapeWriteReturn;
    if (m.settings.tapeActualSpeed) m.tape.tapeStallCycles = tapeByteStallCycles;
    if (t.tapePosition % 512 == 0) tapeShown(m);
}

void tapeSkipSync(Machine&, Z80State& s) {
    s.setA(0);
    s.setF(0);
    s.pc = tapeSyncReturn;
}

}  // namespace morvix
