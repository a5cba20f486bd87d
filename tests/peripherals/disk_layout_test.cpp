// The MORVIX disk layout as the host tools see it: formatting, files in and
// out, and images that are full, cut short, foreign or damaged.
#include <gtest/gtest.h>

#include <random>

#include "peripherals/disk_layout.h"

namespace morvix::disk {
namespace {

// Disk images are plain byte vectors in memory here, so every test formats one, changes it through
// the write and delete calls, or by poking bytes, and reads it back. The helper makes file
// contents whose pattern shifts with the seed, so two files of equal size still differ. Expected
// free space and error codes are worked out from the layout: sector 0 is the header, sector 1 the
// cluster links, sectors 2 to 5 the directory, then the data from sector 6 and one trailer sector.
std::vector<uint8_t> bytes(size_t size, int seed) {
    std::vector<uint8_t> b(size);
    for (size_t i = 0; i < size; ++i) b[i] = uint8_t(i * 13 + seed);
    return b;
}

TEST(DiskLayout, FormatGivesTheGeometryItDescribes) {
    struct Case {
        // Sizes outside 8 to 16384 KB are clamped, as the last two cases show. 8 KB is 16 sectors,
        // less 6 before the data and 1 trailer: 9 clusters. Clusters grow to keep their number
        // within 254: at 1024 KB, 2041 sectors would give 255 clusters of 8, so they take 9 and
        // give 226.
        int kb, clusterSectors, clusters;
    } cases[] = {{8, 1, 9}, {1024, 9, 226}, {16384, 128, 254}, {1, 1, 9}, {99999, 128, 254}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kb);
        std::vector<uint8_t> image = formatDisk(c.kb, "LABEL");
        Geometry g;
        ASSERT_TRUE(readGeometry(image, g));
        EXPECT_EQ(image.size(), size_t(g.sectors) * 512);
        EXPECT_EQ(g.clusterSectors, c.clusterSectors);
        EXPECT_EQ(g.clusters, c.clusters);
        EXPECT_EQ(g.firstData, 6);
        EXPECT_EQ(g.label, "LABEL");
        std::vector<Entry> files;
        int64_t freeBytes = 0;
        ASSERT_TRUE(listFiles(image, files, freeBytes));
        EXPECT_TRUE(files.empty());
        EXPECT_EQ(freeBytes, int64_t(c.clusters) * c.clusterSectors * 512);
    }
}

TEST(DiskLayout, FilesGoInComeOutAndAreDeleted) {
    std::vector<uint8_t> image = formatDisk(64);  // clusters of one sector
    std::vector<uint8_t> prog = bytes(1500, 1), block = bytes(512, 2);
    ASSERT_TRUE(writeFile(image, "hello", typeProgram, 0x4D00, prog));
    ASSERT_TRUE(writeFile(image, "PIC-1", typeBlock, 0xC000, block));
    std::vector<Entry> files;
    int64_t freeBytes = 0;
    ASSERT_TRUE(listFiles(image, files, freeBytes));
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].name, "HELLO");
    EXPECT_EQ(files[0].type, typeProgram);
    EXPECT_EQ(files[0].length, 1500);
    EXPECT_EQ(files[1].address, 0xC000);
    // 64 KB is 128 sectors, 121 of them for data. 1500 bytes take 3 clusters and 512 take 1.
    EXPECT_EQ(freeBytes, (121 - 4) * 512);

    Entry e;
    std::vector<uint8_t> out;
    ASSERT_TRUE(readFile(image, "Hello", e, out));
    EXPECT_EQ(out, prog);
    // Without the last argument an existing name is refused; with it the 3-cluster file shrinks to
    // 1 and its spare clusters become free.
    EXPECT_EQ(writeFile(image, "HELLO", typeProgram, 0, block).error, Error::exists);
    ASSERT_TRUE(writeFile(image, "HELLO", typeProgram, 0, block, true));
    ASSERT_TRUE(readFile(image, "HELLO", e, out));
    EXPECT_EQ(out, block);

    ASSERT_TRUE(deleteFile(image, "PIC-1"));
    EXPECT_EQ(readFile(image, "PIC-1", e, out).error, Error::notFound);
    EXPECT_EQ(deleteFile(image, "PIC-1").error, Error::notFound);
    ASSERT_TRUE(listFiles(image, files, freeBytes));
    EXPECT_EQ(files.size(), 1u);
    EXPECT_EQ(freeBytes, (121 - 1) * 512);
}

TEST(DiskLayout, NamesSizesAndSpaceAreChecked) {
    std::vector<uint8_t> image = formatDisk(16);  // 25 clusters of one sector
    // Ten characters is the longest name: this list has one of eleven, and the accepted name below
    // has exactly ten.
    for (const char* bad : {"", "ELEVENCHARS", "A B", "A\"B", "A:B", "A*", "\xe9t\xe9"})
        EXPECT_EQ(writeFile(image, bad, typeBlock, 0, {1}).error, Error::badName) << bad;
    std::string name;
    EXPECT_TRUE(normaliseName("ab-_.!#$%&", name));
    EXPECT_EQ(name, "AB-_.!#$%&");
    EXPECT_EQ(writeFile(image, "E", typeBlock, 0, {}).error, Error::empty);
    // 65536 is one more than a 16-bit length holds. It would not fit on this disk either, so the
    // length check must come before the space check.
    EXPECT_EQ(writeFile(image, "BIG", typeBlock, 0, std::vector<uint8_t>(65536)).error, Error::tooLarge);
    EXPECT_EQ(writeFile(image, "FULL", typeBlock, 0, std::vector<uint8_t>(26 * 512)).error, Error::diskFull);
    std::vector<uint8_t> before = image;
    ASSERT_TRUE(writeFile(image, "ALL", typeBlock, 0, std::vector<uint8_t>(25 * 512, 7)));
    EXPECT_EQ(writeFile(image, "ONE", typeBlock, 0, {1}).error, Error::diskFull);
    // Replacing needs no more room than the old file leaves.
    EXPECT_TRUE(writeFile(image, "ALL", typeBlock, 0, std::vector<uint8_t>(25 * 512, 8), true));

    std::vector<uint8_t> big = formatDisk(1024);
    // Each one-byte file takes a whole cluster, 64 of 226, so the directory runs out long before
    // the space.
    for (int i = 0; i < 64; ++i) ASSERT_TRUE(writeFile(big, "F" + std::to_string(i), typeBlock, 0, {1}));
    EXPECT_EQ(writeFile(big, "F64", typeBlock, 0, {1}).error, Error::directoryFull);
}

TEST(DiskLayout, ForeignCutShortAndDamagedImagesAreRecognised) {
    std::vector<uint8_t> image = formatDisk(64);
    ASSERT_TRUE(writeFile(image, "A", typeBlock, 0, bytes(1200, 3)));
    Geometry g;
    Entry e;
    std::vector<uint8_t> out;
    // File A has 1200 bytes in clusters 1 to 3, and the link of cluster n is byte 512 + n. A link
    // of 200 points past cluster 121; 0xFF in cluster 2 ends the chain at 1024 bytes, short of the
    // length.
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> change;
        Error error;
    } cases[] = {
        {"empty", [](auto& i) { i.clear(); }, Error::foreign},
        {"no magic", [](auto& i) { i[0] = 'X'; }, Error::foreign},
        {"version", [](auto& i) { i[8] = 2; }, Error::foreign},
        {"cut short", [](auto& i) { i.resize(i.size() - 512); }, Error::truncated},
        {"no trailer", [](auto& i) { i[i.size() - 512] = 0; }, Error::damaged},
        {"geometry", [](auto& i) { i[13] = 255; }, Error::damaged},
        {"chain leaves the disk", [](auto& i) { i[512 + 1] = 200; }, Error::damaged},
        {"chain ends early", [](auto& i) { i[512 + 2] = 0xFF; }, Error::damaged},
        {"data changed", [](auto& i) { i[6 * 512] ^= 1; }, Error::damaged},
        {"zero length", [](auto& i) { i[2 * 512 + 12] = 0; i[2 * 512 + 13] = 0; }, Error::damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bad = image;
        c.change(bad);
        EXPECT_EQ(readFile(bad, "A", e, out).error, c.error);
    }
    // Deleting a file whose chain is damaged still frees what is sound.
    std::vector<uint8_t> bad = image;
    // Clearing the link of cluster 2 breaks the chain midway, yet the directory entry must still
    // go.
    bad[512 + 2] = 0;
    EXPECT_TRUE(deleteFile(bad, "A"));
    std::vector<Entry> files;
    int64_t freeBytes = 0;
    EXPECT_TRUE(listFiles(bad, files, freeBytes));
    EXPECT_TRUE(files.empty());
    EXPECT_TRUE(readGeometry(image, g));
}

TEST(DiskLayout, RandomBytesNeverCrashTheReaders) {
    std::mt19937 rng(12345);
    std::vector<uint8_t> good = formatDisk(64);
    ASSERT_TRUE(writeFile(good, "A", typeProgram, 0x4D00, bytes(3000, 4)));
    for (int round = 0; round < 300; ++round) {
        std::vector<uint8_t> image = good;
        int flips = 1 + int(rng() % 40);
        // The first 4096 bytes cover the header, links, directory and two data sectors, where a
        // changed byte can mislead the readers most.
        for (int i = 0; i < flips; ++i) image[rng() % 4096] = uint8_t(rng());
        if (round % 50 == 0) image.resize(rng() % image.size());
        std::vector<Entry> files;
        int64_t freeBytes;
        Entry e;
        std::vector<uint8_t> out;
        if (listFiles(image, files, freeBytes))
            for (const Entry& f : files) {
                readFile(image, f.name, e, out);
                deleteFile(image, f.name);
            }
        // Results are ignored: this write also runs on images the listing refused, and only has to
        // return.
        writeFile(image, "NEW", typeBlock, 0, bytes(2000, 5), true);
    }
}

}  // namespace
}  // namespace morvix::disk
