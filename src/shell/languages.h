// The user interface's languages. English is the texts' own; the others are
// Qt Linguist translations built into the program (resources/translations),
// plus Qt's own translation of its standard buttons and dialogs.
#pragma once

#include <string>
#include <vector>

class QString;

namespace morvix {

// Language numbers as the settings keep them; morvix.ini holds only the
// first two, the others live in the desktop settings.
enum Language : int { languageFrench = 0, languageEnglish = 1, languageItalian = 2 };

// The languages the build holds, in the order the settings list them.
const std::vector<int>& languagesHeld();
bool languageHeld(int language);
// ISO 639-1 code ("fr", "en", "it"); empty for a number no language has.
std::string languageCode(int language);
// The number of `code`, or -1.
int languageForCode(const std::string& code);

// The language of a locale name such as "fr_FR.UTF-8" or "it": the held
// language it names, English for any other.
int languageForLocaleName(const std::string& name);

// The language of the locale messages are shown in: LANGUAGE's first entry
// (unless the locale is C or POSIX), else LC_ALL, LC_MESSAGES, LANG, as read
// now from the environment.
int systemLanguage();

// `source` (UTF-8, from a tr() context) in `language`; the source itself
// where the language has no translation for it.
QString translated(int language, const char* context, const char* source, const char* disambiguation = nullptr);

// tr() and QCoreApplication::translate speak `*language` from now on, read
// at each lookup (so a language set in the settings shows in the next text
// looked up); English while `language` is null.
void followLanguage(const int* language);
// Back to English if tr() follows `language`.
void forgetLanguage(const int* language);
// The language tr() speaks now.
int languageInForce();

// Installs Qt's translation for `language` in the application (none for
// English, Qt's own language), replacing the one installed before. False
// when the catalogue is missing: Qt's texts then stay English.
bool useQtTranslations(int language);

}  // namespace morvix
