// The four kinds of message box. None has an owner window; the texts come
// from the bilingual table in the language given.
#pragma once

#include <string>

class QMessageBox;
class QString;
class QWidget;

namespace morvix {

QString qtText(int row, int language, const std::string& argument = {});
QString fromUtf8(const std::string& text);

// Where a box puts the system's reason: behind a "Show Details..." button,
// or in its text, after the row's (where the user needs it to act).
enum class ReasonShown { behindButton, inText };

// Warning box: the row's text, an empty line, then the advice row. On top.
// A non-empty `detail` (the system's reason) is offered behind a button or
// put between the two.
void notificationBox(int row, int language, const std::string& detail = {},
                     ReasonShown shown = ReasonShown::behindButton);
// Error box: the row's text and "Error #n" on a second line. On top.
void fatalErrorBox(int row, int language, int errorNumber);
// OK/Cancel warning box; true for OK. On top.
bool confirmationBox(int row, int language);
// Plain box with a title row over a text (a file name, usually).
void informationBox(int titleRow, int language, const std::string& text);
// Widens a box enough to show its whole title (once per box).
void widenForTitle(QMessageBox& box);
// From now on, every message box and the about box open centred over
// `mainWindow` while it is shown, and wide enough for their titles.
void placeBoxesOver(QWidget* mainWindow);
// A fixed box with no translation.
void plainErrorBox(const char* title, const char* text);
// A plain box titled "Erreur" / "Error" with the row's text, and `detail`
// behind a button or under the text.
void errorBox(int row, int language, const std::string& detail = {},
              ReasonShown shown = ReasonShown::behindButton);

}  // namespace morvix
