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

bool shiftDown(const Machine& m) { return vgKeyDown(m, shiftIndex); }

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

// Types `text` as a US-layout user would: Shift pressed around the keys
// that need it, the text of each key press as the host gives it.
void typeOnUsLayout(Rom& r, SymbolicKeys& k, const std::string& text) {
    for (char c : text) {
        UsKey key = usLayout().at(c);
        if (key.shift) hostKeyPress(*r.m, k, true, leftShiftWord, 0);
        hostKeyPress(*r.m, k, true, key.word, char32_t(c));
        r.run(60);
        hostKeyRelease(*r.m, k, key.word);
        if (key.shift) hostKeyRelease(*r.m, k, leftShiftWord);
        r.run(60);
    }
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

TEST(SymbolicKeys, ShiftIsAddedLiftedAndGivenBack) {
    Rom r;
    Machine& m = *r.m;
    SymbolicKeys k;
    const int colon = 12, zero = 10, keyA = 22, keyB = 52;

    // Shift held, ';' gives ':': SHIFT lifted while the key is down, back after.
    hostKeyPress(m, k, true, leftShiftWord, 0);
    EXPECT_TRUE(shiftDown(m));
    hostKeyPress(m, k, true, 0x27, U':');
    EXPECT_TRUE(vgKeyDown(m, colon));
    EXPECT_FALSE(shiftDown(m));
    hostKeyRelease(m, k, 0x27);
    EXPECT_FALSE(vgKeyDown(m, colon));
    EXPECT_TRUE(shiftDown(m));

    // '@' is SHIFT and 0; the host Shift let go first leaves SHIFT as the
    // stroke wants until the key itself is released.
    hostKeyPress(m, k, true, 0x03, U'@');
    EXPECT_TRUE(vgKeyDown(m, zero));
    hostKeyRelease(m, k, leftShiftWord);
    EXPECT_TRUE(shiftDown(m));
    hostKeyRelease(m, k, 0x03);
    EXPECT_FALSE(vgKeyDown(m, zero));
    EXPECT_FALSE(shiftDown(m));

    // A lower-case letter adds SHIFT; a second key rolled over the first
    // takes over, and each release frees only what it pressed.
    hostKeyPress(m, k, true, 0x1E, U'a');
    EXPECT_TRUE(vgKeyDown(m, keyA));
    EXPECT_TRUE(shiftDown(m));
    hostKeyPress(m, k, true, 0x30, U'B');
    EXPECT_FALSE(vgKeyDown(m, keyA));
    EXPECT_TRUE(vgKeyDown(m, keyB));
    EXPECT_FALSE(shiftDown(m));
    hostKeyRelease(m, k, 0x1E);
    EXPECT_TRUE(vgKeyDown(m, keyB));
    hostKeyRelease(m, k, 0x30);
    EXPECT_FALSE(vgKeyDown(m, keyB));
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
    EXPECT_FALSE(vgKeyDown(m, 17));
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
    EXPECT_TRUE(vgKeyDown(m, 22));
    EXPECT_FALSE(shiftDown(m));
    hostKeyRelease(m, k, 0x10);
    EXPECT_FALSE(vgKeyDown(m, 22));
    // A key with no character (RETURN) is positional in symbolic mode too.
    hostKeyPress(m, k, true, 0x1C, 0);
    EXPECT_TRUE(vgKeyDown(m, 55));
    hostKeyRelease(m, k, 0x1C);
    EXPECT_FALSE(vgKeyDown(m, 55));
}

}  // namespace
}  // namespace morvix
