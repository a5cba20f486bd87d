// The number routines of MORVIX BASIC called one by one in the emulated
// machine (their addresses from the assembler's label file), against a
// reference computed on the host: arithmetic, comparison, conversions and
// the number text in both directions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>

#include "rom_harness.h"

using morvix::fwtest::Rom;

namespace {

// Each useful line has the form name, colon, then a hexadecimal address after a dollar sign; lines
// lacking either character are skipped. A name that occurs twice keeps the later address. A file
// that cannot be opened gives an empty map, which SetUp turns into a test failure.
std::map<std::string, uint16_t> readLabels() {
    std::map<std::string, uint16_t> at;
    std::ifstream f(MORVIX_BASIC_LABELS);
    std::string line;
    while (std::getline(f, line)) {
        size_t colon = line.find(':'), dollar = line.find('$');
        if (colon == std::string::npos || dollar == std::string::npos) continue;
        at[line.substr(0, colon)] = uint16_t(std::stoul(line.substr(dollar + 1), nullptr, 16));
    }
    return at;
}

// The four bytes of a number as one word: mantissa low, middle, high with
// the sign, exponent.
uint32_t whole(int v) { return uint32_t(uint16_t(v)) | (v < 0 ? 0xFF0000u : 0); }

// Splits the value into a 24-bit mantissa and a power of two biased by 128. The mantissa's top bit
// is set in each non-zero number, so it is not stored and its place takes the sign. For 5, frexp
// gives 0.625 and 3, so the mantissa is 0xA00000, the exponent 131 and the word 0x83200000; -5
// gives 0x83A00000.
uint32_t encode(double v) {
    if (v == 0) return 0;
    int e;
    double m = std::frexp(std::fabs(v), &e);
    auto mi = uint32_t(std::floor(std::ldexp(m, 24) + 0.5));  // half away from 0
    // Rounding can carry out of 24 bits. 16777215.5 rounds to 1 << 24, which is halved to 0x800000
    // with the exponent one higher, so the top bit is set again before it is dropped.
    if (mi == 1u << 24) mi >>= 1, ++e;
    int exponent = e + 128;
    // Exponent byte 0 is reserved for zero and the whole-number form, so a value below 2^-128
    // (about 2.94E-39) becomes 0.
    if (exponent <= 0) return 0;
    // The arithmetic test compares with this marker to learn that the routine must report an
    // overflow instead of a result.
    if (exponent > 255) return 0xFFFFFFFF;  // overflow
    return (mi & 0x7FFFFF) | (v < 0 ? 0x800000u : 0) | uint32_t(exponent) << 24;
}

// Also the whole-number form: exponent byte 0, a 16-bit number and its sign.
double decode(uint32_t b) {
    int exponent = int(b >> 24);
    // Only the low 16 bits count here. The sign byte that whole() fills in repeats bit 15, so the
    // cast alone restores a negative number.
    if (exponent == 0) return int16_t(b & 0xFFFF);
    // Puts the unstored top bit back in the sign's place, then undoes both the bias of 128 and the
    // 24-bit scaling done in encode.
    double v = std::ldexp(double((b & 0x7FFFFF) | 0x800000), exponent - 128 - 24);
    return (b & 0x800000) ? -v : v;
}

// Distance in units of the last place (same sign, both non-zero).
int64_t ulps(uint32_t a, uint32_t b) {
    // Opposite signs give a distance far above any tolerance, so a wrong sign cannot pass as a
    // near miss.
    if ((a ^ b) & 0x800000) return 1 << 30;
    // With the sign removed, exponent and mantissa join into one integer that grows with the
    // magnitude. Neighbours across a power of two therefore differ by 1 as well: 0x807FFFFF, just
    // under 1, and 0x81000000, which is 1.
    auto mag = [](uint32_t x) { return int64_t(x >> 24) << 23 | (x & 0x7FFFFF); };
    return std::llabs(mag(a) - mag(b));
}

// Calls one ROM routine at a time: operands go into the machine's memory at FAC and ARG, call()
// runs the routine, and results are read back from memory and registers. GoogleTest builds a new
// fixture for each test, but inside one test the machine's state carries over from call to call,
// so each operand has to be loaded before the call that uses it.
class FloatRoutines : public ::testing::Test {
protected:
    Rom r;
    std::map<std::string, uint16_t> labels = readLabels();
    // The call stub sits above the stack, which starts at 0x7EF0 and grows down towards the text
    // at 0x7E00. The text and the stack share those 240 bytes, so strings given to parse must stay
    // short.
    static constexpr uint16_t stub = 0x7F00, textAt = 0x7E00;
    int errorNumber = 0;
    // Written only when a routine returns normally; after an error it still holds the value from
    // an earlier call.
    bool carry = false;

    // The label check comes first because a fatal failure here skips the test body, so no routine
    // is called at a made-up address. The machine then runs for a while before the first routine
    // is called.
    void SetUp() override {
        ASSERT_TRUE(labels.count("fadd")) << MORVIX_BASIC_LABELS;
        r.run(300);
    }
    // An unknown name is recorded as a failure, and the lookup then goes on with address 0.
    uint16_t at(const std::string& name) {
        EXPECT_TRUE(labels.count(name)) << name;
        return labels[name];
    }
    void put(uint16_t a, uint32_t v) {
        // Lowest byte first, so the exponent lands at a + 3. get() reads in the same order.
        for (int i = 0; i < 4; ++i) writeMemory(*r.m, uint16_t(a + i), uint8_t(v >> 8 * i));
    }
    uint32_t get(uint16_t a) {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= uint32_t(readMemory(*r.m, uint16_t(a + i))) << 8 * i;
        return v;
    }
    // Calls the routine; false when it ended in an error (errorNumber set).
    bool call(const std::string& name, uint16_t de = 0x1234) {
        // The address just behind the three-byte CALL is where the routine returns to, so reaching
        // it means a normal end.
        uint16_t target = at(name), stop = stub + 3, error = at("error");
        // CALL target, low address byte first, then a JR to itself. A target of 0x2345 gives CD 45
        // 23 18 FE. The endless jump holds the processor in place after the return.
        const uint8_t code[] = {0xCD, uint8_t(target), uint8_t(target >> 8), 0x18, 0xFE};
        for (int i = 0; i < 5; ++i) writeMemory(*r.m, uint16_t(stub + i), code[i]);
        r.m->cpu.pc = stub;
        // Setting the stack anew for each call drops whatever an earlier call left there when it
        // ended in the error routine and never returned.
        r.m->cpu.sp = 0x7EF0;
        // The default value serves as a marker: binary and parse check afterwards that DE came
        // back unchanged.
        r.m->cpu.de = de;
        errorNumber = 0;
        // Advancing by 1 lets the program counter be compared after each step, so arrival at the
        // error routine is noticed before it goes on. The limit turns a routine that hangs into a
        // failure instead of a stuck test run.
        for (int i = 0; i < 200000; ++i) {
            runMachine(*r.m, 1);
            if (r.m->cpu.pc == stop) {
                // Carry is bit 0 of the flags, the low byte of AF.
                carry = r.m->cpu.af & 1;
                return true;
            }
            if (r.m->cpu.pc == error) {
                // The error number is taken from A, the high byte of AF, at the moment the error
                // routine is entered.
                errorNumber = r.m->cpu.af >> 8;
                return false;
            }
        }
        // The result is false here too, but errorNumber stays 0, which tells a hang apart from a
        // reported error.
        ADD_FAILURE() << name << " did not return";
        return false;
    }
    // The left operand goes to ARG and the right one to FAC, so fsub computes ARG - FAC and fdiv
    // computes ARG / FAC. The result replaces the right operand in FAC. An error gives an empty
    // optional, which compares unequal to any number.
    std::optional<uint32_t> binary(const std::string& name, uint32_t left, uint32_t right) {
        put(at("ARG"), left);
        put(at("FAC"), right);
        if (!call(name)) return std::nullopt;
        EXPECT_EQ(r.m->cpu.de, 0x1234) << name << " lost the text pointer";
        return get(at("FAC"));
    }
    std::string text(uint32_t v) {
        put(at("FAC"), v);
        if (!call("fout")) return "error";
        std::string s;
        // The text ends at a zero byte; the limit of 20 characters keeps the loop finite if none
        // is found.
        for (uint16_t a = at("NUMBUF"); readMemory(*r.m, a) && s.size() < 20; ++a) s += char(readMemory(*r.m, a));
        // The text starts with the sign's place: a space, or '-'.
        EXPECT_TRUE(!s.empty() && (s[0] == ' ' || s[0] == '-')) << s;
        // Dropping the space lets the expected strings be written plainly, as "12" or "-12".
        if (!s.empty() && s[0] == ' ') s.erase(0, 1);
        return s;
    }
    // Through atof, which also takes a sign, the way VAL, INPUT and READ do.
    std::optional<uint32_t> parse(const std::string& s, size_t* used = nullptr) {
        // The loop runs one place past the last character to write the closing zero byte.
        for (size_t i = 0; i <= s.size(); ++i) writeMemory(*r.m, uint16_t(textAt + i), i < s.size() ? s[i] : 0);
        r.m->cpu.hl = textAt;
        // A set carry means that no number was found. Callers see that and a reported error alike
        // as an empty optional.
        if (!call("atof") || carry) return std::nullopt;
        EXPECT_EQ(r.m->cpu.de, 0x1234);
        // AEND holds the address where reading stopped, low byte first. For "12X" it is 0x7E02, so
        // two characters were used.
        if (used) *used = uint16_t(readMemory(*r.m, at("AEND")) | readMemory(*r.m, at("AEND") + 1) << 8) - textAt;
        return get(at("FAC"));
    }
};

// Random operands over a wide range of magnitudes, with the cases that
// exercise the edges: cancellation, equal magnitudes, powers of two.
std::vector<std::pair<double, double>> operands(int n) {
    // The fixed seed repeats the same operands on each run, so a failure can be reproduced.
    std::mt19937 rng(17);
    std::uniform_int_distribution<int> mant(1 << 23, (1 << 24) - 1), ex(-40, 40), coin(0, 1);
    // The 24-bit mantissa is scaled to between 0.5 and 1 and then by 2^-40 to 2^40. These values
    // fit the ROM's format exactly, so encode does not round them.
    auto random = [&] { return std::ldexp(double(mant(rng)), ex(rng) - 24) * (coin(rng) ? -1 : 1); };
    std::vector<std::pair<double, double>> v = {
        {1, 1}, {1, -1}, {0, 5}, {5, 0}, {0, 0}, {0.5, 0.25}, {1, -0.99999994}, {3, 7}, {-12, 5},
        {16777215, 1}, {1, 16777215}, {1e30, 1e-30}, {1024, 1.0 / 1024},
    };
    for (int i = 0; i < n; ++i) {
        double a = random(), b = random();
        // The remainder lies between -2 and 2, so b is a times 1/4, 1/2, 1, 2 or 4 with either
        // sign. This brings in equal magnitudes and full cancellation, which independent random
        // operands would hardly ever meet.
        if (i % 5 == 0) b = std::ldexp(a, ex(rng) % 3) * (coin(rng) ? -1 : 1);  // close exponents
        v.push_back({a, b});
    }
    return v;
}

TEST_F(FloatRoutines, ArithmeticIsWithinOneUnitOfTheExactResult) {
    struct Op { const char* name; double (*exact)(double, double); };
    const Op ops[] = {
        {"fadd", [](double a, double b) { return a + b; }},
        {"fsub", [](double a, double b) { return a - b; }},
        {"fmul", [](double a, double b) { return a * b; }},
        {"fdiv", [](double a, double b) { return a / b; }},
    };
    for (const Op& op : ops) {
        int exact = 0, count = 0;
        for (auto [a, b] : operands(400)) {
            // Division by zero has no finite reference value; its error is checked in
            // RangeEndsAndDivisionByZero.
            if (std::string(op.name) == "fdiv" && b == 0) continue;
            // The reference works on the decoded operands, so rounding a constant such as 1e30 on
            // the way in is not charged to the routine.
            uint32_t ea = encode(a), eb = encode(b), want = encode(op.exact(decode(ea), decode(eb)));
            std::optional<uint32_t> got = binary(op.name, ea, eb);
            // Among these operands, 1e30 / 1e-30 ends here: 1e60 is beyond the format.
            if (want == 0xFFFFFFFF) {
                EXPECT_FALSE(got) << op.name << " " << a << " " << b;
                EXPECT_EQ(errorNumber, 11);
                continue;
            }
            ASSERT_TRUE(got) << op.name << " " << a << " " << b << ": error " << errorNumber;
            ++count;
            if (*got == want) {
                ++exact;
                continue;
            }
            // Zero has no mantissa to measure from, so a zero on just one side is a failure rather
            // than a small distance.
            EXPECT_TRUE(want != 0 && *got != 0 && ulps(*got, want) <= 1)
                << op.name << "(" << decode(ea) << ", " << decode(eb) << ") = " << decode(*got) << " not "
                << decode(want) << std::hex << " " << *got << " " << want;
        }
        // One unit of error is tolerated but must stay rare. For fadd all 413 pairs count, the
        // integer division gives 392, and at least 393 results must match to the bit.
        EXPECT_GT(exact, count * 95 / 100) << op.name;
    }
}

TEST_F(FloatRoutines, RangeEndsAndDivisionByZero) {
    EXPECT_FALSE(binary("fmul", encode(1e20), encode(1e20)));
    EXPECT_EQ(errorNumber, 11);  // Overflow
    // Each operand is just inside the range, whose end is near 1.70141E+38; only their sum leaves
    // it.
    EXPECT_FALSE(binary("fadd", encode(1.7e38), encode(1.7e38)));
    EXPECT_EQ(errorNumber, 11);
    EXPECT_FALSE(binary("fdiv", encode(1), encode(0)));
    EXPECT_EQ(errorNumber, 2);  // Division by zero
    EXPECT_EQ(binary("fmul", encode(1e-20), encode(1e-20)), 0u);  // below the smallest: 0
    EXPECT_EQ(binary("fdiv", encode(1e-30), encode(1e30)), 0u);
    EXPECT_EQ(binary("fdiv", encode(0), encode(3)), 0u);
    // The largest and smallest numbers survive a product with 1.
    for (uint32_t v : {0xFF7FFFFFu, 0x01000000u, 0xFFFFFFFFu})
        EXPECT_EQ(binary("fmul", v, encode(1)), v) << std::hex << v;
}

TEST_F(FloatRoutines, CompareOrdersLikeTheReference) {
    for (auto [a, b] : operands(200)) {
        put(at("ARG"), encode(a));
        put(at("FAC"), encode(b));
        ASSERT_TRUE(call("fcmp"));
        // Decoded values are compared, so two operands that round to the same number count as
        // equal.
        double da = decode(encode(a)), db = decode(encode(b));
        int want = da > db ? 1 : da < db ? -1 : 0;
        // A holds the answer as a signed byte: 1 when ARG is greater, 0 when equal, and 0xFF, read
        // as -1, when less.
        EXPECT_EQ(int8_t(r.m->cpu.af >> 8), want) << a << " " << b;
    }
}

// Sums, differences and comparisons of whole numbers stay whole; beyond 16
// bits, and with any other operand, the result is the floating-point one.
TEST_F(FloatRoutines, WholeNumbersStayWhole) {
    struct Case { int a, b; };
    const Case cases[] = {{1, 1}, {-5, 3}, {32767, 1}, {-32768, -1}, {-32768, 32767}, {100, -100}, {0, -32768},
                          {20000, 20000}, {-1, 0}, {255, 128}, {-128, 256}, {300, 300}, {-32768, 1}, {128, -256}};
    for (const Case& c : cases) {
        for (const char* op : {"fadd", "fsub"}) {
            int exact = std::string(op) == "fadd" ? c.a + c.b : c.a - c.b;
            std::optional<uint32_t> got = binary(op, whole(c.a), whole(c.b));
            ASSERT_TRUE(got) << op << " " << c.a << " " << c.b;
            // Both ends of the 16-bit range matter: 32767 + 1 must come back as the floating-point
            // 32768, while -32768 + 1 stays whole.
            if (exact >= -32768 && exact <= 32767)
                EXPECT_EQ(*got, whole(exact)) << op << " " << c.a << " " << c.b;
            else
                EXPECT_EQ(*got, encode(exact)) << op << " " << c.a << " " << c.b;
            // Mixed with floating point: the floating-point result.
            got = binary(op, encode(c.a), whole(c.b));
            ASSERT_TRUE(got);
            EXPECT_EQ(decode(*got), exact) << op << " " << c.a << " " << c.b;
            // Zero has the same four bytes in both forms. With c.a equal to 0 the operands are not
            // really mixed, and a zero result has exponent byte 0 anyway, so both cases are left
            // out.
            if (exact && c.a) {
                EXPECT_NE(*got >> 24, 0u);
            }
        }
        put(at("ARG"), whole(c.a));
        put(at("FAC"), whole(c.b));
        ASSERT_TRUE(call("fcmp"));
        EXPECT_EQ(int8_t(r.m->cpu.af >> 8), c.a > c.b ? 1 : c.a < c.b ? -1 : 0) << c.a << " " << c.b;
        // Products too, when one factor is below 256 and the product whole.
        std::optional<uint32_t> got = binary("fmul", whole(c.a), whole(c.b));
        ASSERT_TRUE(got);
        long product = long(c.a) * c.b;
        // Compared by value, since the product may come in either form; the form itself is checked
        // below.
        EXPECT_EQ(decode(*got), decode(encode(double(product)))) << c.a << "*" << c.b;
        bool small = std::abs(c.a) < 256 || std::abs(c.b) < 256;
        // -128 * 256 = -32768 has a factor below 256 and fits, so it must be whole. 300 * 300 =
        // 90000 must not be, nor -32768 * -1 = 32768, which is one too large.
        EXPECT_EQ(*got >> 24 == 0, product == 0 || (small && product >= -32768 && product <= 32767)) << c.a << "*" << c.b;
        if (c.b != 0) {
            EXPECT_EQ(binary("fdiv", whole(c.a), whole(c.b)), binary("fdiv", encode(c.a), encode(c.b)));
        }
    }
    // 32768 does not fit a signed 16-bit number, so negating the lowest whole number has to switch
    // to floating point.
    put(at("FAC"), whole(-32768));
    ASSERT_TRUE(call("fneg"));
    EXPECT_EQ(get(at("FAC")), encode(32768));
    put(at("FAC"), whole(-7));
    ASSERT_TRUE(call("fabs"));
    EXPECT_EQ(get(at("FAC")), whole(7));
    for (int v : {1, -1, 32767, -32768, 300}) {
        put(at("FAC"), whole(v));
        EXPECT_EQ(text(whole(v)), std::to_string(v));
        // FAC is loaded again so that facf starts from the whole form, whatever fout left there.
        put(at("FAC"), whole(v));
        ASSERT_TRUE(call("facf"));
        EXPECT_EQ(get(at("FAC")), encode(v)) << v;
    }
}

TEST_F(FloatRoutines, WholeNumberConversions) {
    // Steps of 97 lead from -32768 to -273, then each number up to 300 is tried, then steps of 97
    // follow again. The dense part covers the sign change and the byte boundaries at -256 and 256.
    for (int v = -32768; v <= 32767; v += (v > -300 && v < 300) ? 1 : 97) {
        r.m->cpu.hl = uint16_t(v);
        ASSERT_TRUE(call("fltint"));
        EXPECT_EQ(get(at("FAC")), whole(v)) << v;
        // Nothing is reloaded between the two calls, so fltf works on what fltint left in the
        // machine.
        ASSERT_TRUE(call("fltf"));
        EXPECT_EQ(get(at("FAC")), encode(v)) << v;
    }
    // Both conversions drop the fraction towards zero, but toint accepts -32768 to 32767 and
    // toaddr goes on to 65535. Negative results are listed as 16-bit patterns, such as 0xFFFF for
    // -1, which keeps -1 free as the overflow mark.
    struct Case { double v; int toint; int toaddr; };  // -1: overflow
    const Case cases[] = {
        {0, 0, 0}, {0.999, 0, 0}, {-0.999, 0, 0}, {1.5, 1, 1}, {-1.5, 0xFFFF, 0xFFFF}, {32767.9, 32767, 32767},
        {32768, -1, 32768}, {65535.5, -1, 65535}, {65536, -1, -1}, {-32768, 0x8000, 0x8000},
        {-32769, -1, -1}, {-1, 0xFFFF, 0xFFFF}, {1e10, -1, -1},
    };
    for (const Case& c : cases) {
        for (int which = 0; which < 2; ++which) {
            put(at("FAC"), encode(c.v));
            int want = which ? c.toaddr : c.toint;
            bool ok = call(which ? "toaddr" : "toint");
            EXPECT_EQ(ok, want >= 0) << c.v << " " << which;
            if (ok && want >= 0) {
                EXPECT_EQ(r.m->cpu.hl, uint16_t(want)) << c.v << " " << which;
            } else if (!ok) {
                EXPECT_EQ(errorNumber, 11);
            }
        }
    }
    for (auto [a, unused] : operands(200)) {
        (void)unused;
        double v = decode(encode(a));
        put(at("FAC"), encode(v));
        ASSERT_TRUE(call("fint"));
        // fint rounds down and may answer in either form, so values are compared. ftrunc below is
        // held to the exact floating-point bytes.
        EXPECT_EQ(decode(get(at("FAC"))), std::floor(v)) << v;
        put(at("FAC"), encode(v));
        ASSERT_TRUE(call("ftrunc"));
        EXPECT_EQ(get(at("FAC")), encode(std::trunc(v))) << v;
        // Carry reports whether a fraction was cut off: -2.5 gives -2 with carry set, -2 gives -2
        // with carry clear.
        EXPECT_EQ(carry, std::trunc(v) != v) << v;
    }
}

// The functions against the host's library: relative error for SQR, TAN
// and EXP; for SIN, COS, ATN and LOG absolute up to 1, relative beyond.
TEST_F(FloatRoutines, FunctionsAgreeWithTheLibrary) {
    struct Fn { const char* name; double (*exact)(double); double low, high; double tolerance; bool relative; };
    const Fn fns[] = {
        {"fsqr", [](double x) { return std::sqrt(x); }, 1e-30, 1e30, 1.2e-7, true},
        {"fsin", [](double x) { return std::sin(x); }, -100, 100, 4e-7, false},
        {"fcos", [](double x) { return std::cos(x); }, -100, 100, 4e-7, false},
        {"ftan", [](double x) { return std::tan(x); }, -1.5, 1.5, 1e-6, true},
        {"fatn", [](double x) { return std::atan(x); }, -1e6, 1e6, 2e-7, false},
        {"fexpe", [](double x) { return std::exp(x); }, -87, 88, 4e-7, true},
        {"flog", [](double x) { return std::log(x); }, 1e-30, 1e30, 2e-7, false},
    };
    std::mt19937 rng(3);
    for (const Fn& fn : fns) {
        // The second distribution is drawn from only when low is positive; the 1e-30 merely keeps
        // its logarithm defined for the other functions.
        std::uniform_real_distribution<double> linear(fn.low, fn.high), power(std::log(fn.low > 0 ? fn.low : 1e-30),
                                                                             std::log(fn.high));
        for (int i = 0; i < 150; ++i) {
            // Drawing the logarithm evenly spreads the arguments over all 60 decades of fsqr and
            // flog. An even draw up to 1e30 would almost never give a small number.
            double x = fn.low > 0 ? std::exp(power(rng)) : linear(rng);
            if (i % 3 == 0 && fn.low <= 0) x = linear(rng) / 50;  // also near 0
            x = decode(encode(x));
            put(at("FAC"), encode(x));
            ASSERT_TRUE(call(fn.name)) << fn.name << "(" << x << "): error " << errorNumber;
            EXPECT_EQ(r.m->cpu.de, 0x1234) << fn.name;
            double got = decode(get(at("FAC"))), want = fn.exact(x);
            // The divisor of at least 1 keeps the error absolute where a result is near zero, as
            // for the sine near a multiple of pi, where a relative error would grow without bound.
            double error = std::fabs(got - want) / (fn.relative ? std::fabs(want) : std::max(1.0, std::fabs(want)));
            EXPECT_LE(error, fn.tolerance) << fn.name << "(" << x << ") = " << got << " not " << want;
        }
    }
    // Squares of whole numbers have whole roots; whole powers are exact.
    for (int k = 1; k <= 4096; k += 7) {
        // The largest k is 4096, whose square 2^24 still encodes exactly, so the root has to match
        // to the bit.
        put(at("FAC"), encode(double(k) * k));
        ASSERT_TRUE(call("fsqr"));
        EXPECT_EQ(get(at("FAC")), encode(k)) << k;
    }
    struct Pow { double x, y; };
    for (Pow p : {Pow{2, 10}, Pow{2, -3}, Pow{3, 13}, Pow{-2, 3}, Pow{-3, 4}, Pow{10, 7}, Pow{1.5, 2}, Pow{7, 0},
                  Pow{0, 5}, Pow{0, 0}}) {
        std::optional<uint32_t> got = binary("fpow", encode(p.x), encode(p.y));
        ASSERT_TRUE(got) << p.x << "^" << p.y;
        EXPECT_EQ(*got, encode(std::pow(p.x, p.y))) << p.x << "^" << p.y << " = " << decode(*got);
    }
    for (Pow p : {Pow{2, 0.5}, Pow{10, -2.5}, Pow{0.3, 7.7}, Pow{1.00001, 40000}, Pow{1.0001, 70000}}) {
        std::optional<uint32_t> got = binary("fpow", encode(p.x), encode(p.y));
        ASSERT_TRUE(got) << p.x << "^" << p.y;
        // The rounded operands matter here: 1.00001 can be off by about 6e-8 once encoded, and a
        // power of 40000 turns that into about 0.0024, far above the 2e-6 allowed.
        double want = std::pow(decode(encode(p.x)), decode(encode(p.y)));
        EXPECT_LE(std::fabs(decode(*got) - want), std::fabs(want) * 2e-6) << p.x << "^" << p.y;
    }
}

TEST_F(FloatRoutines, FunctionsRefuseWhatTheyCannotTake) {
    struct Case { const char* name; double x; double y; int error; };
    const Case cases[] = {
        {"fsqr", -1, 0, 9}, {"flog", 0, 0, 9}, {"flog", -1, 0, 9}, {"fexpe", 89, 0, 11}, {"fexpe", 1e10, 0, 11},
        {"fpow", 0, -1, 2}, {"fpow", -8, 1.0 / 3, 9}, {"fpow", 10, 39, 11},
    };
    for (const Case& c : cases) {
        put(at("ARG"), encode(c.x));
        // A function of one argument reads x from FAC, while fpow takes its base from ARG and its
        // exponent from FAC.
        put(at("FAC"), encode(c.name == std::string("fpow") ? c.y : c.x));
        EXPECT_FALSE(call(c.name)) << c.name << " " << c.x;
        EXPECT_EQ(errorNumber, c.error) << c.name << " " << c.x;
    }
    // e^-89 is about 2.2E-39, below the smallest number, so the result is 0 and not an error; a
    // hugely negative argument must end the same way.
    for (double x : {-89.0, -1e10}) {
        put(at("FAC"), encode(x));
        ASSERT_TRUE(call("fexpe"));
        EXPECT_EQ(get(at("FAC")), 0u) << x;
    }
}

// Six significant digits written and read back give the same text; whole
// numbers below 2^24 keep all of their digits.
TEST_F(FloatRoutines, NumberTextRoundTrips) {
    struct Case { const char* in; const char* out; };
    // Trailing zeros and the zero before the point are dropped. 16777215 keeps its eight digits
    // while 16777216, which is 2^24, falls back to six and an exponent. 999999.5 rounds up into a
    // seventh digit and prints as 1E+06.
    const Case cases[] = {
        {"0", "0"}, {"1", "1"}, {"-1", "-1"}, {"12345678", "12345678"}, {"16777215", "16777215"},
        {"16777216", "1.67772E+07"}, {"4194303.5", "4.1943E+06"}, {"16777219", "1.67772E+07"}, {"0.5", ".5"},
        {"-.25", "-.25"}, {".01", ".01"}, {".0123457", ".0123457"}, {"0.001", "1E-03"}, {"123456", "123456"},
        {"1E6", "1000000"}, {"1.5E7", "15000000"}, {"1.5E+08", "1.5E+08"}, {"1234567.5", "1.23457E+06"},
        {"999999.5", "1E+06"}, {"999999.4", "999999"}, {"-123457000", "-1.23457E+08"},
        {"1.70141E+38", "1.70141E+38"}, {"2.93874E-39", "2.93874E-39"}, {"-4.5E-10", "-4.5E-10"},
        {"32768", "32768"}, {"3.14159265", "3.14159"}, {"1.0000001", "1"}, {".1", ".1"}, {"100.25", "100.25"},
    };
    for (const Case& c : cases) {
        std::optional<uint32_t> v = parse(c.in);
        ASSERT_TRUE(v) << c.in;
        EXPECT_EQ(text(*v), c.out) << c.in;
    }
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> digits(100000, 999999), ex(-38, 37);
    for (int i = 0; i < 300; ++i) {
        char in[32];
        // Six digits times a power of ten that is 5 lower give 1.00000 to 9.99999 times 10^-38 to
        // 10^37, which stays inside the number range.
        std::snprintf(in, sizeof in, "%de%d", digits(rng), ex(rng) - 5);
        std::optional<uint32_t> v = parse(in);
        ASSERT_TRUE(v) << in;
        double want = std::strtod(in, nullptr);
        EXPECT_LE(std::fabs(decode(*v) - want), std::fabs(want) * 3e-7) << in;
        std::string out = text(*v);
        std::optional<uint32_t> again = parse(out);
        ASSERT_TRUE(again) << out;
        // The first printing may round the number; after that, reading and printing again must
        // change nothing.
        EXPECT_EQ(text(*again), out) << in;
        char canonical[32];
        std::snprintf(canonical, sizeof canonical, "%.6g", want);
        // Both texts are turned back into values because the spelling differs, as in ".5" against
        // "0.5".
        EXPECT_EQ(std::strtod(out.c_str(), nullptr), std::strtod(canonical, nullptr)) << in << " -> " << out;
    }
}

TEST_F(FloatRoutines, ReadingStopsAfterTheNumber) {
    struct Case { const char* text; double value; size_t used; };
    // A second point ends the number, and an E without digits is still consumed, so "7E" uses two
    // characters and gives 7.
    const Case cases[] = {
        {"12X", 12, 2}, {"1.5.5", 1.5, 3}, {"1E3,", 1000, 3}, {"2e-2:", 0.02, 4}, {"7E", 7, 2}, {"000012", 12, 6},
        {".000001", 1e-6, 7}, {"1234567890123", 1234567890123.0, 13}, {"0.1", 0.1, 3}, {"32767", 32767, 5},
        {"32768", 32768, 5}, {"3276.8", 3276.8, 6},
    };
    for (const Case& c : cases) {
        size_t used = 0;
        std::optional<uint32_t> v = parse(c.text, &used);
        ASSERT_TRUE(v) << c.text;
        EXPECT_EQ(decode(*v), decode(encode(c.value))) << c.text << " " << decode(*v);
        // Digits alone up to 32767 come in the whole form.
        bool digits = std::string(c.text).substr(0, c.used).find_first_not_of("0123456789") == std::string::npos;
        // "000012" must be whole despite its leading zeros; "1E3" and "32768" must be floating
        // point, one for its exponent and the other for its size.
        EXPECT_EQ(*v >> 24 == 0, digits && c.value <= 32767) << c.text;
        EXPECT_EQ(used, c.used) << c.text;
    }
    EXPECT_FALSE(parse("X"));
    EXPECT_FALSE(parse("."));
    EXPECT_FALSE(parse("1E39"));
    // A number too small to hold reads as 0; an empty optional would fail this comparison.
    EXPECT_EQ(parse("1E-50"), 0u);
}

}  // namespace
