// Names of PC keys by scan code word (set-1 code in bits 0-7, extended flag
// in bit 8), as the mapping dialog shows them. Character keys are named by
// their label on the French AZERTY keyboard the default key map was laid
// out for; the host's own label, when it is known, goes before these.
#pragma once

#include <cstdint>

namespace morvix {

// UTF-8 name in `language` (0 French, any other English); null for a code no key has.
const char* pcKeyName(int32_t scanCodeWord, int language);
// Whether the key's label depends on the keyboard layout (the character keys).
bool pcKeyLabelFollowsLayout(int32_t scanCodeWord);

}  // namespace morvix
