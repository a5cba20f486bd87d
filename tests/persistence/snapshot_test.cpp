// Snapshots on disk: every area at its offset, a BASIC session saved and
// brought back, the configuration following the file, the changed tape
// written back first, and files that are refused without touching anything.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../firmware/rom_harness.h"
#include "../machine/test_support.h"
#include "peripherals/cassette.h"
#include "persistence/snapshot.h"

namespace fs = std::filesystem;
using namespace morvix;

namespace {

// A file that cannot be opened gives an empty vector, not an error, so a missing file and an empty
// one look the same to the caller.
std::vector<uint8_t> fileBytes(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
// The stream is a temporary that is closed at the end of the statement, so the bytes are in the
// file before the next line of a test reads it. An existing file is truncated first.
void putFile(const std::string& p, const std::vector<uint8_t>& b) {
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}
// Reads a little-endian word: the bytes 40 1F 00 00 give 0x1F40, which is 8000. The top byte is
// widened before its shift, since a value of 0x80 or more moved 24 places would not fit in an int.
uint32_t at32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}
// The counterpart of at32: the lowest byte goes first, so 0x8000 is stored as 00 80 00 00. A
// negative field is written through its unsigned form, 0xFFFFFFFF for -1.
void set32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

// Mounts `bytes` as the tape without a file behind it.
void giveTape(Machine& m, const std::vector<uint8_t>& bytes, const std::string& path) {
    TapeImage& t = m.tape.media;
    t.tapeImage = bytes;
    // The buffer is longer than the tape: three bytes give a tapeLength of 3 and a tapeCapacity of
    // 4099. The position and the dirty mark are left as they were, so a test that needs them sets
    // them after this call.
    t.tapeImage.resize(bytes.size() + 4096);
    t.tapeLength = int32_t(bytes.size());
    t.tapeCapacity = int32_t(t.tapeImage.size());
    t.tapeLoaded = true;
    m.settings.tapePath = path;
}

class Snapshots : public test::InScratchFolder {
protected:
    std::string file(const std::string& name) const { return (dir_ / name).string(); }
};

TEST_F(Snapshots, EveryAreaIsAtItsOffset) {
    // These arguments choose the 48 KB RAM size and ROM choice 0, which is why the RAM top
    // expected below is 0xFFFF.
    fwtest::Rom rom(2, 0);
    Machine& m = *rom.m;
    // Both multipliers are odd, so each pattern runs through 256 different values before it
    // repeats. A block stored a few bytes off its place cannot compare equal.
    for (int i = 0; i < ramSize; ++i) m.mem.ram[i] = uint8_t(i * 7 + 3);
    for (int i = 0; i < 16384; ++i) m.video.videoRam[i] = uint8_t(i * 13 + 1);
    Z80State& c = m.cpu;
    // The two bytes of each register pair differ, and so do the pairs, so swapped halves or
    // exchanged registers show up in the byte table below.
    c.af = 0x1234, c.bc = 0x2345, c.de = 0x3456, c.hl = 0x4567, c.ix = 0x5678, c.iy = 0x6789;
    c.pc = 0x789A, c.sp = 0x89AB, c.af2 = 0x9ABC, c.bc2 = 0xABCD, c.de2 = 0xBCDE, c.hl2 = 0xCDEF;
    c.iff = 0x0B, c.i = 0x3F, c.r = 0x55;
    for (int i = 0; i < 13; ++i) m.video.videoRegs[i] = uint8_t(0xA0 + i);
    m.video.videoStatus = 0x84;
    m.settings.language = 1;
    m.settings.cpuKhz = 8000;
    m.settings.zoomWidthPercent = 150;
    m.settings.zoomHeightPercent = 120;
    m.settings.tapeWriteProtected = true;
    m.settings.tapeSound = false;
    m.settings.typingPath = "/home/user/listing.txt";

    // With no tape the file is just its fixed part, 66349 bytes. A tape is appended after that, so
    // its length is the one thing that changes the file size.
    std::vector<uint8_t> noTape = encodeSnapshot(m, false);
    EXPECT_EQ(noTape.size(), 66349u);
    EXPECT_EQ(at32(noTape, snap::tapeLength), 0u);

    // A zoom measured from a window dragged out of range is stored readable.
    m.settings.zoomWidthPercent = 1200;
    m.settings.zoomHeightPercent = 0;
    std::vector<uint8_t> dragged = encodeSnapshot(m, false);
    // The encoder brings each zoom into 1 to 999: 1200 becomes 999 and 0 becomes 1. Without this
    // the program would write files that its own check refuses, as 0 and 1000 are faults there.
    EXPECT_EQ(at32(dragged, snap::zoomWidth), 999u);
    EXPECT_EQ(at32(dragged, snap::zoomHeight), 1u);
    EXPECT_FALSE(checkSnapshot(dragged.data(), dragged.size()));
    m.settings.zoomWidthPercent = 150;
    m.settings.zoomHeightPercent = 120;

    std::vector<uint8_t> tape(1000);
    for (size_t i = 0; i < tape.size(); ++i) tape[i] = uint8_t(i ^ 0x5A);
    giveTape(m, tape, "/home/user/games.k7");
    m.tape.media.tapePosition = 600;
    m.tape.media.tapeDirty = true;
    ASSERT_FALSE(saveSnapshot(m, true, file("s.mrx")));
    std::vector<uint8_t> b = fileBytes(file("s.mrx"));
    // 66349 fixed bytes and 1000 of tape make 67349. The 4096 spare bytes that giveTape adds to
    // the image are not saved.
    ASSERT_EQ(b.size(), 67349u);

    const uint8_t stamp[4] = {0x99, 0x3E, 0x34, 0x01};
    EXPECT_TRUE(std::equal(stamp, stamp + 4, b.begin()));
    struct {
        size_t at;
        uint32_t value;
    } words[] = {{4, 1},       {8, 0},       {12, 8000},   {16, 150},    {20, 120},   {24, 0xFFFF},
                 {65797, 1},   {65801, 0},   {65805, 1},   {65809, 0},   {65813, 600}, {65817, 1000},
                 {65821, 1},   {65825, 1}};
    // The offsets are written as plain numbers and not taken from the snap constants, so a
    // constant moved by mistake fails here even if saving and loading still agree with each other.
    for (auto w : words) EXPECT_EQ(at32(b, w.at), w.value) << "offset " << w.at;
    // The areas follow one another: 28 + 49152 bytes of RAM = 49180, + 16384 of video RAM = 65564,
    // + 27 register bytes = 65591, + 13 video registers = 65604 for the status byte, and the
    // palette starts at 65605.
    EXPECT_TRUE(std::equal(m.mem.ram, m.mem.ram + ramSize, b.begin() + 28));
    EXPECT_TRUE(std::equal(m.video.videoRam, m.video.videoRam + 16384, b.begin() + 49180));
    // Twelve words, low byte first, in the order AF, BC, DE, HL, IX, IY, PC, SP and then the
    // second AF, BC, DE and HL. The single bytes iff, i and r follow: 12 * 2 + 3 = 27.
    const uint8_t regs[27] = {0x34, 0x12, 0x45, 0x23, 0x56, 0x34, 0x67, 0x45, 0x78, 0x56, 0x89, 0x67, 0x9A, 0x78,
                              0xAB, 0x89, 0xBC, 0x9A, 0xCD, 0xAB, 0xDE, 0xBC, 0xEF, 0xCD, 0x0B, 0x3F, 0x55};
    EXPECT_TRUE(std::equal(regs, regs + 27, b.begin() + 65564));
    EXPECT_TRUE(std::equal(m.video.videoRegs, m.video.videoRegs + 13, b.begin() + 65591));
    EXPECT_EQ(b[65604], 0x84);
    EXPECT_EQ(at32(b, 65605), 0x000000u);
    // The palette holds sixteen entries of four bytes, so entry 3 is at 65605 + 12 = 65617.
    EXPECT_EQ(at32(b, 65605 + 4 * 3), 0xFFFF00u);  // yellow
    EXPECT_EQ(at32(b, 65605 + 4 * 15), 0xFFFFFFu);
    // The palette ends at 65669, which leaves 128 reserved bytes up to 65797. The assertion ends
    // the test at the first byte that is not zero instead of reporting each one.
    for (size_t i = 65605 + 64; i < 65797; ++i) ASSERT_EQ(b[i], 0) << "reserved byte " << i;
    // A path field takes 260 bytes with its closing zero: 65829 + 260 = 66089 for the typing path,
    // and 66089 + 260 = 66349 for the tape.
    EXPECT_STREQ(reinterpret_cast<const char*>(&b[65829]), "/home/user/games.k7");
    EXPECT_STREQ(reinterpret_cast<const char*>(&b[66089]), "/home/user/listing.txt");
    EXPECT_TRUE(std::equal(tape.begin(), tape.end(), b.begin() + 66349));

    // Saving the same state again gives the same file.
    ASSERT_FALSE(saveSnapshot(m, true, file("again.mrx")));
    // The dirty mark is one of the stored words, so equal files also show that saving a snapshot
    // does not clear it.
    EXPECT_EQ(fileBytes(file("again.mrx")), b);

    // Restored into a machine in its start-up state, every area comes back.
    fwtest::Rom fresh;
    // Starts at the opposite of the expected value, so a load that forgot to set it would be
    // noticed.
    bool fullScreen = false;
    ASSERT_FALSE(loadSnapshot(*fresh.m, file("s.mrx"), fullScreen));
    EXPECT_TRUE(fullScreen);
    // Encoding the restored machine compares all the stored areas at once. The dirty mark must
    // survive too, which relies on there being no file at the saved tape path: a file with other
    // content can make the restore drop the mark.
    EXPECT_EQ(encodeSnapshot(*fresh.m, true), b);
}

TEST_F(Snapshots, ABasicSessionComesBackAndRunsOn) {
    fwtest::Rom rom;
    Machine& m = *rom.m;
    ASSERT_TRUE(rom.runUntil("Ready", 3000));
    rom.type("10 FOR I=1 TO 400\n20 PRINT I\n30 NEXT\n40 PRINT \"DONE\"\nRUN\n");
    rom.run(300);
    // The snapshot has to be taken while the loop is still counting; if the program had ended
    // already, running on after the restore would prove nothing.
    ASSERT_FALSE(rom.shows("DONE"));  // part way
    ASSERT_FALSE(saveSnapshot(m, false, file("session.mrx")));
    // Taken before the reset, because the same machine is used for the other session and its
    // screen is about to be overwritten.
    const std::string screen = rom.screen();
    const std::vector<uint8_t> saved = fileBytes(file("session.mrx"));

    // Another session in between.
    hardReset(m);
    ASSERT_TRUE(rom.runUntil("Ready", 3000));
    rom.type("10 PRINT \"OTHER\"\nRUN\n");
    ASSERT_TRUE(rom.runUntil("OTHER", 1000));

    bool fullScreen = true;
    ASSERT_FALSE(loadSnapshot(m, file("session.mrx"), fullScreen));
    EXPECT_FALSE(fullScreen);
    EXPECT_EQ(rom.screen(), screen);
    EXPECT_EQ(encodeSnapshot(m, false), saved);  // every area as it was saved
    // The rest of the loop runs from the restored state without any typing, so DONE appears only
    // if the program, its variables and the processor all came back in working order.
    ASSERT_TRUE(rom.runUntil("DONE", 20000));
    EXPECT_TRUE(rom.shows("400"));
}

TEST_F(Snapshots, TheConfigurationFollowsTheFile) {
    fwtest::Rom saved(2, 0);
    saved.m->settings.cpuKhz = 8000;
    saved.m->settings.zoomWidthPercent = 150;
    saved.m->settings.zoomHeightPercent = 300;
    saved.m->settings.language = 1;
    hardReset(*saved.m);
    saved.run(100);
    saved.m->video.palette[1] = 0x123456;
    saved.m->video.palette[2] = 0xFF00FF00;  // a top byte no pixel may carry
    ASSERT_FALSE(saveSnapshot(*saved.m, false, file("big.mrx")));

    fwtest::Rom rom;  // 16 KB, BASIC 1.1, 4000 kHz
    Machine& m = *rom.m;
    // The hook is a plain function that captures nothing, so it reaches the machine through the
    // context pointer. It copies the values at the moment of the call, since looking at them after
    // the load would not show the order of the steps.
    struct Seen {
        Machine* m;
        int calls = 0;
        int zoomW = 0, zoomH = 0;
        int32_t ramTop = 0;
    } seen{&m};
    m.hooks.context = &seen;
    m.hooks.resizeToZoom = [](void* c) {
        // By then the hard reset has run with the file's configuration.
        auto* s = static_cast<Seen*>(c);
        ++s->calls;
        s->zoomW = s->m->settings.zoomWidthPercent;
        s->zoomH = s->m->settings.zoomHeightPercent;
        s->ramTop = s->m->mem.ramTop;
    };
    bool fullScreen = false;
    ASSERT_FALSE(loadSnapshot(m, file("big.mrx"), fullScreen));
    // One load asks for one resize, and by then the zoom and the RAM top are already those of the
    // file. A resize asked for earlier would use the old zoom.
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.zoomW, 150);
    EXPECT_EQ(seen.zoomH, 300);
    EXPECT_EQ(seen.ramTop, 0xFFFF);
    EXPECT_EQ(m.settings.ramSizeIndex, 2);
    EXPECT_EQ(m.mem.ramTop, 0xFFFF);
    EXPECT_EQ(m.settings.romChoice, 0);
    EXPECT_EQ(m.mem.romImage, m.mem.basic10Rom);
    EXPECT_EQ(m.settings.cpuKhz, 8000);
    // Integer division: 160000 / 31 = 5161. The 4000 kHz this machine started with would give
    // 2580, so the value shows that the timing was worked out again and not just the setting
    // copied.
    EXPECT_EQ(m.sched.rowPeriod, 8000 * 20 / 31);
    EXPECT_EQ(m.settings.zoomWidthPercent, 150);
    EXPECT_EQ(m.settings.zoomHeightPercent, 300);
    EXPECT_EQ(m.settings.language, 1);
    EXPECT_EQ(m.video.palette[1], 0x123456u);
    // 0xFF00FF00 comes back with its top byte cleared.
    EXPECT_EQ(m.video.palette[2], 0x00FF00u);
    // With RAM starting at 0x4000, this address is beyond the 16 KB the machine was created with,
    // so the write is kept only if the larger RAM is really in use.
    writeMemory(m, 0xF000, 0x77);
    EXPECT_EQ(readMemory(m, 0xF000), 0x77);  // 48 KB reachable
}

// A snapshot taken from a window dragged tiny would reopen it too small to
// reach its menu: its zoom comes back as 100 % at least.
TEST_F(Snapshots, ASmallZoomInTheFileIsRestoredAsAHundredPercent) {
    fwtest::Rom saved;
    // 40 is a valid zoom in a file, so the snapshot is accepted and the value raised on restoring.
    // Width and height are treated separately: the height of 250 stays.
    saved.m->settings.zoomWidthPercent = 40;
    saved.m->settings.zoomHeightPercent = 250;
    ASSERT_FALSE(saveSnapshot(*saved.m, false, file("tiny.mrx")));
    fwtest::Rom rom;
    bool fullScreen = false;
    ASSERT_FALSE(loadSnapshot(*rom.m, file("tiny.mrx"), fullScreen));
    EXPECT_EQ(rom.m->settings.zoomWidthPercent, 100);
    EXPECT_EQ(rom.m->settings.zoomHeightPercent, 250);
}

TEST_F(Snapshots, AChangedTapeIsWrittenBackBeforeTheFilesTapeReplacesIt) {
    fwtest::Rom rom;
    Machine& m = *rom.m;
    giveTape(m, {1, 2, 3}, file("snap-tape.k7"));
    m.tape.media.tapePosition = 2;
    ASSERT_FALSE(saveSnapshot(m, false, file("s.mrx")));

    putFile(file("mine.k7"), {9, 9});
    m.settings.tapePath = file("mine.k7");
    ASSERT_TRUE(loadTape(m, false));
    // A protected tape would refuse the byte written below and nothing would become dirty.
    m.settings.tapeWriteProtected = false;
    // The byte to record is taken from A of the state passed in. Working on a copy leaves the
    // machine's own registers alone.
    Z80State s = m.cpu;
    s.setA(0x42);
    tapeWriteByte(m, s);  // a recording not yet on disk
    ASSERT_TRUE(m.tape.media.tapeDirty);

    bool fullScreen = false;
    ASSERT_FALSE(loadSnapshot(m, file("s.mrx"), fullScreen));
    // The byte went to position 0, so {9, 9} became {0x42, 9}. It can be in the file only if the
    // old tape was written back before its image was replaced.
    EXPECT_EQ(fileBytes(file("mine.k7")), (std::vector<uint8_t>{0x42, 9}));
    EXPECT_EQ(m.settings.tapePath, file("snap-tape.k7"));
    EXPECT_EQ(m.tape.media.tapeLength, 3);
    EXPECT_EQ(m.tape.media.tapePosition, 2);  // not rewound by the hard reset
    EXPECT_TRUE(m.tape.media.tapeLoaded);
    // A restored image gets 256 spare bytes after the tape, not the 4096 of giveTape, so the
    // buffer is the one made by the load.
    EXPECT_EQ(m.tape.media.tapeCapacity, 3 + 256);
    EXPECT_EQ(m.tape.media.tapeImage[2], 3);

    // A recording that cannot be written back stops the restore.
    m.settings.tapePath = file("no-such-folder/t.k7");
    // The folder does not exist, so the write-back has to fail whoever runs the test.
    m.tape.media.tapeDirty = true;
    const std::vector<uint8_t> before = encodeSnapshot(m, false);
    SnapshotError e = loadSnapshot(m, file("s.mrx"), fullScreen);
    EXPECT_EQ(e.fault, SnapshotError::tapeNotSaved);
    EXPECT_NE(snapshotErrorText(e, 1).find("s.mrx"), std::string::npos);
    // The recording now exists in memory only. Keeping the mark lets a later write-back save it
    // once the path can be written.
    EXPECT_TRUE(m.tape.media.tapeDirty);
    EXPECT_EQ(encodeSnapshot(m, false), before);
}

// A snapshot's tape is an older copy of its file: restoring it must never
// throw away what the file received since.
TEST_F(Snapshots, ARestoredTapeNeverReplacesRecordingsTheFileGotSince) {
    struct Case {
        const char* name;
        std::vector<uint8_t> fileNow;  // empty: no file
        bool dirtyKept;                // the image may still be written back
    } cases[] = {
        {"file recorded further since", {1, 2, 3, 4, 5}, false},
        {"file changed in place since", {1, 9, 3}, false},
        {"file still a prefix of the image", {1, 2}, true},
        {"file gone", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string tape = file("rec.k7");
        // The cases share one folder, and the hard reset of the case before may have left the file
        // there.
        fs::remove(tape);
        fwtest::Rom source;
        giveTape(*source.m, {1, 2, 3}, tape);
        source.m->tape.media.tapeDirty = true;
        source.m->settings.tapeWriteProtected = false;
        ASSERT_FALSE(saveSnapshot(*source.m, false, file("s.mrx")));
        // Written after the snapshot, so it stands for what happened to the file since. With no
        // content given, the file stays absent.
        if (!c.fileNow.empty()) putFile(tape, c.fileNow);

        fwtest::Rom rom;
        bool fullScreen = false;
        ASSERT_FALSE(loadSnapshot(*rom.m, file("s.mrx"), fullScreen));
        EXPECT_EQ(rom.m->tape.media.tapeLength, 3);  // the machine sees the snapshot's tape
        EXPECT_EQ(rom.m->tape.media.tapeDirty, c.dirtyKept);
        // When the image may not be written back, the tape also comes up write protected although
        // the snapshot says otherwise, so that new recordings cannot make it dirty again.
        EXPECT_EQ(rom.m->settings.tapeWriteProtected, !c.dirtyKept);
        hardReset(*rom.m);  // writes back what is dirty, as at exit
        const std::vector<uint8_t> image{1, 2, 3};
        // {1, 2} is completed to {1, 2, 3} and a missing file is created, while {1, 2, 3, 4, 5}
        // and {1, 9, 3} stay as they are.
        EXPECT_EQ(fileBytes(tape), c.dirtyKept ? image : c.fileNow);
    }
}

// Restored with a file that is still a prefix of its tape, the image may
// be written back; but not once the file has changed again since.
TEST_F(Snapshots, ARestoredTapeKeepsRecordingsTheFileGetsAfterTheRestore) {
    const std::string tape = file("rec.k7");
    fwtest::Rom source;
    giveTape(*source.m, {1, 2, 3}, tape);
    source.m->tape.media.tapeDirty = true;
    source.m->settings.tapeWriteProtected = false;
    ASSERT_FALSE(saveSnapshot(*source.m, false, file("s.mrx")));
    putFile(tape, {1, 2});

    fwtest::Rom rom;
    bool fullScreen = false;
    ASSERT_FALSE(loadSnapshot(*rom.m, file("s.mrx"), fullScreen));
    ASSERT_TRUE(rom.m->tape.media.tapeDirty);
    // The restore accepted the file as {1, 2}. By the time of the reset it holds something else,
    // so the check made at the restore no longer counts and the write-back must look again.
    putFile(tape, {1, 2, 7, 7});
    hardReset(*rom.m);
    EXPECT_EQ(fileBytes(tape), (std::vector<uint8_t>{1, 2, 7, 7}));
    // The refused image stays dirty because it is still unsaved, and fileChanged records why it
    // was not written.
    EXPECT_TRUE(rom.m->tape.media.tapeDirty);
    EXPECT_TRUE(rom.m->tape.fileChanged);
}

TEST_F(Snapshots, OnlyATapeImageIsWrittenBackAsTheFileSays) {
    putFile(file("notes.txt"), {'h', 'i'});
    for (const char* name : {"notes.txt", "GAME.K7"}) {
        SCOPED_TRACE(name);
        fwtest::Rom source;
        giveTape(*source.m, {6, 6, 6}, file(name));
        source.m->tape.media.tapeDirty = true;
        source.m->settings.tapeWriteProtected = false;
        ASSERT_FALSE(saveSnapshot(*source.m, false, file("s.mrx")));

        fwtest::Rom rom;
        bool fullScreen = false;
        ASSERT_FALSE(loadSnapshot(*rom.m, file("s.mrx"), fullScreen));
        // The name decides, whatever the case of its extension: GAME.K7 counts as a tape image and
        // notes.txt does not. A snapshot naming some other file must not cause that file to be
        // overwritten.
        const bool tapeImage = std::string(name) == "GAME.K7";
        EXPECT_EQ(rom.m->tape.media.tapeDirty, tapeImage);
        EXPECT_EQ(rom.m->settings.tapeWriteProtected, !tapeImage);
        EXPECT_EQ(rom.m->tape.media.tapeLength, 3);  // the tape itself is there
        hardReset(*rom.m);                           // writes back what is dirty
    }
    EXPECT_EQ(fileBytes(file("notes.txt")), (std::vector<uint8_t>{'h', 'i'}));
    // This file did not exist before; the hard reset created it from the restored image.
    EXPECT_EQ(fileBytes(file("GAME.K7")), (std::vector<uint8_t>{6, 6, 6}));
}

TEST_F(Snapshots, SoundFilesAreRestoredAndOthersRefusedWithoutTouchingTheMachine) {
    fwtest::Rom source;
    // With ten bytes of tape the file is 66349 + 10 = 66359 long, and the highest position
    // accepted is 11, one past the end; 12 is refused.
    giveTape(*source.m, std::vector<uint8_t>(10, 0xAA), "/tape.k7");
    const std::vector<uint8_t> good = encodeSnapshot(*source.m, false);
    ASSERT_EQ(good.size(), 66359u);

    using F = SnapshotError::Fault;
    // Copies the good file and changes one word, so a refusal can come from that word alone.
    auto with = [&](size_t at, uint32_t v) {
        std::vector<uint8_t> b = good;
        set32(b, at, v);
        return b;
    };
    std::vector<uint8_t> longPath = good;
    // Fills the whole field of 260 bytes, which leaves no room for the closing zero that a reader
    // of the path depends on.
    std::fill(longPath.begin() + snap::tapePath, longPath.begin() + snap::tapePath + 260, 'a');
    std::vector<uint8_t> longTyping = good;
    std::fill(longTyping.begin() + snap::typingPath, longTyping.begin() + snap::typingPath + 260, 'a');
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        F fault;
    } cases[] = {
        {"empty", {}, F::tooShort},
        {"66348 bytes", std::vector<uint8_t>(good.begin(), good.begin() + 66348), F::tooShort},
        {"one byte short of its tape", std::vector<uint8_t>(good.begin(), good.end() - 1), F::wrongSize},
        {"one byte too long", [&] { auto b = good; b.push_back(0); return b; }(), F::wrongSize},
        {"tape length 2^31-1", with(snap::tapeLength, 0x7FFFFFFF), F::badTapeLength},
        {"tape length -1", with(snap::tapeLength, 0xFFFFFFFF), F::badTapeLength},
        {"RAM top 0x8000", with(snap::ramTop, 0x8000), F::badRamTop},
        {"ROM choice 3", with(snap::romChoice, 3), F::badRomChoice},
        {"ROM choice -1", with(snap::romChoice, 0xFFFFFFFF), F::badRomChoice},
        {"399 kHz", with(snap::cpuKhz, 399), F::badClock},
        {"40001 kHz", with(snap::cpuKhz, 40001), F::badClock},
        {"language 2", with(snap::language, 2), F::badLanguage},
        {"zoom width 0", with(snap::zoomWidth, 0), F::badZoom},
        {"zoom height 1000", with(snap::zoomHeight, 1000), F::badZoom},
        {"full screen 2", with(snap::fullScreen, 2), F::badFlag},
        {"write protection 2", with(snap::tapeWriteProtected, 2), F::badFlag},
        {"tape sound 2", with(snap::tapeSound, 2), F::badFlag},
        {"tape loaded 2", with(snap::tapeLoaded, 2), F::badFlag},
        {"tape dirty 256", with(snap::tapeDirty, 256), F::badFlag},
        {"tape position -1", with(snap::tapePosition, 0xFFFFFFFF), F::badTapePosition},
        {"tape position past the end", with(snap::tapePosition, 12), F::badTapePosition},
        {"tape path without its zero", longPath, F::badPath},
        {"typing path without its zero", longTyping, F::badPath},
        // Limits that are accepted.
        {"as saved", good, F::none},
        {"just past the end of the tape", with(snap::tapePosition, 11), F::none},
        {"400 kHz", with(snap::cpuKhz, 400), F::none},
        {"40000 kHz", with(snap::cpuKhz, 40000), F::none},
        {"zoom 1", with(snap::zoomWidth, 1), F::none},
        {"zoom 999", with(snap::zoomHeight, 999), F::none},
        {"another stamp", with(snap::stamp, 20991231), F::none},
        // Without the stamp, a file the layout does not fit is no snapshot.
        {"random bytes", [&] {
             // Longer than the fixed part, so the file is not turned away as too short. The seed
             // is fixed, which gives the same bytes in each run.
             std::vector<uint8_t> b(66349 + 1500);
             uint32_t x = 12345;
             for (uint8_t& v : b) v = uint8_t((x = x * 1103515245 + 12345) >> 16);
             return b;
         }(), F::notSnapshot},
        {"another stamp, tape length -1", [&] { auto b = with(snap::stamp, 1); set32(b, snap::tapeLength, 0xFFFFFFFF); return b; }(), F::notSnapshot},
        {"another stamp, RAM top 0x8000", [&] { auto b = with(snap::stamp, 0); set32(b, snap::ramTop, 0x8000); return b; }(), F::notSnapshot},
        {"32 KB", with(snap::ramTop, 0xBFFF), F::none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fwtest::Rom rom;
        Machine& m = *rom.m;
        rom.run(50);
        // This tape is not dirty, so no write-back is due and the outcome depends on the file
        // alone.
        giveTape(m, {5, 6, 7}, file("current.k7"));
        for (int i = 0; i < ramSize; ++i) m.mem.ram[i] = uint8_t(i);
        const std::vector<uint8_t> before = encodeSnapshot(m, false);
        const Z80State cpu = m.cpu;
        putFile(file("case.mrx"), c.bytes);
        bool fullScreen = false;
        SnapshotError e = loadSnapshot(m, file("case.mrx"), fullScreen);
        EXPECT_EQ(e.fault, c.fault);
        // An accepted file has replaced the machine's state, so the checks for an untouched
        // machine below do not apply.
        if (c.fault == F::none) continue;
        for (int language : {0, 1})
            EXPECT_NE(snapshotErrorText(e, language).find(file("case.mrx")), std::string::npos);
        if (c.fault == F::notSnapshot) {
            EXPECT_NE(snapshotErrorText(e, 1).find("it is not a MORVIX snapshot"), std::string::npos);
        }
        EXPECT_EQ(encodeSnapshot(m, false), before);
        // The cycle budget is not among the 27 register bytes of a snapshot, so comparing the
        // encoded forms would miss a change to it.
        EXPECT_EQ(m.cpu.cycleBudget, cpu.cycleBudget);
        EXPECT_EQ(m.settings.ramSizeIndex, 0);
        // Still the buffer made by giveTape. A restore would have left 256 spare bytes, so this
        // shows that the image was not even rebuilt.
        EXPECT_EQ(m.tape.media.tapeCapacity, 3 + 4096);
    }

    // What cannot be read at all.
    fwtest::Rom rom;
    bool fullScreen = false;
    fs::create_directory(file("folder.mrx"));
    for (const std::string& p : {file("absent.mrx"), file("folder.mrx")}) {
        SnapshotError e = loadSnapshot(*rom.m, p, fullScreen);
        // A path that is absent or is a folder has a fault of its own, apart from an empty file,
        // which can be read and is too short.
        EXPECT_EQ(e.fault, F::unreadable);
        EXPECT_NE(snapshotErrorText(e, 0).find(p), std::string::npos);
    }
}

// A file may say the processor is halted where no HALT is: the next
// interrupt request, even one refused, would then move PC a byte on.
TEST_F(Snapshots, TheProcessorIsRestoredHaltedOnlyOnAHalt) {
    fwtest::Rom source;
    const std::vector<uint8_t> good = encodeSnapshot(*source.m, false);
    struct Case {
        const char* name;
        uint8_t atPc;
        bool halted;
        uint16_t pcAfterRequest;
    } cases[] = {
        {"halted on a HALT", 0x76, true, 0x5001},
        {"halted on a NOP", 0x00, true, 0x5000},
        {"running on a HALT", 0x76, false, 0x5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> b = good;
        // RAM starts at 0x4000, so offset 0x1000 is the byte at address 0x5000, where PC is set to
        // point.
        b[snap::ram + 0x1000] = c.atPc;
        b[snap::z80 + 12] = 0x00;  // PC 0x5000
        b[snap::z80 + 13] = 0x50;
        // The flags follow the twelve register words, at 12 * 2 = 24. Interrupts are left disabled
        // so that the request is refused: PC then moves only by stepping over a HALT, not by a
        // jump to an interrupt routine.
        b[snap::z80 + 24] = uint8_t(iffMode1 | (c.halted ? iffHalted : 0));  // interrupts disabled
        putFile(file("halt.mrx"), b);
        fwtest::Rom rom;
        bool fullScreen = false;
        ASSERT_FALSE(loadSnapshot(*rom.m, file("halt.mrx"), fullScreen));
        machineInterrupt(*rom.m, maskableInterruptCode);
        // On a real HALT the request moves PC from 0x5000 to 0x5001. On a NOP the halted mark was
        // dropped by the restore, and a HALT not yet executed is not stepped over, so PC stays at
        // 0x5000 in both cases.
        EXPECT_EQ(rom.m->cpu.pc, c.pcAfterRequest);
    }
}

TEST_F(Snapshots, ASnapshotThatCannotBeWrittenSaysSoAndKeepsTheOldFile) {
    fwtest::Rom rom;
    putFile(file("old.mrx"), {1, 2, 3});
    // Without write permission no file can be created in the folder. The execute bit stays so that
    // paths inside it can still be followed.
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    SnapshotError e = saveSnapshot(*rom.m, false, file("old.mrx"));
    // Given back before anything is checked, so that the folder can be used and removed even when
    // an expectation fails.
    fs::permissions(dir_, fs::perms::owner_all);
    // The superuser is not held back by permission bits, so the save may succeed there and these
    // checks would not hold.
    if (geteuid() != 0) {
        EXPECT_EQ(e.fault, SnapshotError::notWritten);
        EXPECT_EQ(fileBytes(file("old.mrx")), (std::vector<uint8_t>{1, 2, 3}));
    }
    e = saveSnapshot(*rom.m, false, file("no-such-folder/s.mrx"));
    EXPECT_EQ(e.fault, SnapshotError::notWritten);
    EXPECT_NE(snapshotErrorText(e, 1).find("no-such-folder/s.mrx"), std::string::npos);
}

}  // namespace
