/*
 * Picks French or English from the environment and keeps Qt's own texts in step. systemLanguage
 * settles on one locale name and languageForLocaleName judges it. useQtTranslations remembers its
 * translator and language between calls.
 */
#include "shell/languages.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

#include <cstdlib>

namespace morvix {

int languageForLocaleName(const std::string& name) {
    // The third character is checked so that longer codes such as "frr_DE" do not pass for French.
    bool french = name.size() >= 2 && name[0] == 'f' && name[1] == 'r' &&
                  (name.size() == 2 || name[2] == '_' || name[2] == '.' || name[2] == '@');
    return french ? 0 : 1;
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
    bool plain = locale.empty() || locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0;
    // "fr:en" gives "fr"; without a colon the whole list is taken.
    if (!list.empty() && !plain) locale = list.substr(0, list.find(':'));
    return languageForLocaleName(locale);
}

bool useQtTranslations(int language) {
    // Owned by the application, so it goes with it.
    static QPointer<QTranslator> installed;
    static int inForce = 1;
    // French counts as in force only while its translator exists, so a failed load is tried again
    // on the next call.
    if (language == inForce && (language != 0 || installed)) return true;
    inForce = language;
    delete installed.data();  // removes itself from the application
    if (language != 0) return true;
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load("qtbase_fr", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}

}  // namespace morvix
