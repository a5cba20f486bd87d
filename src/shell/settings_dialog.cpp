/*
 * The settings dialog: its constructor builds the controls and fills them from the machine's
 * settings, and the buttons for steps, presets and defaults then change the controls alone. Only
 * apply(), run by Apply and OK, copies them into the settings and makes the window and machine
 * follow. The volume is the exception among the controls: its level lives in volume_, and the bar
 * merely draws it. Captions are set apart from construction, in setTexts(), so that they can be
 * changed while the dialog is open.
 */
#include "shell/settings_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QIntValidator>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

#include "machine/machine.h"
#include "shell/languages.h"
#include "shell/main_window.h"
#include "shell/message_boxes.h"
#include "shell/texts.h"

namespace morvix {

namespace {

// Row numbers passed to qtText(): a changed number shows another message's text.
enum : int {
    rowTitle = 70,
    rowLanguage = 71,
    rowFrench = 72,
    rowEnglish = 73,
    rowTape = 74,
    rowTapeSound = 75,
    rowWriteEnabled = 76,
    rowFrequency = 77,
    rowVolume = 78,
    rowZoom = 79,
    rowWidth = 80,
    rowWidthUnit = 81,
    rowHeight = 82,
    rowHeightUnit = 83,
    rowCancel = 84,
    rowDefaults = 85,
    rowApply = 86,
    rowOk = 87,
    rowActualSpeed = 88,
    rowDevices = 89,
};

// The frequency box accepts five digits, enough for maxKhz; a higher limit would need a longer box
// as well.
constexpr int minKhz = 400;
constexpr int maxKhz = 40000;
constexpr int standardKhz = 4000;
constexpr int maxVolume = 9;
constexpr int minZoom = minZoomPercent;
constexpr int maxZoom = maxZoomPercent;

// An unsigned decimal number; an empty or invalid box reads as 0.
unsigned numberIn(const QLineEdit* edit) {
    bool ok = false;
    unsigned v = edit->text().toUInt(&ok);
    return ok ? v : 0;
}

// Takes what may still become a number of the range (a number below it
// while typed: Apply raises it); refuses what never can, which Qt's own
// leaves to the user when it has the top's number of digits.
class RangeValidator : public QIntValidator {
public:
    using QIntValidator::QIntValidator;
    State validate(QString& input, int& pos) const override {
        State state = QIntValidator::validate(input, pos);
        bool ok = false;
        // The conversion must stand left of ok, which it sets. With a top of 40000, "50000" is
        // refused at its last digit, while "39" stays Intermediate although it is below 400.
        if (state == Intermediate && input.toLongLong(&ok) > top() && ok) return Invalid;
        return state;
    }
};

// The limits only guide typing: a box may still be left empty or too low, so whoever reads it must
// clamp. The box has no parent until it is added to a layout.
QLineEdit* numberBox(const char* name, int digits, int least, int most) {
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setAlignment(Qt::AlignRight);
    edit->setMaxLength(digits);
    edit->setValidator(new RangeValidator(least, most, edit));
    // Room for one digit more than can be typed, plus 12 pixels for the frame.
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QString(digits + 1, '0')) + 12);
    return edit;
}

// A button as narrow as its text allows; Enter stays with OK.
QPushButton* smallButton(const QString& text, const char* name, QWidget* owner, std::function<void()> action) {
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setFixedWidth(std::max(b->fontMetrics().horizontalAdvance(text) + 16, 28));
    // With the owner as context, the action is disconnected when the owner is destroyed.
    QObject::connect(b, &QPushButton::clicked, owner, std::move(action));
    return b;
}


// All three arrays share N, so a list of the wrong length does not compile. The buttons exclude
// each other because they share the group box as parent. Their order matters: a button's index is
// the value stored in the settings.
template <size_t N>
QGroupBox* radioGroup(QRadioButton* (&buttons)[N], const char* const (&names)[N], const char* const (&texts)[N]) {
    auto* box = new QGroupBox;
    auto* layout = new QVBoxLayout(box);
    for (size_t i = 0; i < N; ++i) {
        buttons[i] = new QRadioButton(QString::fromUtf8(texts[i]));
        buttons[i]->setObjectName(names[i]);
        layout->addWidget(buttons[i]);
    }
    layout->addStretch(1);
    return box;
}

// "languageFrench", "languageItalian"...: the buttons' names.
QString languageButtonName(int language) {
    switch (language) {
        case languageFrench: return "languageFrench";
        case languageEnglish: return "languageEnglish";
        case languageItalian: return "languageItalian";
        default: return QString("language%1").arg(language);
    }
}

// Each language's name in the language of the dialog.
QString languageName(int language, int inLanguage) {
    switch (language) {
        case languageFrench: return qtText(rowFrench, inLanguage);
        case languageEnglish: return qtText(rowEnglish, inLanguage);
        case languageItalian: return translated(inLanguage, "Languages", QT_TRANSLATE_NOOP("Languages", "Italian"));
        default: return QString::fromStdString(languageCode(language));
    }
}

// Gives `otherwise` when no button is checked; apply() passes the current setting, so that case
// counts as no change.
template <size_t N>
int checkedIndex(QRadioButton* (&buttons)[N], int otherwise) {
    for (size_t i = 0; i < N; ++i)
        if (buttons[i]->isChecked()) return int(i);
    return otherwise;
}

}  // namespace

// Works in long long, so that neither doubling nor going below zero wraps around. Halving 500
// gives 250, raised to 400; doubling 30000 gives 60000, cut to 40000. Stepping up or doubling
// limits only the top: an empty box, read as 0, steps up to 1, and apply() raises that to the
// minimum.
int steppedFrequency(FrequencyStep step, unsigned value) {
    long long v = value;
    switch (step) {
        case FrequencyStep::halve: return int(std::max<long long>(v / 2, minKhz));
        case FrequencyStep::down: return int(std::max<long long>(v - 1, minKhz));
        case FrequencyStep::standard: return standardKhz;
        case FrequencyStep::up: return int(std::min<long long>(v + 1, maxKhz));
        case FrequencyStep::twice: return int(std::min<long long>(v * 2, maxKhz));
    }
    return standardKhz;
}

// Eight strokes for each step, so the top level of 9 draws 72; a level outside the range is drawn
// as the nearest end.
QString volumeBar(int step) { return QString(8 * std::clamp(step, 0, maxVolume), '|'); }

SettingsDialog::SettingsDialog(MainWindow& window) : QDialog(&window), window_(window) {
    setObjectName("morvixoptions");

    languageBox_ = new QGroupBox;
    auto* languageLayout = new QVBoxLayout(languageBox_);
    // One button for each language held, without a caption yet: setTexts() writes it.
    for (int language : languagesHeld()) {
        auto* button = new QRadioButton;
        button->setObjectName(languageButtonName(language));
        languageLayout->addWidget(button);
        languages_[language] = button;
    }
    languageLayout->addStretch(1);
    // The position in these lists is the ramSizeIndex, and below it the romChoice, that apply()
    // stores.
    static const char* const ramNames[3] = {"ram16", "ram32", "ram48"};
    static const char* const ramTexts[3] = {"Standard (16K)", "16K + 16K", "16K + 32K"};
    QGroupBox* ramBox = radioGroup(ram_, ramNames, ramTexts);
    ramBox->setTitle("Ram");
    static const char* const romNames[3] = {"romBasic10", "romBasic11", "romCustom"};
    static const char* const romTexts[3] = {"Basic 1.0", "Basic 1.1", "morvix.rom"};
    QGroupBox* romBox = radioGroup(rom_, romNames, romTexts);
    romBox->setTitle("Rom");

    tapeBox_ = new QGroupBox;
    auto* tapeLayout = new QVBoxLayout(tapeBox_);
    tapeSound_ = new QCheckBox;
    tapeSound_->setObjectName("tapeSound");
    writeEnabled_ = new QCheckBox;
    writeEnabled_->setObjectName("writeEnabled");
    actualSpeed_ = new QCheckBox;
    actualSpeed_->setObjectName("actualSpeed");
    for (QCheckBox* c : {tapeSound_, writeEnabled_, actualSpeed_}) tapeLayout->addWidget(c);
    tapeLayout->addStretch(1);

    devicesBox_ = new QGroupBox;
    auto* devicesLayout = new QVBoxLayout(devicesBox_);
    sdInterface_ = new QCheckBox("RB7130 (SD Card)");
    sdInterface_->setObjectName("sdInterface");
    devicesLayout->addWidget(sdInterface_);
    devicesLayout->addStretch(1);

    frequencyBox_ = new QGroupBox;
    auto* frequencyLayout = new QHBoxLayout(frequencyBox_);
    frequency_ = numberBox("frequency", 5, minKhz, maxKhz);
    frequencyLayout->addWidget(frequency_);
    frequencyLayout->addWidget(new QLabel("kHz"));
    frequencyLayout->addStretch(1);
    frequencyLayout->setSpacing(2);
    struct StepButton {
        const char* text;
        const char* name;
        FrequencyStep step;
    };
    for (StepButton b : {StepButton{"<<", "frequencyHalve", FrequencyStep::halve},
                         StepButton{"<", "frequencyDown", FrequencyStep::down},
                         StepButton{"100%", "frequencyStandard", FrequencyStep::standard},
                         StepButton{">", "frequencyUp", FrequencyStep::up},
                         StepButton{">>", "frequencyTwice", FrequencyStep::twice}})
        frequencyLayout->addWidget(smallButton(b.text, b.name, this, [this, s = b.step] { stepFrequency(s); }));

    zoomBox_ = new QGroupBox;
    auto* zoomLayout = new QGridLayout(zoomBox_);
    zoomWidth_ = numberBox("zoomWidth", 3, minZoom, maxZoom);
    zoomHeight_ = numberBox("zoomHeight", 3, minZoom, maxZoom);
    for (int i = 0; i < 4; ++i) {
        zoomLabels_[i] = new QLabel;
        // Labels 0 and 1 go to row 0, 2 and 3 to row 1, each pair in columns 0 and 2 with the
        // number box between them. setTexts() relies on this order.
        zoomLayout->addWidget(zoomLabels_[i], i / 2, i % 2 == 0 ? 0 : 2);
    }
    zoomLayout->addWidget(zoomWidth_, 0, 1);
    zoomLayout->addWidget(zoomHeight_, 1, 1);
    zoomLayout->setColumnStretch(2, 1);
    auto* presets = new QHBoxLayout;
    for (int percent : {100, 200, 300, 400}) {
        QString text = QString("%1%").arg(percent);
        // Kept in a variable so that the pointer from constData() stays valid during the call
        // below.
        QByteArray name = QString("zoom%1").arg(percent).toLatin1();
        presets->addWidget(smallButton(text, name.constData(), this, [this, percent] { setZoom(percent); }));
    }
    presets->addStretch(1);
    zoomLayout->addLayout(presets, 2, 0, 1, 3);

    volumeBox_ = new QGroupBox;
    auto* volumeLayout = new QHBoxLayout(volumeBox_);
    volumeBar_ = new QLineEdit;
    volumeBar_->setObjectName("volumeBar");
    volumeBar_->setEnabled(false);
    // Disabled, as it only shows the level; but drawn as live text, not
    // greyed, or the level is hard to make out.
    QPalette bar = volumeBar_->palette();
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::Base})
        bar.setColor(QPalette::Disabled, role, bar.color(QPalette::Active, role));
    volumeBar_->setPalette(bar);
    // Measured with the longest bar, so the box fits every level and keeps its width.
    volumeBar_->setFixedWidth(volumeBar_->fontMetrics().horizontalAdvance(volumeBar(maxVolume)) + 16);
    // Both volume buttons stop at the ends of the range, and the setting itself stays as it was
    // until apply().
    volumeLayout->addWidget(smallButton("<", "volumeDown", this, [this] {
        if (volume_ > 0) --volume_;
        showVolume();
    }));
    volumeLayout->addWidget(volumeBar_);
    volumeLayout->addWidget(smallButton(">", "volumeUp", this, [this] {
        if (volume_ < maxVolume) ++volume_;
        showVolume();
    }));
    volumeLayout->addStretch(1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel | QDialogButtonBox::RestoreDefaults |
                                         QDialogButtonBox::Apply | QDialogButtonBox::Ok);
    cancel_ = buttons->button(QDialogButtonBox::Cancel);
    defaults_ = buttons->button(QDialogButtonBox::RestoreDefaults);
    apply_ = buttons->button(QDialogButtonBox::Apply);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    cancel_->setObjectName("cancel");
    defaults_->setObjectName("restoreDefaults");
    apply_->setObjectName("apply");
    ok_->setObjectName("ok");
    // Cancel only closes the dialog: what an earlier Apply has done stays done.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The dialog closes even if the restart question inside apply() is declined.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        apply();
        accept();
    });
    connect(defaults_, &QPushButton::clicked, this, [this] { restoreDefaults(); });
    connect(apply_, &QPushButton::clicked, this, [this] { apply(); });
    for (QPushButton* b : {cancel_, defaults_, apply_}) b->setAutoDefault(false);  // Enter stays with OK
    ok_->setDefault(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(languageBox_, 0, 0);
    grid->addWidget(ramBox, 0, 1);
    grid->addWidget(romBox, 0, 2);
    grid->addWidget(tapeBox_, 0, 3);
    grid->addWidget(devicesBox_, 1, 0, 1, 2);
    grid->addWidget(zoomBox_, 1, 2, 1, 2);
    grid->addWidget(frequencyBox_, 2, 0, 1, 2);
    grid->addWidget(volumeBox_, 2, 2, 1, 2);
    grid->addWidget(buttons, 3, 0, 1, 4);
    // The dialog keeps to the size its layout wants, so it also adapts when new captions are
    // longer or shorter.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    // Opening: the zoom as the window really is, then every control from the settings.
    window_.zoomFromWindow();
    const Settings& s = window_.machine().settings;
    // A stored language that is not held has no button to check, so English is taken instead.
    languages_[languageHeld(s.language) ? s.language : int(languageEnglish)]->setChecked(true);
    // Stored values are clamped before they are used as indexes: each of the two arrays has three
    // buttons.
    ram_[std::clamp(s.ramSizeIndex, 0, 2)]->setChecked(true);
    rom_[std::clamp(s.romChoice, 0, 2)]->setChecked(true);
    tapeSound_->setChecked(s.tapeSound);
    // The box says "write enabled" while the setting says "write protected", so the value is
    // inverted here, in restoreDefaults() and in apply().
    writeEnabled_->setChecked(!s.tapeWriteProtected);
    actualSpeed_->setChecked(s.tapeActualSpeed);
    sdInterface_->setChecked(s.sdEnabled);
    frequency_->setText(QString::number(unsigned(s.cpuKhz)));
    zoomWidth_->setText(QString::number(unsigned(s.zoomWidthPercent)));
    zoomHeight_->setText(QString::number(unsigned(s.zoomHeightPercent)));
    volume_ = s.soundVolume;
    showVolume();
    // Last, when all the controls it writes to exist.
    setTexts();
}

// Uses the language in the settings, not the one checked in the dialog: a newly chosen language
// shows only after apply() has stored it.
void SettingsDialog::setTexts() {
    int lang = window_.machine().settings.language;
    setWindowTitle(qtText(rowTitle, lang));
    languageBox_->setTitle(qtText(rowLanguage, lang));
    for (auto [language, button] : languages_) button->setText(languageName(language, lang));
    tapeBox_->setTitle(qtText(rowTape, lang));
    tapeSound_->setText(qtText(rowTapeSound, lang));
    writeEnabled_->setText(qtText(rowWriteEnabled, lang));
    actualSpeed_->setText(qtText(rowActualSpeed, lang));
    devicesBox_->setTitle(qtText(rowDevices, lang));
    frequencyBox_->setTitle(qtText(rowFrequency, lang));
    zoomBox_->setTitle(qtText(rowZoom, lang));
    const int zoomRows[4] = {rowWidth, rowWidthUnit, rowHeight, rowHeightUnit};
    for (int i = 0; i < 4; ++i) zoomLabels_[i]->setText(qtText(zoomRows[i], lang));
    volumeBox_->setTitle(qtText(rowVolume, lang));
    cancel_->setText(qtText(rowCancel, lang));
    defaults_->setText(qtText(rowDefaults, lang));
    apply_->setText(qtText(rowApply, lang));
    ok_->setText(qtText(rowOk, lang));
}

void SettingsDialog::showVolume() { volumeBar_->setText(volumeBar(volume_)); }

// Steps from what the box holds now, not from the setting, so repeated clicks add up before
// anything is applied.
void SettingsDialog::stepFrequency(FrequencyStep step) {
    frequency_->setText(QString::number(steppedFrequency(step, numberIn(frequency_))));
}

void SettingsDialog::setZoom(int percent) {
    zoomWidth_->setText(QString::number(percent));
    zoomHeight_->setText(QString::number(percent));
}

// The controls only: nothing is applied until Apply or OK.
void SettingsDialog::restoreDefaults() {
    // A default-constructed Settings supplies the values, so the defaults are not repeated here.
    const Settings defaults;
    languages_[systemLanguage()]->setChecked(true);  // as a first start picks it
    ram_[defaults.ramSizeIndex]->setChecked(true);
    rom_[defaults.romChoice]->setChecked(true);
    tapeSound_->setChecked(defaults.tapeSound);
    writeEnabled_->setChecked(!defaults.tapeWriteProtected);
    actualSpeed_->setChecked(defaults.tapeActualSpeed);
    sdInterface_->setChecked(defaults.sdEnabled);
    frequency_->setText(QString::number(defaults.cpuKhz));
    // One value fills both boxes: the default width percentage serves for the height too.
    setZoom(defaults.zoomWidthPercent);
    volume_ = defaults.soundVolume;
    showVolume();
}

// In this order: clock, language, zoom, tape and SD options and volume, then
// the ROM and RAM behind their confirmation (declining keeps the rest
// applied), then everything that shows them.
void SettingsDialog::apply() {
    MainWindow& w = window_;
    Machine& m = w.machine();
    Settings& s = m.settings;
    // An empty box reads as 0 and becomes 400; the clamp is what guarantees the range, as the
    // validator lets lower numbers stand.
    s.cpuKhz = int(std::clamp<unsigned>(numberIn(frequency_), minKhz, maxKhz));
    for (auto [language, button] : languages_)
        if (button->isChecked()) s.language = language;
    // After the language is stored, since the new texts depend on it; likewise the zoom is stored
    // before the window is resized.
    w.setLanguageTexts();
    s.zoomWidthPercent = int(std::clamp<unsigned>(numberIn(zoomWidth_), minZoom, maxZoom));
    s.zoomHeightPercent = int(std::clamp<unsigned>(numberIn(zoomHeight_), minZoom, maxZoom));
    w.resizeToZoom();
    s.tapeSound = tapeSound_->isChecked();
    s.tapeWriteProtected = !writeEnabled_->isChecked();
    s.tapeActualSpeed = actualSpeed_->isChecked();
    // The interface's disk system starts with a hard reset: asked with the
    // ROM and RAM's question. Declined, the interface is fitted (or taken
    // out) all the same, and File > Hard reset starts it later.
    const bool sdChanged = s.sdEnabled != sdInterface_->isChecked();
    s.sdEnabled = sdInterface_->isChecked();
    s.soundVolume = volume_;

    int ram = checkedIndex(ram_, s.ramSizeIndex);
    int rom = checkedIndex(rom_, s.romChoice);
    // The question is asked only if something changed, as && stops before confirmBox() otherwise.
    // On a refusal the ROM and RAM settings keep their old values but the buttons keep the new
    // choice, so the next Apply asks again. A change of the SD interface alone is already stored
    // and is not asked about twice.
    if ((ram != s.ramSizeIndex || rom != s.romChoice || sdChanged) && w.confirmBox(rowRebootQuestion)) {
        s.ramSizeIndex = ram;
        s.romChoice = rom;
        // Set before the reset, so that the machine restarts with the new memory size.
        m.mem.ramTop = ramTopFor(ram);
        w.hardResetMachine();
    }

    // Outside the condition: the clock and the other options have changed even when no reset was
    // made.
    updateRowPeriod(m);
    w.refreshMenuStates();
    w.tools().refreshTapeUnit();
    w.refreshStatusBar();
    setTexts();
}

// exec() blocks until the dialog closes. A new dialog is built on each call, so the controls start
// from the current settings and abandoned changes are forgotten.
void runSettingsDialog(MainWindow& window) {
    SettingsDialog dialog(window);
    dialog.exec();
}

}  // namespace morvix
