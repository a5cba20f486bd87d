// The help window: its texts, one list entry per line, in either language;
// one window at a time, closed by Escape, filling itself when resized.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QTest>

#include "persistence/settings_file.h"
#include "shell/help_window.h"
#include "shell/languages.h"
#include "shell/main_window.h"
#include "shell_test_support.h"

namespace morvix {
namespace {

// Runs helpLines over small texts and compares the whole list, so a missing, extra or reordered
// entry fails. A line counts only once its line feed is reached: "A\nB" gives just "A".
TEST(HelpText, OneEntryPerEndedLineUpToTheFirstZeroByte) {
    struct Case {
        const char* what;
        QByteArray text;
        QStringList lines;
    };
    // The zero-byte case passes its length, 7, because a QByteArray built from a bare literal
    // would stop at that byte and the "C" after it would never reach helpLines.
    const Case cases[] = {
        {"line feeds", "\n  A\n  ---\n", {"", "  A", "  ---"}},
        {"carriage returns too", "A\r\n\r\nB\r\n", {"A", "", "B"}},
        {"a last line without its end", "A\nB", {"A"}},
        {"the text ends at a zero byte", QByteArray("A\nB\n\0C\n", 7), {"A", "B"}},
        {"nothing", "", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(helpLines(c.text), c.lines) << c.what;
}

TEST(HelpText, EveryLanguageHasItsTextBuiltInWithItsSectionsInOrder) {
    // Titles stand in the order the text has them, without their indent. A language added to the
    // build needs a row here, or the count check below ends the test before any text is read.
    const std::pair<int, QStringList> cases[] = {
        {languageEnglish,
         {"MORVIX help", "Keyboard shortcuts", "Keyboard map", "File menu", "Edit menu", "Options menu",
          "Tools menu", "Help menu", "Joystick emulation", "Printer emulation", "SD interface emulation",
          "Files and folders", "Running without a window"}},
        {languageFrench,
         {"Aide de MORVIX", "Raccourcis clavier", "Configuration du clavier", "Menu Fichier", "Menu Edition",
          "Menu Options", "Menu Outils", "Menu Aide", "Emulation des manettes", "Emulation de l'imprimante",
          "Emulation de l'interface SD", "Fichiers et dossiers", "Sans fen\u00eatre"}},
        {languageItalian,
         {"Guida di MORVIX", "Scorciatoie da tastiera", "Mappa della tastiera", "Menu File", "Menu Modifica",
          "Menu Opzioni", "Menu Strumenti", "Menu Guida", "Emulazione dei joystick", "Emulazione della stampante",
          "Emulazione dell'interfaccia SD", "File e cartelle", "Senza finestra"}},
    };
    // Every language the build holds has a help text.
    ASSERT_EQ(languagesHeld().size(), std::size(cases));
    for (const auto& [language, expected] : cases) {
        QByteArray text = helpText(language);
        ASSERT_FALSE(text.isEmpty()) << language;
        EXPECT_TRUE(text.endsWith('\n')) << "the last line would not be listed";
        QStringList lines = helpLines(text);
        EXPECT_EQ(lines.value(0), "");
        // Every title is underlined by as many dashes, every text line indented.
        QStringList titles;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString& line = lines[i];
            if (!line.isEmpty()) {
                EXPECT_TRUE(line.startsWith("  ")) << line.toStdString();
            }
            // A line of nothing but dashes marks the one above it as a title; i > 0 keeps lines[i
            // - 1] in range. The sizes compared include the indent: "  MORVIX help" is 13
            // characters, so its underline is two spaces and 11 dashes.
            if (i > 0 && !line.trimmed().isEmpty() && line.trimmed().count('-') == line.trimmed().size()) {
                EXPECT_EQ(line.size(), lines[i - 1].size()) << lines[i - 1].toStdString();
                titles << lines[i - 1].trimmed();
            }
        }
        EXPECT_EQ(titles, expected);
    }
}

TEST(HelpWindow, ShowsTheTextOfTheLanguageAndClosesOnEscape) {
    test::ScratchFolder dir;
    Settings s;
    s.language = 1;
    test::writeBytes(dir.file("morvix.ini"), encodeSettings(s));
    test::BoxWatcher boxes;
    MainWindow w;
    // Set before start() so that it covers boxes opened from then on; it answers true for the help
    // window alone.
    boxes.answer = [&](QDialog* d) { return d == w.tools().help(); };
    w.start();
    // French comes last on purpose: the checks after the loop reopen the window in the language
    // the loop leaves behind.
    const std::pair<int, const char*> cases[] = {
        {languageEnglish, " MORVIX - Help"}, {languageItalian, " MORVIX - Guida"}, {languageFrench, " MORVIX - Aide"}};
    for (const auto& [language, title] : cases) {
        // Must come before the command, since the window takes its language when it opens.
        w.machine().settings.language = language;
        w.command(cmdHelp);
        HelpWindow* help = w.tools().help();
        ASSERT_NE(help, nullptr);
        EXPECT_FALSE(help->isModal());
        EXPECT_EQ(help->windowTitle(), title);
        QListWidget* list = help->list();
        QStringList shown;
        for (int i = 0; i < list->count(); ++i) shown << list->item(i)->text();
        QByteArray text = helpText(language);
        // One entry per line feed also means that no zero byte cuts the built-in text short.
        EXPECT_EQ(shown.size(), text.count('\n'));
        EXPECT_EQ(shown, helpLines(text));
        EXPECT_EQ(list->selectionMode(), QAbstractItemView::NoSelection);

        // A second command brings no second window.
        w.command(cmdHelp);
        EXPECT_EQ(w.tools().help(), help);
        // The list fills the window as it grows.
        help->resize(help->width() + 150, help->height() + 100);
        // Lets the pending resize and layout events run before the geometry is read.
        test::waitMs(20);
        // Equal only if the list starts at the window's corner with no margin around it.
        EXPECT_EQ(list->geometry(), help->rect());

        QTest::keyClick(help, Qt::Key_Escape);
        // Null here is what lets the next turn's command open a new window in the next language.
        EXPECT_EQ(w.tools().help(), nullptr);
        test::waitMs(10);
    }
    w.command(cmdHelp);
    EXPECT_NE(w.tools().help(), nullptr);  // opens again after Escape
    // Opened in French, it stays French after the language changes.
    w.machine().settings.language = 1;
    EXPECT_EQ(w.tools().help()->windowTitle(), " MORVIX - Aide");
    w.close();
}

}  // namespace
}  // namespace morvix
