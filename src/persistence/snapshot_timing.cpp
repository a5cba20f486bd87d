/*
 * Moves timing state between a Machine, a SnapshotTiming and the last 128 bytes of an encoded
 * image's typing-path field. Saving takes the state from the machine and puts it into the image;
 * restoring finds it in the image and applies it once the answer is valid. Writer and reader share
 * one table of offsets and the little-endian helpers, so a field moved in one has to move in the
 * other. The typing fields travel between structure and image only: taking leaves them zero and
 * applying ignores them.
 */
#include "persistence/snapshot_timing.h"

#include <cstring>

#include "machine/machine.h"
#include "persistence/snapshot.h"

namespace morvix {

namespace {

// A tail that does not open with these five bytes counts as no timing at all. A changed layout
// needs a changed mark, or tails written with the old offsets would be read with the new ones.
constexpr uint8_t mark[5] = {'M', 'V', 'X', 'T', 1};
// 66089 + 260 - 128 = 66221, which leaves the first 132 bytes of the field to the path and its
// zero byte.
constexpr size_t tailAt = snap::typingPath + snapshotPathField - snapshotTimingSize;

// Going through uint32_t keeps the bit pattern of negative numbers: -2 is stored as FE FF FF FF,
// and get32 turns that back into -2.
void put32(uint8_t* p, int32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(uint32_t(v) >> (8 * i));
}

int32_t get32(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

// Field offsets inside the tail.
enum : size_t {
    // The offsets come to bytes 36, sizes 41, rowStates 81, typing 85 and end 110, so 18 of the
    // 128 bytes are spare.
    numbers = 8,
    bytes = numbers + 7 * 4,
    sizes = bytes + 5,
    rowStates = sizes + 40,
    typing = rowStates + 4,  // start frames (4), state, line end, case byte, pending (2), position (4),
                             // length (4), waited (8)
    end = typing + 25
};
static_assert(end <= snapshotTimingSize);

}  // namespace

SnapshotTiming takeSnapshotTiming(const Machine& m) {
    SnapshotTiming t;
    const Scheduler& s = m.sched;
    t.interruptCounter = s.interruptCounter;
    t.rowCounter = s.rowCounter;
    t.rowIndex = s.rowIndex;
    t.flashCounter = s.flashCounter;
    t.cycleCarry = s.cycleCarry;
    t.videoBusyCycles = m.video.videoBusyCycles;
    t.tapeStallCycles = m.tape.tapeStallCycles;
    t.soundLevel = m.ports.soundLevel;
    t.flashPhase = m.video.flashPhase;
    t.videoAddress = m.ports.portLatch[0x8F];
    t.sdBus = m.ports.portLatch[0xF0];
    t.soundPort = m.ports.portLatch[0xAF];
    std::memcpy(t.sizeState, m.video.sizeState, sizeof t.sizeState);
    t.rowBackground = m.video.rowBackground;
    t.rowConceal = m.video.rowConceal;
    t.rowInsert = m.video.rowInsert;
    t.rowUnderline = m.video.rowUnderline;
    return t;
}

bool putSnapshotTiming(std::vector<uint8_t>& image, const SnapshotTiming& t) {
    if (image.size() < snapshotHeaderSize) return false;
    uint8_t* field = image.data() + snap::typingPath;
    // The path and its zero byte come first.
    if (std::memchr(field, 0, snapshotPathField - snapshotTimingSize) == nullptr) return false;
    uint8_t* p = image.data() + tailAt;
    // Clears whatever the field held here before; findSnapshotTiming rejects a tail whose spare
    // bytes after `end` are not zero.
    std::memset(p, 0, snapshotTimingSize);
    std::memcpy(p, mark, sizeof mark);
    // The order of this table is part of the format: findSnapshotTiming fills the same seven
    // fields from the same positions. Ranges are checked on reading, not here.
    const int32_t values[7] = {t.interruptCounter, t.rowCounter,      t.rowIndex,       t.flashCounter,
                               t.cycleCarry,       t.videoBusyCycles, t.tapeStallCycles};
    for (int i = 0; i < 7; ++i) put32(p + numbers + 4 * i, values[i]);
    const uint8_t small[5] = {t.soundLevel, t.flashPhase, t.videoAddress, t.sdBus, t.soundPort};
    std::memcpy(p + bytes, small, sizeof small);
    std::memcpy(p + sizes, t.sizeState, sizeof t.sizeState);
    const uint8_t rows[4] = {t.rowBackground, t.rowConceal, t.rowInsert, t.rowUnderline};
    std::memcpy(p + rowStates, rows, sizeof rows);
    uint8_t* q = p + typing;
    put32(q, t.startFrames);
    q[4] = t.typingState;
    q[5] = t.typingEndsLine;
    q[6] = t.typingCaseByte;
    q[7] = uint8_t(t.typingPending);
    q[8] = uint8_t(t.typingPending >> 8);
    put32(q + 9, int32_t(t.typingPosition));
    put32(q + 13, int32_t(t.typingLength));
    put32(q + 17, int32_t(uint32_t(t.typingWaited)));
    put32(q + 21, int32_t(uint32_t(t.typingWaited >> 32)));
    return true;
}

TimingFound findSnapshotTiming(const uint8_t* image, size_t size, SnapshotTiming& t) {
    if (size < snapshotHeaderSize) return TimingFound::absent;
    const uint8_t* field = image + snap::typingPath;
    if (std::memchr(field, 0, snapshotPathField - snapshotTimingSize) == nullptr) return TimingFound::absent;
    const uint8_t* p = image + tailAt;
    if (std::memcmp(p, mark, sizeof mark) != 0) return TimingFound::absent;

    // From here on t is overwritten even when the checks below fail, so a caller may use it only
    // on valid. The absent returns above leave it untouched.
    int32_t* values[7] = {&t.interruptCounter, &t.rowCounter,      &t.rowIndex,       &t.flashCounter,
                          &t.cycleCarry,       &t.videoBusyCycles, &t.tapeStallCycles};
    for (int i = 0; i < 7; ++i) *values[i] = get32(p + numbers + 4 * i);
    t.soundLevel = p[bytes];
    t.flashPhase = p[bytes + 1];
    t.videoAddress = p[bytes + 2];
    t.sdBus = p[bytes + 3];
    t.soundPort = p[bytes + 4];
    std::memcpy(t.sizeState, p + sizes, sizeof t.sizeState);
    t.rowBackground = p[rowStates];
    t.rowConceal = p[rowStates + 1];
    t.rowInsert = p[rowStates + 2];
    t.rowUnderline = p[rowStates + 3];
    const uint8_t* q = p + typing;
    t.startFrames = get32(q);
    t.typingState = q[4];
    t.typingEndsLine = q[5];
    t.typingCaseByte = q[6];
    t.typingPending = uint16_t(q[7] | q[8] << 8);
    t.typingPosition = uint32_t(get32(q + 9));
    t.typingLength = uint32_t(get32(q + 13));
    t.typingWaited = uint64_t(uint32_t(get32(q + 17))) | uint64_t(uint32_t(get32(q + 21))) << 32;

    // What runMachine can leave behind at the image's clock, with room for
    // the longest instruction's overshoot.
    const int32_t khz = get32(image + snap::cpuKhz);
    // At 4000 kHz, 20 ms are 80000 cycles, so rowPeriod is 80000 / 31 = 2580 and slice is 200 + 64
    // = 264; rowCounter may then lie between 0 and 2844.
    const int32_t rowPeriod = khz * 20 / 31;
    const int32_t slice = khz / 20 + 64;
    auto within = [](int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; };
    bool ok = within(t.interruptCounter, 0, 80000 + slice) && within(t.rowCounter, 0, rowPeriod + slice) &&
              within(t.rowIndex, 0, 30) && within(t.flashCounter, 0, 2000000 + slice) &&
              within(t.cycleCarry, -64, 64) && within(t.videoBusyCycles, -slice, 1000000) &&
              within(t.tapeStallCycles, -slice, 1000000) && t.soundLevel <= 1 && t.flashPhase <= 1 &&
              t.rowBackground <= 7 && t.rowConceal <= 1 && t.rowInsert <= 1 && t.rowUnderline <= 1;
    // A position equal to the length is accepted: the text has then been typed to its end.
    ok = ok && within(t.startFrames, 0, 10000) && t.typingState <= 2 && t.typingEndsLine <= 1 &&
         t.typingPosition <= t.typingLength;
    for (int8_t s : t.sizeState) ok = ok && within(s, 0, 12);
    for (size_t i = end; i < snapshotTimingSize; ++i) ok = ok && p[i] == 0;
    return ok ? TimingFound::valid : TimingFound::invalid;
}

// Copies without checking, so t must come from takeSnapshotTiming or a valid find. It belongs
// after applySnapshot, which starts with a hard reset.
void applySnapshotTiming(Machine& m, const SnapshotTiming& t) {
    Scheduler& s = m.sched;
    s.interruptCounter = t.interruptCounter;
    s.rowCounter = t.rowCounter;
    s.rowIndex = t.rowIndex;
    s.flashCounter = t.flashCounter;
    s.cycleCarry = t.cycleCarry;
    m.video.videoBusyCycles = t.videoBusyCycles;
    m.tape.tapeStallCycles = t.tapeStallCycles;
    m.ports.soundLevel = t.soundLevel;
    m.video.flashPhase = t.flashPhase;
    m.ports.portLatch[0x8F] = t.videoAddress;
    m.ports.portLatch[0xF0] = t.sdBus;
    m.ports.portLatch[0xAF] = t.soundPort;
    std::memcpy(m.video.sizeState, t.sizeState, sizeof t.sizeState);
    m.video.rowBackground = t.rowBackground;
    m.video.rowConceal = t.rowConceal;
    m.video.rowInsert = t.rowInsert;
    m.video.rowUnderline = t.rowUnderline;
}

}  // namespace morvix
