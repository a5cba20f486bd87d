// The debugger window on a small ROM of our own (a loop calling a
// subroutine at fixed addresses): the pause it takes and gives back, its
// runs, steps and step over, patching and loading memory, the dump lists,
// the trace file and the clipboard copies.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "persistence/settings_file.h"
#include "shell/debugger_dialog.h"
#include "shell/main_menu.h"
#include "shell/main_window.h"
#include "shell_test_support.h"

namespace morvix {
namespace {

using test::BoxWatcher;
using test::ScratchFolder;
using test::waitMs;

class Debugger : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::copy_file(MORVIX_DEBUG_LOOP_ROM, dir.file("morvix.rom"));
        Settings s;
        s.romChoice = 2;
        s.language = language();
        test::writeBytes(dir.file("morvix.ini"), encodeSettings(s));
        // The debugger window stays; boxes are answered by `reply` or rejected.
        boxes.answer = [this](QDialog* d) {
            if (d->objectName() == "morvixdebug") return true;
            return reply && reply(d);
        };
        window.start();
        waitMs(20);  // the ROM reaches its loop
    }
    void TearDown() override {
        window.close();
        waitMs(10);
    }
    virtual int language() const { return 0; }

    Machine& m() { return window.machine(); }
    DebuggerDialog* open() {
        window.command(cmdDebugger);
        waitMs(20);  // laid out, and seen by the box watcher
        return window.tools().debugger();
    }
    template <class T>
    T* find(const char* name) {
        T* w = window.tools().debugger()->findChild<T*>(name);
        EXPECT_TRUE(w) << name;
        return w;
    }
    void click(const char* name) { find<QPushButton>(name)->click(); }
    void type(const char* name, const char* text) { find<QLineEdit>(name)->setText(text); }
    QString box(const char* name) { return find<QLineEdit>(name)->text(); }
    // The lines of a list as kept for copies (tabs in place).
    QStringList lines(const char* name) {
        QStringList out;
        auto* list = find<QListWidget>(name);
        for (int i = 0; i < list->count(); ++i) out << list->item(i)->data(Qt::UserRole).toString();
        return out;
    }
    bool waitForStop(int ms = 3000) {
        for (int waited = 0; window.tools().debugger()->running() && waited < ms; waited += 10) waitMs(10);
        return !window.tools().debugger()->running();
    }
    uint8_t b() { return uint8_t(m().cpu.bc >> 8); }

    ScratchFolder dir;
    BoxWatcher boxes;
    std::function<bool(QDialog*)> reply;
    MainWindow window;
};

class EnglishDebugger : public Debugger {
    int language() const override { return 1; }
};

TEST_F(EnglishDebugger, OpeningPausesClosingGivesThePauseBackAndKeepsTheValues) {
    Machine& mach = m();
    ASSERT_FALSE(mach.paused);
    QTest::keyClick(&window, Qt::Key_F9);
    DebuggerDialog* d = window.tools().debugger();
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->windowTitle(), " MORVIX - Debugger");
    EXPECT_EQ(find<QPushButton>("runToBreakpoint")->text(), "Run to the breakpoint");
    EXPECT_TRUE(mach.paused);
    EXPECT_TRUE(window.mainMenu().item(cmdPause)->isChecked());
    EXPECT_EQ(box("pc"), QString::asprintf("%04x", mach.cpu.pc));
    EXPECT_EQ(box("loadAddress"), "4000");
    EXPECT_EQ(box("fillByte"), "ff");

    // The main window's pause command and keys cannot take the pause away,
    // and neither F9 nor the menu opens a second window.
    uint64_t cycles = mach.sched.totalCycles;
    window.command(cmdPause);
    QTest::keyClick(&window, Qt::Key_A);
    QTest::keyClick(&window, Qt::Key_F9);
    window.command(cmdDebugger);
    EXPECT_EQ(window.tools().debugger(), d);
    waitMs(100);
    EXPECT_TRUE(mach.paused);
    EXPECT_EQ(mach.sched.totalCycles, cycles);

    // Boxes read their leading hex digits; the values outlive the window.
    type("dumpAddress", "12zz");
    type("loadAddress", "zz");
    type("fillByte", "7f");
    d->close();
    waitMs(10);
    EXPECT_FALSE(window.tools().debugger());
    EXPECT_FALSE(mach.paused);
    EXPECT_EQ(mach.settings.debugAddress, 0x12);
    EXPECT_EQ(mach.settings.debugLoadAddress, 0);
    EXPECT_EQ(mach.settings.debugFillByte, 0x7F);
    waitMs(100);
    EXPECT_GT(mach.sched.totalCycles, cycles);  // running again

    // Opened while paused, it leaves the machine paused; Escape closes it too.
    window.setPausedState(true);
    ASSERT_TRUE(open());
    EXPECT_EQ(box("dumpAddress"), "0012");
    QTest::keyClick(window.tools().debugger(), Qt::Key_Escape);
    waitMs(10);
    EXPECT_FALSE(window.tools().debugger());
    EXPECT_TRUE(mach.paused);

    // Closing the program with the window open saves its values.
    open();
    type("dumpAddress", "BEEF");
    window.close();
    waitMs(10);
    Settings saved;
    ASSERT_TRUE(loadSettingsFile(dir.file("morvix.ini"), saved));
    EXPECT_EQ(saved.debugAddress, 0xBEEF);
    EXPECT_EQ(saved.debugFillByte, 0x7F);
}

TEST_F(Debugger, RunsToTheBreakpointOrUntilStop) {
    open();
    Machine& mach = m();
    // From the INC after the CALL, round the loop into the subroutine's RET.
    mach.cpu.pc = 0x1003;
    type("breakpoint", "2004");
    click("runToBreakpoint");
    ASSERT_TRUE(waitForStop());
    EXPECT_EQ(mach.cpu.pc, 0x2004);
    EXPECT_EQ(b(), 0);  // the DJNZ loop ran out first
    EXPECT_TRUE(lines("codeAtPc").first().startsWith("2004  C9"));
    EXPECT_EQ(box("pc"), "2004");

    // Started on the breakpoint, the run executes it and stops on the way round.
    mach.cpu.pc = 0x1000;
    uint8_t a = mach.cpu.a();
    type("breakpoint", "1000");
    click("runToBreakpoint");
    ASSERT_TRUE(waitForStop());
    EXPECT_EQ(mach.cpu.pc, 0x1000);
    EXPECT_EQ(mach.cpu.a(), uint8_t(a + 1));

    // Disabled: the breakpoint is passed again and again until Stop.
    find<QCheckBox>("disabled")->setChecked(true);
    click("runToBreakpoint");
    uint64_t cycles = mach.sched.totalCycles;
    waitMs(400);
    EXPECT_TRUE(window.tools().debugger()->running());
    EXPECT_GT(mach.sched.totalCycles, cycles + 50000);  // many rounds of the loop (some 300 cycles)
    click("stop");
    EXPECT_FALSE(window.tools().debugger()->running());
    cycles = mach.sched.totalCycles;
    waitMs(150);
    EXPECT_EQ(mach.sched.totalCycles, cycles);
    EXPECT_EQ(mach.settings.debugBreakpoint, 0x1000);
}

// Return in a field takes what it says and no more; the register boxes,
// which take nothing, do not look like fields to type in.
TEST_F(Debugger, ReturnInAFieldAppliesItAndNeverRunsTheMachine) {
    open();
    Machine& mach = m();
    struct Case {
        const char* field;
        const char* typed;
        const char* shown;  // the field once applied
        std::function<bool()> applied;
    };
    const Case cases[] = {
        {"breakpoint", "20zz", "0020", [&] { return mach.settings.debugBreakpoint == 0x20; }},
        {"dumpAddress", "4321", "4321",
         [&] { return mach.settings.debugAddress == 0x4321 && lines("hexDump").first().startsWith("4321"); }},
        {"value", "5a", "", [&] { return readMemory(mach, 0x4321) == 0x5A && mach.settings.debugAddress > 0x4321; }},
        {"loadAddress", "123", "0123", [&] { return mach.settings.debugLoadAddress == 0x123; }},
        {"fillByte", "7", "07", [&] { return mach.settings.debugFillByte == 0x07; }},
        {"pc", nullptr, nullptr, [] { return true; }},
    };
    const uint16_t pc = mach.cpu.pc;
    const uint8_t ramAtLoad = readMemory(mach, 0x0123 + 0x4000);
    for (const Case& c : cases) {
        QLineEdit* field = find<QLineEdit>(c.field);
        if (c.typed) field->setText(c.typed);
        const uint64_t cycles = mach.sched.totalCycles;
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClick(field, Qt::Key_Enter, Qt::KeypadModifier);
        waitMs(150);
        EXPECT_FALSE(window.tools().debugger()->running()) << c.field;
        EXPECT_EQ(mach.sched.totalCycles, cycles) << c.field;
        EXPECT_TRUE(c.applied()) << c.field;
        if (c.shown && *c.shown) {
            EXPECT_EQ(field->text(), c.shown) << c.field;
        }
    }
    EXPECT_EQ(mach.cpu.pc, pc);
    EXPECT_EQ(readMemory(mach, 0x0123 + 0x4000), ramAtLoad) << "nothing loaded or filled";

    const QPalette shown = find<QLineEdit>("pc")->palette();
    EXPECT_EQ(shown.color(QPalette::Base), shown.color(QPalette::Window));
    const QPalette edited = find<QLineEdit>("breakpoint")->palette();
    EXPECT_NE(edited.color(QPalette::Base), edited.color(QPalette::Window));
}

// A run goes at the window's reduced rate: the window says so while it lasts.
TEST_F(EnglishDebugger, TheWindowSaysWhileTheMachineRunsSlowedDown) {
    open();
    auto* note = find<QLabel>("running");
    EXPECT_FALSE(note->isVisible());
    find<QCheckBox>("disabled")->setChecked(true);
    click("runToBreakpoint");
    EXPECT_TRUE(note->isVisible());
    EXPECT_TRUE(note->text().contains("slowed down")) << note->text().toStdString();
    click("stop");
    EXPECT_FALSE(note->isVisible());
    // The same when the run ends at the breakpoint.
    find<QCheckBox>("disabled")->setChecked(false);
    type("breakpoint", "2004");
    click("runToBreakpoint");
    EXPECT_TRUE(note->isVisible());
    ASSERT_TRUE(waitForStop());
    EXPECT_FALSE(note->isVisible());
    // In the program's language.
    m().settings.language = 0;
    window.setLanguageTexts();
    EXPECT_TRUE(note->text().contains("ralenti")) << note->text().toStdString();
}

TEST_F(Debugger, SubroutineJumpStepsOverACallAndSingleStepsElsewhere) {
    open();
    Machine& mach = m();
    mach.cpu.pc = 0x1000;  // CALL 2000h
    mach.cpu.bc = 0x5500;
    type("breakpoint", "3000");
    click("subroutineJump");
    ASSERT_TRUE(waitForStop());
    EXPECT_EQ(mach.cpu.pc, 0x1003);
    EXPECT_EQ(b(), 0);                   // the subroutine ran
    EXPECT_EQ(box("breakpoint"), "3000");  // the breakpoint is kept

    uint8_t a = mach.cpu.a();
    click("subroutineJump");  // INC A: a single step
    EXPECT_FALSE(window.tools().debugger()->running());
    EXPECT_EQ(mach.cpu.pc, 0x1004);
    EXPECT_EQ(mach.cpu.a(), uint8_t(a + 1));
    click("nextStep");  // JR back to the CALL
    EXPECT_EQ(mach.cpu.pc, 0x1000);
    EXPECT_EQ(box("pc"), "1000");
    EXPECT_TRUE(lines("codeAtPc").first().startsWith("1000  CD0020"));
    click("nextStep");  // into the subroutine
    EXPECT_EQ(mach.cpu.pc, 0x2000);
}

TEST_F(Debugger, ModifyPatchesTheRomAndLoad4KFillsRamOnly) {
    open();
    Machine& mach = m();
    type("dumpAddress", "0000");
    type("value", "c9");
    click("modify");
    EXPECT_EQ(readMemory(mach, 0x0000), 0xC9);
    EXPECT_EQ(mach.mem.romWriteFloor, 0x4000);
    EXPECT_EQ(box("dumpAddress"), "0001");  // the next click patches the next byte
    EXPECT_EQ(box("value"), QString::asprintf("%02x", readMemory(mach, 1)));
    EXPECT_TRUE(lines("listing").first().startsWith("0001  "));
    type("value", "3E");
    click("modify");
    EXPECT_EQ(readMemory(mach, 0x0001), 0x3E);
    EXPECT_EQ(box("dumpAddress"), "0002");
    writeMemory(mach, 0x0000, 0x00);  // the program still cannot write there
    EXPECT_EQ(readMemory(mach, 0x0000), 0xC9);

    std::vector<uint8_t> rom(mach.mem.romImage, mach.mem.romImage + romSize);
    type("loadAddress", "3800");
    type("fillByte", "55");
    click("load4K");
    EXPECT_TRUE(std::equal(rom.begin(), rom.end(), mach.mem.romImage));
    for (uint16_t a : {0x4000, 0x4555, 0x47FF}) EXPECT_EQ(readMemory(mach, a), 0x55) << a;
    EXPECT_NE(readMemory(mach, 0x4800), 0x55);
    EXPECT_EQ(mach.settings.debugLoadAddress, 0x3800);
    EXPECT_EQ(mach.settings.debugFillByte, 0x55);
}

TEST_F(Debugger, DumpListsStopAtTheEndOfTheAddressSpace) {
    open();
    // The ROM's first instructions, upper case, columns kept by tabs.
    QStringList listing = lines("listing");
    ASSERT_EQ(listing.size(), 3 + 0x1000 - 7);  // DI, LD SP, JP, then NOPs to 0x0FFF
    EXPECT_EQ(listing[0], "0000  F3       \tDI");
    EXPECT_EQ(listing[1], "0001  31007F   \tLD SP,7F00H");
    EXPECT_EQ(lines("hexDump")[0],
              "0000\tf3\t31\t00\t7f\tc3\t00\t10\t00\t00\t00\t00\t00\t00\t00\t00\t00  .1..............");
    // Shown in columns: the tabs are expanded.
    EXPECT_EQ(find<QListWidget>("hexDump")->item(0)->text(),
              "0000  f3 31 00 7f c3 00 10 00 00 00 00 00 00 00 00 00  .1..............");
    EXPECT_EQ(lines("videoMemory").size(), 1024);
    EXPECT_EQ(lines("ports").size(), 3);
    EXPECT_TRUE(lines("ports")[0].startsWith("0080\tff"));  // the keyboard rows, all up

    type("dumpAddress", "F800");
    click("refresh");
    listing = lines("listing");
    EXPECT_EQ(listing.size(), 0xFFFF - 0xF800);  // one NOP per byte below 0xFFFF
    EXPECT_TRUE(listing.last().startsWith("FFFE  00"));
    QStringList hex = lines("hexDump");
    EXPECT_EQ(hex.size(), 128);
    EXPECT_TRUE(hex.last().startsWith("fff0\t"));
    EXPECT_TRUE(find<QListWidget>("hexDump")->item(0)->isSelected());
}

TEST_F(Debugger, TraceFileHoldsTenThousandLinesAndAFailureSaysWhy) {
    open();
    click("nextStep");
    std::vector<test::SeenBox> before = boxes.seen;
    click("trace");
    waitMs(20);
    std::ifstream file(dir.file("morvix_trace.txt"));
    std::vector<std::string> trace;
    for (std::string line; std::getline(file, line);) trace.push_back(line);
    ASSERT_EQ(trace.size(), 10000u);
    std::string last = QString::asprintf("%04x  ", m().cpu.pc).toStdString();
    EXPECT_EQ(trace.back().substr(0, 6), last);  // the newest entry last
    EXPECT_NE(trace.back().find(" \t"), std::string::npos);
    ASSERT_EQ(boxes.seen.size(), before.size() + 1);
    EXPECT_EQ(boxes.seen.back().title, "MORVIX - Info");
    EXPECT_EQ(boxes.seen.back().icon, QMessageBox::Information);
    EXPECT_EQ(boxes.seen.back().text.toStdString(),
              "TRACE: " + std::filesystem::canonical(dir.file("morvix_trace.txt")).string());

    std::filesystem::remove(dir.file("morvix_trace.txt"));
    std::filesystem::create_directory(dir.file("morvix_trace.txt"));
    click("trace");
    waitMs(20);
    EXPECT_EQ(boxes.seen.back().icon, QMessageBox::Warning);
    EXPECT_TRUE(boxes.seen.back().text.contains("morvix_trace.txt")) << boxes.seen.back().text.toStdString();
    EXPECT_TRUE(boxes.seen.back().text.contains("directory")) << boxes.seen.back().text.toStdString();
}

TEST_F(Debugger, DoubleClickCopiesTheSelectedLinesToTheClipboard) {
    open();
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->setText("before");
    auto* hexDump = find<QListWidget>("hexDump");
    QStringList hex = lines("hexDump");

    // Cancel copies nothing.
    // Through the window system, as a real double-click comes.
    auto doubleClick = [&](int row, Qt::KeyboardModifiers mods) {
        QPoint at = hexDump->viewport()->mapTo(window.tools().debugger(), hexDump->visualItemRect(hexDump->item(row)).center());
        QTest::mouseDClick(window.tools().debugger()->windowHandle(), Qt::LeftButton, mods, at);
    };
    doubleClick(1, {});
    waitMs(30);
    EXPECT_EQ(clipboard->text(), "before");
    EXPECT_EQ(boxes.seen.back().title, " MORVIX - Confirmation");
    EXPECT_EQ(boxes.seen.back().text, "Copier la s\u00e9lection dans le presse-papier ?");
    EXPECT_EQ(boxes.seen.back().icon, QMessageBox::Warning);
    EXPECT_TRUE(boxes.seen.back().onTop);

    // OK: lines 1 to 3 (a shift-double-click from 1), tabs as spaces, CR LF each.
    reply = [](QDialog* d) {
        auto* box = qobject_cast<QMessageBox*>(d);
        if (!box) return false;
        box->button(QMessageBox::Ok)->click();
        return true;
    };
    doubleClick(3, Qt::ShiftModifier);
    waitMs(30);
    QString expected;
    for (int i = 1; i <= 3; ++i) expected += QString(hex[i]).replace('\t', ' ') + "\r\n";
    EXPECT_EQ(clipboard->text(), expected);

    // A copy stops before the line that would pass 64996 bytes.
    auto* listing = find<QListWidget>("listing");
    listing->selectAll();
    emit listing->itemDoubleClicked(listing->item(0));
    waitMs(30);
    QString all = clipboard->text();
    EXPECT_LE(all.size(), 64996);
    EXPECT_GT(all.size(), 64996 - 40);
    EXPECT_TRUE(all.startsWith(QString(lines("listing")[0]).replace('\t', ' ') + "\r\n"));
    EXPECT_TRUE(all.endsWith("\r\n"));
}

TEST_F(Debugger, LoadsABinaryFileAndSaysWhatItCouldNotLoad) {
    open();
    Machine& mach = m();
    std::string chosen;
    reply = [&](QDialog* d) {
        if (auto* fd = qobject_cast<QFileDialog*>(d)) {
            EXPECT_TRUE(fd->nameFilters().first().startsWith("Binary files"));
            test::enterFileName(fd, chosen);
            QMetaObject::invokeMethod(fd, "accept", Qt::QueuedConnection);
            return true;
        }
        return false;
    };
    chosen = dir.file("small.bin");
    test::writeBytes(chosen, {1, 2, 3, 4, 5});
    type("loadAddress", "7ffe");
    click("loadBinary");
    EXPECT_EQ(readMemory(mach, 0x7FFE), 1);
    EXPECT_EQ(readMemory(mach, 0x7FFF), 2);
    EXPECT_EQ(mach.mem.ram[0x8000 - 0x4000], 0);  // beyond the 16 KB of RAM: dropped
    EXPECT_EQ(mach.mem.romWriteFloor, 0x4000);

    // Larger than the address space: the first 64 KB, from the top round to the ROM.
    chosen = dir.file("large.bin");
    std::vector<uint8_t> large(65536 + 100, 0x77);
    large[2] = 0xA5;
    test::writeBytes(chosen, large);
    type("loadAddress", "fffe");
    size_t seen = boxes.seen.size();
    click("loadBinary");
    EXPECT_EQ(readMemory(mach, 0x0000), 0xA5);
    EXPECT_EQ(readMemory(mach, 0x3FFF), 0x77);
    EXPECT_EQ(readMemory(mach, 0x4000), 0x77);
    ASSERT_GT(boxes.seen.size(), seen + 1);
    EXPECT_TRUE(boxes.seen.back().text.contains("65536")) << boxes.seen.back().text.toStdString();
    EXPECT_TRUE(boxes.seen.back().text.contains("large.bin"));

    // A pipe is refused before anything is read, and said so.
    chosen = dir.file("pipe.bin");
    ASSERT_EQ(mkfifo(chosen.c_str(), 0600), 0);
    click("loadBinary");
    EXPECT_EQ(boxes.seen.back().icon, QMessageBox::Warning);
    EXPECT_TRUE(boxes.seen.back().text.contains("pipe.bin")) << boxes.seen.back().text.toStdString();
    EXPECT_TRUE(boxes.seen.back().text.contains("not a regular file"));
}

}  // namespace
}  // namespace morvix
