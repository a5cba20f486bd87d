#include "shell/message_boxes.h"

#include <QCoreApplication>
#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>
#include <QSpacerItem>
#include <QString>

#include "shell/languages.h"
#include "shell/reason_texts.h"
#include "shell/texts.h"

namespace morvix {

QString fromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

QString qtText(int row, int language, const std::string& argument) {
    QString text = translated(language, "Messages", messageSource(row));
    if (int at = int(text.indexOf("%s")); at >= 0) text.replace(at, 2, fromUtf8(argument));
    return text;
}

namespace {

QPointer<QWidget>& boxOwner() {
    static QPointer<QWidget> owner;
    return owner;
}

int runBox(QMessageBox::Icon icon, const QString& title, const QString& text,
           QMessageBox::StandardButtons buttons, bool onTop, const QString& detail = {}) {
    MessageBox box(icon, title, text, buttons);
    if (!detail.isEmpty()) box.setDetailedText(detail);
    if (onTop) box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    box.setObjectName("morvixMessageBox");
    return box.exec();
}

}  // namespace

void widenForTitle(QMessageBox& box) {
    if (box.property("morvixWidened").toBool()) return;
    box.setProperty("morvixWidened", true);
    // A box as narrow as a short file name would cut its title short.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        int wanted = box.fontMetrics().horizontalAdvance(box.windowTitle()) + 120;
        grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), grid->rowCount(),
                      0, 1, grid->columnCount());
    }
}

void setBoxOwner(QWidget* mainWindow) { boxOwner() = mainWindow; }

MessageBox::MessageBox(Icon icon, const QString& title, const QString& text, StandardButtons buttons,
                       QWidget* owner)
    : QMessageBox(icon, title, text, buttons, owner ? owner : boxOwner().data()) {}

void MessageBox::showEvent(QShowEvent* event) {
    widenForTitle(*this);
    QMessageBox::showEvent(event);
}

void notificationBox(int row, int language, const std::string& reason, ReasonShown shown) {
    const std::string detail = reasonText(reason, language);
    const bool inText = shown == ReasonShown::inText && !detail.empty();
    QString text = qtText(row, language) + "\n\n";
    if (inText) text += fromUtf8(detail) + "\n\n";
    runBox(QMessageBox::Warning, qtText(rowWarningTitle, language), text + qtText(rowNotificationAdvice, language),
           QMessageBox::Ok, true, inText ? QString() : fromUtf8(detail));
}

void fatalErrorBox(int row, int language, int errorNumber) {
    runBox(QMessageBox::Critical, qtText(rowFatalTitle, language),
           qtText(row, language) + QString("\nError #%1").arg(errorNumber), QMessageBox::Ok, true);
}

bool confirmationBox(int row, int language) {
    return runBox(QMessageBox::Warning, qtText(rowConfirmTitle, language), qtText(row, language),
                  QMessageBox::Ok | QMessageBox::Cancel, true) == QMessageBox::Ok;
}

void informationBox(int titleRow, int language, const std::string& text) {
    runBox(QMessageBox::NoIcon, qtText(titleRow, language), fromUtf8(text), QMessageBox::Ok, false);
}

void errorBox(int row, int language, const std::string& reason, ReasonShown shown) {
    const std::string detail = reasonText(reason, language);
    const bool inText = shown == ReasonShown::inText && !detail.empty();
    QString text = qtText(row, language);
    if (inText) text += "\n\n" + fromUtf8(detail);
    runBox(QMessageBox::NoIcon, translated(language, "Boxes", QT_TRANSLATE_NOOP("Boxes", "Error")), text, QMessageBox::Ok, false,
           inText ? QString() : fromUtf8(detail));
}

void plainErrorBox(const char* title, const char* text) {
    runBox(QMessageBox::NoIcon, QString::fromUtf8(title), QString::fromUtf8(text), QMessageBox::Ok, false);
}

}  // namespace morvix
