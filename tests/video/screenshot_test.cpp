// Screenshot files: written from a rendered picture, then read back both by
// hand (header fields) and by an independent bitmap reader (Pillow).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "persistence/screenshot.h"
#include "video_test_support.h"

namespace morvix::testing {
namespace {

namespace fs = std::filesystem;

fs::path scratchDir(const std::string& name) {
    fs::path dir = fs::path(MORVIX_TEST_BINARY_DIR) / "screenshot_scratch" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::vector<uint8_t> readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}

// Pillow, as Debian's interpreter carries it: "width height mode" and then the
// RGB value of each requested pixel, one per line.
bool pillowAvailable() { return std::system("/usr/bin/python3 -c 'import PIL' 2>/dev/null") == 0; }

std::vector<std::string> pillowRead(const fs::path& file, const std::vector<std::pair<int, int>>& points) {
    std::ostringstream script;
    script << "from PIL import Image\n"
              "im = Image.open('" << file.string() << "')\n"
              "print(im.width, im.height, im.format)\n"
              "rgb = im.convert('RGB')\n";
    for (auto [x, y] : points) script << "print('%02x%02x%02x' % rgb.getpixel((" << x << ", " << y << ")))\n";
    fs::path py = file.parent_path() / "read.py";
    std::ofstream(py) << script.str();
    std::vector<std::string> lines;
    std::FILE* p = popen(("/usr/bin/python3 " + py.string()).c_str(), "r");
    if (!p) return lines;
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) {
        std::string s(buf);
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
        lines.push_back(s);
    }
    pclose(p);
    return lines;
}

// A picture whose corners tell top from bottom and left from right: green
// margins, a red block at the start of EF9345 row 1, a blue one at the end
// of row 24, a yellow one at the end of the service row.
struct Picture : Chip {
    explicit Picture(bool eighty) {
        ind(regROR, 0x08);
        ind(regPAT, 0x07);
        ind(regMAT, 0x02);
        if (eighty) {
            ind(regDOR, 0x41);  // colours 1 and 4 for attribute bit 0 clear and set
            ind(regTGS, 0xC0);
            putKrl(8, 0x00, 0x7F, 0x0);         // first character of row 1, red
            putKrl(31, 0x80 | 39, 0x7F, 0x1);   // second character of the last column of row 24, blue
        } else {
            krf(8, 0, 0x7F, 0x00, 0x10);
            krf(31, 39, 0x7F, 0x00, 0x40);
            krf(0, 39, 0x7F, 0x00, 0x30);
        }
        frame();
    }
    void putKrl(uint8_t y, uint8_t x, uint8_t code, uint8_t attr) {
        main(y, x);
        set(1, code), set(3, uint8_t(attr * 0x11));
        run(0x50);
    }
};

TEST(Screenshot, FortyColumnPictureIsOnePixelPerDotBottomUp) {
    Picture pic(false);
    fs::path dir = scratchDir("forty");
    fs::path file = dir / "shot.bmp";
    ScreenshotResult r = saveScreenshot(pic.v.screen, pic.v.dotWidth, file.string());
    ASSERT_TRUE(r.written) << r.reason;
    EXPECT_TRUE(r.reason.empty());

    std::vector<uint8_t> b = readAll(file);
    ASSERT_EQ(b.size(), 362934u);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    const uint32_t fields[][2] = {{2, 362934}, {6, 0},  {10, 54}, {14, 40}, {18, 336}, {22, 270},
                                  {30, 0},     {34, 0}, {38, 0},  {42, 0},  {46, 0},   {50, 0}};
    for (auto [at, value] : fields) EXPECT_EQ(le32(b, at), value) << "field at " << at;
    EXPECT_EQ(b[26] | b[27] << 8, 1);
    EXPECT_EQ(b[28] | b[29] << 8, 32);
    // The first pixel of the file is the bottom-left dot; the top-left dot opens the last row.
    auto filePixel = [&](int x, int y) { return le32(b, 54 + ((269 - y) * 336 + x) * 4); };
    EXPECT_EQ(filePixel(0, 0), green);
    EXPECT_EQ(le32(b, 54 + 269 * 336 * 4), green) << "top-left dot";
    EXPECT_EQ(filePixel(8, 20), red);
    EXPECT_EQ(filePixel(327, 10), yellow);
    EXPECT_EQ(filePixel(40 * 8 + 7, 25 * 10 + 9), blue);

    if (!pillowAvailable()) GTEST_SKIP() << "no Pillow for /usr/bin/python3";
    std::vector<std::string> got =
        pillowRead(file, {{0, 0}, {8, 20}, {15, 29}, {16, 20}, {327, 259}, {320, 250}, {327, 10}, {335, 269}, {8, 30}});
    ASSERT_EQ(got.size(), 10u);
    EXPECT_EQ(got[0], "336 270 BMP");
    const char* want[] = {"00ff00", "ff0000", "ff0000", "000000", "0000ff", "0000ff", "ffff00", "00ff00", "000000"};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(got[i + 1], want[i]) << "point " << i;
}

TEST(Screenshot, EightyColumnPictureIsFiveHundredAndFourDotsWide) {
    Picture pic(true);
    ASSERT_EQ(pic.v.dotWidth, 2);
    fs::path dir = scratchDir("eighty");
    fs::path file = dir / "shot.bmp";
    ScreenshotResult r = saveScreenshot(pic.v.screen, pic.v.dotWidth, file.string());
    ASSERT_TRUE(r.written) << r.reason;
    std::vector<uint8_t> b = readAll(file);
    ASSERT_EQ(b.size(), 544374u);
    EXPECT_EQ(le32(b, 2), 544374u);
    EXPECT_EQ(le32(b, 18), 504u);

    if (!pillowAvailable()) GTEST_SKIP() << "no Pillow for /usr/bin/python3";
    // An 80-column character is 6 dots: the first of row 1 at dots 12-17, the
    // last of row 24 at dots 486-491.
    std::vector<std::string> got = pillowRead(file, {{11, 20}, {12, 20}, {17, 29}, {18, 20}, {491, 259}, {486, 250}, {492, 250}});
    ASSERT_EQ(got.size(), 8u);
    EXPECT_EQ(got[0], "504 270 BMP");
    // (18, 20): line 0 of the empty neighbour, background MAT colour.
    const char* want[] = {"00ff00", "ff0000", "ff0000", "00ff00", "0000ff", "0000ff", "00ff00"};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(got[i + 1], want[i]) << "point " << i;
}

TEST(Screenshot, AnExistingFileIsReplacedWholeAndNoTemporaryStays) {
    Picture pic(false);
    fs::path dir = scratchDir("replace");
    fs::path file = dir / "shot.bmp";
    std::ofstream(file) << std::string(1000000, 'x');
    ASSERT_TRUE(saveScreenshot(pic.v.screen, pic.v.dotWidth, file.string()).written);
    EXPECT_EQ(fs::file_size(file), 362934u);
    int entries = 0;
    for (const auto& e : fs::directory_iterator(dir)) entries += e.path().filename() != "read.py";
    EXPECT_EQ(entries, 1);
}

TEST(Screenshot, FailuresAreReportedWithAReason) {
    Picture pic(false);
    fs::path dir = scratchDir("fail");
    fs::path missing = dir / "no such folder" / "shot.bmp";
    ScreenshotResult r = saveScreenshot(pic.v.screen, pic.v.dotWidth, missing.string());
    EXPECT_FALSE(r.written);
    EXPECT_NE(r.reason.find("no such folder"), std::string::npos) << r.reason;
    EXPECT_FALSE(fs::exists(missing));

    // The name is taken by a folder: the picture is written, the rename refuses.
    fs::path taken = dir / "taken.bmp";
    fs::create_directories(taken / "inside");
    r = saveScreenshot(pic.v.screen, pic.v.dotWidth, taken.string());
    EXPECT_FALSE(r.written);
    EXPECT_FALSE(r.reason.empty());
    EXPECT_FALSE(fs::exists(dir / "taken.bmp.morvix-tmp")) << "the temporary file is removed";

    r = saveScreenshot(pic.v.screen, 1, (dir / "odd.bmp").string());
    EXPECT_FALSE(r.written);
    EXPECT_FALSE(fs::exists(dir / "odd.bmp"));
}

}  // namespace
}  // namespace morvix::testing
