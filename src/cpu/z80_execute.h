// Instruction execution, included by z80.h (templates over the bus type).
// Placeholder until the instruction sets land.
#pragma once

namespace morvix {

template <Z80Bus Bus>
int32_t cpuExecute(Z80State& s, Bus&, int32_t budget) {
    s.cycleBudget = budget;
    if (budget > 0) s.cycleBudget -= 4;
    return s.cycleBudget;
}

template <Z80Bus Bus>
void cpuInterrupt(Z80State&, Bus&, uint16_t) {}

}  // namespace morvix
