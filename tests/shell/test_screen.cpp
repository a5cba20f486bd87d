// The picture widget copies and repaints only the grid rows that changed:
// what it shows after a run of partial repaints must be what a full repaint
// of the same frame shows, at any size and in double height.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <vector>

#include "host/qt_screen.h"
#include "video/ef9345.h"
#include "shell_test_support.h"

namespace morvix {
namespace {

// What is on the window now (its backing store), against a fresh rendering.
::testing::AssertionResult showsItsWholeFrame(QtScreen& screen) {
    QImage shown = QGuiApplication::primaryScreen()->grabWindow(screen.winId()).toImage();
    QImage full = screen.grab().toImage();
    shown = shown.convertToFormat(QImage::Format_RGB32);
    full = full.convertToFormat(QImage::Format_RGB32);
    if (shown.size() != full.size())
        return ::testing::AssertionFailure() << "sizes differ";
    for (int y = 0; y < full.height(); ++y)
        for (int x = 0; x < full.width(); ++x)
            if (shown.pixel(x, y) != full.pixel(x, y))
                return ::testing::AssertionFailure() << "stale or misplaced pixel at " << x << "," << y;
    return ::testing::AssertionSuccess();
}

void paintRow(std::vector<uint32_t>& pixels, int gridRow, uint32_t seed) {
    for (int y = gridRow * 10; y < gridRow * 10 + 10; ++y)
        for (int x = 0; x < screenWidth; ++x)
            pixels[size_t(y) * screenWidth + x] = ((uint32_t(x) * 2654435761u) ^ (uint32_t(y) * 40503u) ^ seed) & 0xFFFFFF;
}

TEST(Screen, RepaintsOnlyChangedRowsAndShowsWhatAFullRepaintShows) {
    for (QSize size : {QSize(672, 540), QSize(500, 401), QSize(1008, 270)}) {
        for (bool doubleHeight : {false, true}) {
            QtScreen screen;
            screen.resize(size);
            screen.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
            std::vector<uint32_t> pixels(size_t(screenWidth) * screenHeight);
            for (int r = 0; r < gridRows; ++r) paintRow(pixels, r, 0x1234);
            screen.present(pixels.data(), doubleHeight, allGridRows);
            test::waitMs(30);
            ASSERT_TRUE(showsItsWholeFrame(screen)) << size.width() << "x" << size.height();

            uint64_t painted = screen.framesPainted();
            screen.present(pixels.data(), doubleHeight, 0);
            test::waitMs(30);
            EXPECT_EQ(screen.framesPainted(), painted) << "an unchanged frame is not painted again";

            for (int r : {0, 3, 13, 14, 26}) {
                paintRow(pixels, r, 0xABC000u + unsigned(r));
                screen.present(pixels.data(), doubleHeight, 1u << r);
                test::waitMs(30);
                EXPECT_TRUE(showsItsWholeFrame(screen))
                    << size.width() << "x" << size.height() << (doubleHeight ? " double height" : "")
                    << ", after row " << r;
            }
            EXPECT_EQ(screen.framesPresented(), 7u);
        }
    }
}

}  // namespace
}  // namespace morvix
