// The symbolic keyboard against the real MORVIX BASIC: every character a
// stroke claims to type is typed, key events of a US layout reach BASIC as
// typed, and SHIFT is added, lifted and given back as the host keys say.
#include <gtest/gtest.h>

#include <map>

#include "input/symbolic_keys.h"
#include "rom_harness.h"

namespace morvix {
namespace {

using fwtest::Rom;

constexpr int shiftIndex = 58;

// As the matrix will be once the keyboard's queue is in: these tests do not
// run the machine between two events.
bool keyDown(const Machine& m, int index) { return vgKeyDownAhead(m, index); }
bool shiftDown(const Machine& m) { return keyDown(m, shiftIndex); }

// The screen row the prompt's cursor is on, after `text` typed from the
// start of a fresh line.
std::string typedRow(Rom& r) {
    for (int y = 23; y >= 0; --y)
        if (r.row(y) == "Ready") return r.row(y + 1);
    return "(no prompt)";
}

TEST(SymbolicKeys, EveryStrokeTypesItsCharacter) {
    std::string printable, untyped;
    for (char32_t c = 0x20; c < 0x7F; ++c) {
        if (strokeForCharacter(c).keyIndex >= 0)
            printable += char(c);
        else
            untyped += char(c);
    }
    // The VG5000 has no key for these.
    EXPECT_EQ(untyped, "`{|}~");

    Rom r;
    ASSERT_TRUE(r.runToPrompt(3000));
    SymbolicKeys k;
    for (size_t at = 0; at < printable.size(); at += 30) {
        std::string chunk = printable.substr(at, 30);
        for (char c : chunk) {
            hostKeyPress(*r.m, k, true, 0x10, char32_t(c));
            r.run(60);
            hostKeyRelease(*r.m, k, 0x10);
            r.run(60);
        }
        while (!chunk.empty() && chunk.back() == ' ') chunk.pop_back();
        EXPECT_EQ(typedRow(r), chunk);
        initProgram(*r.m);  // Escape: a clean screen for the next chunk
        ASSERT_TRUE(r.runToPrompt(3000));
    }
    EXPECT_FALSE(shiftDown(*r.m));
}

// A US keyboard: the scan code word of each character's key and whether
// it needs Shift there.
struct UsKey {
    int32_t word;
    bool shift;
};
const std::map<char, UsKey>& usLayout() {
    static const std::map<char, UsKey> keys = [] {
        std::map<char, UsKey> k;
        const char* rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
        const int32_t first[] = {0x10, 0x1E, 0x2C};
        for (int r = 0; r < 3; ++r)
            for (int i = 0; rows[r][i]; ++i) {
                k[rows[r][i]] = {first[r] + i, false};
                k[char(rows[r][i] - 32)] = {first[r] + i, true};
            }
        const char* digits = "1234567890";
        const char* shifted = "!@#$%^&*()";
        for (int i = 0; i < 10; ++i) {
            k[digits[i]] = {0x02 + i, false};
            k[shifted[i]] = {0x02 + i, true};
        }
        k[' '] = {0x39, false};
        k['-'] = {0x0C, false}, k['_'] = {0x0C, true};
        k['='] = {0x0D, false}, k['+'] = {0x0D, true};
        k[';'] = {0x27, false}, k[':'] = {0x27, true};
        k['\''] = {0x28, false}, k['"'] = {0x28, true};
        k[','] = {0x33, false}, k['<'] = {0x33, true};
        k['.'] = {0x34, false}, k['>'] = {0x34, true};
        k['/'] = {0x35, false}, k['?'] = {0x35, true};
        k['['] = {0x1A, false}, k[']'] = {0x1B, false};
        return k;
    }();
    return keys;
}

constexpr int32_t leftShiftWord = 0x2A;

// A key press as the host delivers it: the key's scan code word, whether
// the user holds Shift around it, the character the host's layout gives.
struct Stroke {
    int32_t word;
    bool shift;
    char32_t c;
};

// `text` as a US-layout user types it.
std::vector<Stroke> usStrokes(const std::string& text) {
    std::vector<Stroke> strokes;
    for (char c : text) strokes.push_back({usLayout().at(c).word, usLayout().at(c).shift, char32_t(c)});
    return strokes;
}

// Shift pressed around the keys that need it; each key held `holdMs` of
// emulated time (0: released with its press, before the machine runs),
// `gapMs` before the next.
void typeStrokes(Rom& r, SymbolicKeys& k, bool symbolic, const std::vector<Stroke>& strokes, int holdMs,
                 int gapMs) {
    for (const Stroke& s : strokes) {
        if (s.shift) hostKeyPress(*r.m, k, symbolic, leftShiftWord, 0);
        hostKeyPress(*r.m, k, symbolic, s.word, s.c);
        r.run(holdMs);
        hostKeyRelease(*r.m, k, s.word);
        if (s.shift) hostKeyRelease(*r.m, k, leftShiftWord);
        r.run(gapMs);
    }
}

void typeOnUsLayout(Rom& r, SymbolicKeys& k, const std::string& text) {
    typeStrokes(r, k, true, usStrokes(text), 60, 60);
}

TEST(SymbolicKeys, AUsLayoutTypesWhatItsKeysSay) {
    Rom r;
    ASSERT_TRUE(r.runToPrompt(3000));
    SymbolicKeys k;
    typeOnUsLayout(r, k, "10 print \"hello world\"");
    EXPECT_EQ(typedRow(r), "10 print \"hello world\"");
    initProgram(*r.m);
    ASSERT_TRUE(r.runToPrompt(3000));
    typeOnUsLayout(r, k, "a<b=c:d*e>f+g?(h)@;'");
    EXPECT_EQ(typedRow(r), "a<b=c:d*e>f+g?(h)@;'");
    initProgram(*r.m);
    ASSERT_TRUE(r.runToPrompt(3000));
    typeOnUsLayout(r, k, "PRINT 1/3-2");
    EXPECT_EQ(typedRow(r), "PRINT 1/3-2");
}

// Presses shorter than a keyboard scan (xdotool type, remote desktops,
// on-screen keyboards: the release comes with the press) are typed whole and
// in order, in both modes, however fast they come.
TEST(SymbolicKeys, QuickPressesAreTypedWhole) {
    // `10 PRINT "HI"` by the positions of a French keyboard.
    const std::vector<Stroke> positional = {{0x02, false, 0}, {0x0B, false, 0}, {0x39, false, 0}, {0x19, false, 0},
                                            {0x13, false, 0}, {0x17, false, 0}, {0x31, false, 0}, {0x14, false, 0},
                                            {0x39, false, 0}, {0x03, true, 0},  {0x23, false, 0}, {0x17, false, 0},
                                            {0x03, true, 0}};
    struct Case {
        const char* typed;
        bool symbolic;
        int gapMs;
    } cases[] = {
        {"10 print \"hello world\"", true, 30},  // xdotool type --delay 30
        {"a<b=c:d*e>f+g?(h)@;'", true, 30},
        {"Hello, World", true, 12},  // xdotool type's own pace
        {"10 PRINT \"HI\"", false, 30},
        {"10 PRINT \"HI\"", false, 0},  // all of it before the machine runs
    };
    Rom r;
    ASSERT_TRUE(r.runToPrompt(3000));
    SymbolicKeys k;
    for (const Case& c : cases) {
        typeStrokes(r, k, c.symbolic, c.symbolic ? usStrokes(c.typed) : positional, 0, c.gapMs);
        r.run(1500);
        EXPECT_EQ(typedRow(r), c.typed) << c.gapMs;
        EXPECT_FALSE(shiftDown(*r.m));
        initProgram(*r.m);
        ASSERT_TRUE(r.runToPrompt(3000));
    }
}

// In warp a host press lasts many emulated seconds: the machine gets one
// press, not the key repeat. Joystick directions and SHIFT stay held.
TEST(SymbolicKeys, InWarpAHeldKeyIsOnePress) {
    Rom r;
    ASSERT_TRUE(r.runToPrompt(3000));
    SymbolicKeys k;
    Machine& m = *r.m;
    m.keys.warp = true;
    hostKeyPress(m, k, true, 0x2D, U'x');
    hostKeyPress(m, k, true, 0x04C, 0);  // keypad 5: joystick 0 north
    r.run(20000);  // a 100 ms press at 200 times real time
    EXPECT_EQ(typedRow(r), "x");
    EXPECT_EQ(m.ports.portLatch[7] & 0x01, 0);
    hostKeyRelease(m, k, 0x2D);
    hostKeyRelease(m, k, 0x04C);
    hostKeyPress(m, k, true, leftShiftWord, 0);
    r.run(2000);
    EXPECT_TRUE(shiftDown(m));
    hostKeyRelease(m, k, leftShiftWord);
    r.run(100);
    EXPECT_EQ(m.ports.portLatch[7], 0xFF);
    EXPECT_FALSE(shiftDown(m));
    // At real speed a key held as long repeats, as BASIC makes it.
    m.keys.warp = false;
    hostKeyPress(m, k, true, 0x15, U'y');
    r.run(2000);
    hostKeyRelease(m, k, 0x15);
    r.run(100);
    EXPECT_EQ(typedRow(r).substr(0, 4), "xyyy");
}

TEST(SymbolicKeys, ShiftIsAddedLiftedAndGivenBack) {
    Rom r;
    Machine& m = *r.m;
    SymbolicKeys k;
    const int colon = 12, zero = 10, keyA = 22, keyB = 52;

    // Shift held, ';' gives ':': SHIFT lifted while the key is down, back after.
    hostKeyPress(m, k, true, leftShiftWord, 0);
    EXPECT_TRUE(shiftDown(m));
    hostKeyPress(m, k, true, 0x27, U':');
    EXPECT_TRUE(keyDown(m, colon));
    EXPECT_FALSE(shiftDown(m));
    hostKeyRelease(m, k, 0x27);
    EXPECT_FALSE(keyDown(m, colon));
    EXPECT_TRUE(shiftDown(m));

    // '@' is SHIFT and 0; the host Shift let go first leaves SHIFT as the
    // stroke wants until the key itself is released.
    hostKeyPress(m, k, true, 0x03, U'@');
    EXPECT_TRUE(keyDown(m, zero));
    hostKeyRelease(m, k, leftShiftWord);
    EXPECT_TRUE(shiftDown(m));
    hostKeyRelease(m, k, 0x03);
    EXPECT_FALSE(keyDown(m, zero));
    EXPECT_FALSE(shiftDown(m));

    // A lower-case letter adds SHIFT; a second key rolled over the first
    // takes over, and each release frees only what it pressed.
    hostKeyPress(m, k, true, 0x1E, U'a');
    EXPECT_TRUE(keyDown(m, keyA));
    EXPECT_TRUE(shiftDown(m));
    hostKeyPress(m, k, true, 0x30, U'B');
    EXPECT_FALSE(keyDown(m, keyA));
    EXPECT_TRUE(keyDown(m, keyB));
    EXPECT_FALSE(shiftDown(m));
    hostKeyRelease(m, k, 0x1E);
    EXPECT_TRUE(keyDown(m, keyB));
    hostKeyRelease(m, k, 0x30);
    EXPECT_FALSE(keyDown(m, keyB));
    EXPECT_FALSE(shiftDown(m));
    EXPECT_EQ(k.heldCount, 0);

    // A character no key types presses nothing, and its release frees nothing.
    uint8_t rows[8];
    std::memcpy(rows, m.ports.portLatch + 0x80, 8);
    hostKeyPress(m, k, true, 0x1A, U'{');
    hostKeyPress(m, k, true, 0x29, U'\u00e9');
    EXPECT_EQ(std::memcmp(rows, m.ports.portLatch + 0x80, 8), 0);
    hostKeyRelease(m, k, 0x1A);
    hostKeyRelease(m, k, 0x29);
    EXPECT_EQ(std::memcmp(rows, m.ports.portLatch + 0x80, 8), 0);

    // Everything still held goes at once (the window lost the keyboard).
    hostKeyPress(m, k, true, leftShiftWord, 0);
    hostKeyPress(m, k, true, 0x33, U'<');
    releaseSymbolicKeys(m, k);
    EXPECT_FALSE(keyDown(m, 17));
    EXPECT_TRUE(shiftDown(m));  // the host Shift is the caller's, still down
    hostKeyRelease(m, k, leftShiftWord);
    EXPECT_FALSE(shiftDown(m));
}

TEST(SymbolicKeys, PositionalModeAndCharacterlessKeysFollowTheKeyMap) {
    Rom r;
    Machine& m = *r.m;
    SymbolicKeys k;
    // The US 'q' key sits where the French keyboard has A.
    hostKeyPress(m, k, false, 0x10, U'q');
    EXPECT_TRUE(keyDown(m, 22));
    EXPECT_FALSE(shiftDown(m));
    hostKeyRelease(m, k, 0x10);
    EXPECT_FALSE(keyDown(m, 22));
    // A key with no character (RETURN) is positional in symbolic mode too.
    hostKeyPress(m, k, true, 0x1C, 0);
    EXPECT_TRUE(keyDown(m, 55));
    hostKeyRelease(m, k, 0x1C);
    EXPECT_FALSE(keyDown(m, 55));
}

}  // namespace
}  // namespace morvix
