/*
 * Turns the machine's memory, video RAM, port latches and PC trace into text for a debugger, and
 * carries out its memory edits and short runs. The views take the machine as const and go through
 * the same two line builders, one for disassembly and one for hex. The edits go through
 * writeMemory, so the memory map applies to them; those that may change the ROM lower
 * romWriteFloor just for the write and then put it back to 0x4000.
 */
#include "machine/debug_view.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cpu/disassembler.h"
#include "persistence/read_file.h"
#include "persistence/replace_file.h"

namespace morvix {

// Four bytes hold the longest Z80 instruction, so the disassembler can be given them before the
// length is known.
void peekInstruction(const Machine& m, uint16_t address, uint8_t bytes[4]) {
    for (int i = 0; i < 4; ++i) bytes[i] = readMemory(m, uint16_t(address + i));
}

int machineListingLine(const Machine& m, uint16_t address, std::string& line) {
    uint8_t bytes[4];
    peekInstruction(m, address, bytes);
    return listingLine(address, bytes, line);
}

std::string hexDumpLine(uint16_t address, const uint8_t bytes[16]) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%04x", unsigned(address));
    std::string line = buffer;
    for (int i = 0; i < 16; ++i) {
        std::snprintf(buffer, sizeof buffer, "\t%02x", unsigned(bytes[i]));
        line += buffer;
    }
    line += "  ";
    // 0x20 to 0x7E are shown as they are, so 0x41 gives "A" and 0x7F a dot.
    for (int i = 0; i < 16; ++i) line += bytes[i] < 0x20 || bytes[i] >= 0x7F ? '.' : char(bytes[i]);
    return line;
}

namespace {

// Computed in 32 bits so that the sum cannot wrap: from 0xF800 it is 0x10800, cut to 0xFFFF. The
// end is exclusive.
uint32_t dumpEnd(uint16_t address) { return std::min<uint32_t>(uint32_t(address) + 4096, 0xFFFF); }

}  // namespace

std::vector<std::string> listingLines(const Machine& m, uint16_t address) {
    std::vector<std::string> lines;
    std::string line;
    for (uint32_t a = address, end = dumpEnd(address); a < end;) {
        // Advances by the instruction's length, so a start in the middle of an instruction decodes
        // from there.
        a += uint32_t(machineListingLine(m, uint16_t(a), line));
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> hexLines(const Machine& m, uint16_t address) {
    std::vector<std::string> lines;
    uint8_t bytes[16];
    for (uint32_t a = address, end = dumpEnd(address); a < end; a += 16) {
        // The last line may run past the end of the range, and the cast then wraps its addresses
        // to 0x0000.
        for (int i = 0; i < 16; ++i) bytes[i] = readMemory(m, uint16_t(a + i));
        lines.push_back(hexDumpLine(uint16_t(a), bytes));
    }
    return lines;
}

std::vector<std::string> videoRamLines(const Ef9345& v) {
    std::vector<std::string> lines;
    lines.reserve(sizeof v.videoRam / 16);
    for (size_t offset = 0; offset < sizeof v.videoRam; offset += 16)
        lines.push_back(hexDumpLine(uint16_t(offset), v.videoRam + offset));
    return lines;
}

std::vector<std::string> portLines(const Machine& m) {
    std::vector<std::string> lines;
    // Takes the latches directly: readPort would return 0 for the sound ports, and for 0xCF it
    // would go through videoDataRead.
    for (int first : {0x80, 0xA0, 0xC0}) lines.push_back(hexDumpLine(uint16_t(first), m.ports.portLatch + first));
    return lines;
}

std::string traceText(const Machine& m) {
    const Scheduler& sc = m.sched;
    std::string text, line;
    text.reserve(size_t(pcTraceSize) * 40);
    for (int i = 1; i <= pcTraceSize; ++i) {
        // pcTraceIndex is the newest entry of the ring, so the one after it is the oldest and the
        // last turn of the loop lands on the newest. Only addresses are recorded: the instructions
        // are decoded from memory as it is now.
        machineListingLine(m, uint16_t(sc.pcTrace[(sc.pcTraceIndex + i) % pcTraceSize]), line);
        text += line;
        text += '\n';
    }
    return text;
}

bool writeTraceFile(const Machine& m, const std::string& path, std::string& error) {
    std::string text = traceText(m);
    if (int err = replaceFile(path, text.data(), text.size())) {
        error = inQuotes(path) + ": " + writeErrorText(err);
        return false;
    }
    return true;
}

void patchByte(Machine& m, uint16_t address, uint8_t value) {
    m.mem.romWriteFloor = 0;
    writeMemory(m, address, value);
    m.mem.romWriteFloor = 0x4000;
}

void fillMemory(Machine& m, uint16_t address, uint8_t value, int count) {
    for (int i = 0; i < count; ++i) writeMemory(m, uint16_t(address + i), value);
}

BinaryLoad loadBinaryFile(Machine& m, const std::string& path, uint16_t address) {
    BinaryLoad result;
    // On a read error the function returns before the floor is lowered, with memory unchanged.
    std::vector<uint8_t> bytes;
    // One byte more than the address space tells a file that does not fit.
    if (ReadResult r = readFileStart(path, maxBinarySize + 1, bytes); !r) {
        result.error = inQuotes(path) + ": " + r.reason;
        return result;
    }
    if (bytes.size() > maxBinarySize) {
        bytes.resize(maxBinarySize);
        result.truncated = true;
    }
    m.mem.romWriteFloor = 0;
    for (size_t i = 0; i < bytes.size(); ++i) writeMemory(m, uint16_t(address + i), bytes[i]);
    m.mem.romWriteFloor = 0x4000;
    result.loaded = true;
    result.bytes = bytes.size();
    return result;
}

// Stops at the first character that is not a hex digit: "3F0G" with 4 digits gives 0x3F0.
unsigned leadingHex(const std::string& text, int digits) {
    unsigned value = 0;
    for (int i = 0; i < digits && i < int(text.size()); ++i) {
        char c = text[size_t(i)];
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else break;
        value = value * 16 + unsigned(d);
    }
    return value;
}

int stepOverAddress(const Machine& m) {
    uint8_t bytes[4];
    peekInstruction(m, m.cpu.pc, bytes);
    std::string text;
    int length = disassemble(bytes, text);
    // Searching the text also catches the conditional calls.
    if (text.find("CALL") == std::string::npos && text.find("HALT") == std::string::npos) return -1;
    // The cast wraps at 0xFFFF and keeps the result from ever being the -1 that means no step
    // over.
    return uint16_t(m.cpu.pc + length);
}

bool debugRun(Machine& m, int steps, int stopAddress) {
    for (int i = 0; i < steps; ++i) {
        // A budget of 1 cycle runs one instruction, as a step is charged at least 2. One of 4
        // cycles leaves a carry of 3, and runMachine then takes the target as 1 again.
        runMachine(m, 1);
        if (m.cpu.pc == stopAddress) return true;
    }
    return false;
}

}  // namespace morvix
