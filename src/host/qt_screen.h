// The emulated picture in a widget: each presented frame is copied out of the
// ScreenBuffer (so the renderer can go on drawing the next one) and stretched
// without filtering over the whole widget, or over the part of it that keeps
// the picture's shape or whole multiples (black bars around; picture_fit.h).
// Only the grid rows the renderer
// marked as changed are copied and repainted: at a prompt most frames change
// nothing, and the host then does no work for them at all.
#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>

#include <cstdint>

#include "host/picture_fit.h"

namespace morvix {

class QtScreen : public QWidget {
public:
    explicit QtScreen(QWidget* parent = nullptr);

    // Takes the 1008 x 270 pixels (0x00RRGGBB, top row first) of the grid
    // rows set in `changedGridRows` (bit r: lines 10r to 10r + 9) and
    // schedules a repaint of what they cover. `doubleHeight` shows lines
    // 5-139 only (MAT bit 7).
    void present(const uint32_t* pixels, bool doubleHeight, uint32_t changedGridRows);

    // How the picture fits the widget; the zoom gives the shape kept.
    void setFit(PictureFit fit, int zoomWidthPercent, int zoomHeightPercent);
    // Where the picture is drawn in the widget.
    QRect pictureRect() const;

    const QImage& frame() const { return frame_; }
    QRect sourceRect() const { return source_; }
    uint64_t framesPresented() const { return presented_; }
    uint64_t framesPainted() const { return painted_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QImage frame_;
    QRect source_;
    PictureFit fit_ = PictureFit::fill;
    int zoomWidth_ = 200, zoomHeight_ = 200;
    uint64_t presented_ = 0;
    uint64_t painted_ = 0;
};

}  // namespace morvix
