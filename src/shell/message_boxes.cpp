/*
 * Builds the program's message boxes and puts them over the main window. The box functions take a
 * row number and a language, or ready text, and all end in runBox(), which shows a modal box and
 * returns the button pressed. An event filter on the application, installed by placeBoxesOver(),
 * watches dialogs being shown and centres them, so the box functions need not know the main
 * window. The properties set on a dialog record how far it has been widened and placed.
 */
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

// Only the first "%s" of the translated text is replaced; a row without one ignores the argument.
QString qtText(int row, int language, const std::string& argument) {
    QString text = translated(language, "Messages", messageSource(row));
    if (int at = int(text.indexOf("%s")); at >= 0) text.replace(at, 2, fromUtf8(argument));
    return text;
}

namespace {

int runBox(QMessageBox::Icon icon, const QString& title, const QString& text,
           QMessageBox::StandardButtons buttons, bool onTop, const QString& detail = {}) {
    QMessageBox box(icon, title, text, buttons);
    if (!detail.isEmpty()) box.setDetailedText(detail);
    // The flag goes on before exec(), because changing window flags on a visible widget hides it.
    if (onTop) box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    box.setObjectName("morvixMessageBox");
    // Done before the box is laid out for showing; the property it sets makes the later call from
    // the event filter do nothing.
    widenForTitle(box);
    return box.exec();
}

// Boxes have no owner window, so the window system would put them in the
// middle of the screen or at its corner, away from the program.
class BoxPlacer : public QObject {
public:
    explicit BoxPlacer(QWidget* mainWindow) : QObject(mainWindow), main_(mainWindow) {}

    // Returns false on every path, so the dialog still gets its own show and resize events.
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() != QEvent::Show && event->type() != QEvent::Resize) return false;
        auto* dialog = qobject_cast<QDialog*>(object);
        auto* box = qobject_cast<QMessageBox*>(object);
        // The filter sees the events of every object in the application: only top-level message
        // boxes and the one dialog with this name go further.
        if (!dialog || !dialog->isWindow() || (!box && dialog->objectName() != "morvixabout")) return false;
        if (event->type() == QEvent::Show) {
            if (box) widenForTitle(*box);
            if (!main_ || !main_->isVisible() || dialog->property("morvixPlaced").toBool()) return false;
            // A message box takes its final size while it is shown: it is
            // centred again until then.
            dialog->setProperty("morvixPlaced", true);
            dialog->setProperty("morvixPlacing", true);
            // Queued, so it runs once the event loop turns again, after the resizes made while
            // showing; later resizes then leave the box where the user put it. With the dialog as
            // context, the call is dropped if the dialog is destroyed first.
            QMetaObject::invokeMethod(
                dialog, [dialog] { dialog->setProperty("morvixPlacing", false); }, Qt::QueuedConnection);
        } else if (!dialog->property("morvixPlacing").toBool() || !main_) {
            return false;
        }
        // The frame's centre includes the title bar. With the centre at x = 800, a dialog 300 wide
        // goes to 800 - 150 = 650.
        QPoint centre = main_->frameGeometry().center();
        dialog->move(centre.x() - dialog->width() / 2, centre.y() - dialog->height() / 2);
        return false;
    }

private:
    QPointer<QWidget> main_;
};

}  // namespace

void widenForTitle(QMessageBox& box) {
    if (box.property("morvixWidened").toBool()) return;
    box.setProperty("morvixWidened", true);
    // A box as narrow as a short file name would cut its title short.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        int wanted = box.fontMetrics().horizontalAdvance(box.windowTitle()) + 120;
        // An empty row below the others, spanning every column, forces the minimum width without
        // moving the box's contents. The 120 pixels leave room beside the title text.
        grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), grid->rowCount(),
                      0, 1, grid->columnCount());
    }
}

// The main window is the filter's parent and deletes it, and Qt drops a destroyed filter by
// itself.
void placeBoxesOver(QWidget* mainWindow) { qApp->installEventFilter(new BoxPlacer(mainWindow)); }

// The reason is shown in one place only: in the text, or as the detailed text. An empty reason
// gives neither a button nor an extra blank paragraph.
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
    // Closing the box or pressing Escape counts as Cancel, so only an explicit OK gives true.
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
    // The title has no row in the messages: it is looked up in the "Boxes" context, and the macro
    // only marks it for the translation tools.
    runBox(QMessageBox::NoIcon, translated(language, "Boxes", QT_TRANSLATE_NOOP("Boxes", "Error")), text, QMessageBox::Ok, false,
           inText ? QString() : fromUtf8(detail));
}

void plainErrorBox(const char* title, const char* text) {
    runBox(QMessageBox::NoIcon, QString::fromUtf8(title), QString::fromUtf8(text), QMessageBox::Ok, false);
}

}  // namespace morvix
