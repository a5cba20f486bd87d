/*
 * Plays the card's side of an SPI bus that the Z80 clocks bit by bit through port writes.
 * sdPortWrite passes rising edges to spiClockEdge, which gathers bits into frames and gives each
 * finished frame to one taker: a running response, then a block write's data, then the command
 * buffer. A full buffer goes to decodeCommand, which sets how many response steps follow. Those
 * steps leave the next byte in spiOut, from which sdPortRead picks the current bit.
 */
#include "peripherals/sd_interface.h"

#include "machine/machine.h"

namespace morvix {

namespace {

enum : uint8_t {
    cmdGoIdle = 0x40,       // CMD0
    cmdSendIfCond = 0x48,   // CMD8
    cmdSendCsd = 0x49,      // CMD9
    cmdSendCid = 0x4A,      // CMD10
    cmdStop = 0x4C,         // CMD12
    cmdReadBlock = 0x51,    // CMD17
    cmdReadMultiple = 0x52, // CMD18
    cmdWriteBlock = 0x58,   // CMD24
    cmdSendOpCond = 0x69,   // ACMD41
    cmdAppCmd = 0x77,       // CMD55
    cmdReadOcr = 0x7A,      // CMD58
};

constexpr int32_t blockResponseFrames = 517;  // R1, token, 512 data, three 0xFF
constexpr int32_t writeDataFrames = 515;      // token, 512 data, two CRC bytes

// Responses in the order the Z80 receives them after the 0xFF frame that
// follows the command; the last byte is presented for n = 0.
constexpr uint8_t csdResponse[21] = {0x00, 0xFE, 0x00, 0x26, 0x00, 0x32, 0x5F, 0x59, 0x83, 0xC0, 0xFE,
                                     0xFA, 0x4F, 0xFF, 0x92, 0x40, 0x40, 0xB5, 0xEB, 0x37, 0xFF};
constexpr uint8_t cidResponse[21] = {0x00, 0xFE, 0x03, 0x53, 0x44, 0x53, 0x55, 0x31, 0x32, 0x38, 0x80,
                                     0x00, 0xD4, 0x1D, 0x75, 0x00, 0x7A, 0x17, 0x56, 0xA3, 0xFF};
constexpr uint8_t ocrResponse[6] = {0x00, 0x80, 0xFF, 0x80, 0x00, 0xFF};
constexpr uint8_t ifCondResponse[6] = {0x00, 0x00, 0x00, 0x00, 0x00, 0xFF};

// The index rises as n falls: for size 21, n = 20 gives entry 0. The counts in decodeCommand must
// match the table sizes.
uint8_t fromTable(const uint8_t* table, int32_t size, int32_t n) { return table[size - 1 - n]; }

// Outside the card memory this gives 0xFF and the address stays put; with a cardCapacity of 0 that
// holds for every address.
uint8_t nextDataByte(SdInterface& sd) {
    SdCard& card = sd.media;
    if (sd.cardAddress < 0 || sd.cardAddress >= card.cardCapacity) return 0xFF;
    return card.cardMemory[size_t(sd.cardAddress++)];
}

// Masking the top bit keeps the result non-negative. Argument bytes 00 00 0C 00 give 3072, the
// first byte of the .sd file.
int32_t commandArgument(const SdInterface& sd) {
    const uint8_t* c = sd.spiCommand;
    return int32_t(uint32_t(c[1] & 0x7F) << 24 | uint32_t(c[2]) << 16 | uint32_t(c[3]) << 8 | c[4]);
}

// Each count is the number of responseStep calls to come. A one-byte R1 needs 2: 0xFF fills the
// frame after the command, then R1 is presented, then 0xFF again.
void decodeCommand(SdInterface& sd) {
    sd.spiOut = 0xFF;
    switch (sd.spiCommand[0]) {
        case cmdGoIdle: sd.spiResponseCount = 2; break;
        case cmdSendIfCond: sd.spiResponseCount = 6; break;
        case cmdSendCsd: sd.spiResponseCount = 21; break;
        case cmdSendCid: sd.spiResponseCount = 21; break;
        case cmdStop: sd.spiResponseCount = 2; break;
        case cmdReadBlock:
        case cmdReadMultiple:
            sd.spiResponseCount = blockResponseFrames;
            sd.cardAddress = commandArgument(sd);
            break;
        case cmdWriteBlock:
            sd.spiResponseCount = 2;
            sd.cardAddress = commandArgument(sd);
            break;
        case cmdSendOpCond: sd.spiResponseCount = 2; break;
        case cmdAppCmd: sd.spiResponseCount = 2; break;
        case cmdReadOcr: sd.spiResponseCount = 6; break;
        default: sd.spiResponseCount = 1; break;
    }
}

void responseStep(SdInterface& sd) {
    int32_t n = --sd.spiResponseCount;
    // Re-arms the search for a 0 bit. After a block write command, that search finds the data's
    // start token.
    if (n == 0) sd.spiWaitStart = true;
    switch (sd.spiCommand[0]) {
        case cmdGoIdle: sd.spiOut = n == 1 ? 0x01 : 0xFF; break;
        case cmdStop:
        case cmdAppCmd: sd.spiOut = n == 1 ? 0x00 : 0xFF; break;
        case cmdSendIfCond: sd.spiOut = fromTable(ifCondResponse, 6, n); break;
        case cmdReadOcr: sd.spiOut = fromTable(ocrResponse, 6, n); break;
        case cmdSendCsd: sd.spiOut = fromTable(csdResponse, 21, n); break;
        case cmdSendCid: sd.spiOut = fromTable(cidResponse, 21, n); break;
        case cmdSendOpCond: sd.spiOut = n == 1 ? (sd.media.cardCapacity > 0 ? 0x00 : 0x01) : 0xFF; break;
        case cmdReadBlock:
        case cmdReadMultiple:
            // The count of 517 gives R1 at n = 516 and the token at 515, leaving n = 514 to 3 for
            // the 512 data bytes.
            if (n == 516)
                sd.spiOut = 0x00;
            else if (n == 515)
                sd.spiOut = 0xFE;
            else if (n >= 3)
                sd.spiOut = nextDataByte(sd);
            else
                sd.spiOut = 0xFF;
            // A stream goes on with the next block's token until a stop command.
            if (n == 1 && sd.spiCommand[0] == cmdReadMultiple) sd.spiResponseCount = 516;
            break;
        case cmdWriteBlock:
            if (n == 1) {
                sd.spiOut = 0x00;
            } else {
                sd.spiOut = 0xFF;
                sd.spiWriteCount = writeDataFrames;
            }
            break;
        default: break;  // no response: the card keeps presenting what it had
    }
}

// Also ends a multiple read: spiClockEdge has already changed the command to cmdStop, and clearing
// the response count cuts the stream.
void dataPhaseStep(SdInterface& sd) {
    sd.spiResponseCount = 0;
    int32_t w = --sd.spiWriteCount;
    if (sd.spiCommand[0] == cmdStop) {
        sd.spiCommandLength = 1;
        sd.spiWriteCount = 0;
        sd.spiWaitStart = true;
        return;
    }
    // w = 514 is the start token's frame, 1 and 0 the CRC bytes.
    if (sd.spiCommand[0] == cmdWriteBlock && w >= 2 && w <= 513) {
        SdCard& card = sd.media;
        if (sd.cardAddress >= 0 && sd.cardAddress < card.cardCapacity) {
            card.cardMemory[size_t(sd.cardAddress++)] = sd.spiIn;
            card.cardDirty = true;
        }
    }
    if (w == 0) sd.spiWaitStart = true;
}

}  // namespace

// Resets the bus only, not the card memory. The command bytes must go too, because spiClockEdge
// tests spiCommand[0] between commands as well.
void resetSpi(SdInterface& sd) {
    sd.spiClock = 0;
    sd.spiMosi = 1;
    sd.spiBitCount = 0;
    sd.spiIn = 0xFF;
    sd.spiOut = 0xFF;
    sd.spiWaitStart = true;
    for (uint8_t& b : sd.spiCommand) b = 0;
    sd.spiCommandLength = 0;
    sd.spiResponseCount = 0;
    sd.spiWriteCount = 0;
    sd.cardAddress = 0;
}

void spiClockEdge(SdInterface& sd) {
    if (sd.spiWaitStart) {
        if (sd.spiMosi == 0) {
            // This bit starts a command.
            sd.spiWaitStart = false;
            // The start bit realigns the framing and drops any bytes gathered while idle. For 0x40
            // the leading 0 is bit one, and seven more clocks complete the byte.
            sd.spiCommandLength = 0;
            sd.spiBitCount = 1;
            sd.spiIn = uint8_t(sd.spiIn << 1);
            return;
        }
        sd.spiOut = 0xFF;
    }
    sd.spiIn = uint8_t(sd.spiIn << 1 | sd.spiMosi);
    ++sd.spiBitCount;
    // The frame after a block write's start token is stretched to nine clocks.
    if (sd.spiCommand[0] == cmdWriteBlock && sd.spiWriteCount == 514 && sd.spiBitCount == 8) return;
    if (sd.spiBitCount <= 7) return;

    sd.spiBitCount = 0;
    // Tested before the running response, because a stream reloads its count before it reaches 0
    // and the command branch would get no turn.
    if (sd.spiCommand[0] == cmdReadMultiple && sd.spiIn == cmdStop) {
        sd.spiCommand[0] = cmdStop;
        dataPhaseStep(sd);
    } else if (sd.spiResponseCount > 0) {
        responseStep(sd);
    } else if (sd.spiWriteCount > 0) {
        dataPhaseStep(sd);
    } else if (sd.spiCommandLength < 6) {
        sd.spiCommand[sd.spiCommandLength++] = sd.spiIn;
        if (sd.spiCommandLength == 6) decodeCommand(sd);
    }
}

void sdPortWrite(Machine& m, uint8_t value) {
    SdInterface& sd = m.sd;
    uint8_t clock = (value >> 1) & 1;
    sd.spiMosi = value >> 7;
    if (sd.spiClock == 0 && clock == 1) spiClockEdge(sd);
    sd.spiClock = clock;
}

uint8_t sdPortRead(Machine& m, uint8_t lastWritten) {
    if (m.settings.sdPath.empty()) return lastWritten;
    const SdInterface& sd = m.sd;
    // With spiOut at 0xFE, counts 0 to 6 read 1 and count 7 reads 0. Count 8 occurs only in the
    // stretched frame and reads 0.
    uint8_t bit = sd.spiBitCount < 8 ? uint8_t((sd.spiOut << sd.spiBitCount) >> 7) & 1 : 0;
    return uint8_t((lastWritten & 0xFE) | bit);
}

}  // namespace morvix
