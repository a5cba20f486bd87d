// cpm-run: runs a CP/M .COM program on the MORVIX Z80 core with 64 KB of
// flat memory and the two console calls of the BDOS. See README.md.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/number_arg.h"
#include "cpu/flat_bus.h"
#include "persistence/read_file.h"

using namespace morvix;

namespace {

constexpr uint16_t tpa = 0x0100;
constexpr uint16_t commandTail = 0x0080;
constexpr uint16_t bdosEntry = 0xFE00;  // also the top of the program area, read from 0x0006

enum class End { Running, WarmBoot, Halted, Limit };

// 2 for a usage error, as the other tools have it.
enum ExitCode { exitDone = 0, exitFile = 1, exitUsage = 2, exitLimit = 3, exitHalted = 4 };

// The flat bus with every instruction counted (see Z80CountingBus).
struct CpmBus : FlatBus {
    uint64_t instructions = 0;
};

struct Console {
    End end = End::Running;
    CpmBus* bus = nullptr;
    int32_t budgetLeft = 0;  // what the ending call had left when the program ended
};

// Page zero starts with ED FE (trap) for the warm boot; the BDOS stub at
// bdosEntry is ED FE then RET. Ending the program ends the call at once,
// remembering what was left of its budget so that the cycles stay exact.
void trap(void* context, Z80State& s) {
    auto& con = *static_cast<Console*>(context);
    auto endProgram = [&] {
        con.end = End::WarmBoot;
        con.budgetLeft = s.cycleBudget;
        s.cycleBudget = 0;
    };
    if (s.pc == 0x0002) return endProgram();
    if (s.pc != uint16_t(bdosEntry + 2)) return;
    uint8_t function = uint8_t(s.bc);
    switch (function) {
        case 0: endProgram(); break;
        case 2: std::putchar(uint8_t(s.de)); break;
        case 9:
            for (uint16_t a = s.de, n = 0; con.bus->mem[a] != '$' && n < 0xFFFF; ++a, ++n)
                std::putchar(con.bus->mem[a]);
            break;
        default: break;  // everything else answers 0
    }
    s.setA(0);
    s.hl = 0;
}

void usage(std::FILE* out) {
    std::fputs(
        "usage: cpm-run [--step] [--max N] program.com [arguments...]\n"
        "Runs a CP/M program on the MORVIX Z80 core: loaded at 0x0100, the\n"
        "arguments in its command tail, BDOS calls 2 (print E) and 9 (print the\n"
        "$-terminated string at DE) to standard output; the program ends by\n"
        "jumping to 0x0000 or calling BDOS 0.\n"
        "  --step    one instruction per call of the core, as a machine that\n"
        "            looks at its devices between instructions would run it\n"
        "            (by default the core runs with a long budget)\n"
        "  --max N   stop after N instructions (decimal, 0x1234 or 1234h)\n"
        "  --help    this text\n"
        "The instructions, emulated cycles, host time and speeds are printed on\n"
        "standard error at the end.\n"
        "Exit status: 0 a normal end, 1 the program cannot be read, 2 usage error,\n"
        "3 stopped by --max, 4 the program executed a HALT.\n",
        out);
}

}  // namespace

int main(int argc, char** argv) {
    unsigned long long maxSteps = ~0ULL;
    bool stepMode = false;
    const char* path = nullptr;
    std::string tail;
    for (int k = 1; k < argc; ++k) {
        std::string arg = argv[k];
        if (path) {  // the program's own arguments
            tail += " " + arg;
        } else if (arg == "--help" || arg == "-h") {
            usage(stdout);
            return 0;
        } else if (arg == "--step") {
            stepMode = true;
        } else if (arg == "--max") {
            unsigned long count = 0;
            if (k + 1 >= argc || !parseNumber(argv[k + 1], ~0UL, count)) {
                std::fprintf(stderr, "cpm-run: --max needs an instruction count (decimal, 0x1234 or 1234h)%s%s%s\n",
                             k + 1 < argc ? ", not '" : "", k + 1 < argc ? argv[k + 1] : "", k + 1 < argc ? "'" : "");
                return exitUsage;
            }
            maxSteps = count;
            ++k;
        } else if (!arg.empty() && arg[0] == '-') {
            usage(stderr);
            return exitUsage;
        } else {
            path = argv[k];
        }
    }
    if (!path) {
        usage(stderr);
        return exitUsage;
    }
    // The command processor's form: upper case, at most 127 characters.
    if (tail.size() > 127) {
        std::fprintf(stderr, "cpm-run: the arguments are longer than a command tail (127 characters)\n");
        return exitUsage;
    }
    for (char& c : tail) c = char(std::toupper(uint8_t(c)));

    auto bus = std::make_unique<CpmBus>();
    std::vector<uint8_t> program;
    if (ReadResult r = readWholeFile(path, bdosEntry - tpa, program); !r) {
        if (r.status == ReadStatus::tooLarge)
            std::fprintf(stderr, "cpm-run: %s does not fit below 0x%04X\n", path, bdosEntry);
        else
            std::fprintf(stderr, "cpm-run: cannot read %s: %s\n", path, r.reason.c_str());
        return exitFile;
    }
    std::memcpy(bus->mem + tpa, program.data(), program.size());

    // Page zero: the warm-boot trap, JP to the BDOS at 0x0005, the command tail.
    uint8_t* m = bus->mem;
    m[0x0000] = 0xED;
    m[0x0001] = 0xFE;
    m[0x0005] = 0xC3;
    m[0x0006] = uint8_t(bdosEntry);
    m[0x0007] = uint8_t(bdosEntry >> 8);
    m[commandTail] = uint8_t(tail.size());
    std::memcpy(m + commandTail + 1, tail.data(), tail.size());
    m[bdosEntry] = 0xED;
    m[bdosEntry + 1] = 0xFE;
    m[bdosEntry + 2] = 0xC9;

    Console con;
    con.bus = bus.get();
    bus->context = &con;
    bus->onTrap = trap;

    Z80State s;
    cpuReset(s);
    s.pc = tpa;
    s.sp = bdosEntry - 2;  // a RET from the program goes to 0x0000
    m[s.sp] = 0;
    m[s.sp + 1] = 0;

    // The core runs in chunks of cycles. Counting instructions takes a host
    // register from the interpreter (up to a tenth of its speed, by the
    // program), so past the first 16 chunks only every 16th is counted and
    // the rest estimated from its rate, unless there is a limit to honour.
    const bool countAll = stepMode || maxSteps != ~0ULL;
    constexpr int32_t chunkCycles = 1 << 20;
    constexpr uint64_t countedEvery = 16;
    FlatBus& plainBus = *bus;
    uint64_t cycles = 0, chunks = 0;
    double estimate = 0, rate = 0;  // uncounted instructions; the last counted chunk's per cycle
    auto start = std::chrono::steady_clock::now();
    while (con.end == End::Running) {
        if (bus->instructions >= maxSteps) {
            con.end = End::Limit;
            break;
        }
        // Instructions cost 4 cycles or more (the trap less), so a budget of
        // what is left to run stops close to the limit, and single steps
        // reach it (an EI brings the instruction after it along).
        uint64_t left = maxSteps - bus->instructions;
        int32_t budget = stepMode || left < 64 ? 1 : int32_t(std::min<uint64_t>(left, chunkCycles));
        bool counted = countAll || chunks < countedEvery || chunks % countedEvery == 0;
        ++chunks;
        uint64_t before = bus->instructions;
        int32_t rest = counted ? cpuExecute(s, *bus, budget) : cpuExecute(s, plainBus, budget);
        if (con.end == End::WarmBoot) rest = con.budgetLeft;
        uint64_t used = uint64_t(int64_t(budget) - rest);
        cycles += used;
        if (counted && used > 0)
            rate = double(bus->instructions - before) / double(used);
        else if (!counted)
            estimate += double(used) * rate;
        if (s.iff & iffHalted) con.end = End::Halted;
    }
    bool estimated = chunks > countedEvery && !countAll;
    uint64_t instructions = bus->instructions + uint64_t(estimate + 0.5);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fflush(stdout);

    if (con.end == End::Halted) std::fprintf(stderr, "cpm-run: HALT at 0x%04X\n", s.pc);
    if (con.end == End::Limit)
        std::fprintf(stderr, "cpm-run: stopped after %llu instructions\n", (unsigned long long)instructions);
    double perSecond = seconds > 0 ? 1.0 / seconds / 1e6 : 0.0;
    std::fprintf(stderr, "%s%llu instructions%s, %llu cycles in %.3f s: %.1f M instr/s, %.1f MHz emulated (%s)\n",
                 estimated ? "about " : "", (unsigned long long)instructions,
                 estimated ? " (counted in every 16th chunk of the run, the rest estimated)" : "", (unsigned long long)cycles, seconds,
                 double(instructions) * perSecond, double(cycles) * perSecond,
                 stepMode ? "one instruction per call" : "long budget");
    if (con.end == End::Limit) return exitLimit;
    if (con.end == End::Halted) return exitHalted;
    return exitDone;
}
