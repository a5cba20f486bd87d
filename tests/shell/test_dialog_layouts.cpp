// Every dialog in both languages: each control shows its whole text and
// none lies on another. The pictures are left in the build folder to look at.
#include <gtest/gtest.h>

#include <QDialog>

#include <algorithm>

#include "dialog_test_support.h"
#include "persistence/settings_file.h"
#include "shell/debugger_dialog.h"
#include "shell/main_window.h"
#include "shell/settings_dialog.h"
#include "shell_test_support.h"

namespace morvix {
namespace {

TEST(DialogLayouts, NothingIsCutOrOverlappingInEitherLanguage) {
    test::ScratchFolder dir;
    test::writeBytes(dir.file("morvix.ini"), encodeSettings(Settings{}));
    const char* longName = "a-tape-with-a-name-far-too-long-for-any-cassette-label.k7";
    // Two programs on it, for the listing.
    std::vector<uint8_t> tape(12000, 0);
    for (size_t at : {size_t(0), size_t(10000)}) {
        std::fill(tape.begin() + long(at), tape.begin() + long(at) + 10, 0xD3);
        tape[at + 10] = 0x20;
        std::copy_n(at ? "GAME" : "HELLO", at ? 4 : 5, tape.begin() + long(at) + 11);
        std::fill(tape.begin() + long(at) + 32, tape.begin() + long(at) + 42, 0xD6);
    }
    test::writeBytes(dir.file(longName), tape);
    test::BoxWatcher boxes;
    boxes.answer = [](QDialog*) { return true; };  // left open, to be looked at
    MainWindow w;
    w.start();
    for (int language : {0, 1}) {
        w.machine().settings.language = language;
        std::string suffix = language ? "-en" : "-fr";

        SettingsDialog settings(w);
        settings.show();
        EXPECT_EQ(test::layoutFaults(&settings, "settings" + suffix), "");
        settings.reject();

        w.command(cmdSimulateKeyboard);
        ASSERT_NE(w.typingDialog(), nullptr);
        EXPECT_EQ(test::layoutFaults(w.typingDialog(), "keyboard-simulation" + suffix), "");
        w.typingDialog()->reject();

        w.command(cmdTapeUnit);
        ASSERT_NE(w.tapeUnitDialog(), nullptr);
        EXPECT_EQ(test::layoutFaults(w.tapeUnitDialog(), "tape-unit-empty" + suffix), "");
        w.mountFile(QString::fromStdString(dir.file(longName)));
        EXPECT_EQ(test::layoutFaults(w.tapeUnitDialog(), "tape-unit" + suffix), "");
        w.command(cmdUnloadTape);
        w.tapeUnitDialog()->reject();

        // The debugger fits a laptop's 1024 x 768 screen, with room for a
        // panel and the window's frame, and loses nothing at its smallest.
        w.command(cmdDebugger);
        ASSERT_NE(w.debugger(), nullptr);
        QSize least = w.debugger()->minimumSizeHint();
        EXPECT_LE(least.width(), 1000) << "debugger";
        EXPECT_LE(least.height(), 700) << "debugger";
        w.debugger()->resize(least);
        EXPECT_EQ(test::layoutFaults(w.debugger(), "debugger-smallest" + suffix), "");
        w.debugger()->close();

        w.command(cmdHelp);
        ASSERT_NE(w.helpWindow(), nullptr);
        EXPECT_EQ(test::layoutFaults(w.helpWindow(), "help" + suffix), "");
        w.helpWindow()->reject();
        test::waitMs(10);
    }
    w.close();
}

}  // namespace
}  // namespace morvix
