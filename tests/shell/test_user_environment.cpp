// The program on a user's system: the language a first start picks from the
// locale, Qt's own texts in the language in force, and the folder the files
// go to (per-user data folder, portable working folder, --folder).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>

#include <cstdlib>
#include <filesystem>

#include "persistence/settings_file.h"
#include "shell/languages.h"
#include "shell/main_window.h"
#include "shell/texts.h"
#include "../scoped_env.h"
#include "shell_test_support.h"

namespace morvix {
namespace {

namespace fs = std::filesystem;
using test::BoxWatcher;
using test::ScratchFolder;

using ScopedEnv = test::ScopedVariable;

TEST(Languages, LocaleNamesAndTheEnvironmentsOrder) {
    struct Case {
        const char* name;
        int language;
    };
    // The language part has to match whole: "frr_DE" and "ita" begin like the French and Italian
    // names and still give 1, which is also the result for C, an empty name and German.
    for (Case c : {Case{"fr_FR.UTF-8", 0}, Case{"fr", 0}, Case{"fr_CA", 0}, Case{"fr_BE@euro", 0},
                   Case{"en_US.UTF-8", 1}, Case{"C", 1}, Case{"", 1}, Case{"frr_DE", 1}, Case{"de_DE", 1},
                   Case{"it_IT.UTF-8", 2}, Case{"it_CH", 2}, Case{"ita", 1}})
        EXPECT_EQ(languageForLocaleName(c.name), c.language) << c.name;

    // All four variables are pinned before the first call, so the locale of the host running the
    // test cannot decide a result. The setenv calls below add up: at the third check LC_MESSAGES
    // still says French, so 1 can only come from LC_ALL.
    ScopedEnv all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr), lang("LANG", "en_US.UTF-8"),
        list("LANGUAGE", nullptr);
    EXPECT_EQ(systemLanguage(), 1);
    setenv("LC_MESSAGES", "fr_FR.UTF-8", 1);
    EXPECT_EQ(systemLanguage(), 0);  // messages before LANG
    setenv("LC_ALL", "en_GB.UTF-8", 1);
    EXPECT_EQ(systemLanguage(), 1);  // LC_ALL before both
    setenv("LANGUAGE", "fr:en", 1);
    EXPECT_EQ(systemLanguage(), 0);  // the priority list before the locale...
    // LANGUAGE still holds "fr:en" here, so the 1 shows that the C locale switches the list off.
    setenv("LC_ALL", "C", 1);
    EXPECT_EQ(systemLanguage(), 1);  // ...except in the C locale
}

TEST(Languages, AnEnglishFirstStartAndQtsOwnButtonsFollowTheLanguageInForce) {
    ScratchFolder dir;
    ScopedEnv all("LC_ALL", "en_US.UTF-8");
    BoxWatcher boxes;
    QString cancelText;
    // A box without a Cancel button leaves cancelText as it was. The expected text therefore
    // changes at each check, Cancel, Annuler, Cancel, and a value left from an earlier box would
    // fail.
    boxes.answer = [&](QDialog* d) {
        if (auto* box = qobject_cast<QMessageBox*>(d); box && box->button(QMessageBox::Cancel))
            cancelText = box->button(QMessageBox::Cancel)->text();
        return false;
    };
    MainWindow w;
    // No morvix.ini has been written, which makes this a first start.
    w.start();
    ASSERT_EQ(boxes.count("morvixabout"), 1);
    EXPECT_EQ(boxes.seen[0].title, " About MORVIX");
    EXPECT_EQ(w.machine().settings.language, 1);
    EXPECT_EQ(w.mainMenu().popups[0]->title(), "&File");
    w.confirmBox(rowRebootQuestion);
    EXPECT_EQ(cancelText, "Cancel");

    w.machine().settings.language = 0;  // as the settings dialog applies it
    w.setLanguageTexts();
    EXPECT_EQ(w.mainMenu().popups[0]->title(), "&Fichier");
    w.confirmBox(rowRebootQuestion);
    EXPECT_EQ(cancelText, "Annuler");
    // The test builds this box itself and gives it no texts, so "&Non" has to come from Qt's own
    // translation.
    QDialogButtonBox buttons(QDialogButtonBox::Yes | QDialogButtonBox::No);
    EXPECT_EQ(buttons.button(QDialogButtonBox::No)->text(), "&Non");

    // Going back to English shows that the French texts do not stay in force once loaded.
    w.machine().settings.language = 1;
    w.setLanguageTexts();
    w.confirmBox(rowRebootQuestion);
    EXPECT_EQ(cancelText, "Cancel");
    w.close();
    test::waitMs(20);
}

TEST(Languages, AFileOfAnotherVersionIsNoFirstStart) {
    ScratchFolder dir;
    ScopedEnv all("LC_ALL", "en_US.UTF-8");
    std::vector<uint8_t> old = encodeSettings(Settings{});
    // Only the first byte differs from a well-formed file.
    old[0] = 4;
    test::writeBytes(dir.file("morvix.ini"), old);
    BoxWatcher boxes;
    MainWindow w;
    w.start();
    EXPECT_EQ(boxes.count("morvixabout"), 1);
    // The locale asks for 1, so 0 shows that a settings file of another version still keeps the
    // locale from being consulted.
    EXPECT_EQ(w.machine().settings.language, 0);  // the settings' default
    w.close();
    test::waitMs(20);
}

// The program as a process, in `working` with `environment` changes, until
// SIGTERM after `ms` milliseconds (or until it ends by itself, for a
// negative `ms`). Its exit status.
int runProgram(const std::string& working, const QStringList& arguments,
               const std::vector<std::pair<QString, QString>>& environment, int ms = 1200) {
    QProcess program;
    program.setWorkingDirectory(QString::fromStdString(working));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("SDL_AUDIODRIVER", "dummy");
    // Removal comes before the caller's entries; the other way round it would drop an
    // XDG_DATA_HOME the caller passed. LANG is not in the list, so the host's value stays unless
    // the caller sets one.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE", "XDG_DATA_HOME"}) env.remove(name);
    for (const auto& [name, value] : environment) env.insert(name, value);
    program.setProcessEnvironment(env);
    program.start(MORVIX_PROGRAM, arguments);
    if (!program.waitForStarted(5000)) return -1;
    if (ms >= 0) {
        test::waitMs(ms);
        // On Unix this sends SIGTERM. A process that dies of the signal counts as a crash and
        // gives -1, so a caller expecting 0 also checks that the program catches it and exits
        // normally.
        program.terminate();
    }
    if (!program.waitForFinished(10000)) {
        program.kill();
        return -1;
    }
    return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
}

TEST(Program, TheFirstStartFollowsLang) {
    ScratchFolder dir;
    for (auto [lang, language] : {std::pair{"fr_FR.UTF-8", 0}, std::pair{"en_US.UTF-8", 1}}) {
        // Without this the second round would find the settings of the French one and no longer be
        // a first start.
        fs::remove_all(dir.file("files"));
        ASSERT_EQ(runProgram(dir.path(), {"--folder", "files"}, {{"LANG", lang}}), 0);
        std::vector<uint8_t> ini = test::readBytes(dir.file("files/morvix.ini"));
        ASSERT_GE(ini.size(), 2u) << lang;
        EXPECT_EQ(ini[1], language) << lang;
    }
}

TEST(Program, FilesGoToTheDataFolderUnlessTheWorkingFolderHoldsSettings) {
    ScratchFolder dir;
    fs::create_directories(dir.file("home"));
    fs::create_directories(dir.file("work"));
    // HOME points into the scratch folder and runProgram drops the host's XDG_DATA_HOME, so the
    // default data folder becomes home/.local/share.
    std::vector<std::pair<QString, QString>> env{{"HOME", QString::fromStdString(dir.file("home"))},
                                                 {"LANG", "en_US.UTF-8"}};
    ASSERT_EQ(runProgram(dir.file("work"), {}, env), 0);
    EXPECT_TRUE(fs::is_regular_file(dir.file("home/.local/share/morvix/morvix.ini")));
    EXPECT_TRUE(fs::is_empty(dir.file("work")));

    // XDG_DATA_HOME moves the data folder.
    env.push_back({"XDG_DATA_HOME", QString::fromStdString(dir.file("data"))});
    ASSERT_EQ(runProgram(dir.file("work"), {}, env), 0);
    EXPECT_TRUE(fs::is_regular_file(dir.file("data/morvix/morvix.ini")));
    EXPECT_TRUE(fs::is_empty(dir.file("work")));

    // Portable use: a working folder with settings keeps everything.
    Settings s;
    s.language = 1;
    ASSERT_TRUE(saveSettingsFile(dir.file("work/morvix.ini"), s));
    // The environment still names this folder, so its absence after the run proves that nothing
    // was written there.
    fs::remove_all(dir.file("data"));
    ASSERT_EQ(runProgram(dir.file("work"), {}, env), 0);
    EXPECT_FALSE(fs::exists(dir.file("data")));
    Settings back;
    EXPECT_TRUE(loadSettingsFile(dir.file("work/morvix.ini"), back));
}

TEST(Program, FolderOptionNamesTheFolderAndFilesAreNamedFromWhereItStarted) {
    ScratchFolder dir;
    test::writeBytes(dir.file("game.k7"), std::vector<uint8_t>(600, 0x11));
    Settings s;
    s.language = 1;
    fs::create_directories(dir.file("mine"));
    ASSERT_TRUE(saveSettingsFile(dir.file("mine/morvix.ini"), s));
    ASSERT_EQ(runProgram(dir.path(), {"--folder=mine", "game.k7"}, {}), 0);
    Settings back;
    ASSERT_TRUE(loadSettingsFile(dir.file("mine/morvix.ini"), back));
    // The tape lies beside "mine", not in it: a name resolved against the settings folder would
    // give mine/game.k7.
    EXPECT_EQ(back.tapePath, fs::canonical(dir.file("game.k7")).string());

    // With a negative time no signal is sent, so the program has to end by itself, here because
    // the option lacks its value.
    EXPECT_EQ(runProgram(dir.path(), {"--folder"}, {}, -1), 2);
    test::writeBytes(dir.file("plain"), {1});
    // "plain" is a regular file, so no folder can be made beneath it.
    EXPECT_EQ(runProgram(dir.path(), {"--folder", "plain/sub"}, {}, -1), 2);
}

}  // namespace
}  // namespace morvix
