#include "shell/typing_commands.h"

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QMimeData>

#include "machine/machine.h"
#include "input/text_codes.h"
#include "persistence/read_file.h"
#include "shell/main_window.h"
#include "shell/reason_texts.h"
#include "shell/message_boxes.h"
#include "shell/texts.h"
#include "shell/typing_dialog.h"

namespace morvix {

namespace {

constexpr int rowClipboardError = 145;

// Instructions one tick may run while typing, so the window stays responsive
// when the ROM is slow to ask for the next key: per-line refresh steps the
// whole machine, the fast mode only the processor.
constexpr uint64_t refreshTickInstructions = 1'000'000;
constexpr uint64_t fastTickInstructions = 4'000'000;

// Far more than any listing the machine could hold.
constexpr size_t maxTypedFile = 16u << 20;

std::string utf8(const QString& s) {
    QByteArray b = s.toUtf8();
    return std::string(b.constData(), size_t(b.size()));
}

void warningBox(int language, const QString& text) {
    MessageBox box(QMessageBox::Warning, qtText(rowWarningTitle, language), text, QMessageBox::Ok);
    box.setObjectName("morvixTypingBox");
    box.exec();
}

}  // namespace

TypingCommands::TypingCommands(MainWindow& window) : window_(window), m_(window.machine()) {}

void TypingCommands::openDialog() {
    if (dialog_) return;
    stop();  // a paste still going on: the window starts afresh
    dialog_ = new TypingDialog(window_);
    dialog_->show();
    window_.refreshMenuStates();
}

TypingDialog* TypingCommands::dialog() const { return dialog_; }

void TypingCommands::forgetDialog(QWidget* window) {
    if (window == dialog_) dialog_ = nullptr;
}

void TypingCommands::typeText(const std::string& text) {
    // The window saved the letter case when it opened; a paste saves it now,
    // unless it follows another that is still being typed.
    if (!dialog_) {
        if (typing_.state == 0) beginTyping(m_, typing_);
        typing_.refreshMode = -1;
    }
    loadTypingText(typing_, text.data(), text.size());
    typing_.state = 1;
}

bool TypingCommands::typeFile(const QString& path) {
    std::vector<uint8_t> bytes;
    std::string name = utf8(path);
    ReadResult r = readWholeFile(name, maxTypedFile, bytes);
    if (!r) {
        QString why = r.status == ReadStatus::tooLarge ? tr("larger than 16 MB")
                                                       : fromUtf8(reasonText(r.reason, m_.settings.language));
        warningBox(m_.settings.language, tr("Cannot type the text file %1:\n%2").arg(fromUtf8(inQuotes(name)), why));
        return false;
    }
    typeText(typedTextFromFile(bytes.data(), bytes.size()));
    return true;
}

bool TypingCommands::typeClipboard() {
    // Qt reports no failure to read a clipboard; only a platform without one
    // is an access error. No text, or an empty one, types nothing.
    QClipboard* clipboard = QApplication::clipboard();
    if (!clipboard) {
        warningBox(m_.settings.language, qtText(rowClipboardError, m_.settings.language));
        return false;
    }
    const QMimeData* data = clipboard->mimeData();
    typeText(data && data->hasText() ? typedTextFromUnicode(data->text()) : std::string());
    return true;
}

void TypingCommands::stop() {
    // The feeder had switched the letter case off; the user's comes back.
    if (typing_.state != 0) writeMemory(m_, caseModeAddress, typing_.savedCaseByte);
    loadTypingText(typing_, nullptr, 0);
    typing_.state = 0;
}

void TypingCommands::feed() {
    ++steps_;
    bool hadText = !typing_.text.empty();
    uint64_t bound = typing_.refreshMode == 1 ? refreshTickInstructions : fastTickInstructions;
    switch (feedKeyboardText(m_, typing_, bound)) {
        case FeedResult::finished:
            // A source that gave nothing leaves the window open.
            if (hadText && dialog_) QMetaObject::invokeMethod(dialog_, &QDialog::reject, Qt::QueuedConnection);
            break;
        case FeedResult::gaveUp:
            QMetaObject::invokeMethod(this, [this] {
                warningBox(m_.settings.language,
                           tr("The program in the machine does not read the keyboard: typing stopped."));
            }, Qt::QueuedConnection);
            break;
        default: break;  // more at the next tick
    }
}

}  // namespace morvix
