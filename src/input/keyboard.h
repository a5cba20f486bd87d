// VG5000 keyboard: eight rows of eight keys read on ports 0x80-0x87, active
// low, kept in the port latch. Host keys are found by PC scan code word (set 1
// code in bits 0-7, extended flag in bit 8) in the 75-entry key map; indexes
// 0-62 are the VG5000 keys, 63-74 the joystick pseudo-keys (latch bytes 7, 8).
// DELTA (index 11) is not in the matrix: it raises the NMI.
#pragma once

#include <cstddef>
#include <cstdint>

namespace morvix {

struct Machine;

inline constexpr int deltaKeyIndex = 11;

extern const char* const vgKeyName[75];  // Windows-1252
extern const int vgKeyCode[75];
extern const int32_t defaultKeyMap[75];
// The BASIC word printed above each key of the keyboard (nullptr: none),
// which MORVIX BASIC types for CTRL with that key.
extern const char* const vgKeyWord[63];

// state 0 presses, any other value releases.
void vgKeyEvent(Machine& m, int keyIndex, int state);
void pcKeyEvent(Machine& m, int32_t scanCodeWord, int state);
// Releases every key and joystick direction that host key presses hold, as
// their key-ups would: for when those will not arrive (another window, a box
// or a menu has the keyboard); a key with events queued, after them. A
// matrix bit that another key shares is released too; the caller presses
// again what it holds by other means.
void releaseHostKeys(Machine& m);
// Key events from the host keyboard and the graphic keyboard reach the
// matrix through a queue, so that the machine sees every press, however
// short, in the order made: after a press the matrix holds still for two
// interrupt periods (at least one whole keyboard scan; none after CTRL or
// SHIFT), a key released is pressed again no sooner than one period later,
// and an event that comes sooner waits its turn. At a human pace nothing
// waits. While `keys.warp` is on, a matrix key
// that has been down for five interrupt periods is let go (CTRL and SHIFT
// excepted): a host press that lasts many emulated seconds is one press,
// never a key repeat.
void queueKeyEvent(Machine& m, int keyIndex, int state);
// pcKeyEvent through the queue.
void queuePcKeyEvent(Machine& m, int32_t scanCodeWord, int state);
// Whether matrix key `keyIndex` will read as pressed once the queue is in.
bool vgKeyDownAhead(const Machine& m, int keyIndex);
// The scheduler's part: the events that are due, and in warp the held
// keys let go.
void applyDueKeyEvents(Machine& m);
void endLongPresses(Machine& m);
// Every key and joystick direction up, the queue emptied.
void releaseAllKeys(Machine& m);
// The key index a PC key drives (the lowest that holds it), -1 for none.
int keyIndexForScanCode(const Machine& m, int32_t scanCodeWord);
// True while matrix key `keyIndex` (0-62, DELTA excepted) reads as pressed.
bool vgKeyDown(const Machine& m, int keyIndex);
// Rows and joysticks released, keyMap from the defaults and "morvix.key".
void loadKeyMap(Machine& m);
// The bytes of a key-map file over the current keyMap.
void applyKeyMapFile(Machine& m, const uint8_t* bytes, size_t size);

}  // namespace morvix
