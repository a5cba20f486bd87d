// Thomson EF9345 video processor with its private 16 KB memory.
//
// Ports (decoded by the machine): 0x8F latches a register address, 0xCF is the
// data port. Latched 0x20-0x27 reach R0-R7 (R0 reads as the status); 0x28-0x2F
// also execute the command in R0 after the access. Registers: R0 command,
// R1-R3 data bytes C, B, A, R4/R5 auxiliary pointer Y/X, R6/R7 main pointer
// Y/X; TGS, MAT, PAT, DOR, ROR are reached through IND commands.
//
// The renderer draws one EF9345 row per row period into the ScreenBuffer
// (1008 x 270 pixels, 0x00RRGGBB) from the same memory and registers.
#pragma once

#include <cstdint>

namespace morvix {

inline constexpr int screenWidth = 1008;
inline constexpr int screenHeight = 270;

struct ScreenBuffer {
    uint32_t pixels[screenWidth * screenHeight];
};

struct Ef9345 {
    uint8_t videoRam[16384];
    uint8_t videoRegs[13];      // R0-R7, TGS, MAT, PAT, DOR, ROR
    uint8_t videoStatus;
    int32_t videoBusyCycles;
    uint8_t statusAlarm, statusMainEnd, statusAuxEnd, statusBit3, statusDisplay;

    // Renderer data.
    uint8_t charGenRom[8192];   // character generator in use (built-in or firmware file)
    uint32_t palette[16];
    bool plainColours;
    int dotWidth;
    ScreenBuffer screen;
};

// Register indexes into videoRegs.
enum : int { regTGS = 8, regMAT = 9, regPAT = 10, regDOR = 11, regROR = 12 };

void videoReset(Ef9345& v);
void videoDataWrite(Ef9345& v, uint8_t address, uint8_t value);
uint8_t videoDataRead(Ef9345& v, uint8_t address);
void executeCommand(Ef9345& v, uint8_t command);
uint16_t memoryAddress(const Ef9345& v, bool mainPointer);

void updateDisplayMode(Ef9345& v);
void renderRow(Ef9345& v, int row);
void toggleFlash(Ef9345& v);
void initPalette(Ef9345& v);

// The built-in character generator (our own artwork).
extern const uint8_t builtinCharGenRom[8192];

}  // namespace morvix
