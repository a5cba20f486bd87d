// The settings dialog as the user drives it: its buttons, Apply and OK in
// their order, the reboot question for a new ROM or RAM size, Cancel.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <tuple>

#include "dialog_test_support.h"
#include "host/qt_screen.h"
#include "persistence/settings_file.h"
#include "shell/debugger_dialog.h"
#include "shell/graphic_keyboard.h"
#include "shell/help_window.h"
#include "shell/languages.h"
#include "shell/main_window.h"
#include "shell/message_boxes.h"
#include "shell/texts.h"
#include "shell/settings_dialog.h"
#include "shell/status_bar.h"
#include "shell/tape_unit_dialog.h"
#include "shell_test_support.h"

namespace morvix {
namespace {

using test::BoxWatcher;
using test::ScratchFolder;

// Drives the settings dialog through its named controls and checks the result in the machine's
// settings, the window's title, menus and status bar, and the dialog itself. A test either builds
// a SettingsDialog on the running window and clicks its buttons directly, or sends cmdSettings,
// which blocks until the dialog closes. Modal boxes are answered by the callback in boxes.answer,
// so it must be set before the click or command that opens one; it returns true once it has dealt
// with the dialog it was given. Each test starts from a fresh folder, window and question count.
class SettingsDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        Settings s;
        s.language = 0;
        // Written before the window starts, so that the tests begin in French (0) and not in the
        // language a first start would pick from the system. The French titles and the reboot
        // question matched below rely on this.
        test::writeBytes(dir.file("morvix.ini"), encodeSettings(s));
        window.start();
    }
    // The short wait lets the event loop deal with what closing set off while the members still
    // exist.
    void TearDown() override {
        window.close();
        test::waitMs(10);
    }
    // Finds a control by object name and type; findChild gives null if either does not match. A
    // function that returns a value cannot use ASSERT, so the failure only records the name and
    // the pointer goes back to the caller, null or not.
    template <class T>
    T* control(SettingsDialog& d, const char* name) {
        T* c = d.findChild<T*>(name);
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // click() runs the connected slots before it returns, so their effect can be checked on the
    // next line. It does nothing on a disabled button.
    void click(SettingsDialog& d, const char* name) { control<QPushButton>(d, name)->click(); }
    QString text(SettingsDialog& d, const char* name) { return control<QLineEdit>(d, name)->text(); }

    // Answers the reboot question with OK or Cancel, counting the questions.
    void answerReboot(bool ok) {
        // The lambda runs long after answerReboot has returned, hence the copy of ok. A later call
        // replaces the answer but goes on with the same count.
        boxes.answer = [this, ok](QDialog* d) {
            auto* box = qobject_cast<QMessageBox*>(d);
            // The question is known only by its French text, so a test using this answer must
            // leave the dialog in French. Any other dialog is refused with false.
            if (!box || box->text() != QString::fromUtf8("Red\u00e9marrage n\u00e9cessaire - Voulez-vous continuer ?"))
                return false;
            ++rebootQuestions;
            box->button(ok ? QMessageBox::Ok : QMessageBox::Cancel)->click();
            return true;
        };
    }

    // Members are destroyed in reverse order: the window goes first, while the box watcher and the
    // folder are still there.
    ScratchFolder dir;
    BoxWatcher boxes;
    MainWindow window;
    int rebootQuestions = 0;
};

TEST_F(SettingsDialogTest, FrequencyAndVolumeButtonsStepWithinTheirBounds) {
    struct Frequency {
        const char* shown;
        const char* button;
        const char* expected;
    };
    // The limits are 400 and 40000: half of 700 is 350 and is raised to 400, twice 25000 is 50000
    // and is cut to 40000. An empty field ends at the lower limit, and the standard button gives
    // 4000 whatever was shown.
    const Frequency frequencies[] = {
        {"3000", "frequencyTwice", "6000"},   {"25000", "frequencyTwice", "40000"},
        {"700", "frequencyHalve", "400"},     {"400", "frequencyDown", "400"},
        {"4001", "frequencyDown", "4000"},    {"40000", "frequencyUp", "40000"},
        {"39999", "frequencyUp", "40000"},    {"", "frequencyHalve", "400"},
        {"12345", "frequencyStandard", "4000"},
    };
    SettingsDialog d(window);
    for (const Frequency& c : frequencies) {
        control<QLineEdit>(d, "frequency")->setText(c.shown);
        click(d, c.button);
        EXPECT_EQ(text(d, "frequency"), c.expected) << c.shown << " " << c.button;
    }

    struct Volume {
        int start;
        const char* button;
        int expected;
    };
    for (Volume c : {Volume{8, "volumeUp", 9}, Volume{9, "volumeUp", 9}, Volume{0, "volumeDown", 0},
                     Volume{4, "volumeDown", 3}}) {
        // The dialog reads the volume when it is built, so each case sets it first and then opens
        // a new dialog.
        window.machine().settings.soundVolume = c.start;
        SettingsDialog v(window);
        // Eight strokes stand for one step: volume 9 shows 72 strokes, volume 0 an empty bar.
        EXPECT_EQ(text(v, "volumeBar"), QString(8 * c.start, '|'));
        v.findChild<QPushButton*>(c.button)->click();
        // The clicked volume is held in the dialog until it is applied; the bar already follows
        // it.
        EXPECT_EQ(v.pendingVolume(), c.expected) << c.start << " " << c.button;
        EXPECT_EQ(text(v, "volumeBar"), QString(8 * c.expected, '|'));
        EXPECT_FALSE(v.findChild<QLineEdit*>("volumeBar")->isEnabled());
    }
    // The last case starts at 4 and steps down to 3, so a button that applied its step would leave
    // 3 here.
    EXPECT_EQ(window.machine().settings.soundVolume, 4);  // the buttons alone apply nothing
}

// The level must stand out of the bar's ground as plainly as text does: the
// bar is drawn, and its darkest and lightest pixels compared (the contrast
// ratio of the WCAG, 4.5 for text).
TEST_F(SettingsDialogTest, TheVolumeLevelStandsOutOfItsBar) {
    // Relative luminance from 0 for black to 1 for white. Each channel is made linear before it is
    // weighted, because the contrast ratio is defined on linear light.
    auto luminance = [](QRgb c) {
        auto channel = [](int v) {
            double x = v / 255.0;
            return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
    };
    // The highest volume draws the most strokes, which gives the sampled area both stroke and
    // ground pixels. It must be set before the dialog is built.
    window.machine().settings.soundVolume = 9;
    SettingsDialog d(window);
    d.show();
    QLineEdit* bar = control<QLineEdit>(d, "volumeBar");
    QImage picture = bar->grab().toImage();
    // Inside the frame, around the middle line, where the strokes are.
    double darkest = 1, lightest = 0;
    // Only the middle third is read, for example rows 8 to 15 of a bar 24 high, so the frame's own
    // colours do not count as contrast.
    for (int y = picture.height() / 3; y < picture.height() * 2 / 3; ++y)
        for (int x = 6; x < picture.width() - 6; ++x) {
            double l = luminance(picture.pixel(x, y));
            darkest = std::min(darkest, l);
            lightest = std::max(lightest, l);
        }
    // Equal colours give 1, black on white 1.05 / 0.05 = 21. If the loops read no pixel, the
    // starting values give 0.05 / 1.05 and the test fails as well.
    EXPECT_GE((lightest + 0.05) / (darkest + 0.05), 4.5);
}

TEST_F(SettingsDialogTest, ApplyInTheOtherLanguageChangesTheDialogTheTitleAndTheMenus) {
    SettingsDialog d(window);
    d.show();
    EXPECT_EQ(d.windowTitle(), " MORVIX - Param\u00e8tres");
    EXPECT_EQ(control<QPushButton>(d, "apply")->text(), "Appliquer");
    control<QRadioButton>(d, "languageEnglish")->setChecked(true);
    click(d, "apply");
    EXPECT_TRUE(d.isVisible());  // Apply keeps the dialog open
    EXPECT_EQ(d.windowTitle(), " MORVIX - Settings");
    EXPECT_EQ(control<QPushButton>(d, "apply")->text(), "Apply");
    EXPECT_EQ(control<QCheckBox>(d, "writeEnabled")->text(), "Write enabled");
    EXPECT_TRUE(window.windowTitle().endsWith("VG5000\u00b5 emulator"));
    EXPECT_EQ(window.mainMenu().popups[0]->title(), "&File");
    EXPECT_EQ(window.mainMenu().item(cmdSettings)->text(), "Settings...");
    // A new language needs no reset, so Apply must not ask for one.
    EXPECT_EQ(rebootQuestions, 0);
}

// Each language the build holds is offered, and Apply switches the dialog,
// the title, the menus and the boxes to it at once.
TEST_F(SettingsDialogTest, EveryLanguageIsOfferedAndTakesOverOnApply) {
    struct Case {
        const char* button;
        int language;
        const char* dialogTitle;
        const char* fileMenu;
        const char* settingsItem;
        const char* warningTitle;
    };
    // The window starts in French, so French comes last: every row is then a real change of
    // language.
    const Case cases[] = {
        {"languageItalian", languageItalian, " MORVIX - Impostazioni", "&File", "Impostazioni...", " MORVIX - Avviso"},
        {"languageEnglish", languageEnglish, " MORVIX - Settings", "&File", "Settings...", " MORVIX - Warning"},
        {"languageFrench", languageFrench, " MORVIX - Param\u00e8tres", "&Fichier", "Param\u00e8tres...",
         " MORVIX - Anomalie"},
    };
    SettingsDialog d(window);
    d.show();
    // The unnamed search takes the first group box, which must be the one with the languages. The
    // count ties the table to the dialog: a language added without a row here fails.
    EXPECT_EQ(d.findChild<QGroupBox*>()->findChildren<QRadioButton*>().size(), std::size(cases));
    for (const Case& c : cases) {
        control<QRadioButton>(d, c.button)->setChecked(true);
        click(d, "apply");
        EXPECT_EQ(window.machine().settings.language, c.language);
        EXPECT_EQ(d.windowTitle().toStdString(), c.dialogTitle);
        EXPECT_EQ(window.mainMenu().popups[0]->title().toStdString(), c.fileMenu);
        EXPECT_EQ(window.mainMenu().item(cmdSettings)->text().toStdString(), c.settingsItem);
        // No box is opened for this; the title is looked up in the text table under the language
        // just applied.
        EXPECT_EQ(qtText(rowWarningTitle, window.machine().settings.language).toStdString(), c.warningTitle);
        // Each language names itself and the others in the dialog's language.
        EXPECT_EQ(control<QRadioButton>(d, "languageItalian")->text(),
                  c.language == languageItalian ? "Italiano" : c.language == languageFrench ? "Italien" : "Italian");
    }
}

// Every tool window open at the time speaks the new language after Apply.
TEST_F(SettingsDialogTest, ApplyInTheOtherLanguageRetitlesTheOpenWindows) {
    boxes.answer = [](QDialog*) { return true; };  // the windows stay open
    for (int id : {cmdGraphicKeyboard, cmdTapeUnit, cmdHelp, cmdDebugger}) window.command(id);
    // The pointers are used without further checks below, so the test stops here if a window did
    // not open.
    ASSERT_TRUE(window.tools().graphicKeyboard() && window.tools().tapeUnit() && window.tools().help() && window.tools().debugger());
    SettingsDialog d(window);
    control<QRadioButton>(d, "languageEnglish")->setChecked(true);
    click(d, "apply");
    EXPECT_TRUE(window.tools().graphicKeyboard()->windowTitle().startsWith(" MORVIX - VG5000 keyboard"))
        << window.tools().graphicKeyboard()->windowTitle().toStdString();
    EXPECT_EQ(window.tools().tapeUnit()->windowTitle(), " MORVIX - Tape unit");
    EXPECT_EQ(window.tools().help()->windowTitle(), qtText(8, 1));  // the help title
    QStringList help;
    for (int i = 0; i < window.tools().help()->list()->count(); ++i) help << window.tools().help()->list()->item(i)->text();
    // The whole list is compared, so lines left over from the French help would fail as well as
    // missing English ones.
    EXPECT_EQ(help, helpLines(helpText(1)));
    DebuggerDialog* debugger = window.tools().debugger();
    EXPECT_EQ(debugger->windowTitle(), " MORVIX - Debugger");
    EXPECT_EQ(debugger->findChild<QPushButton*>("runToBreakpoint")->text(), "Run to the breakpoint");
    EXPECT_EQ(debugger->findChild<QCheckBox*>("disabled")->text(), "Disabled");
    QStringList shown;
    // Group titles and labels are gathered into one list, so the texts can be looked for without
    // knowing which widget holds them.
    for (auto* g : debugger->findChildren<QGroupBox*>()) shown << g->title();
    for (auto* l : debugger->findChildren<QLabel*>()) shown << l->text();
    for (const char* english : {"Z80 microprocessor registers", "Execution", "Breakpoint", "Value", "Byte",
                                "In every listboxes : double-clic to copy selected data to clipboard"})
        EXPECT_TRUE(shown.contains(english)) << english;
    // Finding the English texts does not rule out a group still in French, so one French title is
    // checked to be gone.
    EXPECT_FALSE(shown.contains(QString::fromUtf8("Ex\u00e9cution")));
    debugger->close();
}

TEST_F(SettingsDialogTest, ADeclinedRebootKeepsRomAndRamAndAppliesTheRest) {
    answerReboot(false);
    Machine& m = window.machine();
    SettingsDialog d(window);
    control<QRadioButton>(d, "ram48")->setChecked(true);
    control<QLineEdit>(d, "frequency")->setText("8000");
    control<QCheckBox>(d, "tapeSound")->setChecked(false);
    click(d, "apply");
    EXPECT_EQ(rebootQuestions, 1);
    EXPECT_EQ(m.settings.ramSizeIndex, 0);
    // RAM begins at 0x4000, so 16K ends at 0x4000 + 0x4000 - 1 = 0x7FFF: the declined 48K did not
    // reach the memory either.
    EXPECT_EQ(m.mem.ramTop, 0x7FFF);
    EXPECT_EQ(m.settings.cpuKhz, 8000);
    EXPECT_FALSE(m.settings.tapeSound);
    // Shows that the new frequency reached the scheduler and not just the settings. The division
    // is in whole numbers: 160000 / 31 gives 5161.
    EXPECT_EQ(m.sched.rowPeriod, 8000 * 20 / 31);
    EXPECT_EQ(window.statusParts()->partText(0), "VG5000 v1.1  16K  8000kHz");
    // The radio button still shows the declined choice: applying asks again.
    EXPECT_TRUE(control<QRadioButton>(d, "ram48")->isChecked());
    click(d, "apply");
    EXPECT_EQ(rebootQuestions, 2);
    // Nothing to ask when ROM and RAM stay.
    control<QRadioButton>(d, "ram16")->setChecked(true);
    click(d, "apply");
    EXPECT_EQ(rebootQuestions, 2);
}

TEST_F(SettingsDialogTest, OutOfRangeNumbersAreClampedWhenApplied) {
    struct Case {
        const char* frequency;
        int khz;
        const char* zoom;
        int percent;
    };
    Machine& m = window.machine();
    // Under 100 % the window would be too small to reach its menu.
    for (Case c : {Case{"", 400, "0", 100}, Case{"99999", 40000, "999", 999}, Case{"399", 400, "150", 150},
                   Case{"40001", 40000, "", 100}, Case{"4000", 4000, "99", 100}}) {
        SettingsDialog d(window);
        // setText does not go through the field's validator, so values that could not be typed,
        // such as 99999, still reach Apply and test its own limits.
        control<QLineEdit>(d, "frequency")->setText(c.frequency);
        control<QLineEdit>(d, "zoomWidth")->setText(c.zoom);
        control<QLineEdit>(d, "zoomHeight")->setText(c.zoom);
        click(d, "apply");
        EXPECT_EQ(m.settings.cpuKhz, c.khz) << c.frequency;
        EXPECT_EQ(m.settings.zoomWidthPercent, c.percent) << c.zoom;
        EXPECT_EQ(m.settings.zoomHeightPercent, c.percent) << c.zoom;
    }
    // The boxes take digits only, and no number their range cannot reach
    // (a smaller one may still grow while typed).
    SettingsDialog d(window);
    // Keys that do not fit are dropped one by one: in 12a3456 the letter goes, then the 6, since
    // 123456 is out of reach. In 50000 only the last 0 is refused, because 5000 is still allowed.
    const std::tuple<const char*, const char*, const char*> typed[] = {
        {"frequency", "12a3456", "12345"}, {"frequency", "50000", "5000"}, {"frequency", "-7", "7"},
        {"zoomWidth", "1234", "123"},      {"zoomHeight", "5x", "5"},
    };
    for (const auto& [box, keys, shown] : typed) {
        QLineEdit* edit = control<QLineEdit>(d, box);
        // The field opens with the current value, and typed keys would otherwise be added to it.
        edit->clear();
        QTest::keyClicks(edit, keys);
        EXPECT_EQ(edit->text().toStdString(), shown) << box << " " << keys;
    }
}

TEST_F(SettingsDialogTest, UntickingWriteEnabledAndOkMarksTheTapeReadOnly) {
    test::writeBytes(dir.file("rec.k7"), std::vector<uint8_t>(1024, 0));
    ASSERT_TRUE(window.media().mountFile(QString::fromStdString(dir.file("rec.k7"))));
    Machine& m = window.machine();
    // The flag is set directly, after the mount, so the status bar has to be refreshed before its
    // text is read.
    m.settings.tapeWriteProtected = false;
    window.refreshStatusBar();
    EXPECT_EQ(window.statusParts()->partText(1), "0000/0002 (W) rec.k7");
    boxes.answer = [&](QDialog* d) {
        auto* settings = dynamic_cast<SettingsDialog*>(d);
        if (!settings) return false;
        EXPECT_TRUE(settings->findChild<QCheckBox*>("writeEnabled")->isChecked());
        // The box shows the opposite of the setting: ticked means tapeWriteProtected is false.
        settings->findChild<QCheckBox*>("writeEnabled")->setChecked(false);
        settings->findChild<QPushButton*>("ok")->click();
        return true;
    };
    window.command(cmdSettings);  // modal: returns when closed
    EXPECT_TRUE(m.settings.tapeWriteProtected);
    EXPECT_EQ(window.statusParts()->partText(1), "0000/0002 (R) rec.k7");
}

TEST_F(SettingsDialogTest, RestoringTheDefaultsThenCancellingChangesNothing) {
    Machine& m = window.machine();
    Settings& s = m.settings;
    // These values differ from the defaults checked below, so a control that Restore failed to
    // reach would show.
    s.language = 1;
    s.romChoice = 2;
    s.ramSizeIndex = 2;
    s.cpuKhz = 12000;
    s.tapeSound = false;
    s.tapeWriteProtected = false;
    s.tapeActualSpeed = true;
    s.sdEnabled = true;
    s.soundVolume = 7;
    std::vector<uint8_t> before;
    {
        SettingsDialog d(window);
        // The zoom is taken from the window before the snapshot, so that a later difference can
        // only come from the restore or the cancel.
        window.zoomFromWindow();
        before = encodeSettings(s);
        click(d, "restoreDefaults");
        // The controls show the defaults...
        EXPECT_TRUE(control<QRadioButton>(d, "languageFrench")->isChecked());
        EXPECT_TRUE(control<QRadioButton>(d, "ram16")->isChecked());
        EXPECT_TRUE(control<QRadioButton>(d, "romBasic11")->isChecked());
        EXPECT_TRUE(control<QCheckBox>(d, "tapeSound")->isChecked());
        EXPECT_FALSE(control<QCheckBox>(d, "writeEnabled")->isChecked());
        EXPECT_FALSE(control<QCheckBox>(d, "actualSpeed")->isChecked());
        EXPECT_FALSE(control<QCheckBox>(d, "sdInterface")->isChecked());
        EXPECT_EQ(text(d, "frequency"), "4000");
        EXPECT_EQ(text(d, "zoomWidth"), "200");
        EXPECT_EQ(text(d, "zoomHeight"), "200");
        // The default volume is 4, and 4 x 8 strokes make 32.
        EXPECT_EQ(text(d, "volumeBar"), QString(32, '|'));
        // ...and nothing is applied.
        EXPECT_EQ(encodeSettings(s), before);
        click(d, "cancel");
        EXPECT_EQ(d.result(), QDialog::Rejected);
    }
    // Compared again once the dialog is cancelled and destroyed, since either step could still
    // have written something.
    EXPECT_EQ(encodeSettings(s), before);
    EXPECT_EQ(rebootQuestions, 0);
}

// The default language is the one a first start picks: the system's.
TEST_F(SettingsDialogTest, TheDefaultLanguageIsTheSystems) {
    for (const char* locale : {"en_US.UTF-8", "fr_BE.UTF-8"}) {
        // The locale must be in place before the button is clicked, and it is put back at the end
        // of each round.
        test::ScopedEnv env("LC_ALL", locale);
        SettingsDialog d(window);
        // The other language is chosen first, so the restore has something to change; otherwise
        // the check could pass without it.
        control<QRadioButton>(d, locale[0] == 'e' ? "languageFrench" : "languageEnglish")->setChecked(true);
        click(d, "restoreDefaults");
        EXPECT_TRUE(control<QRadioButton>(d, locale[0] == 'e' ? "languageEnglish" : "languageFrench")->isChecked())
            << locale;
        click(d, "cancel");
    }
}

TEST_F(SettingsDialogTest, OpeningShowsTheZoomOfAWindowResizedByHand) {
    test::waitMs(20);
    // The height the window needs beyond the picture. It is measured after a short wait, when the
    // layout has settled, and added below so that the picture itself gets 405 lines.
    int bars = window.height() - window.screen()->height();
    window.resize(504, 405 + bars);  // 150 % by 150 %
    test::waitMs(50);
    SettingsDialog d(window);
    EXPECT_EQ(text(d, "zoomWidth"), "150");
    EXPECT_EQ(text(d, "zoomHeight"), "150");
    click(d, "zoom300");
    EXPECT_EQ(text(d, "zoomWidth"), "300");
    EXPECT_EQ(text(d, "zoomHeight"), "300");
    control<QLineEdit>(d, "zoomWidth")->setText("200");  // the test screen is 800 wide
    control<QLineEdit>(d, "zoomHeight")->setText("100");
    click(d, "apply");
    test::waitMs(50);
    // At 100 % the picture is 336 by 270, so 200 % by 100 % makes 672 by 270. The 300 % set just
    // before would need a width of 1008.
    EXPECT_EQ(window.screen()->size(), QSize(672, 270));
}

TEST_F(SettingsDialogTest, FittingOrRemovingTheSdInterfaceOffersTheHardResetItNeeds) {
    answerReboot(true);
    Machine& m = window.machine();
    SettingsDialog d(window);
    // A marker byte: it turns to 0 if the reset took place and stays 0x5A if it did not.
    m.mem.ram[0x3000] = 0x5A;  // RAM is cleared by the reset
    control<QCheckBox>(d, "sdInterface")->setChecked(true);
    click(d, "apply");
    EXPECT_EQ(rebootQuestions, 1);
    EXPECT_TRUE(m.settings.sdEnabled);
    EXPECT_EQ(m.mem.ram[0x3000], 0);
    // The RAM array starts at address 0x4000, so address 0xE000 is index 0xA000.
    EXPECT_EQ(m.mem.ram[0xE000 - 0x4000], m.mem.sdRomWindow[0]);  // the interface's ROM, copied at the reset
    click(d, "apply");
    EXPECT_EQ(rebootQuestions, 1);  // nothing changed: nothing asked
    // Declined: taken out all the same, and not asked again.
    answerReboot(false);
    m.mem.ram[0x3000] = 0x5A;
    // The interface is treated unlike the ROM and RAM size: a declined question skips only the
    // reset, and the setting is stored anyway. The marker byte shows that no reset ran.
    control<QCheckBox>(d, "sdInterface")->setChecked(false);
    click(d, "apply");
    EXPECT_EQ(rebootQuestions, 2);
    EXPECT_FALSE(m.settings.sdEnabled);
    EXPECT_EQ(m.mem.ram[0x3000], 0x5A);
    // The stored setting now agrees with the check box, so there is nothing left to ask. A
    // declined RAM size, by contrast, is asked about at each Apply.
    click(d, "apply");
    EXPECT_EQ(rebootQuestions, 2);
}

TEST_F(SettingsDialogTest, OkWithANewRomConfirmedRebootsIntoIt) {
    answerReboot(true);
    // There is only one answer callback, yet two dialogs come up here, the settings and then the
    // reboot question. The reboot answer is kept and tried first by the callback that replaces it.
    auto pressOk = boxes.answer;
    boxes.answer = [&](QDialog* d) {
        if (pressOk(d)) return true;
        auto* settings = dynamic_cast<SettingsDialog*>(d);
        if (!settings) return false;
        settings->findChild<QRadioButton*>("romBasic10")->setChecked(true);
        settings->findChild<QRadioButton*>("ram32")->setChecked(true);
        // Queued: the reboot question then comes to this watcher's next look.
        QMetaObject::invokeMethod(settings->findChild<QPushButton*>("ok"), "click", Qt::QueuedConnection);
        return true;
    };
    Machine& m = window.machine();
    m.settings.cpuKhz = 40000;  // ten times the emulated time per second
    // Setting cpuKhz by hand does not change the row period that follows from it, so it is worked
    // out again here.
    updateRowPeriod(m);
    // At 40000 kHz this is 0.2 s of emulated time, against 2 s at 4000 kHz.
    ASSERT_TRUE(test::runCycles(window, 8'000'000));  // MORVIX BASIC 1.1 at its prompt
    EXPECT_NE(test::screenRows(window).find("MORVIX BASIC 1.1"), std::string::npos);
    m.mem.ram[0x3000] = 0x5A;  // RAM is cleared by the reset
    // Returns only when the settings dialog has closed, with the reboot question answered on the
    // way, so the checks can follow directly.
    window.command(cmdSettings);
    EXPECT_EQ(rebootQuestions, 1);
    EXPECT_EQ(m.settings.romChoice, 0);
    EXPECT_EQ(m.settings.ramSizeIndex, 1);
    // 32K from 0x4000 ends at 0x4000 + 0x8000 - 1 = 0xBFFF.
    EXPECT_EQ(m.mem.ramTop, 0xBFFF);
    EXPECT_EQ(m.mem.ram[0x3000], 0);
    EXPECT_EQ(window.statusParts()->partText(0), "VG5000 v1.0  32K  40000kHz");
    // After the reset the machine starts from the beginning and needs the same run again to reach
    // its prompt.
    ASSERT_TRUE(test::runCycles(window, 8'000'000));
    std::string screen = test::screenRows(window);
    EXPECT_NE(screen.find("MORVIX BASIC 1.0"), std::string::npos) << screen;
}

TEST_F(SettingsDialogTest, TheMenuCommandOpensItModalWhileTheMachineRuns) {
    // Filled in while the dialog is open and checked after the command returns; it stays 0 if the
    // machine stood still.
    uint64_t cyclesBehind = 0;
    boxes.answer = [&](QDialog* d) {
        auto* settings = dynamic_cast<SettingsDialog*>(d);
        if (!settings) return false;
        EXPECT_TRUE(settings->isModal());
        uint64_t before = window.machine().sched.totalCycles;
        // The wait keeps the event loop going, so the machine can run behind the modal dialog. 200
        // ms at 4000 kHz would be 800,000 cycles; the check asks for just over 100,000, which
        // leaves room for a slow host.
        test::waitMs(200);
        cyclesBehind = window.machine().sched.totalCycles - before;
        // Closes the dialog; without this the command below would not return.
        settings->reject();
        return true;
    };
    window.command(cmdSettings);
    EXPECT_EQ(boxes.count("morvixoptions"), 1);
    EXPECT_GT(cyclesBehind, 100'000u);
}

}  // namespace
}  // namespace morvix
