// Text typed into MORVIX BASIC by the keyboard simulation, as a pasted or
// dropped listing: every byte, in both refresh modes, then the machine runs
// on for a while. Bounded by the feeder's own limits.
#include "fuzz_support.h"

using namespace morvix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::scratchFolder();
    static fuzz::BootedBasic booted;
    Machine& m = booted.restore();
    int mode = size && (data[0] & 1) ? 1 : -1;
    fuzz::typeText(m, data, size, mode);
    fuzz::checkHalt(m);
    fuzz::runCycles(m, 100000);
    fuzz::checkHalt(m);
    return 0;
}
