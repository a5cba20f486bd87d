/*
 * Turns the bytes of a disk image into files and back, entirely in memory. Reading, listing,
 * writing and deleting all pass through readGeometry first, because the sector and entry helpers
 * compute pointers without bounds checks and rely on its limits. From there a name leads to a
 * directory slot, the slot to a first cluster, and the allocation table to the remaining clusters.
 * writeFile works on a copy of the image, so a refused write leaves the caller's bytes as they
 * were. Problems come back as a Result, which tests true on success.
 */
#include "peripherals/disk_layout.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace morvix::disk {

namespace {

// Exactly eight characters with no terminating zero, so it is compared and copied by its size, not
// as a C string.
constexpr char magic[8] = {'M', 'O', 'R', 'V', 'I', 'X', 'D', 'K'};
constexpr uint8_t formatVersion = 1;
constexpr int tableSector = 1;
// Cannot be mistaken for a link, as cluster numbers stop at maxClusters, 254.
constexpr uint8_t endOfChain = 0xFF;
// Covers the magic, version and geometry but stops short of the label, which begins at byte 16.
constexpr int trailerBytes = 16;

// Disk words are stored low byte first: the bytes 0x34 0x12 give 0x1234.
uint16_t get16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
void put16(uint8_t* p, unsigned v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

Result fail(Error e, std::string message) { return {e, std::move(message)}; }

// Valid only for a sector inside the image; nothing is checked here.
const uint8_t* sector(const std::vector<uint8_t>& image, int s) { return image.data() + size_t(s) * sectorSize; }
uint8_t* sector(std::vector<uint8_t>& image, int s) { return image.data() + size_t(s) * sectorSize; }

// The directory starts at sector 2; its slots run on across its sectors.
const uint8_t* entryAt(const std::vector<uint8_t>& image, int slot) {
    return sector(image, 2) + size_t(slot) * entrySize;
}
uint8_t* entryAt(std::vector<uint8_t>& image, int slot) { return sector(image, 2) + size_t(slot) * entrySize; }

int slotCount(const Geometry& g) { return g.directorySectors * entriesPerSector; }
int clusterBytes(const Geometry& g) { return g.clusterSectors * sectorSize; }
// Rounds up: with clusters of 4608 bytes, 4608 bytes need one cluster and 4609 need two.
int clustersFor(const Geometry& g, int length) { return (length + clusterBytes(g) - 1) / clusterBytes(g); }
// Clusters count from 1, hence the subtraction. With firstData 6 and 9 sectors per cluster,
// cluster 3 starts at sector 24.
int firstSectorOf(const Geometry& g, int cluster) { return g.firstData + (cluster - 1) * g.clusterSectors; }

// Entry bytes: 0 type, 1-10 name padded with spaces, 11 first cluster, 12-13 length, 14-15
// address, 16-17 checksum. Nothing is validated here; fileChain and readFile judge the values.
Entry decodeEntry(const uint8_t* e, int slot) {
    Entry out;
    out.slot = slot;
    out.type = e[0];
    out.name.assign(reinterpret_cast<const char*>(e + 1), nameLength);
    while (!out.name.empty() && out.name.back() == ' ') out.name.pop_back();
    out.firstCluster = e[11];
    out.length = get16(e + 12);
    out.address = get16(e + 14);
    out.sum = get16(e + 16);
    return out;
}

// The slot of the file called `name` (already normalised), or -1.
int findSlot(const std::vector<uint8_t>& image, const Geometry& g, const std::string& name) {
    for (int slot = 0; slot < slotCount(g); ++slot) {
        const uint8_t* e = entryAt(image, slot);
        // The type is tested first because only it tells whether a slot is in use. The first match
        // in directory order wins.
        if (e[0] != typeFree && decodeEntry(e, slot).name == name) return slot;
    }
    return -1;
}

// The clusters of a file, checked link by link.
Result fileChain(const std::vector<uint8_t>& image, const Geometry& g, const Entry& e, std::vector<int>& chain) {
    chain.clear();
    const uint8_t* table = sector(image, tableSector);
    if (e.length == 0) return fail(Error::damaged, "the file " + e.name + " has a length of 0");
    // The length decides how many links are followed, so the walk is bounded even if the table
    // loops. A loop also fails the final test, since no cluster in it links to 0xFF.
    int count = clustersFor(g, e.length);
    int cluster = e.firstCluster;
    for (int i = 0; i < count; ++i) {
        // Tested before the table is read or the cluster is stored, so callers can turn each
        // number in a successful chain into a sector. It also catches a link of 0, a cluster
        // marked free.
        if (cluster < 1 || cluster > g.clusters)
            return fail(Error::damaged, "the allocation chain of " + e.name + " leaves the disk");
        chain.push_back(cluster);
        int next = table[cluster];
        if (i + 1 < count) {
            cluster = next;
        } else if (next != endOfChain) {
            return fail(Error::damaged, "the allocation chain of " + e.name + " does not end where its length says");
        }
    }
    return {};
}

}  // namespace

// Builds the result separately, so `name` is unchanged on failure. Normalising an already
// normalised name gives the same name.
bool normaliseName(const std::string& text, std::string& name) {
    static const char extra[] = "-_.!#$%&'()@^";
    if (text.empty() || text.size() > size_t(nameLength)) return false;
    std::string out;
    for (char c : text) {
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        // The zero test is needed because strchr also finds the string's terminator, which would
        // let a null character through.
        bool ok = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || (c != 0 && std::strchr(extra, c));
        if (!ok) return false;
        out.push_back(c);
    }
    name = out;
    return true;
}

// Adds the bytes and keeps the low 16 bits: a total of 0x12345 gives 0x2345.
uint16_t sum16(const uint8_t* data, size_t size) {
    unsigned sum = 0;
    for (size_t i = 0; i < size; ++i) sum += data[i];
    return uint16_t(sum);
}

const char* typeName(uint8_t type) {
    switch (type) {
        case typeProgram: return "PRG";
        case typeBlock: return "BIN";
        default: return "???";
    }
}

std::vector<std::string> listingLines(const std::vector<Entry>& files, int64_t freeBytes) {
    std::vector<std::string> lines;
    for (const Entry& e : files) {
        std::string name;
        // Names come straight from the disk, so control characters, inner spaces and bytes outside
        // ASCII are shown as '?' to keep the columns intact.
        for (char c : e.name) name.push_back(c > 0x20 && c < 0x7F ? c : '?');
        char line[64];
        std::snprintf(line, sizeof line, "%-10s %s %5u  %04X", name.c_str(), typeName(e.type), unsigned(e.length),
                      unsigned(e.address));
        lines.push_back(line);
    }
    lines.push_back(std::to_string(freeBytes / 1024) + " KB free");
    return lines;
}

Result listing(const std::vector<uint8_t>& image, std::vector<std::string>& lines) {
    std::vector<Entry> files;
    int64_t freeBytes = 0;
    Result r = listFiles(image, files, freeBytes);
    // On failure `lines` keeps its earlier content.
    if (r) lines = listingLines(files, freeBytes);
    return r;
}

std::vector<uint8_t> formatDisk(int sizeKb, const std::string& label) {
    sizeKb = std::clamp(sizeKb, minDiskKb, maxDiskKb);
    Geometry g;
    g.sectors = sizeKb * 2;
    g.directorySectors = directorySectors;
    g.firstData = 2 + g.directorySectors;
    int dataSectors = g.sectors - g.firstData - 1;  // the last sector is the trailer
    // The smallest cluster that lets maxClusters span the data area, at most 128 sectors. For 1024
    // KB: 2048 sectors leave 2041 for data, (2041 + 253) / 254 gives 9 sectors per cluster, and
    // 2041 / 9 gives 226 clusters.
    g.clusterSectors = std::min((dataSectors + maxClusters - 1) / maxClusters, 128);
    g.clusters = std::min(dataSectors / g.clusterSectors, maxClusters);

    std::vector<uint8_t> image(size_t(g.sectors) * sectorSize, 0);
    uint8_t* h = image.data();
    std::memcpy(h, magic, sizeof magic);
    h[8] = formatVersion;
    h[9] = uint8_t(g.clusterSectors);
    put16(h + 10, unsigned(g.sectors));
    h[12] = uint8_t(g.directorySectors);
    h[13] = uint8_t(g.clusters);
    put16(h + 14, unsigned(g.firstData));
    // The label field is filled with spaces first, so a short label is padded; a longer one is cut
    // at 16 bytes.
    std::memset(h + 16, ' ', 16);
    std::memcpy(h + 16, label.data(), std::min<size_t>(label.size(), 16));
    std::memcpy(sector(image, g.sectors - 1), h, trailerBytes);
    // Cluster 0 and the numbers beyond the disk are never free.
    uint8_t* table = sector(image, tableSector);
    for (int c = 0; c < 256; ++c)
        if (c < 1 || c > g.clusters) table[c] = endOfChain;
    return image;
}

Result readGeometry(const std::vector<uint8_t>& image, Geometry& g) {
    g = {};
    if (image.size() < size_t(sectorSize) || std::memcmp(image.data(), magic, sizeof magic) != 0)
        return fail(Error::foreign, "not a MORVIX disk (no MORVIXDK header)");
    const uint8_t* h = image.data();
    if (h[8] != formatVersion)
        return fail(Error::foreign, "MORVIX disk format version " + std::to_string(h[8]) + " is not supported");
    g.clusterSectors = h[9];
    g.sectors = get16(h + 10);
    g.directorySectors = h[12];
    g.clusters = h[13];
    g.firstData = get16(h + 14);
    g.label.assign(reinterpret_cast<const char*>(h + 16), 16);
    while (!g.label.empty() && g.label.back() == ' ') g.label.pop_back();
    // These limits keep the table index, directory and clusters within the disk and ahead of the
    // trailer. A cluster size of at least 1 also prevents a division by zero in clustersFor.
    bool sound = g.clusterSectors >= 1 && g.clusterSectors <= 128 && g.directorySectors >= 1 &&
                 g.directorySectors <= 4 && g.clusters >= 1 && g.clusters <= maxClusters &&
                 g.firstData == 2 + g.directorySectors &&
                 g.firstData + g.clusters * g.clusterSectors <= g.sectors - 1;
    if (!sound) return fail(Error::damaged, "the disk header describes an impossible geometry");
    // Must come before the trailer comparison, which reads the last sector. An image longer than
    // its disk is accepted.
    if (image.size() < size_t(g.sectors) * sectorSize)
        return fail(Error::truncated, "the image is cut short: " + std::to_string(image.size()) +
                                          " bytes for a disk of " + std::to_string(g.sectors * sectorSize));
    if (std::memcmp(sector(image, g.sectors - 1), h, trailerBytes) != 0)
        return fail(Error::damaged, "the last sector of the disk does not repeat its header");
    return {};
}

Result listFiles(const std::vector<uint8_t>& image, std::vector<Entry>& files, int64_t& freeBytes) {
    files.clear();
    freeBytes = 0;
    Geometry g;
    if (Result r = readGeometry(image, g); !r) return r;
    for (int slot = 0; slot < slotCount(g); ++slot) {
        const uint8_t* e = entryAt(image, slot);
        if (e[0] != typeFree) files.push_back(decodeEntry(e, slot));
    }
    const uint8_t* table = sector(image, tableSector);
    int freeClusters = 0;
    // Counts zero table bytes from cluster 1 to the last; space is therefore free only in whole
    // clusters.
    for (int c = 1; c <= g.clusters; ++c) freeClusters += table[c] == 0;
    freeBytes = int64_t(freeClusters) * clusterBytes(g);
    return {};
}

namespace {

// The disk's geometry and the slot of the file called `text`.
Result findFile(const std::vector<uint8_t>& image, const std::string& text, Geometry& g, std::string& name,
                int& slot) {
    // The disk is checked before the name, so a foreign image is reported as such even when the
    // name is bad too.
    if (Result r = readGeometry(image, g); !r) return r;
    if (!normaliseName(text, name)) return fail(Error::badName, "bad file name '" + text + "'");
    slot = findSlot(image, g, name);
    if (slot < 0) return fail(Error::notFound, "no file " + name + " on the disk");
    return {};
}

}  // namespace

Result readFile(const std::vector<uint8_t>& image, const std::string& text, Entry& entry,
                std::vector<uint8_t>& data) {
    data.clear();
    Geometry g;
    std::string name;
    int slot;
    if (Result r = findFile(image, text, g, name, slot); !r) return r;
    entry = decodeEntry(entryAt(image, slot), slot);
    std::vector<int> chain;
    if (Result r = fileChain(image, g, entry, chain); !r) return r;
    for (int cluster : chain) {
        const uint8_t* p = sector(image, firstSectorOf(g, cluster));
        // Full clusters are taken whole and the last one only up to the file's length: 10000 bytes
        // in clusters of 4608 are read as 4608, 4608 and 784.
        size_t take = std::min<size_t>(size_t(clusterBytes(g)), entry.length - data.size());
        data.insert(data.end(), p, p + take);
    }
    // `data` and `entry` are already filled at this point, so a caller must look at the Result
    // before using them.
    if (sum16(data.data(), data.size()) != entry.sum)
        return fail(Error::damaged, "the data of " + name + " does not match its checksum");
    return {};
}

Result deleteFile(std::vector<uint8_t>& image, const std::string& text) {
    Geometry g;
    std::string name;
    int slot;
    if (Result r = findFile(image, text, g, name, slot); !r) return r;
    // A damaged chain is freed as far as it is sound; the entry goes anyway.
    uint8_t* table = sector(image, tableSector);
    int cluster = entryAt(image, slot)[11];
    // Either end marker stops the walk, since 0 is below the range and 0xFF above it. A looped
    // chain stops on meeting a cluster already set to 0.
    for (int steps = 0; steps < g.clusters && cluster >= 1 && cluster <= g.clusters; ++steps) {
        // The link has to be read before it is cleared, or the rest of the chain would be lost.
        int next = table[cluster];
        table[cluster] = 0;
        cluster = next;
    }
    // Zeroing the type byte is what frees the slot, as typeFree is 0.
    std::memset(entryAt(image, slot), 0, entrySize);
    return {};
}

Result writeFile(std::vector<uint8_t>& image, const std::string& text, uint8_t type, uint16_t address,
                 const std::vector<uint8_t>& data, bool replace) {
    Geometry g;
    if (Result r = readGeometry(image, g); !r) return r;
    std::string name;
    if (!normaliseName(text, name))
        return fail(Error::badName, "bad file name '" + text + "': 1 to 10 of A-Z 0-9 - _ . ! # $ % & ' ( ) @ ^");
    if (data.empty()) return fail(Error::empty, "the file " + name + " holds no bytes");
    if (data.size() > size_t(maxFileLength))
        return fail(Error::tooLarge, "the file " + name + " is larger than 65535 bytes");

    // Replacing deletes the old file before space is sought, so its slot and clusters can be
    // reused. Doing so on a copy keeps the old file if the directory or disk then proves full.
    std::vector<uint8_t> work = image;
    if (findSlot(work, g, name) >= 0) {
        if (!replace) return fail(Error::exists, "a file " + name + " is already on the disk");
        deleteFile(work, name);
    }
    int slot = -1;
    for (int s = 0; s < slotCount(g) && slot < 0; ++s)
        if (entryAt(work, s)[0] == typeFree) slot = s;
    if (slot < 0) return fail(Error::directoryFull, "the directory is full");

    uint8_t* table = sector(work, tableSector);
    std::vector<int> chain;
    int needed = clustersFor(g, int(data.size()));
    // Takes the lowest free clusters, which need not be adjacent; the table links them.
    for (int c = 1; c <= g.clusters && int(chain.size()) < needed; ++c)
        if (table[c] == 0) chain.push_back(c);
    if (int(chain.size()) < needed) return fail(Error::diskFull, "the disk is full");

    for (size_t i = 0; i < chain.size(); ++i) {
        // Clusters 3, 5 and 9 are stored as table[3] = 5, table[5] = 9 and table[9] = 0xFF.
        table[chain[i]] = i + 1 < chain.size() ? uint8_t(chain[i + 1]) : endOfChain;
        size_t from = i * size_t(clusterBytes(g));
        size_t take = std::min(size_t(clusterBytes(g)), data.size() - from);
        uint8_t* p = sector(work, firstSectorOf(g, chain[i]));
        std::memcpy(p, data.data() + from, take);
        // Clears the rest of the last cluster, so no bytes of an earlier file remain behind the
        // new data.
        std::memset(p + take, 0, size_t(clusterBytes(g)) - take);
    }
    uint8_t* e = entryAt(work, slot);
    std::memset(e, 0, entrySize);
    e[0] = type;
    std::memset(e + 1, ' ', nameLength);
    std::memcpy(e + 1, name.data(), name.size());
    e[11] = uint8_t(chain.front());
    // Fits in 16 bits because larger data was refused above.
    put16(e + 12, unsigned(data.size()));
    put16(e + 14, address);
    put16(e + 16, sum16(data.data(), data.size()));
    // The caller's image changes only here, once data, table and entry all agree.
    image.swap(work);
    return {};
}

}  // namespace morvix::disk
