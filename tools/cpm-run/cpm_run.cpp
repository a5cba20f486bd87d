// cpm-run: runs a CP/M .COM program on the MORVIX Z80 core with 64 KB of
// flat memory and the two console calls of the BDOS. See README.md.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cpu/flat_bus.h"
#include "persistence/read_file.h"

using namespace morvix;

namespace {

constexpr uint16_t tpa = 0x0100;
constexpr uint16_t bdosEntry = 0xFE00;  // also the top of the program area, read from 0x0006

enum class End { Running, WarmBoot, Halted, Limit };

struct Console {
    End end = End::Running;
    FlatBus* bus = nullptr;
};

// The BDOS stub at bdosEntry is ED FE (trap) then RET.
void bdos(void* context, Z80State& s) {
    auto& con = *static_cast<Console*>(context);
    if (s.pc != uint16_t(bdosEntry + 2)) return;
    uint8_t function = uint8_t(s.bc);
    switch (function) {
        case 0: con.end = End::WarmBoot; break;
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
        "usage: cpm-run [--max N] program.com\n"
        "Runs a CP/M program on the MORVIX Z80 core: loaded at 0x0100, BDOS calls\n"
        "2 (print E) and 9 (print the $-terminated string at DE) go to standard\n"
        "output, the program ends by jumping to 0x0000 or calling BDOS 0.\n"
        "  --max N   stop after N instructions (exit status 3)\n"
        "  --help    this text\n"
        "The instruction count, the host time and the speed are printed on\n"
        "standard error at the end.\n",
        out);
}

}  // namespace

int main(int argc, char** argv) {
    unsigned long long maxSteps = ~0ULL;
    const char* path = nullptr;
    for (int k = 1; k < argc; ++k) {
        std::string arg = argv[k];
        if (arg == "--help" || arg == "-h") {
            usage(stdout);
            return 0;
        } else if (arg == "--max" && k + 1 < argc) {
            char* end = nullptr;
            maxSteps = std::strtoull(argv[++k], &end, 10);
            if (!end || *end) {
                std::fprintf(stderr, "cpm-run: bad instruction count '%s'\n", argv[k]);
                return 1;
            }
        } else if (!arg.empty() && arg[0] == '-') {
            usage(stderr);
            return 1;
        } else if (!path) {
            path = argv[k];
        } else {
            usage(stderr);
            return 1;
        }
    }
    if (!path) {
        usage(stderr);
        return 1;
    }

    auto bus = std::make_unique<FlatBus>();
    std::vector<uint8_t> program;
    if (ReadResult r = readWholeFile(path, bdosEntry - tpa, program); !r) {
        if (r.status == ReadStatus::tooLarge)
            std::fprintf(stderr, "cpm-run: %s does not fit below 0x%04X\n", path, bdosEntry);
        else
            std::fprintf(stderr, "cpm-run: cannot read %s: %s\n", path, r.reason.c_str());
        return 1;
    }
    std::memcpy(bus->mem + tpa, program.data(), program.size());

    // Page zero: a HALT at the warm-boot address, JP to the BDOS at 0x0005.
    uint8_t* m = bus->mem;
    m[0x0000] = 0x76;
    m[0x0005] = 0xC3;
    m[0x0006] = uint8_t(bdosEntry);
    m[0x0007] = uint8_t(bdosEntry >> 8);
    m[bdosEntry] = 0xED;
    m[bdosEntry + 1] = 0xFE;
    m[bdosEntry + 2] = 0xC9;

    Console con;
    con.bus = bus.get();
    bus->context = &con;
    bus->onTrap = bdos;

    Z80State s;
    cpuReset(s);
    s.pc = tpa;
    s.sp = bdosEntry - 2;  // a RET from the program goes to 0x0000
    m[s.sp] = 0;
    m[s.sp + 1] = 0;

    unsigned long long steps = 0;
    auto start = std::chrono::steady_clock::now();
    while (con.end == End::Running) {
        if (steps == maxSteps) {
            con.end = End::Limit;
            break;
        }
        cpuExecute(s, *bus, 1);
        ++steps;
        if (s.iff & iffHalted) con.end = End::Halted;
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fflush(stdout);

    if (con.end == End::Halted && s.pc != 0x0000)
        std::fprintf(stderr, "cpm-run: HALT at 0x%04X\n", s.pc);
    if (con.end == End::Limit) std::fprintf(stderr, "cpm-run: stopped after %llu instructions\n", steps);
    std::fprintf(stderr, "%llu instructions in %.3f s (%.1f M instr/s)\n", steps, seconds,
                 seconds > 0 ? double(steps) / seconds / 1e6 : 0.0);
    if (con.end == End::Limit) return 3;
    if (con.end == End::Halted && s.pc != 0x0000) return 2;
    return 0;
}
