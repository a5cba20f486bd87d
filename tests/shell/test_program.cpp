// The morvix program itself, run as a process: a tape named on the command
// line is mounted, and SIGTERM closes it the normal way (settings saved).
#include <gtest/gtest.h>

#include <QProcess>

#include <filesystem>

#include "persistence/settings_file.h"
#include "shell_test_support.h"

namespace morvix {
namespace {

TEST(Program, SigtermEndsItNormallyWithTheSettingsAndTapeRemembered) {
    test::ScratchFolder dir;
    Settings s;
    s.language = 1;
    s.zoomWidthPercent = 150;
    s.zoomHeightPercent = 120;
    ASSERT_TRUE(saveSettingsFile(dir.file("morvix.ini"), s));
    test::writeBytes(dir.file("game.k7"), std::vector<uint8_t>(600, 0x11));

    QProcess program;
    program.setWorkingDirectory(QString::fromStdString(dir.path()));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("SDL_AUDIODRIVER", "dummy");
    program.setProcessEnvironment(env);
    program.start(MORVIX_PROGRAM, {"game.k7"});
    ASSERT_TRUE(program.waitForStarted(5000));
    test::waitMs(1500);
    program.terminate();  // SIGTERM
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);

    Settings back;
    ASSERT_TRUE(loadSettingsFile(dir.file("morvix.ini"), back));
    EXPECT_EQ(back.language, 1);
    EXPECT_EQ(back.zoomWidthPercent, 150);
    EXPECT_EQ(back.zoomHeightPercent, 120);
    EXPECT_EQ(back.tapePath, std::filesystem::canonical(dir.file("game.k7")).string());
}

QProcessEnvironment offscreen() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("SDL_AUDIODRIVER", "dummy");
    return env;
}

// Without any display to reach: they are answered before the window system.
TEST(Program, HelpAndVersionAnswerWithoutADisplay) {
    const std::pair<const char*, const char*> cases[] = {{"--help", "Usage: morvix"}, {"--version", "morvix 2"}};
    for (auto [option, text] : cases) {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        program.setProcessEnvironment(env);
        program.start(MORVIX_PROGRAM, {option});
        ASSERT_TRUE(program.waitForFinished(10000)) << option;
        EXPECT_EQ(program.exitCode(), 0) << option;
        EXPECT_TRUE(program.readAllStandardOutput().startsWith(text)) << option;
    }
    // An unknown option is told whether or not there is a display; without
    // one, starting says so instead of aborting.
    const std::pair<const char*, const char*> failures[] = {
        {"offscreen", "unknown option '--bogus'"}, {"", "unknown option '--bogus'"}, {"", "no display"}};
    for (auto [platform, text] : failures) {
        QProcess program;
        QProcessEnvironment env = offscreen();
        env.insert("QT_QPA_PLATFORM", platform);
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        program.setProcessEnvironment(env);
        const bool bogus = std::string(text).find("bogus") != std::string::npos;
        program.start(MORVIX_PROGRAM, bogus ? QStringList{"--bogus"} : QStringList{});
        ASSERT_TRUE(program.waitForFinished(10000)) << text;
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << text;
        EXPECT_EQ(program.exitCode(), 2) << text;
        EXPECT_TRUE(program.readAllStandardError().contains(text)) << text;
    }
}

// A typo on the command line costs nothing: the file is not created, the
// tape mounted before stays, and the user is told.
TEST(Program, AMissingTapeNamedIsToldAndNeverCreated) {
    test::ScratchFolder dir;
    test::writeBytes(dir.file("game.k7"), std::vector<uint8_t>(600, 0x11));
    Settings s;
    s.tapePath = std::filesystem::canonical(dir.file("game.k7")).string();
    ASSERT_TRUE(saveSettingsFile(dir.file("morvix.ini"), s));

    QProcess program;
    program.setWorkingDirectory(QString::fromStdString(dir.path()));
    program.setProcessEnvironment(offscreen());
    program.start(MORVIX_PROGRAM, {"gmae.k7"});
    ASSERT_TRUE(program.waitForStarted(5000));
    test::waitMs(1500);
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(program.readAllStandardError().contains("gmae.k7: No such file or directory"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("gmae.k7")));
    Settings back;
    ASSERT_TRUE(loadSettingsFile(dir.file("morvix.ini"), back));
    EXPECT_EQ(back.tapePath, s.tapePath);
}

}  // namespace
}  // namespace morvix
