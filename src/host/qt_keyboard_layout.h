// The host keyboard's layout as the window system names it (XKB on X11):
// used once, to pick the keyboard mode of a first start.
#pragma once

#include <string>

namespace morvix {

struct KeyboardLayout {
    std::string layout;   // XKB's first layout, "fr", "us", "de"...; empty when unknown
    std::string variant;  // its variant, "" for the basic one
};

// X11 only (the root window's XKB rule names); other platforms say nothing.
KeyboardLayout hostKeyboardLayout();

// True for the French AZERTY layouts the positional key map was laid out on
// (French and Belgian, not their Dvorak or BEPO variants).
bool isAzertyLayout(const KeyboardLayout& k);

}  // namespace morvix
