// The tape unit window, drawn as the front of a cassette recorder: the tape
// counter, the mounted file's name, the programs found on the tape, loading
// and unloading, winding, and the write-enable and actual-speed switches.
// It holds no state of its own: everything belongs to the cassette, and the
// window follows every change of it while it is open. One instance, modeless.
#pragma once

#include <QDialog>

#include <cstdint>
#include <string>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace morvix {

class MainWindow;

class TapeUnitDialog : public QDialog {
public:
    explicit TapeUnitDialog(MainWindow& window);
    // Counter, name and listing, switches, texts: all from the tape as it is.
    void refresh();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void refreshCounter();
    void refreshListing();
    void refreshSwitches();
    void setTexts();
    void wind(int32_t position);
    void place(QWidget* w, const QRect& onPicture);

    MainWindow& window_;
    double scale_ = 1;
    QLabel* counter_;
    QLabel* name_;
    QListWidget* programs_;
    QPushButton* load_;
    QPushButton* unload_;
    QCheckBox* writeEnabled_;
    QCheckBox* actualSpeed_;
    // What the listing was made from: it is made again only when this changes.
    struct Listed {
        bool loaded = false;
        int32_t length = -1;
        bool dirty = false;
        std::string path;
        int language = -1;
        bool operator==(const Listed&) const = default;
    } listed_;
    int reelTurns_ = 0;
    int32_t shownPosition_ = -1;
};

}  // namespace morvix
