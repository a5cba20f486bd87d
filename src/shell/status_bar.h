// The status bar's four parts, whose right edges sit at 160, 360 and 560
// pixels; the fourth runs to the window's edge and stays empty. In a window
// narrower than that (zoom 100 %) the three parts shrink alike, so that each
// shows the start of its text.
#pragma once

#include <QWidget>

class QLabel;

namespace morvix {

class StatusParts : public QWidget {
public:
    static constexpr int edges[3] = {160, 360, 560};
    explicit StatusParts(QWidget* parent = nullptr);
    void setPartText(int part, const QString& text);
    QString partText(int part) const;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void fitText(int part);
    QLabel* parts_[4];
    QString texts_[4];
};

}  // namespace morvix
