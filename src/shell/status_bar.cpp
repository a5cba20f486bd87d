#include "shell/status_bar.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>

#include <algorithm>

namespace morvix {

StatusPart::StatusPart(int width, QWidget* parent) : QLabel(parent), width_(width) {
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setTextFormat(Qt::PlainText);
}

void StatusPart::setWholeText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    setToolTip(text);
    updateGeometry();  // its room may change with it
    fit();
}

// Its room in the bar, or the width its whole text needs in the bar's font.
QSize StatusPart::sizeHint() const {
    QFont font = parentWidget() ? parentWidget()->font() : this->font();
    int needed = text_.isEmpty() ? 0 : QFontMetrics(font).horizontalAdvance(text_) + 9;
    return {std::max(width_, needed), QLabel::sizeHint().height()};
}

// Nothing below: the layout shrinks every part in proportion to its room.
QSize StatusPart::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

void StatusPart::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    fit();
}

// A text wider than its part gets a smaller font rather than losing its
// end; where even that is not enough, its end gives way to "...".
void StatusPart::fit() {
    QFont font = parentWidget() ? parentWidget()->font() : this->font();
    int room = width() - 8;
    while (font.pointSizeF() > 6 && QFontMetrics(font).horizontalAdvance(text_) > room)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    setFont(font);
    setText(QFontMetrics(font).elidedText(text_, Qt::ElideRight, std::max(room, 0)));
}

StatusParts::StatusParts(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    int left = 0;
    for (int i = 0; i < 4; ++i) {
        const int width = i < 3 ? edges[i] - left : 0;
        parts_[i] = new StatusPart(width, this);
        parts_[i]->setObjectName(QString("statusPart%1").arg(i));
        parts_[i]->setSizePolicy(i < 3 ? QSizePolicy::Preferred : QSizePolicy::Expanding, QSizePolicy::Preferred);
        layout->addWidget(parts_[i], i < 3 ? 0 : 1);  // the fourth runs to the edge
        left = i < 3 ? edges[i] : left;
    }
    setMinimumWidth(0);
}

// The parts keep a font of their own (fit() may shrink it): a new font of the
// bar's is theirs to measure again.
void StatusParts::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::FontChange) return;
    for (StatusPart* part : parts_) {
        const QString text = part->wholeText();
        part->setWholeText(QString());
        part->setWholeText(text);
    }
}

void StatusParts::setPartText(int part, const QString& text) {
    if (part >= 0 && part < 4) parts_[part]->setWholeText(text);
}

QString StatusParts::partText(int part) const { return part >= 0 && part < 4 ? parts_[part]->wholeText() : QString(); }

}  // namespace morvix
