// What the debugger shows of the machine and what it changes between two
// steps: listing and dump lines, the trace file, patching, loading and
// filling memory, and its runs to a breakpoint. None of it is on the
// emulation path: the debugger drives the machine through runMachine like
// any other host, one instruction at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "machine/machine.h"

namespace morvix {

// The four bytes from `address` as the processor reads them (wrapping at 0xFFFF).
void peekInstruction(const Machine& m, uint16_t address, uint8_t bytes[4]);
// The listing line of the instruction at `address`; returns its length.
int machineListingLine(const Machine& m, uint16_t address, std::string& line);
// "%04x", then a tab and "%02x" for each of the 16 bytes, two spaces and the
// bytes as characters ("." for the control characters, DEL included, and
// from 0x80 up).
std::string hexDumpLine(uint16_t address, const uint8_t bytes[16]);

// The dump range: from `address` up to 4096 bytes further, never beyond 0xFFFF.
std::vector<std::string> listingLines(const Machine& m, uint16_t address);
std::vector<std::string> hexLines(const Machine& m, uint16_t address);
// The EF9345's 16 KB, 1024 lines from offset 0.
std::vector<std::string> videoRamLines(const Ef9345& v);
// The latches of ports 0x80-0x8F (keyboard rows), 0xA0-0xAF (sound) and 0xC0-0xCF (EF9345).
std::vector<std::string> portLines(const Machine& m);

// The PC trace, oldest first: one listing line per entry, each ended by '\n'.
inline constexpr const char* traceFileName = "morvix_trace.txt";
std::string traceText(const Machine& m);
// Creates or replaces `path` with the trace. False with `error` naming the file and the reason.
bool writeTraceFile(const Machine& m, const std::string& path, std::string& error);

// Writes one byte with the write floor lowered, so that the ROM in use changes
// too; the other limits of the memory map still hold.
void patchByte(Machine& m, uint16_t address, uint8_t value);
// Writes `count` bytes from `address` upward (wrapping) with the normal
// floor: RAM only.
void fillMemory(Machine& m, uint16_t address, uint8_t value, int count = 4096);

struct BinaryLoad {
    bool loaded = false;
    size_t bytes = 0;        // how many were written
    bool truncated = false;  // the file holds more than the 64 KB address space
    std::string error;       // naming the file, when nothing was loaded
};
inline constexpr size_t maxBinarySize = 65536;
// Writes the file's bytes from `address` upward (wrapping at 0xFFFF) with the
// floor lowered, as patchByte does.
BinaryLoad loadBinaryFile(Machine& m, const std::string& path, uint16_t address);

// An edit box's number: the hexadecimal digits at the start of its first
// `digits` characters; 0 when there are none.
unsigned leadingHex(const std::string& text, int digits);

// The address after the instruction at PC when it is a CALL or a HALT (where
// a step over stops), otherwise -1.
int stepOverAddress(const Machine& m);

// Runs up to `steps` single instructions. With `stopAddress` at 0 or above,
// stops after the first instruction that leaves PC there: true then.
bool debugRun(Machine& m, int steps, int stopAddress);

}  // namespace morvix
