#include "input/keyboard.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "machine/machine.h"
#include "persistence/read_file.h"

namespace morvix {

// Names are Windows-1252: index 32 and 33 are the multiplication and division signs.
const char* const vgKeyName[75] = {
    "CTRL", "1", "2", "3", "4", "5",
    "6", "7", "8", "9", "0", "DELTA",
    ":", ";", "]", "..", ",", "<",
    "PRT", "+", "-", "LIST", "A", "Z",
    "E", "R", "T", "Y", "U", "I",
    "O", "P", "\xD7", "\xF7", "RUN", "Q",
    "S", "D", "F", "G", "H", "J",
    "K", "L", "M", "=", "EFF", "INS",
    "W", "X", "C", "V", "B", "N",
    "MINUSCULE", "RET", "HAUT", "BAS", "MAJ GAUCHE", "ESPACE",
    "MAJ DROITE", "GAUCHE", "DROITE", "NORD(0)", "EST(0)", "SUD(0)",
    "OUEST(0)", "BOUTON1(0)", "BOUTON2(0)", "NORD(1)", "EST(1)", "SUD(1)",
    "OUEST(1)", "BOUTON1(1)", "BOUTON2(1)",
};

const char* const vgKeyWord[63] = {
    nullptr, "CLOAD", "CSAVE", "COLOR", "CLS", "BEEP", "SOUND", "POKE", "PEEK", "CALL", "OUT", nullptr,
    "ELSE", "REM", "MOD", "SPC", "DIM", "STOP", nullptr, "FRE", "INP", nullptr,
    "ABS", "SGN", "END", "RETURN", "THEN", "TAB", "STR$", "INPUT", "OR", "PRINT", "AND", "NOT", nullptr,
    "CONT", "STEP", "DATA", "FOR", "GOTO", "GOSUB", "CHR$", "ASC", "LET", "MID$", "LEN", nullptr, nullptr,
    "READ", "LEFT$", "RIGHT$", "VAL", "INKEY$", "NEXT",
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

// Matrix keys: row in the high nibble, bit in the low three bits. 0xFF is
// DELTA (the NMI), 0x80-0x8B the joystick pseudo-keys.
const int vgKeyCode[75] = {
    0x06, 0x25, 0x36, 0x32, 0x33, 0x34, 0x35, 0x55, 0x56, 0x57, 0x51, 0xFF,
    0x26, 0x37, 0x52, 0x53, 0x54, 0x65, 0x66, 0x61, 0x60, 0x00, 0x17, 0x27,
    0x31, 0x62, 0x63, 0x64, 0x44, 0x45, 0x46, 0x47, 0x41, 0x40, 0x10, 0x11,
    0x30, 0x67, 0x42, 0x43, 0x74, 0x73, 0x75, 0x76, 0x77, 0x70, 0x71, 0x07,
    0x20, 0x21, 0x22, 0x23, 0x24, 0x72, 0x13, 0x15, 0x16, 0x05, 0x02, 0x12,
    0x02, 0x03, 0x04, 0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88,
    0x89, 0x8A, 0x8B,
};

// Laid out for a French AZERTY PC keyboard; looked up by scan code, so the
// host's layout does not matter.
const int32_t defaultKeyMap[75] = {
    0x01D, 0x002, 0x003, 0x004, 0x005, 0x006, 0x007, 0x008, 0x009, 0x00A, 0x00B, 0x00E,
    0x034, 0x033, 0x035, 0x01B, 0x032, 0x056, 0x14F, 0x00D, 0x00C, 0x147, 0x010, 0x011,
    0x012, 0x013, 0x014, 0x015, 0x016, 0x017, 0x018, 0x019, 0x02B, 0x028, 0x00F, 0x01E,
    0x01F, 0x020, 0x021, 0x022, 0x023, 0x024, 0x025, 0x026, 0x027, 0x01A, 0x153, 0x152,
    0x02C, 0x02D, 0x02E, 0x02F, 0x030, 0x031, 0x03A, 0x01C, 0x148, 0x150, 0x02A, 0x039,
    0x036, 0x14B, 0x14D, 0x04C, 0x051, 0x050, 0x04F, 0x11C, 0, 0x135, 0x049, 0x048,
    0x047, 0x04E, 0,
};

void vgKeyEvent(Machine& m, int index, int state) {
    uint8_t* latch = m.ports.portLatch;
    bool press = state == 0;
    if (index == deltaKeyIndex) {
        if (press) machineInterrupt(m, nmiCode);
        return;
    }
    uint8_t* byte;
    int bit;
    if (index >= 63 && index <= 74) {
        byte = &latch[index < 69 ? 7 : 8];
        bit = (index - 63) % 6;
    } else if (index >= 0 && index <= 62) {
        int code = vgKeyCode[index];
        byte = &latch[0x80 + (code >> 4)];
        bit = code & 7;
    } else {
        return;
    }
    if (press)
        *byte = uint8_t(*byte & ~(1 << bit));
    else
        *byte = uint8_t(*byte | (1 << bit));
}

int keyIndexForScanCode(const Machine& m, int32_t word) {
    word &= 0x1FF;
    if (word == 0) return -1;  // 0 marks the keys that have no PC key, it is no key itself
    for (int i = 0; i < keyCount; ++i)
        if (m.keys.keyMap[i] == word) return i;
    return -1;
}

namespace {

// The key a host key drives, now recorded as held by it or let go; -1 for none.
int hostKeyIndex(Machine& m, int32_t word, int state) {
    int index = keyIndexForScanCode(m, word);
    if (index >= 0) m.keys.hostHeld[index] = state == 0;
    return index;
}

}  // namespace

void pcKeyEvent(Machine& m, int32_t word, int state) {
    if (int index = hostKeyIndex(m, word, state); index >= 0) vgKeyEvent(m, index, state);
}

bool vgKeyDown(const Machine& m, int index) {
    if (index < 0 || index > 62 || index == deltaKeyIndex) return false;
    int code = vgKeyCode[index];
    return !(m.ports.portLatch[0x80 + (code >> 4)] >> (code & 7) & 1);
}

namespace {

bool sameKey(int a, int b) { return a == b || (a < 63 && b < 63 && vgKeyCode[a] == vgKeyCode[b]); }

// The last queued event for the key (or its matrix bit), null for none.
const Keyboard::Event* queuedEvent(const Keyboard& k, int index) {
    for (int i = k.queueCount - 1; i >= 0; --i) {
        const Keyboard::Event& e = k.queue[(k.queueHead + i) % Keyboard::queueSize];
        if (sameKey(e.keyIndex, index)) return &e;
    }
    return nullptr;
}

// CTRL and SHIFT only change other keys: they need not be seen alone.
bool isModifier(int index) { return index == 0 || (index < 63 && vgKeyCode[index] == 0x02); }

// A press holds the matrix still until it has been seen; a release holds
// back only the next press of the same key, which must be seen as new
// (CTRL and SHIFT are never new keys).
bool due(const Machine& m, Keyboard::Event e) {
    const Keyboard& k = m.keys;
    uint64_t now = m.sched.totalCycles;
    if (now < k.stillUntil) return false;
    if (!e.press || isModifier(e.keyIndex)) return true;
    uint64_t releasedAt = k.queuedDown[e.keyIndex] ? 0 : k.changedAt[e.keyIndex];  // 0: never
    return releasedAt == 0 || now >= releasedAt + uint64_t(m.sched.interruptPeriod);
}

void applyKeyEvent(Machine& m, Keyboard::Event e) {
    Keyboard& k = m.keys;
    vgKeyEvent(m, e.keyIndex, e.press ? 0 : -1);
    k.queuedDown[e.keyIndex] = e.press;
    uint64_t now = m.sched.totalCycles;
    k.changedAt[e.keyIndex] = now;
    if (e.press && !isModifier(e.keyIndex)) k.stillUntil = now + 2 * uint64_t(m.sched.interruptPeriod);
}

Keyboard::Event popKeyEvent(Keyboard& k) {
    Keyboard::Event e = k.queue[k.queueHead];
    k.queueHead = (k.queueHead + 1) % Keyboard::queueSize;
    --k.queueCount;
    return e;
}

}  // namespace

void queueKeyEvent(Machine& m, int index, int state) {
    if (index < 0 || index >= keyCount) return;
    if (index == deltaKeyIndex) {  // the NMI, not the matrix: at once
        vgKeyEvent(m, index, state);
        return;
    }
    Keyboard& k = m.keys;
    Keyboard::Event e{int8_t(index), state == 0};
    // An event that changes nothing in the matrix takes no time.
    if (index <= 62 && vgKeyDownAhead(m, index) == e.press) return;
    if (k.queueCount == 0 && due(m, e)) {
        applyKeyEvent(m, e);
        return;
    }
    if (k.queueCount == Keyboard::queueSize) applyKeyEvent(m, popKeyEvent(k));  // full: the oldest goes in now
    k.queue[(k.queueHead + k.queueCount) % Keyboard::queueSize] = e;
    ++k.queueCount;
}

void queuePcKeyEvent(Machine& m, int32_t word, int state) {
    if (int index = hostKeyIndex(m, word, state); index >= 0) queueKeyEvent(m, index, state);
}

bool vgKeyDownAhead(const Machine& m, int index) {
    if (index < 0 || index > 62 || index == deltaKeyIndex) return false;
    if (const Keyboard::Event* e = queuedEvent(m.keys, index)) return e->press;
    return vgKeyDown(m, index);
}

void applyDueKeyEvents(Machine& m) {
    Keyboard& k = m.keys;
    while (k.queueCount > 0 && due(m, k.queue[k.queueHead])) applyKeyEvent(m, popKeyEvent(k));
}

// CTRL and SHIFT stay, for the keys pressed with them.
void endLongPresses(Machine& m) {
    Keyboard& k = m.keys;
    const uint64_t held = 5 * uint64_t(m.sched.interruptPeriod);
    for (int i = 0; i < 63; ++i) {
        if (!k.queuedDown[i] || isModifier(i)) continue;
        if (m.sched.totalCycles - k.changedAt[i] < held) continue;
        k.queuedDown[i] = false;
        vgKeyEvent(m, i, -1);
    }
}

void releaseHostKeys(Machine& m) {
    Keyboard& k = m.keys;
    for (int i = 0; i < keyCount; ++i) {
        if (!k.hostHeld[i]) continue;
        k.hostHeld[i] = false;
        if (queuedEvent(k, i))
            queueKeyEvent(m, i, -1);
        else
            vgKeyEvent(m, i, -1);
    }
}

void releaseAllKeys(Machine& m) {
    uint8_t* latch = m.ports.portLatch;
    latch[7] = latch[8] = 0xFF;
    std::memset(latch + 0x80, 0xFF, 8);
    Keyboard& k = m.keys;
    std::memset(k.hostHeld, 0, sizeof k.hostHeld);
    std::memset(k.queuedDown, 0, sizeof k.queuedDown);
    std::memset(k.changedAt, 0, sizeof k.changedAt);
    k.queueHead = k.queueCount = 0;
    k.stillUntil = 0;
}

void loadKeyMap(Machine& m) {
    releaseAllKeys(m);
    std::memcpy(m.keys.keyMap, defaultKeyMap, sizeof m.keys.keyMap);
    // Looked up by bare name in the current directory.
    std::vector<uint8_t> bytes;
    if (readFileStart("morvix.key", keyCount * 4, bytes)) applyKeyMapFile(m, bytes.data(), bytes.size());
}

void applyKeyMapFile(Machine& m, const uint8_t* bytes, size_t size) {
    // Entries are little-endian whatever the host; a short file replaces only
    // the leading entries, a long one is read for its first 300 bytes.
    uint8_t current[keyCount * 4];
    for (int i = 0; i < keyCount; ++i)
        for (int b = 0; b < 4; ++b) current[i * 4 + b] = uint8_t(uint32_t(m.keys.keyMap[i]) >> (8 * b));
    if (size) std::memcpy(current, bytes, std::min(size, sizeof current));
    for (int i = 0; i < keyCount; ++i)
        m.keys.keyMap[i] = int32_t(uint32_t(current[i * 4]) | uint32_t(current[i * 4 + 1]) << 8 |
                                   uint32_t(current[i * 4 + 2]) << 16 | uint32_t(current[i * 4 + 3]) << 24);
}

}  // namespace morvix
