// The settings dialog: language, RAM size, ROM, tape options, SD interface,
// processor frequency, zoom and volume. Modal, with the machine running
// behind it; nothing changes until Apply or OK, and a new ROM or RAM size
// asks first, since it takes a hard reset.
#pragma once

#include <map>

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace morvix {

class MainWindow;

// The frequency buttons "<<", "<", "100%", ">" and ">>" on the value shown.
enum class FrequencyStep { halve, down, standard, up, twice };
int steppedFrequency(FrequencyStep step, unsigned value);

// The volume bar: eight '|' per step.
QString volumeBar(int step);

class SettingsDialog : public QDialog {
public:
    explicit SettingsDialog(MainWindow& window);

    void restoreDefaults();
    void apply();
    int pendingVolume() const { return volume_; }

private:
    void setTexts();
    void showVolume();
    void stepFrequency(FrequencyStep step);
    void setZoom(int percent);

    MainWindow& window_;
    int volume_ = 4;

    QGroupBox* languageBox_;
    std::map<int, QRadioButton*> languages_;  // by language number, those the build holds
    QRadioButton* ram_[3];
    QRadioButton* rom_[3];
    QGroupBox* tapeBox_;
    QCheckBox* tapeSound_;
    QCheckBox* writeEnabled_;
    QCheckBox* actualSpeed_;
    QGroupBox* devicesBox_;
    QCheckBox* sdInterface_;
    QGroupBox* frequencyBox_;
    QLineEdit* frequency_;
    QGroupBox* zoomBox_;
    QLabel* zoomLabels_[4];
    QLineEdit* zoomWidth_;
    QLineEdit* zoomHeight_;
    QGroupBox* volumeBox_;
    QLineEdit* volumeBar_;
    QPushButton* cancel_;
    QPushButton* defaults_;
    QPushButton* apply_;
    QPushButton* ok_;
};

// Opens the dialog and returns when it is closed.
void runSettingsDialog(MainWindow& window);

}  // namespace morvix
