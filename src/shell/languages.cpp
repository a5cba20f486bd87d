/*
 * Turns language numbers into translated text by two routes. translated() looks up a given
 * language directly, while tr() goes through one FollowingTranslator that reads a borrowed pointer
 * at each lookup; both end in translatorFor, which loads a catalogue on first use. Qt's own texts
 * are separate: useQtTranslations swaps another translator in and out of the application.
 * followLanguage has no effect until a QCoreApplication exists.
 */
#include "shell/languages.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

#include <array>
#include <cstdlib>

namespace morvix {

namespace {

// The table of these is also indexed by language number, so entry i must hold language i: French
// 0, English 1, Italian 2.
struct Known {
    int language;
    const char* code;
};
// Every language the program knows of; a build holds those whose
// translation it carries (English always).
constexpr std::array<Known, 3> knownLanguages{{
    {languageFrench, "fr"},
    {languageEnglish, "en"},
    {languageItalian, "it"},
}};

QString catalogue(const char* code) { return QString(":/morvix/i18n/morvix_%1.qm").arg(code); }

// Loaded once, kept for the program's life; null for English and for a
// language the build does not hold.
const QTranslator* translatorFor(int language) {
    static std::array<QTranslator*, knownLanguages.size()> loaded{};
    // Remembers failures too: a catalogue that does not load is not looked for again.
    static std::array<bool, knownLanguages.size()> tried{};
    if (language == languageEnglish || language < 0 || language >= int(knownLanguages.size())) return nullptr;
    if (!tried[size_t(language)]) {
        tried[size_t(language)] = true;
        auto* translator = new QTranslator;
        if (translator->load(catalogue(knownLanguages[size_t(language)].code))) loaded[size_t(language)] = translator;
        else delete translator;
    }
    return loaded[size_t(language)];
}

// Installed once in the application: hands every lookup to the catalogue
// of the language the settings hold at that moment.
class FollowingTranslator : public QTranslator {
public:
    // Borrowed: forgetLanguage must be called before the int it points to goes away.
    const int* language = nullptr;

    QString translate(const char* context, const char* source, const char* disambiguation, int n) const override {
        const QTranslator* t = language ? translatorFor(*language) : nullptr;
        // A null string makes Qt try the next translator and at last the source text, which is how
        // English comes out.
        return t ? t->translate(context, source, disambiguation, n) : QString();
    }
    // No catalogue is loaded into this object itself, so the base class would call it empty and Qt
    // would send no LanguageChange event on installing it.
    bool isEmpty() const override { return false; }
};

}  // namespace

const std::vector<int>& languagesHeld() {
    static const std::vector<int> held = [] {
        std::vector<int> list;
        for (const Known& k : knownLanguages)
            if (k.language == languageEnglish || QFile::exists(catalogue(k.code))) list.push_back(k.language);
        return list;
    }();
    return held;
}

bool languageHeld(int language) {
    for (int l : languagesHeld())
        if (l == language) return true;
    return false;
}

std::string languageCode(int language) {
    for (const Known& k : knownLanguages)
        if (k.language == language) return k.code;
    return {};
}

int languageForCode(const std::string& code) {
    for (const Known& k : knownLanguages)
        if (code == k.code) return k.language;
    return -1;
}

int languageForLocaleName(const std::string& name) {
    // Two letters count as a code only alone or before '_', '.' or '@': "it_IT.UTF-8" gives "it",
    // while "fra" gives -1 and so English.
    bool bare = name.size() == 2 || (name.size() > 2 && (name[2] == '_' || name[2] == '.' || name[2] == '@'));
    int language = bare ? languageForCode(name.substr(0, 2)) : -1;
    return language >= 0 && languageHeld(language) ? language : languageEnglish;
}

int systemLanguage() {
    auto value = [](const char* name) {
        const char* v = std::getenv(name);
        return std::string(v ? v : "");
    };
    std::string locale = value("LC_ALL");
    if (locale.empty()) locale = value("LC_MESSAGES");
    if (locale.empty()) locale = value("LANG");
    // GNU's priority list takes over from the locale, except in the C locale.
    std::string list = value("LANGUAGE");
    // rfind at position 0 is a prefix test, so "C.UTF-8" is plain too and LANGUAGE is ignored.
    bool plain = locale.empty() || locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0;
    // With LANG=fr_FR.UTF-8 and LANGUAGE=it:fr this leaves "it"; later entries are not tried, so
    // without Italian in the build the result is English.
    if (!list.empty() && !plain) locale = list.substr(0, list.find(':'));
    return languageForLocaleName(locale);
}

QString translated(int language, const char* context, const char* source, const char* disambiguation) {
    if (!source || !*source) return {};
    if (const QTranslator* t = translatorFor(language)) {
        QString text = t->translate(context, source, disambiguation);
        if (!text.isEmpty()) return text;
    }
    return QString::fromUtf8(source);
}

namespace {
FollowingTranslator* following() {
    // Owned by the application, so it goes with it.
    static QPointer<FollowingTranslator> installed;
    if (!installed && QCoreApplication::instance()) {
        installed = new FollowingTranslator;
        installed->setParent(QCoreApplication::instance());
        QCoreApplication::installTranslator(installed);
    }
    return installed;
}
}  // namespace

void followLanguage(const int* language) {
    if (FollowingTranslator* t = following()) t->language = language;
}

void forgetLanguage(const int* language) {
    // Compares addresses, not values, so a late call from an earlier owner does not cut off the
    // one followed now.
    if (FollowingTranslator* t = following(); t && t->language == language) t->language = nullptr;
}

int languageInForce() {
    FollowingTranslator* t = following();
    return t && t->language ? *t->language : languageEnglish;
}

bool useQtTranslations(int language) {
    static QPointer<QTranslator> installed;
    static int inForce = languageEnglish;
    // After a failed load inForce already names the language but installed is null, so the same
    // request tries again instead of reporting success.
    if (language == inForce && (language == languageEnglish || installed)) return true;
    inForce = language;
    delete installed.data();  // removes itself from the application
    if (language == languageEnglish) return true;
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load("qtbase_" + QString::fromStdString(languageCode(language)),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}

}  // namespace morvix
