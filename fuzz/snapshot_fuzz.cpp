// A ".mrx" snapshot, read, checked and restored the way the desktop and the
// headless runner do it (loadSnapshot) into MORVIX BASIC booted with a tape
// mounted, then run. A refused file leaves the machine as it was; an
// accepted one comes back area for area, and the machine re-encodes to a
// file that is accepted again, right after the restore and after the run.
#include <algorithm>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "persistence/snapshot.h"

using namespace morvix;

namespace {

uint32_t get32(const uint8_t* p) { return uint32_t(p[0] | p[1] << 8 | p[2] << 16) | uint32_t(p[3]) << 24; }

void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// What the machine must encode to once `file` (accepted) is restored: the
// file itself, less what carries no meaning or is made safe on the way in
// (the stamp, the reserved bytes, the palette's top bytes, what follows a
// path's zero byte). A tape may come back protected and clean, a processor
// running, never the other way round.
std::vector<uint8_t> expectedEncoding(const std::vector<uint8_t>& file, const std::vector<uint8_t>& encoded) {
    std::vector<uint8_t> e = file;
    uint8_t* p = e.data();
    put32(p + snap::stamp, snapshotStamp);
    for (int i = 0; i < 16; ++i) put32(p + snap::palette + 4 * i, get32(p + snap::palette + 4 * i) & 0x00FFFFFF);
    std::memset(p + snap::palette + 64, 0, 128);
    put32(p + snap::reserved, 0);
    for (size_t field : {snap::tapePath, snap::typingPath}) {
        const size_t used = std::strlen(reinterpret_cast<const char*>(p + field));
        std::memset(p + field + used, 0, snapshotPathField - used);
    }
    const uint8_t* q = encoded.data();
    if (get32(q + snap::tapeWriteProtected) == 1) put32(p + snap::tapeWriteProtected, 1);
    if (get32(q + snap::tapeDirty) == 0) put32(p + snap::tapeDirty, 0);
    p[snap::z80 + 24] &= uint8_t(q[snap::z80 + 24] | ~iffHalted);
    return e;
}

void checkAccepted(const std::vector<uint8_t>& encoded) {
    MORVIX_FUZZ_CHECK(!checkSnapshot(encoded.data(), encoded.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string tape = fuzz::scratchFolder() + "current.k7", path = fuzz::scratchFolder() + "input.mrx";
    static fuzz::BootedBasic booted;
    Machine& m = booted.restore();
    const uint8_t tapeBytes[] = {0xD3, 0xD3, 0xD3, 0x20, 'A', 0, 1, 2, 3};
    fuzz::writeFile(tape, tapeBytes, sizeof tapeBytes);
    MORVIX_FUZZ_CHECK(loadTape(m, true, tape));
    const std::vector<uint8_t> before = encodeSnapshot(m, false);
    fuzz::writeFile(path, data, size);

    bool fullScreen = false;
    if (SnapshotError e = loadSnapshot(m, path, fullScreen)) {
        MORVIX_FUZZ_CHECK(encodeSnapshot(m, false) == before);
        for (int language : {0, 1}) MORVIX_FUZZ_CHECK(snapshotErrorText(e, language).find(path) != std::string::npos);
        return 0;
    }
    const std::vector<uint8_t> file(data, data + size);
    const std::vector<uint8_t> restored = encodeSnapshot(m, fullScreen);
    checkAccepted(restored);
    MORVIX_FUZZ_CHECK(restored == expectedEncoding(file, restored));
    fuzz::checkHalt(m);

    fuzz::runCycles(m, 100000);
    fuzz::checkHalt(m);
    checkAccepted(encodeSnapshot(m, fullScreen));
    return 0;
}
