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

// What a text file holds, as the Windows-1252 bytes the feeder converts: a
// file that reads as UTF-8 (with or without its byte-order mark) is decoded,
// any other is taken as Windows-1252. Characters Windows-1252 lacks become '?'.
std::string typedTextFromFile(const std::vector<uint8_t>& bytes);
// The same for text that is already Unicode (the clipboard).
std::string typedTextFromUnicode(const QString& text);

}  // namespace morvix
