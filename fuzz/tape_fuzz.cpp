// A ".k7" tape: its listing, then mounted by the loader and read by MORVIX
// BASIC's CLOAD (the traps feeding the ROM the tape's bytes), then wound and
// written to by CSAVE.
#include "fuzz_support.h"
#include "peripherals/cassette.h"
#include "peripherals/tape_listing.h"

using namespace morvix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::scratchFolder() + "tape.k7";
    (void)tapeListing(std::span<const uint8_t>(data, size));
    static fuzz::BootedBasic booted;
    Machine& m = booted.restore();
    fuzz::writeFile(path, data, size);
    if (!loadTape(m, true, path)) return 0;
    m.settings.tapeWriteProtected = false;
    m.settings.tapeSound = size && (data[0] & 1);
    const char load[] = "CLOAD\n";
    fuzz::typeText(m, load, sizeof load - 1);
    fuzz::runCycles(m, 150000);
    fuzz::checkHalt(m);
    windTape(m, int32_t(size / 2));
    const char save[] = "10 REM\nCSAVE \"A\"\n";
    fuzz::typeText(m, save, sizeof save - 1);
    fuzz::runCycles(m, 50000);
    fuzz::checkHalt(m);
    return 0;
}
