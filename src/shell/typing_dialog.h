// The keyboard simulation window: a text file or the clipboard typed into the
// machine, with a picture refresh after every line or at full speed. One
// instance, modeless; the settings and the key map stay greyed while it is
// open. It closes itself when the whole text has been typed.
#pragma once

#include <QDialog>

#include <cstdint>
#include <string>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace morvix {

class MainWindow;

class TypingDialog : public QDialog {
public:
    explicit TypingDialog(MainWindow& window);
    // The texts in the current language.
    void setTexts();

private:
    void browse();
    void typeTheFile();
    void closed();

    MainWindow& window_;
    QGroupBox* fileGroup_;
    QLineEdit* path_;
    QPushButton* browse_;
    QLabel* explanation_;
    QRadioButton* perLine_;
    QRadioButton* fast_;
    QPushButton* quit_;
    QPushButton* clipboard_;
    QPushButton* file_;
};

// Text that is already Unicode (the clipboard) as the Windows-1252 bytes the
// feeder converts (typedTextFromFile's rule for a UTF-8 file).
std::string typedTextFromUnicode(const QString& text);

}  // namespace morvix
