// Helpers shared by the machine tests: test ROMs assembled at build time.
#pragma once

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "machine/machine.h"

namespace morvix::test {

inline std::vector<uint8_t> readBinary(const std::string& name) {
    std::string path = std::string(MORVIX_TEST_BINARY_DIR) + "/" + name;
    std::vector<uint8_t> bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        uint8_t buf[4096];
        size_t got;
        while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + got);
        std::fclose(f);
    }
    return bytes;
}

// A machine booted on a test image placed in the BASIC 1.1 slot.
inline std::unique_ptr<Machine> machineWithRom(const std::string& name, int ramSizeIndex = 0) {
    auto m = makeMachine();
    std::vector<uint8_t> rom = readBinary(name);
    std::memset(m->mem.basic11Rom, 0, romSize);
    std::memcpy(m->mem.basic11Rom, rom.data(), std::min<size_t>(rom.size(), romSize));
    m->settings.romChoice = 1;
    m->settings.ramSizeIndex = ramSizeIndex;
    hardReset(*m);
    return m;
}

}  // namespace morvix::test
