/*
 * Turns a PC scan code word into a French or English key name, and tells which keys carry a label
 * that varies with the keyboard layout. Names come from a constant table searched from the top,
 * while the layout question is answered by ranges of codes written out separately. The two share
 * no data, so a character key added to the table also needs its code covered by those ranges.
 * Nothing here is modified at run time, and calls can come in any order.
 */
#include "host/key_names.h"

namespace morvix {

namespace {

struct KeyName {
    // Holds the extended flag as well as the code: 0x01C is the main Enter, 0x11C the keypad's.
    int16_t word;
    const char* french;  // null: the same in both languages
    // Must be set in each entry: it is also the French fallback, and a null here would read as an
    // unknown code.
    const char* english;
};

// The order is free, as the search is linear; F24 (0x076) already stands before 0x070. Codes must
// stay unique, since the first match wins.
const KeyName keyNames[] = {
    {0x001, "Echap", "Esc"},
    {0x002, nullptr, "1"}, {0x003, nullptr, "2"}, {0x004, nullptr, "3"}, {0x005, nullptr, "4"},
    {0x006, nullptr, "5"}, {0x007, nullptr, "6"}, {0x008, nullptr, "7"}, {0x009, nullptr, "8"},
    {0x00A, nullptr, "9"}, {0x00B, nullptr, "0"}, {0x00C, nullptr, ")"}, {0x00D, nullptr, "="},
    {0x00E, "Retour arri\u00e8re", "Backspace"},
    {0x00F, "Tabulation", "Tab"},
    {0x010, nullptr, "A"}, {0x011, nullptr, "Z"}, {0x012, nullptr, "E"}, {0x013, nullptr, "R"},
    {0x014, nullptr, "T"}, {0x015, nullptr, "Y"}, {0x016, nullptr, "U"}, {0x017, nullptr, "I"},
    {0x018, nullptr, "O"}, {0x019, nullptr, "P"}, {0x01A, nullptr, "^"}, {0x01B, nullptr, "$"},
    {0x01C, "Entr\u00e9e", "Enter"},
    {0x01D, "Ctrl", "Ctrl"},
    {0x01E, nullptr, "Q"}, {0x01F, nullptr, "S"}, {0x020, nullptr, "D"}, {0x021, nullptr, "F"},
    {0x022, nullptr, "G"}, {0x023, nullptr, "H"}, {0x024, nullptr, "J"}, {0x025, nullptr, "K"},
    {0x026, nullptr, "L"}, {0x027, nullptr, "M"}, {0x028, nullptr, "\u00f9"}, {0x029, nullptr, "\u00b2"},
    {0x02A, "Maj", "Shift"},
    {0x02B, nullptr, "*"},
    {0x02C, nullptr, "W"}, {0x02D, nullptr, "X"}, {0x02E, nullptr, "C"}, {0x02F, nullptr, "V"},
    {0x030, nullptr, "B"}, {0x031, nullptr, "N"}, {0x032, nullptr, ","}, {0x033, nullptr, ";"},
    {0x034, nullptr, ":"}, {0x035, nullptr, "!"},
    {0x036, "Maj droite", "Right Shift"},
    {0x037, "Num *", "Num *"},
    {0x038, "Alt", "Alt"},
    {0x039, "Espace", "Space"},
    {0x03A, "Verr. maj", "Caps Lock"},
    {0x03B, nullptr, "F1"}, {0x03C, nullptr, "F2"}, {0x03D, nullptr, "F3"}, {0x03E, nullptr, "F4"},
    {0x03F, nullptr, "F5"}, {0x040, nullptr, "F6"}, {0x041, nullptr, "F7"}, {0x042, nullptr, "F8"},
    {0x043, nullptr, "F9"}, {0x044, nullptr, "F10"},
    {0x045, "Pause", "Pause"},
    {0x046, "Arr\u00eat d\u00e9fil", "Scroll Lock"},
    {0x047, nullptr, "Num 7"}, {0x048, nullptr, "Num 8"}, {0x049, nullptr, "Num 9"}, {0x04A, nullptr, "Num -"},
    {0x04B, nullptr, "Num 4"}, {0x04C, nullptr, "Num 5"}, {0x04D, nullptr, "Num 6"}, {0x04E, nullptr, "Num +"},
    {0x04F, nullptr, "Num 1"}, {0x050, nullptr, "Num 2"}, {0x051, nullptr, "Num 3"}, {0x052, nullptr, "Num 0"},
    {0x053, "Num Suppr", "Num Del"},
    {0x054, "Syst", "Sys Req"},
    {0x056, nullptr, "<"},
    {0x057, nullptr, "F11"}, {0x058, nullptr, "F12"},
    {0x059, nullptr, "Num ="},
    {0x064, nullptr, "F13"}, {0x065, nullptr, "F14"}, {0x066, nullptr, "F15"}, {0x067, nullptr, "F16"},
    {0x068, nullptr, "F17"}, {0x069, nullptr, "F18"}, {0x06A, nullptr, "F19"}, {0x06B, nullptr, "F20"},
    {0x06C, nullptr, "F21"}, {0x06D, nullptr, "F22"}, {0x06E, nullptr, "F23"}, {0x076, nullptr, "F24"},
    {0x070, nullptr, "Katakana/Hiragana"},
    {0x073, nullptr, "Ro"},
    {0x079, nullptr, "Henkan"},
    {0x07B, nullptr, "Muhenkan"},
    {0x07D, nullptr, "Yen"},
    {0x07E, nullptr, "Num ,"},
    {0x11C, "Num Entr\u00e9e", "Num Enter"},
    {0x11D, "Ctrl droite", "Right Ctrl"},
    {0x135, nullptr, "Num /"},
    {0x137, "Impr. \u00e9cran", "Print Screen"},
    {0x138, "Alt Gr", "AltGr"},
    {0x145, "Verr. num", "Num Lock"},
    {0x147, "Origine", "Home"},
    {0x148, "Haut", "Up"},
    {0x149, "Page pr\u00e9c.", "Page Up"},
    {0x14B, "Gauche", "Left"},
    {0x14D, "Droite", "Right"},
    {0x14F, "Fin", "End"},
    {0x150, "Bas", "Down"},
    {0x151, "Page suiv.", "Page Down"},
    {0x152, "Inser", "Insert"},
    {0x153, "Suppr", "Delete"},
    {0x15B, "Super gauche", "Left Super"},
    {0x15C, "Super droite", "Right Super"},
    {0x15D, "Menu", "Menu"},
};

}  // namespace

// The returned pointer is to a string literal, so it stays valid and must not be freed. With
// language 0, 0x00E gives the French name, while 0x002 has none and falls back to "1".
const char* pcKeyName(int32_t word, int language) {
    for (const KeyName& k : keyNames)
        if (k.word == word) return language != 0 || !k.french ? k.english : k.french;
    // Reached for a gap in the table such as 0x055, so callers must be ready for null.
    return nullptr;
}

bool pcKeyLabelFollowsLayout(int32_t w) {
    // The gaps leave out Backspace and Tab (0x00E, 0x00F), Enter and Ctrl (0x01C, 0x01D) and Shift
    // (0x02A). The whole word is compared, so the keypad's 0x135 does not pass for 0x035.
    return (w >= 0x002 && w <= 0x00D) || (w >= 0x010 && w <= 0x01B) || (w >= 0x01E && w <= 0x029) ||
           (w >= 0x02B && w <= 0x035) || w == 0x056 || w == 0x073 || w == 0x07D;
}

}  // namespace morvix
