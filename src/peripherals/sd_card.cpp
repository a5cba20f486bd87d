#include "peripherals/sd_card.h"

#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

#include "machine/machine.h"
#include "peripherals/disk_layout.h"
#include "persistence/read_file.h"
#include "persistence/replace_file.h"

namespace morvix {

namespace fs = std::filesystem;

namespace {

void put(uint8_t* area, int offset, const char* text) { std::memcpy(area + offset, text, std::strlen(text)); }

void sdShown(Machine& m) {
    refreshStatusBar(m);
    if (m.hooks.sdChanged) m.hooks.sdChanged(m.hooks.context);
}

void releaseCard(SdInterface& sd) {
    std::vector<uint8_t>().swap(sd.media.cardMemory);
    sd.media.cardCapacity = 0;
    sd.media.cardDirty = false;
    sd.media.fileStamp = {};
    sd.cardAddress = 0;
}

void unmount(Machine& m) {
    releaseCard(m.sd);
    m.settings.sdPath.clear();
    sdShown(m);
}

// Reads the .sd file at `path`; a name that does not exist yet, or an
// empty file, becomes a new formatted disk when `create` is set.
ReadStatus readImage(const std::string& path, bool create, std::vector<uint8_t>& bytes, std::string& why,
                     bool* created = nullptr) {
    if (created) *created = false;
    ReadResult r = readWholeFile(path, size_t(maxSdImageSize), bytes);
    const bool empty = r.status == ReadStatus::ok && bytes.empty();
    if (create && (r.status == ReadStatus::missing || empty)) {
        // An empty file would be a card on which nothing can ever be stored.
        std::vector<uint8_t> fresh = disk::formatDisk(defaultSdImageKb);
        if (int err = replaceFile(path, fresh.data(), fresh.size())) {
            why = std::string(empty ? "cannot format the empty SD image " : "cannot create SD image ") +
                  inQuotes(path) + ": " + writeErrorText(err);
            return ReadStatus::failed;
        }
        if (created) *created = true;
        r = readWholeFile(path, size_t(maxSdImageSize), bytes);
    }
    switch (r.status) {
        case ReadStatus::ok: break;
        case ReadStatus::tooLarge:
            why = "SD image " + inQuotes(path) + " is larger than the card (" + std::to_string(maxSdImageSize) +
                  " bytes at most)";
            break;
        default: why = "cannot open SD image " + inQuotes(path) + ": " + r.reason; break;
    }
    return r.status;
}

// The write-back before an image is dropped or read again. The user hears
// of the first failure of an image; it stays dirty and is tried again.
bool writeBack(Machine& m) {
    if (saveSdImageIfDirty(m)) return true;
    if (!m.sd.writeFailureShown) {
        m.sd.writeFailureShown = true;
        postNotification(m, noteSdWriteError);
    }
    return false;
}

}  // namespace

bool readSdFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& reason) {
    return readImage(path, false, bytes, reason) == ReadStatus::ok;
}

void buildSdSystemArea(uint8_t* area) {
    std::memset(area, 0, size_t(sdSystemAreaSize));
    // Sector 0: the volume boot sector itself (the partition entry's status
    // 0xFF is invalid, so no partition table is looked for).
    put(area, 0, "SECTEUR BOOT");
    area[12] = 0x00;
    area[13] = 0x01;  // sectors per cluster
    area[14] = 0x01;  // reserved sectors
    area[15] = 0x00;
    area[16] = 0x02;  // FATs, of 0 sectors each
    area[17] = 0x10;  // root directory entries
    area[18] = 0x00;
    area[446] = 0xFF;
    area[510] = 0x55;
    area[511] = 0xAA;
    // Sector 1: the root directory.
    put(area, 512, "DISK    SEL");
    area[512 + 26] = 2;
    std::memset(area + 544, ' ', 11);
    put(area, 544, "DISK");
    put(area, 548, "A");
    put(area, 552, "SD");
    area[570] = 6;
    area[571] = 0;
    // Sectors 2-4: the selection file; disk A starts at sector 6, no other disk.
    std::string selection = "VG5000\r\n00000006\r\n";
    for (int i = 0; i < 9; ++i) selection += "00000000\r\n";
    std::memcpy(area + 1024, selection.data(), selection.size());
}

bool saveSdImage(Machine& m, std::string* error, FileOverwrite overwrite) {
    SdInterface& sd = m.sd;
    SdCard& card = sd.media;
    sd.fileChanged = false;
    std::string why;
    const std::string& path = m.settings.sdPath;
    const bool held = card.cardCapacity >= sdSystemAreaSize && card.cardMemory.size() >= size_t(card.cardCapacity);
    const uint8_t* image = held ? card.cardMemory.data() + sdSystemAreaSize : nullptr;
    const size_t imageSize = held ? size_t(card.cardCapacity - sdSystemAreaSize) : 0;
    bool changed = false;
    if (path.empty()) {
        why = "no SD image is mounted";
    } else if (!held) {
        why = "the SD card of " + inQuotes(path) + " holds no image";  // memory was never had
    } else if (!replaceMediumFile(card.fileStamp, path, size_t(maxSdImageSize), overwrite, "SD image", image,
                                  imageSize, changed, why)) {
        sd.fileChanged = changed;
    } else {
        card.cardDirty = false;
        card.fileStamp = stampOf(path, image, imageSize);
        sd.writeFailureShown = false;
        return true;
    }
    sd.lastError = why;
    if (error) *error = why;
    return false;
}

bool saveSdImageIfDirty(Machine& m, std::string* error, FileOverwrite overwrite) {
    if (m.settings.sdPath.empty() || !m.sd.media.cardDirty) return true;
    return saveSdImage(m, error, overwrite);
}

bool loadSdImage(Machine& m, bool interactive, const std::string& chosenPath) {
    SdInterface& sd = m.sd;
    if (interactive && chosenPath.empty()) return false;  // cancelled
    sd.lastError.clear();

    if (!writeBack(m)) {
        // Reading the file again would throw the unsaved blocks away: the
        // card stays as it is, and a hard reset finds it as after a load.
        if (!interactive && sd.media.cardCapacity >= sdSystemAreaSize) {
            buildSdSystemArea(sd.media.cardMemory.data());
            resetSpi(sd);
            sdShown(m);
        }
        return false;
    }

    if (interactive) {
        // Kept as a full path: written back and mounted again later, whatever
        // the working directory is by then.
        std::error_code ec;
        fs::path full = fs::absolute(chosenPath, ec);
        m.settings.sdPath = ec ? chosenPath : full.string();
        sd.writeFailureShown = false;
    }
    const std::string path = m.settings.sdPath;
    if (path.empty()) {
        releaseCard(sd);
        sdShown(m);
        return false;
    }

    std::vector<uint8_t> file;
    std::string why;
    bool created = false;
    ReadStatus status = readImage(path, interactive, file, why, &created);
    sd.imageCreated = created;
    if (status != ReadStatus::ok) {
        unmount(m);
        // Only an image that vanished between two runs goes quietly.
        if (interactive || status != ReadStatus::missing) {
            sd.lastError = why;
            postNotification(m, noteSdOpenError);
        }
        return false;
    }

    releaseCard(sd);
    try {
        sd.media.cardMemory.resize(size_t(sdSystemAreaSize) + file.size());
    } catch (const std::bad_alloc&) {
        // The card is there but empty: it answers every initialisation as idle.
        releaseCard(sd);
        sd.lastError = "not enough memory for the SD card of " + inQuotes(path);
        postNotification(m, noteSdMemoryError);
        sdShown(m);
        return false;
    }
    sd.media.cardCapacity = int32_t(sd.media.cardMemory.size());
    if (!file.empty()) std::memcpy(sd.media.cardMemory.data() + sdSystemAreaSize, file.data(), file.size());
    sd.media.fileStamp = stampOf(path, file.data(), file.size());
    buildSdSystemArea(sd.media.cardMemory.data());
    resetSpi(sd);
    sd.media.cardDirty = false;
    sd.writeFailureShown = false;
    sdShown(m);
    return true;
}

bool unloadSdImage(Machine& m) {
    if (!writeBack(m)) return false;
    unmount(m);
    return true;
}

}  // namespace morvix
