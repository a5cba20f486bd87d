/*
 * Translates Qt key events into scan code words, typed characters and display names. A word comes
 * from the native code when the event has one, otherwise from the Qt key through fixed tables. The
 * typed character takes a separate path that reads the event's modifiers, key and text. Display
 * names share one process-wide map of labels: a label has to be remembered from an event before a
 * name lookup can prefer it to the built-in table.
 */
#include "host/qt_keys.h"

#include <QKeyEvent>
#include <QKeySequence>

#include <map>

#include "host/key_names.h"

namespace morvix {

int32_t scanCodeFromXkb(uint32_t xkb) {
    // The subtraction below is unsigned: a code under 8 would wrap round to a huge number.
    if (xkb < 8) return 0;
    uint32_t evdev = xkb - 8;
    // The main block, the function keys F1-F12 and the keypad digits share
    // their numbers with set 1, except NumLock, which Windows reports extended.
    if (evdev == 69) return 0x145;
    // Here the code is its own answer: xkb 24 is evdev 16, returned as 0x010, the A of the AZERTY
    // layout. Codes 84 and 85 are kept out and end at 0.
    if (evdev >= 1 && evdev <= 88 && evdev != 84 && evdev != 85) return int32_t(evdev);
    switch (evdev) {
        case 89: return 0x073;   // Ro (Japanese)
        case 92: return 0x079;   // Henkan
        case 93: return 0x070;   // Katakana/Hiragana
        case 94: return 0x07B;   // Muhenkan
        case 96: return 0x11C;   // keypad Enter
        case 97: return 0x11D;   // right Ctrl
        case 98: return 0x135;   // keypad /
        case 99: return 0x137;   // Print Screen
        case 100: return 0x138;  // right Alt (AltGr)
        case 102: return 0x147;  // Home
        case 103: return 0x148;  // Up
        case 104: return 0x149;  // Page Up
        case 105: return 0x14B;  // Left
        case 106: return 0x14D;  // Right
        case 107: return 0x14F;  // End
        case 108: return 0x150;  // Down
        case 109: return 0x151;  // Page Down
        case 110: return 0x152;  // Insert
        case 111: return 0x153;  // Delete
        case 117: return 0x059;  // keypad =
        case 119: return 0x045;  // Pause
        case 121: return 0x07E;  // keypad , (Brazilian)
        case 124: return 0x07D;  // Yen
        case 125: return 0x15B;  // left Super
        case 126: return 0x15C;  // right Super
        case 127: return 0x15D;  // Menu
        default: break;
    }
    if (evdev >= 183 && evdev <= 194) {  // F13-F24
        // F13 to F23 run from 0x64 to 0x6E but F24 is 0x76, so a plain offset would get the last
        // one wrong: evdev 194 takes index 11.
        static const int16_t f13[12] = {0x64, 0x65, 0x66, 0x67, 0x68, 0x69,
                                        0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x76};
        return f13[evdev - 183];
    }
    return 0;
}

int32_t scanCodeFromQtKey(int key, bool keypad) {
    // The keypad goes first because its keys share Qt codes with the main block: Key_7 is 0x047
    // here but 0x008 below. Digits are paired with the navigation keys Qt reports when NumLock is
    // off. A keypad key not listed falls through to the general tables.
    if (keypad) {
        switch (key) {
            case Qt::Key_7: case Qt::Key_Home: return 0x047;
            case Qt::Key_8: case Qt::Key_Up: return 0x048;
            case Qt::Key_9: case Qt::Key_PageUp: return 0x049;
            case Qt::Key_Minus: return 0x04A;
            case Qt::Key_4: case Qt::Key_Left: return 0x04B;
            case Qt::Key_5: case Qt::Key_Clear: return 0x04C;
            case Qt::Key_6: case Qt::Key_Right: return 0x04D;
            case Qt::Key_Plus: return 0x04E;
            case Qt::Key_1: case Qt::Key_End: return 0x04F;
            case Qt::Key_2: case Qt::Key_Down: return 0x050;
            case Qt::Key_3: case Qt::Key_PageDown: return 0x051;
            case Qt::Key_0: case Qt::Key_Insert: return 0x052;
            case Qt::Key_Period: case Qt::Key_Comma: case Qt::Key_Delete: return 0x053;
            case Qt::Key_Asterisk: return 0x037;
            case Qt::Key_Slash: return 0x135;
            case Qt::Key_Enter: case Qt::Key_Return: return 0x11C;
            case Qt::Key_NumLock: return 0x145;
            default: break;
        }
    }
    // Letters by their AZERTY position.
    static const int16_t letters[26] = {
        0x10, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x27,  // A-M
        0x31, 0x18, 0x19, 0x1E, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x2C, 0x2D, 0x15, 0x11,  // N-Z
    };
    // Relies on Qt numbering A to Z without gaps: Q is entry 16, which gives 0x1E.
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return letters[key - Qt::Key_A];
    // Key_1 gives 0x02 and Key_9 gives 0x0A. On the keyboard 0 comes after 9, at 0x0B, but Qt
    // numbers it before 1, so the switch handles it.
    if (key >= Qt::Key_1 && key <= Qt::Key_9) return 0x02 + (key - Qt::Key_1);
    // Stops at F10, 0x44, because 0x45 is Pause; F11 and F12 are at 0x57 and 0x58.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F10) return 0x3B + (key - Qt::Key_F1);
    switch (key) {
        case Qt::Key_0: return 0x0B;
        case Qt::Key_Escape: return 0x01;
        // These are the plain and shifted characters of one AZERTY key, so Shift does not change
        // the word. The pairs for 0x28, 0x32, 0x33, 0x34 and 0x56 work alike.
        case Qt::Key_ParenRight: case Qt::Key_degree: return 0x0C;
        case Qt::Key_Equal: return 0x0D;
        case Qt::Key_Backspace: return 0x0E;
        case Qt::Key_Tab: case Qt::Key_Backtab: return 0x0F;
        case Qt::Key_AsciiCircum: case Qt::Key_Dead_Circumflex: return 0x1A;
        case Qt::Key_Dollar: return 0x1B;
        case Qt::Key_Return: return 0x1C;
        case Qt::Key_Enter: return 0x11C;
        case Qt::Key_Control: return 0x1D;
        case Qt::Key_Ugrave: case Qt::Key_Percent: return 0x28;
        case Qt::Key_twosuperior: return 0x29;
        case Qt::Key_Shift: return 0x2A;
        case Qt::Key_Asterisk: return 0x2B;
        case Qt::Key_Comma: case Qt::Key_Question: return 0x32;
        case Qt::Key_Semicolon: case Qt::Key_Period: return 0x33;
        case Qt::Key_Colon: case Qt::Key_Slash: return 0x34;
        case Qt::Key_Exclam: return 0x35;
        case Qt::Key_Alt: return 0x38;
        case Qt::Key_Space: return 0x39;
        case Qt::Key_CapsLock: return 0x3A;
        case Qt::Key_ScrollLock: return 0x46;
        case Qt::Key_Less: case Qt::Key_Greater: return 0x56;
        case Qt::Key_F11: return 0x57;
        case Qt::Key_F12: return 0x58;
        case Qt::Key_Pause: return 0x45;
        case Qt::Key_NumLock: return 0x145;
        case Qt::Key_AltGr: return 0x138;
        case Qt::Key_Print: return 0x137;
        case Qt::Key_Home: return 0x147;
        case Qt::Key_Up: return 0x148;
        case Qt::Key_PageUp: return 0x149;
        case Qt::Key_Left: return 0x14B;
        case Qt::Key_Right: return 0x14D;
        case Qt::Key_End: return 0x14F;
        case Qt::Key_Down: return 0x150;
        case Qt::Key_PageDown: return 0x151;
        case Qt::Key_Insert: return 0x152;
        case Qt::Key_Delete: return 0x153;
        case Qt::Key_Super_L: return 0x15B;
        case Qt::Key_Super_R: return 0x15C;
        case Qt::Key_Menu: return 0x15D;
        default: return 0;
    }
}

int32_t scanCodeWord(const QKeyEvent& event) {
    // A native code without a translation gives 0 at once; the Qt key is not tried after it.
    if (event.nativeScanCode() != 0) return scanCodeFromXkb(event.nativeScanCode());
    return scanCodeFromQtKey(event.key(), (event.modifiers() & Qt::KeypadModifier) != 0);
}

bool isWindowSystemKey(const QKeyEvent& event) {
    Qt::KeyboardModifiers mods = event.modifiers();
    return event.key() == Qt::Key_Alt || event.key() == Qt::Key_F10 ||
           ((mods & Qt::AltModifier) && !(mods & Qt::ControlModifier));
}

char32_t typedCharacter(const QKeyEvent& event) {
    Qt::KeyboardModifiers mods = event.modifiers();
    // Tested before the rest, so Ctrl with a dead key gives 0 and not U+FFFD. Shift is not in the
    // mask, since the text already reflects it.
    if (mods & (Qt::KeypadModifier | Qt::ControlModifier | Qt::MetaModifier)) return 0;
    int key = event.key();
    // Must come before the empty-text test: a dead key usually carries no text and would be
    // reported as 0 there.
    if (key >= Qt::Key_Dead_Grave && key <= Qt::Key_Dead_Longsolidusoverlay) return 0xFFFD;
    // The host's Caps Lock already changes what the letter keys give: the
    // VG5000's MINUSCULE on top of it would swap the case back.
    if (key == Qt::Key_CapsLock) return 0xFFFD;
    // In UCS-4 a character beyond U+FFFF counts as one; as UTF-16 it would have size 2 and be
    // taken for several characters.
    QList<uint> text = event.text().toUcs4();
    if (text.isEmpty()) return 0;
    if (text.size() > 1) return 0xFFFD;
    char32_t c = text[0];
    // Keys such as Tab (0x09) or Escape (0x1B) can carry a control character as their text; they
    // count as giving none.
    return c < 0x20 || c == 0x7F ? 0 : c;
}

namespace {
std::map<int32_t, QString>& seenLabels() {
    static std::map<int32_t, QString> labels;
    return labels;
}
}  // namespace

void rememberKeyLabel(int32_t word, const QKeyEvent& event) {
    // Character keys only: Qt names the others alike on both sides (Shift,
    // Ctrl) or by what NumLock makes of them, where our table is exact.
    int key = event.key();
    // Qt numbers its special and dead keys from Key_Escape upwards, so these bounds keep printable
    // keys only. An event refused here leaves any earlier label in place.
    if (!pcKeyLabelFollowsLayout(word) || key <= Qt::Key_Space || key >= Qt::Key_Escape) return;
    QString label = QKeySequence(key).toString(QKeySequence::NativeText);
    // A later event replaces the label, so a changed layout shows once the key is pressed again.
    if (!label.isEmpty()) seenLabels()[word] = label;
}

QString hostKeyName(int32_t word, int language) {
    // Uses find because operator[] would insert an empty label, which would then hide the table's
    // name. The language matters only when no label was seen.
    auto seen = seenLabels().find(word);
    if (seen != seenLabels().end()) return seen->second;
    const char* name = pcKeyName(word, language);
    return name ? QString::fromUtf8(name) : QString();
}

}  // namespace morvix
