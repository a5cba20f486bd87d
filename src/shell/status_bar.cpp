#include "shell/status_bar.h"

#include <QFontMetrics>
#include <QLabel>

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
    QLabel* label = parts_[part];
    label->setText(text);
    label->setToolTip(text);
    // The edges are fixed: a text wider than its part gets a smaller font
    // rather than losing its end.
    QFont font = this->font();
    int room = (part < 3 ? edges[part] - (part ? edges[part - 1] : 0) : edges[0]) - 8;
    while (font.pointSizeF() > 6 && QFontMetrics(font).horizontalAdvance(text) > room)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    label->setFont(font);
}

QString StatusParts::partText(int part) const {
    return part >= 0 && part < 4 ? parts_[part]->text() : QString();
}

QSize StatusParts::sizeHint() const { return {edges[2], parts_[0]->sizeHint().height()}; }

void StatusParts::resizeEvent(QResizeEvent*) {
    int left = 0;
    for (int i = 0; i < 4; ++i) {
        int right = i < 3 ? edges[i] : std::max(width(), edges[2]);
        parts_[i]->setGeometry(left, 0, right - left, height());
        left = right;
    }
}

}  // namespace morvix
