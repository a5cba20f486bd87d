// Keyboard simulation: types a text into the machine without touching the
// key matrix. The processor runs until the ROM enters its keyboard-scan
// routine (0x02A7), which is then completed at once (PC = its RET at 0x02EE)
// with the next character in A. Text is converted from Windows-1252 to the
// VG5000's character codes when it is loaded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace morvix {

struct Machine;

inline constexpr uint16_t keyScanEntry = 0x02A7;
inline constexpr uint16_t keyScanReturn = 0x02EE;
inline constexpr uint16_t caseModeAddress = 0x47FE;

struct TypingFeeder {
    std::vector<uint8_t> text;  // converted text, CR LF unless it ends a line already, 0; empty: no buffer
    size_t position = 0;
    int state = 0;         // 0 off, 1 waiting for the next tick, 2 running
    int refreshMode = -1;  // 1: refresh after every line, -1: fast, no display
    uint8_t savedCaseByte = 0;
    uint16_t pending = 0;  // character whose key-scan entry is still awaited (0: none)
    bool pendingEndsLine = false;
    uint64_t waited = 0;   // instructions run waiting for the key scan, this character
};

enum class FeedResult {
    finished,   // the whole text was typed (or there was nothing to type)
    lineDone,   // refresh mode: a line ended, more at the next tick
    yielded,    // the per-call instruction bound ran out before the ROM asked for a key
    gaveUp,     // the program did not read the keyboard within the give-up bound; the
                // rest of the text is dropped and the case byte written back, as at the end
};

uint8_t convertTypedByte(uint8_t windows1252);
void loadTypingText(TypingFeeder& f, const void* bytes, size_t length);
bool loadTypingFile(TypingFeeder& f, const std::string& path, std::string* error = nullptr);
// The dialog's opening step: remembers the letter-case byte.
void beginTyping(Machine& m, TypingFeeder& f);

// One timer tick's work. `instructionBound` limits the instructions run in
// this call; `giveUpBound` the instructions waited for a single character
// before the feeder stops for good.
FeedResult feedKeyboardText(Machine& m, TypingFeeder& f, uint64_t instructionBound = 40'000'000,
                            uint64_t giveUpBound = 400'000'000);

}  // namespace morvix
