/*
 * Shows the built-in help text as a list that can be scrolled but not picked from. setLanguage()
 * reads the text through helpText(), has helpLines() cut it into entries and refills the list,
 * both at construction and on a later change of language. The window deletes itself when closed
 * and first has the main window's tools forget it.
 */
#include "shell/help_window.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontDatabase>
#include <QListWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "shell/languages.h"
#include "shell/main_window.h"
#include "shell/message_boxes.h"

namespace morvix {

namespace {

constexpr int rowHelpTitle = 8;

// Lines to read, not items to pick: no focus bar, no selection, no hover.
class PlainLines : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        // The base class fills in the state, so the flags can only be cleared after it.
        QStyledItemDelegate::initStyleOption(option, index);
        option->state &= ~(QStyle::State_HasFocus | QStyle::State_Selected | QStyle::State_MouseOver);
    }
};

}  // namespace

// Works on the bytes and decodes line by line, as a line feed is never part of a longer UTF-8
// character. "A\r\nB\nC" gives "A" and "B".
QStringList helpLines(const QByteArray& text) {
    QStringList lines;
    qsizetype end = text.indexOf('\0');
    if (end < 0) end = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < end; ++i) {
        if (text[i] != '\n') continue;
        qsizetype length = i - start;
        // The length test also keeps text[i - 1] from reading before the text when it starts with
        // a line feed.
        if (length > 0 && text[i - 1] == '\r') --length;
        lines << QString::fromUtf8(text.constData() + start, length);
        start = i + 1;
    }
    return lines;
}

QByteArray helpText(int language) {
    // The language's code is part of the name, so a further language needs a resource named after
    // its code.
    QFile file(QString(":/morvix/help/help-%1.txt").arg(QString::fromStdString(languageCode(language))));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();  // none: an empty list
}

HelpWindow::HelpWindow(MainWindow& window, int language) : QDialog(&window) {
    setObjectName("morvixhelp");
    setAttribute(Qt::WA_DeleteOnClose);
    setSizeGripEnabled(true);
    // Has no parent yet; addWidget() below hands it to the dialog, which then deletes it.
    list_ = new QListWidget;
    list_->setObjectName("helpLines");
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setFocusPolicy(Qt::StrongFocus);  // the arrows and Page keys scroll it
    list_->setUniformItemSizes(true);
    list_->setItemDelegate(new PlainLines(list_));
    list_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));  // the texts hold columns
    // Needs list_ to exist, as it fills it.
    setLanguage(language);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list_);
    // Room for 82 characters by 36 lines, measured after setFont() so that the fixed font counts.
    resize(list_->fontMetrics().horizontalAdvance(QString(82, 'x')), list_->fontMetrics().height() * 36);
    // Runs for Escape and the close box alike, before the object is gone, so that the tools keep
    // no pointer to it.
    connect(this, &QDialog::finished, this, [this, &window] { window.tools().forget(this); });
}

void HelpWindow::setLanguage(int language) {
    setWindowTitle(qtText(rowHelpTitle, language));
    // addItems() appends, so the old language's lines have to go first.
    list_->clear();
    list_->addItems(helpLines(helpText(language)));
}

}  // namespace morvix
