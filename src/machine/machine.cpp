#include "machine/machine.h"

#include <cstring>

#include "input/keyboard.h"
#include "machine/firmware.h"
#include "peripherals/cassette.h"
#include "peripherals/printer.h"
#include "peripherals/sd_interface.h"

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
        if (std::FILE* f = std::fopen("morvix.rom", "rb")) {
            size_t got = std::fread(mem.customRom, 1, romSize, f);
            if (got == size_t(romSize)) {
                int32_t* fields[5] = {&mem.points.readBytePoint, &mem.points.writeBytePoint,
                                      &mem.points.syncPoint, &mem.points.trailerPoint,
                                      &mem.points.leaderPoint};
                for (int32_t* field : fields) {
                    uint8_t b[2];
                    if (std::fread(b, 1, 2, f) != 2) break;
                    *field = (b[0] << 8) | b[1];
                }
            }
            std::fclose(f);
        }
    }
    applyRomPatches(m);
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
        case 0xAF: m.ports.soundLevel = (value & 0x09) ? 1 : 0; break;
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

void runMachine(Machine& m, int32_t n) {
    Scheduler& sc = m.sched;
    Z80State& cpu = m.cpu;
    MachineBus bus{m};
    sc.soundOnCycles = 0;
    int32_t target;
    if (sc.cycleCarry < n)
        target = n - sc.cycleCarry;
    else
        target = n > 0 ? n : 0;

    int32_t total = 0;
    int32_t soundOn = 0;
    uint32_t* trace = sc.pcTrace;
    int32_t traceIndex = sc.pcTraceIndex;
    uint32_t lastPc = trace[traceIndex];
    while (total < target) {
        int32_t level = m.ports.soundLevel;
        int32_t charge = 2 - cpuExecute(cpu, bus, 1);
        total += charge;
        soundOn += level * charge;
        cpu.r = uint8_t(cpu.r + (total & 0xFF));
        if (cpu.pc != lastPc) {
            lastPc = cpu.pc;
            if (++traceIndex == pcTraceSize) traceIndex = 0;
            trace[traceIndex] = lastPc;
        }
    }
    sc.pcTraceIndex = traceIndex;
    sc.soundOnCycles = soundOn;
    sc.cycleCarry = total - target;
    sc.totalCycles += uint64_t(total);

    if (m.video.videoBusyCycles > 0) m.video.videoBusyCycles -= total;

    sc.interruptCounter += total;
    if (sc.interruptCounter > sc.interruptPeriod) {
        sc.interruptCounter -= sc.interruptPeriod;
        cpuInterrupt(cpu, bus, maskableInterruptCode);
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
    sdReloadImage(m);
    refreshStatusBar(m);
    initProgram(m);
    m.cpu.pc = 0x0000;
    m.paused = wasPaused;
}

void initProgram(Machine& m) {
    Scheduler& sc = m.sched;
    sc.interruptCounter = sc.rowCounter = sc.rowIndex = sc.flashCounter = 0;
    m.ports.soundLevel = 0;
    m.cpu.pc = 0x0033;
    uint8_t* latch = m.ports.portLatch;
    latch[7] = latch[8] = 0xFF;
    std::memset(latch + 0x80, 0xFF, 8);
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
