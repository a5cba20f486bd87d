// The help window: the help text of the current language, one list entry
// per line, filling a resizable window. One instance,
// modeless; Escape or the close box closes it.
#pragma once

#include <QDialog>
#include <QStringList>

class QByteArray;
class QListWidget;

namespace morvix {

class MainWindow;

// The lines of a help text: each line ended by a line feed (a carriage
// return before it is dropped) is one entry; the text ends at its first zero
// byte, and a last line without a line end is not listed.
QStringList helpLines(const QByteArray& text);
// The built-in help text of `language` (0 French, 1 English), UTF-8.
QByteArray helpText(int language);

class HelpWindow : public QDialog {
public:
    HelpWindow(MainWindow& window, int language);
    // The title and the text of `language`, from the top.
    void setLanguage(int language);
    QListWidget* list() const { return list_; }

private:
    QListWidget* list_;
};

}  // namespace morvix
