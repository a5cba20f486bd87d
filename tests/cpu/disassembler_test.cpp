// The disassembler: its texts for the forms and house conventions, the
// lengths of every table entry, and those lengths against how far the
// processor itself moves PC over each instruction.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "cpu/disassembler.h"
#include "cpu/flat_bus.h"

namespace morvix {
namespace {

struct Disassembled {
    std::string text;
    int length;
};

Disassembled disassembleBytes(std::vector<uint8_t> bytes) {
    bytes.resize(4, 0);
    Disassembled d;
    d.length = disassemble(bytes.data(), d.text);
    return d;
}

TEST(Disassembler, TextsAndLengths) {
    struct Case {
        std::vector<uint8_t> bytes;
        const char* text;
        int length;
    };
    const Case cases[] = {
        {{0xC3, 0x00, 0x10}, "JP 1000h", 3},
        {{0x18, 0xFE}, "JR -02h", 2},
        {{0x3E, 0x07}, "LD A,07h", 2},
        {{0xDD, 0x36, 0x05, 0x3F}, "LD (IX+05h),3Fh", 4},
        {{0xDD, 0x7E, 0xFE}, "LD A,(IX+FEh)", 3},
        {{0xFD, 0xCB, 0xFE, 0x46}, "BIT 0,(IY-02h)", 4},
        {{0xDD, 0xCB, 0x05, 0xFE}, "SET 7,(IX+05h)", 4},
        {{0xDD, 0xCB, 0x05, 0x00}, "RLC B", 4},
        {{0xDD, 0x29}, "ADD IX,IX", 2},
        {{0xED, 0xB0}, "LDIR", 2},
        {{0xED, 0x00}, "DB EDh,00h", 2},
        {{0xED, 0xFE}, "DB EDh,FEh", 2},
        {{0xED, 0x43, 0x34, 0x12}, "LD (1234h),BC", 4},
        {{0xED, 0x70}, "IN F,(C)", 2},
        {{0x18, 0x80}, "JR -80h", 2},
        {{0x18, 0x7F}, "JR +7Fh", 2},
        {{0x10, 0x00}, "DJNZ +00h", 2},
        {{0x38, 0xFB}, "JR C,-05h", 2},
        {{0xDD, 0x64}, "LD IXh,IXh", 2},
        {{0xFD, 0x2C}, "INC IYl", 2},
        {{0xDD, 0x26, 0x9A}, "LD IXh,9Ah", 3},
        {{0xDD, 0x66, 0x01}, "LD H,(IX+01h)", 3},
        {{0xFD, 0x75, 0x80}, "LD (IY+80h),L", 3},
        // A prefix the processor passes over is a step of its own.
        {{0xDD, 0xDD, 0x21}, "PFX_DD", 1},
        {{0xDD, 0xFD, 0x21}, "PFX_DD", 1},
        {{0xFD, 0xDD, 0x21}, "PFX_FD", 1},
        {{0xFD, 0xFD, 0xCB}, "PFX_FD", 1},
        {{0xED, 0xED, 0x44}, "PFX_ED", 1},
        {{0xFD, 0xED, 0x44}, "PFX_ED", 2},
        {{0xDD, 0x01, 0x34, 0x12}, "LD BC,1234h", 4},
        {{0xDD, 0xEB}, "EX DE,HL", 2},
        {{0xFD, 0xE9}, "LD PC,IY", 2},
        {{0xFD, 0xE3}, "EX IY,(SP)", 2},
        {{0x80}, "ADD B", 1},
        {{0x8E}, "ADC (HL)", 1},
        {{0x9F}, "SBC A", 1},
        {{0xFE, 0x0D}, "CP 0Dh", 2},
        {{0xD3, 0xAF}, "OUTA (AFh)", 2},
        {{0xDB, 0x80}, "INA (80h)", 2},
        {{0xE9}, "LD PC,HL", 1},
        {{0xE3}, "EX HL,(SP)", 1},
        {{0x08}, "EX AF,AF'", 1},
        {{0xFF}, "RST 38h", 1},
        {{0x22, 0xCD, 0xAB}, "LD (ABCDh),HL", 3},
        {{0xEC, 0x00, 0x80}, "CALL PE,8000h", 3},
        {{0xCB, 0x36}, "SLL (HL)", 2},
        {{0xCB, 0x7E}, "BIT 7,(HL)", 2},
        {{0xCB, 0xFF}, "SET 7,A", 2},
        {{0x76}, "HALT", 1},
    };
    for (const Case& c : cases) {
        Disassembled d = disassembleBytes(c.bytes);
        EXPECT_EQ(d.text, c.text) << "bytes " << std::hex << int(c.bytes[0]) << " " << int(c.bytes[1]);
        EXPECT_EQ(d.length, c.length) << c.text;
    }
}

TEST(Disassembler, EveryTableEntryHasALengthInRange) {
    for (int b0 = 0; b0 < 256; ++b0) {
        for (int b1 = 0; b1 < 256; ++b1) {
            int length = disassembleBytes({uint8_t(b0), uint8_t(b1), 0x12, 0x34}).length;
            bool repeatedPrefix = (b0 == 0xED && b1 == 0xED) ||
                                  ((b0 == 0xDD || b0 == 0xFD) && (b1 == 0xDD || b1 == 0xFD));
            if (repeatedPrefix) {
                EXPECT_EQ(length, 1) << std::hex << b0 << " " << b1;
            } else if (b0 == 0xDD || b0 == 0xFD) {
                EXPECT_TRUE(length >= 2 && length <= 4) << std::hex << b0 << " " << b1;
                for (int b3 = 0; b1 == 0xCB && b3 < 256; ++b3)
                    EXPECT_EQ(disassembleBytes({uint8_t(b0), 0xCB, 0x12, uint8_t(b3)}).length, 4);
            } else if (b0 == 0xED) {
                EXPECT_TRUE(length >= 2 && length <= 4) << std::hex << b1;
            } else if (b0 == 0xCB) {
                EXPECT_EQ(length, 2) << std::hex << b1;
            } else {
                ASSERT_TRUE(length >= 1 && length <= 3) << std::hex << b0;
                break;  // the main table looks at the first byte only
            }
        }
    }
}

TEST(Disassembler, ListingLine) {
    std::string line;
    const uint8_t jp[4] = {0xC3, 0x00, 0x10, 0x55};
    EXPECT_EQ(listingLine(0x0000, jp, line), 3);
    EXPECT_EQ(line, "0000  c30010   \tJP 1000h");
    const uint8_t ix[4] = {0xDD, 0x36, 0x05, 0x3F};
    listingLine(0xFFFE, ix, line);
    EXPECT_EQ(line, "fffe  dd36053f \tLD (IX+05h),3Fh");
    const uint8_t nop[4] = {};
    listingLine(0x4000, nop, line);
    EXPECT_EQ(line, "4000  00       \tNOP");
}

// Runs one instruction placed at `base` in a memory full of HALTs and says
// where PC ends. An instruction that takes more or fewer bytes than its
// listing ends elsewhere, and the HALT after it stops even one that leaves
// its budget unspent (EI, the trap). Word operands and relative jumps are set
// so that every jump, call and return lands on the next instruction.
struct Harness {
    static constexpr uint16_t base = 0x8000;
    static constexpr uint16_t stack = 0xF000;
    static constexpr uint8_t halt = 0x76;
    std::unique_ptr<FlatBus> bus = std::make_unique<FlatBus>();
    Z80State s;

    uint16_t run(const std::vector<uint8_t>& opcode, int length, const std::string& text) {
        std::fill(std::begin(bus->mem), std::end(bus->mem), halt);
        for (size_t i = 0; i < opcode.size(); ++i) bus->mem[base + i] = opcode[i];
        uint16_t next = uint16_t(base + length);
        // Operands are HALT bytes too; the ones a jump takes are set here,
        // at the end of the instruction as listed.
        auto operand = [&](int offset, uint8_t value) {
            if (offset < int(opcode.size()))
                ADD_FAILURE() << text << ": its operand would overlap its opcode";
            else
                bus->mem[uint16_t(base + offset)] = value;
        };
        if (text.find("7676h") != std::string::npos) {
            operand(length - 2, uint8_t(next));
            operand(length - 1, uint8_t(next >> 8));
        }
        if (text.rfind("JR", 0) == 0 || text.rfind("DJNZ", 0) == 0) operand(length - 1, 0);
        cpuReset(s);
        s.setA(halt);
        s.hl = s.ix = s.iy = next;  // LD PC,HL and its index forms
        s.sp = stack;               // RET, RETI, RETN
        bus->mem[stack] = uint8_t(next);
        bus->mem[stack + 1] = uint8_t(next >> 8);
        // Block instructions finish on their first round: BC counts the
        // transfers and compares, B the port ones.
        bool portBlock = opcode.size() > 1 && opcode[0] == 0xED && (opcode[1] & 0xF2) == 0xB2;
        s.bc = portBlock ? 0x0100 : 0x0001;
        s.pc = base;
        cpuExecute(s, *bus, 1);
        return s.pc;
    }
};

// Every opcode of every page: unprefixed, CB, ED, DD, FD, DD CB and FD CB,
// repeated and dropped prefixes included.
TEST(Disassembler, LengthsAgreeWithTheProcessor) {
    Harness h;
    std::vector<std::vector<uint8_t>> instructions;
    for (int op = 0; op < 256; ++op) {
        instructions.push_back({uint8_t(op)});
        for (uint8_t prefix : {0xCB, 0xED, 0xDD, 0xFD}) instructions.push_back({prefix, uint8_t(op)});
        for (uint8_t index : {0xDD, 0xFD}) instructions.push_back({index, 0xCB, 0x05, uint8_t(op)});
    }
    for (const std::vector<uint8_t>& opcode : instructions) {
        uint8_t bytes[4] = {Harness::halt, Harness::halt, Harness::halt, Harness::halt};
        std::copy(opcode.begin(), opcode.end(), bytes);
        std::string text;
        int length = disassemble(bytes, text);
        uint16_t pc = h.run(opcode, length, text);
        uint16_t expected = uint16_t(Harness::base + length);
        if (text == "HALT") {
            expected = uint16_t(expected - 1);  // stays on its opcode
        } else if (text.rfind("RST ", 0) == 0) {
            // The return address pushed is the instruction's end.
            uint16_t pushed = uint16_t(h.bus->mem[h.s.sp] | (h.bus->mem[h.s.sp + 1] << 8));
            EXPECT_EQ(pushed, expected) << text;
            uint8_t op = opcode[0] == 0xDD || opcode[0] == 0xFD ? opcode[1] : opcode[0];
            expected = op & 0x38;
        }
        EXPECT_EQ(pc, expected) << text << " (" << std::hex << int(bytes[0]) << " " << int(bytes[1]) << " "
                                << int(bytes[2]) << " " << int(bytes[3]) << ")";
    }
}

// A listing walked over a byte stream names, one line per step, what the
// processor then does: each line starts where a step starts.
TEST(Disassembler, ListingFollowsTheStepsOverRepeatedPrefixes) {
    struct Case {
        std::vector<uint8_t> bytes;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {{0xDD, 0xDD, 0x21, 0x34, 0x12}, {"PFX_DD", "LD IX,1234h"}},
        {{0xFD, 0xDD, 0x21, 0x34, 0x12}, {"PFX_FD", "LD IX,1234h"}},
        {{0xDD, 0xFD, 0xDD, 0x21, 0x34, 0x12}, {"PFX_DD", "PFX_FD", "LD IX,1234h"}},
        {{0xDD, 0xEB}, {"EX DE,HL"}},
        {{0xED, 0xED, 0x44}, {"PFX_ED", "NEG"}},
        {{0xDD, 0xED, 0x44}, {"PFX_ED", "LD B,H"}},
    };
    for (const Case& c : cases) {
        auto bus = std::make_unique<FlatBus>();
        std::copy(c.bytes.begin(), c.bytes.end(), bus->mem);
        Z80State s;
        cpuReset(s);
        s.hl = 0x5678;
        s.de = 0x9ABC;
        s.setA(0x01);
        std::vector<std::string> listed;
        while (s.pc < c.bytes.size()) {
            std::string text;
            uint16_t start = s.pc;
            int length = disassemble(bus->mem + start, text);
            listed.push_back(text);
            cpuExecute(s, *bus, 1);
            EXPECT_EQ(s.pc, start + length) << text;
            if (s.pc != start + length) break;
        }
        EXPECT_EQ(listed, c.texts);
        // What the last step did, as its text says.
        const std::string& last = c.texts.back();
        if (last == "LD IX,1234h") {
            EXPECT_EQ(s.ix, 0x1234);
            EXPECT_EQ(s.hl, 0x5678);
        } else if (last == "EX DE,HL") {
            EXPECT_EQ(s.hl, 0x9ABC);
            EXPECT_EQ(s.de, 0x5678);
            EXPECT_EQ(s.ix, 0);
        } else if (last == "NEG") {
            EXPECT_EQ(s.a(), 0xFF);
        } else if (last == "LD B,H") {
            EXPECT_EQ(s.bc >> 8, 0x56);
        }
    }
}

}  // namespace
}  // namespace morvix
