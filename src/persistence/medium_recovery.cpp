/*
 * Rescues changed media whose normal save fails, and later reports where they went. For the tape
 * and then the SD card it tries the ordinary save; on failure it writes the memory contents under
 * a fresh name in the first folder that accepts them. Each rescued file's name is appended to a
 * note, which takeRecoveryNote reads and deletes on a later run.
 */
#include "persistence/medium_recovery.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "machine/machine.h"
#include "peripherals/cassette.h"
#include "peripherals/sd_card.h"
#include "persistence/read_file.h"
#include "persistence/replace_file.h"

namespace morvix {

namespace fs = std::filesystem;

namespace {

// "NAME-recovered-YYYYMMDD-HHMMSS.EXT" in `folder`, a number added should
// the name be taken.
std::string recoveryName(const std::string& folder, const std::string& medium, const char* fallbackStem,
                         const char* extension) {
    fs::path original(medium);
    std::string stem = original.stem().string();
    // With no medium path the fallbacks apply, giving for example
    // tape-recovered-20270103-204512.k7.
    if (stem.empty()) stem = fallbackStem;
    std::string ext = original.extension().string();
    if (ext.empty()) ext = extension;
    char when[32];
    std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    std::strftime(when, sizeof when, "%Y%m%d-%H%M%S", &local);
    std::string base = (fs::path(folder) / (stem + "-recovered-" + when)).string();
    std::error_code ec;
    std::string name = base + ext;
    // The first clash gives "-2" before the extension. With ec passed, a failing lookup counts as
    // a free name instead of throwing.
    for (int n = 2; fs::exists(name, ec) && n < 1000; ++n) name = base + "-" + std::to_string(n) + ext;
    return name;
}

// Written to `folder`, else to the temporary folder; the file's name, or
// empty with `why` set.
std::string writeRecovery(const std::vector<std::string>& folders, const std::string& medium, const char* stem,
                          const char* extension, const uint8_t* data, size_t size, std::string& why) {
    // Folders are tried in order and the first success wins. After a failure why holds the latest
    // error, even if a later folder then succeeds, so callers must judge by the returned name.
    for (const std::string& folder : folders) {
        if (folder.empty()) continue;
        std::string name = recoveryName(folder, medium, stem, extension);
        if (int err = replaceFile(name, data, size, Target::regularOnly)) {
            why = inQuotes(name) + ": " + writeErrorText(err);
            continue;
        }
        return name;
    }
    return {};
}

void addToNote(const std::string& folder, const std::string& file) {
    const std::string note = (fs::path(folder) / recoveryNoteFileName).string();
    std::vector<uint8_t> text;
    // The note is replaced as a whole, so its old text is read first; otherwise a second rescued
    // medium would erase the first one's entry. A missing note just leaves the text empty.
    readFileStart(note, 64 * 1024, text);
    text.insert(text.end(), file.begin(), file.end());
    text.push_back('\n');
    replaceFile(note, text.data(), text.size(), Target::regularOnly);
}

}  // namespace

std::vector<std::string> recoverUnsavedMedia(Machine& m, const std::string& folder, std::vector<std::string>* saved) {
    std::vector<std::string> lines;
    const char* tmp = std::getenv("TMPDIR");
    // A TMPDIR that is set but empty is treated like one that is not set.
    const std::vector<std::string> folders = {folder, tmp && *tmp ? tmp : "/tmp"};
    auto recover = [&](const char* what, const std::string& medium, const std::string& failure, const char* stem,
                       const char* extension, const uint8_t* data, size_t size, bool& dirty) {
        std::string why;
        std::string name = writeRecovery(folders, medium, stem, extension, data, size, why);
        std::string line = std::string("the changed ") + what + " could not be written back (" + failure + "); ";
        if (name.empty()) {
            lines.push_back(line + "nor could it be saved elsewhere (" + why + "): its changes are lost");
            return;
        }
        // Cleared only once the bytes are in a file; a medium that could not be saved anywhere
        // stays dirty. The reference reaches the flag in the medium itself.
        dirty = false;
        if (saved) saved->push_back(name);
        lines.push_back(line + "it is saved as " + inQuotes(name));
        // The note goes to the program's folder even when the file landed in the temporary one,
        // since that is where the next start looks.
        addToNote(folder, name);
    };

    TapeImage& t = m.tape.media;
    std::string why;
    if (!saveTapeIfDirty(m, &why)) {
        // The signed length is raised to at least 0 before the cast, then capped at the bytes
        // really held.
        const size_t length = std::min(size_t(std::max(t.tapeLength, 0)), t.tapeImage.size());
        recover("tape", m.settings.tapePath, why, "tape", ".k7", t.tapeImage.data(), length, t.tapeDirty);
    }
    SdCard& card = m.sd.media;
    if (!saveSdImageIfDirty(m, &why)) {
        // The recovery file leaves out the system area at the start of card memory. This test
        // keeps the start pointer inside the buffer and the remaining size from going below zero.
        const bool held = card.cardCapacity >= sdSystemAreaSize && card.cardMemory.size() >= size_t(card.cardCapacity);
        if (held)
            recover("SD image", m.settings.sdPath, why, "card", ".sd", card.cardMemory.data() + sdSystemAreaSize,
                    size_t(card.cardCapacity - sdSystemAreaSize), card.cardDirty);
    }
    return lines;
}

std::vector<std::string> takeRecoveryNote(const std::string& folder) {
    const std::string note = (fs::path(folder) / recoveryNoteFileName).string();
    std::vector<uint8_t> text;
    std::vector<std::string> files;
    // Returning here leaves a note that could not be read in place.
    if (!readFileStart(note, 64 * 1024, text)) return files;
    std::string line;
    for (uint8_t c : text) {
        if (c != '\n') {
            line.push_back(char(c));
        } else if (!line.empty()) {
            files.push_back(line);
            line.clear();
        }
    }
    // Accepts a last name that has no newline after it.
    if (!line.empty()) files.push_back(line);
    std::error_code ec;
    // Removed after reading, so the same files are not announced again at the next start.
    fs::remove(note, ec);
    return files;
}

}  // namespace morvix
