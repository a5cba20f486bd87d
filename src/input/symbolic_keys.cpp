#include "input/symbolic_keys.h"

#include <initializer_list>

#include "input/keyboard.h"
#include "machine/machine.h"

namespace morvix {

namespace {

// MORVIX BASIC's characters by matrix position (row * 8 + bit), a key alone
// and with SHIFT; '\0' for the keys that type no character (their control
// codes stay positional).
constexpr char plainChars[65] =
    "\0\0\0\0\0\0\0\0"
    "\0Q \0\0\0\0A"
    "WXCVB1:Z"
    "SE34562;"
    "/*FGUIOP"
    "\0" "0].,789"
    "-+RTY<\0D"
    "=\0NJHKLM";
constexpr char shiftedChars[65] =
    "\0\0\0\0\0\0\0\0"
    "\0q \0\0\0\0a"
    "wxcvb!*z"
    "se#$%&\"+"
    "\\^fguiop"
    "\0@[>?'()"
    "_=rty>\0d"
    "=\0njhklm";

constexpr int shiftKeyIndex = 58;  // MAJ GAUCHE; MAJ DROITE drives the same bit

int keyIndexAt(int position) {
    int code = (position / 8) << 4 | (position % 8);
    for (int i = 0; i < 63; ++i)
        if (i != deltaKeyIndex && vgKeyCode[i] == code) return i;
    return -1;
}

bool isShiftKey(int index) { return index >= 0 && index < 63 && vgKeyCode[index] == vgKeyCode[shiftKeyIndex]; }

void setShift(Machine& m, bool down) { queueKeyEvent(m, shiftKeyIndex, down ? 0 : 1); }

void positional(Machine& m, SymbolicKeys& k, int32_t word, int state) {
    // Under a stroke's override SHIFT keys only change what SHIFT goes back to.
    int index = keyIndexForScanCode(m, word);
    if (k.overriding && isShiftKey(index)) {
        k.shiftUnderneath = state == 0;
        m.keys.hostHeld[index] = state == 0;
        return;
    }
    queuePcKeyEvent(m, word, state);
}

SymbolicKeys::Held* find(SymbolicKeys& k, int32_t word) {
    for (int i = 0; i < k.heldCount; ++i)
        if (k.held[i].word == word) return &k.held[i];
    return nullptr;
}

void endOverrideIfIdle(Machine& m, SymbolicKeys& k) {
    for (int i = 0; i < k.heldCount; ++i)
        if (k.held[i].down) return;
    if (!k.overriding) return;
    k.overriding = false;
    setShift(m, k.shiftUnderneath);
}

}  // namespace

KeyStroke strokeForCharacter(char32_t c) {
    if (c < 0x20 || c > 0x7E) return {};
    // A key alone first: '*', '+' and '=' are also on other keys with SHIFT.
    for (const char* table : {plainChars, shiftedChars})
        for (int position = 0; position < 64; ++position)
            if (char32_t(static_cast<unsigned char>(table[position])) == c)
                return {keyIndexAt(position), table == shiftedChars};
    return {};
}

void hostKeyPress(Machine& m, SymbolicKeys& k, bool symbolic, int32_t word, char32_t character) {
    if (!symbolic || character == 0) {
        positional(m, k, word, 0);
        return;
    }
    if (find(k, word) || k.heldCount == SymbolicKeys::maxHeld) return;
    KeyStroke stroke = strokeForCharacter(character);
    SymbolicKeys::Held& h = k.held[k.heldCount++];
    h = {word, stroke.keyIndex, false};
    if (stroke.keyIndex < 0) return;
    // One stroke at a time: the newest key is the one typed, with its SHIFT,
    // and an earlier one left held cannot repeat under the wrong SHIFT.
    for (int i = 0; i < k.heldCount - 1; ++i)
        if (k.held[i].down) {
            queueKeyEvent(m, k.held[i].keyIndex, 1);
            k.held[i].down = false;
        }
    if (!k.overriding) {
        k.shiftUnderneath = vgKeyDownAhead(m, shiftKeyIndex);
        k.overriding = true;
    }
    setShift(m, stroke.shift);
    queueKeyEvent(m, stroke.keyIndex, 0);
    h.down = true;
}

void hostKeyRelease(Machine& m, SymbolicKeys& k, int32_t word) {
    SymbolicKeys::Held* h = find(k, word);
    if (!h) {
        positional(m, k, word, -1);
        return;
    }
    if (h->down) queueKeyEvent(m, h->keyIndex, 1);
    *h = k.held[--k.heldCount];
    endOverrideIfIdle(m, k);
}

void releaseSymbolicKeys(Machine& m, SymbolicKeys& k) {
    while (k.heldCount > 0) hostKeyRelease(m, k, k.held[0].word);
}

}  // namespace morvix
