/*
 * Feeds a text to the ROM by running the processor to the keyboard-scan entry, then handing over
 * one character and jumping to the routine's return. Loading converts the text and ends it with a
 * 0 byte. beginTyping has to come before the first feed, because each feed of a loaded text zeroes
 * the letter-case byte and the end writes the saved one back. A feed may stop midway; the
 * position, the awaited character and its wait count stay in the feeder, and the next call goes on
 * from there.
 */
#include "input/typing.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "machine/machine.h"
#include "persistence/read_file.h"

namespace morvix {

uint8_t convertTypedByte(uint8_t b) {
    switch (b) {
        case 0xA3: return 0x1C;  // pound
        case 0xBD: return 0x1D;  // one half
        case 0xE0: return 0x17;
        case 0xE2: return 0x18;
        case 0xE7: return 0x15;
        case 0xE8: return 0x19;
        case 0xE9: return 0x12;
        case 0xEA: return 0x1B;
        case 0xEB: return 0x65;
        case 0xEE: return 0x11;
        case 0xEF: return 0x14;
        case 0xF4: return 0x1A;
        case 0xF6: return 0x5F;
        case 0xF9: return 0x13;
        case 0xFB: return 0x16;
        // A zero in the text becomes a space, because 0 is the end mark of the converted text.
        case 0x00: return 0x20;
        default: return b >= 0x81 ? 0x3F : b;
    }
}

void loadTypingText(TypingFeeder& f, const void* bytes, size_t length) {
    f.text.clear();
    f.position = 0;
    f.pending = 0;
    f.waited = 0;
    if (length == 0) return;  // an empty text loads nothing
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    f.text.reserve(length + 3);
    for (size_t i = 0; i < length; ++i) f.text.push_back(convertTypedByte(p[i]));
    // A line end closes the last line unless the text has its own (every
    // listing saved by an editor): one more RETURN would run the program on,
    // unseen, and hand it a key nobody typed.
    auto typed = std::find_if(f.text.rbegin(), f.text.rend(), [](uint8_t b) { return b == 0x0A || int8_t(b) > 16; });
    // The search from the end passes over the codes the feeder drops, CR among them. "RUN" CR LF
    // stops at the LF and gets nothing more; "RUN" CR stops at the N and gets CR LF.
    if (typed == f.text.rend() || *typed != 0x0A) {
        f.text.push_back(0x0D);
        f.text.push_back(0x0A);
    }
    f.text.push_back(0);
}

bool loadTypingFile(TypingFeeder& f, const std::string& path, std::string* error) {
    // Cleared before reading, so that a file that cannot be read leaves no earlier text to be
    // typed.
    f.text.clear();
    f.position = 0;
    std::vector<uint8_t> bytes;
    ReadResult r = readWholeFile(path, 64u << 20, bytes);  // far beyond any listing
    if (!r) {
        if (error)
            *error = path + (r.status == ReadStatus::tooLarge ? ": file too large to type (over 64 MB)" : ": " + r.reason);
        return false;
    }
    loadTypingText(f, bytes.data(), bytes.size());
    return true;
}

void beginTyping(Machine& m, TypingFeeder& f) {
    f.state = 0;
    f.savedCaseByte = readMemory(m, caseModeAddress);
}

namespace {

// Reads the memory arrays directly: ROM below 0x4000, RAM from there, so 0x4000 is ram[0].
uint8_t opcodeAt(const Machine& m, uint16_t pc) {
    return pc < 0x4000 ? m.mem.romImage[pc] : m.mem.ram[pc - 0x4000];
}

void finish(Machine& m, TypingFeeder& f) {
    f.text.clear();
    f.position = 0;
    f.pending = 0;
    writeMemory(m, caseModeAddress, f.savedCaseByte);
    f.state = 0;
}

}  // namespace

FeedResult feedKeyboardText(Machine& m, TypingFeeder& f, uint64_t instructionBound, uint64_t giveUpBound) {
    f.state = 2;
    if (f.text.empty()) {
        f.state = 0;
        return FeedResult::finished;
    }
    writeMemory(m, caseModeAddress, 0);
    MachineBus bus{m};
    uint64_t budget = instructionBound;
    for (;;) {
        if (!f.pending) {
            // Read as signed, so that a code from 0x80 up is negative and falls under the `b <=
            // 16` test below with the control codes.
            int8_t b = int8_t(f.text[f.position++]);
            if (b == 0) {
                finish(m, f);
                return FeedResult::finished;
            }
            // Only the LF types RETURN (0x0D). The CR before it is dropped as a control code, so
            // CR LF gives one RETURN and not two.
            if (b == 0x0A) {
                f.pending = 0x0D;
                f.pendingEndsLine = true;
            } else if (b <= 16) {
                continue;
            } else {
                f.pending = uint8_t(b);
                f.pendingEndsLine = false;
            }
            f.waited = 0;
        }
        while (m.cpu.pc != keyScanEntry) {
            // Yielding keeps `pending` and `waited`, so the give-up count runs on across calls.
            // With the default bounds, a character awaited from the start of a call uses up ten
            // calls of 40 million instructions, and the eleventh gives up.
            if (budget == 0) {
                f.state = 1;
                return FeedResult::yielded;
            }
            if (f.waited >= giveUpBound) {
                finish(m, f);
                return FeedResult::gaveUp;
            }
            --budget;
            ++f.waited;
            if (f.refreshMode == 1) {
                runMachine(m, 1);
            } else {
                // The scheduler is bypassed, but the EF9345 still finishes its
                // commands: a ROM that waits for the busy bit must not hang.
                int32_t charged = 2 - cpuExecute(m.cpu, bus, 1);
                if (m.video.videoBusyCycles > 0) m.video.videoBusyCycles -= charged;
                // With the scheduler bypassed nothing here raises the interrupt that would end a
                // HALT, so PC is moved past one before it is executed.
                if (opcodeAt(m, m.cpu.pc) == 0x76) {
                    m.cpu.pc = uint16_t(m.cpu.pc + 1);
                    m.cpu.iff &= uint8_t(~iffHalted);  // off the HALT: no longer halted
                }
            }
        }
        // Stands in for the scan routine's own work: the key code goes in A and PC moves to the
        // RET, which returns to the ROM's caller as usual.
        m.cpu.setA(uint8_t(f.pending));
        m.cpu.pc = keyScanReturn;
        m.cpu.iff &= uint8_t(~iffHalted);
        bool endsLine = f.pendingEndsLine;
        f.pending = 0;
        // Refresh mode hands control back after each line so that the host can show it; fast mode
        // goes on until the text ends or a bound is reached.
        if (f.refreshMode == 1 && endsLine) {
            f.state = 1;
            return FeedResult::lineDone;
        }
    }
}

}  // namespace morvix
