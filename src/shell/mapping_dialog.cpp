#include "shell/mapping_dialog.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/qt_keys.h"
#include "input/keyboard.h"
#include "input/text_codes.h"
#include "machine/machine.h"
#include "persistence/replace_file.h"
#include "shell/key_button.h"
#include "shell/key_pictures.h"
#include "shell/languages.h"
#include "shell/message_boxes.h"
#include "shell/texts.h"

namespace morvix {

namespace {

constexpr const char* keyMapFile = "morvix.key";  // by bare name: the current directory
constexpr double scale = 1.25;
constexpr int rowPitch = 26;  // no BASIC words between the rows here

// The joystick buttons show the pictures of keys: up, right, down, left, fire.
constexpr int joystickPictures[5] = {56, 62, 57, 61, deltaKeyIndex};
// Their places in a joystick group (nominal pixels): a cross and the fire button.
constexpr int joystickSpots[5][2] = {{30, 0}, {60, 25}, {30, 50}, {0, 25}, {100, 25}};

int scaled(double v) { return int(v * scale + 0.5); }

QString hexText(int value, int digits) {
    return QString("%1").arg(uint32_t(value), digits, 16, QChar('0'));
}

}  // namespace

MappingDialog::MappingDialog(Machine& m, QWidget* owner)
    : QWidget(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_(m) {
    setObjectName("morvixkeybcustomisation");
    setFocusPolicy(Qt::StrongFocus);

    auto* top = new QVBoxLayout(this);
    groups_[0] = new QGroupBox(this);
    auto* keyboard = new QHBoxLayout(groups_[0]);
    keyboard->addWidget(keyboardArea());
    top->addWidget(groups_[0]);

    auto* middle = new QHBoxLayout;
    for (int j = 0; j < 2; ++j) {
        groups_[1 + j] = new QGroupBox(this);
        auto* box = new QHBoxLayout(groups_[1 + j]);
        box->addWidget(joystickArea(j == 0 ? 63 : 69));
        middle->addWidget(groups_[1 + j]);
    }
    auto* codes = new QGridLayout;
    codeLabel_ = new QLabel(this);
    pcLabel_ = new QLabel("PC", this);
    for (int i = 0; i < 3; ++i) {
        boxes_[i] = new QLineEdit(this);
        boxes_[i]->setObjectName(QString("box%1").arg(501 + i));
        boxes_[i]->setReadOnly(true);
        boxes_[i]->setFocusPolicy(Qt::NoFocus);
    }
    boxes_[0]->setFixedWidth(scaled(40));
    boxes_[1]->setFixedWidth(scaled(48));
    boxes_[2]->setMinimumWidth(scaled(150));
    codes->addWidget(codeLabel_, 0, 0);
    codes->addWidget(boxes_[0], 0, 1);
    codes->addWidget(pcLabel_, 1, 0);
    codes->addWidget(boxes_[1], 1, 1);
    codes->addWidget(boxes_[2], 1, 2);
    codes->setColumnStretch(2, 1);
    middle->addSpacing(12);
    middle->addLayout(codes, 1);
    top->addLayout(middle);

    for (QLabel*& line : lines_) {
        line = new QLabel(this);
        line->setWordWrap(true);
        top->addWidget(line);
    }
    lines_[0]->setObjectName("line510");
    lines_[1]->setObjectName("line511");

    auto* buttons = new QHBoxLayout;
    defaults_ = new QPushButton(this);
    cancel_ = new QPushButton(this);
    ok_ = new QPushButton("OK", this);
    defaults_->setObjectName("defaultValues");
    cancel_->setObjectName("cancel");
    ok_->setObjectName("ok");
    buttons->addStretch(1);
    for (QPushButton* b : {defaults_, cancel_, ok_}) {
        b->setFocusPolicy(Qt::NoFocus);  // Space and Enter are keys to assign, not to push these
        buttons->addWidget(b);
    }
    top->addLayout(buttons);
    connect(defaults_, &QPushButton::clicked, this, [this] { restoreDefaults(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { close(); });
    connect(ok_, &QPushButton::clicked, this, [this] { acceptMap(); });
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

QWidget* MappingDialog::keyboardArea() {
    auto* area = new QWidget(this);
    const int margin = 4, firstLeft = panelKeyRect(0).left();
    for (int k = 0; k < 63; ++k) {
        KeySpot s = keySpot(k);
        auto* b = new KeyButton(k, area);
        b->setGeometry(scaled(margin + s.x - firstLeft), scaled(margin + s.row * rowPitch), scaled(s.width),
                       scaled(s.height));
        addKeyButton(k, b);
    }
    area->setFixedSize(scaled(2 * margin + 584), scaled(2 * margin + 4 * rowPitch + 21));
    return area;
}

QWidget* MappingDialog::joystickArea(int firstKey) {
    auto* area = new QWidget(this);
    for (int i = 0; i < 5; ++i) {
        int picture = joystickPictures[i];
        auto* b = new KeyButton(picture, area);
        KeySpot s = keySpot(picture);
        b->setGeometry(scaled(joystickSpots[i][0]), scaled(joystickSpots[i][1]), scaled(s.width),
                       scaled(s.height));
        addKeyButton(firstKey + i, b);
    }
    area->setFixedSize(scaled(170), scaled(71));
    return area;
}

void MappingDialog::addKeyButton(int k, KeyButton* b) {
    buttons_[k] = b;
    b->setObjectName(QString("key%1").arg(400 + k));
    b->setToolTip(fromUtf8(cp1252ToUtf8(vgKeyName[k])));
    connect(b, &KeyButton::clicked, this, [this, k] { select(k); });
}

KeyButton* MappingDialog::keyButton(int id) const {
    int k = id - 400;
    return k >= 0 && k < keyCount ? buttons_[k] : nullptr;
}

void MappingDialog::setTexts() {
    int lang = m_.settings.language;
    setWindowTitle(qtText(30, lang));
    codeLabel_->setText(qtText(31, lang));
    lines_[0]->setText(qtText(32, lang));
    lines_[1]->setText(qtText(33, lang));
    for (int i = 0; i < 3; ++i) groups_[i]->setTitle(qtText(34 + i, lang));
    defaults_->setText(qtText(37, lang));
    cancel_->setText(qtText(38, lang));
}

void MappingDialog::showMapping() {
    setTexts();
    releaseHighlight();
    clearDisplay();
    open_ = true;
    show();
    raise();
    activateWindow();
    setFocus(Qt::ActiveWindowFocusReason);
}

void MappingDialog::select(int k) {
    releaseHighlight();
    highlighted_ = k;
    buttons_[k]->setShownPressed(true);
    selected_ = k;
    showKey(k);
    activateWindow();
    setFocus(Qt::MouseFocusReason);
}

void MappingDialog::showKey(int k) {
    int lang = m_.settings.language;
    int32_t word = m_.keys.keyMap[k];
    boxes_[0]->setText(hexText(vgKeyCode[k], 2));
    boxes_[1]->setText(hexText(word, 3));
    QString name;
    if (word == 0) {
        name = qtText(40, lang);
    } else {
        name = hostKeyName(word & 0x1FF, lang);
        if (name.isEmpty()) name = qtText(41, lang);
    }
    boxes_[2]->setText(name.left(80));
}

void MappingDialog::clearDisplay() {
    for (QLineEdit* b : boxes_) b->clear();
}

void MappingDialog::releaseHighlight() {
    if (highlighted_ >= 0 && buttons_[highlighted_]) buttons_[highlighted_]->setShownPressed(false);
    highlighted_ = -1;
}

void MappingDialog::keyPressEvent(QKeyEvent* event) {
    // Taken exactly as the main window takes its keys.
    if (isWindowSystemKey(*event)) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    if (event->isAutoRepeat()) return;
    int32_t word = scanCodeWord(*event);
    if (word == 0) return;  // no key the main window could ever pass on
    rememberKeyLabel(word, *event);
    assign(word);
}

void MappingDialog::assign(int32_t word) {
    int32_t* map = m_.keys.keyMap;
    for (int j = 0; j < keyCount; ++j) {
        if (map[j] != word) continue;
        int lang = m_.settings.language;
        QString text = translated(lang, "Messages", messageSource(39));
        text.replace("%02x", hexText(vgKeyCode[j], 2));
        text.replace("%s", fromUtf8(cp1252ToUtf8(vgKeyName[j])));
        QMessageBox box(QMessageBox::Warning, qtText(rowWarningTitle, lang), text,
                        QMessageBox::Ok | QMessageBox::Cancel, this);
        box.setObjectName("morvixKeyInUseBox");
        if (box.exec() != QMessageBox::Ok) return;
        map[j] = 0;
        break;
    }
    map[selected_] = word;
    showKey(selected_);
}

void MappingDialog::mousePressEvent(QMouseEvent* event) {
    releaseHighlight();
    clearDisplay();
    event->accept();
}

void MappingDialog::restoreDefaults() {
    std::memcpy(m_.keys.keyMap, defaultKeyMap, sizeof m_.keys.keyMap);
    if (std::remove(keyMapFile) != 0 && errno != ENOENT)
        warn(tr("The default map will be lost at the next start: morvix.key could not be deleted."),
             QString::fromLocal8Bit(std::strerror(errno)));
    releaseHighlight();
    clearDisplay();
}

void MappingDialog::acceptMap() {
    const int32_t* map = m_.keys.keyMap;
    int error = 0;
    if (std::memcmp(map, defaultKeyMap, sizeof m_.keys.keyMap) != 0) {
        uint8_t bytes[keyCount * 4];
        for (int i = 0; i < keyCount; ++i)
            for (int b = 0; b < 4; ++b) bytes[i * 4 + b] = uint8_t(uint32_t(map[i]) >> (8 * b));
        error = replaceFile(keyMapFile, bytes, sizeof bytes, Target::regularOnly);
    } else if (std::remove(keyMapFile) != 0 && errno != ENOENT) {
        // The built-in map needs no file; an older one left behind would come back at the next start.
        error = errno;
    }
    if (error) {
        warn(tr("The keyboard map could not be saved in morvix.key."),
             QString::fromLocal8Bit(writeErrorText(error).c_str()));
        return;  // still open: the user may try again or cancel
    }
    close();
}

void MappingDialog::warn(const QString& text, const QString& reason) {
    QMessageBox box(QMessageBox::Warning, qtText(rowWarningTitle, m_.settings.language), text, QMessageBox::Ok, this);
    box.setObjectName("morvixKeyMapFileBox");
    box.setInformativeText(reason);
    box.exec();
}

void MappingDialog::closeEvent(QCloseEvent* event) {
    releaseHighlight();
    event->accept();
    open_ = false;
    if (onClosed) onClosed();
}

}  // namespace morvix
