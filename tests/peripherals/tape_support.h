// Helpers for the cassette tests: a private temporary folder, whole-file
// reads and writes, and a machine with a tape mounted from a real file.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "peripherals/cassette.h"

namespace morvix::test {

namespace fs = std::filesystem;

// A fresh folder under the system's temporary directory, removed with its
// content when the test ends.
class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "morvix-tape-XXXXXX").string();
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (::mkdtemp(buf.data())) path_ = buf.data();
        EXPECT_FALSE(path_.empty()) << "cannot create a temporary folder";
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const fs::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

inline void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    if (!bytes.empty()) {
        ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    }
    std::fclose(f);
}

inline std::vector<uint8_t> readFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        uint8_t buf[4096];
        size_t got;
        while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + got);
        std::fclose(f);
    }
    return bytes;
}

inline std::vector<int> drainNotifications(Machine& m) {
    std::vector<int> codes;
    int code;
    while (takeNotification(m, code)) codes.push_back(code);
    return codes;
}

// The image's meaningful bytes.
inline std::vector<uint8_t> tapeBytes(const Machine& m) {
    const TapeImage& t = m.tape.media;
    return {t.tapeImage.begin(), t.tapeImage.begin() + t.tapeLength};
}

// Writes `bytes` to `name` in `dir` and mounts it as the hard reset would,
// with the given write protection.
inline std::unique_ptr<Machine> machineWithTape(const TempDir& dir, const std::vector<uint8_t>& bytes,
                                                bool writable = false, const std::string& name = "tape.k7") {
    auto m = makeMachine();
    std::string path = dir.file(name);
    writeFile(path, bytes);
    m->settings.tapePath = path;
    m->settings.tapeWriteProtected = !writable;
    EXPECT_TRUE(loadTape(*m, false)) << m->tape.lastError;
    return m;
}

// Counts the refresh requests the cassette sends to the host.
struct RefreshCounter {
    int statusBar = 0;
    int tape = 0;
    void attach(Machine& m) {
        m.hooks.context = this;
        m.hooks.refreshStatusBar = [](void* c) { ++static_cast<RefreshCounter*>(c)->statusBar; };
        m.hooks.tapeChanged = [](void* c) { ++static_cast<RefreshCounter*>(c)->tape; };
    }
};

}  // namespace morvix::test
