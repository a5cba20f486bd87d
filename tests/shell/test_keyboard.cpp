// Host keys reaching the VG5000 keyboard matrix through the main window:
// native scan codes, auto-repeat, both shifts, the keypad joystick, extended
// keys, and the shortcuts that never reach the matrix.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QFileDialog>
#include <QAction>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "host/qt_screen.h"
#include "host/screen_text.h"
#include "shell/graphic_keyboard.h"
#include "shell/key_button.h"
#include "shell/main_window.h"
#include "dialog_test_support.h"
#include "shell_test_support.h"

#include <tuple>

namespace morvix {
namespace {

using test::BoxWatcher;
using test::ScratchFolder;
using test::waitMs;

void send(MainWindow& w, QEvent::Type type, int key, uint32_t evdev, Qt::KeyboardModifiers mods = {},
          bool repeat = false) {
    // As a key from the window system comes: to the active window (which the
    // offscreen platform does not give back after a box), shortcuts first.
    if (type == QEvent::KeyPress && !w.isActiveWindow() && !QApplication::activeWindow()) {
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    if (type == QEvent::KeyPress && qt_sendShortcutOverrideEvent(&w, 0, key, mods, QString(), repeat)) return;
    QKeyEvent event(type, key, mods, evdev ? evdev + 8 : 0, 0, 0, QString(), repeat);
    QApplication::sendEvent(&w, &event);
}
void press(MainWindow& w, int key, uint32_t evdev, Qt::KeyboardModifiers mods = {}, bool repeat = false) {
    send(w, QEvent::KeyPress, key, evdev, mods, repeat);
}
void release(MainWindow& w, int key, uint32_t evdev, Qt::KeyboardModifiers mods = {}, bool repeat = false) {
    send(w, QEvent::KeyRelease, key, evdev, mods, repeat);
}

class Keys : public ::testing::Test {
protected:
    void SetUp() override {
        window.start();
        window.setPausedState(true);  // the ROM must not rewrite the rows under us
        waitMs(10);
    }
    void TearDown() override {
        window.close();
        waitMs(10);
    }
    bool down(int port, int bit) { return !(window.machine().ports.portLatch[port] & (1 << bit)); }
    void keysIn() { test::keysIn(window.machine()); }

    ScratchFolder dir;
    BoxWatcher boxes;
    MainWindow window;
};

TEST_F(Keys, PressAndReleaseReachTheMatrixByScanCode) {
    struct Case {
        const char* name;
        int qtKey;
        uint32_t evdev;
        Qt::KeyboardModifiers mods;
        int port, bit;
    };
    const Case cases[] = {
        {"A (AZERTY position)", Qt::Key_A, 16, {}, 0x81, 7},
        {"Q", Qt::Key_Q, 30, {}, 0x81, 1},
        {"Enter drives RET", Qt::Key_Return, 28, {}, 0x81, 5},
        {"Tab drives RUN", Qt::Key_Tab, 15, {}, 0x81, 0},
        {"left Ctrl", Qt::Key_Control, 29, {}, 0x80, 6},
        {"Up arrow (extended)", Qt::Key_Up, 103, {}, 0x81, 6},
        {"Down arrow", Qt::Key_Down, 108, {}, 0x80, 5},
        {"Left arrow", Qt::Key_Left, 105, {}, 0x80, 3},
        {"Right arrow", Qt::Key_Right, 106, {}, 0x80, 4},
        {"Home drives LIST", Qt::Key_Home, 102, {}, 0x80, 0},
        {"End drives PRT", Qt::Key_End, 107, {}, 0x86, 6},
        {"Insert", Qt::Key_Insert, 110, {}, 0x80, 7},
        {"Delete drives EFF", Qt::Key_Delete, 111, {}, 0x87, 1},
        {"keypad 5: joystick 0 up", Qt::Key_5, 76, Qt::KeypadModifier, 7, 0},
        {"keypad 3: joystick 0 right", Qt::Key_3, 81, Qt::KeypadModifier, 7, 1},
        {"keypad Enter: joystick 0 fire", Qt::Key_Enter, 96, Qt::KeypadModifier, 7, 4},
        {"keypad /: joystick 1 up", Qt::Key_Slash, 98, Qt::KeypadModifier, 8, 0},
        {"keypad 9: joystick 1 right", Qt::Key_9, 73, Qt::KeypadModifier, 8, 1},
        {"keypad 9 without NumLock is no shortcut", Qt::Key_PageUp, 73, Qt::KeypadModifier, 8, 1},
        {"keypad 3 without NumLock", Qt::Key_PageDown, 81, Qt::KeypadModifier, 7, 1},
        {"keypad +: joystick 1 fire", Qt::Key_Plus, 78, Qt::KeypadModifier, 8, 4},
        {"no native code: Qt key fallback", Qt::Key_A, 0, {}, 0x81, 7},
    };
    for (const Case& c : cases) {
        press(window, c.qtKey, c.evdev, c.mods);
        EXPECT_TRUE(down(c.port, c.bit)) << c.name;
        release(window, c.qtKey, c.evdev, c.mods);
        keysIn();
        EXPECT_FALSE(down(c.port, c.bit)) << c.name;
        EXPECT_FALSE(window.fullScreenMode()) << c.name;
    }
}

TEST_F(Keys, AutoRepeatIsIgnoredBothWays) {
    press(window, Qt::Key_A, 16);
    // X11 repeats a held key as release/press pairs marked as auto-repeat.
    for (int i = 0; i < 5; ++i) {
        release(window, Qt::Key_A, 16, {}, true);
        EXPECT_TRUE(down(0x81, 7));
        press(window, Qt::Key_A, 16, {}, true);
    }
    release(window, Qt::Key_A, 16);
    keysIn();
    EXPECT_FALSE(down(0x81, 7));
    // A repeat that arrives alone presses nothing.
    press(window, Qt::Key_A, 16, {}, true);
    EXPECT_FALSE(down(0x81, 7));
}

TEST_F(Keys, BothShiftsDriveOneBitAndEitherReleaseSetsIt) {
    press(window, Qt::Key_Shift, 42);
    EXPECT_TRUE(down(0x80, 2));
    press(window, Qt::Key_Shift, 54);
    release(window, Qt::Key_Shift, 54);
    EXPECT_FALSE(down(0x80, 2));  // as the real machine's single bit does
    release(window, Qt::Key_Shift, 42);
    EXPECT_FALSE(down(0x80, 2));
}

TEST_F(Keys, ShortcutsActAndNeverReachTheMatrixButTheirReleasesDo) {
    struct Case {
        const char* name;
        int qtKey;
        uint32_t evdev;
        int32_t word;
    };
    const Case cases[] = {
        {"Escape", Qt::Key_Escape, 1, 0x001},    {"Pause", Qt::Key_Pause, 119, 0x045},
        {"Page Up", Qt::Key_PageUp, 104, 0x149},   {"Page Down", Qt::Key_PageDown, 109, 0x151},
        {"F1", Qt::Key_F1, 59, 0x03B},             {"F8", Qt::Key_F8, 66, 0x042},
        {"F9", Qt::Key_F9, 67, 0x043},             {"F11", Qt::Key_F11, 87, 0x057},
        {"F12", Qt::Key_F12, 88, 0x058},
    };
    Machine& m = window.machine();
    for (const Case& c : cases) {
        m.keys.keyMap[22] = c.word;  // put the shortcut's key on VG5000 "A"
        press(window, c.qtKey, c.evdev);
        EXPECT_FALSE(down(0x81, 7)) << c.name;
        m.ports.portLatch[0x81] &= 0x7F;  // held by something else: the release must set it
        release(window, c.qtKey, c.evdev);
        keysIn();
        EXPECT_FALSE(down(0x81, 7)) << c.name;
        window.setFullScreen(false);
        window.setPausedState(true);
    }
}

TEST_F(Keys, EscapeRestartsTheProgramAndReleasesEveryKey) {
    Machine& m = window.machine();
    press(window, Qt::Key_A, 16);
    m.cpu.pc = 0x5000;
    press(window, Qt::Key_Escape, 1);
    EXPECT_EQ(m.cpu.pc, 0x0033);
    EXPECT_FALSE(down(0x81, 7));
}

TEST_F(Keys, PauseTogglesAndAnyOtherKeyResumes) {
    Machine& m = window.machine();
    QAction* item = window.mainMenu().item(cmdPause);
    window.setPausedState(false);
    press(window, Qt::Key_Pause, 119);
    EXPECT_TRUE(m.paused);
    EXPECT_TRUE(item->isChecked());
    release(window, Qt::Key_Pause, 119);
    press(window, Qt::Key_Pause, 119);
    EXPECT_FALSE(m.paused);
    EXPECT_FALSE(item->isChecked());
    window.setPausedState(true);
    press(window, Qt::Key_A, 16);  // resumes and types the letter
    EXPECT_FALSE(m.paused);
    EXPECT_TRUE(down(0x81, 7));
    window.setPausedState(true);
    press(window, 0x01001234, 200);  // a key no map entry holds still resumes
    EXPECT_FALSE(m.paused);
    EXPECT_EQ(m.ports.portLatch[7], 0xFF);  // and presses no joystick pseudo-key
    EXPECT_EQ(m.ports.portLatch[8], 0xFF);
}

// The menus show their keys in Qt's shortcut column, not in their texts, in
// every language; and in full screen, with the menu bar hidden, the keys
// still act.
TEST_F(Keys, MenuItemsShowTheirKeysInTheShortcutColumn) {
    const std::pair<int, QKeySequence> cases[] = {
        {cmdScreenshot, QKeySequence(Qt::Key_F12)}, {cmdSaveSnapshot, QKeySequence(Qt::Key_F11)},
        {cmdRestoreSnapshot, QKeySequence(Qt::Key_F8)}, {cmdPause, QKeySequence(Qt::Key_Pause)},
        {cmdInitProgram, QKeySequence(Qt::Key_Escape)}, {cmdDebugger, QKeySequence(Qt::Key_F9)},
        {cmdPaste, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V)},
    };
    for (int language : {0, 1, 2}) {
        window.machine().settings.language = language;
        window.setLanguageTexts();
        for (const auto& [id, key] : cases) {
            QAction* item = window.mainMenu().item(id);
            EXPECT_EQ(item->shortcut(), key) << id;
            EXPECT_FALSE(item->text().contains("  ")) << item->text().toStdString();
            EXPECT_FALSE(item->text().endsWith(key.toString())) << item->text().toStdString();
            EXPECT_TRUE(window.actions().contains(item)) << id << " would die with the menu bar";
        }
    }
    window.setFullScreen(true);
    ASSERT_FALSE(window.menuBar()->isVisible());
    press(window, Qt::Key_Pause, 119);
    EXPECT_FALSE(window.machine().paused);  // paused by the fixture, resumed by the key
    press(window, Qt::Key_PageDown, 109);
    EXPECT_FALSE(window.fullScreenMode());
}

TEST_F(Keys, F1ShowsPlainColoursUntilAnyKeyIsReleased) {
    Machine& m = window.machine();
    press(window, Qt::Key_F1, 59);
    EXPECT_TRUE(m.video.plainColours);
    press(window, Qt::Key_A, 16);
    EXPECT_TRUE(m.video.plainColours);
    release(window, Qt::Key_A, 16);  // another key's release ends it too
    EXPECT_FALSE(m.video.plainColours);
    press(window, Qt::Key_F1, 59);
    release(window, Qt::Key_F1, 59);
    EXPECT_FALSE(m.video.plainColours);
}

TEST_F(Keys, PageUpAndPageDownSwitchTheScreenMode) {
    press(window, Qt::Key_PageUp, 104);
    EXPECT_TRUE(window.fullScreenMode());
    press(window, Qt::Key_PageUp, 104);
    EXPECT_TRUE(window.fullScreenMode());
    press(window, Qt::Key_PageDown, 109);
    EXPECT_FALSE(window.fullScreenMode());
    EXPECT_TRUE(window.menuBar()->isVisibleTo(&window));
}

TEST_F(Keys, KeysWithAltAreLeftToTheWindowSystem) {
    press(window, Qt::Key_F, 33, Qt::AltModifier);
    EXPECT_FALSE(down(0x84, 2));
    press(window, Qt::Key_Alt, 56);
    EXPECT_EQ(window.machine().ports.portLatch[0x80], 0xFF);
}

bool waitUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 400 && !done(); ++i) waitMs(5);
    return done();
}

// A key released while another window, a box or a menu has the keyboard
// never reaches the main window: what host keys hold is let go when it loses
// the keyboard; what the graphic keyboard's mouse holds stays down.
TEST_F(Keys, LosingTheKeyboardReleasesWhatHostKeysHold) {
    window.activateWindow();
    ASSERT_TRUE(waitUntil([this] { return window.isActiveWindow(); }));
    window.command(cmdGraphicKeyboard);
    GraphicKeyboard* g = window.tools().graphicKeyboard();
    ASSERT_NE(g, nullptr);
    QTest::mousePress(g->keyButton(0), Qt::LeftButton);  // CTRL, held by the mouse
    QTest::mouseRelease(g->keyButton(0), Qt::LeftButton, {}, QPoint(-20, -20));
    press(window, Qt::Key_Return, 28);
    press(window, Qt::Key_5, 76, Qt::KeypadModifier);  // joystick 0 north
    press(window, Qt::Key_Shift, 42);                  // the bit CTRL does not share
    press(window, Qt::Key_F1, 59);
    keysIn();
    ASSERT_TRUE(down(0x81, 5) && down(0x07, 0) && down(0x80, 2) && down(0x80, 6));
    ASSERT_TRUE(window.machine().video.plainColours);

    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(waitUntil([this] { return !window.isActiveWindow(); }));
    EXPECT_FALSE(down(0x81, 5));
    EXPECT_FALSE(down(0x07, 0));
    EXPECT_FALSE(down(0x80, 2));
    EXPECT_FALSE(window.machine().video.plainColours);
    EXPECT_TRUE(down(0x80, 6)) << "the mouse's CTRL";
    EXPECT_TRUE(g->held(0));
}

// A key held while the keyboard mode changes lets go of what its symbolic
// press pressed at once: the stroke's key and its SHIFT do not wait for the
// release, which the positional mode would read another way.
TEST_F(Keys, ChangingTheKeyboardModeReleasesTheSymbolicStrokesHeld) {
    window.setSymbolicKeyboard(true);
    auto sendA = [&](QEvent::Type type) {
        QKeyEvent e(type, Qt::Key_A, Qt::NoModifier, 30 + 8, 0, 0, "a");  // a on a QWERTY layout
        QApplication::sendEvent(&window, &e);
    };
    sendA(QEvent::KeyPress);
    keysIn();
    ASSERT_TRUE(down(0x81, 7) && down(0x80, 2)) << "a is the VG5000's A with SHIFT";
    window.setSymbolicKeyboard(false);
    keysIn();
    EXPECT_FALSE(down(0x81, 7));
    EXPECT_FALSE(down(0x80, 2));
    sendA(QEvent::KeyRelease);
    keysIn();
    EXPECT_FALSE(down(0x81, 7) || down(0x81, 1) || down(0x80, 2));
}

// After a menu closed with Escape, typed letters go to the machine, never to
// the menu bar (F would open File).
TEST_F(Keys, AMenuClosedWithEscapeGivesTheKeyboardBack) {
    window.activateWindow();
    ASSERT_TRUE(waitUntil([this] { return window.isActiveWindow(); }));
    press(window, Qt::Key_Return, 28);
    window.menuBar()->setActiveAction(window.mainMenu().popups[0]->menuAction());
    ASSERT_TRUE(waitUntil([] { return QApplication::activePopupWidget() != nullptr; }));
    EXPECT_FALSE(down(0x81, 5)) << "Return held when the menu opened";
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([] { return QApplication::activePopupWidget() == nullptr; }));
    // A desktop gives the window back its activation when its menu closes;
    // the offscreen platform needs telling.
    window.activateWindow();
    ASSERT_TRUE(waitUntil([this] { return window.isActiveWindow(); }));
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyPress(focus, Qt::Key_F);  // "&Fichier", "&File"
    keysIn();
    EXPECT_TRUE(down(0x84, 2)) << "F reached the machine";
    waitMs(20);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a menu opened";
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_F);
}

// Keys typed while a menu is open are the menu's: a letter it does not use
// goes on to the menu bar and the window, and its release never follows, so
// it would stay down in the matrix and repeat.
TEST_F(Keys, KeysTypedInAnOpenMenuNeverReachTheMachine) {
    window.activateWindow();
    ASSERT_TRUE(waitUntil([this] { return window.isActiveWindow(); }));
    window.menuBar()->setActiveAction(window.mainMenu().popups[2]->menuAction());
    ASSERT_TRUE(waitUntil([] { return QApplication::activePopupWidget() != nullptr; }));
    QWidget* popup = QApplication::activePopupWidget();
    for (auto [key, text, evdev] : {std::tuple{Qt::Key_Slash, "/", 53u}, std::tuple{Qt::Key_B, "b", 48u}}) {
        QKeyEvent event(QEvent::KeyPress, key, {}, evdev + 8, 0, 0, QString(text));
        QApplication::sendEvent(popup, &event);
    }
    keysIn();
    for (int row = 0x80; row < 0x88; ++row) EXPECT_EQ(window.machine().ports.portLatch[row], 0xFF) << std::hex << row;
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
}

// The whole road: host keys, the matrix, the BASIC's keyboard scan, the
// EF9345, the renderer and the window.
TEST_F(Keys, TypedKeysReachTheBasicAndTheScreen) {
    // Waits on emulated time, so a loaded host only makes the test slower.
    auto runFor = [this](uint64_t cycles) {
        uint64_t until = window.machine().sched.totalCycles + cycles;
        for (int i = 0; i < 3000 && window.machine().sched.totalCycles < until; ++i) waitMs(5);
    };
    window.setPausedState(false);
    runFor(8000000);  // the BASIC's start-up: 2 s at 4000 kHz
    // P R I N T space 2 = 3 Return, by scan code (AZERTY positions; "=" is the VG5000 "+").
    for (uint32_t evdev : {25u, 19u, 23u, 49u, 20u, 57u, 3u, 13u, 4u, 28u}) {
        press(window, Qt::Key_unknown, evdev);
        runFor(280000);  // 70 ms: a few keyboard scans
        release(window, Qt::Key_unknown, evdev);
        runFor(280000);
    }
    runFor(1200000);
    waitMs(20);  // the last frame painted
    QImage after = window.screen()->grab().toImage();
    EXPECT_TRUE(after.save(SHELL_TEST_OUTPUT_DIR "/typed-print.png"));
    // The BASIC took the line and answered it on the row below.
    std::vector<std::string> rows = screenText(window.machine().video);
    auto typed = std::find_if(rows.begin(), rows.end(), [](const std::string& r) { return r.rfind("PRINT 2+3", 0) == 0; });
    ASSERT_NE(typed, rows.end()) << "the typed line is not on the screen";
    ASSERT_NE(typed + 1, rows.end());
    EXPECT_EQ(typed[1].substr(0, typed[1].find_last_not_of(' ') + 1), " 5") << typed[1];
}

// Keys as a tool types them (xdotool type, a remote desktop): each release
// right behind its press, the whole line in before the machine runs a slice.
// Every character comes out, in order, repeated letters too; in warp each
// press is one press.
TEST_F(Keys, AQuickBurstOfKeysIsTypedWhole) {
    struct UsKey {
        char c;
        uint32_t evdev;
        bool shift;
    };
    const UsKey usKeys[] = {
        {'1', 2, false},  {'0', 11, false}, {' ', 57, false}, {'p', 25, false}, {'r', 19, false}, {'i', 23, false},
        {'n', 49, false}, {'t', 20, false}, {'"', 40, true},  {'h', 35, false}, {'e', 18, false}, {'l', 38, false},
        {'o', 24, false}, {'w', 17, false}, {'d', 32, false}, {';', 39, false}, {'a', 30, false}, {'<', 51, true},
        {'b', 48, false}, {',', 51, false}, {'=', 13, false}, {':', 39, true},  {'x', 45, false}, {'*', 9, true},
        {'2', 3, false},  {'s', 31, false},
    };
    auto typeAtOnce = [&](const std::string& text) {
        auto send = [&](QEvent::Type type, uint32_t evdev, const QString& t, bool shift) {
            QKeyEvent e(type, evdev == 42 ? Qt::Key_Shift : Qt::Key_unknown,
                        shift ? Qt::ShiftModifier : Qt::NoModifier, evdev + 8, 0, 0, t);
            QApplication::sendEvent(&window, &e);
        };
        for (char c : text) {
            const UsKey& k = c == '\r' ? UsKey{c, 28, false}
                                       : *std::find_if(std::begin(usKeys), std::end(usKeys),
                                                       [c](const UsKey& u) { return u.c == c; });
            QString t = c == '\r' ? QString("\r") : QString(QChar(c));
            if (k.shift) send(QEvent::KeyPress, 42, QString(), true);
            send(QEvent::KeyPress, k.evdev, t, k.shift);
            send(QEvent::KeyRelease, k.evdev, t, k.shift);
            if (k.shift) send(QEvent::KeyRelease, 42, QString(), false);
        }
    };
    window.setSymbolicKeyboard(true);
    window.setPausedState(false);
    window.setWarpToggle(true);
    ASSERT_TRUE(test::runCycles(window, 8000000));  // the BASIC's start-up
    const std::string line = "10 print \"hello world\";a<b,a=b:x*2";
    typeAtOnce(line + "\r");
    ASSERT_TRUE(test::runCycles(window, 40000000));
    typeAtOnce("list\r");
    ASSERT_TRUE(test::runCycles(window, 8000000));
    window.setWarpToggle(false);
    EXPECT_EQ(window.machine().keys.queueCount, 0);
    std::string screen = test::screenRows(window);
    // The line as typed, then LIST's copy of it from the program.
    EXPECT_NE(screen.find(line + "      \nlist   "), std::string::npos) << screen;
    EXPECT_NE(screen.find("\n10 PRINT \"hello world\";A<B,A=B:X*2      \nReady"), std::string::npos) << screen;
}

TEST_F(Keys, F12WritesTheNextNumberedScreenshotAndSaysSo) {
    test::writeBytes(dir.file("morvix01.bmp"), {1});
    test::writeBytes(dir.file("morvix03.bmp"), {1});
    boxes.seen.clear();
    press(window, Qt::Key_F12, 88);
    std::string path = window.machine().exeFolder + "morvix02.bmp";
    std::vector<uint8_t> file = test::readBytes(path);
    ASSERT_EQ(file.size(), 362934u);
    EXPECT_EQ(file[0], 'B');
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].title, "Nouvelle copie d'\u00e9cran effectu\u00e9e");
    EXPECT_EQ(boxes.seen[0].text, QString::fromStdString(path));
    EXPECT_FALSE(boxes.seen[0].onTop);  // information boxes stay in line
    EXPECT_EQ(boxes.seen[0].icon, QMessageBox::NoIcon);
    EXPECT_TRUE(window.machine().paused);  // the pause state is restored as found

    // In full screen the file is written and no box is shown: the note over
    // the picture names it, and nothing is left of it in the window.
    window.setFullScreen(true);
    boxes.seen.clear();
    press(window, Qt::Key_F12, 88);
    EXPECT_EQ(test::readBytes(window.machine().exeFolder + "morvix04.bmp").size(), 362934u);
    EXPECT_TRUE(boxes.seen.empty());
    auto* note = window.findChild<QLabel*>("screenOverlay");
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text(), "Nouvelle copie d'\u00e9cran effectu\u00e9e : morvix04.bmp");
    window.setFullScreen(false);
    EXPECT_FALSE(note->isVisible());

    // With all 99 taken: the limit box, nothing written.
    for (int n = 1; n <= 99; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "morvix%02d.bmp", n);
        test::writeBytes(dir.file(name), {1});
    }
    press(window, Qt::Key_F12, 88);
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].title, "Erreur de copie d'\u00e9cran");
    EXPECT_EQ(boxes.seen[0].text, "Le nombre maximum de copies d'\u00e9crans est 99");
}

TEST_F(Keys, AScreenshotThatCannotBeWrittenSaysWhy) {
    boxes.seen.clear();
    boxes.answer = [&](QDialog* d) {
        if (d->objectName() == "morvixCreatePrompt") {
            qobject_cast<QMessageBox*>(d)->button(QMessageBox::Yes)->click();
            return true;
        }
        auto* fd = qobject_cast<QFileDialog*>(d);
        if (!fd) return false;
        test::enterFileName(fd, QString("/nonexistent-folder/x.bmp"));
        QMetaObject::invokeMethod(fd, "accept", Qt::QueuedConnection);
        return true;
    };
    window.command(cmdScreenshot);
    ASSERT_FALSE(boxes.seen.empty());
    EXPECT_EQ(boxes.seen.back().title, "Erreur de copie d'\u00e9cran");
    EXPECT_TRUE(boxes.seen.back().text.contains("nonexistent-folder")) << boxes.seen.back().text.toStdString();
}

TEST_F(Keys, TheMenuScreenshotAsksForANameWithTheBitmapFilter) {
    boxes.seen.clear();
    std::string chosen = dir.file("picture");  // no extension: .bmp is added
    boxes.answer = [&](QDialog* d) {
        if (d->objectName() == "morvixCreatePrompt") {  // must not come: recorded, and answered
            qobject_cast<QMessageBox*>(d)->button(QMessageBox::Yes)->click();
            return true;
        }
        auto* fd = qobject_cast<QFileDialog*>(d);
        if (!fd) return false;
        // A dialog for saving, that says so.
        EXPECT_EQ(fd->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(fd->windowTitle(), QString::fromUtf8("Enregistrer la copie d'\u00e9cran sous"));
        EXPECT_EQ(fd->nameFilters(), (QStringList{"Bitmap Files (*.bmp)", "PNG Files (*.png)"}));
        EXPECT_TRUE(fd->selectedFiles().value(0).endsWith("morvix.bmp"));
        test::enterFileName(fd, chosen);
        QMetaObject::invokeMethod(fd, "accept", Qt::QueuedConnection);
        return true;
    };
    window.command(cmdScreenshot);
    EXPECT_EQ(test::readBytes(chosen + ".bmp").size(), 362934u);
    EXPECT_EQ(boxes.count("morvixCreatePrompt"), 0) << "a new name is what saving is for";

    // An existing file is replaced only on a yes.
    test::writeBytes(dir.file("keep.bmp"), {42});
    chosen = dir.file("keep");
    int asked = 0;
    boxes.answer = [&](QDialog* d) {
        if (d->objectName() == "morvixReplacePrompt") {
            ++asked;
            qobject_cast<QMessageBox*>(d)->button(asked == 1 ? QMessageBox::No : QMessageBox::Yes)->click();
            return true;
        }
        auto* fd = qobject_cast<QFileDialog*>(d);
        if (!fd) return false;
        test::enterFileName(fd, chosen);
        QMetaObject::invokeMethod(fd, "accept", Qt::QueuedConnection);
        return true;
    };
    window.command(cmdScreenshot);
    EXPECT_EQ(asked, 2);  // no: the dialog again; yes: written
    EXPECT_EQ(test::readBytes(dir.file("keep.bmp")).size(), 362934u);
    // Cancelled: nothing written, no box.
    boxes.answer = nullptr;
    boxes.seen.clear();
    window.command(cmdScreenshot);
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].objectName, "morvixFileDialog");
}

}  // namespace
}  // namespace morvix
