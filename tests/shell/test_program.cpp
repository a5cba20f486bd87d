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

}  // namespace
}  // namespace morvix
