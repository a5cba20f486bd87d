// The tape unit window: counter, name and programs of the mounted tape,
// winding, the two switches, and the window following a real CSAVE and CLOAD.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTest>

#include "dialog_test_support.h"
#include "peripherals/cassette.h"
#include "persistence/settings_file.h"
#include "shell/main_window.h"
#include "shell/recorder_picture.h"
#include "shell/status_bar.h"
#include "shell/tape_unit_dialog.h"
#include "shell_test_support.h"

namespace morvix {
namespace {

// Drives the tape unit window of a running emulator and checks it against the machine's own tape.
// The fixture writes a settings file, starts the main window and opens the unit; tests then mount
// tape images, press the unit's buttons by object name or type BASIC commands, and compare labels
// and program list with the tape's position and length. Two scales are in play: the counter is the
// position divided by 512, while the listing divides a header's offset by 500. Typing and tape
// transfers take emulated time, so tests wait on a condition or run cycles before they look.
class TapeUnit : public ::testing::Test {
protected:
    void SetUp() override {
        Settings s;
        s.language = 1;
        s.cpuKhz = 40000;
        s.tapeSound = false;  // the tape traps alone: no bit timing to wait for
        // The settings must be on disk before start(), which picks them up from there; the English
        // texts expected by the tests depend on it.
        test::writeBytes(dir.file("morvix.ini"), encodeSettings(s));
        boxes.answer = [this](QDialog* d) { return d == window.tools().tapeUnit(); };
        window.start();
        window.command(cmdTapeUnit);
        // A fatal failure in SetUp keeps the test body from running, so the helpers below can use
        // unit() without checking it for null.
        ASSERT_NE(unit(), nullptr);
    }
    void TearDown() override {
        window.close();
        test::waitMs(10);
    }
    TapeUnitDialog* unit() { return window.tools().tapeUnit(); }
    QString counter() { return unit()->findChild<QLabel*>("counter")->text(); }
    QString name() { return unit()->findChild<QLabel*>("tapeName")->text(); }
    QStringList programs() {
        QStringList lines;
        QListWidget* list = unit()->findChild<QListWidget*>("programs");
        // Rows are returned as stored, with a tab between name and type; the spacing seen on
        // screen is added by the list's delegate.
        for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
        return lines;
    }
    // Looks for QAbstractButton, the common base of push buttons and check boxes. A misspelt name
    // gives a null pointer and a crash, not a failed check.
    void click(const char* name) { unit()->findChild<QAbstractButton*>(name)->click(); }
    void mount(const std::string& file, const std::vector<uint8_t>& bytes) {
        test::writeBytes(dir.file(file), bytes);
        // A failed ASSERT leaves only this helper; the calling test goes on with whatever tape was
        // there before.
        ASSERT_TRUE(window.media().mountFile(QString::fromStdString(dir.file(file))));
    }
    bool typed(const std::string& text) {
        window.typing().typeText(text);
        // State 0 means that the text has been fed in, not that the machine has finished acting on
        // it. Callers still have to wait for the effect of their last command.
        return test::waitFor([this] { return window.typing().feeder().state == 0; });
    }
    // A block header as the ROM writes it, for `name` of type 0x20.
    static std::vector<uint8_t> header(const char* name) {
        // Ten 0xD3 bytes, the type at 10, the name from 11 to at most 16, zeros, then ten 0xD6
        // bytes from 32 to 41. "GAME" fills 11 to 14 and the rest of its field stays 0.
        std::vector<uint8_t> h(42, 0);
        std::fill(h.begin(), h.begin() + 10, 0xD3);
        h[10] = 0x20;
        for (int i = 0; name[i] && i < 6; ++i) h[11 + i] = uint8_t(name[i]);
        std::fill(h.begin() + 32, h.begin() + 42, 0xD6);
        return h;
    }

    // Members are destroyed in reverse order, so the window goes first, while the folder and the
    // box watcher it may still use exist.
    test::ScratchFolder dir;
    test::BoxWatcher boxes;
    MainWindow window;
};

TEST_F(TapeUnit, WithoutATapeTheUnitSaysItIsEmptyInTheCurrentLanguage) {
    EXPECT_EQ(unit()->windowTitle(), " MORVIX - Tape unit");
    EXPECT_EQ(name(), "Tape unit is empty");
    EXPECT_TRUE(programs().isEmpty());
    EXPECT_EQ(counter(), "0000");
    EXPECT_EQ(unit()->findChild<QPushButton*>("load")->text(), "Load .k7");
    window.machine().settings.language = 0;
    // The language was changed directly in the settings, which tells no window about it, so the
    // unit has to be refreshed by hand.
    unit()->refresh();
    EXPECT_EQ(name(), "Pas de cassette");
    EXPECT_EQ(unit()->findChild<QPushButton*>("unload")->text(), "Retirer .k7");
    // One instance: the command shows the same window.
    TapeUnitDialog* first = unit();
    window.command(cmdTapeUnit);
    EXPECT_EQ(unit(), first);
}

TEST_F(TapeUnit, TheListingShowsEveryHeaderWithItsApproximateCounterReading) {
    struct Case {
        const char* what;
        std::vector<uint8_t> tape;
        QStringList expected;
    };
    std::vector<uint8_t> two(10000, 0x55);
    std::vector<uint8_t> h1 = header("FIRST"), h2 = header("GAME");
    // FIRST lands at offset 100, and 100 / 500 gives 0000. Its 42 bytes push the filler to 10042,
    // so GAME goes in at exactly 10000 and reads 0020.
    two.insert(two.begin() + 100, h1.begin(), h1.end());
    two.insert(two.begin() + 10000, h2.begin(), h2.end());
    two.resize(two.size() + 300, 0);
    std::vector<uint8_t> short32 = header("TINY");
    // Cuts the header just before its 0xD6 run; what is left must not be listed. Nor must the last
    // case, 5000 bytes of 0xD3 with no header after them.
    short32.resize(32);
    const Case cases[] = {
        {"two programs", two, {"0000 : FIRST\t20", "0020 : GAME\t20"}},  // 10000 / 500
        {"32 bytes", short32, {}},
        {"no header", std::vector<uint8_t>(5000, 0xD3), {}},
    };
    for (const Case& c : cases) {
        mount("listed.k7", c.tape);
        EXPECT_EQ(name(), "listed.k7") << c.what;
        EXPECT_EQ(programs(), c.expected) << c.what;
    }
    // Shown with the types in a column of their own.
    auto* shown = qobject_cast<QStyledItemDelegate*>(unit()->findChild<QListWidget*>("programs")->itemDelegate());
    // The delegate replaces the tab by padding the name to eight columns: GAME gets four spaces
    // and FIRST three, so the types line up.
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->displayText(QString("0020 : GAME\t20"), QLocale()), "0020 : GAME    20");
    EXPECT_EQ(shown->displayText(QString("0000 : FIRST\t20"), QLocale()), "0000 : FIRST   20");
    window.command(cmdUnloadTape);
    EXPECT_EQ(name(), "Tape unit is empty");
    EXPECT_TRUE(programs().isEmpty());
}

TEST_F(TapeUnit, TheKeysWindTheTapeWithinItsLength) {
    mount("wind.k7", std::vector<uint8_t>(10000, 0));
    const TapeImage& t = window.machine().tape.media;
    struct Step {
        const char* key;
        int position;
        const char* counter;
    };
    // Each step starts where the last one ended. 10000 / 512 is 19, one step back gives 9488 and
    // 18, and a step past either end stops at that end.
    for (Step s : {Step{"windToEnd", 10000, "0019"}, Step{"windForward", 10000, "0019"},
                   Step{"windBack", 9488, "0018"}, Step{"windToStart", 0, "0000"},
                   Step{"windBack", 0, "0000"}, Step{"windForward", 512, "0001"}}) {
        click(s.key);
        EXPECT_EQ(t.tapePosition, s.position) << s.key;
        EXPECT_EQ(counter(), s.counter) << s.key;
    }
    EXPECT_EQ(window.statusParts()->partText(1), "0001/0019 (R) wind.k7");  // the status bar follows
}

TEST_F(TapeUnit, TheSwitchesSetTheTapeAndFollowIt) {
    mount("switch.k7", std::vector<uint8_t>(600, 0));
    Settings& s = window.machine().settings;
    auto* write = unit()->findChild<QCheckBox*>("writeEnabled");
    auto* speed = unit()->findChild<QCheckBox*>("actualSpeed");
    EXPECT_FALSE(write->isChecked());
    EXPECT_TRUE(write->text().isEmpty());  // it sits on the record key
    // The box is the inverse of the setting: ticked means that write protection is off, shown as
    // (W) in the status bar instead of (R).
    write->click();
    EXPECT_FALSE(s.tapeWriteProtected);
    EXPECT_EQ(window.statusParts()->partText(1), "0000/0001 (W) switch.k7");
    speed->click();
    EXPECT_TRUE(s.tapeActualSpeed);
    // Changed elsewhere (the settings dialog): the window shows it at its refresh.
    s.tapeWriteProtected = true;
    s.tapeActualSpeed = false;
    window.tools().refreshTapeUnit();
    EXPECT_FALSE(write->isChecked());
    EXPECT_FALSE(speed->isChecked());
}

// The write switch is the whole face of the record key, not only its box.
TEST_F(TapeUnit, AClickAnywhereOnTheRecordKeyTogglesTheWriteSwitch) {
    mount("switch.k7", std::vector<uint8_t>(600, 0));
    Settings& s = window.machine().settings;
    auto* write = unit()->findChild<QCheckBox*>("writeEnabled");
    // The key's place is given in the units of the recorder picture, so it is scaled to the
    // dialog's real width. Adding 0.5 rounds to the nearest pixel.
    const double scale = double(unit()->width()) / RecorderPlaces::width;
    const QRect key = RecorderPlaces::recordKey;
    auto onDialog = [&](int x, int y) { return QPoint(int(x * scale + 0.5), int(y * scale + 0.5)); };
    // Corners and middle of the key's face, away from its check box.
    const QPoint spots[] = {onDialog(key.left() + 4, key.top() + 4), onDialog(key.right() - 4, key.top() + 4),
                            onDialog(key.left() + 4, key.bottom() - 4), onDialog(key.right() - 4, key.bottom() - 4),
                            onDialog(key.center().x() + 12, key.center().y())};
    bool protectedNow = true;
    for (QPoint at : spots) {
        QWidget* under = unit()->childAt(at);
        // mouseClick hands the event straight to the check box, so by itself it would not prove
        // that a user's click at this spot gets there. childAt does.
        ASSERT_EQ(under, write) << at.x() << "," << at.y();
        QTest::mouseClick(write, Qt::LeftButton, {}, write->mapFrom(unit(), at));
        protectedNow = !protectedNow;
        EXPECT_EQ(s.tapeWriteProtected, protectedNow) << at.x() << "," << at.y();
        EXPECT_EQ(write->isChecked(), !protectedNow);
    }
}

TEST_F(TapeUnit, LoadAndUnloadGoThroughTheFileDialogAndTheMenuFollows) {
    test::writeBytes(dir.file("side-b.k7"), header("SIDEB"));
    // Replaces the answer set in SetUp, so the unit itself has to be accepted here again.
    boxes.answer = [&](QDialog* d) {
        if (d == unit()) return true;
        auto* fd = qobject_cast<QFileDialog*>(d);
        if (!fd) return false;
        test::enterFileName(fd, dir.file("side-b.k7"));
        // Queued, so that the dialog closes from its own event loop after this callback has
        // returned, not in the middle of it.
        QMetaObject::invokeMethod(fd, "accept", Qt::QueuedConnection);
        return true;
    };
    click("load");
    EXPECT_EQ(name(), "side-b.k7");
    EXPECT_EQ(programs(), QStringList{"0000 : SIDEB\t20"});
    EXPECT_TRUE(window.mainMenu().item(cmdUnloadTape)->isEnabled());
    click("unload");
    EXPECT_EQ(name(), "Tape unit is empty");
    EXPECT_FALSE(window.mainMenu().item(cmdUnloadTape)->isEnabled());
    EXPECT_EQ(window.statusParts()->partText(1), "");
}

TEST_F(TapeUnit, ACsaveIsListedAndTheCounterFollowsACload) {
    mount("rec.k7", std::vector<uint8_t>(10000, 0));  // blank tape before the recording
    unit()->findChild<QCheckBox*>("writeEnabled")->click();
    click("windToEnd");
    EXPECT_EQ(counter(), "0019");
    // At 40000 kHz, 8 million cycles are 0.2 seconds of machine time.
    ASSERT_TRUE(test::runCycles(window, 8'000'000));  // at the BASIC prompt
    // A program of well over 512 bytes, so the counter moves while it loads.
    std::string program;
    for (int line = 1; line <= 30; ++line)
        program += std::to_string(line * 10) + " REM A LINE OF THIRTY-ODD CHARACTERS\n";
    ASSERT_TRUE(typed(program + "CSAVE \"HELLO\"\n"));
    // The recording starts at 10000, so this waits for more than 1024 new bytes; the cycles that
    // follow let the CSAVE finish.
    ASSERT_TRUE(test::waitFor([this] { return window.machine().tape.media.tapeLength > 11024; }));
    ASSERT_TRUE(test::runCycles(window, 4'000'000));
    const TapeImage& t = window.machine().tape.media;
    EXPECT_EQ(programs(), QStringList{"0020 : HELLO\t20"});  // 10000 / 500, where the counter read 0019
    EXPECT_EQ(counter(), QString::asprintf("%04d", t.tapePosition / 512));
    int length = t.tapeLength;

    // Recorded again over the blank part: the tape keeps its length.
    windTape(window.machine(), 2000);
    ASSERT_TRUE(typed("CSAVE \"AGAIN\"\n"));
    ASSERT_TRUE(test::waitFor([&] { return t.tapePosition > 3000; }));
    ASSERT_TRUE(test::runCycles(window, 4'000'000));
    EXPECT_EQ(t.tapeLength, length);
    EXPECT_EQ(programs(), (QStringList{"0004 : AGAIN\t20", "0020 : HELLO\t20"}));

    click("windToStart");
    // NEW empties the program memory, so lines listed later can only come from the tape. Starting
    // at 0, the CLOAD has to pass over AGAIN to find HELLO.
    ASSERT_TRUE(typed("NEW\nCLOAD \"HELLO\"\n"));
    ASSERT_TRUE(test::waitFor([&] { return t.tapePosition >= length - 10; }));  // (the ten 0 after the data are not read)
    // Only the transfer itself refreshes the window while it goes on.
    EXPECT_EQ(counter(), QString::asprintf("%04d", t.tapePosition / 512));
    // The tape is known to be longer than 11024 bytes, and 11024 / 512 is 21.
    EXPECT_GE(counter().toInt(), 21);
    ASSERT_TRUE(test::runCycles(window, 4'000'000));
    window.typing().typeText("LIST 300\n");
    ASSERT_TRUE(test::waitFor([this] { return window.typing().feeder().state == 0; }));
    ASSERT_TRUE(test::runCycles(window, 4'000'000));
    EXPECT_NE(test::screenRows(window).find("300 REM A LINE"), std::string::npos) << test::screenRows(window);
}

TEST_F(TapeUnit, AShortRecordingIsListedOnceItEnds) {
    // The tape starts with no bytes at all, so the recording itself gives it its length and its
    // header lands at 0000.
    mount("short.k7", {});
    unit()->findChild<QCheckBox*>("writeEnabled")->click();
    ASSERT_TRUE(test::runCycles(window, 8'000'000));
    ASSERT_TRUE(typed("10 REM\nCSAVE \"SHORT\"\n"));  // far less than 512 bytes
    // The whole recording stays within the first 512 bytes, so the counter never moves. Nothing
    // here refreshes the unit either: the list has to update by itself within three seconds of the
    // end of typing.
    EXPECT_TRUE(test::waitFor([this] { return programs() == QStringList{"0000 : SHORT\t20"}; }, 3000))
        << programs().join('|').toStdString();
}

}  // namespace
}  // namespace morvix
