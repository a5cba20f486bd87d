#include "machine/machine.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "input/keyboard.h"
#include "machine/firmware.h"
#include "peripherals/cassette.h"
#include "peripherals/printer.h"
#include "peripherals/sd_interface.h"
#include "persistence/read_file.h"

namespace morvix {

Machine::Machine() {
    std::memset(&video, 0, sizeof video);
    video.dotWidth = 3;
    installBuiltinFirmware(*this);
    mem.romImage = mem.basic11Rom;
}

Machine::~Machine() { printerClose(*this); }

std::unique_ptr<Machine> makeMachine() { return std::make_unique<Machine>(); }

// --- Memory map -----------------------------------------------------------

void selectRom(Machine& m) {
    Memory& mem = m.mem;
    if (m.settings.romChoice == 0 || m.settings.romChoice == 1) {
        mem.romImage = m.settings.romChoice == 0 ? mem.basic10Rom : mem.basic11Rom;
        mem.points = {0x3B48, 0x3AA9, 0x3AF3, 0x1E00, 0x3A81};
    } else {
        mem.romImage = mem.customRom;
        mem.points = {};
        // Looked up by bare name in the current directory, as the machine always did.
        std::vector<uint8_t> bytes;
        if (readFileStart("morvix.rom", romSize + 10, bytes)) applyCustomRomFile(mem, bytes.data(), bytes.size());
    }
    static constexpr char mark[] = "MORVIX BASIC";
    mem.morvixBasic = std::memcmp(mem.romImage + 4, mark, sizeof mark - 1) == 0;
    applyRomPatches(m);
}

void applyCustomRomFile(Memory& mem, const uint8_t* bytes, size_t size) {
    // A short file replaces only the leading bytes; the points follow a whole image.
    if (size) std::memcpy(mem.customRom, bytes, std::min(size, size_t(romSize)));
    int32_t* fields[5] = {&mem.points.readBytePoint, &mem.points.writeBytePoint, &mem.points.syncPoint,
                          &mem.points.trailerPoint, &mem.points.leaderPoint};
    for (size_t i = 0; i < 5 && romSize + 2 * i + 2 <= size; ++i)
        *fields[i] = (bytes[romSize + 2 * i] << 8) | bytes[romSize + 2 * i + 1];
}

void memoryPowerOn(Machine& m) {
    std::memset(m.mem.ram, 0, sizeof m.mem.ram);
    if (m.settings.sdEnabled)
        std::memcpy(m.mem.ram + (0xE000 - 0x4000), m.mem.sdRomWindow, sdRomSize);
}

// --- ROM patches and traps -------------------------------------------------

void applyRomPatches(Machine& m) {
    uint8_t* rom = m.mem.romImage;
    PatchPoints& p = m.mem.points;
    // A point whose bytes would leave the 16 KB image is dropped: neither
    // patched nor trapped.
    auto put2 = [rom](int32_t& at, uint8_t a, uint8_t b) {
        if (at <= 0) return;
        if (at + 1 >= romSize) {
            at = 0;
            return;
        }
        rom[at] = a;
        rom[at + 1] = b;
    };
    put2(p.writeBytePoint, 0xED, 0xFE);
    put2(p.syncPoint, 0xED, 0xFE);
    put2(p.readBytePoint, 0xED, 0xFE);
    put2(p.trailerPoint, 0xAF, 0x1F);
    if (p.leaderPoint >= romSize) p.leaderPoint = 0;
    if (p.leaderPoint > 0) rom[p.leaderPoint] = 0xC9;
}

void dispatchTrap(Machine& m, Z80State& s) {
    const PatchPoints& p = m.mem.points;
    if (p.writeBytePoint > 0 && s.pc == uint16_t(p.writeBytePoint + 2)) tapeWriteByte(m, s);
    if (p.syncPoint > 0 && s.pc == uint16_t(p.syncPoint + 2)) tapeSkipSync(m, s);
    if (p.readBytePoint > 0 && s.pc == uint16_t(p.readBytePoint + 2)) tapeReadByte(m, s);
}

// --- I/O ports --------------------------------------------------------------

uint8_t readPort(Machine& m, uint16_t port) {
    const uint8_t* latch = m.ports.portLatch;
    switch (port & 0xFF) {
        case 0x00: return latch[8];
        case 0x01: return latch[7];
        case 0x07: return latch[7];
        case 0x08: return latch[8];
        case 0x80: case 0x81: case 0x82: case 0x83:
        case 0x84: case 0x85: case 0x86: case 0x87: return latch[port & 0xFF];
        case 0xCF: return videoDataRead(m.video, latch[0x8F]);
        case 0xF0: return sdPortRead(m, latch[0xF0]);
        default: return 0;
    }
}

void writePort(Machine& m, uint16_t port, uint8_t value) {
    uint8_t p = port & 0xFF;
    m.ports.portLatch[p] = value;
    switch (p) {
        case 0x11: printerPortWrite(m, value); break;
        case 0xAF:
            m.ports.soundLevel = (value & 0x09) ? 1 : 0;
            if (!(value & 0x02)) m.tape.protectionTold = false;  // motor off: the command is over
            break;
        case 0xCF: videoDataWrite(m.video, m.ports.portLatch[0x8F], value); break;
        case 0xF0: sdPortWrite(m, value); break;
        default:
            if (p == m.ports.watchPort) {
                m.ports.watchPortWritten = true;
                m.ports.watchPortValue = value;
            }
            break;
    }
}

// --- Scheduler -------------------------------------------------------------

namespace {

// What runMachine's memory map decides on by itself; everything else goes
// through readMemory and writeMemory.
struct MapView {
    const uint8_t* rom;
    // Offsets from 0x4000: [0, readSpan) reads RAM, [writeFrom, writeFrom +
    // writeSpan) writes it.
    uint32_t readSpan;
    uint32_t writeFrom;
    uint32_t writeSpan;

    explicit MapView(const Machine& m) {
        const Memory& mem = m.mem;
        rom = mem.romImage;
        int32_t top = m.settings.sdEnabled ? 0xDFFF : std::min(mem.ramTop, 0xFFFF);
        int32_t lo = std::max(mem.romWriteFloor, 0x4000);
        readSpan = top >= 0x4000 ? uint32_t(top - 0x3FFF) : 0;
        writeFrom = uint32_t(lo - 0x4000);
        writeSpan = top >= lo ? uint32_t(top - lo + 1) : 0;
    }
};

[[gnu::cold, gnu::noinline]] uint8_t portIn(Machine& m, uint16_t p) { return readPort(m, p); }
[[gnu::cold, gnu::noinline]] void portOut(Machine& m, uint16_t p, uint8_t v) { writePort(m, p, v); }
[[gnu::cold, gnu::noinline]] void trapCall(Machine& m, Z80State& s) { dispatchTrap(m, s); }

// What the step loop rarely changes: it stays in memory, reached through one
// pointer, which leaves the host registers to the processor's.
struct StepShared {
    MapView map;
    // A step end with total >= limit takes the slow path: at the target, after
    // a port access or trap, and before the trace could reach its end (a step
    // is charged 2 cycles at least, so the fast path stores fewer entries than
    // half the cycles left to the limit).
    int32_t limit;
    int32_t target;
    int32_t level;  // soundLevel before the current step
    // soundOnCycles is soundBase + level * total: the sound line changes only
    // at step ends, where soundBase takes up the difference.
    int32_t soundBase;
};

// runMachine's view of the machine while it steps the processor, and the
// scheduler's per-step bookkeeping. The step loop works on a copy that never
// leaves it, so it can stay in host registers. The map and the sound line
// can only change inside a port access or a trap; after each the view is
// taken again and the step end takes the slow path.
struct StepBus {
    Machine* m;
    StepShared* sh;
    uint32_t* tracePos;  // the most recent pcTrace entry
    int32_t total;

    [[gnu::always_inline]] uint8_t read(uint16_t a) const {
        uint32_t offset = uint32_t(a) - 0x4000;
        uint32_t span = sh->map.readSpan;
        if (span > uint32_t(ramSize)) __builtin_unreachable();
        if (offset < span) [[likely]]
            return m->mem.ram[offset];
        if (a < 0x4000) return sh->map.rom[a];
        return readMemory(*m, a);
    }
    [[gnu::always_inline]] void write(uint16_t a, uint8_t v) {
        uint32_t offset = uint32_t(a) - 0x4000;
        if (offset - sh->map.writeFrom < sh->map.writeSpan) [[likely]]
            m->mem.ram[offset] = v;
        else
            writeMemory(*m, a, v);
    }
    void changed() {
        sh->map = MapView(*m);
        sh->limit = INT32_MIN;
    }
    uint8_t in(uint16_t p) {
        uint8_t v = portIn(*m, p);
        changed();
        return v;
    }
    void out(uint16_t p, uint8_t v) {
        portOut(*m, p, v);
        changed();
    }
    void trap(Z80State& s) {
        trapCall(*m, s);
        changed();
    }

    // One step has ended with `left` of its budget of 1.
    [[gnu::always_inline]] bool step(int32_t left, uint16_t pc, uint8_t& r) {
        total += 2 - left;
        r = uint8_t(r + total);  // the low byte of the running total
        if (total >= sh->limit) [[unlikely]]
            return stepEndSlow(pc);
        if (*tracePos != pc) *++tracePos = pc;
        return true;
    }
    [[gnu::always_inline]] bool stepEndSlow(uint16_t pc) {
        if (*tracePos != pc) {
            if (++tracePos == m->sched.pcTrace + pcTraceSize) tracePos = m->sched.pcTrace;
            *tracePos = pc;
        }
        int32_t now = m->ports.soundLevel;
        sh->soundBase += (sh->level - now) * total;
        sh->level = now;
        setLimit();
        return total < sh->target;
    }
    [[gnu::always_inline]] void setLimit() {
        int64_t room = m->sched.pcTrace + (pcTraceSize - 1) - tracePos;
        sh->limit = int32_t(std::min(int64_t(total) + 2 * room, int64_t(sh->target)));
    }
};

}  // namespace

void runMachine(Machine& m, int32_t n) {
    Scheduler& sc = m.sched;
    Z80State& cpu = m.cpu;
    sc.soundOnCycles = 0;
    int32_t target;
    if (sc.cycleCarry < n)
        target = n - sc.cycleCarry;
    else
        target = n > 0 ? n : 0;

    StepShared shared{MapView(m), 0, target, m.ports.soundLevel, 0};
    StepBus steps{&m, &shared, sc.pcTrace + sc.pcTraceIndex, 0};
    steps.setLimit();
    if (target > 0) cpuRunSteps(cpu, steps);
    int32_t total = steps.total;

    MachineBus bus{m};
    sc.pcTraceIndex = int32_t(steps.tracePos - sc.pcTrace);
    sc.soundOnCycles = shared.soundBase + shared.level * total;
    sc.cycleCarry = total - target;
    sc.totalCycles += uint64_t(total);
    if (m.keys.queueCount) applyDueKeyEvents(m);

    if (m.video.videoBusyCycles > 0) m.video.videoBusyCycles -= total;

    sc.interruptCounter += total;
    if (sc.interruptCounter > sc.interruptPeriod) {
        sc.interruptCounter -= sc.interruptPeriod;
        cpuInterrupt(cpu, bus, maskableInterruptCode);
        if (m.keys.warp) endLongPresses(m);
    }
    sc.rowCounter += total;
    if (sc.rowCounter > sc.rowPeriod) {
        sc.rowCounter -= sc.rowPeriod;
        int r = sc.rowIndex++;
        renderRow(m.video, r);
        if (sc.rowIndex > 30) {
            sc.rowIndex = 0;
            ++sc.frameCount;
            presentFrame(m);
        }
    }
    sc.flashCounter += total;
    if (sc.flashCounter > sc.flashPeriod) {
        sc.flashCounter -= sc.flashPeriod;
        toggleFlash(m.video);
    }
}

void machineInterrupt(Machine& m, uint16_t code) {
    MachineBus bus{m};
    cpuInterrupt(m.cpu, bus, code);
}

void updateRowPeriod(Machine& m) { m.sched.rowPeriod = m.settings.cpuKhz * 20 / 31; }

void hardReset(Machine& m) {
    bool wasPaused = m.paused;
    setPaused(m, true);
    cpuReset(m.cpu);
    videoReset(m.video);
    m.video.videoBusyCycles = 0;
    m.sched.interruptPeriod = 80000;
    m.sched.flashPeriod = 2000000;
    updateRowPeriod(m);
    initPalette(m.video);
    m.mem.ramTop = ramTopFor(m.settings.ramSizeIndex);
    selectRom(m);
    loadKeyMap(m);
    memoryPowerOn(m);
    loadTape(m, false);
    loadSdImage(m, false);
    refreshStatusBar(m);
    initProgram(m);
    m.cpu.pc = 0x0000;
    m.paused = wasPaused;
}

void initProgram(Machine& m) {
    Scheduler& sc = m.sched;
    sc.interruptCounter = sc.rowCounter = sc.rowIndex = sc.flashCounter = 0;
    m.ports.soundLevel = 0;
    // PC leaves a HALT it may be on: a halted state kept would make the next
    // interrupt skip a byte of the re-initialisation.
    m.cpu.pc = 0x0033;
    m.cpu.iff &= uint8_t(~iffHalted);
    releaseAllKeys(m);
}

// --- Host services ----------------------------------------------------------

void setPaused(Machine& m, bool on) {
    if (!m.debuggerOpen) m.paused = on;
}

void postNotification(Machine& m, int code) {
    Notifications& q = m.notes;
    if (q.count == Notifications::capacity) return;  // the host is not draining; drop
    q.codes[(q.head + q.count) % Notifications::capacity] = code;
    ++q.count;
}

bool takeNotification(Machine& m, int& code) {
    Notifications& q = m.notes;
    if (q.count == 0) return false;
    code = q.codes[q.head];
    q.head = (q.head + 1) % Notifications::capacity;
    --q.count;
    return true;
}

}  // namespace morvix
