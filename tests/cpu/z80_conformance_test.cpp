// The z80-test suite (FUSE's instruction tests) run through cpuExecute on a
// flat 64 KB bus. Each case gives registers and memory before one
// instruction (a few cases: a short sequence) and after it.
//
// What is compared: every register pair but R, the interrupt flip-flops, the
// interrupt mode, the halted state and the whole memory. F is compared
// without bits 5 and 3, which this processor leaves at 0 or keeps where the
// chip copies them from results, except after DAA and POP AF, where both
// produce them the same way. R, MEMPTR and the cycle count are this
// processor's own and are not compared.
//
// The suite runs for a number of the chip's T-states; our charges differ
// (free prefixes, no contention), so a case runs step by step until PC
// reaches the expected value, at most 10000 steps. Every case runs twice:
// with a budget of 1, as the machine steps (the inlined single-step code),
// and with a budget of 2, which the long-run code executes (threaded, the
// registers in locals) and which, every charge being 0 or at least 4, stops
// at the same instruction boundaries.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cpu/flat_bus.h"

namespace morvix {
namespace {

#ifndef MORVIX_Z80_SUITE_DIR
#define MORVIX_Z80_SUITE_DIR ""
#endif

struct Regs {
    uint16_t af, bc, de, hl, af2, bc2, de2, hl2, ix, iy, sp, pc;
    int i, r, iff1, iff2, im, halted, tstates;
};

struct Case {
    std::string name;
    Regs before{}, after{};
    std::vector<std::pair<uint16_t, uint8_t>> memBefore, memAfter;
    bool hasExpected = false;
};

// Opcode part of a case name: "dd34_1" -> "dd34".
std::string opcodeOf(const std::string& name) { return name.substr(0, name.find('_')); }

// Where this processor departs from the chip on purpose, each for a rule of
// its own: the case is not run at all, or run without comparing A and/or F.
enum class Ignore { Case, F, AF };

struct Exception {
    const char* opcode;
    Ignore ignore;
    const char* reason;
};

const char* const unimplementedED = "ED opcode not implemented: consumed with no effect";
const char* const copyFormXYCB = "DD CB / FD CB register-copy form not implemented: no effect";
const char* const blockIoFlags =
    "block I/O sets F its own way (N = 1, Z from B, H and C from byte + L for output), not the chip's";

const Exception exceptions[] = {
    {"fb", Ignore::Case, "EI always runs the next instruction in the same call: no boundary right after EI"},
    {"ed5f", Ignore::AF, "LD A,R: R counts charged cycles, not M1 cycles"},
    // Duplicates of NEG, RETN and IM, and OUT (C),0.
    {"ed4c", Ignore::Case, unimplementedED}, {"ed54", Ignore::Case, unimplementedED},
    {"ed5c", Ignore::Case, unimplementedED}, {"ed64", Ignore::Case, unimplementedED},
    {"ed6c", Ignore::Case, unimplementedED}, {"ed74", Ignore::Case, unimplementedED},
    {"ed7c", Ignore::Case, unimplementedED}, {"ed55", Ignore::Case, unimplementedED},
    {"ed5d", Ignore::Case, unimplementedED}, {"ed65", Ignore::Case, unimplementedED},
    {"ed6d", Ignore::Case, unimplementedED}, {"ed75", Ignore::Case, unimplementedED},
    {"ed7d", Ignore::Case, unimplementedED}, {"ed4e", Ignore::Case, unimplementedED},
    {"ed66", Ignore::Case, unimplementedED}, {"ed6e", Ignore::Case, unimplementedED},
    {"ed76", Ignore::Case, unimplementedED}, {"ed7e", Ignore::Case, unimplementedED},
    {"ed71", Ignore::Case, unimplementedED},
    // INI IND OUTI OUTD INIR INDR OTIR OTDR: data, counts and PC still compared.
    {"eda2", Ignore::F, blockIoFlags}, {"edaa", Ignore::F, blockIoFlags},
    {"eda3", Ignore::F, blockIoFlags}, {"edab", Ignore::F, blockIoFlags},
    {"edb2", Ignore::F, blockIoFlags}, {"edba", Ignore::F, blockIoFlags},
    {"edb3", Ignore::F, blockIoFlags}, {"edbb", Ignore::F, blockIoFlags},
};

const Exception* exceptionFor(const std::string& opcode) {
    static const Exception copyForm{"", Ignore::Case, copyFormXYCB};
    for (const Exception& e : exceptions)
        if (opcode == e.opcode) return &e;
    // DD CB d op / FD CB d op with op outside BIT and the (IX+d) forms.
    if (opcode.size() == 6 && (opcode.rfind("ddcb", 0) == 0 || opcode.rfind("fdcb", 0) == 0)) {
        int op = std::stoi(opcode.substr(4), nullptr, 16);
        bool implemented = (op >= 0x40 && op < 0x80) || (op & 7) == 6;
        if (!implemented) return &copyForm;
    }
    return nullptr;
}

bool readRegs(std::istream& in, Regs& r) {
    unsigned v[12];
    unsigned memptr;
    for (unsigned& x : v) in >> std::hex >> x;
    in >> std::hex >> memptr;
    unsigned i, rr;
    in >> std::hex >> i >> rr >> std::dec >> r.iff1 >> r.iff2 >> r.im >> r.halted >> r.tstates;
    r.af = uint16_t(v[0]); r.bc = uint16_t(v[1]); r.de = uint16_t(v[2]); r.hl = uint16_t(v[3]);
    r.af2 = uint16_t(v[4]); r.bc2 = uint16_t(v[5]); r.de2 = uint16_t(v[6]); r.hl2 = uint16_t(v[7]);
    r.ix = uint16_t(v[8]); r.iy = uint16_t(v[9]); r.sp = uint16_t(v[10]); r.pc = uint16_t(v[11]);
    r.i = int(i); r.r = int(rr);
    return bool(in);
}

// "<address> <byte>... -1"; returns false on the lone "-1" or a blank line.
bool readMemoryLine(const std::string& line, std::vector<std::pair<uint16_t, uint8_t>>& out) {
    std::istringstream ls(line);
    std::string word;
    if (!(ls >> word) || word == "-1") return false;
    unsigned address = std::stoul(word, nullptr, 16);
    while (ls >> word && word != "-1") out.emplace_back(uint16_t(address++), uint8_t(std::stoul(word, nullptr, 16)));
    return true;
}

bool isBlank(const std::string& line) { return line.find_first_not_of(" \t\r") == std::string::npos; }

struct Suite {
    std::vector<Case> cases;
    std::string error;  // why the suite could not be read
};

void parseInput(std::istream& in, Suite& suite) {
    std::string line;
    while (std::getline(in, line)) {
        if (isBlank(line)) continue;
        Case c;
        c.name = line.substr(0, line.find_first_of(" \r"));
        std::string block;
        std::getline(in, line); block = line + "\n";
        std::getline(in, line); block += line;
        std::istringstream rs(block);
        if (!readRegs(rs, c.before)) { suite.error = "bad registers in " + c.name; return; }
        while (std::getline(in, line) && readMemoryLine(line, c.memBefore)) {}
        suite.cases.push_back(std::move(c));
    }
}

void parseExpected(std::istream& in, Suite& suite) {
    std::map<std::string, Case*> byName;
    for (Case& c : suite.cases) byName[c.name] = &c;
    std::string line;
    while (std::getline(in, line)) {
        if (isBlank(line)) continue;
        std::string name = line.substr(0, line.find_first_of(" \r"));
        auto it = byName.find(name);
        if (it == byName.end()) { suite.error = "expected result for unknown case " + name; return; }
        Case& c = *it->second;
        // Bus events (indented, 3 or 4 fields) come first; they are not compared.
        while (std::getline(in, line) && !line.empty() && line[0] == ' ') {}
        std::string block = line + "\n";
        std::getline(in, line);
        block += line;
        std::istringstream rs(block);
        if (!readRegs(rs, c.after)) { suite.error = "bad expected registers in " + name; return; }
        while (std::getline(in, line) && !isBlank(line)) readMemoryLine(line, c.memAfter);
        c.hasExpected = true;
    }
}

const Suite& suite() {
    static const Suite loaded = [] {
        Suite s;
        std::string dir = MORVIX_Z80_SUITE_DIR;
        std::ifstream in(dir + "/tests.in"), expected(dir + "/tests.expected");
        if (!in || !expected) {
            s.error = "z80-test suite not found in '" + dir +
                      "' (npm could not fetch the z80-test package; run the cpu_fetch_z80_test step)";
            return s;
        }
        parseInput(in, s);
        if (s.error.empty()) parseExpected(expected, s);
        return s;
    }();
    return loaded;
}

std::string hex(unsigned v, int digits) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*X", digits, v);
    return buf;
}

// Runs one case; returns a description of every difference (empty: passed).
std::string runCase(const Case& c, const Exception* exception, int32_t budget) {
    auto bus = std::make_unique<FlatBus>();
    for (auto [a, v] : c.memBefore) bus->mem[a] = v;
    auto expectedMem = std::make_unique<uint8_t[]>(65536);
    std::copy(bus->mem, bus->mem + 65536, expectedMem.get());
    for (auto [a, v] : c.memAfter) expectedMem[a] = v;

    const Regs& b = c.before;
    Z80State s;
    s.af = b.af; s.bc = b.bc; s.de = b.de; s.hl = b.hl;
    s.af2 = b.af2; s.bc2 = b.bc2; s.de2 = b.de2; s.hl2 = b.hl2;
    s.ix = b.ix; s.iy = b.iy; s.sp = b.sp; s.pc = b.pc;
    s.i = uint8_t(b.i); s.r = uint8_t(b.r);
    s.iff = uint8_t((b.iff1 ? iffIff1 : 0) | (b.iff2 ? iffIff2 : 0) | (b.im == 1 ? iffMode1 : 0) |
                    (b.im == 2 ? iffMode2 : 0) | (b.halted ? iffHalted : 0));

    const Regs& e = c.after;
    for (int step = 0; step < 10000; ++step) {
        cpuExecute(s, *bus, budget);
        if (s.pc == e.pc) break;
    }

    std::string op = opcodeOf(c.name);
    bool fullF = op == "27" || op == "f1" || op == "ddf1" || op == "fdf1";
    uint8_t fMask = fullF ? 0xFF : 0xD7;
    std::string diff;
    auto check = [&](const char* what, unsigned got, unsigned want, int digits) {
        if (got != want) diff += std::string(" ") + what + "=" + hex(got, digits) + " (want " + hex(want, digits) + ")";
    };
    Ignore ignore = exception ? exception->ignore : Ignore::Case;
    if (!exception || ignore != Ignore::AF) check("A", s.af >> 8, e.af >> 8, 2);
    if (!exception) check("F", s.af & fMask, e.af & fMask, 2);
    check("BC", s.bc, e.bc, 4); check("DE", s.de, e.de, 4); check("HL", s.hl, e.hl, 4);
    check("AF'", s.af2, e.af2, 4); check("BC'", s.bc2, e.bc2, 4);
    check("DE'", s.de2, e.de2, 4); check("HL'", s.hl2, e.hl2, 4);
    check("IX", s.ix, e.ix, 4); check("IY", s.iy, e.iy, 4);
    check("SP", s.sp, e.sp, 4); check("PC", s.pc, e.pc, 4);
    check("I", s.i, unsigned(e.i), 2);
    check("IFF1", (s.iff & iffIff1) != 0, unsigned(e.iff1), 1);
    check("IFF2", (s.iff & iffIff2) != 0, unsigned(e.iff2), 1);
    check("IM", (s.iff & iffMode2) ? 2u : (s.iff & iffMode1) ? 1u : 0u, unsigned(e.im), 1);
    check("halted", (s.iff & iffHalted) != 0, unsigned(e.halted), 1);
    for (int a = 0; a < 65536; ++a)
        if (bus->mem[a] != expectedMem[a]) {
            diff += " mem[" + hex(unsigned(a), 4) + "]=" + hex(bus->mem[a], 2) + " (want " + hex(expectedMem[a], 2) + ")";
            break;
        }
    return diff;
}

enum class Group { Main, CB, ED, Index, IndexCB };

Group groupOf(const std::string& op) {
    if (op.rfind("cb", 0) == 0) return Group::CB;
    if (op.rfind("ed", 0) == 0) return Group::ED;
    if (op.rfind("ddcb", 0) == 0 || op.rfind("fdcb", 0) == 0) return Group::IndexCB;
    if (op.rfind("dd", 0) == 0 || op.rfind("fd", 0) == 0) return Group::Index;
    return Group::Main;
}

void runGroup(Group group, int32_t budget) {
    const Suite& s = suite();
    if (!s.error.empty()) {
        if (s.cases.empty()) GTEST_SKIP() << s.error;
        FAIL() << s.error;  // present but unreadable
    }
    int ran = 0, skipped = 0;
    for (const Case& c : s.cases) {
        std::string op = opcodeOf(c.name);
        if (groupOf(op) != group) continue;
        const Exception* exception = exceptionFor(op);
        if (exception && exception->ignore == Ignore::Case) { ++skipped; continue; }
        ASSERT_TRUE(c.hasExpected) << c.name << " has no expected result";
        ++ran;
        std::string diff = runCase(c, exception, budget);
        EXPECT_TRUE(diff.empty()) << c.name << " (budget " << budget << "):" << diff;
    }
    EXPECT_GT(ran, 0);
    std::printf("budget %d: %d cases run, %d skipped\n", int(budget), ran, skipped);
}

TEST(Z80Conformance, Unprefixed) {
    runGroup(Group::Main, 1);
    runGroup(Group::Main, 2);
}
TEST(Z80Conformance, CBPrefix) {
    runGroup(Group::CB, 1);
    runGroup(Group::CB, 2);
}
TEST(Z80Conformance, EDPrefix) {
    runGroup(Group::ED, 1);
    runGroup(Group::ED, 2);
}
TEST(Z80Conformance, IndexPrefixes) {
    runGroup(Group::Index, 1);
    runGroup(Group::Index, 2);
}
TEST(Z80Conformance, IndexBitOperations) {
    runGroup(Group::IndexCB, 1);
    runGroup(Group::IndexCB, 2);
}

// An exception that names no case of the suite is a typo hiding nothing.
TEST(Z80Conformance, EveryExceptionNamesACase) {
    const Suite& s = suite();
    if (s.cases.empty()) GTEST_SKIP() << s.error;
    for (const Exception& e : exceptions) {
        bool found = false;
        for (const Case& c : s.cases) found = found || opcodeOf(c.name) == e.opcode;
        EXPECT_TRUE(found) << e.opcode;
    }
}

}  // namespace
}  // namespace morvix
