// Runs the real MORVIX BASIC image in the emulated machine: boot, type,
// press keys, read the screen back from the EF9345 memory.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "input/keyboard.h"
#include "input/typing.h"
#include "machine/machine.h"

namespace morvix::fwtest {

inline constexpr int samplesPerSecond = 20000;

struct Rom {
    std::unique_ptr<Machine> m = makeMachine();

    explicit Rom(int ramSizeIndex = 0, int romChoice = 1, bool sdEnabled = false) {
        m->settings.romChoice = romChoice;
        m->settings.ramSizeIndex = ramSizeIndex;
        m->settings.sdEnabled = sdEnabled;
        hardReset(*m);
    }

    // Runs for the given emulated milliseconds (one sample = 200 cycles).
    void run(int ms) {
        for (int i = 0; i < ms * samplesPerSecond / 1000; ++i) runMachine(*m, m->settings.cpuKhz / 20);
    }

    // Screen row y (0-23) as the characters of the 24-bit code, memory row y + 8.
    std::string row(int y) const {
        std::string s;
        for (int x = 0; x < 40; ++x) s += char(m->video.videoRam[(y + 8) * 64 + x]);
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
    std::string serviceRow() const {
        std::string s;
        for (int x = 0; x < 40; ++x) s += char(m->video.videoRam[x]);
        return s;
    }
    std::string screen() const {
        std::string s;
        for (int y = 0; y < 24; ++y) s += row(y) + "\n";
        return s;
    }
    bool shows(const std::string& text) const { return screen().find(text) != std::string::npos; }
    // The first of the rows that the screen does not show whole, after the
    // ones before it; "" when it shows them all in this order.
    std::string missingRow(const std::vector<std::string>& rows) const {
        std::string s = screen();
        size_t at = 0;
        for (const std::string& line : rows) {
            size_t found = s.find("\n" + line + "\n", at);
            if (found == std::string::npos) return line;
            at = found + 1;
        }
        return {};
    }

    // Runs until the text appears or the time is over; true if it appeared.
    bool runUntil(const std::string& text, int maxMs) {
        for (int t = 0; t < maxMs; t += 20) {
            if (shows(text)) return true;
            run(20);
        }
        return shows(text);
    }

    // Runs until the ROM waits at the prompt again: the editor's cursor is
    // on (EF9345 MAT bits 6-4) and no program line is running.
    bool runToPrompt(int maxMs) {
        for (int t = 0; t < maxMs; t += 20) {
            run(20);
            if ((m->video.videoRegs[9] & 0x70) == 0x60 && word(0x4012) == 0) return true;
        }
        return false;
    }

    // Types through the keyboard simulation (fast mode), then lets the
    // machine run on in real time.
    // The feeder ends every text with a line end of its own: a last "\n"
    // is dropped so that typing stops right after the last command.
    // refreshMode 1 types a line per call, running the whole machine.
    void type(std::string text, int refreshMode = -1) {
        if (!text.empty() && text.back() == '\n') text.pop_back();
        TypingFeeder f;
        beginTyping(*m, f);
        loadTypingText(f, text.data(), text.size());
        f.refreshMode = refreshMode;
        f.state = 1;
        for (int i = 0; i < 10000 && f.state != 0; ++i) feedKeyboardText(*m, f);
    }

    // Presses and releases one key of the matrix, with time for the scan.
    void tap(int keyIndex, int holdMs = 60, int afterMs = 60) {
        vgKeyEvent(*m, keyIndex, 0);
        run(holdMs);
        vgKeyEvent(*m, keyIndex, 1);
        run(afterMs);
    }

    uint16_t word(uint16_t a) const { return readMemory(*m, a) | readMemory(*m, a + 1) << 8; }
};

}  // namespace morvix::fwtest
