#include "persistence/settings_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "persistence/read_file.h"
#include "persistence/replace_file.h"

namespace morvix {

void defaultSettings(Settings& s) { s = Settings{}; }

namespace {

// High byte first: 4000 is stored as 0x0F, 0xA0. Bits above the sixteenth are dropped.
void put16(std::vector<uint8_t>& out, size_t at, int value) {
    out[at] = uint8_t((value >> 8) & 0xFF);
    out[at + 1] = uint8_t(value & 0xFF);
}

int get16(const uint8_t* p) { return (p[0] << 8) | p[1]; }

void putPath(std::vector<uint8_t>& out, const std::string& path) {
    // A zero byte inside a path would end it early on reading and shift the paths after it.
    if (path.size() <= maxPathLength && path.find('\0') == std::string::npos)
        out.insert(out.end(), path.begin(), path.end());
    // Written even for a path that was left out, so the next one keeps its place.
    out.push_back(0);
}

}  // namespace

std::vector<uint8_t> encodeSettings(const Settings& s) {
    std::vector<uint8_t> out(settingsHeaderSize, 0);
    out[0] = settingsFormatVersion;
    out[1] = uint8_t(s.language == 0 ? 0 : 1);  // the desktop keeps a third language itself
    out[2] = uint8_t(s.romChoice);
    out[3] = uint8_t(s.ramSizeIndex);
    put16(out, 4, s.cpuKhz);
    out[6] = uint8_t((s.tapeWriteProtected ? 1 : 0) | (s.tapeSound ? 2 : 0) |
                     (s.tapeActualSpeed ? 4 : 0) | (s.sdEnabled ? 8 : 0));
    put16(out, 7, s.zoomWidthPercent);
    put16(out, 9, s.zoomHeightPercent);
    out[11] = uint8_t(s.soundVolume);
    put16(out, 16, s.debugBreakpoint);
    put16(out, 18, s.debugAddress);
    put16(out, 20, s.debugLoadAddress);
    out[22] = s.debugFillByte;
    putPath(out, s.tapePath);
    putPath(out, s.sdPath);
    putPath(out, s.typingPath);
    return out;
}

bool decodeSettings(const uint8_t* data, size_t size, Settings& s) {
    if (size < settingsHeaderSize || data[0] != settingsFormatVersion) return false;
    if (size > settingsReadLimit) size = settingsReadLimit;
    const uint8_t* h = data;
    if (h[1] <= 1) s.language = h[1];
    if (h[2] <= 2) s.romChoice = h[2];
    if (h[3] <= 2) s.ramSizeIndex = h[3];
    if (int khz = get16(h + 4); khz >= 400 && khz <= 40000) s.cpuKhz = khz;
    s.tapeWriteProtected = (h[6] & 1) != 0;
    s.tapeSound = (h[6] & 2) != 0;
    s.tapeActualSpeed = (h[6] & 4) != 0;
    s.sdEnabled = (h[6] & 8) != 0;
    // A small zoom (a window dragged tiny) is raised, not refused: the
    // proportions the user chose stay as near as they can.
    if (int z = get16(h + 7); z >= 1 && z <= maxZoomPercent) s.zoomWidthPercent = std::max(z, minZoomPercent);
    if (int z = get16(h + 9); z >= 1 && z <= maxZoomPercent) s.zoomHeightPercent = std::max(z, minZoomPercent);
    if (h[11] <= 9) s.soundVolume = h[11];  // 9 too: the settings dialog offers it
    s.debugBreakpoint = uint16_t(get16(h + 16));
    s.debugAddress = uint16_t(get16(h + 18));
    s.debugLoadAddress = uint16_t(get16(h + 20));
    s.debugFillByte = h[22];

    // Each path runs to its zero byte; characters past the 259th are skipped
    // so the next path starts where it should. The end of the data ends
    // every path still to come.
    size_t at = settingsHeaderSize;
    for (std::string* path : {&s.tapePath, &s.sdPath, &s.typingPath}) {
        path->clear();
        while (at < size) {
            uint8_t c = data[at++];
            if (c == 0) break;
            if (path->size() < maxPathLength) path->push_back(char(c));
        }
    }
    return true;
}

bool loadSettingsFile(const std::string& path, Settings& s) {
    std::vector<uint8_t> data;
    if (!readFileStart(path, settingsReadLimit, data)) return false;
    return decodeSettings(data.data(), data.size(), s);
}

bool saveSettingsFile(const std::string& path, const Settings& s, int* error) {
    std::vector<uint8_t> bytes = encodeSettings(s);
    int err = replaceFile(path, bytes.data(), bytes.size(), Target::regularOnly);
    if (error) *error = err;
    return err == 0;
}

std::string workingFolder() {
    char buffer[PATH_MAX];
    std::string folder = getcwd(buffer, sizeof buffer) ? buffer : ".";
    // The root folder already ends in '/', and a failed getcwd gives "./".
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

std::string userDataFolder() {
    // A relative XDG_DATA_HOME is invalid and ignored, as the XDG base
    // directory rules say.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/morvix";
    if (home && *home) return std::string(home) + "/.local/share/morvix";
    return {};
}

}  // namespace morvix
