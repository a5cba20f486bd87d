/*
 * Builds a modal box with a version group, a licence group and an OK button, and returns only once
 * the user has closed it. Texts are looked up by row number and language at each call.
 */
#include "shell/about_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/message_boxes.h"
#include "shell/texts.h"

namespace morvix {

void showAboutBox(QWidget* owner, int language, const std::string& version) {
    QDialog dialog(owner);
    dialog.setObjectName("morvixabout");
    dialog.setWindowTitle(qtText(rowAboutTitle, language));
    auto* layout = new QVBoxLayout(&dialog);

    // Created without a parent; adding it to the dialog's layout hands it over, so it is destroyed
    // with the dialog.
    auto* versionBox = new QGroupBox(qtText(rowAboutVersion, language, version));
    versionBox->setObjectName("aboutVersion");
    auto* versionLayout = new QVBoxLayout(versionBox);
    for (int row : {rowAboutDescription, rowAboutWebPage}) {
        auto* label = new QLabel(qtText(row, language));
        label->setAlignment(Qt::AlignHCenter);
        // The row number makes each label's object name distinct.
        label->setObjectName(QString("aboutRow%1").arg(row));
        versionLayout->addWidget(label);
    }
    layout->addWidget(versionBox);

    auto* licenceBox = new QGroupBox(qtText(rowAboutLicenceHeading, language));
    licenceBox->setObjectName("aboutLicence");
    auto* licenceLayout = new QVBoxLayout(licenceBox);
    auto* licence = new QLabel(qtText(rowAboutLicence, language));
    licence->setWordWrap(true);
    licence->setObjectName(QString("aboutRow%1").arg(int(rowAboutLicence)));
    licenceLayout->addWidget(licence);
    layout->addWidget(licenceBox);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, Qt::Horizontal);
    buttons->setCenterButtons(true);
    // Replaces the standard caption, so the button reads the same in either language.
    buttons->button(QDialogButtonBox::Ok)->setText("&OK");
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    dialog.setMinimumWidth(520);
    // Runs its own event loop until accept or a close, so the dialog can live on the stack.
    dialog.exec();
}

}  // namespace morvix
