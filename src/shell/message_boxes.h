// The four kinds of message box, over the main window; the texts come from
// the table of messages in the language given.
#pragma once

#include <QMessageBox>

#include <string>

class QString;
class QWidget;

namespace morvix {

// A message box owned by `owner`, or by the main window when none is given
// (setBoxOwner), so that Qt centres it there; wide enough for its title.
class MessageBox : public QMessageBox {
public:
    MessageBox(Icon icon, const QString& title, const QString& text, StandardButtons buttons = NoButton,
               QWidget* owner = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
};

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
// The window that owns the boxes from now on.
void setBoxOwner(QWidget* mainWindow);
// A fixed box with no translation.
void plainErrorBox(const char* title, const char* text);
// A plain box titled "Erreur" / "Error" with the row's text, and `detail`
// behind a button or under the text.
void errorBox(int row, int language, const std::string& detail = {},
              ReasonShown shown = ReasonShown::behindButton);

}  // namespace morvix
