// The translations: every text the sources give tr() has a finished
// translation in every language the program ships, with the same
// placeholders; the compiled catalogues are built in; and the French texts
// are the reference French texts, character for character.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTranslator>
#include <QXmlStreamReader>

#include <map>
#include <set>
#include <utility>

#include <QMenu>

#include "machine/machine.h"
#include "persistence/snapshot.h"
#include "shell/desktop_settings.h"
#include "shell/languages.h"
#include "shell/main_window.h"
#include "shell/snapshot_texts.h"
#include "shell/texts.h"
#include "shell_test_support.h"

namespace morvix {
namespace {

// Reads Qt translation files into maps keyed by context and source text, then holds them against
// each other and against what the running program shows. The extracted catalogue gives the list of
// keys; each shipped file must answer those keys, and so must the compiled catalogue loaded for
// the same language. A fixed table of row numbers does the same for the French message texts. The
// remaining tests work through the settings of a live main window, or through files in a scratch
// folder, and check which language is in force after a change, a close, a restart or a snapshot
// restore.
struct TsMessage {
    QString translation;
    bool finished = false;
};
using Key = std::pair<QString, QString>;  // context, source
struct TsFile {
    // Taken from the root element's language attribute; it stays empty if the file has none.
    QString language;
    // The same source text in two contexts makes two entries, since tr() looks texts up by context
    // as well.
    std::map<Key, TsMessage> messages;
};

// Walks the file once, front to back. It relies on the order of a .ts file: a context's name comes
// before its messages and a message's source before its translation, so the last values read are
// the ones a translation belongs to. Failures are EXPECTs because ASSERT cannot be used in a
// function that returns a value; the caller then gets whatever was read so far.
TsFile readTs(const QString& path) {
    TsFile ts;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QXmlStreamReader xml(&file);
    QString context, source;
    TsMessage message;
    // atEnd() also turns true on a parse error, so a broken file ends the loop here and is
    // reported by the hasError() check below.
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) continue;
        if (xml.name() == u"TS") {
            ts.language = xml.attributes().value("language").toString();
        } else if (xml.name() == u"name") {
            context = xml.readElementText();
        } else if (xml.name() == u"source") {
            source = xml.readElementText();
        } else if (xml.name() == u"translation") {
            // The attribute has to be read before readElementText(), which moves the reader on to
            // the end tag, where there are no attributes.
            QString type = xml.attributes().value("type").toString();
            // Qt's tools mark a translation that is unfinished or no longer used with a type
            // attribute; a finished one has none.
            message.finished = type.isEmpty();
            // Called this way, readElementText() raises an error on child elements, so a message
            // with plural forms would stop the reading and fail the test.
            message.translation = xml.readElementText();
            // A key met twice keeps its last translation. Both fields of the reused message are
            // set on each pass, so nothing carries over from the one before.
            ts.messages[{context, source}] = message;
        }
    }
    EXPECT_FALSE(xml.hasError()) << path.toStdString() << ": " << xml.errorString().toStdString();
    return ts;
}

// A missing folder or one without matching names gives an empty list, not a failure, so the caller
// has to check for it.
std::vector<QString> shippedTsFiles() {
    std::vector<QString> paths;
    for (const QFileInfo& f : QDir(MORVIX_TRANSLATIONS_DIR).entryInfoList({"morvix_*.ts"}, QDir::Files))
        paths.push_back(f.absoluteFilePath());
    return paths;
}

// %1, %s, %02x...: what a translation must keep for the code to fill in.
std::multiset<QString> placeholders(const QString& text) {
    static const QRegularExpression marker("%(\\d|s|02x)");
    // A multiset ignores order but keeps count: a translation may turn "%1 of %2" into "%2: %1",
    // but it may not drop one of two %s. A plain percent sign followed by a space, as in "% de 336
    // pixels", is no placeholder.
    std::multiset<QString> found;
    for (const auto& m : marker.globalMatch(text)) found.insert(m.captured());
    return found;
}

TEST(Translations, EverySourceTextIsTranslatedInEveryShippedLanguage) {
    const TsFile sources = readTs(MORVIX_EXTRACTED_TS);
    // Guards the loop below: with an empty or cut-off extraction it would have few keys to check
    // and would pass without proving anything.
    ASSERT_GT(sources.messages.size(), 150u);  // the table, the menus, the boxes, the reasons
    const std::vector<QString> shipped = shippedTsFiles();
    ASSERT_FALSE(shipped.empty());
    // Collects the language numbers of the files as they are read, to be compared with the
    // program's own list at the end.
    std::set<int> held;
    for (const QString& path : shipped) {
        const TsFile ts = readTs(path);
        // The file's own language attribute decides which language it counts for, not its file
        // name. The same attribute builds the name of the compiled catalogue, so the two have to
        // agree.
        const int language = languageForCode(ts.language.toStdString());
        ASSERT_TRUE(languageHeld(language)) << path.toStdString();
        held.insert(language);
        // The catalogue the program loads is the one compiled from this file.
        QTranslator compiled;
        ASSERT_TRUE(compiled.load(QString(":/morvix/i18n/morvix_%1.qm").arg(ts.language))) << ts.language.toStdString();
        for (const auto& [key, unused] : sources.messages) {
            const std::string where = ts.language.toStdString() + " " + key.first.toStdString() + ": \"" +
                                      key.second.toStdString() + "\"";
            auto it = ts.messages.find(key);
            // This has to be an ASSERT because the lines below dereference the iterator. It ends
            // the test at the first missing key, while the EXPECTs after it let the run go on and
            // name each bad text.
            ASSERT_NE(it, ts.messages.end()) << where << " is not in the file";
            EXPECT_TRUE(it->second.finished && !it->second.translation.isEmpty()) << where << " is untranslated";
            EXPECT_TRUE(placeholders(it->second.translation) == placeholders(key.second))
                << where << " has other placeholders: \"" << it->second.translation.toStdString() << "\"";
            // translate() gives an empty string for a key the catalogue lacks, so a compiled
            // catalogue older than its .ts file shows up here as a difference.
            EXPECT_EQ(compiled.translate(key.first.toUtf8(), key.second.toUtf8()).toStdString(),
                      it->second.translation.toStdString())
                << where;
        }
    }
    // The settings list what the build holds: English and each shipped file.
    held.insert(languageEnglish);
    // Compared as sets, so the order in which the program lists its languages does not matter.
    EXPECT_EQ(std::set<int>(languagesHeld().begin(), languagesHeld().end()), held);
}

// The reference French texts of the table, row by row. The menu items'
// keys are in Qt's shortcut column, not at the end of their texts.
const std::pair<int, const char*> referenceFrench[] = {
    {0, " MORVIX %s - Emulateur VG5000µ Philips/Radiola/Schneider"},
    {1, " A propos de MORVIX"},
    {2, "MORVIX - Version %s"},
    {3, "Emulateur pour Linux du VG5000µ Philips/Radiola/Schneider."},
    {4, "Documentation et sources : voir les fichiers fournis avec le programme"},
    {5, "Licence"},
    {6, "MORVIX est un logiciel libre : vous pouvez le copier, le distribuer et le modifier.\n\nIl est fourni tel quel, sans aucune garantie, expresse ou implicite, y compris de bon fonctionnement ou d'adaptation à un usage particulier.\n\nLes images de ROM, cassettes et cartes que vous utilisez restent soumises aux droits de leurs auteurs."},
    {8, " MORVIX - Aide"},
    {10, " MORVIX - Anomalie"},
    {11, " MORVIX - Erreur fatale"},
    {12, " MORVIX - Confirmation"},
    {15, "Redémarrage nécessaire - Voulez-vous continuer ?"},
    {16, "Si l'anomalie persiste, réinititialisez\nl'ordinateur émulé ou modifiez les\noptions avant de cliquer sur OK"},
    {17, "Erreur d'enregistrement de la fenêtre"},
    {18, "Erreur de création de la fenêtre"},
    {19, "Erreur CreateDIBSection"},
    {20, "Erreur d'ouverture du fichier K7"},
    {21, "Pas de cassette"},
    {22, "Fin de cassette. Rembobinage nécessaire."},
    {23, "Erreur d'écriture du fichier imprimante"},
    {24, "Fichier K7 protégé en écriture"},
    {25, "Copier la sélection dans le presse-papier ?"},
    {26, "Erreur d'ouverture du fichier SD"},
    {27, "Erreur d'écriture du fichier SD"},
    {28, "Defaut d'allocation mémoire pour la carte SD"},
    {30, " Configuration du clavier VG5000 AZERTY"},
    {31, "Scancode VG5000"},
    {32, "Pour changer la configuration : Cliquez sur la touche VG5000, puis tapez la touche correspondante du PC"},
    {33, "N'utilisez pas les touches spéciales de Windows, ni les raccourcis de morvix : Echap, Pause et touches fonctions"},
    {34, "clavier"},
    {35, "manette 0"},
    {36, "manette 1"},
    {37, "Valeurs par défaut"},
    {38, "Annuler"},
    {39, "Cette touche du PC est déjà utilisée. Si vous répondez OK,\nla touche VG5000 de code %02xh (%s) ne sera plus émulée."},
    {40, "non émulée"},
    {41, "texte touche inconnu"},
    {46, "Charger fichier .sd..."},
    {47, "Retirer fichier .sd"},
    {48, "&Fichier"},
    {49, "Charger cassette..."},
    {50, "Retirer cassette"},
    {51, "Simuler le clavier..."},
    {52, "Copier l' écran..."},
    {53, "Sauver état actuel..."},
    {54, "Restaurer état..."},
    {55, "Pause processeur"},
    {56, "Initialisation prog."},
    {57, "Démarrage à froid"},
    {58, "Quitter"},
    {59, "&Options"},
    {60, "Paramètres..."},
    {61, "Configuration du clavier..."},
    {62, "Ou&tils"},
    {63, "Clavier graphique..."},
    {64, "Magnétophone..."},
    {65, "Mise au point..."},
    {66, "&Aide"},
    {67, "Aide de MORVIX..."},
    {68, "A propos de MORVIX..."},
    {70, " MORVIX - Paramètres"},
    {71, "Langue"},
    {72, "Français"},
    {73, "Anglais"},
    {74, "Cassette"},
    {75, "Son audible en sortie"},
    {76, "Ecriture autorisée"},
    {77, "Fréquence du processeur Z80"},
    {78, "Volume du son"},
    {79, "Facteur de zoom"},
    {80, "Largeur"},
    {81, "% de 336 pixels"},
    {82, "Hauteur"},
    {83, "% de 270 pixels"},
    {84, "Annuler"},
    {85, "Rétablir les valeurs par défaut"},
    {86, "Appliquer"},
    {87, "OK"},
    {88, "Vitesse réelle"},
    {89, "Périphériques"},
    {90, " MORVIX - Mise au point"},
    {91, "Registres du micro-processeur Z80"},
    {94, "Ports d'entrées/sorties"},
    {95, "Désassemblage à l'adresse de PC"},
    {96, "Exécution"},
    {97, "Point d'arrêt"},
    {99, "Arrêter"},
    {100, "Désactivé"},
    {101, "Jusqu'au point d'arrêt"},
    {102, "Pas à pas"},
    {103, "Saut subroutine"},
    {104, "Désassemblage - Dump - Patch"},
    {105, "Adresse"},
    {106, "Valeur"},
    {107, "Rafraîchir"},
    {108, "Modifier"},
    {109, "Charger un fichier"},
    {110, "Octet"},
    {111, "Charger 4Koctets"},
    {112, "Dans les listes déroulantes : double-clic pour copier la sélection dans le presse-papier"},
    {120, " MORVIX - Simulation du clavier"},
    {121, "Fichier texte à envoyer"},
    {122, "Parcourir..."},
    {123, "Deux méthodes de simulation du clavier sont possibles :\n- Copier un texte dans le presse-papier et cliquer sur \"Simuler avec le presse-papier\".\n- Sélectionner un fichier texte dans le cadre ci-dessus et cliquer sur \"Simuler avec le fichier texte\"."},
    {124, "Rafraîchissement de l'écran à chaque ligne"},
    {125, "Pas de rafraîchissement de l'écran (rapide)"},
    {127, "Abandonner"},
    {128, "Simuler avec le presse-papier"},
    {129, "Simuler avec le fichier texte"},
    {130, " MORVIX - Clavier du VG5000                   (relâcher le bouton de la souris en dehors de la touche pour qu'elle reste enfoncée)"},
    {132, "Nouvelle copie d'écran effectuée"},
    {133, "Le nombre maximum de copies d'écrans est 99"},
    {134, "Erreur de copie d'écran"},
    {135, "Nouvelle sauvegarde effectuée"},
    {136, "Le nombre maximum de sauvegardes est 99"},
    {137, "Erreur de sauvegarde"},
    {138, "Sauvegarde restaurée"},
    {140, " MORVIX - Magnétophone"},
    {142, "Charger .k7"},
    {143, "Retirer .k7"},
    {145, "Erreur d'accès au presse-papier"},
};

TEST(Translations, TheFrenchTextsAreTheReferenceOnes) {
    // Remembers which rows have a reference text, for the check in both directions below. The
    // table goes from 6 to 8, for example, so the source of row 7 must be empty; a text added
    // there without its French reference fails the test.
    std::set<int> rows;
    for (const auto& [row, french] : referenceFrench) {
        rows.insert(row);
        EXPECT_EQ(translated(languageFrench, "Messages", messageSource(row)).toStdString(), french) << row;
    }
    // Every row shown has its reference text.
    for (int row = 0; row < messageRowCount; ++row) EXPECT_EQ(*messageSource(row) != 0, rows.count(row) == 1) << row;
}

// tr() speaks the language the settings hold when a text is looked up, and
// English again once the window has gone.
TEST(Translations, TrFollowsTheLanguageOfTheSettings) {
    test::ScratchFolder dir;
    test::BoxWatcher boxes;  // the first start's about box
    {
        // The inner block destroys the window before the last two checks, which are about the
        // state it leaves behind.
        MainWindow w;
        w.start();
        auto* recent = w.findChild<QMenu*>("recentFiles");
        ASSERT_NE(recent, nullptr);
        const std::pair<int, const char*> cases[] = {
            {languageFrench, "Fichiers r\u00e9cents"}, {languageEnglish, "Recent files"}};
        for (const auto& [language, title] : cases) {
            w.machine().settings.language = language;
            // A menu title is a stored string, so a new language in the settings does not reach it
            // until the texts are set again. The same menu pointer is used for both cases.
            w.setLanguageTexts();
            EXPECT_EQ(recent->title().toStdString(), title) << language;
            EXPECT_EQ(languageInForce(), language);
        }
        // The loop ended in English. Going back to French first means that the English found after
        // the block comes from the window's end and not from the last case.
        w.machine().settings.language = languageFrench;
        w.close();
    }
    EXPECT_EQ(languageInForce(), languageEnglish);
    EXPECT_EQ(QCoreApplication::translate("morvix::MainWindow", "Recent files"), "Recent files");
}

// The desktop's snapshot messages are the core's in French and English, and
// Italian has its own.
TEST(Translations, SnapshotMessagesSayWhatTheCoreSaysInEveryLanguage) {
    std::vector<SnapshotError> errors;
    // Counts through the enumeration, which therefore has to stay contiguous, with notSnapshot
    // first and notWritten last; a fault added outside that range would go untested.
    for (int fault = SnapshotError::notSnapshot; fault <= SnapshotError::notWritten; ++fault) {
        SnapshotError e;
        e.fault = SnapshotError::Fault(fault);
        // Path, value, limit and detail are filled in for each fault alike, so whichever of them a
        // message uses has something to show. The space in the path shows that the name is carried
        // whole.
        e.path = "/home/u/a game.mrx";
        e.value = 48879;
        e.limit = 70000;
        e.detail = "fullScreen";
        errors.push_back(e);
    }
    for (const SnapshotError& e : errors) {
        for (int language : {languageFrench, languageEnglish})
            EXPECT_EQ(snapshotMessage(e, language).toStdString(), snapshotErrorText(e, language)) << e.fault;
        const QString italian = snapshotMessage(e, languageItalian);
        // A missing Italian text would fall back to the English one, so being different is what
        // proves there is a translation.
        EXPECT_NE(italian.toStdString(), snapshotErrorText(e, languageEnglish)) << e.fault;
        EXPECT_TRUE(italian.contains("'/home/u/a game.mrx'")) << italian.toStdString();
    }
}

// morvix.ini and snapshots know French and English only: Italian goes in
// them as English, the desktop file names it, and the next start, or a
// snapshot made in it, keeps it.
TEST(Translations, AThirdLanguageIsKeptBesideTheTwoOfMorvixIni) {
    test::ScratchFolder dir;
    test::BoxWatcher boxes;  // the first start's about box
    const std::string snapshot = dir.file("italian.mrx");
    {
        MainWindow w;
        w.start();
        w.machine().settings.language = languageItalian;
        // Made while Italian is in force, for the restore in the second run.
        test::writeBytes(snapshot, encodeSnapshot(w.machine(), false));
        w.close();
    }
    // Byte 1 of morvix.ini holds the language, as byte 4 of the snapshot does. at() throws on a
    // file that is too short, which fails the test instead of reading past the end.
    EXPECT_EQ(test::readBytes(dir.file("morvix.ini")).at(1), languageEnglish);
    EXPECT_EQ(test::readBytes(snapshot).at(4), languageEnglish);
    EXPECT_EQ(loadDesktopSettings(dir.file(desktopSettingsFileName)).language, "it");
    {
        MainWindow w;
        w.start();
        // The two files disagree at this start, English in morvix.ini and "it" in the desktop
        // file, and the desktop file wins.
        EXPECT_EQ(w.machine().settings.language, languageItalian);
        EXPECT_TRUE(w.windowTitle().contains("Emulatore")) << w.windowTitle().toStdString();
        // The snapshot's own language byte says English, so the Italian found after the restore
        // cannot come from that byte.
        ASSERT_TRUE(w.snapshots().restoreFile(snapshot));
        EXPECT_EQ(w.machine().settings.language, languageItalian);
        // Back in French: the desktop file no longer names a language.
        w.machine().settings.language = languageFrench;
        w.close();
    }
    EXPECT_EQ(test::readBytes(dir.file("morvix.ini")).at(1), languageFrench);
    EXPECT_EQ(loadDesktopSettings(dir.file(desktopSettingsFileName)).language, "");
    // Without the desktop file's word, morvix.ini's English stands.
    {
        // The last close left French in morvix.ini and no language in the desktop file. Changing
        // just the one byte to English, before the window starts, makes morvix.ini the only source
        // of the language found below.
        std::vector<uint8_t> ini = test::readBytes(dir.file("morvix.ini"));
        ini[1] = languageEnglish;
        test::writeBytes(dir.file("morvix.ini"), ini);
        MainWindow w;
        w.start();
        EXPECT_EQ(w.machine().settings.language, languageEnglish);
        w.close();
    }
}

}  // namespace
}  // namespace morvix
