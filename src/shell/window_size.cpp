// The main window's size: the zoom it is sized to, the screen it must fit,
// the zoom read back from a window the user resized, and full screen.
#include <QLayout>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>

#include <algorithm>

#include "host/qt_screen.h"
#include "machine/machine.h"
#include "shell/main_window.h"
#include "shell/screen_overlay.h"
#include "shell/shell_logic.h"
#include "shell/status_bar.h"

namespace morvix {

void MainWindow::setFullScreen(bool on) {
    if (on == fullScreen_) return;
    fullScreen_ = on;
    if (on) {
        showNormal();
        statusBar()->hide();
        menuBar()->hide();
        showFullScreen();
    } else {
        menuBar()->show();
        statusBar()->show();
        showNormal();
        refreshStatusBar();
    }
    overlay_->setNote(status_->partText(3), on);
}

int MainWindow::barsHeight() const {
    auto height = [](const QWidget* w) { return w->isHidden() ? w->sizeHint().height() : w->height(); };
    return height(menuBar()) + height(statusBar());
}

void MainWindow::fitPicture() {
    screen_->setFit(options_->settings().picture, m_->settings.zoomWidthPercent, m_->settings.zoomHeightPercent);
}

// A zoom chosen on a larger screen must not put the bars out of reach: the
// window is cut to the screen's free area, frame included, and the picture
// shrunk in its zoom's proportions. Before the window manager has framed the
// window its frame is not known: a title bar's worth is kept free.
QSize MainWindow::fitToScreen(QSize client, QSize chrome) const {
    QSize wanted = client + chrome;
    const QScreen* s = QWidget::screen();
    if (!s || client.isEmpty()) return wanted;
    QSize frame = frameGeometry().size() - size();
    if (frame.width() <= 0 && frame.height() <= 0) frame = QSize(8, 40);
    QSize free = s->availableGeometry().size() - frame - chrome;
    if (client.width() <= free.width() && client.height() <= free.height()) return wanted;
    double scale = std::min(double(free.width()) / client.width(), double(free.height()) / client.height());
    return QSize(std::max(1, int(client.width() * scale)), std::max(1, int(client.height() * scale))) + chrome;
}

void MainWindow::resizeToZoom() {
    fitPicture();  // the zoom's proportions are the shape kept
    if (fullScreen_) return;
    PixelSize zoomed = clientSizeForZoom(m_->settings.zoomWidthPercent, m_->settings.zoomHeightPercent);
    const QSize client(zoomed.width, zoomed.height);
    QSize chrome(0, barsHeight());
    QSize wanted = fitToScreen(client, chrome);
    resize(wanted);
    if (layout()) layout()->activate();
    // The menu bar may wrap or the bars differ from their hints: correct by
    // what the picture actually got.
    if (screen_->size() != wanted - chrome) {
        chrome = size() - screen_->size();
        wanted = fitToScreen(client, chrome);
        resize(wanted);
        if (layout()) layout()->activate();
    }
    cappedSize_ = wanted != client + chrome ? size() : QSize();
}

void MainWindow::zoomFromWindow() {
    // Closed before it was ever sized (from behind the about box): the
    // window says nothing about the zoom the user wants.
    if (!shown_) return;
    // Cut to the screen and left so: the zoom asked for stays, for a larger
    // screen.
    if (cappedSize_.isValid() && !fullScreen_ && !isMaximized() && !isFullScreen() && size() == cappedSize_) return;
    PixelSize client;
    if (fullScreen_ || isMaximized() || isFullScreen()) {
        QRect normal = normalGeometry();
        int bars = menuBar()->sizeHint().height() + statusBar()->sizeHint().height();
        client = {normal.width(), normal.height() - bars};
    } else {
        if (layout()) layout()->activate();
        client = {screen_->width(), screen_->height()};
    }
    // Where the picture keeps its shape, the zoom is the picture's size
    // (bars left by dragging the window are not kept for the next start).
    PictureRect shown = morvix::fitPicture(options_->settings().picture, client.width, client.height,
                                           m_->settings.zoomWidthPercent, m_->settings.zoomHeightPercent);
    client = {shown.width, shown.height};
    PixelSize zoom = zoomForClientSize(client);
    m_->settings.zoomWidthPercent = zoom.width;
    m_->settings.zoomHeightPercent = zoom.height;
}

}  // namespace morvix
