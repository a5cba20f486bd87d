// The status bar's four parts, whose right edges sit at 160, 360 and 560
// pixels, or further where a part's text needs more (a larger font); the
// fourth runs to the window's edge and stays empty but for the pause and
// warp notes. A box layout places them: in a window narrower than that
// (zoom 100 %) it shrinks the three parts alike, and each shows the start
// of its text, the whole text in its tooltip.
#pragma once

#include <QLabel>
#include <QWidget>

namespace morvix {

// One part: as wide as its room in the bar, its text fitted to the width the
// layout gives it.
class StatusPart : public QLabel {
public:
    StatusPart(int width, QWidget* parent);
    void setWholeText(const QString& text);
    const QString& wholeText() const { return text_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fit();
    int width_;
    QString text_;
};

class StatusParts : public QWidget {
public:
    static constexpr int edges[3] = {160, 360, 560};
    explicit StatusParts(QWidget* parent = nullptr);
    void setPartText(int part, const QString& text);
    QString partText(int part) const;

protected:
    void changeEvent(QEvent* event) override;

private:
    StatusPart* parts_[4];
};

}  // namespace morvix
