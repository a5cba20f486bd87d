// Thomson EF9345 video processor with its private 16 KB memory.
//
// Ports (decoded by the machine): 0x8F latches a register address, 0xCF is the
// data port. Latched 0x20-0x27 reach R0-R7 (R0 reads as the status); 0x28-0x2F
// also execute the command in R0 after the access. Registers: R0 command,
// R1-R3 data bytes C, B, A, R4/R5 auxiliary pointer Y/X, R6/R7 main pointer
// Y/X; TGS, MAT, PAT, DOR, ROR are reached through IND commands.
//
// The renderer draws one EF9345 row per row period into the ScreenBuffer
// (1008 x 270 pixels, 0x00RRGGBB) from the same memory and registers. The
// buffer is a grid of 42 x 27 cells of 24 x 10 pixels: cell row 0 and 26 and
// cell columns 0 and 41 are the margins, cell rows 1-25 show EF9345 rows 0-24.
//
// Every address into videoRam is kept to 14 bits, so no access (second and
// third bytes of a cell in the last blocks, page origins beyond 16 KB) ever
// leaves the memory: it wraps to its start.
//
// The whole state is plain data without pointers: it may be zeroed and copied.
#pragma once

#include <cstdint>

namespace morvix {

inline constexpr int screenWidth = 1008;
inline constexpr int screenHeight = 270;

struct ScreenBuffer {
    alignas(64) uint32_t pixels[screenWidth * screenHeight];
};

// Which cell renderer renderRow uses.
enum : uint8_t { cellCode24 = 0, cellCode16 = 1, cellCode80 = 2 };

// Where a character set starts: an offset into charGenRom, accentTable or
// videoRam (offsets, not pointers, so the record stays copyable).
enum : uint8_t { glyphsInRom = 0, glyphsInAccents = 1, glyphsInRam = 2 };
struct CharSetOrigin {
    uint8_t source;
    uint16_t offset;
};

// What the renderer last plotted into one grid cell: one 40-column or two
// 80-column characters of two colours each, or a quadrichrome cell (its four
// colours in fg and bg); line L of a character in byte L of top (lines 0-7)
// or bottom (lines 8-9). kind 0: unknown, the cell is drawn again.
struct DrawnCell {
    uint32_t fg[2], bg[2];
    uint64_t top[2];
    uint16_t bottom[2];
    uint32_t kind;
};

inline constexpr int gridColumns = 42;
inline constexpr int gridRows = 27;

struct Ef9345 {
    uint8_t videoRam[16384];
    uint8_t videoRegs[13];      // R0-R7, TGS, MAT, PAT, DOR, ROR
    uint8_t videoStatus;
    int32_t videoBusyCycles;
    uint8_t statusAlarm, statusMainEnd, statusAuxEnd, statusBit3, statusDisplay;

    // Renderer data.
    uint8_t charGenRom[8192];   // character generator in use; buildCharTables after replacing it
    uint32_t palette[16];
    bool plainColours;
    int dotWidth;
    ScreenBuffer screen;

    // Derived by buildCharTables (at reset) and updateDisplayMode (IND writes).
    uint8_t accentTable[8192];  // lower-case letters of set 0 with the 16 marks
    CharSetOrigin charSetTable[16];
    uint32_t pageBase;          // may exceed 16 KB; wrapped on every access
    uint8_t marginCell[80];
    uint8_t cellCode;

    // Kept from row to row and frame to frame; untouched by resets.
    uint8_t flashPhase;
    int8_t sizeState[40];       // cellPart of the last cell drawn in each column
    uint8_t rowBackground, rowConceal, rowInsert, rowUnderline;  // 16-bit code row states

    // Cells whose pixels would not change are not written again: most of a
    // picture stays the same from frame to frame.
    DrawnCell drawnCells[gridRows * gridColumns];
    // Bit r is set when pixels of grid row r were written; the host clears
    // it once it has shown them, and leaves an unchanged picture alone.
    uint32_t changedGridRows;
};

inline constexpr uint32_t allGridRows = (1u << gridRows) - 1;

// Register indexes into videoRegs.
enum : int { regTGS = 8, regMAT = 9, regPAT = 10, regDOR = 11, regROR = 12 };

// Processor side: registers, memory, commands.
void videoReset(Ef9345& v);
void videoDataWrite(Ef9345& v, uint8_t address, uint8_t value);
uint8_t videoDataRead(Ef9345& v, uint8_t address);
void executeCommand(Ef9345& v, uint8_t command);
uint16_t memoryAddress(const Ef9345& v, bool mainPointer);

// Renderer.
void updateDisplayMode(Ef9345& v);
void buildCharTables(Ef9345& v);
void renderRow(Ef9345& v, int row);     // row period 0-30 of the frame
void renderDisplayedRows(Ef9345& v);    // row periods 0-24: the whole picture at once
void toggleFlash(Ef9345& v);
// Whoever writes screen pixels other than the renderer calls this, so that
// the next rows are drawn in full.
void invalidateScreen(Ef9345& v);
void initPalette(Ef9345& v);

// Where the 40-column renderers read line 0 of character `code` (0-127) of
// set `set` (0-15): line L lies 4L bytes on, inside videoRam, charGenRom or
// accentTable whatever the registers and the memory hold.
const uint8_t* glyphLine0(const Ef9345& v, int set, int code);

// Offset from pageBase of the cell shown at column c (0-39) of EF9345 row r
// (0-24), given the size states already updated for this row.
int cellOffset(const Ef9345& v, int c, int r);
// Size request t (0 normal, 1 double width, 2 double height, 3 both) of
// column c: returns the part of the big character the cell shows.
int updateSizeState(Ef9345& v, int c, int t);
// Generic plotting of 8 x 10 or 6 x 10 dot values (palette indexes) into grid
// cell (cellColumn, cellRow), or at the 12-pixel column halfColumn (0-83).
void drawCell8(Ef9345& v, const uint8_t dots[80], int cellColumn, int cellRow);
void drawCell6(Ef9345& v, const uint8_t dots[60], int halfColumn, int cellRow);

// The built-in character generator (our own artwork).
extern const uint8_t builtinCharGenRom[8192];

}  // namespace morvix
