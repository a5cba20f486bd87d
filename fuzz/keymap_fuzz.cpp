// "morvix.key": any bytes over the default map; every PC key then pressed and
// released must leave the keyboard rows and the joysticks at rest.
#include <cstring>

#include "fuzz_support.h"
#include "input/keyboard.h"

using namespace morvix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::scratchFolder();
    static auto machine = [] {
        auto m = fuzz::freshMachine();
        hardReset(*m);
        return m;
    }();
    Machine& m = *machine;
    std::memcpy(m.keys.keyMap, defaultKeyMap, sizeof m.keys.keyMap);
    applyKeyMapFile(m, data, size);
    m.cpu.sp = 0x7F00;  // DELTA pushes a return address
    for (int32_t word = 0; word < 0x200; ++word) {
        pcKeyEvent(m, word, 0);
        if (word % 3 == 0) pcKeyEvent(m, word, -1);
    }
    releaseHostKeys(m);
    for (int port : {7, 8, 0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87})
        MORVIX_FUZZ_CHECK(m.ports.portLatch[port] == 0xFF);
    for (bool held : m.keys.hostHeld) MORVIX_FUZZ_CHECK(!held);
    return 0;
}
