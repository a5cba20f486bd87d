// The main window as the user meets it: start-up in an empty folder, the
// settings file written at exit and read back, texts, notifications, the
// status bar, zoom and full screen, screenshots, tapes and the exit check.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>

#include <filesystem>

#include "host/qt_screen.h"
#include "peripherals/printer.h"
#include "persistence/settings_file.h"
#include "shell/main_window.h"
#include "shell/status_bar.h"
#include "dialog_test_support.h"
#include "shell_test_support.h"

namespace morvix {
namespace {

using test::BoxWatcher;
using test::readBytes;
using test::ScratchFolder;
using test::waitMs;
using test::writeBytes;

// Builds the bytes of a settings file from the defaults plus the caller's changes. Going through
// encodeSettings keeps these tests independent of the file layout, except where a test changes
// single bytes on purpose.
std::vector<uint8_t> iniWith(const std::function<void(Settings&)>& change) {
    Settings s;
    change(s);
    return encodeSettings(s);
}

// Closes the window as the user would and lets the event loop finish it.
void closeWindow(MainWindow& w) {
    w.close();
    waitMs(20);
}

// Covers a whole life cycle in one folder: with no file the defaults apply and are written at
// exit, then a second window starts from a file with other values. The inner blocks destroy each
// window before its file is read or replaced.
TEST(MainWindow, FirstStartShowsTheAboutBoxRunsAndWritesTheSettingsAtExit) {
    ScratchFolder dir;
    BoxWatcher boxes;
    {
        MainWindow w;
        w.start();
        ASSERT_EQ(boxes.count("morvixabout"), 1);
        EXPECT_EQ(boxes.seen[0].title, " A propos de MORVIX");
        const Machine& m = const_cast<MainWindow&>(w).machine();
        EXPECT_EQ(m.settings.language, 0);
        EXPECT_EQ(m.settings.romChoice, 1);
        EXPECT_EQ(m.settings.cpuKhz, 4000);
        // The scratch folder's path may hold symbolic links, so it is made canonical before the
        // comparison; the trailing slash belongs to exeFolder, and other tests append file names
        // to it directly.
        EXPECT_EQ(m.exeFolder, std::filesystem::canonical(dir.path()).string() + "/");
        EXPECT_EQ(m.mem.ramTop, 0x7FFF);
        uint64_t before = m.sched.totalCycles;
        waitMs(400);
        // At 4000 kHz, 400 ms would be 1,600,000 cycles. Asking for a quarter of that shows that
        // the machine runs without failing on a slow or busy computer.
        EXPECT_GT(m.sched.totalCycles, before + 400000);  // the machine runs
        EXPECT_GT(w.screen()->framesPresented(), 0u);
        closeWindow(w);
    }
    // Start-up and a normal exit must not alter a setting by themselves, so the file is compared
    // byte for byte with freshly encoded defaults.
    std::vector<uint8_t> expected = encodeSettings(Settings{});
    EXPECT_EQ(readBytes(dir.file("morvix.ini")), expected);
    EXPECT_EQ(expected.size(), 35u);

    // A second start reads the file back and shows no about box.
    boxes.seen.clear();
    // Each value differs from the default, so a field that is not read back shows up below. The
    // typing path plays no part in start-up here and proves that a field nobody touched survives
    // the rewrite at exit.
    writeBytes(dir.file("morvix.ini"), iniWith([](Settings& s) {
                   s.language = 1;
                   s.cpuKhz = 8000;
                   s.ramSizeIndex = 2;
                   s.soundVolume = 0;
                   s.zoomWidthPercent = 150;
                   s.zoomHeightPercent = 100;
                   s.typingPath = "/somewhere/listing.txt";
               }));
    {
        MainWindow w;
        w.start();
        EXPECT_EQ(boxes.count("morvixabout"), 0);
        Machine& m = w.machine();
        EXPECT_EQ(m.settings.language, 1);
        EXPECT_EQ(m.settings.cpuKhz, 8000);
        EXPECT_EQ(m.mem.ramTop, 0xFFFF);
        // The row period follows the clock from the file: 8000 * 20 / 31 is 5161 in integer
        // division. A machine set up before the settings were read would still have the period for
        // 4000 kHz.
        EXPECT_EQ(m.sched.rowPeriod, 8000 * 20 / 31);
        // 150 % of 336 is 504 and 100 % of 270 is 270: width and height have separate zooms, so
        // the two must not be swapped or tied together.
        EXPECT_EQ(w.screen()->size(), QSize(504, 270));
        EXPECT_TRUE(w.windowTitle().endsWith(" - Philips/Radiola/Schneider VG5000\u00b5 emulator"));
        closeWindow(w);
    }
    // Read back after the second exit. The zoom is worked out again from the window's size when it
    // closes, so this also shows that the trip from percent to pixels and back loses nothing.
    Settings back;
    ASSERT_TRUE(loadSettingsFile(dir.file("morvix.ini"), back));
    EXPECT_EQ(back.typingPath, "/somewhere/listing.txt");
    EXPECT_EQ(back.zoomWidthPercent, 150);
    EXPECT_EQ(back.zoomHeightPercent, 100);
}

// Settings that cannot be written at exit are lost at the next start: a box
// says which file and why (not the terminal alone), in the program's language.
TEST(MainWindow, SettingsThatCannotBeSavedAtExitAreToldInABox) {
    ScratchFolder dir;
    // A valid file at the start keeps the first-run about box out of the way.
    writeBytes(dir.file("morvix.ini"), encodeSettings(Settings{}));
    BoxWatcher boxes;
    MainWindow w;
    w.start();
    waitMs(20);
    // A folder where the files go: neither can be written.
    std::filesystem::remove(dir.file("morvix.ini"));
    std::filesystem::create_directory(dir.file("morvix.ini"));
    std::filesystem::remove(dir.file(desktopSettingsFileName));
    std::filesystem::create_directory(dir.file(desktopSettingsFileName));
    boxes.seen.clear();
    closeWindow(w);
    // The failure is reported but does not hold up the exit: the window is closed all the same.
    EXPECT_TRUE(w.isClosed());
    ASSERT_EQ(boxes.count("morvixSettingsNotSavedBox"), 1);
    const QString text = boxes.seen.back().text;
    EXPECT_TRUE(text.startsWith(QString::fromUtf8("Les param\u00e8tres n'ont pas pu \u00eatre enregistr\u00e9s")))
        << text.toStdString();
    // Both files are named in a single box, each with its full path, so one failure must not hide
    // the other.
    EXPECT_TRUE(text.contains(QString::fromStdString(w.machine().exeFolder + "morvix.ini"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromStdString(w.machine().exeFolder + desktopSettingsFileName)))
        << text.toStdString();
}

// The about box runs inside start(), so the window can be closed while start() is still on the
// stack. Once the box has gone, start() has to notice this and return instead of opening the sound
// device and showing the window again.
TEST(MainWindow, ClosedFromBehindTheFirstAboutBoxItSavesDefaultsAndStops) {
    ScratchFolder dir;
    BoxWatcher boxes;
    MainWindow w;
    // The handler is set before start() because the box appears during that call. The window is
    // closed first and the box dismissed afterwards, so control returns to start() with the window
    // already closed.
    boxes.answer = [&](QDialog* d) {
        w.close();  // as a SIGTERM would, while the about box is up
        d->reject();
        return true;
    };
    w.start();
    EXPECT_TRUE(w.isClosed());
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.audio().hasDevice());  // start-up went no further
    // Even this early exit writes the settings file, so the next start finds one.
    EXPECT_EQ(readBytes(dir.file("morvix.ini")), encodeSettings(Settings{}));
}

// A zoom larger than the screen (chosen on a larger one) gives a window
// that fits, bars included, and the zoom is kept for that larger screen.
TEST(MainWindow, AZoomLargerThanTheScreenGivesAWindowThatFitsAndIsKept) {
    ScratchFolder dir;
    // 400 % asks for a picture of 1344 x 1080 before the bars are added.
    writeBytes(dir.file("morvix.ini"), iniWith([](Settings& s) { s.zoomWidthPercent = s.zoomHeightPercent = 400; }));
    {
        MainWindow w;
        w.start();
        const QRect free = w.screen()->screen()->availableGeometry();
        // On a screen with room for the picture and about 40 pixels of bars the test would prove
        // nothing, so it stops here with a message instead of passing by chance.
        ASSERT_LT(free.height(), 1080 + 40) << "the test needs a screen smaller than the zoom";
        EXPECT_LE(w.frameGeometry().height(), free.height());
        EXPECT_LE(w.frameGeometry().width(), free.width());
        // isHidden() asks whether the bar itself was hidden. Making the picture fit by dropping
        // the status bar would not count as a solution; the picture has to give up the height.
        EXPECT_FALSE(w.statusBar()->isHidden());
        EXPECT_LE(w.screen()->height(), free.height() - w.statusBar()->height());
        closeWindow(w);
    }
    Settings back;
    ASSERT_TRUE(loadSettingsFile(dir.file("morvix.ini"), back));
    // The size of the reduced window must not be measured at exit and stored as the zoom: 400
    // stays in the file although the window was never that large.
    EXPECT_EQ(back.zoomWidthPercent, 400);
    EXPECT_EQ(back.zoomHeightPercent, 400);
}

// Each field is judged on its own. Three bad values fall back to their defaults while language and
// memory size, which are in range, keep what the file says; the file as a whole still counts as
// valid, so no about box appears.
TEST(MainWindow, OutOfRangeFieldsInTheFileAreReplacedByDefaultsAtStart) {
    ScratchFolder dir;
    std::vector<uint8_t> file = iniWith([](Settings& s) {
        s.language = 1;
        s.ramSizeIndex = 1;
    });
    // Two-byte fields are stored high byte first: 0x018F is 399 and 0x03E8 is 1000, each one step
    // outside its range. The bytes are changed after encoding, so the values reach the reader
    // without passing through a Settings object.
    file[4] = 0x01, file[5] = 0x8F;  // 399 kHz
    file[7] = 0x03, file[8] = 0xE8;  // zoom width 1000 %
    file[11] = 10;                   // volume 10
    writeBytes(dir.file("morvix.ini"), file);
    BoxWatcher boxes;
    MainWindow w;
    w.start();
    EXPECT_EQ(boxes.count("morvixabout"), 0);
    const Settings& s = w.machine().settings;
    EXPECT_EQ(s.cpuKhz, 4000);
    EXPECT_EQ(s.zoomWidthPercent, 200);
    EXPECT_EQ(s.soundVolume, 4);
    EXPECT_EQ(s.language, 1);
    EXPECT_EQ(s.ramSizeIndex, 1);
    // The status bar is built from the corrected settings, so it shows 4000 kHz and not the 399 of
    // the file.
    EXPECT_EQ(w.statusParts()->partText(0), "VG5000 v1.1  32K  4000kHz");
    closeWindow(w);
}

// Each box seen: how far its middle is from the main window's, and whether
// its whole title fits.
struct BoxPlace {
    QString name;
    int offCentre;
    bool titleFits;
};

// Six dialogs are expected in a fixed order: the about box, the confirmation, the message about
// the card's interface, the file dialog, the question whether to create the file and the error.
// The indexes used at the end rely on that order.
TEST(MainWindow, BoxesOpenOverTheMainWindowWideEnoughForTheirTitles) {
    ScratchFolder dir;
    writeBytes(dir.file("card.sd"), std::vector<uint8_t>(65536, 0));
    BoxWatcher boxes;
    MainWindow w;
    std::vector<BoxPlace> places;
    // Measures each dialog while it is still open and then hands it to chooseInDialog, which
    // answers it. The offset is the sum of the horizontal and vertical distances between the two
    // centres.
    boxes.answer = [&w, &places](QDialog* d) {
        QPoint off = d->frameGeometry().center() - w.frameGeometry().center();
        places.push_back({d->objectName(), off.manhattanLength(),
                          // beside the frame's icon and buttons
                          d->width() > d->fontMetrics().horizontalAdvance(d->windowTitle()) + 100});
        return test::chooseInDialog("nothing-here.mrx")(d);
    };
    w.start();  // a first start: the about box
    // Moves the window by 240 pixels in all, so a box centred on the screen, or on the window's
    // old place, would miss the 4 pixels allowed.
    w.move(w.x() + 150, w.y() + 90);
    waitMs(20);
    w.confirmBox(15);
    ASSERT_TRUE(w.media().openFile(QString::fromStdString(dir.file("card.sd"))));  // the interface is not fitted
    // The message about the card comes after openFile has returned. It has to be up before the
    // next command, or the order of the recorded places would change.
    test::waitFor([&places] { return places.size() >= 3; }, 3000);
    w.command(cmdRestoreSnapshot);  // a name that does not exist: "Create it?", then the error
    ASSERT_EQ(places.size(), 6u);
    for (const BoxPlace& p : places) {
        if (p.name == "morvixFileDialog") continue;  // the file dialog keeps its own place
        EXPECT_LE(p.offCentre, 4) << p.name.toStdString();
        EXPECT_TRUE(p.titleFits) << p.name.toStdString();
    }
    EXPECT_EQ(places[0].name, "morvixabout");
    EXPECT_EQ(places[4].name, "morvixCreatePrompt");
    closeWindow(w);
}

// The folders are remembered apart for tapes and cards, and they outlast the unloading. Both files
// are opened and both unloaded before either dialog is asked for, so one shared "last folder"
// would fail the first check.
TEST(MainWindow, WithNothingMountedLoadOpensWhereTheLastTapeOrImageCameFrom) {
    ScratchFolder dir;
    writeBytes(dir.file("morvix.ini"), encodeSettings(Settings{}));
    std::filesystem::create_directory(dir.file("tapes"));
    std::filesystem::create_directory(dir.file("cards"));
    writeBytes(dir.file("tapes/a.k7"), std::vector<uint8_t>(64, 1));
    writeBytes(dir.file("cards/c.sd"), std::vector<uint8_t>(65536, 0));
    BoxWatcher boxes;
    MainWindow w;
    w.start();
    QString folder;
    // Notes the folder the dialog opens in and cancels it, so that nothing gets mounted. Other
    // boxes, such as the one about the card's interface, are left to the watcher by returning
    // false.
    boxes.answer = [&folder](QDialog* d) {
        auto* fd = qobject_cast<QFileDialog*>(d);
        if (!fd) return false;
        folder = fd->directory().absolutePath();
        fd->reject();
        return true;
    };
    ASSERT_TRUE(w.media().openFile(QString::fromStdString(dir.file("tapes/a.k7"))));
    ASSERT_TRUE(w.media().openFile(QString::fromStdString(dir.file("cards/c.sd"))));
    w.command(cmdUnloadTape);
    w.command(cmdUnloadSd);
    w.command(cmdLoadTape);
    EXPECT_EQ(folder, QString::fromStdString(dir.file("tapes")));
    w.command(cmdLoadSd);
    EXPECT_EQ(folder, QString::fromStdString(dir.file("cards")));
    closeWindow(w);
}

// Changing the first byte makes the reader refuse the whole file. The English setting in it must
// not leak through: language stays 0 and the start counts as a first one, about box included.
TEST(MainWindow, AForeignSettingsFileShowsTheAboutBoxAndKeepsTheDefaults) {
    ScratchFolder dir;
    std::vector<uint8_t> v4 = iniWith([](Settings& s) { s.language = 1; });
    v4[0] = 4;
    writeBytes(dir.file("morvix.ini"), v4);
    BoxWatcher boxes;
    MainWindow w;
    w.start();
    EXPECT_EQ(boxes.count("morvixabout"), 1);
    EXPECT_EQ(w.machine().settings.language, 0);
    closeWindow(w);
}

TEST(MainWindow, TheAboutBoxShowsItsRowsInTheCurrentLanguage) {
    ScratchFolder dir;
    BoxWatcher boxes;
    MainWindow w;
    w.start();
    // The language is set straight in the settings, with no call to setLanguageTexts. The about
    // box must therefore look up its texts when it opens and not keep those from start-up.
    w.machine().settings.language = 1;
    QStringList texts;
    QString groupTitle;
    // Gathers the texts while the box exists, since its labels may be gone once command() returns.
    // Pressing the OK button ends the dialog and lets command() go on.
    boxes.answer = [&](QDialog* d) {
        if (d->objectName() != "morvixabout") return false;
        for (QLabel* l : d->findChildren<QLabel*>()) texts << l->text();
        groupTitle = d->findChild<QGroupBox*>("aboutVersion")->title();
        d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        return true;
    };
    w.command(cmdAbout);
    ASSERT_EQ(boxes.count("morvixabout"), 2);  // the first run's, then this one
    EXPECT_EQ(boxes.seen.back().title, " About MORVIX");
    EXPECT_EQ(groupTitle, "MORVIX - Version " + QString::fromStdString(w.version()));
    EXPECT_TRUE(texts.contains("Emulator for Linux of Philips/Radiola/Schneider VG5000\u00b5."));
    EXPECT_EQ(texts.size(), 3);
    closeWindow(w);
}

// The titles are checked before and after the switch in one window, so the texts must be replaced
// in place. Writing the language field is followed by setLanguageTexts(), which renews the title
// and the menus.
TEST(MainWindow, LanguageSwitchChangesTitleAndMenus) {
    ScratchFolder dir;
    BoxWatcher boxes;
    MainWindow w;
    w.start();
    EXPECT_EQ(w.windowTitle(), QString(" MORVIX %1 - Emulateur VG5000\u00b5 Philips/Radiola/Schneider")
                                   .arg(QString::fromStdString(w.version())));
    const MainMenu& menu = w.mainMenu();
    EXPECT_EQ(menu.popups[0]->title(), "&Fichier");
    EXPECT_EQ(menu.item(cmdHardReset)->text(), "D\u00e9marrage \u00e0 froid");
    // Alt and a letter opens one menu, in either language.
    auto mnemonics = [&w] {
        QString letters;
        for (QAction* a : w.menuBar()->actions()) {
            int at = a->text().indexOf('&');
            if (at >= 0) letters += a->text().at(at + 1).toLower();
        }
        return letters.toStdString();
    };
    EXPECT_EQ(mnemonics(), "feota");
    w.machine().settings.language = 1;
    w.setLanguageTexts();
    EXPECT_EQ(mnemonics(), "feoth");
    EXPECT_TRUE(w.windowTitle().endsWith("VG5000\u00b5 emulator"));
    struct Case {
        int popup;
        const char* title;
    };
    // The indexes of popups are not places in the bar: the bar's letters are f, e, o, t, h, while
    // popups[1] is Options and popups[2] is Tools.
    for (Case c : {Case{0, "&File"}, Case{1, "&Options"}, Case{2, "&Tools"}, Case{3, "&Help"}})
        EXPECT_EQ(menu.popups[c.popup]->title(), c.title);
    EXPECT_EQ(menu.item(cmdScreenshot)->text(), "Save screenshot...");
    // The shortcut is checked after the switch because setting new texts must not lose it.
    EXPECT_EQ(menu.item(cmdScreenshot)->shortcut(), QKeySequence(Qt::Key_F12));
    EXPECT_EQ(menu.item(cmdAbout)->text(), "About MORVIX...");
    closeWindow(w);
}

TEST(MainWindow, TheFileMenuHasItsItemsAndSeparatorsInOrder) {
    ScratchFolder dir;
    BoxWatcher boxes;
    MainWindow w;
    w.start();
    std::vector<int> ids;
    // Each action carries its command number as data. Separators are written as 0, so the expected
    // list shows the grouping as well as the order.
    for (QAction* a : w.mainMenu().popups[0]->actions()) ids.push_back(a->isSeparator() ? 0 : a->data().toInt());
    // 9005, the recent files, and 9023, warp, are ours.
    EXPECT_EQ(ids, (std::vector<int>{9001, 9002, 9003, 9004, 9005, 9009, 0, 9010, 9011, 9012, 0, 9020, 9023, 9021, 9022,
                                     0, 9099}));
    // Unload tape and Unload .sd file are greyed with nothing mounted.
    struct Case {
        int id;
        bool enabled;
    };
    // With nothing mounted 9002 and 9004 are the two disabled items. The rest of the list reaches
    // into the other menus as well, to show that greying these two does not spill over.
    for (Case c : {Case{9001, true}, Case{9002, false}, Case{9003, true}, Case{9004, false},
                   Case{9009, true}, Case{9010, true}, Case{9011, true}, Case{9012, true}, Case{9020, true},
                   Case{9021, true}, Case{9022, true}, Case{9099, true}, Case{9101, true}, Case{9202, true},
                   Case{9203, true}, Case{9301, true}, Case{9302, true}})
        EXPECT_EQ(w.mainMenu().item(c.id)->isEnabled(), c.enabled) << c.id;
    closeWindow(w);
}

// Posting puts a notification aside for the window to show later, which is why the test waits
// instead of looking at once. Were row 24 queued and not dropped, a second box would appear within
// the 400 ms and the count would be 2.
TEST(MainWindow, NotificationsAreShownAfterTheTickAndDroppedWhileOneIsUp) {
    ScratchFolder dir;
    BoxWatcher boxes;
    MainWindow w;
    w.start();
    boxes.seen.clear();
    bool posted = false;
    // The posted flag limits the handler to the first message box; should another one come, it is
    // left to the watcher and still counted.
    boxes.answer = [&](QDialog* d) {
        if (d->objectName() != "morvixMessageBox" || posted) return false;
        posted = true;
        // A second notification while the first box is up is lost.
        postNotification(w.machine(), 24);
        // The box stays up for 100 ms so that the second notification has time to be handled while
        // it shows. The dialog is also the timer's context object, so the call is dropped if the
        // dialog is destroyed first.
        QTimer::singleShot(100, d, [d] { d->reject(); });
        return true;
    };
    postNotification(w.machine(), 22);
    waitMs(400);
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].title, " MORVIX - Anomalie");
    EXPECT_TRUE(boxes.seen[0].onTop);
    // The text is made of two rows: row 22, an empty line, then the three lines of advice in row
    // 16.
    EXPECT_EQ(boxes.seen[0].text,
              "Fin de cassette. Rembobinage n\u00e9cessaire.\n\nSi l'anomalie persiste, r\u00e9inititialisez\n"
              "l'ordinateur \u00e9mul\u00e9 ou modifiez les\noptions avant de cliquer sur OK");
    EXPECT_FALSE(w.notices().showing());
    closeWindow(w);
}

TEST(MainWindow, PrintedBytesThatAreLostAreToldOnce) {
    ScratchFolder dir;
    BoxWatcher boxes;
    MainWindow w;
    w.start();
    boxes.seen.clear();
    // The parent folder does not exist, so the printer file cannot be created and the bytes sent
    // below are lost.
    w.machine().printer.path = dir.file("no-such-folder/printer.txt");
    for (uint8_t b : {uint8_t('A'), uint8_t(0x0D), uint8_t('B'), uint8_t(0x0D)}) printerPortWrite(w.machine(), b);
    waitMs(200);
    // A byte sent after the first box was shown fails in the same way, but must not bring up a
    // second one: a program that prints a long listing would otherwise bury the user in boxes.
    printerPortWrite(w.machine(), 'C');
    waitMs(200);
    ASSERT_EQ(boxes.count("morvixMessageBox"), 1);
    EXPECT_TRUE(boxes.seen[0].text.startsWith("Erreur d'\u00e9criture du fichier imprimante")) << boxes.seen[0].text.toStdString();
    closeWindow(w);
}

// The answers and button sets differ by kind, so the kinds are tried one after another in one
// window. The fatal box must come last because it closes that window.
TEST(MainWindow, TheFourKindsOfBoxHaveTheirTitlesIconsAndButtons) {
    ScratchFolder dir;
    BoxWatcher boxes;
    MainWindow w;
    w.start();
    Machine& m = w.machine();
    boxes.seen.clear();

    // Confirmation: the machine stands still while the box is up; OK or Cancel.
    bool pausedDuringBox = false;
    for (bool clickOk : {true, false}) {
        // Reads the paused flag while the box is open, the one moment at which it can be seen from
        // outside. Both buttons are tried, so the result has to come from the button and not from
        // a fixed value.
        boxes.answer = [&](QDialog* d) {
            pausedDuringBox = m.paused;
            auto* box = qobject_cast<QMessageBox*>(d);
            box->button(clickOk ? QMessageBox::Ok : QMessageBox::Cancel)->click();
            return true;
        };
        // Starts each round with the machine running. The check after the box then shows that
        // confirmBox puts the earlier state back on Cancel as well as on OK.
        w.setPausedState(false);
        EXPECT_EQ(w.confirmBox(15), clickOk);
        EXPECT_TRUE(pausedDuringBox);
        EXPECT_FALSE(m.paused);
    }
    ASSERT_EQ(boxes.seen.size(), 2u);
    EXPECT_EQ(boxes.seen[0].title, " MORVIX - Confirmation");
    EXPECT_EQ(boxes.seen[0].text, "Red\u00e9marrage n\u00e9cessaire - Voulez-vous continuer ?");
    EXPECT_EQ(boxes.seen[0].icon, QMessageBox::Warning);
    EXPECT_TRUE(boxes.seen[0].onTop);
    EXPECT_TRUE(boxes.seen[0].hasParent);  // over the main window, as Qt places a box it owns

    // Notification: warning icon, on top.
    boxes.answer = nullptr;
    boxes.seen.clear();
    postNotification(m, 20);
    waitMs(50);
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].icon, QMessageBox::Warning);
    EXPECT_TRUE(boxes.seen[0].onTop);

    // Fatal: the row, the error number on a second line, then the window closes.
    boxes.seen.clear();
    // fatalError shows the value of errno, so it is set directly before the call; a library call
    // in between could change it.
    errno = 5;
    w.fatalError(17);
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].title, " MORVIX - Erreur fatale");
    EXPECT_EQ(boxes.seen[0].text, "Erreur d'enregistrement de la fen\u00eatre\nError #5");
    EXPECT_EQ(boxes.seen[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(boxes.seen[0].onTop);
    // The closing is finished by the event loop, so the state is read after a short wait.
    waitMs(20);
    EXPECT_TRUE(w.isClosed());
    EXPECT_TRUE(std::filesystem::exists(dir.file("morvix.ini")));  // through the normal shutdown
}

// At zoom 100 % the window is narrower than the parts' edges: every part
// still shows the start of its text, within its own room.
TEST(MainWindow, ANarrowStatusBarShowsSomethingOfEachPart) {
    // The status parts are tested without a main window, which allows a width of 336, the
    // picture's width at 100 %. The second and third parts normally end at 360 and 560, beyond
    // this edge.
    StatusParts parts;
    const QStringList texts = {"VG5000 v1.1  16K  4000kHz", "0000/0012 (R) a-long-tape-name.k7",
                               "0000/0067 a-long-card-name.sd"};
    for (int i = 0; i < 3; ++i) parts.setPartText(i, texts[i]);
    parts.resize(336, 20);
    parts.show();
    int left = 0;
    for (int i = 0; i < 3; ++i) {
        auto* label = parts.findChild<QLabel*>(QString("statusPart%1").arg(i));
        // Neighbours may touch but not overlap: left holds the right edge of the part before.
        // QRect::right() is the last pixel inside the rectangle, so this check lets one shared
        // pixel pass.
        EXPECT_GE(label->geometry().left(), left);
        EXPECT_LE(label->geometry().right(), 336);
        // The label may show a shortened text, but it must keep at least the first four characters
        // and the result must fit the label's width. An empty label would fit too, hence both
        // checks.
        EXPECT_TRUE(label->text().startsWith(texts[i].left(4))) << label->text().toStdString();
        EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(label->text()), label->width());
        EXPECT_EQ(parts.partText(i), texts[i]);  // the whole text stays the part's
        left = label->geometry().right();
    }
}

// A desktop font a little larger than the default: in a window wide enough
// each part is as wide as its whole text, which keeps its font.
TEST(MainWindow, WithALargerFontEachPartTakesTheWidthItsTextNeeds) {
    StatusParts parts;
    const QStringList texts = {"VG5000 v1.1  48K  40000kHz", "0000/0012 (W) a-long-tape-name.k7",
                               "0000/0067 a-long-card-name.sd"};
    for (int i = 0; i < 3; ++i) parts.setPartText(i, texts[i]);
    // 1300 pixels leave room for all three texts even at one and a half times the font size, so
    // shortening a text here would be wrong.
    parts.resize(1300, 30);
    parts.show();
    for (double scale : {1.0, 1.25, 1.5}) {
        // Each round starts from the application's font and not from the last one, so the scales
        // do not multiply. The same widget is used throughout and must work out its widths again
        // when its font changes.
        QFont font = QApplication::font();
        font.setPointSizeF(font.pointSizeF() * scale);
        parts.setFont(font);
        waitMs(10);
        int left = 0;
        for (int i = 0; i < 3; ++i) {
            auto* label = parts.findChild<QLabel*>(QString("statusPart%1").arg(i));
            EXPECT_EQ(label->text(), texts[i]) << scale;
            EXPECT_EQ(label->font().pointSizeF(), font.pointSizeF()) << scale << " " << i;
            // The width is measured against contentsRect, the room inside frame and margins; a
            // label as wide as its text but with a margin would still cut the last letter.
            EXPECT_LE(QFontMetrics(font).horizontalAdvance(texts[i]), label->contentsRect().width()) << scale;
            EXPECT_GE(label->geometry().left(), left);
            left = label->geometry().right();
        }
    }
}

TEST(MainWindow, StatusBarShowsMachineAndTapeAndTheMenuFollowsTheTape) {
    ScratchFolder dir;
    BoxWatcher boxes;
    writeBytes(dir.file("GAMES.K7"), std::vector<uint8_t>(6144, 0x55));
    MainWindow w;
    w.start();
    StatusParts* parts = w.statusParts();
    EXPECT_EQ(parts->partText(0), "VG5000 v1.1  16K  4000kHz");
    EXPECT_EQ(parts->partText(1), "");
    EXPECT_EQ(parts->partText(2), "");
    EXPECT_EQ(parts->partText(3), "");
    // The layout is settled by the event loop, so the edges are read after a short wait. The + 1
    // turns the last pixel inside each part into its edge.
    waitMs(20);
    // Part edges at 160, 360 and 560 pixels.
    EXPECT_EQ(parts->findChild<QWidget*>("statusPart0")->geometry().right() + 1, 160);
    EXPECT_EQ(parts->findChild<QWidget*>("statusPart1")->geometry().right() + 1, 360);
    EXPECT_EQ(parts->findChild<QWidget*>("statusPart2")->geometry().right() + 1, 560);

    // Mounting updates the status text and the menu item by itself, with no refresh from the test.
    // 6144 bytes make 12 blocks of 512.
    ASSERT_TRUE(w.media().mountFile(QString::fromStdString(dir.file("GAMES.K7"))));
    EXPECT_EQ(parts->partText(1), "0000/0012 (R) GAMES.K7");
    EXPECT_TRUE(w.mainMenu().item(cmdUnloadTape)->isEnabled());
    // The position is written straight into the tape's state, which tells nobody, so the bar has
    // to be refreshed by hand: 1536 / 512 gives block 3.
    w.machine().tape.media.tapePosition = 1536;
    w.refreshStatusBar();
    EXPECT_EQ(parts->partText(1), "0003/0012 (R) GAMES.K7");
    w.command(cmdUnloadTape);
    EXPECT_EQ(parts->partText(1), "");
    EXPECT_FALSE(w.mainMenu().item(cmdUnloadTape)->isEnabled());
    closeWindow(w);
}

// What a box about a tape says, in each language: the file and the reason in
// its text, as for an SD image; a file with no block on it (a text renamed
// .k7) is mounted with a word that it holds no program; a new empty tape or
// a real one with none.
TEST(MainWindow, TapeBoxesNameTheFileAndTheReasonAndAFileWithoutProgramsIsMountedWithAWarning) {
    struct Case {
        int language;
        const char* reason;
        const char* noProgram;
    };
    for (Case c : {Case{1, "No such file or directory", "No program was found"},
                   Case{0, "aucun fichier ou dossier de ce nom", "Aucun programme"}}) {
        ScratchFolder dir;
        // The language goes through the settings file so that it is in force before start() mounts
        // the files and prepares the boxes.
        Settings s;
        s.language = c.language;
        writeBytes(dir.file("morvix.ini"), encodeSettings(s));
        const std::string text = "10 PRINT \"HELLO\"\n20 GOTO 10\n";
        writeBytes(dir.file("listing.k7"), std::vector<uint8_t>(text.begin(), text.end()));
        writeBytes(dir.file("new.k7"), {});
        // The smallest content that counts as a tape with a program here: a single header of 60
        // bytes, with its two runs of ten equal bytes and the name HELLO between them. The listing
        // has no such runs and so gets the warning.
        std::vector<uint8_t> tape(60, 0);  // one block header
        std::fill(tape.begin(), tape.begin() + 10, 0xD3);
        tape[10] = 0x20;
        std::copy_n("HELLO", 5, tape.begin() + 11);
        std::fill(tape.begin() + 32, tape.begin() + 42, 0xD6);
        writeBytes(dir.file("real.k7"), tape);
        BoxWatcher boxes;
        MainWindow w;
        // The second file is mounted before the first one's box shows: the box
        // keeps the first one's reason all the same.
        w.start({"nope.k7", "listing.k7"});
        ASSERT_TRUE(test::waitFor([&] { return boxes.seen.size() == 2; }, 3000));
        // One over the other: either may be seen first.
        const bool noProgramFirst = boxes.seen.front().objectName == "morvixNoProgramOnTapeBox";
        const test::SeenBox& error = boxes.seen[noProgramFirst ? 1 : 0];
        const test::SeenBox& noProgram = boxes.seen[noProgramFirst ? 0 : 1];
        EXPECT_TRUE(error.text.contains(QString::fromStdString(dir.file("nope.k7")))) << error.text.toStdString();
        EXPECT_TRUE(error.text.contains(QString::fromUtf8(c.reason))) << error.text.toStdString();
        EXPECT_EQ(noProgram.objectName, "morvixNoProgramOnTapeBox");
        EXPECT_TRUE(noProgram.text.contains(QString::fromStdString(dir.file("listing.k7"))));
        EXPECT_TRUE(noProgram.text.startsWith(QString::fromUtf8(c.noProgram))) << noProgram.text.toStdString();
        // A file without a program is a warning and not a refusal: the tape is in the machine and
        // its path is remembered.
        EXPECT_TRUE(w.machine().tape.media.tapeLoaded);
        EXPECT_EQ(w.machine().settings.tapePath, dir.file("listing.k7"));

        // Neither an empty file nor a tape with a header may bring up a box, so the count is still
        // 2 after a wait long enough for a late one.
        ASSERT_TRUE(w.media().openFile(QString::fromStdString(dir.file("new.k7"))));
        ASSERT_TRUE(w.media().openFile(QString::fromStdString(dir.file("real.k7"))));
        waitMs(100);
        EXPECT_EQ(boxes.seen.size(), 2u);
        closeWindow(w);
    }
}

// The name is given relative to the folder but stored as an absolute path, so a later start from
// another folder can still find the tape. The second name has no tape extension and must not push
// out the tape named before it.
TEST(MainWindow, ATapeNamedOnTheCommandLineIsMountedAndRemembered) {
    ScratchFolder dir;
    BoxWatcher boxes;
    writeBytes(dir.file("prog.k7"), std::vector<uint8_t>(100, 1));
    {
        MainWindow w;
        w.start({"prog.k7", "notes.txt"});
        EXPECT_TRUE(w.machine().tape.media.tapeLoaded);
        EXPECT_EQ(w.machine().settings.tapePath, std::filesystem::canonical(dir.file("prog.k7")).string());
        closeWindow(w);
    }
    {
        MainWindow w;  // the hard reset of start-up mounts it again
        // No names are passed this time: the path comes from the settings file that the first
        // window wrote at exit.
        w.start();
        EXPECT_TRUE(w.machine().tape.media.tapeLoaded);
        EXPECT_EQ(w.machine().tape.media.tapeLength, 100);
        closeWindow(w);
    }
}

TEST(MainWindow, LoadTapeGoesThroughTheFileDialog) {
    ScratchFolder dir;
    writeBytes(dir.file("side-a.k7"), std::vector<uint8_t>(1024, 7));
    BoxWatcher boxes;
    MainWindow w;
    w.start();
    // Runs while the file dialog is open inside command(). It checks the filter and the suffix,
    // types the name and asks for acceptance.
    boxes.answer = [&](QDialog* d) {
        auto* fd = qobject_cast<QFileDialog*>(d);
        if (!fd) return false;
        EXPECT_TRUE(fd->nameFilters().first().startsWith("K7 Files"));
        EXPECT_EQ(fd->defaultSuffix(), "k7");
        test::enterFileName(fd, dir.file("side-a.k7"));
        // accept() is protected in QFileDialog, so it is invoked by name. Queuing it lets this
        // handler return before the dialog closes.
        QMetaObject::invokeMethod(fd, "accept", Qt::QueuedConnection);
        return true;
    };
    w.command(cmdLoadTape);
    EXPECT_TRUE(w.machine().tape.media.tapeLoaded);
    EXPECT_EQ(w.machine().tape.media.tapeLength, 1024);
    // Cancelling the dialog leaves no tape.
    boxes.answer = nullptr;
    // The tape from the first dialog is taken out even though the second dialog is cancelled:
    // asking for another tape ejects the one that is in.
    w.command(cmdLoadTape);
    EXPECT_FALSE(w.machine().tape.media.tapeLoaded);
    closeWindow(w);
}

TEST(MainWindow, ZoomSizesThePictureAndFollowsAWindowResizedByHand) {
    ScratchFolder dir;
    BoxWatcher boxes;
    {
        MainWindow w;
        w.start();
        // In this mode the picture takes the whole area, so its size follows the window exactly. A
        // mode that keeps the shape would leave borders and upset the sizes below.
        w.options().setPictureFit(PictureFit::fill);  // the picture is the window's; kept shapes are tested apart
        waitMs(20);
        EXPECT_EQ(w.screen()->size(), QSize(672, 540));
        // Measures what the menu and status bars take, since this depends on the desktop's style
        // and font, and adds it to the wanted picture height.
        int bars = w.height() - w.screen()->height();
        w.resize(500, 400 + bars);
        waitMs(50);
        EXPECT_EQ(w.screen()->size(), QSize(500, 400));
        closeWindow(w);
    }
    Settings back;
    ASSERT_TRUE(loadSettingsFile(dir.file("morvix.ini"), back));
    // Same rounding as in the zoom functions: (50000 + 168) / 336 = 149 and (40000 + 135) / 270 =
    // 148. The zoom is taken from the picture, not from the window with its bars.
    EXPECT_EQ(back.zoomWidthPercent, (500 * 100 + 168) / 336);
    EXPECT_EQ(back.zoomHeightPercent, (400 * 100 + 135) / 270);
}

// The two zooms differ from each other and from the default, so neither the maximised size nor a
// fallback to 200 could pass for them.
TEST(MainWindow, ClosingWhileMaximisedSavesTheZoomOfTheNormalWindow) {
    ScratchFolder dir;
    BoxWatcher boxes;
    writeBytes(dir.file("morvix.ini"), iniWith([](Settings& s) {
                   s.zoomWidthPercent = 100;
                   s.zoomHeightPercent = 150;
               }));
    {
        MainWindow w;
        w.start();
        waitMs(20);
        EXPECT_EQ(w.screen()->size(), QSize(336, 405));
        w.showMaximized();
        waitMs(50);
        // Confirms that the window really grew; if maximising had no effect, the check of the
        // saved zoom would prove nothing.
        EXPECT_GT(w.screen()->width(), 336);
        closeWindow(w);
    }
    Settings back;
    ASSERT_TRUE(loadSettingsFile(dir.file("morvix.ini"), back));
    EXPECT_EQ(back.zoomWidthPercent, 100);
    EXPECT_EQ(back.zoomHeightPercent, 150);
}

// The foreign file comes first, while no tape is in, so a wrongly accepted drop would show. The
// capital letters in .K7 check that the extension is compared without regard to case.
TEST(MainWindow, ADroppedTapeIsMountedAndForeignFilesAreRefused) {
    ScratchFolder dir;
    BoxWatcher boxes;
    writeBytes(dir.file("dropped.K7"), std::vector<uint8_t>(2048, 9));
    writeBytes(dir.file("notes.odt"), {1});
    MainWindow w;
    w.start();
    auto drop = [&](const std::string& path) { return test::dropFile(w, path); };
    EXPECT_FALSE(drop(dir.file("notes.odt")));
    EXPECT_FALSE(w.machine().tape.media.tapeLoaded);
    EXPECT_TRUE(drop(dir.file("dropped.K7")));
    EXPECT_TRUE(w.machine().tape.media.tapeLoaded);
    EXPECT_EQ(w.machine().tape.media.tapeLength, 2048);
    // A dropped tape takes the same path to the status bar as one opened from the menu: 2048 bytes
    // are 4 blocks, and it is write-protected.
    EXPECT_EQ(w.statusParts()->partText(1), "0000/0004 (R) dropped.K7");
    closeWindow(w);
}

TEST(MainWindow, FullScreenHidesTheBarsAndLeavingRestoresThem) {
    ScratchFolder dir;
    BoxWatcher boxes;
    MainWindow w;
    w.start();
    w.setFullScreen(true);
    // The second call must not take the full-screen state for the one to go back to; otherwise
    // leaving would bring back a window without its bars.
    w.setFullScreen(true);  // the second call changes nothing
    waitMs(30);
    EXPECT_TRUE(w.fullScreenMode());
    EXPECT_TRUE(w.isFullScreen());
    EXPECT_FALSE(w.menuBar()->isVisible());
    EXPECT_FALSE(w.statusBar()->isVisible());
    EXPECT_EQ(w.screen()->size(), w.size());  // the picture fills the screen
    // Changes a value the bar shows while the bar is hidden. The old text must stay until full
    // screen ends, and leaving must then bring the bar up to date without another call from here.
    w.machine().settings.cpuKhz = 1234;
    w.refreshStatusBar();  // skipped in full screen
    EXPECT_EQ(w.statusParts()->partText(0), "VG5000 v1.1  16K  4000kHz");
    w.setFullScreen(false);
    waitMs(30);
    EXPECT_FALSE(w.isFullScreen());
    EXPECT_TRUE(w.menuBar()->isVisible());
    EXPECT_TRUE(w.statusBar()->isVisible());
    EXPECT_EQ(w.statusParts()->partText(0), "VG5000 v1.1  16K  1234kHz");
    closeWindow(w);
}

// What is painted: with MAT bit 7 lines 5 to 139 fill the window, each
// shown on four window lines at 200 %; without it, every line on two.
TEST(MainWindow, DoubleHeightShowsTheUpperHalfOfThePicture) {
    ScratchFolder dir;
    BoxWatcher boxes;
    MainWindow w;
    w.start();
    // A running machine would draw over the test pattern before it is grabbed, so it is paused and
    // given a moment to finish what is already under way.
    w.setPausedState(true);
    waitMs(20);
    Machine& m = w.machine();
    // Each line its own colour: red and green carry the line number.
    auto colourOf = [](int line) { return uint32_t((line & 0xFF) << 16 | (line >> 8) << 8 | 0x40); };
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x) m.video.screen.pixels[y * screenWidth + x] = colourOf(y);
    for (bool doubleHeight : {true, false}) {
        SCOPED_TRACE(doubleHeight);
        m.video.videoRegs[regMAT] = doubleHeight ? 0x80 : 0x00;
        // Presents the changed pixels and register by hand, as the paused machine produces no
        // frames.
        w.presentFrame();
        QImage shot = w.screen()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shot.size(), QSize(672, 540));
        int wrong = 0;
        for (int y = 0; y < 540; ++y) {
            int line = doubleHeight ? 5 + y / 4 : y / 2;
            // The left edge, the middle and the right edge are enough, since a line has one
            // colour. Counting the misses gives one failure per picture instead of hundreds.
            for (int x : {0, 335, 671}) wrong += (shot.pixel(x, y) & 0xFFFFFF) != colourOf(line);
        }
        EXPECT_EQ(wrong, 0);
    }
    closeWindow(w);
}

// Uses the same paused set-up as the test before, with a pattern that changes across as well as
// down, so blending in either direction is caught.
TEST(MainWindow, TheStretchedPictureKeepsDotsSharp) {
    ScratchFolder dir;
    BoxWatcher boxes;
    MainWindow w;
    w.start();
    w.setPausedState(true);
    waitMs(20);
    // One colour per EF9345 dot (3 pixels) and line: at 200 % each dot must
    // cover exactly 2 x 2 window pixels, with no blending between them.
    Machine& m = w.machine();
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x)
            m.video.screen.pixels[y * screenWidth + x] = ((x / 3 + y) & 1) ? 0xFF0000 : 0x0000FF;
    w.presentFrame();
    QImage shot = w.screen()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shot.size(), QSize(672, 540));
    int wrong = 0;
    for (int y = 0; y < 540; ++y)
        for (int x = 0; x < 672; ++x) {
            // The same chessboard seen from the window: a dot is 3 pixels wide in the picture and
            // 2 in the window, and a line is 1 high there and 2 here. Window pixel (671, 0) thus
            // belongs to dot 335.
            QRgb expected = (((x / 2) + (y / 2)) & 1) ? qRgb(255, 0, 0) : qRgb(0, 0, 255);
            wrong += shot.pixel(x, y) != expected;
        }
    EXPECT_EQ(wrong, 0);
    closeWindow(w);
}

TEST(MainWindow, AGrabAfterBootShowsThePictureMenuAndStatusBar) {
    ScratchFolder dir;
    BoxWatcher boxes;
    MainWindow w;
    w.start();
    waitMs(2500);  // the ROM's start-up screen
    // Grabs the whole window with its bars and keeps the image in the test's output folder, where
    // a person can look at it. The test itself checks just the width of this one.
    QImage shot = w.grab().toImage();
    EXPECT_TRUE(shot.save(SHELL_TEST_OUTPUT_DIR "/main-window-after-boot.png"));
    EXPECT_EQ(shot.width(), 672);
    // The picture on screen is the last presented frame, dot for dot.
    w.setPausedState(true);
    w.presentFrame();
    QImage picture = w.screen()->grab().toImage();
    const QImage& frame = w.screen()->frame();
    int wrong = 0;
    for (int y = 0; y < 540; y += 7)
        for (int x = 0; x < 672; x += 5)
            wrong += (picture.pixel(x, y) & 0xFFFFFF) != (frame.pixel(x * 3 / 2, y / 2) & 0xFFFFFF);
    EXPECT_EQ(wrong, 0);
    // The status bar's first part holds its whole text.
    QLabel* part0 = w.statusParts()->findChild<QLabel*>("statusPart0");
    EXPECT_LE(QFontMetrics(part0->font()).horizontalAdvance(part0->text()), 160);
    closeWindow(w);
}

// Walks through two attempts to exit in one window. The first is cancelled and must leave
// everything as it was, so that the second finds the recording still waiting to be saved.
TEST(MainWindow, ExitWithATapeThatCannotBeWrittenBackAsksFirst) {
    ScratchFolder dir;
    writeBytes(dir.file("rec.k7"), std::vector<uint8_t>(512, 3));
    BoxWatcher boxes;
    MainWindow w;
    w.start({"rec.k7"});
    Machine& m = w.machine();
    ASSERT_TRUE(m.tape.media.tapeLoaded);
    // Stands in for a recording: the image is changed and marked as dirty together, since it is
    // the flag that tells the exit there is something to write. The path is then pointed at a
    // folder that does not exist, so the write must fail.
    m.tape.media.tapeImage[0] = 0x99;
    m.tape.media.tapeDirty = true;
    m.settings.tapePath = "/nonexistent-folder/rec.k7";  // cannot be written back

    // First: the user stays in the program.
    boxes.answer = test::clickInBox("morvixDirtyTapeBox", "cancelExit");
    w.close();
    waitMs(20);
    EXPECT_EQ(boxes.count("morvixDirtyTapeBox"), 1);
    EXPECT_TRUE(w.isVisible());
    // Cancelling keeps the flag set. If it were cleared, the next exit would drop the recording
    // without a question.
    EXPECT_TRUE(m.tape.media.tapeDirty);

    // Then: saves it elsewhere and leaves.
    std::string elsewhere = dir.file("rescued.k7");
    boxes.answer = test::clickInBox("morvixDirtyTapeBox", "saveElsewhere", elsewhere);
    w.close();
    waitMs(20);
    EXPECT_FALSE(w.isVisible());
    std::vector<uint8_t> saved = readBytes(elsewhere);
    ASSERT_EQ(saved.size(), 512u);
    // The changed byte proves that the image in memory was saved and not a copy of the file it was
    // loaded from.
    EXPECT_EQ(saved[0], 0x99);
    Settings back;
    ASSERT_TRUE(loadSettingsFile(dir.file("morvix.ini"), back));
    // The settings are written after the tape has found its new place, so the next start mounts
    // the rescued file and not the path that failed.
    EXPECT_EQ(back.tapePath, elsewhere);
}

// Each round records on the tape, changes the file on disk behind the program's back, and takes
// one of the four answers: stay, keep the file, save elsewhere, overwrite. The count of boxes goes
// up by one each time, which shows that no answer is remembered for the next round.
TEST(MainWindow, ATapeFileChangedByAnotherProgramIsNeverOverwrittenWithoutAsking) {
    ScratchFolder dir;
    writeBytes(dir.file("rec.k7"), std::vector<uint8_t>(512, 3));
    BoxWatcher boxes;
    MainWindow w;
    w.start({"rec.k7"});
    Machine& m = w.machine();
    const std::string path = m.settings.tapePath;
    // Changes the first byte of the image in memory and marks the tape as dirty, without touching
    // the file. A different byte each round tells the recordings apart.
    auto record = [&m](uint8_t b) {
        m.tape.media.tapeImage[0] = b;
        m.tape.media.tapeDirty = true;
    };
    record(0x99);
    // The other program's file has 600 bytes instead of 512, so it differs from the mounted one in
    // length as well as content.
    std::vector<uint8_t> theirs(600, 5);  // a second emulator saved on the same tape
    writeBytes(path, theirs);

    // Unload: asked; the user stays, and both recordings are kept.
    QString keepText, detail;
    // Reads the button's label and the detail text while the box is open, then chooses to stay.
    // The texts are copied into the test's own strings because the box may be gone after the
    // click.
    boxes.answer = [&keepText, &detail](QDialog* d) {
        if (d->objectName() != "morvixDirtyTapeBoxChanged") return false;
        keepText = d->findChild<QPushButton*>("discardTape")->text();
        detail = qobject_cast<QMessageBox*>(d)->informativeText();
        d->findChild<QPushButton*>("cancelExit")->click();
        return true;
    };
    w.command(cmdUnloadTape);
    EXPECT_EQ(boxes.count("morvixDirtyTapeBoxChanged"), 1);
    EXPECT_EQ(keepText, QString::fromUtf8("Garder le fichier, abandonner les modifications de la cassette"));
    EXPECT_EQ(detail, QString::fromStdString(path));  // the reason is said once, in the box's language
    // Staying cancels the unloading as well: the tape is still in, still dirty, and the file on
    // disk is untouched.
    EXPECT_TRUE(m.tape.media.tapeLoaded);
    EXPECT_TRUE(m.tape.media.tapeDirty);
    EXPECT_EQ(readBytes(path), theirs);
    // Unload again, keeping the file: the tape's change goes.
    boxes.answer = test::clickInBox("morvixDirtyTapeBoxChanged", "discardTape");
    w.command(cmdUnloadTape);
    EXPECT_EQ(boxes.count("morvixDirtyTapeBoxChanged"), 2);
    EXPECT_FALSE(m.tape.media.tapeLoaded);
    EXPECT_EQ(readBytes(path), theirs);

    // Changed again and saved elsewhere: the dialog offers the first free
    // name beside the file, and the file left alone leaves Recent files.
    ASSERT_TRUE(w.media().openFile(QString::fromStdString(path)));
    record(0x55);
    theirs[2] = 7;
    writeBytes(path, theirs);
    // Takes the first candidate name, so the dialog has to move on from rec-1.k7 and offer
    // rec-2.k7.
    writeBytes(dir.file("rec-1.k7"), {1});
    QString offered;
    auto choose = test::chooseInDialog(dir.file("rec-2.k7"),
                                       [&offered](QFileDialog* fd) { offered = fd->selectedFiles().value(0); });
    // Two dialogs follow each other here: the box about the changed file is answered first, and
    // the file dialog it opens is passed to choose, which notes the name on offer and accepts
    // rec-2.k7.
    boxes.answer = [&choose](QDialog* d) {
        if (d->objectName() != "morvixDirtyTapeBoxChanged") return choose(d);
        d->findChild<QPushButton*>("saveElsewhere")->click();
        return true;
    };
    w.command(cmdUnloadTape);
    EXPECT_EQ(offered, QString::fromStdString(dir.file("rec-2.k7")));
    EXPECT_EQ(readBytes(dir.file("rec-2.k7"))[0], 0x55);
    EXPECT_EQ(readBytes(path), theirs);
    const auto& recent = w.options().settings().recent;
    ASSERT_FALSE(recent.empty());
    // The newest entry stands first. The tape now lives in rec-2.k7, so the old path must be gone
    // and not just moved down.
    EXPECT_EQ(recent[0], (RecentFile{RecentKind::tape, dir.file("rec-2.k7")}));
    EXPECT_EQ(std::count(recent.begin(), recent.end(), RecentFile{RecentKind::tape, path}), 0);

    // At exit, changed again: overwritten because the user says so.
    ASSERT_TRUE(w.media().openFile(QString::fromStdString(path)));
    // The tape mounted last has 5 at index 1 and 7 at index 2. After that the file on disk gets 6
    // at index 1, which makes the two tell apart.
    record(0x77);
    theirs[1] = 6;
    writeBytes(path, theirs);
    boxes.answer = test::clickInBox("morvixDirtyTapeBoxChanged", "overwriteFile");
    w.close();
    waitMs(20);
    EXPECT_EQ(boxes.count("morvixDirtyTapeBoxChanged"), 4);
    EXPECT_FALSE(w.isVisible());
    std::vector<uint8_t> back = readBytes(path);
    ASSERT_EQ(back.size(), 600u);
    // Byte 0 is the recording, and byte 1 is 5 as it was when the tape was mounted, not the 6
    // written since. The whole image replaced the file; the two were not merged.
    EXPECT_EQ(back[0], 0x77);
    EXPECT_EQ(back[1], 5);
    EXPECT_EQ(boxes.count("morvixMessageBox"), 0);
}

TEST(MainWindow, GenuineFirmwareInTheFirmwareFolderIsUsedAndAWrongSizeNamed) {
    ScratchFolder dir;
    writeBytes(dir.file("morvix.ini"), encodeSettings(Settings{}));
    std::filesystem::create_directory(dir.file("firmware"));
    std::vector<uint8_t> rom(16384);
    // A made-up pattern in place of a real ROM. As 7 is odd, 256 bytes in a row hold each byte
    // value once, so a shifted or repeated copy would not match.
    for (size_t i = 0; i < rom.size(); ++i) rom[i] = uint8_t(i * 7 + 3);
    writeBytes(dir.file("firmware/basic10.rom"), rom);
    // 100 bytes is not the size of a character ROM. The box must name this file, while basic10.rom
    // beside it is still used.
    writeBytes(dir.file("firmware/chargen.rom"), std::vector<uint8_t>(100, 0));
    BoxWatcher boxes;
    MainWindow w;
    w.start();
    ASSERT_EQ(boxes.count("morvixFirmwareBox"), 1);
    for (const test::SeenBox& box : boxes.seen) {
        if (box.objectName == "morvixFirmwareBox") {
            EXPECT_TRUE(box.text.contains("chargen.rom")) << box.text.toStdString();
        }
    }
    const Memory& mem = w.machine().mem;
    // Compares one page, 0x100 to 0x1FF, of the slot that the file belongs to. The pattern has 3
    // at offset 0x100, and the other BASIC slot must not show it there.
    EXPECT_TRUE(std::equal(rom.begin() + 0x100, rom.begin() + 0x200, mem.basic10Rom + 0x100));
    EXPECT_NE(mem.basic11Rom[0x100], rom[0x100]);  // the other slot keeps ours
    closeWindow(w);
}

// Accepting drops has to be switched on for a widget in Qt; without it the desktop would not
// deliver a dragged tape to the window at all.
TEST(MainWindow, TheWindowCarriesItsIconAndAcceptsDroppedTapes) {
    ScratchFolder dir;
    BoxWatcher boxes;
    MainWindow w;
    w.start();
    EXPECT_FALSE(w.windowIcon().isNull());
    EXPECT_TRUE(w.acceptDrops());
    closeWindow(w);
}

}  // namespace
}  // namespace morvix
