// RB7130 SD-card interface: one I/O port, 0xF0, on which the interface ROM
// (4 KB at 0xE000 while the option is fitted) drives the card's SPI bus bit
// by bit.
//
// Port 0xF0 write: bit 7 data to the card (MOSI), bit 1 clock; a rising edge
// clocks one bit. The ROM also drives bits 0 and 3, which mean nothing here.
// Port 0xF0 read: the byte last written, with bit 0 replaced by the card's
// data line (MISO) while an image is mounted.
//
// The card frames the bits into bytes, collects six-byte commands (command,
// 32-bit byte address, CRC ignored) and answers from a table of canned
// responses: CMD0, 8, 9, 10, 12, 17, 18, 24, 55, ACMD41 and CMD58. Block
// reads and writes work on the card memory of the mounted image (sd_card.h).
// The frame timing is that of the way the interface ROM clocks the bus: it
// sends a bit as three writes (clock low, rising edge, clock low), receives
// one as a write of 0x83, a read and a write of 0x80, and finds a response
// by its first 0 bit. The frame after a block write's start token is nine
// clocks long, which realigns the frames with the data bytes.
//
// The card is always decoded on port 0xF0, fitted or not; without the
// option only the ROM is absent.
#pragma once

#include <cstdint>
#include <string>

#include "peripherals/sd_card.h"

namespace morvix {

struct Machine;

struct SdInterface {
    SdCard media;  // the card memory around the mounted .sd file
    // SPI state, as resetSpi leaves it.
    uint8_t spiClock = 0;        // clock level of the last write
    uint8_t spiMosi = 1;         // data-out level of the last write
    int32_t spiBitCount = 0;     // clock edges in the current frame, 0-9
    uint8_t spiIn = 0xFF;        // bits from the Z80, shifted in at bit 0
    uint8_t spiOut = 0xFF;       // byte the card presents, most significant bit first
    bool spiWaitStart = true;    // between commands: waiting for a 0 bit
    uint8_t spiCommand[6] = {};  // command, argument (big-endian), CRC
    int32_t spiCommandLength = 0;
    int32_t spiResponseCount = 0;  // response frames still to present
    int32_t spiWriteCount = 0;     // frames still expected in a block write
    int32_t cardAddress = 0;       // byte address of the next data byte

    std::string lastError;           // why the last load or save failed, naming the file
    bool writeFailureShown = false;  // the user has heard that this image cannot be saved
    bool fileChanged = false;        // the last save found the file changed by another program
    bool imageCreated = false;       // the last mount wrote a new formatted image (the file was missing or empty)
};

void resetSpi(SdInterface& sd);

// Called by writePort / readPort for port 0xF0 (after the write is latched).
void sdPortWrite(Machine& m, uint8_t value);
uint8_t sdPortRead(Machine& m, uint8_t lastWritten);

// One rising clock edge with spiMosi as the bit sent.
void spiClockEdge(SdInterface& sd);

}  // namespace morvix
