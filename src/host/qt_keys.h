// Host keys as PC scan code words: the set-1 code in bits 0-7 and the
// extended-key flag in bit 8, the identity the key map and "morvix.key" use.
#pragma once

#include <cstdint>

class QKeyEvent;
class QString;

namespace morvix {

// From an X11/Wayland (xkb) key code: the evdev code + 8. 0 when unknown.
int32_t scanCodeFromXkb(uint32_t xkbKeycode);
// From a Qt key when the platform gives no native code (the offscreen
// platform): the key's position on the French AZERTY layout the default key
// map was laid out for. 0 when unknown.
int32_t scanCodeFromQtKey(int qtKey, bool keypad);
// The native code when there is one, the Qt key otherwise.
int32_t scanCodeWord(const QKeyEvent& event);
// Alt, F10 and keys pressed with Alt (not AltGr, which comes with Ctrl on
// some systems): the window system's and the menu's, never the machine's.
bool isWindowSystemKey(const QKeyEvent& event);

// The character the host's layout gave a key press, for the symbolic
// keyboard: 0 for a key that gives none or that is positional whatever it
// gives (CTRL combinations, the keypad, whose keys are joysticks); U+FFFD for
// a dead key, Caps Lock, or a text of several characters, which no single
// VG5000 key types.
char32_t typedCharacter(const QKeyEvent& event);

// The host's name of a PC key: for a character key the label the host's
// layout gave it in the last key event seen (rememberKeyLabel), otherwise
// our table; empty when neither knows the code.
void rememberKeyLabel(int32_t scanCodeWord, const QKeyEvent& event);
QString hostKeyName(int32_t scanCodeWord, int language);

}  // namespace morvix
