// Drives port 0xF0 exactly as the interface ROM does: a bit sent as three
// writes (clock low with the bit on bit 7, bits 0 and 1 added for the rising
// edge, clock low again), a bit received as a write of 0x83, a read and a
// write of 0x80; a command preceded by one 0xFF byte and its response found
// by the first 0 bit.
#pragma once

#include <cstdint>
#include <vector>

#include "machine/machine.h"

namespace morvix::test {

struct SdBus {
    Machine& m;

    void out(uint8_t v) { writePort(m, 0xF0, v); }
    void sendBit(int bit) {
        uint8_t v = bit ? 0x80 : 0x00;
        out(v);
        out(uint8_t(v | 0x03));
        out(v);
    }
    void send(uint8_t byte) {
        for (int i = 7; i >= 0; --i) sendBit((byte >> i) & 1);
    }
    void send(const std::vector<uint8_t>& bytes) {
        for (uint8_t b : bytes) send(b);
    }
    int receiveBit() {
        out(0x83);
        int bit = readPort(m, 0xF0) & 1;
        out(0x80);
        return bit;
    }
    uint8_t receive() {
        uint8_t v = 0;
        for (int i = 0; i < 8; ++i) v = uint8_t(v << 1 | receiveBit());
        return v;
    }
    std::vector<uint8_t> receive(int count) {
        std::vector<uint8_t> bytes;
        for (int i = 0; i < count; ++i) bytes.push_back(receive());
        return bytes;
    }

    // The R1 of a command, or -1 when no 0 bit came within 256 clocks.
    int command(uint8_t cmd, uint32_t argument, uint8_t crc = 0xFF) {
        send(0xFF);
        send(cmd);
        for (int shift = 24; shift >= 0; shift -= 8) send(uint8_t(argument >> shift));
        send(crc);
        return response();
    }

    // A response byte found by its first 0 bit; -1 when none came in 256 clocks.
    int response() {
        for (int i = 0; i < 256; ++i) {
            if (receiveBit() == 0) {
                uint8_t r1 = 0;
                for (int k = 0; k < 7; ++k) r1 = uint8_t(r1 << 1 | receiveBit());
                return r1;
            }
        }
        return -1;
    }

    // Waits for the start token; false if it does not come.
    bool token() {
        for (int i = 0; i < 64; ++i)
            if (receive() == 0xFE) return true;
        return false;
    }

    // CMD17: the 512 bytes at `address`, or an empty vector on failure.
    std::vector<uint8_t> readBlock(uint32_t address) {
        if (command(0x51, address) != 0 || !token()) return {};
        std::vector<uint8_t> data = receive(512);
        receive(2);  // CRC
        return data;
    }

    // CMD24 as the ROM sends it: one 0xFF, the token, 512 bytes, two CRC bytes.
    bool writeBlock(uint32_t address, const std::vector<uint8_t>& data) {
        if (command(0x58, address) != 0) return false;
        send(0xFF);
        send(0xFE);
        send(data);
        send({0xFF, 0xFF});
        return receive() == 0xFF;  // no data response: the busy time is over at once
    }
};

}  // namespace morvix::test
