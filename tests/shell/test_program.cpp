// The morvix program itself, run as a process: a tape named on the command
// line is mounted, and SIGTERM closes it the normal way (settings saved),
// asking nothing and losing nothing, whatever its files are.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>

#include <sys/stat.h>

#include <filesystem>

#include "machine/machine.h"
#include "persistence/read_file.h"
#include "persistence/settings_file.h"
#include "persistence/snapshot.h"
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

// Started in `dir` (its program folder) with `arguments`, given `ms` to
// settle, then SIGTERM: it must end on its own. Its standard error.
QString runAndTerminate(const test::ScratchFolder& dir, const QStringList& arguments, int ms = 1500) {
    QProcess program;
    program.setWorkingDirectory(QString::fromStdString(dir.path()));
    program.setProcessEnvironment(offscreen());
    program.start(MORVIX_PROGRAM, QStringList{"--folder", QString::fromStdString(dir.path())} + arguments);
    EXPECT_TRUE(program.waitForStarted(5000));
    test::waitMs(ms);
    program.terminate();
    const bool ended = program.waitForFinished(10000);
    EXPECT_TRUE(ended) << "still running 10 s after SIGTERM";
    if (!ended) {
        program.kill();
        program.waitForFinished(5000);
    }
    EXPECT_EQ(program.exitCode(), 0);
    return QString::fromUtf8(program.readAllStandardError());
}

// A settings file that is a pipe (or a folder) is neither waited on at
// start nor at exit: a pipe nobody writes would hold the program for ever,
// deaf to SIGTERM. The reason is told, as the system gives it.
TEST(Program, SettingsFilesThatAreNoRegularFilesAreRefusedNeverWaitedOn) {
    const struct {
        const char* file;
        bool pipe;
        const char* told;
    } cases[] = {
        {"morvix.ini", true, "morvix.ini: not a regular file"},
        {"morvix-desktop.ini", true, "cannot write .*morvix-desktop.ini: not a regular file"},
        {"morvix.key", true, ""},
        {"morvix.ini", false, "cannot write .*morvix.ini: Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        test::ScratchFolder dir;
        if (std::string(c.file) != "morvix.ini") {
            ASSERT_TRUE(saveSettingsFile(dir.file("morvix.ini"), Settings{}));
        }
        if (c.pipe) {
            ASSERT_EQ(::mkfifo(dir.file(c.file).c_str(), 0600), 0);
        } else {
            std::filesystem::create_directory(dir.file(c.file));
        }
        QString err = runAndTerminate(dir, {});
        EXPECT_TRUE(err.contains(QRegularExpression(c.told))) << err.toStdString();
        EXPECT_FALSE(err.contains("No such file")) << err.toStdString();
    }
}

// Closing for a signal drops the boxes still to come (one for each unusable
// file named), and asks nothing about a changed tape that cannot be written
// back: it goes to a recovery file, which the next start names.
TEST(Program, ASignalEndsItWithoutAQuestionAndTheChangesOfATapeAreKept) {
    test::ScratchFolder dir;
    ASSERT_TRUE(saveSettingsFile(dir.file("morvix.ini"), Settings{}));
    for (const char* name : {"a.xyz", "b.xyz", "c.xyz"}) test::writeBytes(dir.file(name), {1});
    runAndTerminate(dir, {"a.xyz", "b.xyz", "c.xyz"});

    // A snapshot whose changed tape is in a folder that is gone.
    auto m = makeMachine();
    hardReset(*m);
    m->settings.tapePath = dir.file("gone/tape.k7");
    m->settings.tapeWriteProtected = false;
    TapeImage& t = m->tape.media;
    t.tapeImage.assign(600, 0x5A);
    t.tapeLength = int32_t(t.tapeImage.size());
    t.tapeCapacity = t.tapeLength;
    t.tapeLoaded = true;
    t.tapeDirty = true;
    std::vector<uint8_t> snapshot = encodeSnapshot(*m, false);
    test::writeBytes(dir.file("state.mrx"), snapshot);
    QString err = runAndTerminate(dir, {"state.mrx"});
    EXPECT_TRUE(err.contains("the changed tape could not be written back")) << err.toStdString();
    std::vector<std::string> saved;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        if (entry.path().filename().string().rfind("tape-recovered-", 0) == 0) saved.push_back(entry.path().string());
    ASSERT_EQ(saved.size(), 1u) << err.toStdString();
    EXPECT_TRUE(err.contains(QString::fromStdString("saved as '" + saved[0] + "'"))) << err.toStdString();
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(readWholeFile(saved[0], 1 << 20, bytes));
    EXPECT_EQ(bytes, std::vector<uint8_t>(600, 0x5A));
    EXPECT_TRUE(std::filesystem::exists(dir.file("morvix-recovered.txt")));
}

}  // namespace
}  // namespace morvix
