// The layout of a MORVIX disk inside an .sd image: the format that the
// interface ROM's disk system (firmware/sdrom.asm) reads and writes, here for
// the emulator, the morvix-sd tool and the tests. firmware/DISK.md is its
// description for other tools.
//
// 512-byte sectors from the start of the .sd file. Sector 0 the header
// ("MORVIXDK", version, geometry), sector 1 the allocation table (one byte
// per cluster: 0 free, 0xFF the last cluster of a file, else the next
// cluster), then 1-4 directory sectors of 16 entries, then the clusters of
// C sectors each, numbered from 1. The last sector of the disk repeats the
// header's first 16 bytes, so that a cut-off image is recognised.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace morvix::disk {

inline constexpr int sectorSize = 512;
inline constexpr int nameLength = 10;
inline constexpr int entrySize = 32;
inline constexpr int entriesPerSector = sectorSize / entrySize;
inline constexpr int maxClusters = 254;
inline constexpr int directorySectors = 4;  // what formatDisk makes
inline constexpr int minDiskKb = 8;
inline constexpr int maxDiskKb = 16384;     // 254 clusters of 128 sectors, and a little more
inline constexpr int maxFileLength = 65535;

enum : uint8_t { typeFree = 0, typeProgram = 1, typeBlock = 2 };

enum class Error {
    none,
    foreign,        // not a MORVIX disk
    damaged,        // inconsistent header, directory, allocation or data
    truncated,      // the image is shorter than its header says
    notFound,
    exists,         // a file of that name is already on the disk
    diskFull,
    directoryFull,
    badName,
    tooLarge,       // more than maxFileLength bytes
    empty,          // a file of no bytes
};

struct Result {
    Error error = Error::none;
    std::string message;  // what is wrong, without the image's name
    explicit operator bool() const { return error == Error::none; }
};

struct Geometry {
    int sectors = 0;            // N: the whole disk, header to trailer
    int clusterSectors = 0;     // C
    int directorySectors = 0;   // D
    int clusters = 0;           // K, numbered 1..K
    int firstData = 0;          // 2 + D: the first sector of cluster 1
    std::string label;
};

struct Entry {
    int slot = -1;  // index in the directory
    uint8_t type = typeFree;
    std::string name;  // without the padding
    int firstCluster = 0;
    uint16_t length = 0;
    uint16_t address = 0;
    uint16_t sum = 0;
};

// A formatted, empty disk of sizeKb (minDiskKb..maxDiskKb; clamped).
std::vector<uint8_t> formatDisk(int sizeKb, const std::string& label = "MORVIX");

Result readGeometry(const std::vector<uint8_t>& image, Geometry& g);
// Every entry in use, in directory order, and the free space in bytes.
Result listFiles(const std::vector<uint8_t>& image, std::vector<Entry>& files, int64_t& freeBytes);
Result readFile(const std::vector<uint8_t>& image, const std::string& name, Entry& entry,
                std::vector<uint8_t>& data);
// Adds a file; an existing file of the same name is an error unless `replace`.
Result writeFile(std::vector<uint8_t>& image, const std::string& name, uint8_t type, uint16_t address,
                 const std::vector<uint8_t>& data, bool replace = false);
Result deleteFile(std::vector<uint8_t>& image, const std::string& name);

// A name as the disk stores it: 1-10 characters of A-Z 0-9 and - _ . ! # $ %
// & ' ( ) @ ^, lower-case letters made upper case. False for anything else.
bool normaliseName(const std::string& text, std::string& name);
uint16_t sum16(const uint8_t* data, size_t size);
const char* typeName(uint8_t type);  // "PRG", "BIN", "???"

// The directory as lines of text, as DIR shows it with the address added:
// "NAME       PRG  1234  4E00" for each file, then "1003 KB free".
std::vector<std::string> listingLines(const std::vector<Entry>& files, int64_t freeBytes);
// listFiles as those lines.
Result listing(const std::vector<uint8_t>& image, std::vector<std::string>& lines);

}  // namespace morvix::disk
