#include "persistence/snapshot.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "machine/machine.h"
#include "peripherals/cassette.h"
#include "persistence/read_file.h"
#include "persistence/replace_file.h"

namespace morvix {

namespace {

// Room after a restored tape before the first write has to grow it.
constexpr int32_t restoredTapeHeadroom = 256;
constexpr size_t largestSnapshot = snapshotHeaderSize + size_t(maxTapeLength);

void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

int32_t get32(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

// A path too long for its field is stored empty: cut short, it would name
// another file.
void putPath(uint8_t* field, const std::string& path) {
    if (path.size() < snapshotPathField && path.find('\0') == std::string::npos)
        std::memcpy(field, path.data(), path.size());
}

std::string getPath(const uint8_t* field) { return reinterpret_cast<const char*>(field); }

bool hasZero(const uint8_t* field) { return std::memchr(field, 0, snapshotPathField) != nullptr; }

bool namesTapeImage(const std::string& path) {
    return path.size() > 3 && path[path.size() - 3] == '.' && (path[path.size() - 2] | 0x20) == 'k' &&
           path.back() == '7';
}

std::string hex(int64_t v) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(uint32_t(v)));
    return text;
}

}  // namespace

std::string snapshotErrorText(const SnapshotError& e, int language) {
    const bool en = language != 0;  // English for any language but French
    const std::string file = inQuotes(e.path);
    const std::string v = std::to_string(e.value), limit = std::to_string(e.limit);
    auto refused = [&](const std::string& french, const std::string& english) {
        return en ? "The snapshot " + file + " cannot be restored: " + english + "."
                  : "La sauvegarde " + file + " ne peut pas \u00eatre restaur\u00e9e : " + french + ".";
    };
    switch (e.fault) {
        case SnapshotError::none: return {};
        case SnapshotError::notSnapshot:
            return en ? "The file " + file + " cannot be restored: it is not a MORVIX snapshot."
                      : "Le fichier " + file + " ne peut pas \u00eatre restaur\u00e9 : ce n'est pas une sauvegarde MORVIX.";
        case SnapshotError::unreadable:
            return en ? "Cannot read the snapshot " + file + ": " + e.detail + "."
                      : "Impossible de lire la sauvegarde " + file + " : " + e.detail + ".";
        case SnapshotError::tooLarge:
            return refused("le fichier d\u00e9passe " + limit + " octets", "the file is over " + limit + " bytes");
        case SnapshotError::tooShort:
            return refused("il ne fait que " + v + " octets, une sauvegarde en a au moins 66349",
                           "it is only " + v + " bytes long, a snapshot has at least 66349");
        case SnapshotError::badTapeLength:
            return refused("la longueur de cassette " + v + " n'est pas entre 0 et " +
                               std::to_string(maxTapeLength),
                           "the tape length " + v + " is not between 0 and " + std::to_string(maxTapeLength));
        case SnapshotError::wrongSize:
            return refused("il fait " + v + " octets alors que sa cassette en demande " + limit,
                           "it is " + v + " bytes long where its tape calls for " + limit);
        case SnapshotError::badRamTop:
            return refused("la fin de m\u00e9moire " + hex(e.value) + " n'est ni 0x7FFF, ni 0xBFFF, ni 0xFFFF",
                           "the RAM top " + hex(e.value) + " is not 0x7FFF, 0xBFFF or 0xFFFF");
        case SnapshotError::badRomChoice:
            return refused("le choix de ROM " + v + " n'est pas 0, 1 ou 2",
                           "the ROM choice " + v + " is not 0, 1 or 2");
        case SnapshotError::badClock:
            return refused("la fr\u00e9quence " + v + " kHz n'est pas entre 400 et 40000",
                           "the clock of " + v + " kHz is not between 400 and 40000");
        case SnapshotError::badLanguage:
            return refused("la langue " + v + " n'est pas 0 ou 1", "the language " + v + " is not 0 or 1");
        case SnapshotError::badZoom:
            return refused("le zoom de " + v + " % n'est pas entre 1 et 999",
                           "the zoom of " + v + " % is not between 1 and 999");
        case SnapshotError::badFlag:
            return refused("l'indicateur " + e.detail + " vaut " + v + " au lieu de 0 ou 1",
                           "the flag " + e.detail + " is " + v + " instead of 0 or 1");
        case SnapshotError::badTapePosition:
            return refused("la position de cassette " + v + " n'est pas entre 0 et " + limit,
                           "the tape position " + v + " is not between 0 and " + limit);
        case SnapshotError::badPath:
            return refused("le chemin " + e.detail + " ne se termine pas dans ses 260 octets",
                           "the path " + e.detail + " does not end within its 260 bytes");
        case SnapshotError::tapeNotSaved:
            return en ? "The snapshot " + file + " was not restored: the changed tape could not be written back (" +
                            e.detail + ")."
                      : "La sauvegarde " + file +
                            " n'a pas \u00e9t\u00e9 restaur\u00e9e : la cassette modifi\u00e9e n'a pas pu \u00eatre "
                            "enregistr\u00e9e (" + e.detail + ").";
        case SnapshotError::notWritten:
            return en ? "Cannot write the snapshot " + file + ": " + e.detail + "."
                      : "Impossible d'\u00e9crire la sauvegarde " + file + " : " + e.detail + ".";
    }
    return {};
}

std::vector<uint8_t> encodeSnapshot(const Machine& m, bool fullScreen) {
    const Settings& s = m.settings;
    const TapeImage& t = m.tape.media;
    const size_t tapeBytes = std::min(size_t(std::max(t.tapeLength, 0)), t.tapeImage.size());
    std::vector<uint8_t> out(snapshotHeaderSize + tapeBytes, 0);
    uint8_t* p = out.data();
    put32(p + snap::stamp, snapshotStamp);
    put32(p + snap::language, uint32_t(s.language == 0 ? 0 : 1));  // French or English only
    put32(p + snap::romChoice, uint32_t(s.romChoice));
    put32(p + snap::cpuKhz, uint32_t(s.cpuKhz));
    // A window dragged beyond 999 % (or below 1 %) measures a zoom that no
    // reader accepts: the nearest one is stored, so the file stays readable.
    put32(p + snap::zoomWidth, uint32_t(std::clamp(s.zoomWidthPercent, 1, 999)));
    put32(p + snap::zoomHeight, uint32_t(std::clamp(s.zoomHeightPercent, 1, 999)));
    put32(p + snap::ramTop, uint32_t(m.mem.ramTop));
    std::memcpy(p + snap::ram, m.mem.ram, ramSize);
    std::memcpy(p + snap::videoRam, m.video.videoRam, sizeof m.video.videoRam);
    z80ToBytes(m.cpu, p + snap::z80);
    std::memcpy(p + snap::videoRegs, m.video.videoRegs, sizeof m.video.videoRegs);
    p[snap::videoStatus] = m.video.videoStatus;
    for (int i = 0; i < 16; ++i) put32(p + snap::palette + 4 * i, m.video.palette[i]);
    put32(p + snap::fullScreen, fullScreen ? 1 : 0);
    put32(p + snap::tapeWriteProtected, s.tapeWriteProtected ? 1 : 0);
    put32(p + snap::tapeSound, s.tapeSound ? 1 : 0);
    put32(p + snap::tapePosition, uint32_t(t.tapePosition));
    put32(p + snap::tapeLength, uint32_t(tapeBytes));
    put32(p + snap::tapeLoaded, t.tapeLoaded ? 1 : 0);
    put32(p + snap::tapeDirty, t.tapeDirty ? 1 : 0);
    putPath(p + snap::tapePath, s.tapePath);
    putPath(p + snap::typingPath, s.typingPath);
    if (tapeBytes) std::memcpy(p + snap::tapeImage, t.tapeImage.data(), tapeBytes);
    return out;
}

namespace {

SnapshotError checkLayout(const uint8_t* data, size_t size) {
    SnapshotError e;
    auto fail = [&e](SnapshotError::Fault f, int64_t value, int64_t limit = 0, std::string detail = {}) {
        e.fault = f;
        e.value = value;
        e.limit = limit;
        e.detail = std::move(detail);
        return e;
    };
    if (size < snapshotHeaderSize) return fail(SnapshotError::tooShort, int64_t(size));
    const int32_t tapeLength = get32(data + snap::tapeLength);
    if (tapeLength < 0 || tapeLength > maxTapeLength) return fail(SnapshotError::badTapeLength, tapeLength);
    const int64_t expected = int64_t(snapshotHeaderSize) + tapeLength;
    if (int64_t(size) != expected) return fail(SnapshotError::wrongSize, int64_t(size), expected);

    const int32_t ramTop = get32(data + snap::ramTop);
    if (ramTop != 0x7FFF && ramTop != 0xBFFF && ramTop != 0xFFFF) return fail(SnapshotError::badRamTop, ramTop);
    if (int32_t v = get32(data + snap::romChoice); v < 0 || v > 2) return fail(SnapshotError::badRomChoice, v);
    if (int32_t v = get32(data + snap::cpuKhz); v < 400 || v > 40000) return fail(SnapshotError::badClock, v);
    if (int32_t v = get32(data + snap::language); v != 0 && v != 1) return fail(SnapshotError::badLanguage, v);
    for (size_t at : {snap::zoomWidth, snap::zoomHeight})
        if (int32_t v = get32(data + at); v < 1 || v > 999) return fail(SnapshotError::badZoom, v);

    static const struct {
        size_t at;
        const char* name;
    } flags[] = {{snap::fullScreen, "fullScreen"},
                 {snap::tapeWriteProtected, "tapeWriteProtected"},
                 {snap::tapeSound, "tapeSound"},
                 {snap::tapeLoaded, "tapeLoaded"},
                 {snap::tapeDirty, "tapeDirty"}};
    for (const auto& f : flags)
        if (int32_t v = get32(data + f.at); v != 0 && v != 1) return fail(SnapshotError::badFlag, v, 0, f.name);

    // One past the end is where a read beyond the end of the tape leaves it.
    if (int32_t v = get32(data + snap::tapePosition); v < 0 || int64_t(v) > int64_t(tapeLength) + 1)
        return fail(SnapshotError::badTapePosition, v, int64_t(tapeLength) + 1);
    if (!hasZero(data + snap::tapePath)) return fail(SnapshotError::badPath, 0, 0, "tapePath");
    if (!hasZero(data + snap::typingPath)) return fail(SnapshotError::badPath, 0, 0, "typingPath");
    return e;
}

}  // namespace

SnapshotError checkSnapshot(const uint8_t* data, size_t size) {
    SnapshotError e = checkLayout(data, size);
    if (e && e.fault != SnapshotError::tooShort && uint32_t(get32(data + snap::stamp)) != snapshotStamp) {
        e = {};
        e.fault = SnapshotError::notSnapshot;
    }
    return e;
}

SnapshotError readSnapshotFile(const std::string& path, std::vector<uint8_t>& bytes) {
    SnapshotError e;
    ReadResult r = readWholeFile(path, largestSnapshot, bytes);
    if (r.status == ReadStatus::tooLarge) {
        e.fault = SnapshotError::tooLarge;
        e.limit = int64_t(largestSnapshot);
    } else if (!r) {
        e.fault = SnapshotError::unreadable;
        e.detail = r.reason;
    } else {
        e = checkSnapshot(bytes.data(), bytes.size());
    }
    e.path = path;
    if (e) std::vector<uint8_t>().swap(bytes);
    return e;
}

namespace {

// The restored tape is an older copy of the file it names: the file may have
// received recordings since the snapshot was taken. Writing the image back
// would lose them, unless every byte of the file is still in the image (the
// file is a prefix of it, or does not exist). Otherwise the tape is mounted
// clean and write-protected: the file stays as it is until the user enables
// writing on purpose. What the file holds now is what a later write-back
// compares it with; one that cannot be read counts as empty, so that any
// content it shows later is kept.
void keepNewerTapeFile(Machine& m) {
    TapeImage& t = m.tape.media;
    const std::string& path = m.settings.tapePath;
    if (!t.tapeLoaded || path.empty()) return;
    std::vector<uint8_t> onDisk;
    ReadResult r = readWholeFile(path, size_t(maxTapeLength), onDisk);
    t.fileStamp = stampOf(path, onDisk.data(), r ? onDisk.size() : 0);
    if (r.status == ReadStatus::missing) return;
    const bool fileKept = r && onDisk.size() <= size_t(t.tapeLength) &&
                          std::equal(onDisk.begin(), onDisk.end(), t.tapeImage.begin());
    if (fileKept) return;
    t.tapeDirty = false;
    m.settings.tapeWriteProtected = true;
}

}  // namespace

bool applySnapshot(Machine& m, std::vector<uint8_t>&& bytes) {
    const uint8_t* p = bytes.data();
    Settings& s = m.settings;

    s.language = get32(p + snap::language);
    s.romChoice = get32(p + snap::romChoice);
    s.cpuKhz = get32(p + snap::cpuKhz);
    // A window dragged tiny would come back out of the user's reach.
    s.zoomWidthPercent = std::max(int(get32(p + snap::zoomWidth)), minZoomPercent);
    s.zoomHeightPercent = std::max(int(get32(p + snap::zoomHeight)), minZoomPercent);
    s.ramSizeIndex = (get32(p + snap::ramTop) - 0x7FFF) / 0x4000;
    hardReset(m);
    if (m.hooks.resizeToZoom) m.hooks.resizeToZoom(m.hooks.context);

    std::memcpy(m.mem.ram, p + snap::ram, ramSize);
    std::memcpy(m.video.videoRam, p + snap::videoRam, sizeof m.video.videoRam);
    z80FromBytes(m.cpu, p + snap::z80);
    // Only a HALT holds the processor, which sits on it until an interrupt
    // moves PC past. Halted anywhere else, the next interrupt request would
    // skip a byte of the program: the processor runs on from PC instead.
    if ((m.cpu.iff & iffHalted) && readMemory(m, m.cpu.pc) != 0x76) m.cpu.iff &= uint8_t(~iffHalted);
    std::memcpy(m.video.videoRegs, p + snap::videoRegs, sizeof m.video.videoRegs);
    m.video.videoStatus = p[snap::videoStatus];
    // Screen pixels keep their top byte clear whatever the file holds.
    for (int i = 0; i < 16; ++i) m.video.palette[i] = uint32_t(get32(p + snap::palette + 4 * i)) & 0x00FFFFFF;
    const bool fullScreen = get32(p + snap::fullScreen) != 0;
    s.tapeWriteProtected = get32(p + snap::tapeWriteProtected) != 0;
    s.tapeSound = get32(p + snap::tapeSound) != 0;
    TapeImage& t = m.tape.media;
    t.tapePosition = get32(p + snap::tapePosition);
    t.tapeLength = get32(p + snap::tapeLength);
    t.tapeLoaded = get32(p + snap::tapeLoaded) != 0;
    t.tapeDirty = get32(p + snap::tapeDirty) != 0;
    s.tapePath = getPath(p + snap::tapePath);
    s.typingPath = getPath(p + snap::typingPath);
    // A snapshot may come from anywhere, and its tape is written back over
    // the file it names. Only a tape image (".k7") is written as the file
    // says; any other file is mounted protected and unchanged, so that it is
    // never overwritten unless the user enables writing.
    if (!s.tapePath.empty() && !namesTapeImage(s.tapePath)) {
        s.tapeWriteProtected = true;
        t.tapeDirty = false;
    }
    updateDisplayMode(m.video);

    // The file's buffer becomes the tape: its bytes move to the front, with
    // room for a few writes after them.
    std::memmove(bytes.data(), bytes.data() + snapshotHeaderSize, size_t(t.tapeLength));
    t.tapeCapacity = t.tapeLength + restoredTapeHeadroom;
    bytes.resize(size_t(t.tapeCapacity));  // smaller than the file: never allocates
    t.tapeImage.swap(bytes);
    std::vector<uint8_t>().swap(bytes);
    keepNewerTapeFile(m);
    if (m.hooks.tapeChanged) m.hooks.tapeChanged(m.hooks.context);
    refreshStatusBar(m);
    return fullScreen;
}

SnapshotError saveSnapshot(const Machine& m, bool fullScreen, const std::string& path) {
    SnapshotError e;
    e.path = path;
    std::vector<uint8_t> image;
    try {
        image = encodeSnapshot(m, fullScreen);
    } catch (const std::bad_alloc&) {
        e.fault = SnapshotError::notWritten;
        e.detail = "not enough memory";
        return e;
    }
    if (int err = replaceFile(path, image.data(), image.size())) {
        e.fault = SnapshotError::notWritten;
        e.detail = writeErrorText(err);
    }
    return e;
}

namespace {

// The checked image goes in once the changed tape it replaces is safe.
SnapshotError restoreChecked(Machine& m, std::vector<uint8_t>&& bytes, bool& fullScreen, SnapshotError e) {
    std::string why;
    if (!saveTapeIfDirty(m, &why)) {
        e.fault = SnapshotError::tapeNotSaved;
        e.detail = why;
        return e;
    }
    fullScreen = applySnapshot(m, std::move(bytes));
    return e;
}

}  // namespace

SnapshotError loadSnapshot(Machine& m, const std::string& path, bool& fullScreen) {
    std::vector<uint8_t> bytes;
    SnapshotError e = readSnapshotFile(path, bytes);
    if (e) return e;
    return restoreChecked(m, std::move(bytes), fullScreen, e);
}

SnapshotError restoreSnapshotImage(Machine& m, std::vector<uint8_t>&& bytes, bool& fullScreen) {
    SnapshotError e = checkSnapshot(bytes.data(), bytes.size());
    if (e) return e;
    return restoreChecked(m, std::move(bytes), fullScreen, e);
}

}  // namespace morvix
