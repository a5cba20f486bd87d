// morvix-headless and snapshots: what a restored snapshot says stays in the
// snapshot the run saves, except what the run's options change.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../machine/test_support.h"
#include "persistence/snapshot.h"

using namespace morvix;

namespace {

std::vector<uint8_t> fileBytes(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
void putFile(const std::string& p, const std::vector<uint8_t>& b) {
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}
uint32_t at32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}
void set32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

int runHeadless(const std::string& args) {
    return std::system((std::string(MORVIX_HEADLESS) + " " + args).c_str());
}

struct Flags {
    uint32_t fullScreen, writeProtected, dirty;
    bool operator==(const Flags&) const = default;
};
Flags flagsOf(const std::vector<uint8_t>& b) {
    EXPECT_GE(b.size(), snapshotHeaderSize);
    if (b.size() < snapshotHeaderSize) return {};
    return {at32(b, snap::fullScreen), at32(b, snap::tapeWriteProtected), at32(b, snap::tapeDirty)};
}
std::ostream& operator<<(std::ostream& o, const Flags& f) {
    return o << "full screen " << f.fullScreen << ", write protected " << f.writeProtected << ", dirty " << f.dirty;
}

using HeadlessSnapshots = test::InScratchFolder;

TEST_F(HeadlessSnapshots, ARoundTripKeepsTheFlagsTheOptionsLeaveAlone) {
    // A machine at its prompt with a tape holding a few bytes, as a desktop
    // would save it; the flags below are the window's and the tape's.
    putFile("rec.k7", {'a', 'b', 'c'});
    ASSERT_EQ(runHeadless("--tape rec.k7 --tape-writable --run-ms 1000 --save-snapshot base.mrx"), 0);
    const std::vector<uint8_t> base = fileBytes("base.mrx");
    ASSERT_EQ(at32(base, snap::tapeLoaded), 1u);
    ASSERT_EQ(at32(base, snap::tapeLength), 3u);

    const Flags cases[] = {{1, 0, 1}, {1, 0, 0}, {0, 1, 0}, {1, 1, 1}};
    for (const Flags& flags : cases) {
        SCOPED_TRACE(testing::Message() << flags);
        std::vector<uint8_t> loaded = base;
        set32(loaded, snap::fullScreen, flags.fullScreen);
        set32(loaded, snap::tapeWriteProtected, flags.writeProtected);
        set32(loaded, snap::tapeDirty, flags.dirty);
        putFile("a.mrx", loaded);
        // The file is behind the image, so that a write-back shows.
        const std::vector<uint8_t> behind = {'a', 'b'}, image = {'a', 'b', 'c'};
        putFile("rec.k7", behind);

        // Without emulated time nothing changes at all.
        ASSERT_EQ(runHeadless("--load-snapshot a.mrx --save-snapshot b.mrx"), 0);
        EXPECT_TRUE(fileBytes("b.mrx") == loaded);
        // Running changes the machine, not the flags.
        ASSERT_EQ(runHeadless("--load-snapshot a.mrx --run-ms 100 --save-snapshot c.mrx"), 0);
        EXPECT_EQ(flagsOf(fileBytes("c.mrx")), flags);
        // Only --tape-writable lets the run write the tape back, as the
        // snapshot says.
        EXPECT_TRUE(fileBytes("rec.k7") == behind);
        ASSERT_EQ(runHeadless("--load-snapshot a.mrx --tape-writable --save-snapshot d.mrx"), 0);
        EXPECT_EQ(flagsOf(fileBytes("d.mrx")), flags);
        EXPECT_TRUE(fileBytes("rec.k7") == (flags.dirty ? image : behind));
        // Another tape brings its own protection and changes.
        ASSERT_EQ(runHeadless("--load-snapshot a.mrx --tape other.k7 --save-snapshot e.mrx"), 0);
        EXPECT_EQ(flagsOf(fileBytes("e.mrx")), (Flags{flags.fullScreen, 1, 0}));
        ASSERT_EQ(runHeadless("--load-snapshot a.mrx --tape other.k7 --tape-writable --save-snapshot f.mrx"), 0);
        EXPECT_EQ(flagsOf(fileBytes("f.mrx")), (Flags{flags.fullScreen, 0, 0}));
    }
}

}  // namespace
