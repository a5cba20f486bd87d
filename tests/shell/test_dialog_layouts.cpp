// Every dialog in both languages: each control shows its whole text and
// none lies on another. The pictures are left in the build folder to look at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLayout>

#include <algorithm>
#include <cstdlib>

#include "dialog_test_support.h"
#include "persistence/settings_file.h"
#include "shell/debugger_dialog.h"
#include "shell/graphic_keyboard.h"
#include "shell/help_window.h"
#include "shell/main_window.h"
#include "shell/mapping_dialog.h"
#include "shell/settings_dialog.h"
#include "shell/tape_unit_dialog.h"
#include "shell/typing_dialog.h"
#include "shell_test_support.h"

namespace morvix {
namespace {

// Run by ctest once more with each font set (fonts/*.conf): a run meant for
// one of them checks that it is the one in force.
std::string fontSetName() {
    const char* fonts = std::getenv("MORVIX_TEST_FONTS");
    if (!fonts) return {};
    const std::string name = fonts;
    const QString family = name == "noto" ? "Noto Sans" : name == "dejavu" ? "DejaVu Sans" : QString();
    EXPECT_FALSE(family.isEmpty()) << name;
    EXPECT_EQ(QFontInfo(QApplication::font()).family().toStdString(), family.toStdString());
    EXPECT_EQ(QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family().toStdString(),
              (family + " Mono").toStdString());
    return "-" + name;
}

// At its smallest the window fits a 1366 x 768 screen, with room for its
// frame, its title bar and a panel.
std::string tooLargeForSmallScreen(QWidget* window) {
    QSize least = window->minimumSizeHint().expandedTo(window->minimumSize());
    if (window->layout() && window->layout()->sizeConstraint() == QLayout::SetFixedSize) least = window->sizeHint();
    if (least.width() <= 1366 - 16 && least.height() <= 768 - 68) return {};
    return window->objectName().toStdString() + " needs " + std::to_string(least.width()) + " x " +
           std::to_string(least.height());
}

TEST(DialogLayouts, NothingIsCutOrOverlappingInEitherLanguage) {
    const std::string fonts = fontSetName();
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
        std::string suffix = fonts + (language ? "-en" : "-fr");

        SettingsDialog settings(w);
        settings.show();
        EXPECT_EQ(test::layoutFaults(&settings, "settings" + suffix), "");
        EXPECT_EQ(tooLargeForSmallScreen(&settings), "");
        settings.reject();

        w.command(cmdSimulateKeyboard);
        ASSERT_NE(w.typing().dialog(), nullptr);
        EXPECT_EQ(test::layoutFaults(w.typing().dialog(), "keyboard-simulation" + suffix), "");
        EXPECT_EQ(tooLargeForSmallScreen(w.typing().dialog()), "");
        w.typing().dialog()->reject();

        w.command(cmdTapeUnit);
        ASSERT_NE(w.tools().tapeUnit(), nullptr);
        EXPECT_EQ(test::layoutFaults(w.tools().tapeUnit(), "tape-unit-empty" + suffix), "");
        w.media().mountFile(QString::fromStdString(dir.file(longName)));
        EXPECT_EQ(test::layoutFaults(w.tools().tapeUnit(), "tape-unit" + suffix), "");
        EXPECT_EQ(tooLargeForSmallScreen(w.tools().tapeUnit()), "");
        w.command(cmdUnloadTape);
        w.tools().tapeUnit()->reject();

        // The debugger fits a laptop's 1024 x 768 screen, with room for a
        // panel and the window's frame, and loses nothing at its smallest.
        w.command(cmdDebugger);
        ASSERT_NE(w.tools().debugger(), nullptr);
        QSize least = w.tools().debugger()->minimumSizeHint();
        EXPECT_LE(least.width(), 1000) << "debugger";
        EXPECT_LE(least.height(), 700) << "debugger";
        w.tools().debugger()->resize(least);
        EXPECT_EQ(test::layoutFaults(w.tools().debugger(), "debugger-smallest" + suffix), "");
        w.tools().debugger()->close();

        w.command(cmdHelp);
        ASSERT_NE(w.tools().help(), nullptr);
        EXPECT_EQ(test::layoutFaults(w.tools().help(), "help" + suffix), "");
        EXPECT_EQ(tooLargeForSmallScreen(w.tools().help()), "");
        w.tools().help()->reject();

        w.setSymbolicKeyboard(true);  // with its note on the positional keyboard
        w.command(cmdKeyboardMapping);
        ASSERT_NE(w.tools().mapping(), nullptr);
        EXPECT_EQ(test::layoutFaults(w.tools().mapping(), "keyboard-mapping" + suffix), "");
        EXPECT_EQ(tooLargeForSmallScreen(w.tools().mapping()), "");
        w.tools().mapping()->close();

        w.command(cmdGraphicKeyboard);
        ASSERT_NE(w.tools().graphicKeyboard(), nullptr);
        EXPECT_EQ(tooLargeForSmallScreen(w.tools().graphicKeyboard()), "");
        w.tools().graphicKeyboard()->close();
        EXPECT_EQ(tooLargeForSmallScreen(&w), "");
        test::waitMs(10);
    }
    w.close();
}

}  // namespace
}  // namespace morvix
