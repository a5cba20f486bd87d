// Helpers shared by the machine tests: test ROMs assembled at build time.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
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

// Runs each test in a fresh folder of its own: the machine opens "morvix.rom"
// and "morvix.key" by bare name in the current directory.
class InScratchFolder : public testing::Test {
protected:
    void SetUp() override {
        old_ = std::filesystem::current_path();
        dir_ = std::filesystem::temp_directory_path() /
               ("morvix-test-" + std::to_string(getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path old_, dir_;
};

}  // namespace morvix::test
