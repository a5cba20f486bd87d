// The disk in an .sd image as morvix-sd and the headless runner read it,
// in memory: list, get of every file listed, put of a new file (the first
// bytes of the input), del of the first file listed. Each answer is an
// error or agrees with the disk: a file read is its length and its sum; a
// new file reads back as written and leaves every other file as it read; a
// deleted file leaves the directory.
#include <algorithm>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "peripherals/disk_layout.h"

using namespace morvix;

namespace {

struct Listed {
    std::vector<disk::Entry> files;
    int64_t freeBytes = 0;
    // What each file listed reads as, by slot: empty when it does not read.
    std::vector<std::vector<uint8_t>> contents;
};

bool list(const std::vector<uint8_t>& image, Listed& out) {
    out = {};
    if (!disk::listFiles(image, out.files, out.freeBytes)) return false;
    for (const disk::Entry& f : out.files) {
        disk::Entry e;
        std::vector<uint8_t> data;
        if (disk::readFile(image, f.name, e, data)) {
            std::string name;
            MORVIX_FUZZ_CHECK(disk::normaliseName(f.name, name) && e.name == name);
            MORVIX_FUZZ_CHECK(data.size() == e.length && disk::sum16(data.data(), data.size()) == e.sum);
        }
        // A name is looked up as the disk stores names: one taken twice, or
        // stored in lower case, reads as the first entry of its upper-case form.
        out.contents.push_back(e.slot == f.slot ? data : std::vector<uint8_t>());
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> image(data, data + size);
    std::vector<std::string> lines;
    Listed before;
    const bool sound = list(image, before);
    MORVIX_FUZZ_CHECK(bool(disk::listing(image, lines)) == sound);
    disk::Geometry g;
    MORVIX_FUZZ_CHECK(bool(disk::readGeometry(image, g)) == sound);
    if (!sound) return 0;
    MORVIX_FUZZ_CHECK(lines.size() == before.files.size() + 1);
    MORVIX_FUZZ_CHECK(before.freeBytes >= 0 && before.freeBytes <= int64_t(g.clusters) * g.clusterSectors * 512);

    // put: free clusters only, so every file reads as it did.
    const std::vector<uint8_t> payload(data, data + std::min<size_t>(size, 3000));
    std::vector<uint8_t> work = image;
    if (disk::writeFile(work, "NEW", disk::typeBlock, 0x8000, payload)) {
        Listed after;
        MORVIX_FUZZ_CHECK(list(work, after));
        MORVIX_FUZZ_CHECK(after.files.size() == before.files.size() + 1);
        const int64_t clusterBytes = int64_t(g.clusterSectors) * 512;
        const int64_t taken = (int64_t(payload.size()) + clusterBytes - 1) / clusterBytes * clusterBytes;
        MORVIX_FUZZ_CHECK(after.freeBytes == before.freeBytes - taken);
        disk::Entry e;
        std::vector<uint8_t> back;
        MORVIX_FUZZ_CHECK(disk::readFile(work, "NEW", e, back) && back == payload);
        for (size_t i = 0; i < before.files.size(); ++i) {
            if (before.contents[i].empty()) continue;
            const auto same = std::find_if(after.files.begin(), after.files.end(),
                                           [&](const disk::Entry& f) { return f.slot == before.files[i].slot; });
            MORVIX_FUZZ_CHECK(same != after.files.end());
            MORVIX_FUZZ_CHECK(after.contents[size_t(same - after.files.begin())] == before.contents[i]);
        }
    } else {
        MORVIX_FUZZ_CHECK(work == image);
    }

    // del: the first file listed leaves the directory.
    if (!before.files.empty()) {
        work = image;
        if (disk::deleteFile(work, before.files[0].name)) {
            Listed after;
            MORVIX_FUZZ_CHECK(list(work, after));
            MORVIX_FUZZ_CHECK(after.files.size() + 1 == before.files.size());
            MORVIX_FUZZ_CHECK(after.freeBytes >= before.freeBytes);
        } else {
            MORVIX_FUZZ_CHECK(work == image);
        }
    }
    return 0;
}
