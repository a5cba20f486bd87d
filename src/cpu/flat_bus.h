// A bare 64 KB Z80 system: all RAM, no devices. Used by the conformance and
// unit tests, the CP/M runner and the benchmarks.
#pragma once

#include <cstdint>

#include "cpu/z80.h"

namespace morvix {

struct FlatBus {
    // Kept inside the object so that a store into memory cannot be taken as
    // a change of the pointer to it.
    uint8_t mem[65536] = {};

    // Devices, all optional: IN answers the high byte of the port address
    // unless `onIn` is set (the convention of the Z80 test suites).
    void* context = nullptr;
    uint8_t (*onIn)(void* context, uint16_t port) = nullptr;
    void (*onOut)(void* context, uint16_t port, uint8_t value) = nullptr;
    void (*onTrap)(void* context, Z80State& s) = nullptr;

    [[gnu::always_inline]] uint8_t read(uint16_t a) const { return mem[a]; }
    [[gnu::always_inline]] void write(uint16_t a, uint8_t v) { mem[a] = v; }
    uint8_t in(uint16_t port) { return onIn ? onIn(context, port) : uint8_t(port >> 8); }
    void out(uint16_t port, uint8_t v) {
        if (onOut) onOut(context, port, v);
    }
    void trap(Z80State& s) {
        if (onTrap) onTrap(context, s);
    }
};

}  // namespace morvix
