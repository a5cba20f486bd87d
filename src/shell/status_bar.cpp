/*
 * Lays out four sunken labels as a status bar and fits each text to its label. The full texts are
 * kept in texts_, apart from what the labels show, so every resize can fit them afresh and
 * partText returns them uncut.
 */
#include "shell/status_bar.h"

#include <QFontMetrics>
#include <QLabel>

#include <algorithm>

namespace morvix {

StatusParts::StatusParts(QWidget* parent) : QWidget(parent) {
    for (int i = 0; i < 4; ++i) {
        parts_[i] = new QLabel(this);
        parts_[i]->setFrameShape(QFrame::Panel);
        parts_[i]->setFrameShadow(QFrame::Sunken);
        parts_[i]->setObjectName(QString("statusPart%1").arg(i));
        parts_[i]->setTextFormat(Qt::PlainText);
    }
    setMinimumWidth(0);
}

void StatusParts::setPartText(int part, const QString& text) {
    if (part < 0 || part >= 4) return;
    texts_[part] = text;
    parts_[part]->setToolTip(text);
    fitText(part);
}

// A text wider than its part gets a smaller font rather than losing its
// end; where even that is not enough, its end gives way to "...".
void StatusParts::fitText(int part) {
    QLabel* label = parts_[part];
    const QString& text = texts_[part];
    QFont font = this->font();
    int room = label->width() - 8;
    // Steps down by half a point until the text fits or the size reaches 6. A font sized in pixels
    // reports -1 here and is left as it is.
    while (font.pointSizeF() > 6 && QFontMetrics(font).horizontalAdvance(text) > room)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    label->setFont(font);
    label->setText(QFontMetrics(font).elidedText(text, Qt::ElideRight, std::max(room, 0)));
}

QString StatusParts::partText(int part) const { return part >= 0 && part < 4 ? texts_[part] : QString(); }

QSize StatusParts::sizeHint() const { return {edges[2], parts_[0]->sizeHint().height()}; }

void StatusParts::resizeEvent(QResizeEvent*) {
    const int full = edges[2];
    const int shown = std::min(width(), full);
    int left = 0;
    for (int i = 0; i < 4; ++i) {
        // At a width of 280, half of 560, the edges fall at 80, 180 and 280, and the fourth part
        // has no width left.
        int right = i < 3 ? edges[i] * shown / full : std::max(width(), shown);
        parts_[i]->setGeometry(left, 0, right - left, height());
        left = right;
        fitText(i);
    }
}

}  // namespace morvix
