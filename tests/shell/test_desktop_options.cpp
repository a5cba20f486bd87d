// The desktop program's own options: "morvix-desktop.ini", the recent files
// of the File menu, pause in the title and status bar, the picture's fit,
// PNG screenshots, the sound latency and the symbolic keyboard fed by a US
// layout's key events.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

#include <sys/stat.h>

#include <filesystem>

#include "host/qt_screen.h"
#include "host/screen_text.h"
#include "persistence/settings_file.h"
#include "persistence/snapshot.h"
#include "shell/main_window.h"
#include "shell/status_bar.h"
#include "dialog_test_support.h"
#include "shell_test_support.h"

namespace morvix {
namespace {

namespace fs = std::filesystem;
using test::BoxWatcher;
using test::ScratchFolder;
using test::waitMs;

void closeWindow(MainWindow& w) {
    w.close();
    waitMs(20);
}

TEST(DesktopSettings, RoundTripAndWhatIsRefused) {
    ScratchFolder dir;
    DesktopSettings s;
    s.symbolicKeyboard = true;
    s.picture = PictureFit::wholeMultiples;
    s.audioBuffers = 3;
    for (int i = 0; i < 12; ++i)
        addRecentFile(s.recent, {i % 2 ? RecentKind::snapshot : RecentKind::tape, "/f/" + std::to_string(i)});
    addRecentFile(s.recent, {RecentKind::sdImage, "/f/5"});  // again: moves to the front
    ASSERT_EQ(s.recent.size(), 10u);
    EXPECT_EQ(s.recent[0], (RecentFile{RecentKind::sdImage, "/f/5"}));
    EXPECT_EQ(s.recent[1].path, "/f/11");
    EXPECT_EQ(s.recent[9].path, "/f/2");
    ASSERT_TRUE(saveDesktopSettings(dir.file("d.ini"), s));
    DesktopSettings back = loadDesktopSettings(dir.file("d.ini"));
    EXPECT_EQ(back.symbolicKeyboard, std::optional<bool>(true));
    EXPECT_EQ(back.picture, PictureFit::wholeMultiples);
    EXPECT_EQ(back.audioBuffers, 3);
    EXPECT_EQ(back.recent, s.recent);

    // Values out of range keep their defaults, each on its own.
    test::writeBytes(dir.file("bad.ini"), [] {
        std::string text =
            "[picture]\nfit=round\n[sound]\nbuffers=1\n[recent]\nsize=3\n1\\kind=cassette\n1\\path=/x\n"
            "2\\kind=tape\n2\\path=\n3\\kind=tape\n3\\path=/ok.k7\n";
        return std::vector<uint8_t>(text.begin(), text.end());
    }());
    std::string problem;
    back = loadDesktopSettings(dir.file("bad.ini"), &problem);
    EXPECT_TRUE(problem.empty());
    EXPECT_FALSE(back.symbolicKeyboard.has_value());
    EXPECT_EQ(back.picture, PictureFit::keepShape);
    EXPECT_EQ(back.audioBuffers, defaultAudioBuffers);
    EXPECT_EQ(back.recent, (std::vector<RecentFile>{{RecentKind::tape, "/ok.k7"}}));

    // A folder or a huge file is no settings file: defaults, and a reason.
    fs::create_directory(dir.file("folder.ini"));
    back = loadDesktopSettings(dir.file("folder.ini"), &problem);
    EXPECT_NE(problem.find("folder.ini"), std::string::npos);
    test::writeBytes(dir.file("huge.ini"), std::vector<uint8_t>(1 << 20, 'x'));
    back = loadDesktopSettings(dir.file("huge.ini"), &problem);
    EXPECT_NE(problem.find("huge.ini"), std::string::npos);
    EXPECT_TRUE(back.recent.empty());
}

// Saving never reads what the old file holds: a damaged one is simply
// replaced (no failure reported for it), and a pipe is refused at once.
TEST(DesktopSettings, SavingReplacesADamagedFileAndRefusesAPipe) {
    ScratchFolder dir;
    std::vector<uint8_t> noise(3000);
    uint32_t x = 7;
    for (uint8_t& v : noise) v = uint8_t((x = x * 1103515245 + 12345) >> 16);
    test::writeBytes(dir.file("d.ini"), noise);
    DesktopSettings s;
    s.audioBuffers = 5;
    std::string why;
    EXPECT_TRUE(saveDesktopSettings(dir.file("d.ini"), s, &why)) << why;
    EXPECT_EQ(loadDesktopSettings(dir.file("d.ini")).audioBuffers, 5);
    ASSERT_EQ(::mkfifo(dir.file("pipe.ini").c_str(), 0600), 0);
    EXPECT_FALSE(saveDesktopSettings(dir.file("pipe.ini"), s, &why));
    EXPECT_EQ(why, "not a regular file");
    EXPECT_TRUE(fs::is_fifo(dir.file("pipe.ini")));
}

// What a run ended by a signal saved in recovery files is said once, in
// the status bar of the next start.
TEST(DesktopOptions, TheNextStartNamesTheRecoveryFilesOfTheLastRun) {
    ScratchFolder dir;
    BoxWatcher boxes;
    Settings english;
    english.language = 1;
    ASSERT_TRUE(saveSettingsFile(dir.file("morvix.ini"), english));
    const std::string saved = dir.file("game-recovered-20270103-204512.k7");
    const std::string line = saved + "\n";
    test::writeBytes(dir.file("morvix-recovered.txt"), std::vector<uint8_t>(line.begin(), line.end()));
    {
        MainWindow w;
        w.start();
        EXPECT_EQ(w.statusParts()->partText(3), "Changes kept in game-recovered-20270103-204512.k7");
        closeWindow(w);
    }
    EXPECT_FALSE(fs::exists(dir.file("morvix-recovered.txt")));
    MainWindow w;
    w.start();
    EXPECT_EQ(w.statusParts()->partText(3), "");
    closeWindow(w);
}

TEST(DesktopOptions, RecentFilesAreRememberedOpenedAndDroppedWhenGone) {
    ScratchFolder dir;
    BoxWatcher boxes;
    test::writeBytes(dir.file("a.k7"), std::vector<uint8_t>(512, 1));
    test::writeBytes(dir.file("b&c.k7"), std::vector<uint8_t>(1024, 2));
    std::string snapshot = dir.file("state.mrx");
    {
        MainWindow w;
        w.start();
        ASSERT_TRUE(w.media().mountFile(QString::fromStdString(dir.file("a.k7"))));
        ASSERT_TRUE(w.media().mountFile(QString::fromStdString(dir.file("b&c.k7"))));
        ASSERT_FALSE(saveSnapshot(w.machine(), false, snapshot));
        ASSERT_TRUE(w.media().mountFile(QString::fromStdString(snapshot)));
        const auto& recent = w.options().settings().recent;
        ASSERT_EQ(recent.size(), 3u);
        EXPECT_EQ(recent[0], (RecentFile{RecentKind::snapshot, snapshot}));
        EXPECT_EQ(recent[2].path, fs::canonical(dir.file("a.k7")).string());
        auto* menu = w.findChild<QMenu*>("recentFiles");
        ASSERT_TRUE(menu);
        EXPECT_EQ(menu->findChild<QAction*>("recent2")->text(), "&2 b&&c.k7");
        closeWindow(w);
    }
    {
        MainWindow w;
        w.start();
        ASSERT_EQ(w.options().settings().recent.size(), 3u);  // remembered between runs
        auto* menu = w.findChild<QMenu*>("recentFiles");
        menu->findChild<QAction*>("recent3")->trigger();  // a.k7
        EXPECT_TRUE(w.machine().tape.media.tapeLoaded);
        EXPECT_EQ(w.machine().tape.media.tapeLength, 512);
        EXPECT_EQ(w.options().settings().recent[0].path, fs::canonical(dir.file("a.k7")).string());

        fs::remove(dir.file("b&c.k7"));
        boxes.seen.clear();
        menu->findChild<QAction*>("recent3")->trigger();  // b&c.k7, gone
        ASSERT_EQ(boxes.count("morvixRecentGone"), 1);
        EXPECT_EQ(w.options().settings().recent.size(), 2u);
        EXPECT_EQ(w.machine().tape.media.tapeLength, 512);  // nothing else changed
        menu->findChild<QAction*>("clearRecent")->trigger();
        EXPECT_TRUE(w.options().settings().recent.empty());
        closeWindow(w);
    }
    // Our own file beside it; the settings file keeps the bytes it always had.
    EXPECT_TRUE(fs::exists(dir.file("morvix-desktop.ini")));
    Settings s;
    ASSERT_TRUE(loadSettingsFile(dir.file("morvix.ini"), s));
    EXPECT_EQ(test::readBytes(dir.file("morvix.ini")), encodeSettings(s));
}

TEST(DesktopOptions, PauseShowsInTheTitleAndTheStatusBar) {
    ScratchFolder dir;
    BoxWatcher boxes;
    MainWindow w;
    w.start();
    QString title = w.windowTitle();
    EXPECT_FALSE(title.contains("Pause"));
    w.command(cmdPause);
    EXPECT_EQ(w.windowTitle(), title + " - Pause");
    EXPECT_EQ(w.statusParts()->partText(3), "Pause");
    // Any key resumes, and the marks go.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, {}, 16 + 8, 0, 0);
    QApplication::sendEvent(&w, &key);
    EXPECT_EQ(w.windowTitle(), title);
    EXPECT_EQ(w.statusParts()->partText(3), "");
    // Paused by the machine itself (not through the window): shown at the next tick.
    setPaused(w.machine(), true);
    test::waitFor([&] { return w.windowTitle() == title + " - Pause"; }, 5000);
    EXPECT_EQ(w.windowTitle(), title + " - Pause");
    // A language change keeps the mark.
    w.machine().settings.language = 1;
    w.setLanguageTexts();
    EXPECT_TRUE(w.windowTitle().endsWith("emulator - Pause"));
    closeWindow(w);
}

// Full screen has no title nor status bar: the pause and warp's speed show
// over the picture, small, in its top right corner; never in a window, nor
// in the picture itself.
TEST(DesktopOptions, InFullScreenThePauseAndTheWarpSpeedShowOverThePicture) {
    ScratchFolder dir;
    BoxWatcher boxes;
    MainWindow w;
    w.start();
    auto* note = w.screen()->findChild<QLabel*>("screenOverlay");
    ASSERT_NE(note, nullptr);
    w.command(cmdPause);
    EXPECT_FALSE(note->isVisible()) << "a window has its title and status bar";
    w.setFullScreen(true);
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text(), "Pause");
    QRect picture = w.screen()->pictureRect();
    EXPECT_TRUE(picture.contains(note->geometry())) << "over the picture";
    EXPECT_GT(note->geometry().left(), picture.center().x());
    EXPECT_LT(note->geometry().bottom(), picture.center().y());
    EXPECT_LT(note->width(), picture.width() / 4);
    w.command(cmdPause);  // resumed
    EXPECT_FALSE(note->isVisible());
    w.setWarpToggle(true);
    EXPECT_TRUE(test::waitFor([&] { return note->isVisible(); }, 5000));
    EXPECT_TRUE(note->text().startsWith(QString::fromUtf8("\u00d7 "))) << note->text().toStdString();
    w.setFullScreen(false);
    EXPECT_FALSE(note->isVisible());
    EXPECT_TRUE(w.statusParts()->partText(3).startsWith(QString::fromUtf8("\u00d7 ")));
    w.setFullScreen(true);
    EXPECT_TRUE(note->isVisible());
    w.setWarpToggle(false);
    EXPECT_FALSE(note->isVisible());
    closeWindow(w);
}

TEST(PictureFit, Rectangles) {
    struct Case {
        PictureFit fit;
        int w, h, zoomW, zoomH;
        PictureRect expected;
    };
    const Case cases[] = {
        {PictureFit::fill, 500, 400, 200, 200, {0, 0, 500, 400}},
        {PictureFit::keepShape, 672, 540, 200, 200, {0, 0, 672, 540}},     // the zoom's size: no bars
        {PictureFit::keepShape, 1280, 1024, 200, 200, {3, 0, 1274, 1024}},
        {PictureFit::keepShape, 1920, 1080, 200, 200, {288, 0, 1344, 1080}},  // bars beside
        {PictureFit::keepShape, 1000, 400, 300, 100, {0, 66, 1000, 268}},  // bars above and below
        {PictureFit::wholeMultiples, 1920, 1080, 200, 200, {288, 0, 1344, 1080}},
        {PictureFit::wholeMultiples, 1280, 1024, 200, 200, {136, 107, 1008, 810}},
        {PictureFit::wholeMultiples, 700, 560, 150, 100, {14, 10, 672, 540}},
        {PictureFit::wholeMultiples, 300, 200, 200, 200, {25, 0, 249, 200}},  // smaller than 1x: the shape
    };
    for (const Case& c : cases) {
        PictureRect r = fitPicture(c.fit, c.w, c.h, c.zoomW, c.zoomH);
        EXPECT_EQ(r, c.expected) << int(c.fit) << " " << c.w << "x" << c.h << ": " << r.x << "," << r.y << " "
                                 << r.width << "x" << r.height;
    }
}

// A test pattern straight into the screen buffer: 40-column dots (3 pixels)
// and lines alternately white and blue, so every dot and line is its own run.
void paintPattern(MainWindow& w) {
    uint32_t* p = w.machine().video.screen.pixels;
    for (int y = 0; y < 270; ++y)
        for (int x = 0; x < 1008; ++x) p[y * 1008 + x] = (x / 3 + y) % 2 ? 0xFFFFFF : 0x0000FF;
    w.presentFrame();
}

// Widths of the runs of equal pixels along row y of `image`, from x0 to x1.
std::vector<int> runsAlongRow(const QImage& image, int y, int x0, int x1) {
    std::vector<int> runs;
    for (int x = x0; x < x1; ++x) {
        if (x == x0 || image.pixel(x, y) != image.pixel(x - 1, y))
            runs.push_back(1);
        else
            ++runs.back();
    }
    return runs;
}
std::vector<int> runsAlongColumn(const QImage& image, int x, int y0, int y1) {
    QImage turned = image.transformed(QTransform().rotate(90));
    // Rotated a quarter turn clockwise: column x is row x, read from the bottom.
    std::vector<int> runs = runsAlongRow(turned, x, turned.width() - y1, turned.width() - y0);
    return runs;
}

// Sizes the window so that its picture widget gets `client`.
void sizeClient(MainWindow& w, QSize client) {
    for (int i = 0; i < 3 && w.screen()->size() != client; ++i) {
        w.resize(w.size() + client - w.screen()->size());
        waitMs(30);
    }
}

TEST(DesktopOptions, ThePaintedPictureKeepsItsShapeOrWholeMultiples) {
    ScratchFolder dir;
    BoxWatcher boxes;
    MainWindow w;
    w.start();
    w.setPausedState(true);
    EXPECT_EQ(w.options().settings().picture, PictureFit::keepShape);  // the default
    paintPattern(w);
    const QRgb black = qRgb(0, 0, 0);

    // A window dragged wider: black bars left and right, the picture 672 x 540.
    sizeClient(w, QSize(1000, 540));
    ASSERT_EQ(w.screen()->size(), QSize(1000, 540));
    QImage shot = w.screen()->grab().toImage();
    EXPECT_EQ(shot.pixel(163, 270), black);
    EXPECT_NE(shot.pixel(164, 270), black);
    EXPECT_NE(shot.pixel(835, 270), black);
    EXPECT_EQ(shot.pixel(836, 270), black);
    EXPECT_EQ(w.screen()->pictureRect(), QRect(164, 0, 672, 540));

    // Whole multiples: 3 x 336 fits in 1100 x 900; every dot is 3 pixels
    // wide and every line 3 pixels high.
    w.options().setPictureFit(PictureFit::wholeMultiples);
    sizeClient(w, QSize(1100, 900));
    ASSERT_EQ(w.screen()->pictureRect(), QRect(46, 45, 1008, 810));
    shot = w.screen()->grab().toImage();
    EXPECT_TRUE(shot.save(SHELL_TEST_OUTPUT_DIR "/whole-multiples.png"));
    EXPECT_EQ(runsAlongRow(shot, 400, 46, 46 + 1008), std::vector<int>(336, 3));
    EXPECT_EQ(runsAlongColumn(shot, 500, 45, 45 + 810), std::vector<int>(270, 3));
    EXPECT_EQ(shot.pixel(45, 400), black);
    EXPECT_EQ(shot.pixel(46 + 1008, 400), black);

    // Filling the same window stretches the dots unevenly (what the test
    // would see if the multiples were not whole).
    w.options().setPictureFit(PictureFit::fill);
    shot = w.screen()->grab().toImage();
    std::vector<int> runs = runsAlongRow(shot, 400, 0, 1100);
    EXPECT_NE(*std::min_element(runs.begin(), runs.end()), *std::max_element(runs.begin(), runs.end()));

    // Full screen keeps the shape with bars where the screen's shape differs.
    w.options().setPictureFit(PictureFit::keepShape);
    w.setFullScreen(true);
    waitMs(100);
    QSize full = w.screen()->size();
    PictureRect expected = fitPicture(PictureFit::keepShape, full.width(), full.height(), 200, 200);
    EXPECT_EQ(w.screen()->pictureRect(), QRect(expected.x, expected.y, expected.width, expected.height));
    shot = w.screen()->grab().toImage();
    if (expected.x > 0) {
        EXPECT_EQ(shot.pixel(expected.x - 1, full.height() / 2), black);
        EXPECT_NE(shot.pixel(expected.x, full.height() / 2), black);
    }
    if (expected.y > 0) {
        EXPECT_EQ(shot.pixel(full.width() / 2, expected.y - 1), black);
        EXPECT_NE(shot.pixel(full.width() / 2, expected.y), black);
    }
    w.setFullScreen(false);
    closeWindow(w);
    // The choice is remembered.
    EXPECT_EQ(loadDesktopSettings(dir.file("morvix-desktop.ini")).picture, PictureFit::keepShape);
}

TEST(DesktopOptions, ADraggedWindowKeepsThePicturesSizeAsTheZoom) {
    ScratchFolder dir;
    BoxWatcher boxes;
    {
        MainWindow w;
        w.start();
        sizeClient(w, QSize(1000, 400));  // the picture: 497 x 400
        closeWindow(w);
    }
    Settings back;
    ASSERT_TRUE(loadSettingsFile(dir.file("morvix.ini"), back));
    EXPECT_EQ(back.zoomWidthPercent, (497 * 100 + 168) / 336);
    EXPECT_EQ(back.zoomHeightPercent, (400 * 100 + 135) / 270);
}

TEST(DesktopOptions, TheMenuScreenshotWritesPngForAPngName) {
    ScratchFolder dir;
    BoxWatcher boxes;
    MainWindow w;
    w.start();
    w.setPausedState(true);
    paintPattern(w);
    std::string chosen = dir.file("shot.png");
    boxes.answer = [&](QDialog* d) {
        if (d->objectName() == "morvixCreatePrompt") {
            qobject_cast<QMessageBox*>(d)->button(QMessageBox::Yes)->click();
            return true;
        }
        auto* fd = qobject_cast<QFileDialog*>(d);
        if (!fd) return false;
        test::enterFileName(fd, chosen);
        QMetaObject::invokeMethod(fd, "accept", Qt::QueuedConnection);
        return true;
    };
    w.command(cmdScreenshot);
    std::vector<uint8_t> bytes = test::readBytes(chosen);
    ASSERT_GT(bytes.size(), 8u);
    EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 4), "PNG");
    QImage image(QString::fromStdString(chosen));
    ASSERT_EQ(image.size(), QSize(336, 270));
    const uint32_t* p = w.machine().video.screen.pixels;
    int wrong = 0;
    for (int y = 0; y < 270; ++y)
        for (int x = 0; x < 336; ++x) wrong += (image.pixel(x, y) & 0xFFFFFF) != p[y * 1008 + x * 3];
    EXPECT_EQ(wrong, 0);
    // F12 keeps writing numbered bitmaps.
    boxes.answer = nullptr;
    w.snapshots().quickScreenshot();
    EXPECT_EQ(test::readBytes(dir.file("morvix01.bmp")).size(), 362934u);
    closeWindow(w);
}

TEST(DesktopOptions, TheSoundLatencyLimitsTheBuffersInFlight) {
    ScratchFolder dir;
    BoxWatcher boxes;
    auto mostInFlight = [](MainWindow& w) {
        int most = 0;
        for (int i = 0; i < 60; ++i) {
            waitMs(10);
            SdlAudio::Stats st = w.audio().stats();
            most = std::max(most, int(st.buffersSubmitted - st.buffersPlayed));
        }
        return most;
    };
    {
        MainWindow w;
        w.start();
        ASSERT_TRUE(w.audio().hasDevice());
        EXPECT_EQ(w.audio().queueLength(), defaultAudioBuffers);
        // The device starts once the shorter queue is full, and paces the machine.
        uint64_t start = w.machine().sched.totalCycles;
        waitMs(400);
        EXPECT_GT(w.machine().sched.totalCycles, start + 800000);
        w.findChild<QAction*>("soundBuffers8")->trigger();
        waitMs(300);
        EXPECT_GT(mostInFlight(w), 4);
        w.findChild<QAction*>("soundBuffers2")->trigger();
        waitMs(300);  // the longer queue drains
        EXPECT_LE(mostInFlight(w), 2);
        uint64_t cycles = w.machine().sched.totalCycles;
        waitMs(200);
        EXPECT_GT(w.machine().sched.totalCycles, cycles + 400000);  // still real time
        closeWindow(w);
    }
    MainWindow again;
    again.start();
    EXPECT_EQ(again.audio().queueLength(), 2);
    EXPECT_TRUE(again.findChild<QAction*>("soundBuffers2")->isChecked());
    closeWindow(again);
}

// A key press as a US layout gives it: the native scan code and the text.
void usKey(MainWindow& w, QEvent::Type type, uint32_t evdev, const QString& text, bool shift) {
    QKeyEvent event(type, shift && evdev == 42 ? Qt::Key_Shift : Qt::Key_unknown,
                    shift ? Qt::ShiftModifier : Qt::NoModifier, evdev + 8, 0, 0, text);
    QApplication::sendEvent(&w, &event);
}

TEST(DesktopOptions, TheSymbolicKeyboardTypesWhatAUsLayoutSays) {
    ScratchFolder dir;
    BoxWatcher boxes;
    MainWindow w;
    w.start();
    EXPECT_FALSE(w.options().settings().symbolicKeyboard.value_or(true));  // French locale, no X11: positional
    auto runFor = [&](uint64_t cycles) {
        uint64_t until = w.machine().sched.totalCycles + cycles;
        for (int i = 0; i < 3000 && w.machine().sched.totalCycles < until; ++i) waitMs(5);
    };
    w.setWarpToggle(true);  // BASIC's start-up, as fast as the host goes
    runFor(8000000);
    w.setWarpToggle(false);  // typed in real time
    w.findChild<QAction*>("symbolicKeyboard")->trigger();
    EXPECT_TRUE(w.options().settings().symbolicKeyboard.value_or(false));
    // Key, evdev code, Shift on a US keyboard.
    struct Key {
        char c;
        uint32_t evdev;
        bool shift;
    };
    const Key keys[] = {{'1', 2, false}, {'0', 11, false}, {' ', 57, false}, {'p', 25, false}, {'r', 19, false},
                        {'i', 23, false}, {'n', 49, false}, {'t', 20, false}, {' ', 57, false}, {'"', 40, true},
                        {'a', 30, false}, {'<', 51, true},  {'b', 48, false}, {'=', 13, false}, {'c', 46, false},
                        {':', 39, true},  {'d', 32, false}, {'*', 9, true},   {'e', 18, false}, {'"', 40, true}};
    for (const Key& k : keys) {
        if (k.shift) usKey(w, QEvent::KeyPress, 42, QString(), true);
        usKey(w, QEvent::KeyPress, k.evdev, QString(QChar(k.c)), k.shift);
        runFor(180000);  // 45 ms: two keyboard scans
        usKey(w, QEvent::KeyRelease, k.evdev, QString(QChar(k.c)), k.shift);
        if (k.shift) usKey(w, QEvent::KeyRelease, 42, QString(), false);
        runFor(180000);
    }
    std::vector<std::string> text = screenText(w.machine().video);
    bool found = false;
    for (const std::string& row : text) found |= row.rfind("10 print \"a<b=c:d*e\"", 0) == 0;
    EXPECT_TRUE(found) << [&] {
        std::string all;
        for (const std::string& row : text) all += row + "\n";
        return all;
    }();
    EXPECT_EQ(w.machine().ports.portLatch[0x80] & 0x04, 0x04);  // SHIFT up at the end
    // Caps Lock already changes the host's letters: MINUSCULE is not pressed too.
    QKeyEvent caps(QEvent::KeyPress, Qt::Key_CapsLock, {}, 58 + 8, 0, 0);
    QApplication::sendEvent(&w, &caps);
    EXPECT_EQ(w.machine().ports.portLatch[0x81] & 0x08, 0x08);
    QKeyEvent capsUp(QEvent::KeyRelease, Qt::Key_CapsLock, {}, 58 + 8, 0, 0);
    QApplication::sendEvent(&w, &capsUp);

    // A stroke held while another window takes the keyboard is let go, SHIFT too.
    w.activateWindow();
    for (int i = 0; i < 100 && !w.isActiveWindow(); ++i) waitMs(5);
    usKey(w, QEvent::KeyPress, 42, QString(), true);
    usKey(w, QEvent::KeyPress, 40, "\"", true);
    EXPECT_EQ(w.machine().ports.portLatch[0x83] & 0x40, 0);  // the VG5000's 2 key
    QWidget other;
    other.show();
    other.activateWindow();
    for (int i = 0; i < 100 && w.isActiveWindow(); ++i) waitMs(5);
    test::keysIn(w.machine());
    EXPECT_EQ(w.machine().ports.portLatch[0x83] & 0x40, 0x40);
    EXPECT_EQ(w.machine().ports.portLatch[0x80] & 0x04, 0x04);
    closeWindow(w);
    EXPECT_EQ(loadDesktopSettings(dir.file("morvix-desktop.ini")).symbolicKeyboard, std::optional<bool>(true));
}

}  // namespace
}  // namespace morvix
