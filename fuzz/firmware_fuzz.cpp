// A firmware image found in the firmware folder. The slot is the one the
// input's size fits (16384: BASIC 1.0 or 1.1 by the low bit of its first
// byte, 4096: the SD interface, 8192: the character generator); any other
// size goes to the slot its first byte names, to be refused. The machine
// then starts on it, the SD interface fitted when it is the SD image, and
// draws its picture.
#include "fuzz_support.h"
#include "machine/firmware.h"

using namespace morvix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char* const names[4] = {"basic10.rom", "basic11.rom", "sd.rom", "chargen.rom"};
    int slot = size == 16384 ? (data[0] & 1) : size == 4096 ? 2 : size == 8192 ? 3 : size ? data[0] % 4 : 0;
    const std::string folder = fuzz::scratchFolder() + "firmware/";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    fuzz::writeFile(folder + names[slot], data, size);
    auto machine = fuzz::freshMachine();
    Machine& m = *machine;
    (void)loadFirmwareFiles(m, {folder});
    m.settings.romChoice = slot == 0 ? 0 : 1;
    m.settings.sdEnabled = slot == 2;
    hardReset(m);
    fuzz::runCycles(m, 200000);
    fuzz::checkHalt(m);
    return 0;
}
