// Keyboard simulation from the desktop: the window with its two sources and
// two speeds, the paste command, dropped listings, typed into MORVIX BASIC.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <algorithm>
#include <iostream>

#include "dialog_test_support.h"
#include "persistence/settings_file.h"
#include "shell/main_window.h"
#include "shell/typing_dialog.h"
#include "shell_test_support.h"

namespace morvix {
namespace {

using test::screenRows;

class Typing : public ::testing::Test {
protected:
    void SetUp() override {
        Settings s;
        s.language = 1;
        s.cpuKhz = 40000;  // the BASIC boots and lists ten times faster
        s.ramSizeIndex = 1;
        test::writeBytes(dir.file("morvix.ini"), encodeSettings(s));
        boxes.answer = [this](QDialog* d) { return d == window.typing().dialog(); };  // left to the test
        window.start();
        ASSERT_TRUE(test::runCycles(window, 8'000'000));  // at the BASIC prompt
        window.machine().mem.ram[caseModeAddress - 0x4000] = 0x01;  // the user's letter case
    }
    void TearDown() override {
        window.close();
        test::waitMs(10);
    }
    uint8_t caseByte() { return window.machine().mem.ram[caseModeAddress - 0x4000]; }
    TypingDialog* openDialog() {
        window.command(cmdSimulateKeyboard);
        return window.typing().dialog();
    }
    void click(const char* name) { window.typing().dialog()->findChild<QPushButton*>(name)->click(); }
    std::string file(const std::string& name, const std::string& content) {
        test::writeBytes(dir.file(name), std::vector<uint8_t>(content.begin(), content.end()));
        return dir.file(name);
    }
    bool typed() {
        return test::waitFor([this] { return window.typing().feeder().state == 0; });
    }
    // Clears the screen and lists the program, so that only the listing shows.
    std::string listing(const char* command = "LIST") {
        window.typing().typeText(std::string("CLS\n") + command + "\n");
        EXPECT_TRUE(typed());
        EXPECT_TRUE(test::runCycles(window, 4'000'000));
        return screenRows(window);
    }
    static std::vector<uint8_t> bytes(std::initializer_list<int> list) {
        return std::vector<uint8_t>(list.begin(), list.end());
    }

    test::ScratchFolder dir;
    test::BoxWatcher boxes;
    MainWindow window;
};

TEST_F(Typing, ThreeLinesWithRefreshPerLineTakeATickEachAndTypeTheProgram) {
    std::string path = file("three.bas", "10 PRINT 1\n20 PRINT 2\n30 PRINT 3\n");
    ASSERT_NE(openDialog(), nullptr);
    window.typing().dialog()->findChild<QRadioButton*>("refreshPerLine")->click();
    window.typing().dialog()->findChild<QLineEdit*>("typingPath")->setText(QString::fromStdString(path));
    uint64_t before = window.typing().steps();
    // Three short lines may end inside one frame: the scheduler's rows, not
    // whole frames, show the picture went on.
    uint64_t cyclesBefore = window.machine().sched.totalCycles;
    click("typeFile");
    const std::vector<uint8_t>& text = window.typing().feeder().text;
    EXPECT_EQ(std::count(text.begin(), text.end(), 0x0A), 3);  // no line end added to a text ending with one
    ASSERT_TRUE(test::waitFor([this] { return window.typing().dialog() == nullptr; }));  // closes itself at the end
    EXPECT_EQ(window.typing().steps() - before, 4u);  // one per line, one that finds the end
    EXPECT_GT(window.machine().sched.totalCycles, cyclesBefore);  // the picture went on
    EXPECT_EQ(window.machine().settings.typingPath, path);  // remembered in the settings
    EXPECT_EQ(caseByte(), 0x01);
    std::string screen = listing();
    for (const char* line : {"10 PRINT 1", "20 PRINT 2", "30 PRINT 3"})
        EXPECT_NE(screen.find(line), std::string::npos) << line << "\n" << screen;
}

TEST_F(Typing, FastModeTypesATenKilobyteListingAtOnce) {
    std::string text;
    int lines = 0;
    while (text.size() < 10240) {
        lines += 1;
        text += std::to_string(lines * 10) + " REM THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG " +
                std::to_string(lines) + "\n";
    }
    std::string path = file("long.bas", text);
    openDialog();
    window.typing().dialog()->findChild<QLineEdit*>("typingPath")->setText(QString::fromStdString(path));
    QElapsedTimer host;
    host.start();
    uint64_t before = window.typing().steps();
    click("typeFile");
    ASSERT_TRUE(test::waitFor([this] { return window.typing().dialog() == nullptr; }));
    double ms = double(host.nsecsElapsed()) / 1e6;
    std::cout << "[ typed    ] " << text.size() << " bytes, " << lines << " lines in " << ms << " ms of host time, "
              << window.typing().steps() - before << " ticks\n";
    RecordProperty("typingHostMs", int(ms));  // the speed itself is measured by bench/typing
    std::string last = std::to_string(lines * 10);
    std::string screen = listing(("LIST " + last).c_str());
    EXPECT_NE(screen.find(last + " REM THE QUICK BROWN FOX"), std::string::npos) << screen;
}

TEST_F(Typing, ClipboardAndFilesAreConvertedToTheMachinesCharacters) {
    openDialog();
    // U+0153 is 0x9C in Windows-1252 (typed as '?'), U+2713 is not in it at all.
    QApplication::clipboard()->setText(QString::fromUtf8("A\u00e9\u0153\t\u20ac\u2713B"));
    click("typeClipboard");
    EXPECT_EQ(window.typing().feeder().state, 1);
    EXPECT_EQ(window.typing().feeder().text, bytes({'A', 0x12, '?', 0x09, 0x80, '?', 'B', 0x0D, 0x0A, 0}));

    struct Case {
        const char* name;
        std::string content;
        std::vector<uint8_t> expected;
    };
    const Case cases[] = {
        {"utf8.txt", "\xC3\xA9t\xC3\xA9", bytes({0x12, 't', 0x12, 0x0D, 0x0A, 0})},
        {"cp1252.txt", "\xE9t\xE9\x9C", bytes({0x12, 't', 0x12, '?', 0x0D, 0x0A, 0})},
        {"bom.txt", "\xEF\xBB\xBF" "A\xC3\xA0", bytes({'A', 0x17, 0x0D, 0x0A, 0})},
        {"nul.txt", std::string("A\0B", 3), bytes({'A', ' ', 'B', 0x0D, 0x0A, 0})},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(window.typing().typeFile(QString::fromStdString(file(c.name, c.content)))) << c.name;
        EXPECT_EQ(window.typing().feeder().text, c.expected) << c.name;
    }
    // Accented letters reach the BASIC's program as the machine's own codes.
    window.typing().typeText("10 REM \xE9\xE0\n");
    ASSERT_TRUE(test::waitFor([this] { return window.typing().dialog() == nullptr; }));
    // The BASIC stores the line once it has run on the RETURN typed last.
    const uint8_t* program = window.machine().mem.ram + (0x49FC - 0x4000);
    const uint8_t accents[] = {0x12, 0x17};
    EXPECT_TRUE(test::waitFor(
        [&] { return std::search(program, program + 256, accents, accents + 2) != program + 256; }, 5000));
    EXPECT_EQ(caseByte(), 0x01);
}

TEST_F(Typing, QuitStopsTypingAndGivesTheLetterCaseBack) {
    openDialog();
    EXPECT_FALSE(window.mainMenu().item(cmdSettings)->isEnabled());
    EXPECT_FALSE(window.mainMenu().item(cmdKeyboardMapping)->isEnabled());
    TypingDialog* first = window.typing().dialog();
    window.command(cmdSimulateKeyboard);
    EXPECT_EQ(window.typing().dialog(), first);  // one instance
    window.typing().dialog()->findChild<QRadioButton*>("refreshPerLine")->click();
    std::string text;
    for (int i = 1; i <= 50; ++i) text += std::to_string(i) + " PRINT " + std::to_string(i) + "\n";
    window.typing().typeText(text);
    ASSERT_TRUE(test::waitFor([this] { return window.typing().steps() >= 3; }));
    EXPECT_EQ(caseByte(), 0x00);  // the feeder keeps each character's case
    click("quit");
    EXPECT_EQ(window.typing().dialog(), nullptr);
    EXPECT_EQ(window.typing().feeder().state, 0);
    EXPECT_TRUE(window.typing().feeder().text.empty());
    EXPECT_EQ(caseByte(), 0x01);
    EXPECT_TRUE(window.mainMenu().item(cmdSettings)->isEnabled());
    test::waitMs(20);
    std::string screen = listing();
    EXPECT_NE(screen.find("1 PRINT 1"), std::string::npos) << screen;  // what was typed stays
    EXPECT_EQ(screen.find("50 PRINT 50"), std::string::npos) << screen;
    EXPECT_NE(openDialog(), nullptr);  // opens again
}

TEST_F(Typing, AFileThatCannotBeReadIsNamedAndNothingIsTyped) {
    openDialog();
    std::string missing = dir.file("missing.bas");
    window.typing().dialog()->findChild<QLineEdit*>("typingPath")->setText(QString::fromStdString(missing));
    click("typeFile");
    ASSERT_EQ(boxes.count("morvixTypingBox"), 1);
    for (const test::SeenBox& box : boxes.seen) {
        if (box.objectName == "morvixTypingBox") {
            EXPECT_TRUE(box.text.contains(QString::fromStdString(missing))) << box.text.toStdString();
        }
    }
    EXPECT_EQ(window.typing().feeder().state, 0);
    EXPECT_NE(window.typing().dialog(), nullptr);  // stays open for another try
    // An empty clipboard types nothing and leaves the window open.
    QApplication::clipboard()->clear();
    click("typeClipboard");
    test::waitMs(30);
    EXPECT_EQ(window.typing().feeder().state, 0);
    EXPECT_NE(window.typing().dialog(), nullptr);
}

TEST_F(Typing, PasteTypesTheClipboardWithoutTouchingTheKeyboardMatrix) {
    Machine& m = window.machine();
    QApplication::setActiveWindow(&window);
    // Full screen hides the menu bar, and the shortcut must not go with it.
    for (bool full : {false, true}) {
        SCOPED_TRACE(full ? "full screen" : "window");
        window.setFullScreen(full);
        QApplication::clipboard()->setText(full ? "PRINT 6*8\n" : "PRINT 6*7\n");
        QTest::keyPress(&window, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(window.typing().feeder().state, 1);
        // Shift and Ctrl went down as the keys they are; V never reached the matrix.
        EXPECT_EQ(m.ports.portLatch[0x80], 0xFF & ~0x04 & ~0x40);
        for (int row = 0x81; row <= 0x87; ++row) EXPECT_EQ(m.ports.portLatch[row], 0xFF) << row;
        QTest::keyRelease(&window, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_TRUE(typed());
        EXPECT_EQ(window.typing().dialog(), nullptr);  // no window for a paste
        EXPECT_EQ(caseByte(), 0x01);
        ASSERT_TRUE(test::runCycles(window, 2'000'000));
        EXPECT_NE(screenRows(window).find(full ? "48" : "42"), std::string::npos) << screenRows(window);
    }
    window.setFullScreen(false);
    EXPECT_EQ(window.mainMenu().item(cmdPaste)->shortcut(), QKeySequence("Ctrl+Shift+V"));

    // Escape stops a paste that is still going on.
    window.typing().typeText(std::string(2000, 'A'));
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, 9, 0, 0);
    QApplication::sendEvent(&window, &escape);
    EXPECT_EQ(window.typing().feeder().state, 0);
    EXPECT_EQ(caseByte(), 0x01);
}

TEST_F(Typing, ADroppedListingIsTyped) {
    std::string path = file("prog.BAS", "PRINT 5*5\n");
    ASSERT_TRUE(test::dropFile(window, path));
    ASSERT_TRUE(typed());
    ASSERT_TRUE(test::runCycles(window, 2'000'000));
    EXPECT_NE(screenRows(window).find("25"), std::string::npos) << screenRows(window);
    EXPECT_FALSE(window.machine().tape.media.tapeLoaded);
}

// A listing named on the command line is typed as a dropped one is, once
// the machine has started; a file the program has no use for is named in a
// box, not passed over in silence.
TEST(CommandLine, AListingIsTypedAndAFileOfNoUseIsNamed) {
    test::ScratchFolder dir;
    test::BoxWatcher boxes;
    Settings s;
    s.language = 1;
    s.cpuKhz = 40000;
    test::writeBytes(dir.file("morvix.ini"), encodeSettings(s));
    const std::string listing = "PRINT 6*9\n", picture = "\x89PNG";
    test::writeBytes(dir.file("prog.bas"), std::vector<uint8_t>(listing.begin(), listing.end()));
    test::writeBytes(dir.file("photo.png"), std::vector<uint8_t>(picture.begin(), picture.end()));
    MainWindow window;
    window.start({QString::fromStdString(dir.file("photo.png")), QString::fromStdString(dir.file("prog.bas"))});
    EXPECT_TRUE(test::waitFor([&] { return window.typing().feeder().state == 0 && screenRows(window).find("54") != std::string::npos; }))
        << screenRows(window);
    auto named = std::find_if(boxes.seen.begin(), boxes.seen.end(),
                              [](const test::SeenBox& b) { return b.text.contains("photo.png"); });
    ASSERT_NE(named, boxes.seen.end());
    EXPECT_TRUE(named->text.contains(".k7") && named->text.contains(".bas")) << named->text.toStdString();
    EXPECT_EQ(named->icon, int(QMessageBox::Warning));
    window.close();
    test::waitMs(10);
}

}  // namespace
}  // namespace morvix
