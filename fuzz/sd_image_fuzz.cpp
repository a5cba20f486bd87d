// A ".sd" image mounted as the card (loadSdImage) in MORVIX BASIC booted
// with the SD interface fitted. DIR, LOAD, SAVE and KILL are typed on it
// (all four, or the one the last byte picks), each of which must come back
// to the prompt: a disk statement that never ends is a hang. Then port 0xF0
// gets raw traffic read backwards from the end of the input (port writes
// and reads, bytes sent and received as the interface ROM clocks them),
// after which the card's state is sound and a DIR still ends. Last, the
// image is written back and mounted again: the file holds what the card
// held.
//
// Bounded: each statement by the instructions it may take (a disk statement
// reads every sector it needs bit by bit, about 200000 cycles a sector, so
// a statement takes a few million), the traffic by 512 events.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "peripherals/sd_interface.h"
#include "persistence/read_file.h"

using namespace morvix;

namespace {

// What a statement may take: LOAD of the longest program that fits in 16 KB
// is about a million instructions.
constexpr uint64_t statementInstructions = 6'000'000;

// The paths the ROMs take, as coverage libFuzzer can see: the host code is
// the same interpreter whatever the Z80 program does. One counter per
// address, counting the instructions run there.
__attribute__((used, section("__libfuzzer_extra_counters"))) uint8_t z80Paths[0x10000];

// Types `lines` one instruction at a time, each line a statement that must
// be over (the editor asking for a key again) within statementInstructions.
void enter(Machine& m, const std::string& lines) {
    TypingFeeder f;
    beginTyping(m, f);
    const std::string text = lines + " ";  // a key asked for once the last line is over
    loadTypingText(f, text.data(), text.size());
    f.state = 1;
    for (;;) {
        uint8_t& count = z80Paths[m.cpu.pc];
        if (count < 255) ++count;
        const FeedResult r = feedKeyboardText(m, f, 1, statementInstructions);
        MORVIX_FUZZ_CHECK(r != FeedResult::gaveUp);
        if (r == FeedResult::finished) break;
    }
    fuzz::checkHalt(m);
}

void sendBit(Machine& m, int bit) {
    const uint8_t v = bit ? 0x80 : 0x00;
    writePort(m, 0xF0, v);
    writePort(m, 0xF0, uint8_t(v | 0x03));
    writePort(m, 0xF0, v);
}

void receiveBit(Machine& m) {
    writePort(m, 0xF0, 0x83);
    (void)readPort(m, 0xF0);
    writePort(m, 0xF0, 0x80);
}

// Events of two bytes, an operation and a value, from the last byte back:
// operation bits 0-1 a write of the value, a read, the value sent as a
// byte, a byte received; bits 2-7 one less than the bytes sent or received.
void traffic(Machine& m, const uint8_t* data, size_t size) {
    const size_t events = std::min<size_t>(512, size / 2);
    for (size_t n = 0; n < events; ++n) {
        const uint8_t op = data[size - 2 * n - 1], value = data[size - 2 * n - 2];
        const int times = (op >> 2) + 1;
        switch (op & 3) {
            case 0: writePort(m, 0xF0, value); break;
            case 1: (void)readPort(m, 0xF0); break;
            case 2:
                for (int t = 0; t < times; ++t)
                    for (int i = 7; i >= 0; --i) sendBit(m, (value >> i) & 1);
                break;
            default:
                for (int t = 0; t < times * 8; ++t) receiveBit(m);
                break;
        }
    }
    const SdInterface& sd = m.sd;
    MORVIX_FUZZ_CHECK(sd.spiBitCount >= 0 && sd.spiBitCount <= 9);
    MORVIX_FUZZ_CHECK(sd.spiCommandLength >= 0 && sd.spiCommandLength <= 6);
    MORVIX_FUZZ_CHECK(sd.spiResponseCount >= 0 && sd.spiResponseCount <= 517);
    MORVIX_FUZZ_CHECK(sd.spiWriteCount >= 0 && sd.spiWriteCount <= 515);
}

// The card's .sd part: everything after the system area.
std::vector<uint8_t> imagePart(const Machine& m) {
    const std::vector<uint8_t>& card = m.sd.media.cardMemory;
    MORVIX_FUZZ_CHECK(card.size() == size_t(m.sd.media.cardCapacity) && card.size() >= size_t(sdSystemAreaSize));
    return {card.begin() + sdSystemAreaSize, card.end()};
}

void checkSystemArea(const Machine& m) {
    uint8_t area[sdSystemAreaSize];
    buildSdSystemArea(area);
    MORVIX_FUZZ_CHECK(std::memcmp(m.sd.media.cardMemory.data(), area, sizeof area) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::scratchFolder() + "card.sd";
    static fuzz::BootedBasic booted(true);
    Machine& m = booted.restore();
    fuzz::writeFile(path, data, size);
    if (!loadSdImage(m, true, path)) {
        // Only a file larger than any card may be refused.
        MORVIX_FUZZ_CHECK(size > size_t(maxSdImageSize));
        return 0;
    }
    // An empty file chosen becomes a formatted disk; any other is the card as it is.
    if (size == 0)
        MORVIX_FUZZ_CHECK(!imagePart(m).empty());
    else
        MORVIX_FUZZ_CHECK(imagePart(m) == std::vector<uint8_t>(data, data + size));
    checkSystemArea(m);

    // Each statement starts the card and finds the disk afresh, which is
    // most of its time: the last byte picks one, or all four in turn.
    static const char* const statements[] = {"DIR\n", "LOAD \"PROG\"\n", "SAVE \"PROG\"\n", "KILL \"DATA\"\n"};
    const int pick = size ? data[size - 1] % 5 : 0;
    if (pick == 0)
        for (const char* statement : statements) enter(m, statement);
    else
        enter(m, statements[pick - 1]);
    traffic(m, data, size);
    enter(m, "DIR\n");

    // Written back and mounted again, as at a hard reset.
    const std::vector<uint8_t> card = imagePart(m);
    MORVIX_FUZZ_CHECK(saveSdImageIfDirty(m));
    std::vector<uint8_t> file;
    MORVIX_FUZZ_CHECK(readWholeFile(path, size_t(maxSdImageSize), file));
    MORVIX_FUZZ_CHECK(file == card);
    MORVIX_FUZZ_CHECK(loadSdImage(m, false));
    MORVIX_FUZZ_CHECK(imagePart(m) == file);
    checkSystemArea(m);
    return 0;
}
