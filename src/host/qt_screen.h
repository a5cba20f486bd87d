// The emulated picture in a widget: each presented frame is copied out of the
// ScreenBuffer (so the renderer can go on drawing the next one) and stretched
// over the whole widget without filtering. Only the grid rows the renderer
// marked as changed are copied and repainted: at a prompt most frames change
// nothing, and the host then does no work for them at all.
#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>

#include <cstdint>

namespace morvix {

class QtScreen : public QWidget {
public:
    explicit QtScreen(QWidget* parent = nullptr);

    // Takes the 1008 x 270 pixels (0x00RRGGBB, top row first) of the grid
    // rows set in `changedGridRows` (bit r: lines 10r to 10r + 9) and
    // schedules a repaint of what they cover. `doubleHeight` shows lines
    // 5-139 only (MAT bit 7).
    void present(const uint32_t* pixels, bool doubleHeight, uint32_t changedGridRows);

    const QImage& frame() const { return frame_; }
    QRect sourceRect() const { return source_; }
    uint64_t framesPresented() const { return presented_; }
    uint64_t framesPainted() const { return painted_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QImage frame_;
    QRect source_;
    uint64_t presented_ = 0;
    uint64_t painted_ = 0;
};

}  // namespace morvix
