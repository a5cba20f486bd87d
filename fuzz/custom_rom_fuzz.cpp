// "morvix.rom": a 16384-byte image and five big-endian tape patch points
// (short and long files too), run with a tape mounted so that the traps at
// whatever points the file names read and write it.
#include <vector>

#include "fuzz_support.h"
#include "peripherals/cassette.h"

using namespace morvix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writeFile(fuzz::scratchFolder() + "morvix.rom", data, size);
    auto machine = fuzz::freshMachine();
    Machine& m = *machine;
    m.settings.romChoice = 2;
    hardReset(m);
    TapeImage& t = m.tape.media;
    t.tapeImage.assign(4096, 0xD3);
    t.tapeLength = 64;
    t.tapeCapacity = 4096;
    t.tapeLoaded = true;
    m.settings.tapeWriteProtected = size > 0 && (data[0] & 1);
    m.settings.tapeSound = size > 1 && (data[1] & 1);
    m.settings.tapeActualSpeed = size > 2 && (data[2] & 1);
    fuzz::runCycles(m, 200000);
    fuzz::checkHalt(m);
    return 0;
}
