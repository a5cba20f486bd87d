// The emulated VG5000: one Machine owns the state of every chip by value.
//
// Address space: 0x0000-0x3FFF ROM (BASIC 1.0, 1.1 or "morvix.rom"),
// 0x4000-ramTop RAM (16, 32 or 48 KB), with the SD interface fitted its 4 KB
// ROM at 0xE000-0xEFFF and RAM everywhere else. Port 0xF0 is the SD card's
// bus, decoded whether or not the interface is fitted. Time is counted in charged
// processor cycles: runMachine steps the Z80 one instruction at a time and
// raises the 20 ms interrupt, the EF9345 row periods and the flash phase.
//
// Nothing here knows about a window or a sound device; the host plugs into
// HostHooks and drains the notification queue after each tick.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cpu/z80.h"
#include "peripherals/sd_interface.h"
#include "persistence/file_stamp.h"
#include "persistence/settings.h"
#include "video/ef9345.h"

namespace morvix {

struct Machine;

inline constexpr int romSize = 16384;
inline constexpr int ramSize = 49152;
inline constexpr int sdRomSize = 4096;

struct PatchPoints {
    int32_t readBytePoint = 0;
    int32_t writeBytePoint = 0;
    int32_t syncPoint = 0;
    int32_t trailerPoint = 0;
    int32_t leaderPoint = 0;
};

struct Memory {
    uint8_t basic10Rom[romSize] = {};
    uint8_t basic11Rom[romSize] = {};
    uint8_t customRom[romSize] = {};
    uint8_t sdRomWindow[sdRomSize] = {};
    uint8_t ram[ramSize] = {};
    uint8_t* romImage = basic11Rom;
    int32_t romWriteFloor = 0x4000;
    int32_t ramTop = 0x7FFF;
    PatchPoints points;
    // The ROM mapped carries MORVIX BASIC's mark at 0x0004: its tape routines
    // take a byte refused by the write trap (carry set) as an error.
    bool morvixBasic = false;
};

struct Ports {
    uint8_t portLatch[256] = {};
    uint8_t soundLevel = 0;
    // A port that a program under test writes to report its result (headless
    // runner); -1 when none is watched.
    int32_t watchPort = -1;
    bool watchPortWritten = false;
    uint8_t watchPortValue = 0;
};

inline constexpr int pcTraceSize = 10000;

struct Scheduler {
    int32_t cycleCarry = 0;
    int32_t interruptPeriod = 80000;
    int32_t interruptCounter = 0;
    int32_t rowPeriod = 2580;
    int32_t rowCounter = 0;
    int32_t rowIndex = 0;
    int32_t flashPeriod = 2000000;
    int32_t flashCounter = 0;
    int32_t soundOnCycles = 0;
    uint32_t pcTrace[pcTraceSize] = {};
    int32_t pcTraceIndex = 0;
    uint64_t totalCycles = 0;  // charged cycles since start, for hosts and statistics
    uint64_t frameCount = 0;   // frames presented by the scheduler
};

inline constexpr int keyCount = 75;

struct Keyboard {
    int32_t keyMap[keyCount] = {};
    // The keys that host key presses hold (pcKeyEvent), so that they can be
    // let go when their release will not come; keys pressed otherwise (the
    // graphic keyboard's mouse) are not in it.
    bool hostHeld[keyCount] = {};
    // Key events from the host and the graphic keyboard on their way to the
    // matrix (queueKeyEvent): a fixed ring, never allocated while running,
    // large enough for a few hundred characters typed by a tool at once.
    // Transient: a reset (and so a snapshot restore) empties it.
    struct Event {
        int8_t keyIndex;
        bool press;
    };
    static constexpr int queueSize = 1024;
    Event queue[queueSize] = {};
    int queueHead = 0, queueCount = 0;
    uint64_t stillUntil = 0;            // the matrix holds still until this cycle count
    uint64_t changedAt[keyCount] = {};  // when a queued event last moved the key
    bool queuedDown[keyCount] = {};     // pressed through the queue, not released since
    bool warp = false;  // faster than real time: a held key reaches the machine as one press
};

// The tape medium: the whole .k7 file in memory.
struct TapeImage {
    std::vector<uint8_t> tapeImage;
    int32_t tapeLength = 0;
    int32_t tapeCapacity = 0;
    int32_t tapePosition = 0;
    bool tapeLoaded = false;
    bool tapeDirty = false;
    FileStamp fileStamp;  // what the file held when read or last written
};

struct Cassette {
    TapeImage media;
    int32_t tapeStallCycles = 0;
    std::string lastError;  // why the last load or save failed, naming the file
    bool protectionTold = false;  // the write protection was told while the motor runs
    bool fileChanged = false;     // the last save found the file changed by another program
};

struct Printer {
    std::FILE* file = nullptr;
    std::string path;  // empty: exeFolder + "morvix-printer.txt"
    // The machine loses what cannot be printed; the host hears of it: the
    // first failure, naming the file (empty while all went well), and the
    // bytes that did not reach the file.
    std::string lastError;
    uint64_t bytesLost = 0;
    uint64_t lineBytes = 0;  // written into the open file, lost too if closing it fails
};

// Notification codes (MessageText rows) queued during emulation, shown by
// the host after the tick. Fixed ring: never allocates on the emulation path.
struct Notifications {
    static constexpr int capacity = 64;
    int codes[capacity] = {};
    int head = 0, count = 0;
};

// What the core asks of its host. Every member may be null.
struct HostHooks {
    void* context = nullptr;
    void (*presentFrame)(void* context) = nullptr;
    void (*refreshStatusBar)(void* context) = nullptr;
    void (*tapeChanged)(void* context) = nullptr;  // mounting or counter changed
    void (*resizeToZoom)(void* context) = nullptr;  // the zoom settings changed (snapshot restore)
    void (*sdChanged)(void* context) = nullptr;    // an SD image mounted or unmounted
};

struct Machine {
    Settings settings;
    std::string exeFolder;  // working directory at start-up, with a trailing '/'
    Memory mem;
    Ports ports;
    Scheduler sched;
    Z80State cpu;
    Ef9345 video;
    Keyboard keys;
    Cassette tape;
    SdInterface sd;
    Printer printer;
    Notifications notes;
    HostHooks hooks;
    bool paused = false;
    bool debuggerOpen = false;

    Machine();
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;
};

// Machines are large (several MB): create them on the heap.
std::unique_ptr<Machine> makeMachine();

// Memory map (inline: every fetch goes through them).
inline uint8_t readMemory(const Machine& m, uint16_t a);
inline void writeMemory(Machine& m, uint16_t a, uint8_t v);
void selectRom(Machine& m);
// The bytes of a "morvix.rom" file: the image, then five big-endian patch points.
void applyCustomRomFile(Memory& mem, const uint8_t* bytes, size_t size);
void memoryPowerOn(Machine& m);

// I/O ports.
uint8_t readPort(Machine& m, uint16_t port);
void writePort(Machine& m, uint16_t port, uint8_t value);

// Scheduler and resets.
void runMachine(Machine& m, int32_t cycles);
void hardReset(Machine& m);
void initProgram(Machine& m);
void updateRowPeriod(Machine& m);
void machineInterrupt(Machine& m, uint16_t code);  // cpuInterrupt through the machine's bus

// ROM patch points and the trap opcode.
void applyRomPatches(Machine& m);
void dispatchTrap(Machine& m, Z80State& s);

// Host services.
void postNotification(Machine& m, int code);
bool takeNotification(Machine& m, int& code);
void setPaused(Machine& m, bool on);
inline void refreshStatusBar(Machine& m) {
    if (m.hooks.refreshStatusBar) m.hooks.refreshStatusBar(m.hooks.context);
}
inline void presentFrame(Machine& m) {
    if (m.hooks.presentFrame) m.hooks.presentFrame(m.hooks.context);
}

// The processor's view of the machine. Memory accesses are forced inline:
// inside the processor's large step function the compiler would otherwise
// turn them into calls.
struct MachineBus {
    Machine& m;
    [[gnu::always_inline]] uint8_t read(uint16_t a) const { return readMemory(m, a); }
    [[gnu::always_inline]] void write(uint16_t a, uint8_t v) { writeMemory(m, a, v); }
    uint8_t in(uint16_t p) { return readPort(m, p); }
    void out(uint16_t p, uint8_t v) { writePort(m, p, v); }
    void trap(Z80State& s) { dispatchTrap(m, s); }
};

[[gnu::always_inline]] inline uint8_t readMemory(const Machine& m, uint16_t a) {
    if (a < 0x4000) return m.mem.romImage[a];
    if (m.settings.sdEnabled) {
        if (a >= 0xE000 && a <= 0xEFFF) return m.mem.sdRomWindow[a - 0xE000];
        return m.mem.ram[a - 0x4000];
    }
    return a <= m.mem.ramTop ? m.mem.ram[a - 0x4000] : 0;
}

[[gnu::always_inline]] inline void writeMemory(Machine& m, uint16_t a, uint8_t v) {
    if (int32_t(a) < m.mem.romWriteFloor) return;
    if (m.settings.sdEnabled) {
        if (a >= 0xE000 && a <= 0xEFFF) return;
    } else if (a > m.mem.ramTop) {
        return;
    }
    if (a < 0x4000)
        m.mem.romImage[a] = v;
    else
        m.mem.ram[a - 0x4000] = v;
}

}  // namespace morvix
