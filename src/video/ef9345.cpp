// EF9345 processor side: register file, pointer arithmetic, status and the
// commands. Every command runs to completion inside the port access; only the
// busy countdown tells the Z80 how long the chip would have needed.
#include "video/ef9345.h"

#include <cstring>
#include <type_traits>

namespace morvix {

// The machine zeroes, copies and snapshots the chip as plain bytes.
static_assert(std::is_trivially_copyable_v<Ef9345>);

namespace {

constexpr unsigned ramMask = 0x3FFF;
// The bytes of one cell lie this far apart, so byte n of the cell at address a is at a + n * 2048.
constexpr int block = 2048;

uint8_t& reg(Ef9345& v, int i) { return v.videoRegs[i]; }

// Y bytes 0-7 reach only rows 0 and 1: the service row and its alternative.
int pointerRow(uint8_t y) { return (y & 0x18) ? (y & 0x1F) : (y & 1); }

// Y bit 5 and X bits 6 and 7 pick the 2 KB block, and the row and column pick the place in it.
// With Y = 0x28 and X = 0x85 that is row 8, column 5: 5 + 512 + 2048 + 8192 = 10757. The largest
// sum is 16383, so the pointer itself cannot leave the memory; only the added cell bytes need
// wrapping.
unsigned pointerAddress(uint8_t y, uint8_t x) {
    return (x & 0x3Fu) + unsigned(pointerRow(y)) * 64u + ((x >> 7) & 1u) * 2048u +
           ((x >> 6) & 1u) * 4096u + ((y >> 5) & 1u) * 8192u;
}

// The second and third bytes of a cell, wrapped to stay inside videoRam.
uint8_t& ram(Ef9345& v, unsigned address) { return v.videoRam[address & ramMask]; }

// Steps the column modulo 40 and keeps the two block bits above it. The alarm relies on the end
// flag that executeCommand took from the column before the command ran, so a step from 39 to 0
// raises it.
void incrementX(Ef9345& v, bool mainPointer) {
    uint8_t& x = reg(v, mainPointer ? 7 : 5);
    int column = (x & 0x3F) + 1;
    if (column > 39) column -= 40;
    x = uint8_t((x & 0xC0) | column);
    if (mainPointer ? v.statusMainEnd : v.statusAuxEnd) v.statusAlarm = 1;
}

// Row 31 is followed by row 8, which keeps a running pointer out of the service rows; the block
// bits in Y stay as they are.
void incrementMainY(Ef9345& v) {
    uint8_t& y = reg(v, 6);
    int row = (y & 0x1F) + 1;
    if (row == 32) row = 8;
    y = uint8_t((y & 0xE0) | row);
}

void incrementXWithCarry(Ef9345& v) {
    incrementX(v, true);
    if ((reg(v, 7) & 0x3F) == 0) incrementMainY(v);
}

// 80-column code: the two characters of a pair share one column.
void increment80(Ef9345& v) {
    // X bit 7 tells the two characters apart: 0x05 becomes 0x85 in the same column, then 0x85
    // becomes 0x06. The row never changes here.
    uint8_t& x = reg(v, 7);
    if (!(x & 0x80)) {
        x |= 0x80;
    } else {
        x &= 0x7F;
        incrementX(v, true);
    }
}

// A cell in the last blocks wraps through ram(): at 0x3800 the third byte goes to 0x4800, which is
// 0x0800.
void writeCell(Ef9345& v, int bytes) {
    unsigned a = memoryAddress(v, true);
    ram(v, a) = reg(v, 1);
    if (bytes > 1) ram(v, a + block) = reg(v, 2);
    if (bytes > 2) ram(v, a + 2 * block) = reg(v, 3);
}

void readCell(Ef9345& v, int bytes) {
    unsigned a = memoryAddress(v, true);
    reg(v, 1) = ram(v, a);
    if (bytes > 1) reg(v, 2) = ram(v, a + block);
    if (bytes > 2) reg(v, 3) = ram(v, a + 2 * block);
}

// Makes 32 passes of 40 columns. From row 8, column 0, the first 960 steps fill rows 8 to 31 and
// the other 320 fill rows 8 to 15 again, leaving the pointer at row 16.
void clearPage(Ef9345& v, int bytes) {
    for (int i = 0; i < 1280; ++i) {
        writeCell(v, bytes);
        incrementXWithCarry(v);
    }
}

// Copies cell by cell and moves both pointers along. The stopping forms end as soon as either
// column returns to 0, so from column 0 they move one row: 40 one-byte cells cost 8 + 40 * 16 =
// 648 cycles. The others run for 1280 cells, during which the main row advances at each wrap while
// the auxiliary pointer stays in its row.
void moveCells(Ef9345& v, uint8_t command) {
    int bytes = (command >> 4) - 0xC;      // 0xD_ 1, 0xE_ 2, 0xF_ 3
    int low = command & 0x0F;
    bool fromMain = low == 5 || low == 6;  // else from the auxiliary pointer
    bool stopping = low == 5 || low == 9;
    v.videoBusyCycles = 8;
    for (int i = 0; i < 1280; ++i) {
        unsigned src = memoryAddress(v, fromMain);
        unsigned dst = memoryAddress(v, !fromMain);
        v.videoBusyCycles += 16 * bytes;
        for (int b = 0; b < bytes; ++b) ram(v, dst + b * block) = ram(v, src + b * block);
        incrementX(v, fromMain);
        incrementX(v, !fromMain);
        if ((reg(v, 5) & 0x3F) == 0 && stopping) return;
        if ((reg(v, 7) & 0x3F) == 0) {
            if (stopping) return;
            incrementMainY(v);
        }
    }
}

// The flags are shifted straight into place, so each must hold 0 or 1. Busy with only the alarm
// set gives 0xC0.
uint8_t composeStatus(Ef9345& v) {
    v.videoStatus = uint8_t((v.videoBusyCycles > 0 ? 0x80 : 0) | v.statusAlarm << 6 |
                            v.statusMainEnd << 5 | v.statusAuxEnd << 4 | v.statusBit3 << 3 |
                            v.statusDisplay << 2);
    return v.videoStatus;
}

}  // namespace

uint16_t memoryAddress(const Ef9345& v, bool mainPointer) {
    return uint16_t(mainPointer ? pointerAddress(v.videoRegs[6], v.videoRegs[7])
                                : pointerAddress(v.videoRegs[4], v.videoRegs[5]));
}

void videoDataWrite(Ef9345& v, uint8_t address, uint8_t value) {
    if ((address & 0xF0) != 0x20) return;
    // The value is stored before the command starts, so a write to 0x28 runs the command just
    // written, and one to 0x2F runs the command in R0 with the new X.
    reg(v, address & 7) = value;
    if (address & 8) executeCommand(v, reg(v, 0));
}

uint8_t videoDataRead(Ef9345& v, uint8_t address) {
    if ((address & 0xF0) != 0x20) return 0x80;
    uint8_t status = composeStatus(v);
    // The result is taken before the command runs. A read at 0x29 therefore returns the old R1,
    // and what the command fetches is seen by the next read.
    uint8_t result = (address & 7) == 0 ? status : reg(v, address & 7);
    if (address & 8) executeCommand(v, reg(v, 0));
    return result;
}

void executeCommand(Ef9345& v, uint8_t c) {
    // The end flags describe the columns before the command moves them, so they must be set ahead
    // of the switch. The block moves match neither test and thus never raise the alarm.
    v.statusAlarm = v.statusMainEnd = v.statusAuxEnd = v.statusBit3 = 0;
    if ((c & 0xF0) == 0x30 && (reg(v, 5) & 0x3F) == 39) v.statusAuxEnd = 1;
    if (!(c & 0x80) && (reg(v, 7) & 0x3F) == 39) v.statusMainEnd = 1;

    switch (c) {
        case 0x00: case 0x01:  // KRF write
            v.videoBusyCycles = 16;
            writeCell(v, 3);
            if (c & 1) incrementX(v, true);
            break;
        case 0x02: case 0x03:  // KRG write
            v.videoBusyCycles = 22;
            writeCell(v, 2);
            if (c & 1) incrementX(v, true);
            break;
        case 0x05:  // CLF
            v.videoBusyCycles = 16000;
            clearPage(v, 3);
            break;
        case 0x07:  // CLG
            v.videoBusyCycles = 20000;
            clearPage(v, 2);
            break;
        case 0x08: case 0x09:  // KRF read
            v.videoBusyCycles = 30;
            readCell(v, 3);
            if (c & 1) incrementX(v, true);
            break;
        case 0x0A: case 0x0B:  // KRG read
            v.videoBusyCycles = 30;
            readCell(v, 2);
            if (c & 1) incrementX(v, true);
            break;
        case 0x30: case 0x31:  // OCT write, main
            v.videoBusyCycles = 16;
            ram(v, memoryAddress(v, true)) = reg(v, 1);
            // Unlike the KRF and KRG commands, this goes on to the next row after column 39, so a
            // run of bytes can cross rows.
            if (c & 1) incrementXWithCarry(v);
            break;
        case 0x34: case 0x35:  // OCT write, auxiliary
            v.videoBusyCycles = 16;
            ram(v, memoryAddress(v, false)) = reg(v, 1);
            if (c & 1) incrementX(v, false);
            break;
        case 0x38: case 0x39:  // OCT read, main
            v.videoBusyCycles = 18;
            reg(v, 1) = ram(v, memoryAddress(v, true));
            if (c & 1) incrementXWithCarry(v);
            break;
        case 0x3C: case 0x3D:  // OCT read, auxiliary
            v.videoBusyCycles = 18;
            reg(v, 1) = ram(v, memoryAddress(v, false));
            if (c & 1) incrementX(v, false);
            break;
        case 0x50: case 0x51: {  // KRL write: the attribute nibble of one of a pair
            v.videoBusyCycles = 50;
            unsigned a = memoryAddress(v, true);
            ram(v, a) = reg(v, 1);
            // Both characters share one attribute byte, the first owning its high nibble. At row
            // 8, column 5 the first character is at 517 and the second at 2565; 517 + 4096 and
            // 2565 + 2048 both give 4613.
            if (!(a & 0x800)) {
                uint8_t& attr = ram(v, a + 2 * block);
                attr = uint8_t((attr & 0x0F) | (reg(v, 3) & 0xF0));
            } else {
                uint8_t& attr = ram(v, a + block);
                attr = uint8_t((attr & 0xF0) | (reg(v, 3) & 0x0F));
            }
            if (c & 1) increment80(v);
            break;
        }
        case 0x58: case 0x59: {  // KRL read
            v.videoBusyCycles = 46;
            unsigned a = memoryAddress(v, true);
            reg(v, 1) = ram(v, a);
            // R3 receives the whole shared byte, with the nibbles of both characters.
            reg(v, 3) = ram(v, (a & 0x800) ? a + block : a + 2 * block);
            if (c & 1) increment80(v);
            break;
        }
        case 0x81: case 0x82: case 0x83: case 0x84: case 0x87:  // IND write
            v.videoBusyCycles = 8;
            reg(v, c == 0x87 ? regROR : regTGS + (c - 0x81)) = reg(v, 1);
            // The renderer works from the character set origins, page base and margin derived
            // here, and would go on using the old ones without this call.
            updateDisplayMode(v);
            break;
        case 0x88:  // IND read of the character generator: the pointer without block bit 2
            v.videoBusyCycles = 14;
            reg(v, 1) = v.charGenRom[pointerAddress(reg(v, 6), reg(v, 7)) & 0x1FFF];
            break;
        case 0x89: case 0x8A: case 0x8B: case 0x8C: case 0x8F:  // IND read
            v.videoBusyCycles = 14;
            reg(v, 1) = reg(v, c == 0x8F ? regROR : regTGS + (c - 0x89));
            break;
        case 0xB0:  // INY
            v.videoBusyCycles = 8;
            incrementMainY(v);
            break;
        case 0xD5: case 0xD6: case 0xD9: case 0xDA:  // MVB
        case 0xE5: case 0xE6: case 0xE9: case 0xEA:  // MVD
        case 0xF5: case 0xF6: case 0xF9: case 0xFA:  // MVT
            moveCells(v, c);
            break;
        // An unlisted command leaves memory, pointers and the busy count alone, but the flags
        // above have already been renewed.
        default:
            break;
    }
}

// The registers must be zero before updateDisplayMode, which derives the page and the user sets
// from them. The screen and its record of drawn cells are both kept, so they still agree.
void videoReset(Ef9345& v) {
    std::memset(v.videoRam, 0, sizeof v.videoRam);
    buildCharTables(v);
    std::memset(v.videoRegs, 0, sizeof v.videoRegs);
    v.statusAlarm = v.statusMainEnd = v.statusAuxEnd = v.statusBit3 = v.statusDisplay = 0;
    updateDisplayMode(v);
    v.plainColours = false;
}

}  // namespace morvix
