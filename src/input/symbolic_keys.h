// Symbolic keyboard: a host key that produces a character (as the host's
// layout makes it) presses the VG5000 key that types that character, with
// SHIFT added or lifted as that key needs, whatever the host layout. SHIFT
// stays as the stroke wants while its key is held; on its release SHIFT
// goes back to what the positional keys have left it. Keys that give no
// character (arrows, RETURN, DELTA, CTRL combinations, the keypad
// joysticks) are positional: the key map of keyboard.h decides.
//
// The strokes are those of MORVIX BASIC's keyboard tables (keytab for a key
// alone, keytabs with SHIFT; letters in its upper-case mode, so SHIFT gives
// the lower case).
#pragma once

#include <cstdint>

namespace morvix {

struct Machine;

struct KeyStroke {
    int keyIndex = -1;  // -1: no VG5000 key types the character
    bool shift = false;
};

KeyStroke strokeForCharacter(char32_t c);

// The host presses of symbolic mode, each to be released by its scan code.
struct SymbolicKeys {
    static constexpr int maxHeld = 8;
    struct Held {
        int32_t word = 0;   // the host key's scan code word
        int keyIndex = -1;  // -1: a character no key types, nothing pressed
        bool down = false;  // still pressed in the matrix
    };
    Held held[maxHeld];
    int heldCount = 0;
    bool overriding = false;        // SHIFT is as the last stroke wants
    bool shiftUnderneath = false;   // SHIFT as the positional keys left it
};

// A host key press. `character` is the character the host layout gave it, 0
// for a key that gives none (then, and whenever `symbolic` is off, the key is
// positional). A character no VG5000 key types presses nothing.
void hostKeyPress(Machine& m, SymbolicKeys& k, bool symbolic, int32_t word, char32_t character);
// A host key release: releases what the key's press pressed, in either mode.
void hostKeyRelease(Machine& m, SymbolicKeys& k, int32_t word);
// Releases every symbolic stroke (and SHIFT's override); positional keys
// are the caller's.
void releaseSymbolicKeys(Machine& m, SymbolicKeys& k);
// Forgets the strokes without touching the matrix, for a machine whose keys
// have all been released already (a reset).
inline void forgetSymbolicKeys(SymbolicKeys& k) { k = SymbolicKeys{}; }

}  // namespace morvix
