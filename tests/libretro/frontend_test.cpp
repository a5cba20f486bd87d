// The libretro core as a frontend sees it: morvix_libretro.so loaded with
// dlopen and driven through its C entry points only.
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

#include "libretro/test_frontend.h"

namespace morvix::test {

namespace {

namespace fs = std::filesystem;

// The headless runner, for reference pictures and tapes that our BASIC writes.
int headless(const std::string& arguments) {
    // The arguments go to the shell unquoted so that one string can carry several options. Callers
    // pass bare file names and then look for them under dir_, so dir_ has to be the working
    // directory.
    std::string command = std::string("'") + MORVIX_HEADLESS_PATH + "' " + arguments + " 2>/dev/null";
    return std::system(command.c_str());
}

// The pixels of a 32-bit bottom-up bitmap, top row first.
std::vector<uint32_t> bitmapPixels(const fs::path& path, unsigned& width, unsigned& height) {
    std::string bytes = readText(path);
    // A file too short for the 54 bytes of headers gives an empty vector and leaves width and
    // height as they were. A caller that starts them at 0 therefore fails on the size, before it
    // compares pixels.
    if (bytes.size() < 54) return {};
    // Bitmap fields are little-endian and may be unaligned, so they are put together byte by byte.
    // The uint8_t cast keeps a byte of 0x80 or more from being sign-extended over the higher
    // bytes: 50 01 00 00 gives 0x150, or 336.
    auto get32 = [&](size_t at) {
        return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
               uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
    };
    width = get32(18);
    height = get32(22);
    std::vector<uint32_t> pixels(size_t(width) * height);
    // Bottom-up rows are turned over here: y = 0 of a 270-row picture reads file row 269. Four
    // bytes a pixel means rows need no padding, so the offset is plain multiplication. The mask
    // drops the fourth byte, as rgb() does for the core's frames.
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x)
            pixels[size_t(y) * width + x] = get32(54 + 4 * (size_t(height - 1 - y) * width + x)) & 0xFFFFFF;
    return pixels;
}

// The top byte of an XRGB8888 pixel carries no colour and may hold anything, so it is cleared
// before a frame is compared with bitmapPixels().
std::vector<uint32_t> rgb(const std::vector<uint32_t>& frame) {
    std::vector<uint32_t> out(frame);
    for (uint32_t& p : out) p &= 0xFFFFFF;
    return out;
}

// Searches the raw bytes of the memory the core exposes, so the text may lie in a program line, a
// variable or a buffer. std::search returns the end pointer when nothing matches.
bool ramHolds(TestFrontend& f, const std::string& text) {
    const uint8_t* ram = f.ram();
    size_t size = f.api.get_memory_size(RETRO_MEMORY_SYSTEM_RAM);
    return std::search(ram, ram + size, text.begin(), text.end()) != ram + size;
}

// Reads a 32-bit little-endian field of a serialized state; `at + 3` must lie inside it. FF 7F 00
// 00 at offset 24, the RAM top, gives 0x7FFF.
int32_t stateField(const std::vector<uint8_t>& s, size_t at) {
    return int32_t(uint32_t(s[at]) | uint32_t(s[at + 1]) << 8 | uint32_t(s[at + 2]) << 16 | uint32_t(s[at + 3]) << 24);
}
// The tape's path is a NUL-terminated field of 260 bytes. Building the string from a char pointer
// stops at the NUL, so a state with no tape mounted gives "".
std::string statePath(const std::vector<uint8_t>& s) { return reinterpret_cast<const char*>(s.data() + 65829); }

// Whether a recovery file of the save folder holds `text`.
bool recoveredHolds(const TestFrontend& f, const std::string& text) {
    // The marker is looked for in the file's own name, not the whole path, so a folder name cannot
    // match. Name and contents must both fit: a recovery file of something else does not count.
    for (const fs::directory_entry& e : fs::directory_iterator(f.saveDir))
        if (e.path().filename().string().find("-recovered-") != std::string::npos &&
            readText(e.path()).find(text) != std::string::npos)
            return true;
    return false;
}

// At 50 frames a second this is 2.4 s of the machine. Tests add their own frames on top for what
// the program does once it runs.
constexpr int bootAndTypeFrames = 120;  // a second of boot, then a short listing typed

}  // namespace

using LibretroCore = FrontendTest;

// The order follows libretro's rules: the version and system info may be asked before the core is
// initialised, but the audio and video info is valid only after a game is loaded.
TEST_F(LibretroCore, DescribesItselfAsTheMachine) {
    TestFrontend f(dir_);
    ASSERT_TRUE(f.ok());
    EXPECT_EQ(f.api.api_version(), 1u);
    retro_system_info info{};
    f.api.get_system_info(&info);
    EXPECT_STREQ(info.library_name, "MORVIX");
    EXPECT_STREQ(info.valid_extensions, "k7|sd|mrx|bas|txt|m3u");
    EXPECT_TRUE(info.need_fullpath);
    f.start();
    // An empty path stands for no content: the machine just boots to BASIC.
    ASSERT_TRUE(f.load(""));
    EXPECT_EQ(f.pixelFormat, RETRO_PIXEL_FORMAT_XRGB8888);
    retro_system_av_info av{};
    f.api.get_system_av_info(&av);
    EXPECT_EQ(av.timing.fps, 50.0);
    EXPECT_EQ(av.timing.sample_rate, 48000.0);
    EXPECT_EQ(av.geometry.base_width, 336u);
    EXPECT_EQ(av.geometry.base_height, 270u);
    EXPECT_EQ(av.geometry.max_width, 504u);
    // 336 / 270 has no exact binary value, hence the comparison with a float tolerance.
    EXPECT_FLOAT_EQ(av.geometry.aspect_ratio, 336.0f / 270.0f);
    // Every RetroPad button the core reads has a name, on both ports.
    for (unsigned port : {0u, 1u})
        for (unsigned id : {RETRO_DEVICE_ID_JOYPAD_UP, RETRO_DEVICE_ID_JOYPAD_DOWN, RETRO_DEVICE_ID_JOYPAD_LEFT,
                            RETRO_DEVICE_ID_JOYPAD_RIGHT, RETRO_DEVICE_ID_JOYPAD_B, RETRO_DEVICE_ID_JOYPAD_A,
                            RETRO_DEVICE_ID_JOYPAD_X, RETRO_DEVICE_ID_JOYPAD_Y}) {
            // A descriptor with an empty description does not count as naming the button.
            bool named = std::any_of(f.descriptors.begin(), f.descriptors.end(), [&](const retro_input_descriptor& d) {
                return d.port == port && d.device == RETRO_DEVICE_JOYPAD && d.id == id && *d.description;
            });
            EXPECT_TRUE(named) << "port " << port << " button " << id;
        }
    // Other tests set options by these same keys, and users' saved settings are stored under them,
    // so a renamed key has to show up here.
    for (const char* key : {"morvix_ram", "morvix_rom", "morvix_cpu_khz", "morvix_sd_interface",
                            "morvix_autostart_tape", "morvix_keyboard", "morvix_tape_writing"})
        EXPECT_EQ(f.declaredDefaults.count(key), 1u) << key;
    // The size is that of a full 48 KB, though the default machine has 16 KB. The block starts at
    // Z80 address 0x4000, so 49152 bytes reach up to 0xFFFF.
    EXPECT_EQ(f.api.get_memory_size(RETRO_MEMORY_SYSTEM_RAM), 49152u);
}

// The listing is typed and RUN, and the frame is the picture the headless
// runner takes of the same listing, pixel for pixel.
TEST_F(LibretroCore, ListingIsTypedAndRunAsTheHeadlessRunnerShowsIt) {
    const std::string listing =
        "10 PRINT \"MORVIX IN A FRONTEND\"\n20 FOR I=1 TO 12:PRINT I,I*I*I:NEXT\n30 GOTO 30\n";
    // The core adds RUN itself after typing a listing; the headless runner types just what the
    // file holds. Hence two files that differ by that one line.
    writeText(dir_ / "prog.bas", listing);
    writeText(dir_ / "prog-run.bas", listing + "RUN\n");
    ASSERT_EQ(headless("--type prog-run.bas --run-ms 3000 --screenshot ref.bmp"), 0);
    unsigned refWidth = 0, refHeight = 0;
    std::vector<uint32_t> reference = bitmapPixels(dir_ / "ref.bmp", refWidth, refHeight);
    ASSERT_EQ(refWidth, 336u);

    TestFrontend f(dir_);
    ASSERT_TRUE(f.ok());
    f.start();
    ASSERT_TRUE(f.load((dir_ / "prog.bas").string()));
    // 220 frames are 4.4 s against the runner's 3 s. The instants need not agree, as both fall
    // after the last PRINT.
    f.runFrames(bootAndTypeFrames + 100);
    ASSERT_EQ(f.width, refWidth);
    ASSERT_EQ(f.height, refHeight);
    // EXPECT_TRUE on the comparison, not EXPECT_EQ, keeps a failure from printing two vectors of
    // 90720 pixels.
    EXPECT_TRUE(rgb(f.frame) == reference) << "the frame differs from morvix-headless --screenshot";
    EXPECT_TRUE(ramHolds(f, "MORVIX IN A FRONTEND"));
}

TEST_F(LibretroCore, SoundComesAtTheStandardRateAndSilenceIsSilent) {
    TestFrontend f(dir_);
    ASSERT_TRUE(f.ok());
    f.start();
    ASSERT_TRUE(f.load(""));
    size_t total = 0;
    const int frames = 500;
    for (int i = 0; i < frames; ++i) {
        f.runFrame();
        // Samples are interleaved left and right, so half the vector's size is the number of
        // stereo samples of this one frame.
        const size_t count = f.audio.size() / 2;
        total += count;
        // 20 ms of the machine, give or take the sample its frame ends on.
        EXPECT_GE(count, 955u);
        EXPECT_LE(count, 965u);
        EXPECT_TRUE(std::all_of(f.audio.begin(), f.audio.end(), [](int16_t s) { return s == 0; }))
            << "BASIC at its prompt is silent, frame " << i;
    }
    // 48000 a second of the machine's time: its frame is 31 row periods of
    // 4000 x 20 / 31 cycles at 4000 kHz.
    const double frameSeconds = 31.0 * (4000 * 20 / 31) / 4000e3;
    // The integer division gives 2580 cycles a row, so a frame is 79980 cycles, or 19.995 ms, and
    // 959.76 samples. The tolerance of 0.01 lets the 500-frame total be off by about 5 samples; a
    // core that padded each frame to 960 would be off by 120.
    EXPECT_NEAR(double(total) / frames, 48000.0 * frameSeconds, 0.01);

    // A 1 kHz tone: twenty periods in each 20 ms frame.
    writeText(dir_ / "tone.bas", "10 SOUND 1000,100:GOTO 10\n");
    // The core stays initialised between the two contents: unloading and loading again without
    // another start() must work.
    f.api.unload_game();
    ASSERT_TRUE(f.load((dir_ / "tone.bas").string()));
    f.runFrames(bootAndTypeFrames + 20);
    // Counts upward zero crossings of the left channel in the last frame's audio, one per period.
    // Two either way allow for where the frame's edges cut the wave.
    int rises = 0;
    for (size_t i = 2; i < f.audio.size(); i += 2) {
        EXPECT_EQ(f.audio[i], f.audio[i + 1]) << "both channels carry the same sound";
        // Taking 0 as "below" on one side only means a sample of exactly 0 on the way up is
        // counted once, not twice or missed.
        if (f.audio[i - 2] <= 0 && f.audio[i] > 0) ++rises;
    }
    EXPECT_GE(rises, 18);
    EXPECT_LE(rises, 22);
}

TEST_F(LibretroCore, RestoredStateGivesTheSameNextFrame) {
    writeText(dir_ / "busy.bas", "10 I=I+1:PRINT I;:GOTO 10\n");
    TestFrontend f(dir_);
    ASSERT_TRUE(f.ok());
    f.start();
    ASSERT_TRUE(f.load((dir_ / "busy.bas").string()));
    // The program prints without end, so the state is taken in the middle of its work, where a
    // forgotten piece of machine state would soon show.
    f.runFrames(bootAndTypeFrames + 37);
    std::vector<uint8_t> saved = f.state();
    EXPECT_EQ(f.state(), saved) << "taking a state changes nothing";
    f.runFrame();
    const std::vector<uint32_t> next = f.frame;
    f.runFrames(23);
    // Guards the comparison below: if the picture stood still, an equal frame after the restore
    // would prove nothing.
    ASSERT_NE(f.frame, next) << "the program moves the picture on";
    ASSERT_TRUE(f.api.unserialize(saved.data(), saved.size()));
    f.runFrame();
    EXPECT_TRUE(f.frame == next);
    f.runFrames(23);
    // This state lies 24 frames after the saved one (1 + 23). The second restore covers the same
    // 24 frames in one go and must end on the same bytes, sound and timing included.
    std::vector<uint8_t> again = f.state();
    f.api.unserialize(saved.data(), saved.size());
    f.runFrames(24);
    EXPECT_EQ(f.state(), again) << "the run from a restored state is the run that followed it";
}

// The listing's typing goes with the state: a state from before it types the
// listing again, one from after it never does, whatever the core was doing
// when the state came back (rewind, run-ahead, a state loaded at start).
TEST_F(LibretroCore, StartUpTypingGoesWithTheState) {
    // Long enough to take several frames to type; the counters lie above
    // the program and its variables.
    std::string listing;
    // 1200 lines, 1000 to 2199, add 4 each, so A ends at 4800 and A/48 is exactly 100. One lost
    // line leaves 4796, and the quotient falls short of 100.
    for (int line = 1000; line < 2200; ++line) listing += std::to_string(line) + " A=A+1:A=A+1:A=A+1:A=A+1\n";
    // 59392 goes up by one with each RUN that gets to this line, so it tells one start from two.
    // 59393 tells whether the whole listing was there.
    listing += "9000 POKE 59392,PEEK(59392)+1:POKE 59393,A/48\n9010 END\n";
    const int settle = 400;  // frames to boot, type and run it
    writeText(dir_ / "count.bas", listing);
    TestFrontend f(dir_);
    ASSERT_TRUE(f.ok());
    // The default 16 KB ends at 32767, below the counters at 59392. The option has to be set
    // before the core starts, as the RAM size does not change in a running machine.
    f.options["morvix_ram"] = "48";
    f.start();
    ASSERT_TRUE(f.load((dir_ / "count.bas").string()));
    // Late enough for the machine to be booting, early enough that typing has not begun: the state
    // holds a countdown still to run out.
    f.runFrames(20);
    const std::vector<uint8_t> beforeTyping = f.state();
    f.runFrames(settle);
    ASSERT_EQ(f.peek(59392), 1) << "typed and RUN once";
    ASSERT_EQ(f.peek(59393), 100);
    const std::vector<uint8_t> afterRun = f.state();

    ASSERT_TRUE(f.api.unserialize(beforeTyping.data(), beforeTyping.size()));
    // The restore brought back RAM from before the program, so a 1 afterwards can only come from
    // the listing being typed and run again.
    EXPECT_EQ(f.peek(59392), 0);
    f.runFrames(settle);
    EXPECT_EQ(f.peek(59392), 1) << "the countdown came back with the state";

    f.api.reset();  // the content starts again: a countdown, then the typing
    // Ten frames leave the core in its countdown. If that survived the restore, the listing would
    // be typed again and RUN would make the counter 2.
    f.runFrames(10);
    ASSERT_TRUE(f.api.unserialize(afterRun.data(), afterRun.size()));
    f.runFrames(settle);
    EXPECT_EQ(f.peek(59392), 1) << "nothing typed over the restored program";
    // A snapshot from the desktop carries no typing: the core's stops.
    std::vector<uint8_t> desktop = afterRun;
    // Clears bytes 66221 to 66348, the last 128 of a 260-byte field, where the core keeps its own
    // timing and typing. The rest of the state stays as the core wrote it.
    std::fill(desktop.begin() + 66089 + 260 - 128, desktop.begin() + 66089 + 260, 0);
    f.api.reset();
    f.runFrames(10);
    ASSERT_TRUE(f.api.unserialize(desktop.data(), desktop.size()));
    f.runFrames(settle);
    EXPECT_EQ(f.peek(59392), 1);

    // Half-way through the typing, over and over, as run-ahead does.
    ASSERT_TRUE(f.api.unserialize(beforeTyping.data(), beforeTyping.size()));
    // Each pass runs two frames ahead, goes back and runs one, so it moves on by a single frame
    // and 400 passes cover `settle`. Keys typed in the discarded frames must be typed again, or
    // characters are lost; ones typed before the state must not be, or they double.
    for (int i = 0; i < settle; ++i) {
        std::vector<uint8_t> now = f.state();
        f.runFrames(2);
        ASSERT_TRUE(f.api.unserialize(now.data(), now.size()));
        f.runFrame();
    }
    f.runFrames(20);
    EXPECT_EQ(f.peek(59392), 1) << "RUN arrived, once";
    EXPECT_EQ(f.peek(59393), 100) << "every line arrived";
}

TEST_F(LibretroCore, CorruptStateIsRefusedAndChangesNothing) {
    writeText(dir_ / "busy.bas", "10 I=I+1:PRINT I;:GOTO 10\n");
    TestFrontend f(dir_);
    ASSERT_TRUE(f.ok());
    f.start();
    ASSERT_TRUE(f.load((dir_ / "busy.bas").string()));
    f.runFrames(bootAndTypeFrames + 10);
    // The machine runs on after this state is taken, so that it differs from the live one. A
    // refused state that had been partly applied would then show in the comparison.
    const std::vector<uint8_t> good = f.state();
    f.runFrames(10);

    // Each damaged field sits in an otherwise valid state, so it is that field's own check that
    // has to refuse it. Offsets 24 and 12 are the ones the options test reads; row index 99 is
    // past the 31 row periods of a frame.
    struct Case {
        const char* what;
        size_t at;      // where to write `value` (SIZE_MAX: cut the state short)
        int32_t value;
    } cases[] = {
        {"one byte short", SIZE_MAX, 0},
        {"RAM top", 24, 0x1234},
        {"clock", 12, 100},
        {"tape position beyond the tape", 65813, 5},
        {"row index in the timing", 66089 + 260 - 128 + 8 + 8, 99},
        {"interrupt counter in the timing", 66089 + 260 - 128 + 8, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bad = good;
        // SIZE_MAX cannot be a real offset, so it marks the truncated case. The other cases write
        // four bytes, low byte first; going through uint32_t makes -1 come out as FF FF FF FF.
        if (c.at == SIZE_MAX)
            bad.pop_back();
        else
            for (int i = 0; i < 4; ++i) bad[c.at + size_t(i)] = uint8_t(uint32_t(c.value) >> (8 * i));
        // Compared after the call: a refusal must come before the first byte is applied, as a
        // half-restored machine would show here.
        const std::vector<uint8_t> before = f.state();
        // Messages pile up over the loop, so a case is judged by the count growing, not by there
        // being a message.
        const size_t messages = f.messages.size();
        EXPECT_FALSE(f.api.unserialize(bad.data(), bad.size()));
        EXPECT_EQ(f.state(), before);
        EXPECT_GT(f.messages.size(), messages) << "the user hears why";
    }
    std::vector<uint8_t> pathless = good;
    // Fills the whole 260-byte path, leaving no NUL to end it.
    std::fill(pathless.begin() + 65829, pathless.begin() + 65829 + 260, 'a');
    const std::vector<uint8_t> before = f.state();
    EXPECT_FALSE(f.api.unserialize(pathless.data(), pathless.size()));
    EXPECT_EQ(f.state(), before);
    // The same state undamaged is accepted, so the refusals above came from the damage and not
    // from the moment or the content.
    EXPECT_TRUE(f.api.unserialize(good.data(), good.size())) << "the sound state still restores";
}

TEST_F(LibretroCore, ProgramReadsBothJoysticks) {
    // The program copies both joystick ports to RAM in an endless loop, so peek() shows what the
    // Z80 itself read, not what the core put in the latch.
    writeText(dir_ / "joy.bas", "10 POKE 28672,INP(7):POKE 28673,INP(8):GOTO 10\n");
    TestFrontend f(dir_);
    ASSERT_TRUE(f.ok());
    f.start();
    ASSERT_TRUE(f.load((dir_ / "joy.bas").string()));
    f.runFrames(bootAndTypeFrames);
    // The low six bits are checked; the upper two are kept as found and become part of what later
    // reads must equal.
    const uint8_t idle0 = f.peek(28672), idle1 = f.peek(28673);
    EXPECT_EQ(idle0 & 0x3F, 0x3F) << "nothing pressed reads high";
    EXPECT_EQ(idle1 & 0x3F, 0x3F);

    struct Case {
        const char* what;
        // Counted from 0 as libretro does: "port 1" in the names is 0 here, read by the machine at
        // I/O port 7 and stored at 28672.
        unsigned port;
        int button;  // a RetroPad button, or -1 for the stick pushed left
        uint8_t bit;
    } cases[] = {
        {"port 1 up", 0, RETRO_DEVICE_ID_JOYPAD_UP, 0x01},  {"port 1 right", 0, RETRO_DEVICE_ID_JOYPAD_RIGHT, 0x02},
        {"port 1 B", 0, RETRO_DEVICE_ID_JOYPAD_B, 0x10},    {"port 2 down", 1, RETRO_DEVICE_ID_JOYPAD_DOWN, 0x04},
        {"port 2 A", 1, RETRO_DEVICE_ID_JOYPAD_A, 0x10},    {"port 2 stick left", 1, -1, 0x08},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.button >= 0)
            f.pad[c.port][c.button] = 1;
        else
            f.analog[c.port][RETRO_DEVICE_ID_ANALOG_X] = -32768;
        f.runFrames(5);
        // Lines are active low, so a press clears its bit: with 0xFF at rest, up (0x01) gives
        // 0xFE. Five frames are 100 ms, time for the BASIC loop to come round.
        EXPECT_EQ(f.peek(uint16_t(28672 + c.port)), (c.port ? idle1 : idle0) & ~c.bit);
        // 28673 - port is the other joystick's cell: 28673 for port 0, 28672 for port 1.
        EXPECT_EQ(f.peek(uint16_t(28673 - c.port)), c.port ? idle0 : idle1) << "the other joystick rests";
        // Everything is let go before the next case, and the reads after it check that the release
        // gets through as well as the press.
        std::memset(f.pad, 0, sizeof f.pad);
        std::memset(f.analog, 0, sizeof f.analog);
        f.runFrames(5);
        EXPECT_EQ(f.peek(uint16_t(28672 + c.port)), c.port ? idle1 : idle0);
    }
}

TEST_F(LibretroCore, FileThatCannotBeUsedIsRefusedWithAMessage) {
    writeText(dir_ / "game.exe", "MZ");
    // A folder with a tape's extension: a check of the name alone would take it.
    fs::create_directories(dir_ / "folder.k7");
    // A complete state is over 66 KB, so 100 bytes cannot be one.
    writeText(dir_ / "short.mrx", std::string(100, '\0'));
    // The first entry exists and is a tape; the second is not. The whole playlist is refused
    // rather than shortened.
    writeText(dir_ / "notape.m3u", "# tapes\nfirst.k7\nreadme.txt\n");
    writeText(dir_ / "first.k7", "");
    writeText(dir_ / "empty.m3u", "# nothing here\n\n");
    writeText(dir_ / "gone.m3u", "missing-side.k7\n");
    {
        std::ofstream(dir_ / "huge.sd").close();
        fs::resize_file(dir_ / "huge.sd", 200u << 20);  // sparse: larger than any card
    }
    for (const char* name : {"game.exe", "missing.k7", "folder.k7", "short.mrx", "notape.m3u", "empty.m3u",
                             "gone.m3u", "huge.sd", "missing.bas"}) {
        SCOPED_TRACE(name);
        // A new frontend for each name, so that a log line or message from an earlier file cannot
        // satisfy the checks.
        TestFrontend f(dir_);
        ASSERT_TRUE(f.ok());
        f.start();
        EXPECT_FALSE(f.load((dir_ / name).string()));
        EXPECT_TRUE(f.logged(name)) << "the log names the file";
        EXPECT_TRUE(f.told(name)) << "so does the on-screen message";
        // The core is still whole: it boots BASIC with no content.
        ASSERT_TRUE(f.load(""));
        f.runFrames(3);
        EXPECT_EQ(f.width, 336u);
    }
}

TEST_F(LibretroCore, TapeIsLoadedOnceBasicIsUpUnlessAutostartIsOff) {
    writeText(dir_ / "save.bas", "10 PRINT \"FROM THE TAPE\"\nCSAVE \"DEMO\"\n");
    ASSERT_EQ(headless("--tape demo.k7 --tape-writable --type save.bas --run-ms 3000"), 0);
    // Without a recording the "no autostart" case would pass for the wrong reason.
    ASSERT_GT(fs::file_size(dir_ / "demo.k7"), 0u);
    for (bool autostart : {true, false}) {
        SCOPED_TRACE(autostart ? "autostart" : "no autostart");
        TestFrontend f(dir_);
        ASSERT_TRUE(f.ok());
        f.options["morvix_autostart_tape"] = autostart ? "enabled" : "disabled";
        f.start();
        ASSERT_TRUE(f.load((dir_ / "demo.k7").string()));
        f.runFrames(bootAndTypeFrames + 100);
        // The text is in no other file the core was given, so finding it in RAM means that the
        // tape was really loaded.
        EXPECT_EQ(ramHolds(f, "FROM THE TAPE"), autostart);
        EXPECT_EQ(statePath(f.state()), (dir_ / "demo.k7").string()) << "the tape is mounted either way";
        EXPECT_FALSE(f.told("no program was found"));
    }
    // A text renamed .k7 is mounted all the same, with a word of it; a new,
    // empty tape is not worth one.
    writeText(dir_ / "readme.k7", "This is not a tape.\n");
    writeText(dir_ / "blank.k7", "");
    for (const char* name : {"readme.k7", "blank.k7"}) {
        SCOPED_TRACE(name);
        TestFrontend f(dir_);
        ASSERT_TRUE(f.ok());
        f.start();
        ASSERT_TRUE(f.load((dir_ / name).string()));
        // Both tapes mount; only the one with contents that are not a program earns the message.
        EXPECT_EQ(f.told("no program was found"), std::string(name) == "readme.k7");
    }
}

// POKE 20000,42 typed on the frontend's keyboard. In positional mode the
// VG5000's ',' sits where AZERTY has it, on the US M key; the symbolic
// keyboard types the character the key gives.
TEST_F(LibretroCore, KeyboardTypesPositionallyOrSymbolically) {
    struct Key {
        unsigned code;
        uint32_t character;
    };
    // These letters and digits have the same key on the US layout and the machine's, so they work
    // in both modes. The comma does not, which is why it is kept apart in the cases.
    const std::vector<Key> word = {{RETROK_a + 'p' - 'a', 'P'}, {RETROK_a + 'o' - 'a', 'O'},
                                   {RETROK_a + 'k' - 'a', 'K'}, {RETROK_a + 'e' - 'a', 'E'},
                                   {RETROK_SPACE, ' '},         {RETROK_1 + 1, '2'},
                                   {RETROK_0, '0'},             {RETROK_0, '0'},
                                   {RETROK_0, '0'},             {RETROK_0, '0'}};
    const std::vector<Key> tail = {{RETROK_1 + 3, '4'}, {RETROK_1 + 1, '2'}, {RETROK_RETURN, '\r'}};
    struct Case {
        const char* mode;
        Key comma;
    } cases[] = {{"positional", {RETROK_a + 'm' - 'a', 'm'}}, {"symbolic", {RETROK_COMMA, ','}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        TestFrontend f(dir_);
        ASSERT_TRUE(f.ok());
        f.options["morvix_keyboard"] = c.mode;
        f.start();
        ASSERT_TRUE(f.load(""));
        f.runFrames(60);
        // The cell starts at 0, so the 42 at the end comes from the typed POKE. A wrong comma
        // would give a BASIC error and leave 0.
        ASSERT_EQ(f.peek(20000), 0);
        std::vector<Key> keys = word;
        keys.push_back(c.comma);
        keys.insert(keys.end(), tail.begin(), tail.end());
        for (const Key& k : keys) {
            // Down for 60 ms, up for 40 ms. The gap matters: 20000 holds four zeros in a row, and
            // without a release between them BASIC would not see separate presses.
            f.key(k.code, true, k.character);
            f.runFrames(3);
            f.key(k.code, false);
            f.runFrames(2);
        }
        f.runFrames(10);
        EXPECT_EQ(f.peek(20000), 42);
    }
}

// A key held down for six emulated seconds: BASIC repeats it, unless the
// frontend is fast-forwarding, where it is one press as in the desktop's warp.
TEST_F(LibretroCore, HeldKeyRepeatsExceptInFastForward) {
    for (bool fastForward : {false, true}) {
        SCOPED_TRACE(fastForward ? "fast-forward" : "real time");
        TestFrontend f(dir_);
        ASSERT_TRUE(f.ok());
        f.options["morvix_keyboard"] = "symbolic";
        f.start();
        ASSERT_TRUE(f.load(""));
        f.runFrames(60);
        // Gives the US key for each character used here, the shifted ones by their base key: '$'
        // is the 4 key, '(' the 9, ')' the 0, ':' the semicolon. SHIFT is not sent, as the
        // symbolic keyboard goes by the character. Another character would fall through to the
        // digit formula, so add it to the chain first.
        auto type = [&](const std::string& text) {
            for (char ch : text) {
                unsigned code = ch == '\r'  ? unsigned(RETROK_RETURN)
                                : ch == '"' ? unsigned(RETROK_QUOTE)
                                : ch == '$' ? unsigned(RETROK_1 + 3)
                                : ch == '=' ? unsigned(RETROK_EQUALS)
                                : ch == ',' ? unsigned(RETROK_COMMA)
                                : ch == '(' ? unsigned(RETROK_1 + 8)
                                : ch == ')' ? unsigned(RETROK_0)
                                : ch == ':' ? unsigned(RETROK_SEMICOLON)
                                : ch == ' ' ? unsigned(RETROK_SPACE)
                                : ch >= 'A' && ch <= 'Z' ? unsigned(RETROK_a + (ch - 'A'))
                                                        : unsigned(RETROK_0 + (ch - '0'));
                f.key(code, true, uint32_t(ch));
                f.runFrames(3);
                f.key(code, false);
                f.runFrames(2);
            }
        };
        // Leaves a string open, so the repeats of the held key pile up inside it and LEN can count
        // them.
        type("A$=\"");
        f.fastForward = fastForward;
        f.key(RETROK_a + ('x' - 'a'), true, 'X');
        f.runFrames(300);
        f.key(RETROK_a + ('x' - 'a'), false);
        // Back to normal speed before the rest is typed, so both cases finish the line under the
        // same conditions and differ in the held key alone.
        f.fastForward = false;
        type("\":POKE 20000,LEN(A$)\r");
        f.runFrames(10);
        if (fastForward) {
            EXPECT_EQ(f.peek(20000), 1);
        } else {
            // The number of repeats depends on BASIC's own delay and rate, so only a loose lower
            // limit is set.
            EXPECT_GT(f.peek(20000), 20);
        }
    }
}

TEST_F(LibretroCore, MachineOptionsWaitForTheRestartTheClockDoesNot) {
    TestFrontend f(dir_);
    ASSERT_TRUE(f.ok());
    f.start();
    ASSERT_TRUE(f.load(""));
    f.runFrames(5);
    // RAM starts at 0x4000, so 16 KB end at 0x7FFF, and the 48 KB after the reset end at 0xFFFF.
    EXPECT_EQ(stateField(f.state(), 24), 0x7FFF) << "16 KB by default";
    f.setOption("morvix_ram", "48");
    f.setOption("morvix_cpu_khz", "8000");
    // The core takes up changed options while it runs a frame, so one frame is needed before the
    // message and the new clock can be seen.
    f.runFrame();
    EXPECT_TRUE(f.told("next restart"));
    std::vector<uint8_t> s = f.state();
    EXPECT_EQ(stateField(s, 24), 0x7FFF);
    EXPECT_EQ(stateField(s, 12), 8000);
    f.api.reset();
    f.runFrame();
    s = f.state();
    EXPECT_EQ(stateField(s, 24), 0xFFFF);
    EXPECT_EQ(stateField(s, 12), 8000);
}

TEST_F(LibretroCore, DiscMenuSwapsTheTapesOfAPlaylist) {
    fs::create_directories(dir_ / "tapes");
    writeText(dir_ / "tapes" / "side-a.k7", std::string(64, 'A'));
    writeText(dir_ / "tapes" / "side-b.k7", std::string(64, 'B'));
    // The entries try the reader: a # line to skip, a CR before the newline, leading blanks to
    // strip, and paths that are relative to the playlist's folder.
    writeText(dir_ / "game.m3u", "#EXTM3U\ntapes/side-a.k7\r\n  tapes/side-b.k7\n");
    TestFrontend f(dir_);
    ASSERT_TRUE(f.ok());
    f.options["morvix_autostart_tape"] = "disabled";
    f.start();
    ASSERT_TRUE(f.diskSet);
    ASSERT_TRUE(f.load((dir_ / "game.m3u").string()));
    ASSERT_EQ(f.disk.get_num_images(), 2u);
    char label[64] = {};
    ASSERT_TRUE(f.disk.get_image_label(1, label, sizeof label));
    // The label is the bare file name; the folder stays out of the menu.
    EXPECT_STREQ(label, "side-b.k7");
    f.runFrames(2);
    EXPECT_EQ(statePath(f.state()), (dir_ / "tapes" / "side-a.k7").string());
    // libretro lets the image index change only while the tray is open, hence eject, choose,
    // close. The tape leaves the machine at the eject, without a frame being run.
    EXPECT_TRUE(f.disk.set_eject_state(true));
    EXPECT_EQ(statePath(f.state()), "");
    EXPECT_TRUE(f.disk.set_image_index(1));
    EXPECT_TRUE(f.disk.set_eject_state(false));
    EXPECT_EQ(f.disk.get_image_index(), 1u);
    f.runFrames(2);
    EXPECT_EQ(statePath(f.state()), (dir_ / "tapes" / "side-b.k7").string());
    // A tape added from the menu goes into the playlist.
    ASSERT_TRUE(f.disk.add_image_index());
    const std::string extra = (dir_ / "tapes" / "side-a.k7").string();
    // The info holds a bare pointer into `extra`, which must outlive it. Only the path is given,
    // because the core declared need_fullpath.
    retro_game_info info{extra.c_str(), nullptr, 0, nullptr};
    EXPECT_TRUE(f.disk.replace_image_index(2, &info));
    EXPECT_EQ(f.disk.get_num_images(), 3u);
    const std::string text = (dir_ / "game.m3u").string();
    retro_game_info notTape{text.c_str(), nullptr, 0, nullptr};
    // A playlist is not a tape, so it is refused for the slot.
    EXPECT_FALSE(f.disk.replace_image_index(2, &notTape));
}

// CSAVE onto a tape that the disc menu mounted: the tape file is written back
// at the unload, unless another program changed it meanwhile; the recording
// then goes to a recovery file in the save folder.
TEST_F(LibretroCore, RecordedTapeIsWrittenBackButNeverOverAnotherProgramsChange) {
    writeText(dir_ / "save.bas", "10 PRINT \"KEPT ON TAPE\"\nCSAVE \"KEPT\"\n");
    for (bool changedMeanwhile : {false, true}) {
        SCOPED_TRACE(changedMeanwhile ? "changed by another program" : "left alone");
        const fs::path tape = dir_ / "record.k7";
        // Emptied in each round, as the round before leaves its recording or the other program's
        // text there.
        writeText(tape, "");
        TestFrontend f(dir_);
        ASSERT_TRUE(f.ok());
        f.options["morvix_tape_writing"] = "allowed";
        f.start();
        ASSERT_TRUE(f.load((dir_ / "save.bas").string()));
        // The content is a listing, so the disc menu starts empty and the new slot is index 0. The
        // tape must be in before the frames below, since CSAVE is carried out as soon as it has
        // been typed.
        ASSERT_TRUE(f.disk.add_image_index());
        const std::string path = tape.string();
        retro_game_info info{path.c_str(), nullptr, 0, nullptr};
        ASSERT_TRUE(f.disk.replace_image_index(0, &info));
        ASSERT_TRUE(f.disk.set_eject_state(true));
        ASSERT_TRUE(f.disk.set_image_index(0));
        ASSERT_TRUE(f.disk.set_eject_state(false));
        f.runFrames(bootAndTypeFrames + 150);
        // The change falls between the recording and the unload, when the core has data waiting
        // for a file that is no longer the one it read.
        if (changedMeanwhile) writeText(tape, "ANOTHER PROGRAM'S RECORDING");
        f.api.unload_game();
        std::string onDisk = readText(tape);
        // The recording itself is not lost: it goes to a recovery file.
        EXPECT_EQ(recoveredHolds(f, "KEPT ON TAPE"), changedMeanwhile);
        if (changedMeanwhile) {
            EXPECT_EQ(onDisk, "ANOTHER PROGRAM'S RECORDING");
            EXPECT_TRUE(f.told("record.k7"));
        } else {
            EXPECT_NE(onDisk.find("KEPT ON TAPE"), std::string::npos);
        }
    }
}

// SAVE on an .sd content, typed on the symbolic keyboard: the image is
// written back at the unload, unless another program changed it meanwhile.
TEST_F(LibretroCore, ChangedSdImageIsWrittenBackButNeverOverAnotherProgramsChange) {
    for (bool changedMeanwhile : {false, true}) {
        SCOPED_TRACE(changedMeanwhile ? "changed by another program" : "left alone");
        // The first round leaves its image behind; the second needs a new, empty one.
        fs::remove(dir_ / "disk.sd");
        ASSERT_EQ(std::system(("'" + std::string(MORVIX_SD_TOOL_PATH) + "' new disk.sd --size 64 >/dev/null").c_str()),
                  0);
        TestFrontend f(dir_);
        ASSERT_TRUE(f.ok());
        f.options["morvix_keyboard"] = "symbolic";
        f.start();
        ASSERT_TRUE(f.load((dir_ / "disk.sd").string()));
        f.runFrames(60);
        for (char ch : std::string("10 REM KEPT ON CARD\rSAVE \"KEPT\"\r")) {
            unsigned code = ch == '\r'  ? unsigned(RETROK_RETURN)
                            : ch == ' ' ? unsigned(RETROK_SPACE)
                            : ch == '"' ? unsigned(RETROK_QUOTE)
                            : ch >= 'A' && ch <= 'Z' ? unsigned(RETROK_a + (ch - 'A'))
                                                    : unsigned(RETROK_0 + (ch - '0'));
            f.key(code, true, uint32_t(ch));
            f.runFrames(3);
            f.key(code, false);
            f.runFrames(2);
        }
        // Six seconds for SAVE to finish on the card. The image file itself is looked at after the
        // unload.
        f.runFrames(300);
        if (changedMeanwhile) writeText(dir_ / "disk.sd", "ANOTHER PROGRAM'S DISK");
        f.api.unload_game();
        const std::string onDisk = readText(dir_ / "disk.sd");
        // A recovery file is expected just in the conflict; when the image could be written back,
        // a second copy would be clutter.
        EXPECT_EQ(recoveredHolds(f, "KEPT ON CARD"), changedMeanwhile);
        if (changedMeanwhile) {
            EXPECT_EQ(onDisk, "ANOTHER PROGRAM'S DISK");
            EXPECT_TRUE(f.told("disk.sd"));
        } else {
            EXPECT_NE(onDisk.find("KEPT ON CARD"), std::string::npos);
        }
    }
}

TEST_F(LibretroCore, GenuineFirmwareFromTheSystemFolderUnlessTheRomIsOpen) {
    // A stand-in BASIC image of our own: it leaves a mark in RAM and halts.
    std::string rom(16384, '\0');
    const char program[] = {'\x3E', '\x5A', '\x32', '\x00', '\x70', '\x76'};  // LD A,5Ah; LD (7000h),A; HALT
    // The Z80 starts at address 0 after a reset, so the code goes to the very start of the image.
    // The length is passed because the bytes include a zero, which would end a C string.
    rom.replace(0, sizeof program, program, sizeof program);
    struct Case {
        const char* romOption;
        const char* file;
        size_t size;
        bool genuineRuns;
    } cases[] = {
        {"basic11", "basic11.rom", 16384, true},
        {"basic10", "basic10.rom", 16384, true},
        {"open", "basic11.rom", 16384, false},
        {"basic10", "basic10.rom", 100, false},  // the wrong size: refused, the open BASIC runs
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.romOption) + " with " + c.file);
        TestFrontend f(dir_);
        ASSERT_TRUE(f.ok());
        // Cleared so that the image of this case is the one candidate, with none left from the
        // case before.
        fs::remove_all(fs::path(f.systemDir) / "morvix");
        fs::create_directories(fs::path(f.systemDir) / "morvix");
        // The 100-byte image still begins with the whole marker program. Were it accepted, the
        // mark would appear, so its absence shows the refusal.
        writeText(fs::path(f.systemDir) / "morvix" / c.file, rom.substr(0, c.size));
        f.options["morvix_rom"] = c.romOption;
        f.start();
        ASSERT_TRUE(f.load(""));
        f.runFrames(60);
        EXPECT_EQ(f.peek(0x7000) == 0x5A, c.genuineRuns);
        if (c.size != 16384) {
            EXPECT_TRUE(f.told(c.file)) << "a refused image is named";
        }
        if (c.genuineRuns) {
            EXPECT_TRUE(f.logged(c.file)) << "the log says which image is in use";
        }
    }
}

TEST_F(LibretroCore, SnapshotIsRestoredAndSdImageMountedWithTheInterface) {
    writeText(dir_ / "snap.bas", "10 PRINT \"SNAPPED\"\n20 GOTO 20\nRUN\n");
    ASSERT_EQ(headless("--type snap.bas --run-ms 2000 --save-snapshot snap.mrx"), 0);
    {
        TestFrontend f(dir_);
        ASSERT_TRUE(f.ok());
        f.start();
        ASSERT_TRUE(f.load((dir_ / "snap.mrx").string()));
        // Checked before a frame has run: the RAM comes from the snapshot, not from a program
        // typed after boot.
        EXPECT_TRUE(ramHolds(f, "SNAPPED")) << "restored at the load";
        f.runFrames(10);
        EXPECT_TRUE(ramHolds(f, "SNAPPED"));
    }
    ASSERT_EQ(std::system(("'" + std::string(MORVIX_SD_TOOL_PATH) + "' new disk.sd --size 64 >/dev/null").c_str()), 0);
    for (const char* content : {"disk.sd", "snap.bas"}) {
        SCOPED_TRACE(content);
        TestFrontend f(dir_);
        ASSERT_TRUE(f.ok());
        f.start();
        ASSERT_TRUE(f.load((dir_ / content).string()));
        f.runFrames(60);
        // With the interface fitted its ROM is at 0xE000, and MORVIX BASIC
        // finds the RAM up to 0xDFFF.
        const uint8_t* top = f.ram() + (0xE000 - 0x4000);
        // f.ram() starts at 0x4000, hence the subtraction above. One non-zero byte in the 4 KB
        // from 0xE000 shows the interface's ROM; with a listing as content the block stays zero.
        bool fitted = std::any_of(top, top + 4096, [](uint8_t b) { return b != 0; });
        EXPECT_EQ(fitted, std::string(content) == "disk.sd");
    }
}

// A snapshot taken with its tape writable, of a program about to CSAVE:
// restored as content or as a state, the "Tape writing" option decides
// whether the recording reaches the tape file.
TEST_F(LibretroCore, TapeWritingOptionHoldsOverARestoredSnapshot) {
    // The counting loop holds CSAVE back long enough for the snapshot to be taken first, so the
    // recording is made by the restored machine.
    writeText(dir_ / "late.bas", "10 FOR I=1 TO 300:NEXT\n20 CSAVE \"LATE\"\n30 GOTO 30\nRUN\n");
    const fs::path tape = dir_ / "kept.k7";
    ASSERT_EQ(headless("--type late.bas --run-ms 100 --tape-writable --tape kept.k7 --save-snapshot late.mrx"), 0);
    const std::string snapshot = readText(dir_ / "late.mrx");
    for (bool asState : {false, true}) {
        for (const char* writing : {"protected", "allowed"}) {
            SCOPED_TRACE(std::string(asState ? "state, " : "content, ") + writing);
            // Emptied for each combination, so a recording found afterwards was made in this
            // round.
            writeText(tape, "");
            TestFrontend f(dir_);
            ASSERT_TRUE(f.ok());
            f.options["morvix_tape_writing"] = writing;
            f.start();
            if (asState) {
                // Another tape is mounted first, so the state has to bring its own tape with it
                // and the option has to hold for that one.
                writeText(dir_ / "other.k7", "");
                ASSERT_TRUE(f.load((dir_ / "other.k7").string()));
                ASSERT_TRUE(f.api.unserialize(snapshot.data(), snapshot.size()));
            } else {
                ASSERT_TRUE(f.load((dir_ / "late.mrx").string()));
                // The snapshot's tape is in the disc menu.
                ASSERT_EQ(f.disk.get_num_images(), 1u);
                char path[4096] = "";
                ASSERT_TRUE(f.disk.get_image_path(0, path, sizeof path));
                EXPECT_EQ(path, tape.string());
            }
            f.runFrames(250);
            f.api.unload_game();
            const bool allowed = std::string(writing) == "allowed";
            EXPECT_EQ(readText(tape).find("LATE") != std::string::npos, allowed);
            // The user is told when the option blocks the recording, and not when it goes through,
            // even though the snapshot itself was taken with a writable tape.
            EXPECT_EQ(f.told("write protected"), !allowed);
        }
    }
}

TEST_F(LibretroCore, SpeaksFrenchWhenTheFrontendDoes) {
    TestFrontend f(dir_);
    ASSERT_TRUE(f.ok());
    // Set before start(), so the language is there whenever the core asks for it.
    f.language = RETRO_LANGUAGE_FRENCH;
    f.start();
    writeText(dir_ / "game.exe", "MZ");
    EXPECT_FALSE(f.load((dir_ / "game.exe").string()));
    EXPECT_TRUE(f.told("MORVIX ouvre les cassettes .k7"));
    ASSERT_TRUE(f.load(""));
    // The second message comes from another path, an option that waits for a restart, and shows up
    // once a frame has run.
    f.setOption("morvix_sd_interface", "enabled");
    f.runFrame();
    EXPECT_TRUE(f.told("prochain red\u00e9marrage"));
}

}  // namespace morvix::test
