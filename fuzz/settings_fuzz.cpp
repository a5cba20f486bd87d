// "morvix.ini": decoded field by field; what it decodes to must encode and
// decode to itself, and a machine started with it must run.
#include <vector>

#include "fuzz_support.h"
#include "persistence/settings_file.h"

using namespace morvix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::scratchFolder();
    Settings s;
    defaultSettings(s);
    if (!decodeSettings(data, size, s)) return 0;
    std::vector<uint8_t> once = encodeSettings(s);
    Settings again;
    defaultSettings(again);
    MORVIX_FUZZ_CHECK(decodeSettings(once.data(), once.size(), again));
    MORVIX_FUZZ_CHECK(encodeSettings(again) == once);

    auto machine = fuzz::freshMachine();
    Machine& m = *machine;
    m.settings = s;
    // The paths name files anywhere on the host; reading them is the file layer's business.
    m.settings.tapePath.clear();
    m.settings.sdPath.clear();
    updateRowPeriod(m);
    hardReset(m);
    fuzz::runCycles(m, 100000);
    fuzz::checkHalt(m);
    return 0;
}
