/*
 * Lets the user type a text file or the clipboard into the machine, and sets the feeder's refresh
 * mode. The dialog does no typing itself: its buttons call the window's typing commands, which
 * load the shared feeder. Opening it prepares that feeder through beginTyping(), and each way of
 * closing it ends in closed(), which stops the typing. The file's path travels between the edit
 * box and the machine's settings.
 */
#include "shell/typing_dialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "input/text_codes.h"
#include "shell/file_dialogs.h"
#include "shell/main_window.h"
#include "shell/message_boxes.h"
#include "shell/texts.h"

namespace morvix {

namespace {

enum : int {
    rowTitle = 120,
    rowFileGroup = 121,
    rowBrowse = 122,
    rowExplanation = 123,
    rowPerLine = 124,
    rowFast = 125,
    rowQuit = 127,
    rowClipboard = 128,
    rowTextFile = 129,
};

std::string utf8(const QString& s) {
    QByteArray b = s.toUtf8();
    return std::string(b.constData(), size_t(b.size()));
}

}  // namespace

// Works on whole code points, so a character outside the basic plane gives one '?' and not two.
// "A€" becomes the bytes 0x41 0x80; a character with no Windows-1252 code, for which the lookup is
// negative, becomes '?'.
std::string typedTextFromUnicode(const QString& text) {
    std::string out;
    out.reserve(size_t(text.size()));
    for (char32_t cp : text.toUcs4()) {
        int b = cp1252FromUnicode(uint32_t(cp));
        out += char(b < 0 ? '?' : b);
    }
    return out;
}

TypingDialog::TypingDialog(MainWindow& window) : QDialog(&window), window_(window) {
    setObjectName("morvixkeybsimulation");
    setAttribute(Qt::WA_DeleteOnClose);

    fileGroup_ = new QGroupBox;
    path_ = new QLineEdit;
    path_->setObjectName("typingPath");
    path_->setMinimumWidth(fontMetrics().averageCharWidth() * 48);
    browse_ = new QPushButton;
    browse_->setObjectName("browse");
    auto* fileRow = new QHBoxLayout(fileGroup_);
    fileRow->addWidget(path_, 1);
    fileRow->addWidget(browse_);

    explanation_ = new QLabel;
    explanation_->setObjectName("explanation");
    explanation_->setWordWrap(true);
    explanation_->setTextFormat(Qt::PlainText);

    perLine_ = new QRadioButton;
    perLine_->setObjectName("refreshPerLine");
    fast_ = new QRadioButton;
    fast_->setObjectName("fast");

    quit_ = new QPushButton;
    quit_->setObjectName("quit");
    clipboard_ = new QPushButton;
    clipboard_->setObjectName("typeClipboard");
    file_ = new QPushButton;
    file_->setObjectName("typeFile");
    // Enter types the file.
    file_->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(quit_);
    buttons->addStretch(1);
    buttons->addWidget(clipboard_);
    buttons->addWidget(file_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fileGroup_);
    layout->addWidget(explanation_);
    layout->addWidget(perLine_);
    layout->addWidget(fast_);
    layout->addSpacing(6);
    layout->addLayout(buttons);

    connect(browse_, &QPushButton::clicked, this, [this] { browse(); });
    connect(file_, &QPushButton::clicked, this, [this] { typeTheFile(); });
    connect(clipboard_, &QPushButton::clicked, this, [this] { window_.typing().typeClipboard(); });
    connect(quit_, &QPushButton::clicked, this, &QDialog::reject);
    // The feeder takes the new mode from its next run.
    connect(perLine_, &QRadioButton::toggled, this, [this](bool on) { window_.typing().feeder().refreshMode = on ? 1 : -1; });
    // Quit, Escape, the close box and the end of the text all end here.
    connect(this, &QDialog::finished, this, [this] { closed(); });

    Machine& m = window_.machine();
    path_->setText(fromUtf8(m.settings.typingPath));
    fast_->setChecked(true);
    TypingFeeder& f = window_.typing().feeder();
    // Set by hand because checking fast_ does not toggle perLine_, which was off already, so the
    // handler above has not run.
    f.refreshMode = -1;
    // TypingCommands::openDialog() has stopped any paste before this, so the letter case saved now
    // is the user's own and not the one the feeder had set.
    beginTyping(m, f);
    setTexts();
}

void TypingDialog::setTexts() {
    int language = window_.machine().settings.language;
    setWindowTitle(qtText(rowTitle, language));
    fileGroup_->setTitle(qtText(rowFileGroup, language));
    browse_->setText(qtText(rowBrowse, language));
    explanation_->setText(qtText(rowExplanation, language));
    perLine_->setText(qtText(rowPerLine, language));
    fast_->setText(qtText(rowFast, language));
    quit_->setText(qtText(rowQuit, language));
    clipboard_->setText(qtText(rowClipboard, language));
    file_->setText(qtText(rowTextFile, language));
}

// Works on a copy of the settings, so a cancelled choice leaves both the settings and the edit box
// as they were.
void TypingDialog::browse() {
    Machine& m = window_.machine();
    // Starts from what the box shows, which the user may have typed.
    Settings choice = m.settings;
    choice.typingPath = utf8(path_->text());
    std::string unused;
    // Any result but 0 means that no file was chosen.
    if (chooseFile(fileTypingText, choice, m.exeFolder, unused, m.settings.language) != 0) return;
    m.settings.typingPath = choice.typingPath;
    path_->setText(fromUtf8(choice.typingPath));
}

// The path is stored before the file is read, so it is remembered even when reading fails.
// typeFile() shows the reason itself, and the dialog stays open for another try.
void TypingDialog::typeTheFile() {
    window_.machine().settings.typingPath = utf8(path_->text());
    window_.typing().typeFile(path_->text());
}

// stop() gives the machine its letter case back if text was still being typed. forget() then
// reaches the typing commands through the tool windows, which lets the command open a new dialog.
void TypingDialog::closed() {
    window_.typing().stop();
    window_.tools().forget(this);
}

}  // namespace morvix
