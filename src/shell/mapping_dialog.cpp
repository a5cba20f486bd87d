/*
 * Lets the user tie each VG5000 key to a PC key, by editing the machine's key map in place. A
 * click on a key button goes to select, which makes that key the current one and shows its codes.
 * The next PC key reaches keyPressEvent, is turned into a scan code word and is stored by assign.
 * The emulation and this window share the one map, so nothing waits for OK, which only decides
 * what the file holds at the next start. The child widgets set up here refuse the keyboard focus,
 * since key presses must arrive at the dialog itself.
 */
#include "shell/mapping_dialog.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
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

#include "host/key_names.h"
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

// Nominal pixels to window pixels, rounded to the nearest for values from zero up: 71 gives 88.75,
// then 89.25 with the half added, cut to 89.
int scaled(double v) { return int(v * scale + 0.5); }

// Pads with zeros to at least `digits` and never cuts: 0x1C in three digits is "01c". The unsigned
// cast keeps a minus sign out of the text.
QString hexText(int value, int digits) {
    return QString("%1").arg(uint32_t(value), digits, 16, QChar('0'));
}

}  // namespace

// Builds the widgets but leaves most texts empty: setTexts fills them at each showing, in the
// language then set. The machine is held by reference and must outlive the dialog.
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
        // Key indices 63-67 and 69-73. Index 68 gets no button, so its entry in buttons_ stays
        // null.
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
        // A box that took the focus would swallow the key meant for the map.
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

    modeNote_ = new QWidget(this);
    modeNote_->setObjectName("symbolicNote");
    auto* note = new QHBoxLayout(modeNote_);
    note->setContentsMargins(0, 0, 0, 0);
    modeText_ = new QLabel(modeNote_);
    modeText_->setWordWrap(true);
    modeText_->setStyleSheet("font-weight: bold;");
    usePositional_ = new QPushButton(modeNote_);
    usePositional_->setObjectName("usePositional");
    usePositional_->setFocusPolicy(Qt::NoFocus);  // Space and Enter are keys to assign
    note->addWidget(modeText_, 1);
    note->addWidget(usePositional_);
    // The note is worked out again rather than just hidden, so it stays if the symbolic keyboard
    // is still in use after the call.
    connect(usePositional_, &QPushButton::clicked, this, [this] {
        if (usePositional) usePositional();
        refreshModeNote();
    });
    modeNote_->hide();
    top->addWidget(modeNote_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::RestoreDefaults | QDialogButtonBox::Cancel |
                                         QDialogButtonBox::Ok, this);
    defaults_ = buttons->button(QDialogButtonBox::RestoreDefaults);
    cancel_ = buttons->button(QDialogButtonBox::Cancel);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    ok_->setText("OK");
    defaults_->setObjectName("defaultValues");
    cancel_->setObjectName("cancel");
    ok_->setObjectName("ok");
    for (QPushButton* b : {defaults_, cancel_, ok_}) {
        b->setFocusPolicy(Qt::NoFocus);  // Space and Enter are keys to assign, not to push these
        b->setAutoDefault(false);
    }
    top->addWidget(buttons);
    connect(defaults_, &QPushButton::clicked, this, [this] { restoreDefaults(); });
    // Cancel only closes: assignments already made stay in the running map, and the file is left
    // alone.
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { close(); });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { acceptMap(); });
    // The window keeps to the size its contents ask for, so it grows and shrinks with the mode
    // note and with longer or shorter texts, and cannot be resized by hand.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

QWidget* MappingDialog::keyboardArea() {
    auto* area = new QWidget(this);
    // Key 0's left edge is taken off each position, so the keys start at the margin and not where
    // the panel picture has them.
    const int margin = 4, firstLeft = panelKeyRect(0).left();
    for (int k = 0; k < 63; ++k) {
        KeySpot s = keySpot(k);
        auto* b = new KeyButton(k, area);
        b->setGeometry(scaled(margin + s.x - firstLeft), scaled(margin + s.row * rowPitch), scaled(s.width),
                       scaled(s.height));
        addKeyButton(k, b);
    }
    // Four row steps and the last row's 21 make room for rows 0 to 4: 8 + 104 + 21 = 133 nominal
    // pixels, 166 on screen.
    area->setFixedSize(scaled(2 * margin + 584), scaled(2 * margin + 4 * rowPitch + 21));
    return area;
}

// Each button has two indices: the picture it borrows from a keyboard key, and the map entry it
// edits, counted from firstKey. For the first group, the "up" button draws key 56 but selects key
// 63.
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

// Registers a button under its map index k, which the click handler captures. The object name
// carries the control id, so key 63 is "key463", the number keyButton takes.
void MappingDialog::addKeyButton(int k, KeyButton* b) {
    buttons_[k] = b;
    b->setObjectName(QString("key%1").arg(400 + k));
    b->setToolTip(fromUtf8(cp1252ToUtf8(vgKeyName[k])));
    connect(b, &KeyButton::clicked, this, [this, k] { select(k); });
}

namespace {

// The PC keys' names a third language translates from the English ones (the
// table of key names holds French and English).
[[maybe_unused]] const char* const translatedKeyNames[] = {
    QT_TRANSLATE_NOOP("KeyNames", "Esc"),          QT_TRANSLATE_NOOP("KeyNames", "Backspace"),
    QT_TRANSLATE_NOOP("KeyNames", "Tab"),          QT_TRANSLATE_NOOP("KeyNames", "Enter"),
    QT_TRANSLATE_NOOP("KeyNames", "Shift"),        QT_TRANSLATE_NOOP("KeyNames", "Right Shift"),
    QT_TRANSLATE_NOOP("KeyNames", "Space"),        QT_TRANSLATE_NOOP("KeyNames", "Caps Lock"),
    QT_TRANSLATE_NOOP("KeyNames", "Scroll Lock"),  QT_TRANSLATE_NOOP("KeyNames", "Num Del"),
    QT_TRANSLATE_NOOP("KeyNames", "Sys Req"),      QT_TRANSLATE_NOOP("KeyNames", "Num Enter"),
    QT_TRANSLATE_NOOP("KeyNames", "Right Ctrl"),   QT_TRANSLATE_NOOP("KeyNames", "Print Screen"),
    QT_TRANSLATE_NOOP("KeyNames", "Num Lock"),     QT_TRANSLATE_NOOP("KeyNames", "Home"),
    QT_TRANSLATE_NOOP("KeyNames", "Up"),           QT_TRANSLATE_NOOP("KeyNames", "Page Up"),
    QT_TRANSLATE_NOOP("KeyNames", "Left"),         QT_TRANSLATE_NOOP("KeyNames", "Right"),
    QT_TRANSLATE_NOOP("KeyNames", "End"),          QT_TRANSLATE_NOOP("KeyNames", "Down"),
    QT_TRANSLATE_NOOP("KeyNames", "Page Down"),    QT_TRANSLATE_NOOP("KeyNames", "Insert"),
    QT_TRANSLATE_NOOP("KeyNames", "Delete"),       QT_TRANSLATE_NOOP("KeyNames", "Left Super"),
    QT_TRANSLATE_NOOP("KeyNames", "Right Super"),
};

// Only a name identical to the table's English one is translated for a third language; any other
// name from hostKeyName is passed on unchanged.
QString keyName(int32_t word, int language) {
    QString name = hostKeyName(word, language);
    if (language > languageEnglish)
        if (const char* english = pcKeyName(word, languageEnglish); english && name == QString::fromUtf8(english))
            return translated(language, "KeyNames", english);
    return name;
}

}  // namespace

// Null for an id out of range and also for one inside it that has no button, such as 468.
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
    modeText_->setText(tr("This map drives the positional keyboard. The symbolic keyboard is in use: "
                          "your keys type what your layout prints on them, whatever the map says."));
    usePositional_->setText(tr("Use the positional keyboard"));
}

// With no symbolicInUse callback set, the note stays hidden; calling an empty std::function would
// throw.
void MappingDialog::refreshModeNote() { modeNote_->setVisible(symbolicInUse && symbolicInUse()); }

// The display is cleared but selected_ is kept, so a PC key pressed before any click goes to the
// key chosen last, or to key 0 the first time.
void MappingDialog::showMapping() {
    setTexts();
    refreshModeNote();
    releaseHighlight();
    clearDisplay();
    open_ = true;
    show();
    raise();
    activateWindow();
    setFocus(Qt::ActiveWindowFocusReason);
}

void MappingDialog::select(int k) {
    // Must come before highlighted_ is overwritten, or the former button would stay drawn as
    // pressed.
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
    // Zero in the map means that no PC key drives this one; a key that is mapped but has no known
    // name gets a text of its own below.
    if (word == 0) {
        name = qtText(40, lang);
    } else {
        // The name is looked up by the low nine bits only, while the box above shows the whole
        // word: 0x31C would be named as 0x11C.
        name = keyName(word & 0x1FF, lang);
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
    // Repeats are accepted but dropped. The first press has already put the word in the map, so a
    // repeat would find it there and bring up the key-in-use box.
    if (event->isAutoRepeat()) return;
    int32_t word = scanCodeWord(*event);
    if (word == 0) return;  // no key the main window could ever pass on
    rememberKeyLabel(word, *event);
    assign(word);
}

// Gives the word to the selected key, taking it from the key that has it if the user agrees. The
// word must not be 0, which would match the first unassigned key.
void MappingDialog::assign(int32_t word) {
    int32_t* map = m_.keys.keyMap;
    for (int j = 0; j < keyCount; ++j) {
        if (map[j] != word) continue;
        int lang = m_.settings.language;
        QString text = translated(lang, "Messages", messageSource(39));
        // The message has printf-style placeholders, filled in here by text replacement: the
        // VG5000 code in two hex digits, then the key's name.
        text.replace("%02x", hexText(vgKeyCode[j], 2));
        text.replace("%s", fromUtf8(cp1252ToUtf8(vgKeyName[j])));
        MessageBox box(QMessageBox::Warning, qtText(rowWarningTitle, lang), text,
                        QMessageBox::Ok | QMessageBox::Cancel, this);
        box.setObjectName("morvixKeyInUseBox");
        // Refusing returns before either entry is written, so both keys keep what they had.
        if (box.exec() != QMessageBox::Ok) return;
        map[j] = 0;
        break;
    }
    map[selected_] = word;
    showKey(selected_);
}

// A click that no child widget takes blanks the display. The selected key does not change and
// still receives the next PC key.
void MappingDialog::mousePressEvent(QMouseEvent* event) {
    releaseHighlight();
    clearDisplay();
    event->accept();
}

// Takes effect without OK, on the running map and on the file. A file that is already absent
// (ENOENT) counts as deleted.
void MappingDialog::restoreDefaults() {
    std::memcpy(m_.keys.keyMap, defaultKeyMap, sizeof m_.keys.keyMap);
    if (std::remove(keyMapFile) != 0 && errno != ENOENT)
        warn(tr("The default map will be lost at the next start: morvix.key could not be deleted."),
             QString::fromLocal8Bit(std::strerror(errno)));
    // The codes on display may belong to the map just replaced.
    releaseHighlight();
    clearDisplay();
}

// Writes the file only for a map that differs from the built-in one; otherwise the file is
// removed. Either failure ends in the same warning.
void MappingDialog::acceptMap() {
    const int32_t* map = m_.keys.keyMap;
    int error = 0;
    if (std::memcmp(map, defaultKeyMap, sizeof m_.keys.keyMap) != 0) {
        uint8_t bytes[keyCount * 4];
        // Four bytes per key, lowest first, whatever the host's byte order: 0x11C is stored as 1C
        // 01 00 00.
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

// Returns only when the box has been dismissed; the reason goes in the smaller text under the
// message.
void MappingDialog::warn(const QString& text, const QString& reason) {
    MessageBox box(QMessageBox::Warning, qtText(rowWarningTitle, m_.settings.language), text, QMessageBox::Ok, this);
    box.setObjectName("morvixKeyMapFileBox");
    box.setInformativeText(reason);
    box.exec();
}

void MappingDialog::closeEvent(QCloseEvent* event) {
    releaseHighlight();
    event->accept();
    // Cleared before the callback, so that isOpen() already answers false when onClosed asks.
    open_ = false;
    if (onClosed) onClosed();
}

}  // namespace morvix
