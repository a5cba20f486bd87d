// Shared by the fuzz targets: bounded runs of the machine, a booted MORVIX
// BASIC put back before every input (each input then starts from the same
// state, so a crash reproduces from its input alone), a scratch folder for
// the loaders that read files by name, and the checks of invariants.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "input/typing.h"
#include "peripherals/cassette.h"
#include "peripherals/sd_card.h"
#include "machine/machine.h"

namespace morvix::fuzz {

// `cycles` of emulated time in the steps the audio pacing takes.
inline void runCycles(Machine& m, int64_t cycles) {
    for (int64_t done = 0; done < cycles; done += 200) runMachine(m, 200);
}

// A failed invariant is a crash: libFuzzer keeps the input.
#define MORVIX_FUZZ_CHECK(condition)                                                     \
    do {                                                                                 \
        if (!(condition)) {                                                              \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                \
        }                                                                                \
    } while (0)

// Only a HALT executed holds the processor: halted means PC is on a HALT.
inline void checkHalt(const Machine& m) {
    MORVIX_FUZZ_CHECK(!(m.cpu.iff & iffHalted) || readMemory(m, m.cpu.pc) == 0x76);
}

// A folder of its own per process, made the working directory: the machine
// opens "morvix.rom" and "morvix.key" by bare name.
struct ScratchFolder {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("morvix-fuzz-" + std::to_string(getpid()));
    std::string path = dir.string() + "/";
    ScratchFolder() {
        std::filesystem::create_directories(dir);
        std::filesystem::current_path(dir);
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

inline const std::string& scratchFolder() {
    static const ScratchFolder folder;
    return folder.path;
}

inline void writeFile(const std::string& path, const uint8_t* data, size_t size) {
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}

// A machine whose files (printer output) stay in the scratch folder.
inline std::unique_ptr<Machine> freshMachine() {
    auto m = makeMachine();
    m->exeFolder = scratchFolder();
    m->printer.path = "/dev/null";
    return m;
}

// MORVIX BASIC at its prompt, booted once per process (with the SD
// interface fitted when asked, no card in it); restore() puts the machine
// back into that state.
class BootedBasic {
public:
    explicit BootedBasic(bool sdFitted = false) : m_(freshMachine()) {
        m_->settings.sdEnabled = sdFitted;
        hardReset(*m_);
        runCycles(*m_, 4'000'000);  // one second at 4000 kHz
        save();
    }
    Machine& restore() {
        Machine& m = *m_;
        m.settings = settings_;
        m.mem = *mem_;
        m.ports = ports_;
        m.sched = *sched_;
        m.cpu = cpu_;
        m.video = *video_;
        m.keys = keys_;
        m.notes = {};
        m.tape.media.tapeDirty = false;  // nothing is written back
        unloadTape(m);
        m.sd.media.cardDirty = false;
        unloadSdImage(m);
        return m;
    }

private:
    void save() {
        Machine& m = *m_;
        settings_ = m.settings;
        mem_ = std::make_unique<Memory>(m.mem);
        ports_ = m.ports;
        sched_ = std::make_unique<Scheduler>(m.sched);
        cpu_ = m.cpu;
        video_ = std::make_unique<Ef9345>(m.video);
        keys_ = m.keys;
    }

    std::unique_ptr<Machine> m_;
    Settings settings_;
    std::unique_ptr<Memory> mem_;
    Ports ports_;
    std::unique_ptr<Scheduler> sched_;
    Z80State cpu_;
    std::unique_ptr<Ef9345> video_;
    Keyboard keys_;
};

// Types `text` into the machine the way the keyboard simulation does, fast,
// within bounds: a program that never reads the keyboard again ends it.
inline void typeText(Machine& m, const void* text, size_t size, int refreshMode = -1) {
    TypingFeeder f;
    beginTyping(m, f);
    loadTypingText(f, text, size);
    f.refreshMode = refreshMode;
    f.state = 1;
    for (int tick = 0; tick < 20 && f.state != 0; ++tick)
        if (feedKeyboardText(m, f, 50'000, 500'000) == FeedResult::gaveUp) break;
}

}  // namespace morvix::fuzz
