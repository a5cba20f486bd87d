// The SD image in the desktop program: the Load and Unload commands with
// the file dialog, the status bar and menu states, images named on the
// command line or dropped, the write-back at exit and the boxes of its
// failures.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

#include <algorithm>
#include <filesystem>

#include "peripherals/disk_layout.h"
#include "peripherals/sd_card.h"
#include "persistence/settings_file.h"
#include "shell/main_window.h"
#include "shell/status_bar.h"
#include "dialog_test_support.h"
#include "shell_test_support.h"
#include "../peripherals/sd_bus.h"

namespace morvix {
namespace {

using test::BoxWatcher;
using test::readBytes;
using test::ScratchFolder;
using test::waitMs;
using test::writeBytes;

// The SD image's file dialog answered with `path`.
std::function<bool(QDialog*)> chooseInDialog(const std::string& path) {
    return test::chooseInDialog(path, [](QFileDialog* fd) {
        EXPECT_EQ(fd->nameFilters(), (QStringList{"SD Files (*.sd)", "All Files (*)"}));
        EXPECT_EQ(fd->defaultSuffix(), "sd");
    });
}

// The first lines of the message boxes seen.
std::string shownTexts(const BoxWatcher& boxes) {
    std::string all;
    for (const test::SeenBox& b : boxes.seen)
        if (b.objectName == "morvixMessageBox") all += (all.empty() ? "" : " | ") + b.text.split('\n')[0].toStdString();
    return all;
}

std::string shownFullTexts(const BoxWatcher& boxes) {
    std::string all;
    for (const test::SeenBox& b : boxes.seen)
        if (b.objectName == "morvixMessageBox") all += b.text.toStdString() + "\n";
    return all;
}

void writeOneBlock(Machine& m, uint32_t address, uint8_t value) {
    test::SdBus bus{m};
    ASSERT_TRUE(bus.writeBlock(address, std::vector<uint8_t>(512, value)));
}

TEST(SdImage, LoadAndUnloadGoThroughTheDialogStatusBarAndMenu) {
    ScratchFolder dir;
    writeBytes(dir.file("games.sd"), disk::formatDisk(64));
    BoxWatcher boxes;
    MainWindow w;
    w.start();
    EXPECT_TRUE(w.mainMenu().item(cmdLoadSd)->isEnabled());
    EXPECT_FALSE(w.mainMenu().item(cmdUnloadSd)->isEnabled());
    EXPECT_EQ(w.statusParts()->partText(2), "");

    boxes.answer = chooseInDialog(dir.file("games.sd"));
    w.command(cmdLoadSd);
    EXPECT_EQ(w.machine().settings.sdPath, dir.file("games.sd"));
    EXPECT_EQ(w.statusParts()->partText(2), "0000/0067 games.sd");  // (64 + 3) KB
    EXPECT_TRUE(w.mainMenu().item(cmdUnloadSd)->isEnabled());
    // The card's address follows the bus.
    w.machine().sd.cardAddress = 5 * 1024;
    waitMs(20);
    EXPECT_EQ(w.statusParts()->partText(2), "0005/0067 games.sd");

    // Cancelling the dialog keeps the image.
    boxes.answer = nullptr;
    w.command(cmdLoadSd);
    EXPECT_EQ(w.machine().settings.sdPath, dir.file("games.sd"));

    // Unloading writes a changed image back.
    writeOneBlock(w.machine(), 3072, 0x77);
    w.command(cmdUnloadSd);
    EXPECT_TRUE(w.machine().settings.sdPath.empty()) << w.machine().sd.lastError;
    EXPECT_EQ(w.statusParts()->partText(2), "");
    EXPECT_FALSE(w.mainMenu().item(cmdUnloadSd)->isEnabled());
    EXPECT_EQ(readBytes(dir.file("games.sd"))[0], 0x77);

    // A name that does not exist yet: asked, then a new formatted disk.
    boxes.answer = chooseInDialog(dir.file("fresh"));  // .sd is added
    w.command(cmdLoadSd);
    EXPECT_EQ(boxes.count("morvixCreatePrompt"), 1);
    for (const test::SeenBox& b : boxes.seen)
        if (b.objectName == "morvixCreatePrompt") {
            EXPECT_EQ(b.title, " MORVIX - Confirmation");
        }
    disk::Geometry g;
    EXPECT_TRUE(disk::readGeometry(readBytes(dir.file("fresh.sd")), g));
    EXPECT_EQ(w.statusParts()->partText(2), "0000/1027 fresh.sd");
    w.close();
    waitMs(20);
}

TEST(SdImage, NamedOnTheCommandLineOrDroppedAndMountedAgainAtTheNextStart) {
    ScratchFolder dir;
    writeBytes(dir.file("one.sd"), disk::formatDisk(16));
    writeBytes(dir.file("two.SD"), disk::formatDisk(32));
    BoxWatcher boxes;
    {
        MainWindow w;
        w.start({"one.sd"});
        EXPECT_EQ(w.machine().settings.sdPath, std::filesystem::canonical(dir.file("one.sd")).string());
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(dir.file("two.SD")))});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&w, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&w, &drop);
        EXPECT_EQ(w.statusParts()->partText(2), "0000/0035 two.SD");
        writeOneBlock(w.machine(), 3072, 0x42);
        w.close();  // written back at exit
        waitMs(20);
    }
    EXPECT_EQ(readBytes(dir.file("two.SD"))[0], 0x42);
    Settings back;
    ASSERT_TRUE(loadSettingsFile(dir.file("morvix.ini"), back));
    EXPECT_EQ(back.sdPath, dir.file("two.SD"));
    MainWindow w;
    w.start();
    EXPECT_EQ(w.machine().sd.media.cardCapacity, 32 * 1024 + 3072);
    EXPECT_TRUE(w.mainMenu().item(cmdUnloadSd)->isEnabled());
    w.close();
    waitMs(20);
}

TEST(SdImage, AnImageThatCannotBeWrittenBackIsToldAndAskedAboutAtExit) {
    ScratchFolder dir;
    writeBytes(dir.file("card.sd"), disk::formatDisk(16));
    BoxWatcher boxes;
    MainWindow w;
    w.start({"card.sd"});
    Machine& m = w.machine();
    writeOneBlock(m, 3072 + 512, 0x99);
    std::string lost = dir.file("gone/card.sd");
    m.settings.sdPath = lost;  // its folder does not exist

    // A reset the settings need keeps the changed card and says why once.
    w.hardResetMachine();
    w.hardResetMachine();
    test::waitFor([&] { return boxes.count("morvixMessageBox") > 0; }, 3000);
    waitMs(50);
    EXPECT_EQ(boxes.count("morvixMessageBox"), 1);
    EXPECT_EQ(shownTexts(boxes), "Erreur d'\u00e9criture du fichier SD") << shownTexts(boxes);
    EXPECT_TRUE(QString::fromStdString(shownFullTexts(boxes)).contains(
        QString::fromStdString("impossible d'\u00e9crire l'image SD '" + lost + "'")))
        << shownFullTexts(boxes);
    EXPECT_TRUE(m.sd.media.cardDirty);
    // The menu's hard reset asks first, as the exit does; cancelled, nothing happens.
    boxes.answer = test::clickInBox("morvixDirtySdBox", "cancelExit");
    m.sd.media.cardMemory[600] = 0xAB;  // a reset would build the system area again
    w.command(cmdHardReset);
    EXPECT_EQ(boxes.count("morvixDirtySdBox"), 1);
    EXPECT_EQ(m.sd.media.cardMemory[600], 0xAB);
    EXPECT_TRUE(m.sd.media.cardDirty);

    // At exit: first the user stays, then saves it elsewhere.
    boxes.answer = test::clickInBox("morvixDirtySdBox", "cancelExit");
    w.close();
    waitMs(20);
    EXPECT_EQ(boxes.count("morvixDirtySdBox"), 2);
    EXPECT_TRUE(w.isVisible());
    std::string elsewhere = dir.file("rescued.sd");
    boxes.answer = test::clickInBox("morvixDirtySdBox", "saveElsewhere", elsewhere);
    w.close();
    waitMs(20);
    EXPECT_FALSE(w.isVisible());
    std::vector<uint8_t> saved = readBytes(elsewhere);
    ASSERT_EQ(saved.size(), 16u * 1024);
    EXPECT_EQ(saved[512], 0x99);
    Settings back;
    ASSERT_TRUE(loadSettingsFile(dir.file("morvix.ini"), back));
    EXPECT_EQ(back.sdPath, elsewhere);
}

TEST(SdImage, AfterAFailedWriteBackUnloadAndLoadAskWhatToDoAndTheSavedImageIsRecent) {
    ScratchFolder dir;
    writeBytes(dir.file("card.sd"), disk::formatDisk(16));
    writeBytes(dir.file("other.sd"), disk::formatDisk(32));
    BoxWatcher boxes;
    MainWindow w;
    w.start({"card.sd"});
    Machine& m = w.machine();
    writeOneBlock(m, 3072 + 512, 0x99);
    std::string lost = dir.file("gone/card.sd");
    m.settings.sdPath = lost;  // its folder does not exist
    w.options().rememberRecentFile(RecentKind::sdImage, lost);

    // Unload: the user stays with the card as it is.
    boxes.answer = test::clickInBox("morvixDirtySdBox", "cancelExit");
    w.command(cmdUnloadSd);
    EXPECT_EQ(boxes.count("morvixDirtySdBox"), 1);
    EXPECT_EQ(m.settings.sdPath, lost);
    EXPECT_TRUE(m.sd.media.cardDirty);
    // Unload again, saved elsewhere: the saved file takes the lost one's place in the list.
    std::string elsewhere = dir.file("rescued.sd");
    boxes.answer = test::clickInBox("morvixDirtySdBox", "saveElsewhere", elsewhere);
    w.command(cmdUnloadSd);
    EXPECT_EQ(boxes.count("morvixDirtySdBox"), 2);
    EXPECT_TRUE(m.settings.sdPath.empty());
    EXPECT_EQ(readBytes(elsewhere)[512], 0x99);
    const auto& recent = w.options().settings().recent;
    ASSERT_FALSE(recent.empty());
    EXPECT_EQ(recent[0], (RecentFile{RecentKind::sdImage, elsewhere}));
    EXPECT_EQ(std::count(recent.begin(), recent.end(), RecentFile{RecentKind::sdImage, lost}), 0);

    // Load: the changes are dropped knowingly, then the other image comes.
    ASSERT_TRUE(loadSdImage(m, true, dir.file("card.sd")));
    writeOneBlock(m, 3072, 0x55);
    m.settings.sdPath = lost;
    boxes.answer = test::clickInBox("morvixDirtySdBox", "discardSd", dir.file("other.sd"));
    w.command(cmdLoadSd);
    EXPECT_EQ(boxes.count("morvixDirtySdBox"), 3);
    EXPECT_EQ(m.settings.sdPath, dir.file("other.sd"));
    EXPECT_EQ(w.statusParts()->partText(2), "0000/0035 other.sd");
    EXPECT_FALSE(m.sd.media.cardDirty);
    EXPECT_EQ(boxes.count("morvixMessageBox"), 0);
    w.close();
    waitMs(20);
}

TEST(SdImage, AnImageChangedByAnotherProgramIsNeverOverwrittenWithoutAsking) {
    ScratchFolder dir;
    writeBytes(dir.file("card.sd"), disk::formatDisk(16));
    BoxWatcher boxes;
    MainWindow w;
    w.start({"card.sd"});
    Machine& m = w.machine();
    const std::string path = m.settings.sdPath;
    writeOneBlock(m, 3072 + 512, 0x99);
    std::vector<uint8_t> theirs = readBytes(path);
    theirs[4096] = 0x55;  // a file put on the disk from the host, say
    writeBytes(path, theirs);

    // Hard reset: asked; staying keeps both as they are.
    boxes.answer = test::clickInBox("morvixDirtySdBoxChanged", "cancelExit");
    w.command(cmdHardReset);
    EXPECT_EQ(boxes.count("morvixDirtySdBoxChanged"), 1);
    EXPECT_EQ(readBytes(path), theirs);
    EXPECT_TRUE(m.sd.media.cardDirty);
    // Keeping the file: the reset reads it, the card's block is gone.
    boxes.answer = test::clickInBox("morvixDirtySdBoxChanged", "discardSd");
    w.command(cmdHardReset);
    EXPECT_EQ(boxes.count("morvixDirtySdBoxChanged"), 2);
    EXPECT_EQ(readBytes(path), theirs);
    EXPECT_FALSE(m.sd.media.cardDirty);
    EXPECT_EQ(m.sd.media.cardMemory[3072 + 4096], 0x55);

    // At exit, changed again: overwritten because the user says so.
    writeOneBlock(m, 3072 + 512, 0x77);
    theirs[4097] = 0x66;
    writeBytes(path, theirs);
    boxes.answer = test::clickInBox("morvixDirtySdBoxChanged", "overwriteFile");
    w.close();
    waitMs(20);
    EXPECT_EQ(boxes.count("morvixDirtySdBoxChanged"), 3);
    EXPECT_FALSE(w.isVisible());
    std::vector<uint8_t> back = readBytes(path);
    EXPECT_EQ(back[512], 0x77);
    EXPECT_EQ(back[4097], 0x00);
    EXPECT_EQ(boxes.count("morvixMessageBox"), 0);
}

TEST(SdImage, AnImageMountedWithoutTheInterfaceSaysOnceHowToFitIt) {
    ScratchFolder dir;
    writeBytes(dir.file("one.sd"), disk::formatDisk(16));
    writeBytes(dir.file("two.sd"), disk::formatDisk(16));
    BoxWatcher boxes;
    MainWindow w;
    w.start({"one.sd"});
    test::waitFor([&] { return boxes.count("morvixSdNotFittedBox") > 0; }, 3000);
    ASSERT_EQ(boxes.count("morvixSdNotFittedBox"), 1);
    auto box = std::find_if(boxes.seen.begin(), boxes.seen.end(),
                            [](const test::SeenBox& b) { return b.objectName == "morvixSdNotFittedBox"; });
    EXPECT_TRUE(box->text.contains("\"RB7130 (SD Card)\" dans Options > Param\u00e8tres...")) << box->text.toStdString();
    // Once is enough.
    EXPECT_TRUE(w.media().mountFile(QString::fromStdString(dir.file("two.sd"))));
    waitMs(50);
    EXPECT_EQ(boxes.count("morvixSdNotFittedBox"), 1);
    w.close();
    waitMs(20);
    // Fitted, nothing to say.
    MainWindow fitted;
    fitted.start();
    fitted.machine().settings.sdEnabled = true;
    EXPECT_TRUE(fitted.media().mountFile(QString::fromStdString(dir.file("one.sd"))));
    waitMs(50);
    EXPECT_EQ(boxes.count("morvixSdNotFittedBox"), 1);
    fitted.close();
    waitMs(20);
}

TEST(SdImage, AFileThatCannotBeMountedIsToldWithItsReason) {
    ScratchFolder dir;
    std::filesystem::create_directory(dir.file("folder.sd"));
    BoxWatcher boxes;
    MainWindow w;
    w.start();
    EXPECT_FALSE(w.media().mountFile(QString::fromStdString(dir.file("folder.sd"))));
    test::waitFor([&] { return boxes.count("morvixMessageBox") > 0; }, 3000);
    waitMs(50);
    EXPECT_EQ(boxes.count("morvixMessageBox"), 1);
    EXPECT_EQ(shownTexts(boxes), "Erreur d'ouverture du fichier SD") << shownTexts(boxes);
    // The file and the reason in the text itself, between the box's own lines.
    auto box = std::find_if(boxes.seen.begin(), boxes.seen.end(),
                            [](const test::SeenBox& b) { return b.objectName == "morvixMessageBox"; });
    ASSERT_NE(box, boxes.seen.end());
    QStringList lines = box->text.split("\n\n");
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[1].contains(QString::fromStdString(dir.file("folder.sd")))) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains("ce n'est pas un fichier ordinaire")) << lines[1].toStdString();  // the reason in French
    EXPECT_TRUE(lines[2].startsWith("Si l'anomalie persiste")) << lines[2].toStdString();
    EXPECT_TRUE(w.machine().settings.sdPath.empty());
    EXPECT_FALSE(w.mainMenu().item(cmdUnloadSd)->isEnabled());
    w.close();
    waitMs(20);
}

}  // namespace
}  // namespace morvix
