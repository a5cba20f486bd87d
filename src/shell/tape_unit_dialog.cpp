/*
 * Shows the machine's tape as a cassette recorder and turns clicks on it into commands, settings
 * and wind positions. The display comes back by two paths: the main window's tapeMoved signal
 * updates the counter and the listing, while refresh() rereads everything, switches and texts
 * included. The last position, reel turns and listing key shown are remembered, so that a call
 * that finds nothing new skips the repaint or the relisting. Widget places are given in the
 * unscaled coordinates of the picture and multiplied by scale_, which must therefore be set before
 * the first place().
 */
#include "shell/tape_unit_dialog.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <QStylePainter>

#include <algorithm>

#include "input/text_codes.h"
#include "machine/machine.h"
#include "peripherals/cassette.h"
#include "peripherals/tape_listing.h"
#include "shell/main_menu.h"
#include "shell/main_window.h"
#include "shell/message_boxes.h"
#include "shell/recorder_picture.h"
#include "shell/shell_logic.h"
#include "shell/texts.h"

namespace morvix {

namespace {

enum : int { rowEmpty = 21, rowActualSpeed = 88, rowWriteEnabled = 76, rowTitle = 140, rowLoad = 142, rowUnload = 143 };

// In bytes, the same 512 that refreshCounter() divides by, so one press of a wind key moves the
// counter by one.
constexpr int32_t windStep = 512;
// A tape being recorded is listed again as it grows; past this size only
// when its length changes.
constexpr int32_t relistWhileWritingUpTo = 1 << 20;

// The background stays transparent so that what paintEvent() draws shows through; a pressed key
// only darkens it.
const char* const keyStyle =
    "QPushButton { border: none; background: transparent; color: #202226; font-weight: bold; }"
    "QPushButton:pressed { color: #000000; background: rgba(0, 0, 0, 40); border-radius: 4px; }"
    "QPushButton:focus { color: #0b3d91; }";

const char* const barStyle =
    "QPushButton { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #5c6068, stop:1 #3a3d43);"
    "  color: #e6e8ec; border: 1px solid #15161a; border-radius: 4px; }"
    "QPushButton:pressed { background: #2a2c31; }"
    "QPushButton:focus { border-color: #9db7e8; }";

// The listing's lines keep their tab; shown in a fixed-pitch font, the type
// stands in a column of its own after the longest name.
class ListingColumns : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Pads the part before the tab to 15 characters: "GAME\tBASIC" becomes "GAME", 11 spaces, then
    // "BASIC". A name longer than 15 is not cut, its type follows at once, and a line without a
    // tab passes unchanged.
    QString displayText(const QVariant& value, const QLocale& locale) const override {
        QString line = QStyledItemDelegate::displayText(value, locale);
        qsizetype tab = line.indexOf('\t');
        return tab < 0 ? line : line.left(tab).leftJustified(15) + line.mid(tab + 1);
    }
};

// The write switch is the record key itself: a click anywhere on its face
// toggles it; its check box shows where the key's picture has it.
class KeyFaceSwitch : public QCheckBox {
public:
    KeyFaceSwitch(QWidget* parent, QRect box) : QCheckBox(parent), box_(box) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // QCheckBox itself accepts clicks on the indicator and label only, which would leave most of
    // the key dead.
    bool hitButton(const QPoint& at) const override { return rect().contains(at); }
    // Draws the indicator and the focus frame but no background or label, so the key painted by
    // the dialog beneath stays visible.
    void paintEvent(QPaintEvent*) override {
        QStylePainter p(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        // Must follow initStyleOption(), which sets the rectangle to the whole widget.
        option.rect = box_;
        p.drawPrimitive(QStyle::PE_IndicatorCheckBox, option);
        if (hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = rect().adjusted(2, 2, -2, -2);
            p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
        }
    }

private:
    QRect box_;  // in the switch's own coordinates
};

}  // namespace

TapeUnitDialog::TapeUnitDialog(MainWindow& window) : QDialog(&window), window_(window) {
    setObjectName("morvixcassette");
    // The dialog deletes itself once closed, so a pointer to it kept elsewhere has to be cleared
    // or be a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    // The picture is drawn for the standard font; larger fonts get a larger recorder.
    scale_ = std::max(1.0, fontMetrics().height() / 17.0);

    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    counter_ = new QLabel(this);
    counter_->setObjectName("counter");
    QFont digits = fixed;
    // Sized in pixels, not points, so the digits grow with the picture: a scale of 1.5 gives 25.
    digits.setPixelSize(int(17 * scale_));
    digits.setBold(true);
    counter_->setFont(digits);
    counter_->setAlignment(Qt::AlignCenter);
    counter_->setStyleSheet("color: #f2f2ee; background: transparent; letter-spacing: 2px;");
    place(counter_, RecorderPlaces::counter);

    name_ = new QLabel(this);
    name_->setObjectName("tapeName");
    name_->setAlignment(Qt::AlignCenter);
    // A file name may hold characters that look like markup; they are shown as they are.
    name_->setTextFormat(Qt::PlainText);
    QFont nameFont = font();
    nameFont.setBold(true);
    name_->setFont(nameFont);
    place(name_, RecorderPlaces::name);

    programs_ = new QListWidget(this);
    programs_->setObjectName("programs");
    programs_->setSelectionMode(QAbstractItemView::NoSelection);
    programs_->setFocusPolicy(Qt::NoFocus);
    programs_->setFont(fixed);
    // The view does not take ownership of a delegate; the parent given here deletes it.
    programs_->setItemDelegate(new ListingColumns(programs_));
    programs_->setFrameShape(QFrame::NoFrame);
    programs_->setStyleSheet("QListWidget { background: transparent; color: #1e2024; }");
    place(programs_, RecorderPlaces::programs);

    load_ = new QPushButton(this);
    load_->setObjectName("load");
    unload_ = new QPushButton(this);
    unload_->setObjectName("unload");
    for (QPushButton* b : {load_, unload_}) b->setStyleSheet(barStyle);
    place(load_, RecorderPlaces::load);
    place(unload_, RecorderPlaces::unload);
    connect(load_, &QPushButton::clicked, this, [this] { window_.command(cmdLoadTape); });
    connect(unload_, &QPushButton::clicked, this, [this] { window_.command(cmdUnloadTape); });

    actualSpeed_ = new QCheckBox(this);
    actualSpeed_->setObjectName("actualSpeed");
    QPalette light = actualSpeed_->palette();
    light.setColor(QPalette::WindowText, QColor(0xe6, 0xe8, 0xec));
    actualSpeed_->setPalette(light);
    place(actualSpeed_, RecorderPlaces::actualSpeed);

    const QRect key = RecorderPlaces::recordKey, box = RecorderPlaces::writeEnabled;
    // The box is known in picture coordinates but drawn in the switch's own, so the key's corner
    // is subtracted before scaling. With the key at x 100, the box at x 110 and a scale of 1.5, it
    // lands at x 15.
    writeEnabled_ = new KeyFaceSwitch(this, QRect(int((box.x() - key.x()) * scale_), int((box.y() - key.y()) * scale_),
                                                  int(box.width() * scale_), int(box.height() * scale_)));
    writeEnabled_->setObjectName("writeEnabled");
    place(writeEnabled_, key);

    // The switches belong to the tape: a click sets it, then the status bar follows.
    connect(writeEnabled_, &QCheckBox::clicked, this, [this](bool on) {
        // The switch says "enabled" and the setting says "protected", hence the inversion here and
        // in refreshSwitches().
        window_.machine().settings.tapeWriteProtected = !on;
        window_.refreshStatusBar();
    });
    connect(actualSpeed_, &QCheckBox::clicked, this, [this](bool on) {
        window_.machine().settings.tapeActualSpeed = on;
        window_.refreshStatusBar();
    });

    // place is both the index into RecorderPlaces::keys and the case chosen in the click handler,
    // so the two must keep the same order.
    struct Key {
        const char* text;
        const char* name;
        int place;
    };
    for (Key k : {Key{"|<", "windToStart", 0}, Key{"<<", "windBack", 1}, Key{">>", "windForward", 2},
                  Key{">|", "windToEnd", 3}}) {
        auto* b = new QPushButton(QString::fromLatin1(k.text), this);
        b->setObjectName(k.name);
        b->setStyleSheet(keyStyle);
        // Push buttons in a QDialog are auto-default; without this, Enter could press a wind key.
        // The load and unload buttons are treated alike below.
        b->setAutoDefault(false);
        place(b, RecorderPlaces::keys[k.place]);
        // The key's number is captured by value because k is gone by the time of a click; the
        // tape's position is read at the click, not here.
        connect(b, &QPushButton::clicked, this, [this, which = k.place] {
            const TapeImage& t = window_.machine().tape.media;
            switch (which) {
                case 0: wind(0); break;
                case 1: wind(t.tapePosition - windStep); break;
                case 2: wind(t.tapePosition + windStep); break;
                default: wind(t.tapeLength); break;
            }
        });
    }
    load_->setAutoDefault(false);
    unload_->setAutoDefault(false);

    // finished comes before the deferred deletion, so the pointer passed on is still valid, and
    // the tape command can open a new window straight away.
    connect(this, &QDialog::finished, this, [this] { window_.tools().forget(this); });
    // Between the 512-byte steps the core reports too: a short recording
    // ends before the next one.
    connect(&window_, &MainWindow::tapeMoved, this, [this] {
        // A signal that changed none of these three costs just the comparison. A new path or
        // language alone is not noticed here; refresh() picks those up.
        const TapeImage& t = window_.machine().tape.media;
        if (t.tapePosition != shownPosition_ || t.tapeLength != listed_.length || t.tapeLoaded != listed_.loaded) {
            refreshCounter();
            refreshListing();
        }
    });
    // Picture and widgets share one scale worked out once, so the window cannot be resized.
    setFixedSize(int(RecorderPlaces::width * scale_), int(RecorderPlaces::height * scale_));
    // Comes last because it fills every widget made above.
    refresh();
}

// Takes a rectangle in picture coordinates; fractions of a pixel are cut off.
void TapeUnitDialog::place(QWidget* w, const QRect& r) {
    w->setGeometry(int(r.x() * scale_), int(r.y() * scale_), int(r.width() * scale_), int(r.height() * scale_));
}

// The way in for changes the tapeMoved signal does not cover, such as another language or a switch
// setting changed elsewhere.
void TapeUnitDialog::refresh() {
    setTexts();
    refreshCounter();
    refreshListing();
    refreshSwitches();
}

// The text of the empty bay is not set here: refreshListing() has the language in its key and
// renews it.
void TapeUnitDialog::setTexts() {
    int lang = window_.machine().settings.language;
    setWindowTitle(qtText(rowTitle, lang));
    load_->setText(qtText(rowLoad, lang));
    unload_->setText(qtText(rowUnload, lang));
    actualSpeed_->setText(qtText(rowActualSpeed, lang));
    writeEnabled_->setToolTip(qtText(rowWriteEnabled, lang));
    // The switch draws no label, so screen readers need the name from here.
    writeEnabled_->setAccessibleName(qtText(rowWriteEnabled, lang));
}

// Position 1300 shows as 0002, since 1300 / 512 is 2. The label is set on each call, but the
// picture is repainted only when the whole number of turns changes, so moving on to 1535 leaves
// the reels alone. Without a tape the reels stand at 0.
void TapeUnitDialog::refreshCounter() {
    const TapeImage& t = window_.machine().tape.media;
    counter_->setText(QString::asprintf("%04d", t.tapePosition / 512));
    shownPosition_ = t.tapePosition;
    int turns = t.tapeLoaded ? t.tapePosition / 512 : 0;
    if (turns != reelTurns_) {
        reelTurns_ = turns;
        update();
    }
}

// Builds the key of what would be listed and stops if it equals the last one. A changed tape of up
// to 1 MiB is listed on every call, because a recording can alter its contents while the key stays
// equal; a larger one waits for the key to change.
void TapeUnitDialog::refreshListing() {
    const Machine& m = window_.machine();
    const TapeImage& t = m.tape.media;
    Listed now{t.tapeLoaded, t.tapeLength, t.tapeDirty, m.settings.tapePath, m.settings.language};
    bool growing = t.tapeDirty && t.tapeLength <= relistWhileWritingUpTo;
    if (now == listed_ && !growing) return;
    // Read before listed_ is overwritten; the last line needs it to repaint only when a cassette
    // appears or disappears.
    bool mountedBefore = listed_.loaded;
    listed_ = now;

    int lang = m.settings.language;
    QString name = t.tapeLoaded ? fromUtf8(baseName(m.settings.tapePath)) : qtText(rowEmpty, lang);
    // A long name keeps its start and its extension on the label; the whole of it in the tip.
    QRect room = t.tapeLoaded ? RecorderPlaces::name : RecorderPlaces::emptyBay;
    // Measured with the label's own bold font, against the width of the place chosen above less 8
    // picture units of margin.
    name_->setText(name_->fontMetrics().elidedText(name, Qt::ElideMiddle, int((room.width() - 8) * scale_)));
    name_->setToolTip(t.tapeLoaded ? name : QString());
    // Dark on the cassette's label; light, in the middle of the empty bay.
    name_->setStyleSheet(t.tapeLoaded ? "color: #202226; background: transparent;"
                                      : "color: #c8cbd0; background: transparent;");
    place(name_, t.tapeLoaded ? RecorderPlaces::name : RecorderPlaces::emptyBay);
    programs_->clear();
    // The listing comes in Windows-1252 and goes through UTF-8 to reach a QString.
    for (const std::string& line : tapeListing(t)) programs_->addItem(fromUtf8(cp1252ToUtf8(line)));
    if (mountedBefore != t.tapeLoaded) update();
}

// setChecked() does not emit clicked, the signal the handlers listen to, so a refresh does not
// write the settings back.
void TapeUnitDialog::refreshSwitches() {
    const Settings& s = window_.machine().settings;
    writeEnabled_->setChecked(!s.tapeWriteProtected);
    actualSpeed_->setChecked(s.tapeActualSpeed);
}

void TapeUnitDialog::wind(int32_t position) {
    windTape(window_.machine(), position);  // the window and the status bar follow from there
    window_.refreshStatusBar();
}

// Depends on whether a tape is loaded and on reelTurns_, and these are the two changes after which
// update() is called.
void TapeUnitDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintRecorder(p, rect(), window_.machine().tape.media.tapeLoaded, reelTurns_);
}

}  // namespace morvix
