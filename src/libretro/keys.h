// Frontend key codes as PC scan code words (set-1 code, extended flag in bit
// 8): the key map finds VG5000 keys by position, so each frontend key is the
// scan code of the key at its place on a US keyboard.
#pragma once

#include <cstdint>

namespace morvix::retro {

// 0 for a key the VG5000 has no place for.
int32_t scanCodeForKey(unsigned retroKey);

}  // namespace morvix::retro
