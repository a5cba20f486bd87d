// Snapshots from the desktop: F11 and F8, the menu's save and restore with
// the file dialog and their boxes, refusals, the changed tape, dropped files
// and the command line.
#include <gtest/gtest.h>

#include <QTest>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QLabel>
#include <QStatusBar>

#include <filesystem>

#include "host/qt_screen.h"
#include "persistence/snapshot.h"
#include "shell/main_window.h"
#include "shell/status_bar.h"
#include "shell_test_support.h"

namespace morvix {
namespace {

using test::BoxWatcher;
using test::readBytes;
using test::ScratchFolder;
using test::waitMs;
using test::writeBytes;

// As a key from the window system comes: to the active window (which the
// offscreen platform does not give back after a box), shortcuts first.
void press(MainWindow& w, int key) {
    if (!w.isActiveWindow()) {
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    if (!qt_sendShortcutOverrideEvent(&w, 0, key, Qt::NoModifier)) QApplication::sendEvent(&w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(&w, &up);
}

// The file dialog of snapshots answered with `path`, after `check`.
std::function<bool(QDialog*)> chooseInDialog(const std::string& path, std::function<void(QFileDialog*)> check = {}) {
    // The filter check runs for each dialog answered this way, so every test that picks a file
    // also checks the filters. An empty `check` is allowed and skipped.
    return test::chooseInDialog(path, [check](QFileDialog* fd) {
        EXPECT_EQ(fd->nameFilters(), (QStringList{"Morvix Save File (*.mrx)", "All Files (*)"}));
        if (check) check(fd);
    });
}

// The members are built in the order dir, boxes, window and destroyed in reverse, so the watcher
// is there before the window opens its first box and outlives it.
class Snapshots : public ::testing::Test {
protected:
    void SetUp() override {
        window.start();
        // Pausing comes after start and lasts for the whole test; a test that needs the machine to
        // advance calls runFor.
        window.setPausedState(true);
        waitMs(10);
        boxes.seen.clear();  // the first run's about box
    }
    void TearDown() override {
        window.close();
        waitMs(10);
    }
    Machine& m() { return window.machine(); }
    // Pads to two digits, so 1 gives morvix01.mrx and 99 gives morvix99.mrx, in the folder the
    // machine holds as exeFolder.
    std::string numbered(int n) {
        char name[32];
        std::snprintf(name, sizeof name, "morvix%02d.mrx", n);
        return window.machine().exeFolder + name;
    }
    // Runs the machine at full speed while the window stays paused.
    void runFor(int ms) {
        // cpuKhz is the number of cycles in a millisecond, so each pass runs a twentieth of one:
        // at 4000 kHz, 200 cycles a pass and 20 passes for 4000 cycles. The division drops any
        // remainder.
        for (int i = 0; i < ms * 20; ++i) runMachine(m(), m().settings.cpuKhz / 20);
    }

    ScratchFolder dir;
    BoxWatcher boxes;
    MainWindow window;
};

TEST_F(Snapshots, F11WritesNumberedFilesAndF8RestoresTheLastOne) {
    // Right after start-up F8 restores nothing, even with numbered files
    // there, and says so in the status bar.
    writeBytes(dir.file("morvix07.mrx"), encodeSnapshot(m(), false));
    m().mem.ram[0] = 0x99;
    press(window, Qt::Key_F8);
    EXPECT_EQ(m().mem.ram[0], 0x99);
    EXPECT_TRUE(boxes.seen.empty());
    EXPECT_EQ(window.statusBar()->currentMessage(),
              "Aucun \u00e9tat \u00e0 restaurer : F11 n'en a enregistr\u00e9 aucun depuis le lancement du programme.");

    for (uint8_t n = 1; n <= 3; ++n) {
        m().mem.ram[0] = n;
        press(window, Qt::Key_F11);
        EXPECT_EQ(readBytes(numbered(n)).size(), 66349u);
        ASSERT_EQ(boxes.seen.size(), n);
        EXPECT_EQ(boxes.seen.back().title, "Nouvelle sauvegarde effectu\u00e9e");
        EXPECT_EQ(boxes.seen.back().text, QString::fromStdString(numbered(n)));
        EXPECT_EQ(boxes.seen.back().icon, QMessageBox::NoIcon);
        EXPECT_FALSE(boxes.seen.back().onTop);
    }
    EXPECT_TRUE(m().paused);  // as it was found
    // Saved snapshots go on File > Recent files, the newest first.
    const std::vector<RecentFile>& recent = window.options().settings().recent;
    ASSERT_EQ(recent.size(), 3u);
    EXPECT_EQ(recent[0], (RecentFile{RecentKind::snapshot, numbered(3)}));

    m().mem.ram[0] = 0x55;
    press(window, Qt::Key_F8);
    EXPECT_EQ(m().mem.ram[0], 3);
    EXPECT_EQ(boxes.seen.size(), 3u);  // no box for F8
    EXPECT_TRUE(m().paused);

    // A freed number is taken again.
    std::filesystem::remove(numbered(1));
    m().mem.ram[0] = 0x11;
    press(window, Qt::Key_F11);
    EXPECT_EQ(window.snapshots().lastQuickSnapshot(), numbered(1));
    m().mem.ram[0] = 0;
    press(window, Qt::Key_F8);
    EXPECT_EQ(m().mem.ram[0], 0x11);

    // In full screen the file is written without a box; the note over the
    // picture names it, and goes once the window is back.
    window.setFullScreen(true);
    boxes.seen.clear();
    press(window, Qt::Key_F11);
    EXPECT_EQ(readBytes(numbered(4)).size(), 66349u);
    EXPECT_TRUE(boxes.seen.empty());
    auto* note = window.findChild<QLabel*>("screenOverlay");
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text(), "Nouvelle sauvegarde effectu\u00e9e : morvix04.mrx");
    window.setFullScreen(false);
    EXPECT_FALSE(note->isVisible());
    // Restored in a window, its full-screen flag is back but not the
    // presentation: Page Down returns to the window.
    press(window, Qt::Key_F8);
    EXPECT_TRUE(window.fullScreenMode());
    EXPECT_FALSE(window.isFullScreen());
    press(window, Qt::Key_PageDown);
    EXPECT_FALSE(window.fullScreenMode());

    // With all 99 taken: the limit box, nothing written nor remembered.
    for (int n = 5; n <= 99; ++n) writeBytes(numbered(n), {1});
    press(window, Qt::Key_F11);
    EXPECT_EQ(window.options().settings().recent[0].path, numbered(4));
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].title, "Erreur de sauvegarde");
    EXPECT_EQ(boxes.seen[0].text, "Le nombre maximum de sauvegardes est 99");
}

TEST_F(Snapshots, F8WithARefusedFileSaysWhyInTheStatusBarAndChangesNothing) {
    // This save gives F8 a file to go back to; the file is then cut short behind the window's
    // back.
    press(window, Qt::Key_F11);
    std::vector<uint8_t> shortFile = readBytes(numbered(1));
    // One byte less than the full 66349 leaves 66348, the size the message has to quote.
    shortFile.pop_back();
    writeBytes(numbered(1), shortFile);
    // RAM and the program counter both get values that differ from the saved ones, so a restore
    // that stopped halfway would be seen in either.
    m().mem.ram[0] = 0x42;
    m().cpu.pc = 0x1234;
    boxes.seen.clear();
    press(window, Qt::Key_F8);
    EXPECT_EQ(m().mem.ram[0], 0x42);
    EXPECT_EQ(m().cpu.pc, 0x1234);
    EXPECT_TRUE(boxes.seen.empty());
    QString message = window.statusBar()->currentMessage();
    EXPECT_TRUE(message.contains("morvix01.mrx")) << message.toStdString();
    EXPECT_TRUE(message.contains("66348")) << message.toStdString();
}

TEST_F(Snapshots, TheMenuSavesAndRestoresThroughTheDialogAndRedrawsAtOnce) {
    EXPECT_TRUE(window.mainMenu().item(cmdSaveSnapshot)->isEnabled());
    EXPECT_TRUE(window.mainMenu().item(cmdRestoreSnapshot)->isEnabled());
    // A 48 KB machine at its prompt.
    m().settings.ramSizeIndex = 2;
    // The reset follows the change of size so that the machine starts up with it; index 2 reads as
    // 48K in the status bar, index 0 as 16K and index 1 as 32K.
    hardReset(m());
    runFor(1500);
    // The cycles were run directly on the machine while the window was paused, so the picture is
    // brought up to date by hand before it is grabbed.
    window.redrawScreen();
    waitMs(20);
    const QImage saved = window.screen()->grab().toImage();
    const std::string path = dir.file("game.mrx");

    // Cancelling the dialog does nothing.
    window.command(cmdSaveSnapshot);
    EXPECT_FALSE(std::filesystem::exists(path));
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].objectName, "morvixFileDialog");

    boxes.seen.clear();
    boxes.answer = chooseInDialog(path, [](QFileDialog* fd) {
        EXPECT_EQ(fd->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(fd->windowTitle(), QString::fromUtf8("Enregistrer l'\u00e9tat sous"));
        // The name proposed is a fixed one. The same answer serves the second save below, so the
        // check also holds after game.mrx has been saved.
        EXPECT_TRUE(fd->selectedFiles().value(0).endsWith("morvix.mrx"));
    });
    window.command(cmdSaveSnapshot);
    EXPECT_EQ(readBytes(path).size(), 66349u);
    EXPECT_EQ(boxes.count("morvixCreatePrompt"), 0) << "a new name is what saving is for";
    ASSERT_FALSE(boxes.seen.empty());
    EXPECT_EQ(boxes.seen.back().title, "Nouvelle sauvegarde effectu\u00e9e");
    EXPECT_EQ(boxes.seen.back().text, QString::fromStdString(path));
    // Saving over it asks first.
    window.command(cmdSaveSnapshot);
    EXPECT_EQ(boxes.count("morvixReplacePrompt"), 1);
    for (const test::SeenBox& b : boxes.seen)
        if (b.objectName == "morvixReplacePrompt") {
            EXPECT_EQ(b.title, " MORVIX - Confirmation");
        }

    // Back to 16 KB and a blank machine, paused.
    m().settings.ramSizeIndex = 0;
    hardReset(m());
    window.redrawScreen();
    EXPECT_EQ(window.statusParts()->partText(0), "VG5000 v1.1  16K  4000kHz");
    waitMs(20);
    // The two pictures must differ here, or the comparison that ends the test would pass without
    // any restore.
    ASSERT_NE(window.screen()->grab().toImage(), saved);

    boxes.seen.clear();
    boxes.answer = chooseInDialog(path, [](QFileDialog* fd) { EXPECT_EQ(fd->acceptMode(), QFileDialog::AcceptOpen); });
    window.command(cmdRestoreSnapshot);
    ASSERT_FALSE(boxes.seen.empty());
    EXPECT_EQ(boxes.seen.back().title, "Sauvegarde restaur\u00e9e");
    EXPECT_EQ(boxes.seen.back().text, QString::fromStdString(path));
    EXPECT_TRUE(m().paused);
    // The memory size comes back with the snapshot: index 0 was set before the restore and index 2
    // was saved.
    EXPECT_EQ(m().settings.ramSizeIndex, 2);
    EXPECT_EQ(window.statusParts()->partText(0), "VG5000 v1.1  48K  4000kHz");
    waitMs(20);
    EXPECT_EQ(window.screen()->grab().toImage(), saved);  // shown although paused
}

TEST_F(Snapshots, TheMenuRestoreOfARefusedFileSaysWhyInABox) {
    const std::string path = dir.file("broken.mrx");
    std::vector<uint8_t> bytes = encodeSnapshot(m(), false);
    // The clock is stored low byte first, so 1 and 0 read as 1 + 0 * 256 = 1 kHz. The length stays
    // right, so the refusal is about the value and not the size.
    bytes[snap::cpuKhz] = 1;  // 1 kHz
    bytes[snap::cpuKhz + 1] = 0;
    writeBytes(path, bytes);
    m().mem.ram[0] = 0x42;
    // Language 1 gives the English texts; the other tests here run with the French ones.
    m().settings.language = 1;
    boxes.answer = chooseInDialog(path);
    window.command(cmdRestoreSnapshot);
    EXPECT_EQ(m().mem.ram[0], 0x42);
    ASSERT_FALSE(boxes.seen.empty());
    EXPECT_EQ(boxes.seen.back().title, "Snapshot error");
    EXPECT_TRUE(boxes.seen.back().text.contains(QString::fromStdString(path)));
    EXPECT_TRUE(boxes.seen.back().text.contains("1 kHz")) << boxes.seen.back().text.toStdString();
}

TEST_F(Snapshots, ARestoreAsksFirstWhenTheChangedTapeCannotBeWrittenBack) {
    const std::string path = dir.file("s.mrx");
    // Encoded before the tape and the 0x42 are set, so the file holds a machine without a tape and
    // with 0 in the first RAM byte.
    writeBytes(path, encodeSnapshot(m(), false));
    Machine& mm = m();
    mm.tape.media.tapeImage.assign(4096, 0);
    mm.tape.media.tapeLoaded = mm.tape.media.tapeDirty = true;
    mm.tape.media.tapeLength = 10;
    mm.tape.media.tapeCapacity = 4096;
    // The folder does not exist, so writing the changed tape back fails and the question has to be
    // asked.
    mm.settings.tapePath = "/nonexistent-folder/rec.k7";
    mm.mem.ram[0] = 0x42;

    // Builds an answer for two kinds of dialog: the box about the tape gets a click on `button`,
    // anything else goes to the file chooser. `choose` is captured by value because the answer is
    // used after pick has returned.
    auto pick = [&](const char* button) {
        std::function<bool(QDialog*)> choose = chooseInDialog(path);
        return [choose, button](QDialog* d) {
            if (d->objectName() != "morvixDirtyTapeBox") return choose(d);
            d->findChild<QPushButton*>(button)->click();
            return true;
        };
    };
    boxes.answer = pick("cancelExit");
    window.command(cmdRestoreSnapshot);
    EXPECT_EQ(boxes.count("morvixDirtyTapeBox"), 1);
    // Cancelling stops the whole restore: RAM keeps its marker and the tape is still marked as
    // changed, so the recording is not lost.
    EXPECT_EQ(mm.mem.ram[0], 0x42);
    EXPECT_TRUE(mm.tape.media.tapeDirty);

    boxes.answer = pick("discardTape");
    window.command(cmdRestoreSnapshot);
    // The 0 comes from the file, and the tape is gone because the snapshot was taken without one.
    EXPECT_EQ(mm.mem.ram[0], 0);
    EXPECT_FALSE(mm.tape.media.tapeLoaded);
    EXPECT_EQ(boxes.seen.back().title, "Sauvegarde restaur\u00e9e");
}

TEST_F(Snapshots, ADroppedSnapshotIsRestoredWithItsFullScreenFlag) {
    // The extension is in capitals, so the drop must recognise it regardless of case.
    const std::string path = dir.file("dropped.MRX");
    m().mem.ram[0] = 0x77;
    // saveSnapshot returns something that tests false on success, hence ASSERT_FALSE. The `true`
    // is the full-screen flag written to the file.
    ASSERT_FALSE(saveSnapshot(m(), true, path));
    m().mem.ram[0] = 0;
    ASSERT_TRUE(test::dropFile(window, path));
    EXPECT_EQ(m().mem.ram[0], 0x77);
    // The flag follows the file; the window stays as it is until Page Down.
    EXPECT_TRUE(window.fullScreenMode());
    EXPECT_FALSE(window.isFullScreen());
    press(window, Qt::Key_PageDown);
    EXPECT_FALSE(window.fullScreenMode());
    EXPECT_TRUE(window.statusBar()->isVisible());
}

TEST(SnapshotCommandLine, ASnapshotNamedOnTheCommandLineIsRestored) {
    ScratchFolder dir;
    BoxWatcher boxes;
    {
        // A separate machine writes the file and is gone before the window exists, so the values
        // checked below can reach the window through the file alone.
        auto source = makeMachine();
        source->settings.ramSizeIndex = 1;
        source->settings.cpuKhz = 6000;
        hardReset(*source);
        // Set after the reset, so that the reset cannot replace it.
        source->mem.ram[100] = 0x5A;
        ASSERT_FALSE(saveSnapshot(*source, false, dir.file("start.mrx")));
    }
    MainWindow w;
    // The argument is a bare name without a folder, although the file was written through
    // dir.file, so start has to find it by itself.
    w.start({"start.mrx"});
    EXPECT_EQ(w.machine().mem.ram[100], 0x5A);
    EXPECT_EQ(w.machine().settings.cpuKhz, 6000);
    EXPECT_EQ(w.statusParts()->partText(0), "VG5000 v1.1  32K  6000kHz");
    w.close();
    waitMs(10);
}

}  // namespace
}  // namespace morvix
