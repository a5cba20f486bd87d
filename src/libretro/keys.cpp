/*
 * Maps one frontend key code to one scan code word and keeps no state between calls. Letters go
 * through a table, the digits 1 to 9 and F1 to F10 are computed because both numberings climb by
 * one there, and the rest goes through a switch. A key found in none of these gives 0.
 */
#include "libretro/keys.h"

#include "libretro/libretro_api.h"

namespace morvix::retro {

int32_t scanCodeForKey(unsigned k) {
    // The letter rows, in frontend order a..z.
    static const uint8_t letters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                        0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                        0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    // The test keeps the index within the 26 entries. For q, 113 - 97 = 16 and letters[16] is
    // 0x10.
    if (k >= RETROK_a && k <= RETROK_z) return letters[k - RETROK_a];
    // Key 5 is code 53, so 0x02 + 4 = 0x06. Zero is left to the switch: its frontend code comes
    // before 1, but its scan code follows that of 9.
    if (k >= RETROK_1 && k <= RETROK_9) return int32_t(0x02 + (k - RETROK_1));
    // F10 is 282 + 9 = 291 and gives 0x3B + 9 = 0x44. F11, at 292, is past the range and ends up
    // as 0.
    if (k >= RETROK_F1 && k < RETROK_F1 + 10) return int32_t(0x3B + (k - RETROK_F1));
    switch (k) {
        case RETROK_0: return 0x0B;
        case RETROK_MINUS: return 0x0C;
        case RETROK_EQUALS: return 0x0D;
        case RETROK_BACKSPACE: return 0x0E;
        case RETROK_TAB: return 0x0F;
        case RETROK_LEFTBRACKET: return 0x1A;
        case RETROK_RIGHTBRACKET: return 0x1B;
        case RETROK_RETURN: return 0x1C;
        case RETROK_LCTRL: return 0x1D;
        case RETROK_SEMICOLON: return 0x27;
        case RETROK_QUOTE: return 0x28;
        case RETROK_BACKQUOTE: return 0x29;
        case RETROK_LSHIFT: return 0x2A;
        case RETROK_BACKSLASH: return 0x2B;
        case RETROK_COMMA: return 0x33;
        case RETROK_PERIOD: return 0x34;
        case RETROK_SLASH: return 0x35;
        case RETROK_RSHIFT: return 0x36;
        case RETROK_KP_MULTIPLY: return 0x37;
        case RETROK_LALT: return 0x38;
        case RETROK_SPACE: return 0x39;
        case RETROK_CAPSLOCK: return 0x3A;
        case RETROK_NUMLOCK: return 0x145;
        case RETROK_SCROLLOCK: return 0x46;
        // The keypad shares its low byte with the cursor block and differs in bit 8: keypad 7 is
        // 0x47, Home is 0x147. Dropping that bit would merge the two.
        case RETROK_KP7: return 0x47;
        case RETROK_KP8: return 0x48;
        case RETROK_KP9: return 0x49;
        case RETROK_KP_MINUS: return 0x4A;
        case RETROK_KP4: return 0x4B;
        case RETROK_KP5: return 0x4C;
        case RETROK_KP6: return 0x4D;
        case RETROK_KP_PLUS: return 0x4E;
        case RETROK_KP1: return 0x4F;
        case RETROK_KP2: return 0x50;
        case RETROK_KP3: return 0x51;
        case RETROK_KP0: return 0x52;
        case RETROK_KP_PERIOD: return 0x53;
        // The key left of Z on ISO keyboards, by either of its names.
        case RETROK_LESS: case RETROK_OEM_102: return 0x56;
        // Main Return is 0x1C; the extended bit, 0x100, makes this one 0x11C.
        case RETROK_KP_ENTER: return 0x11C;
        case RETROK_RCTRL: return 0x11D;
        case RETROK_KP_DIVIDE: return 0x135;
        case RETROK_RALT: return 0x138;
        case RETROK_HOME: return 0x147;
        case RETROK_UP: return 0x148;
        case RETROK_PAGEUP: return 0x149;
        case RETROK_LEFT: return 0x14B;
        case RETROK_RIGHT: return 0x14D;
        case RETROK_END: return 0x14F;
        case RETROK_DOWN: return 0x150;
        case RETROK_PAGEDOWN: return 0x151;
        case RETROK_INSERT: return 0x152;
        case RETROK_DELETE: return 0x153;
        // Escape, for example, has no case and comes here.
        default: return 0;
    }
}

}  // namespace morvix::retro
