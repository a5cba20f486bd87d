// The user interface's language beyond the bilingual table: which one a first
// start picks from the system locale, and Qt's own texts (standard buttons,
// file dialogs) in the language in force, from Qt's translation catalogues.
#pragma once

#include <string>

namespace morvix {

// 0 (French) for a French locale name such as "fr_FR.UTF-8" or "fr", 1
// (English) for any other.
int languageForLocaleName(const std::string& name);

// The language of the locale messages are shown in: LANGUAGE's first entry
// (unless the locale is C or POSIX), else LC_ALL, LC_MESSAGES, LANG, as read
// now from the environment.
int systemLanguage();

// Installs Qt's translation for `language` in the application (none for
// English, Qt's own language), replacing the one installed before. False
// when the catalogue is missing: Qt's texts then stay English.
bool useQtTranslations(int language);

}  // namespace morvix
