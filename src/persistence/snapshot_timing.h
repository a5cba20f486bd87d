// What a snapshot leaves out so that a restore can resume a machine exactly
// where it stood: the scheduler's phase, the sound line, the port latches the
// chips read back, and the renderer's states carried from row to row.
// Frontends that rewind, run ahead or play over a network restore states
// many times a second and need the next frame to be the one that followed.
//
// It travels inside the snapshot, in the last bytes of the typing-path field,
// after the path's zero byte, where readers of the format find nothing they
// look at; a snapshot without it (the desktop's) restores as ever.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace morvix {

struct Machine;

inline constexpr size_t snapshotTimingSize = 128;

struct SnapshotTiming {
    int32_t interruptCounter = 0, rowCounter = 0, rowIndex = 0, flashCounter = 0, cycleCarry = 0;
    int32_t videoBusyCycles = 0, tapeStallCycles = 0;
    uint8_t soundLevel = 0, flashPhase = 0, videoAddress = 0, sdBus = 0, soundPort = 0;
    int8_t sizeState[40] = {};
    uint8_t rowBackground = 0, rowConceal = 0, rowInsert = 0, rowUnderline = 0;
    // A frontend's start-up typing (its host's to fill and to use): the
    // frames it still waits, and how far the keyboard simulation has come
    // through a text of typingLength bytes.
    int32_t startFrames = 0;
    uint8_t typingState = 0, typingEndsLine = 0, typingCaseByte = 0;
    uint16_t typingPending = 0;
    uint32_t typingPosition = 0, typingLength = 0;
    uint64_t typingWaited = 0;
};

// The machine's part; the typing fields are left at rest.
SnapshotTiming takeSnapshotTiming(const Machine& m);
// Writes the timing into an encoded snapshot; false (and nothing written)
// when the typing path is too long to leave room for it.
bool putSnapshotTiming(std::vector<uint8_t>& image, const SnapshotTiming& t);

enum class TimingFound { absent, valid, invalid };
// Reads the timing of a snapshot image that checkSnapshot accepted. A tail
// whose values no machine at the image's clock could hold is invalid.
TimingFound findSnapshotTiming(const uint8_t* image, size_t size, SnapshotTiming& t);
void applySnapshotTiming(Machine& m, const SnapshotTiming& t);

}  // namespace morvix
