// Host keys as PC scan code words: the set-1 code in bits 0-7 and the
// extended-key flag in bit 8, the identity the key map and "morvix.key" use.
#pragma once

#include <cstdint>

class QKeyEvent;

namespace morvix {

// From an X11/Wayland (xkb) key code: the evdev code + 8. 0 when unknown.
int32_t scanCodeFromXkb(uint32_t xkbKeycode);
// From a Qt key when the platform gives no native code (the offscreen
// platform): the key's position on the French AZERTY layout the default key
// map was laid out for. 0 when unknown.
int32_t scanCodeFromQtKey(int qtKey, bool keypad);
// The native code when there is one, the Qt key otherwise.
int32_t scanCodeWord(const QKeyEvent& event);

}  // namespace morvix
