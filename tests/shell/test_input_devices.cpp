// The input devices the desktop program adds: host game controllers (a
// virtual SDL joystick), the keyboard mapping dialog with native scan codes,
// the graphic keyboard under the mouse, and the key pictures they share.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <SDL.h>

#include <cstring>
#include <filesystem>

#include "dialog_test_support.h"
#include "host/key_names.h"
#include "host/qt_keys.h"
#include "input/keyboard.h"
#include "shell/graphic_keyboard.h"
#include "shell/key_button.h"
#include "shell/key_pictures.h"
#include "shell/main_window.h"
#include "shell/mapping_dialog.h"
#include "shell_test_support.h"

namespace morvix {
namespace {

using test::BoxWatcher;
using test::ScratchFolder;
using test::waitMs;

class Input : public ::testing::Test {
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
    Machine& machine() { return window.machine(); }
    bool down(int port, int bit) { return !(machine().ports.portLatch[port] & (1 << bit)); }

    ScratchFolder dir;
    BoxWatcher boxes;
    MainWindow window;
};

// --- Host game controllers ----------------------------------------------------

// The virtual controller's mapping: buttons 11-14 are the d-pad, axes 0-1 the left stick.
constexpr int padUpButton = 11;

class Controllers : public Input {
protected:
    // A few ticks of the main window, which polls the controllers on each.
    void settle() {
        uint64_t until = window.tickCount() + 2;
        for (int i = 0; i < 1000 && window.tickCount() < until; ++i) waitMs(1);
    }
    int attach() {
        int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
        EXPECT_GE(index, 0) << SDL_GetError();
        SDL_Joystick* j = SDL_JoystickOpen(index);
        EXPECT_NE(j, nullptr);
        opened.push_back(j);
        SDL_JoystickSetVirtualAxis(j, 4, -32768);  // the triggers at rest
        SDL_JoystickSetVirtualAxis(j, 5, -32768);
        settle();
        return index;
    }
    void detach(SDL_Joystick* j) {
        SDL_JoystickID id = SDL_JoystickInstanceID(j);
        SDL_JoystickClose(j);
        opened.erase(std::find(opened.begin(), opened.end(), j));
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
        settle();
    }
    void TearDown() override {
        while (!opened.empty()) detach(opened.back());
        Input::TearDown();
    }
    std::vector<SDL_Joystick*> opened;
};

TEST_F(Controllers, TheFirstTwoControllersDriveTheTwoJoysticksAndMayComeAndGo) {
    attach();
    attach();
    attach();  // a third waits
    ASSERT_EQ(opened.size(), 3u);
    SDL_Joystick* first = opened[0];
    SDL_Joystick* second = opened[1];
    SDL_Joystick* third = opened[2];
    EXPECT_EQ(window.joysticks().instanceId(0), SDL_JoystickInstanceID(first));
    EXPECT_EQ(window.joysticks().instanceId(1), SDL_JoystickInstanceID(second));

    SDL_JoystickSetVirtualAxis(first, 0, -32768);  // left stick fully left
    SDL_JoystickSetVirtualAxis(first, 1, 32767);   // and down
    settle();
    EXPECT_EQ(machine().ports.portLatch[7], 0xF3);
    EXPECT_EQ(machine().ports.portLatch[8], 0xFF);

    // Any button is button 1, on the controller's own joystick: port 8 and port 0.
    SDL_JoystickSetVirtualButton(second, 3, 1);
    settle();
    EXPECT_EQ(readPort(machine(), 8), 0xEF);
    EXPECT_EQ(readPort(machine(), 0), 0xEF);
    SDL_JoystickSetVirtualButton(second, padUpButton, 1);  // the d-pad is the stick
    settle();
    EXPECT_EQ(readPort(machine(), 8), 0xEE);
    SDL_JoystickSetVirtualButton(second, 3, 0);
    settle();
    EXPECT_EQ(readPort(machine(), 8), 0xFE);

    // The keypad keeps working beside a controller at rest, and mixes with it.
    SDL_JoystickSetVirtualAxis(first, 0, 0);
    SDL_JoystickSetVirtualAxis(first, 1, 0);
    settle();
    EXPECT_EQ(machine().ports.portLatch[7], 0xFF);
    pcKeyEvent(machine(), 0x04C, 0);  // keypad 5: up on joystick 0
    settle();
    EXPECT_EQ(machine().ports.portLatch[7], 0xFE);
    SDL_JoystickSetVirtualAxis(first, 0, 32767);  // moved: the stick writes all four
    settle();
    EXPECT_EQ(machine().ports.portLatch[7], 0xFD);

    // Unplugged: what it held is released, and the waiting one takes its joystick.
    detach(first);
    EXPECT_EQ(machine().ports.portLatch[7], 0xFF);
    EXPECT_EQ(window.joysticks().instanceId(0), SDL_JoystickInstanceID(third));
    detach(second);
    EXPECT_EQ(machine().ports.portLatch[8], 0xFF);
    EXPECT_EQ(window.joysticks().instanceId(1), -1);
    SDL_JoystickSetVirtualButton(third, 0, 1);
    settle();
    EXPECT_EQ(machine().ports.portLatch[7], 0xEF);
}

// --- Keyboard mapping dialog -------------------------------------------------------

void sendKey(QWidget* to, QEvent::Type type, int qtKey, uint32_t evdev, Qt::KeyboardModifiers mods = {}) {
    QKeyEvent event(type, qtKey, mods, evdev ? evdev + 8 : 0, 0, 0);
    QApplication::sendEvent(to, &event);
}
void tap(QWidget* to, int qtKey, uint32_t evdev, Qt::KeyboardModifiers mods = {}) {
    sendKey(to, QEvent::KeyPress, qtKey, evdev, mods);
    sendKey(to, QEvent::KeyRelease, qtKey, evdev, mods);
}

class Mapping : public Input {
protected:
    MappingDialog* open() {
        window.command(cmdKeyboardMapping);
        MappingDialog* d = window.tools().mapping();
        EXPECT_NE(d, nullptr);
        EXPECT_TRUE(d->isVisible());
        return d;
    }
    void click(MappingDialog* d, int id) { QTest::mouseClick(d->keyButton(id), Qt::LeftButton); }
    QString box(MappingDialog* d, int id) { return d->findChild<QLineEdit*>(QString("box%1").arg(id))->text(); }
    QPushButton* button(MappingDialog* d, const char* name) { return d->findChild<QPushButton*>(name); }
    // Answers the "already in use" box with OK or Cancel, and counts it.
    void answerInUse(QMessageBox::StandardButton with) {
        boxes.answer = [this, with](QDialog* dialog) {
            if (dialog->objectName() != "morvixKeyInUseBox") return false;
            inUseText = qobject_cast<QMessageBox*>(dialog)->text();
            ++inUseAsked;
            qobject_cast<QMessageBox*>(dialog)->button(with)->click();
            return true;
        };
    }
    int inUseAsked = 0;
    QString inUseText;
};

TEST_F(Mapping, APcKeyInUseMovesToTheSelectedKeyOnceConfirmed) {
    MappingDialog* d = open();
    click(d, 422);  // A
    EXPECT_EQ(box(d, 501), "17");
    EXPECT_EQ(box(d, 502), "010");
    EXPECT_EQ(box(d, 503), "A");
    EXPECT_TRUE(d->keyButton(422)->drawnPressed());  // the selected key is highlighted

    answerInUse(QMessageBox::Cancel);
    tap(d, Qt::Key_Q, 30);  // the key of Q: asked, and cancelled
    EXPECT_EQ(inUseAsked, 1);
    EXPECT_EQ(machine().keys.keyMap[35], 0x01E);
    EXPECT_EQ(machine().keys.keyMap[22], 0x010);

    answerInUse(QMessageBox::Ok);
    tap(d, Qt::Key_Q, 30);
    EXPECT_EQ(inUseAsked, 2);
    EXPECT_EQ(inUseText, "Cette touche du PC est d\u00e9j\u00e0 utilis\u00e9e. Si vous r\u00e9pondez OK,\n"
                         "la touche VG5000 de code 11h (Q) ne sera plus \u00e9mul\u00e9e.");
    EXPECT_EQ(box(d, 502), "01e");
    click(d, 435);  // Q
    EXPECT_EQ(box(d, 502), "000");
    EXPECT_EQ(box(d, 503), "non \u00e9mul\u00e9e");
    EXPECT_FALSE(d->keyButton(422)->drawnPressed());

    // A works on that key at once, from the main window.
    sendKey(&window, QEvent::KeyPress, Qt::Key_Q, 30);
    EXPECT_TRUE(down(0x81, 7));   // A
    EXPECT_FALSE(down(0x81, 1));  // not Q
    sendKey(&window, QEvent::KeyRelease, Qt::Key_Q, 30);
    test::keysIn(machine());
    EXPECT_FALSE(down(0x81, 7));

    // The key a key already has: asked too, and the map stays as it was.
    click(d, 422);
    tap(d, Qt::Key_Q, 30);
    EXPECT_EQ(inUseAsked, 3);
    EXPECT_EQ(machine().keys.keyMap[22], 0x01E);
}

// The symbolic keyboard types by character and never reads the map: the
// dialog says so while it is in use, and switches to the positional one.
TEST_F(Mapping, WhileTheSymbolicKeyboardIsInUseTheDialogSaysSoAndSwitchesToThePositionalOne) {
    window.setSymbolicKeyboard(true);
    MappingDialog* d = open();
    auto* note = d->findChild<QWidget*>("symbolicNote");
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    const QStringList texts = [&] {
        QStringList out;
        for (QLabel* l : note->findChildren<QLabel*>()) out << l->text();
        return out;
    }();
    EXPECT_TRUE(texts.join(' ').contains("clavier positionnel")) << texts.join(' ').toStdString();
    button(d, "usePositional")->click();
    EXPECT_FALSE(window.desktopSettings().symbolicKeyboard.value_or(true));
    EXPECT_FALSE(note->isVisible());
    // The menu's toggle, while the dialog is open.
    window.setSymbolicKeyboard(true);
    EXPECT_TRUE(note->isVisible());
    window.setSymbolicKeyboard(false);
    EXPECT_FALSE(note->isVisible());
    // Positional: the map is what the keys follow; nothing to say.
    d->close();
    open();
    EXPECT_FALSE(note->isVisible());
}

// The PC key's name follows the language; a third one has it translated.
TEST_F(Mapping, ThePcKeysNameIsInTheLanguageOfTheSettings) {
    answerInUse(QMessageBox::Ok);
    const std::pair<int, const char*> cases[] = {{0, "Haut"}, {1, "Up"}, {2, "Su"}};
    for (const auto& [language, name] : cases) {
        machine().settings.language = language;
        MappingDialog* d = open();
        click(d, 400);
        tap(d, Qt::Key_Up, 103);
        EXPECT_EQ(box(d, 503).toStdString(), name) << language;
        d->close();
    }
}

TEST_F(Mapping, EveryKeyIsTakenByItsScanCodeEscapeAndTabIncluded) {
    MappingDialog* d = open();
    struct Case {
        int button;
        int qtKey;
        uint32_t evdev;
        Qt::KeyboardModifiers mods;
        const char* word;
        const char* name;
    };
    const Case cases[] = {
        {422, Qt::Key_Escape, 1, {}, "001", "Echap"},
        {400, Qt::Key_Up, 103, {}, "148", "Haut"},
        {435, Qt::Key_8, 72, Qt::KeypadModifier, "048", "Num 8"},
        {436, Qt::Key_Tab, 15, {}, "00f", "Tabulation"},
        {463, Qt::Key_Enter, 96, Qt::KeypadModifier, "11c", "Num Entr\u00e9e"},
        {437, Qt::Key_F12, 88, {}, "058", "F12"},
        {438, Qt::Key_Q, 16, {}, "010", "Q"},  // a QWERTY host: its own label for the key
    };
    answerInUse(QMessageBox::Ok);
    for (const Case& c : cases) {
        click(d, c.button);
        tap(d, c.qtKey, c.evdev, c.mods);
        EXPECT_EQ(machine().keys.keyMap[c.button - 400], int32_t(std::stoi(c.word, nullptr, 16))) << c.word;
        EXPECT_EQ(box(d, 502), c.word);
        EXPECT_EQ(box(d, 503), QString::fromUtf8(c.name)) << c.word;
    }
    EXPECT_EQ(machine().keys.keyMap[47], 0x152);  // untouched: INS keeps Insert
    // Keys of the window system and repeats are not taken.
    int32_t before[keyCount];
    std::memcpy(before, machine().keys.keyMap, sizeof before);
    click(d, 423);
    tap(d, Qt::Key_F, 33, Qt::AltModifier);
    tap(d, Qt::Key_Alt, 56);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_B, {}, 48 + 8, 0, 0, QString(), true);
    QApplication::sendEvent(d, &repeat);
    EXPECT_EQ(std::memcmp(before, machine().keys.keyMap, sizeof before), 0);
    EXPECT_EQ(d->selectedKey(), 23);
}

TEST_F(Mapping, DefaultValuesThenCancelLeaveTheDefaultsAndNoFile) {
    test::writeBytes(dir.file("morvix.key"), std::vector<uint8_t>(300, 0));
    hardReset(machine());  // every key off its PC key
    MappingDialog* d = open();
    button(d, "defaultValues")->click();
    EXPECT_EQ(std::memcmp(machine().keys.keyMap, defaultKeyMap, sizeof defaultKeyMap), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.file("morvix.key")));
    EXPECT_EQ(box(d, 501), "");
    button(d, "cancel")->click();
    EXPECT_FALSE(d->isVisible());
    EXPECT_FALSE(std::filesystem::exists(dir.file("morvix.key")));
    hardReset(machine());
    EXPECT_EQ(std::memcmp(machine().keys.keyMap, defaultKeyMap, sizeof defaultKeyMap), 0);
}

TEST_F(Mapping, OkWritesTheMapThatTheNextStartReadsBack) {
    MappingDialog* d = open();
    click(d, 400);  // CTRL on the right Ctrl key
    tap(d, Qt::Key_Control, 97);
    button(d, "ok")->click();
    EXPECT_FALSE(d->isVisible());
    std::vector<uint8_t> file = test::readBytes(dir.file("morvix.key"));
    ASSERT_EQ(file.size(), 300u);
    EXPECT_EQ(file[0], 0x1D);
    EXPECT_EQ(file[1], 0x01);
    EXPECT_EQ(file[4], 0x02);  // "1" keeps its key
    {
        MainWindow next;
        next.start();
        EXPECT_EQ(next.machine().keys.keyMap[0], 0x11D);
        for (int i = 1; i < keyCount; ++i) EXPECT_EQ(next.machine().keys.keyMap[i], defaultKeyMap[i]) << i;
        next.close();
        waitMs(10);
    }
    // Back to the defaults by hand: OK leaves no file that would bring the old map back.
    d = open();
    click(d, 400);
    tap(d, Qt::Key_Control, 29);
    button(d, "ok")->click();
    EXPECT_FALSE(std::filesystem::exists(dir.file("morvix.key")));
}

TEST_F(Mapping, AMapThatCannotBeWrittenIsSaidAndTheDialogStays) {
    std::filesystem::create_directory(dir.file("morvix.key"));
    std::filesystem::create_directory(dir.file("morvix.key/x"));  // a folder in the way
    MappingDialog* d = open();
    click(d, 400);
    tap(d, Qt::Key_Control, 97);
    boxes.seen.clear();
    button(d, "ok")->click();
    EXPECT_EQ(boxes.count("morvixKeyMapFileBox"), 1);
    EXPECT_TRUE(d->isVisible());
    // A pipe of that name is refused, read or not: a key map is a file.
    std::filesystem::remove_all(dir.file("morvix.key"));
    ASSERT_EQ(::mkfifo(dir.file("morvix.key").c_str(), 0600), 0);
    int reader = ::open(dir.file("morvix.key").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    boxes.seen.clear();
    button(d, "ok")->click();
    EXPECT_EQ(boxes.count("morvixKeyMapFileBox"), 1);
    EXPECT_TRUE(d->isVisible());
    char byte;
    EXPECT_EQ(::read(reader, &byte, 1), 0);  // nothing went into it
    ::close(reader);
}

TEST_F(Mapping, OneInstanceGreyingSettingsAndItselfWhileOpen) {
    QAction* mapping = window.mainMenu().item(cmdKeyboardMapping);
    QAction* settings = window.mainMenu().item(cmdSettings);
    EXPECT_TRUE(mapping->isEnabled());
    MappingDialog* d = open();
    EXPECT_FALSE(mapping->isEnabled());
    EXPECT_FALSE(settings->isEnabled());
    EXPECT_EQ(d->windowTitle(), " Configuration du clavier VG5000 AZERTY");
    click(d, 430);
    EXPECT_EQ(box(d, 503), "O");
    // Clicking the background clears the display and keeps the selection.
    QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(box(d, 501), "");
    EXPECT_FALSE(d->keyButton(430)->drawnPressed());
    EXPECT_EQ(d->selectedKey(), 30);
    d->close();
    EXPECT_TRUE(mapping->isEnabled());
    machine().settings.language = 1;
    window.command(cmdKeyboardMapping);
    EXPECT_EQ(window.tools().mapping(), d);  // the same window, its texts set again
    EXPECT_EQ(d->windowTitle(), " VG5000 AZERTY keyboard mapping");
    EXPECT_EQ(d->selectedKey(), 30);
    EXPECT_EQ(box(d, 501), "");
    tap(d, Qt::Key_P, 25, {});  // P's key on O: asked (P holds it), cancelled by the watcher
    EXPECT_EQ(machine().keys.keyMap[30], 0x018);
    d->close();
}

TEST(KeyNames, OurTableAndTheHostsLabels) {
    EXPECT_STREQ(pcKeyName(0x148, 1), "Up");
    EXPECT_STREQ(pcKeyName(0x048, 1), "Num 8");
    EXPECT_STREQ(pcKeyName(0x01C, 0), "Entr\u00e9e");
    EXPECT_STREQ(pcKeyName(0x036, 1), "Right Shift");
    EXPECT_STREQ(pcKeyName(0x010, 1), "A");  // the AZERTY label the defaults were laid out for
    EXPECT_EQ(pcKeyName(0x0FF, 1), nullptr);
    EXPECT_EQ(pcKeyName(0x1FF, 1), nullptr);
    EXPECT_TRUE(hostKeyName(0x17F, 1).isEmpty());
    // A key event names a character key by the host's layout; not the others.
    QKeyEvent ae(QEvent::KeyPress, Qt::Key_Eacute, {}, 3 + 8, 0, 0);
    rememberKeyLabel(0x003, ae);
    EXPECT_EQ(hostKeyName(0x003, 1), QString::fromUtf8("\u00c9"));
    QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, {}, 54 + 8, 0, 0);
    rememberKeyLabel(0x036, shift);
    EXPECT_EQ(hostKeyName(0x036, 0), "Maj droite");
}

// --- Graphic keyboard ----------------------------------------------------------------

class Graphic : public Input {
protected:
    GraphicKeyboard* open() {
        window.command(cmdGraphicKeyboard);
        GraphicKeyboard* g = window.tools().graphicKeyboard();
        EXPECT_NE(g, nullptr);
        return g;
    }
    KeyButton* key(GraphicKeyboard* g, int k) { return g->keyButton(k); }
    void mouseDown(GraphicKeyboard* g, int k) { QTest::mousePress(key(g, k), Qt::LeftButton); }
    void mouseUpOn(GraphicKeyboard* g, int k) { QTest::mouseRelease(key(g, k), Qt::LeftButton); }
    void mouseUpElsewhere(GraphicKeyboard* g, int k) {
        QTest::mouseRelease(key(g, k), Qt::LeftButton, {}, QPoint(-20, -20));
    }
    void clickOn(GraphicKeyboard* g, int k) {
        mouseDown(g, k);
        mouseUpOn(g, k);
    }
    // The machine (paused for these tests) runs long enough to see a click;
    // the keyboard's queue then lets the key go. (A run may end a few cycles
    // short of its count, which the cycles carried from the run before make up.)
    void machineSeesIt() {
        uint64_t start = machine().sched.totalCycles;
        while (machine().sched.totalCycles - start < uint64_t(2 * machine().sched.interruptPeriod))
            runMachine(machine(), machine().sched.interruptPeriod);
        EXPECT_EQ(machine().keys.queueCount, 0);
    }
};

TEST_F(Graphic, AKeyGoesDownWithTheMouseAndUpWhenReleasedOverIt) {
    GraphicKeyboard* g = open();
    EXPECT_TRUE(g->isVisible());
    mouseDown(g, 22);  // A
    EXPECT_TRUE(down(0x81, 7));
    EXPECT_TRUE(key(g, 22)->drawnPressed());
    mouseUpOn(g, 22);
    EXPECT_FALSE(key(g, 22)->drawnPressed());
    EXPECT_FALSE(g->held(22));
    EXPECT_TRUE(down(0x81, 7)) << "up before the machine has run";
    waitMs(20);
    EXPECT_TRUE(down(0x81, 7)) << "the machine is paused: it has seen nothing yet";
    machineSeesIt();
    EXPECT_FALSE(down(0x81, 7));
}

// A tap shorter than a keyboard scan types its key all the same.
TEST_F(Graphic, AClickShorterThanAKeyboardScanIsTyped) {
    machine().settings.cpuKhz = 40000;  // ten times the pace, for a quick test
    updateRowPeriod(machine());
    window.setPausedState(false);
    ASSERT_TRUE(test::runCycles(window, 8'000'000));  // MORVIX BASIC at its prompt
    GraphicKeyboard* g = open();
    const std::string before = test::screenRows(window);
    for (int k : {22, 22, 23}) {  // A, A again (the same key), Z: each pressed and let go at once
        clickOn(g, k);
        ASSERT_TRUE(test::runCycles(window, 2'000'000));
    }
    const std::string after = test::screenRows(window);
    EXPECT_NE(after.find("AAZ"), std::string::npos) << after;
    EXPECT_EQ(before.find("AAZ"), std::string::npos);
    EXPECT_FALSE(down(0x81, 7));
}

TEST_F(Graphic, CtrlHeldByReleasingElsewhereThenCThenCtrlReleased) {
    GraphicKeyboard* g = open();
    mouseDown(g, 0);
    mouseUpElsewhere(g, 0);
    EXPECT_TRUE(down(0x80, 6));
    EXPECT_TRUE(g->held(0));
    EXPECT_TRUE(key(g, 0)->drawnPressed());
    mouseDown(g, 50);  // C, with CTRL still down
    EXPECT_TRUE(down(0x80, 6));
    EXPECT_TRUE(down(0x82, 2));
    mouseUpOn(g, 50);
    machineSeesIt();
    EXPECT_FALSE(down(0x82, 2));
    EXPECT_TRUE(down(0x80, 6));
    clickOn(g, 0);
    machineSeesIt();
    EXPECT_FALSE(down(0x80, 6));
    EXPECT_FALSE(g->held(0));
}

TEST_F(Graphic, BothShiftsHeldNeedBothClicksToReleaseTheirBit) {
    GraphicKeyboard* g = open();
    for (int k : {58, 60}) {
        mouseDown(g, k);
        mouseUpElsewhere(g, k);
    }
    EXPECT_TRUE(down(0x80, 2));
    clickOn(g, 58);
    machineSeesIt();
    EXPECT_TRUE(down(0x80, 2));  // the right one still holds it
    EXPECT_FALSE(key(g, 58)->drawnPressed());
    clickOn(g, 60);
    machineSeesIt();
    EXPECT_FALSE(down(0x80, 2));
}

TEST_F(Graphic, DeltaRaisesTheInterruptOnEveryPress) {
    GraphicKeyboard* g = open();
    Machine& m = machine();
    m.cpu.pc = 0x5000;
    m.cpu.sp = 0x7000;
    mouseDown(g, deltaKeyIndex);
    EXPECT_EQ(m.cpu.pc, 0x0066);
    EXPECT_EQ(m.cpu.sp, 0x6FFE);
    mouseUpOn(g, deltaKeyIndex);
    EXPECT_EQ(m.cpu.sp, 0x6FFE);  // the release does nothing
    m.cpu.pc = 0x5000;
    clickOn(g, deltaKeyIndex);
    EXPECT_EQ(m.cpu.sp, 0x6FFC);
}

TEST_F(Graphic, KeysHeldAtCloseStayHeldAndTheHostKeyboardStillWorks) {
    GraphicKeyboard* g = open();
    window.command(cmdGraphicKeyboard);  // a second time: the same window
    EXPECT_EQ(window.tools().graphicKeyboard(), g);
    mouseDown(g, 0);
    mouseUpElsewhere(g, 0);
    g->close();
    waitMs(10);
    EXPECT_EQ(window.tools().graphicKeyboard(), nullptr);
    EXPECT_TRUE(down(0x80, 6));
    sendKey(&window, QEvent::KeyPress, Qt::Key_C, 46);
    EXPECT_TRUE(down(0x82, 2));
    sendKey(&window, QEvent::KeyRelease, Qt::Key_C, 46);
    EXPECT_TRUE(down(0x80, 6));
    initProgram(machine());  // a reset releases it
    EXPECT_FALSE(down(0x80, 6));
    EXPECT_NE(open(), nullptr);  // and a new window opens with every key up
    EXPECT_FALSE(window.tools().graphicKeyboard()->held(0));
}

// The window system closes the active window with its close key (Alt+F4):
// the keyboard clicked becomes the active one, so that closing it leaves the
// emulator running, and the host keyboard still types meanwhile.
TEST_F(Graphic, ItsWindowTakesTheActivationClosesAloneAndPassesTypingOn) {
    GraphicKeyboard* g = open();
    // What the window system reads to let a click make it the active window
    // (the offscreen platform activates every window it shows, whatever it says).
    EXPECT_FALSE(g->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    sendKey(g, QEvent::KeyPress, Qt::Key_C, 46);
    EXPECT_TRUE(down(0x82, 2));
    sendKey(g, QEvent::KeyRelease, Qt::Key_C, 46);
    machineSeesIt();
    EXPECT_FALSE(down(0x82, 2));
    g->close();
    waitMs(10);
    EXPECT_EQ(window.tools().graphicKeyboard(), nullptr);
    EXPECT_FALSE(window.isClosed());
    EXPECT_TRUE(window.isVisible());
}

// The main window releases what host keys hold when it loses the focus;
// what the mouse holds on the graphic keyboard is not the host keyboard's.
TEST_F(Graphic, KeysTheMouseHoldsOutliveTheMainWindowLosingTheFocus) {
    GraphicKeyboard* g = open();
    mouseDown(g, 0);
    mouseUpElsewhere(g, 0);
    QFocusEvent focusOut(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(&window, &focusOut);
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(&window, &deactivate);
    waitMs(10);
    EXPECT_TRUE(down(0x80, 6));
    EXPECT_TRUE(g->held(0));
    clickOn(g, 0);
    machineSeesIt();
    EXPECT_FALSE(down(0x80, 6));
}

// --- Pictures ------------------------------------------------------------------------

TEST(KeyPictures, EveryKeyHasItsSizeItsPlaceAndTwoDifferentPictures) {
    for (int k = 0; k < 63; ++k) {
        QRect r = panelKeyRect(k);
        int width = (k == 0 || k == 11 || k == 55) ? 70 : k == 59 ? 156 : 26;
        EXPECT_EQ(r.size(), QSize(width, 21)) << k;
        EXPECT_TRUE(QRect(0, 0, panelWidth, panelHeight).contains(r)) << k;
        for (int j = 0; j < k; ++j) EXPECT_FALSE(r.intersects(panelKeyRect(j))) << k << " and " << j;
        const QImage& up = keyPicture(k);
        const QImage& pressed = keyPicture(k + 63);
        EXPECT_EQ(up.size(), QSize(width, 21) * pictureScale) << k;
        EXPECT_EQ(pressed.size(), up.size()) << k;
        EXPECT_NE(up, pressed) << k;
        for (int j = 0; j < k; ++j)
            if (keySpot(j).width == width && !(j == 58 && k == 60)) {  // the two shifts look alike
                EXPECT_NE(up, keyPicture(j)) << k << " looks like " << j;
            }
    }
    EXPECT_EQ(&keyPicture(5), &keyPicture(5));  // painted once
    EXPECT_EQ(keyboardPanel().size(), QSize(panelWidth, panelHeight) * pictureScale);
}

// Pictures of both windows for a person to look at (build/tests/shell/*.png).
TEST_F(Input, BothKeyboardsCanBeLookedAt) {
    window.command(cmdGraphicKeyboard);
    GraphicKeyboard* g = window.tools().graphicKeyboard();
    QTest::mousePress(g->keyButton(0), Qt::LeftButton);
    QTest::mouseRelease(g->keyButton(0), Qt::LeftButton, {}, QPoint(-20, -20));
    waitMs(20);
    EXPECT_TRUE(g->grab().save(SHELL_TEST_OUTPUT_DIR "/graphic-keyboard.png"));
    window.command(cmdKeyboardMapping);
    MappingDialog* d = window.tools().mapping();
    QTest::mouseClick(d->keyButton(456), Qt::LeftButton);
    waitMs(20);
    EXPECT_TRUE(d->grab().save(SHELL_TEST_OUTPUT_DIR "/mapping-dialog.png"));
    d->close();
    machine().settings.language = 1;
    window.command(cmdKeyboardMapping);
    QTest::mouseClick(d->keyButton(471), Qt::LeftButton);
    waitMs(20);
    EXPECT_TRUE(d->grab().save(SHELL_TEST_OUTPUT_DIR "/mapping-dialog-en.png"));
    d->close();
    g->close();
}

}  // namespace
}  // namespace morvix
