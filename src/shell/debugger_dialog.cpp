/*
 * Shows and steers a paused machine: registers, ports, the code at PC, memory dumps, patching and
 * stepped or timed runs. Opening the dialog pauses the machine and closing it puts the earlier
 * pause state back. A run is not a loop but a timer, whose ticks execute a slice of instructions
 * until the stop address is met or the user stops it. Addresses and bytes typed into the fields go
 * to the machine's settings first, and the refresh methods then redraw fields and lists from
 * there. After PC or memory changes, the code list must be refreshed too, because that also renews
 * the step-over address.
 */
#include "shell/debugger_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

#include "machine/debug_view.h"
#include "shell/file_dialogs.h"
#include "shell/main_window.h"
#include "shell/message_boxes.h"
#include "shell/texts.h"

namespace morvix {

namespace {

// Rows of the bilingual table.
enum : int {
    rowClipboardQuestion = 25,
    rowTitle = 90,
    rowRegisters = 91,
    rowPorts = 94,
    rowAtPc = 95,
    rowExecution = 96,
    rowBreakpoint = 97,
    rowStop = 99,
    rowDisabled = 100,
    rowRunToBreakpoint = 101,
    rowNextStep = 102,
    rowSubroutineJump = 103,
    rowDumpPatch = 104,
    rowAddress = 105,
    rowValue = 106,
    rowRefresh = 107,
    rowModify = 108,
    rowLoadBinary = 109,
    rowByte = 110,
    rowLoad4K = 111,
    rowCopyHint = 112,
};

// With a tick every 100 ms this gives at most 50000 instructions a second. The slice runs inside
// the timer's handler, so a larger one makes the window slower to react to Stop.
constexpr int runSlice = 5000;       // instructions per tick of a run
constexpr int runTickMs = 100;
constexpr size_t clipboardLimit = 64996;

// Pads with zeros but never cuts: hex(0x3f, 4) gives "003f", while a value needing more digits
// than asked for is shown with all of them.
QString hex(unsigned value, int digits) { return QString::asprintf("%0*x", digits, value); }

// The lists show their tab-separated lines in columns; the line itself is
// kept for the copies.
QString expandTabs(const std::string& line, int width) {
    QString out;
    for (char c : line) {
        if (c == '\t') {
            // At least one space is added, then more up to the next multiple of width. With width
            // 3, "AB" and a tab become 3 characters, and a tab met at column 3 leads to column 6.
            // The width must not be 0, as it is the divisor.
            do out += ' ';
            while (out.size() % width);
        } else {
            out += QLatin1Char(c);
        }
    }
    return out;
}

// Replaces the whole list, so items fetched earlier are deleted and the user's selection is lost;
// the first row is selected instead. Each item holds its line twice: spaced out for display, and
// with its tabs under UserRole for copyList.
void fillList(QListWidget* list, const std::vector<std::string>& lines, bool upper) {
    int tabWidth = list->property("tabWidth").toInt();
    // Painting is held back while the rows are replaced, so a refresh on a timer tick does not
    // redraw the list for each row.
    list->setUpdatesEnabled(false);
    list->clear();
    for (const std::string& line : lines) {
        QString shown = expandTabs(line, tabWidth);
        auto* item = new QListWidgetItem(upper ? shown.toUpper() : shown);
        QString kept = QString::fromLatin1(line.data(), qsizetype(line.size()));
        item->setData(Qt::UserRole, upper ? kept.toUpper() : kept);
        list->addItem(item);
    }
    if (list->count() > 0) {
        list->setCurrentRow(0);
        list->item(0)->setSelected(true);
    }
    list->setUpdatesEnabled(true);
}

void messageBox(QMessageBox::Icon icon, const QString& title, const QString& text) {
    QMessageBox box(icon, title, text, QMessageBox::Ok);
    box.setObjectName("morvixMessageBox");
    box.exec();
}

std::string utf8(const QString& s) {
    QByteArray b = s.toUtf8();
    return std::string(b.constData(), size_t(b.size()));
}

}  // namespace

// The dialog deletes itself on closing, so it has to be created with new, and a pointer to it is
// dead afterwards. It is not modal: the main window stays usable beside it.
DebuggerDialog::DebuggerDialog(MainWindow& window)
    : QDialog(&window), window_(window), m_(window.machine()), language_(window.machine().settings.language) {
    setObjectName("morvixdebug");
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    // The pause is taken while setPaused still acts, then the window owns it.
    wasPaused_ = m_.paused;
    window_.setPausedState(true);
    m_.debuggerOpen = true;

    runTimer_.setInterval(runTickMs);
    connect(&runTimer_, &QTimer::timeout, this, [this] { runTick(); });

    // The widgets must exist before the refreshes write into them. refreshDisassembly also sets
    // stepOver_, which the step buttons depend on.
    buildWindow();
    refreshRegisters();
    refreshDisassembly();
    breakpoint_->setText(hex(m_.settings.debugBreakpoint, 4));
    refreshDumps();
}

// Adds a caption and its box in two neighbouring grid columns, so callers advance by two. With
// labelRow below 0 the label is fixed text; otherwise the caption is registered under that row of
// the text table and follows the language.
QLineEdit* DebuggerDialog::addBox(QGridLayout* grid, int row, int column, const QString& label, const char* name,
                                  bool readOnly, int digits, int labelRow) {
    auto* caption = labelRow < 0 ? new QLabel(label) : texted(new QLabel, labelRow);
    auto* box = new QLineEdit;
    box->setObjectName(name);
    box->setReadOnly(readOnly);
    // The limit also cuts text set by the program, so read-only boxes get 8 characters whatever
    // their digits, leaving room for counters longer than expected.
    box->setMaxLength(readOnly ? 8 : digits);
    box->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Two-digit boxes are made as wide as five zeros too, which keeps the columns of mixed boxes
    // aligned.
    box->setFixedWidth(box->fontMetrics().horizontalAdvance(QString(std::max(digits, 5), '0')) + 12);
    if (readOnly) {
        // Shown, not edited: on the window's own colour, as a label is.
        QPalette shown = box->palette();
        shown.setBrush(QPalette::Base, shown.brush(QPalette::Window));
        box->setPalette(shown);
    } else {
        // Only editable boxes are connected. The box itself is passed on, and fieldEntered picks
        // the action by comparing pointers.
        connect(box, &QLineEdit::returnPressed, this, [this, box] { fieldEntered(box); });
    }
    caption->setBuddy(box);
    grid->addWidget(caption, row, column, Qt::AlignRight);
    grid->addWidget(box, row, column + 1, Qt::AlignLeft);
    return box;
}

QListWidget* DebuggerDialog::addList(const char* name, int tabWidth) {
    auto* list = new QListWidget;
    list->setObjectName(name);
    // fillList reads this property back for its column width; a list without it would yield 0,
    // which expandTabs cannot divide by.
    list->setProperty("tabWidth", tabWidth);
    list->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Lets the view measure one row and use its height for the rest, which holds because the lists
    // show single lines in one fixed font.
    list->setUniformItemSizes(true);
    connect(list, &QListWidget::itemDoubleClicked, this, [this, list] { copyList(list); });
    return list;
}

// Can be called again while the dialog is open. It rewrites the title and the registered captions
// only; field contents and lists stay as they are.
void DebuggerDialog::setLanguage(int language) {
    language_ = language;
    setWindowTitle(qtText(rowTitle, language_));
    for (auto& [widget, row] : texts_) {
        if (!widget) continue;
        if (auto* group = qobject_cast<QGroupBox*>(widget)) group->setTitle(qtText(row, language_));
        else if (auto* button = qobject_cast<QAbstractButton*>(widget)) button->setText(qtText(row, language_));
        else if (auto* label = qobject_cast<QLabel*>(widget)) label->setText(qtText(row, language_));
    }
    // This line comes from tr() rather than the table, so it is not among texts_ and has to be set
    // again separately.
    if (running_) showRunning();
}

// Visibility follows the timer, so start or stop the timer before calling this. The 0.1 s is
// written into the text and must be changed along with runTickMs.
void DebuggerDialog::showRunning() {
    running_->setText(tr("Running slowed down: %1 instructions every 0.1 s").arg(runSlice));
    running_->setVisible(runTimer_.isActive());
}

void DebuggerDialog::buildWindow() {

    // Z80 registers: labels of the resource, boxes in display order.
    auto* registers = texted(new QGroupBox, rowRegisters);
    auto* registerGrid = new QGridLayout(registers);
    struct Box {
        const char* label;
        const char* name;
        int digits;
    };
    // refreshRegisters fills these boxes by index, so the order here and in its two tables must
    // stay the same.
    const Box z80Boxes[15] = {
        {"PC", "pc", 4},     {"SP", "sp", 4},     {"IY", "iy", 4},     {"IX", "ix", 4},     {"IFF", "iff", 2},
        {"AF", "af", 4},     {"BC", "bc", 4},     {"DE", "de", 4},     {"HL", "hl", 4},     {" I", "i", 2},
        {"A'F'", "af2", 4},  {"B'C'", "bc2", 4},  {"D'E'", "de2", 4},  {"H'L'", "hl2", 4},  {" R", "r", 2},
    };
    // Three rows of five: k = 7, DE, goes to row 1 with its caption in column 4 and its box in
    // column 5.
    for (int k = 0; k < 15; ++k)
        registers_[k] = addBox(registerGrid, k / 5, 2 * (k % 5), z80Boxes[k].label, z80Boxes[k].name, true,
                               z80Boxes[k].digits);

    // Port latches and scheduler counters.
    auto* ports = texted(new QGroupBox, rowPorts);
    auto* portsLayout = new QVBoxLayout(ports);
    ports_ = addList("ports", 3);
    // Its three lines stay in sight when a narrow window scrolls them sideways.
    ports_->setFixedHeight(ports_->fontMetrics().lineSpacing() * 3 + 2 * ports_->frameWidth() + 6 +
                           ports_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, ports_));
    portsLayout->addWidget(ports_);
    auto* countersRow = new QHBoxLayout;
    countersRow->addWidget(new QLabel("Cycles"));
    auto* countersGrid = new QGridLayout;
    // Same order as the counters array in refreshRegisters.
    const Box counterBoxes[3] = {{"IRQ cycle", "irqCycle", 6}, {"Line cycle", "lineCycle", 6},
                                 {"Line number", "lineNumber", 6}};
    for (int k = 0; k < 3; ++k)
        counters_[k] = addBox(countersGrid, 0, 2 * k, counterBoxes[k].label, counterBoxes[k].name, true, 6);
    countersRow->addLayout(countersGrid);
    countersRow->addStretch(1);
    portsLayout->addLayout(countersRow);

    // The code at PC.
    auto* atPc = texted(new QGroupBox, rowAtPc);
    auto* atPcLayout = new QVBoxLayout(atPc);
    atPc_ = addList("codeAtPc", 8);
    // The list receives twenty lines but insists on room for eight, so that the window can shrink;
    // the rest is reached by scrolling.
    atPc_->setMinimumHeight(atPc_->fontMetrics().lineSpacing() * 8);
    atPcLayout->addWidget(atPc_);

    // Run controls.
    auto* execution = texted(new QGroupBox, rowExecution);
    auto* executionLayout = new QGridLayout(execution);
    auto* breakpointGrid = new QGridLayout;
    breakpoint_ = addBox(breakpointGrid, 0, 0, QString(), "breakpoint", false, 4, rowBreakpoint);
    executionLayout->addLayout(breakpointGrid, 0, 0);
    disabled_ = texted(new QCheckBox, rowDisabled);
    disabled_->setObjectName("disabled");
    // The trace of the run beside the run controls: the ports' group is
    // then no wider than the others, and the window fits a small screen.
    auto* trace = new QPushButton("TRACE");
    trace->setObjectName("trace");
    trace->setAutoDefault(false);
    connect(trace, &QPushButton::clicked, this, [this] { traceClicked(); });
    auto* breakpointRow = new QHBoxLayout;
    breakpointRow->addWidget(disabled_);
    breakpointRow->addStretch(1);
    breakpointRow->addWidget(trace);
    executionLayout->addLayout(breakpointRow, 0, 1);
    executionLayout->setColumnStretch(0, 1);
    executionLayout->setColumnStretch(1, 1);
    // Builds a button that calls the given member function, with its caption taken from the text
    // table. TRACE is made by hand above because its caption is the same in both languages.
    auto button = [this](int row, const char* name, void (DebuggerDialog::*action)()) {
        auto* b = texted(new QPushButton, row);
        b->setObjectName(name);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, action] { (this->*action)(); });
        return b;
    };
    // No default button: Return in a field must not start the machine.
    executionLayout->addWidget(button(rowRunToBreakpoint, "runToBreakpoint", &DebuggerDialog::runClicked), 1, 0);
    executionLayout->addWidget(button(rowNextStep, "nextStep", &DebuggerDialog::nextStepClicked), 1, 1);
    executionLayout->addWidget(button(rowSubroutineJump, "subroutineJump",
                                      &DebuggerDialog::subroutineJumpClicked), 2, 0);
    executionLayout->addWidget(button(rowStop, "stop", &DebuggerDialog::stopClicked), 2, 1);

    // EF9345 registers and memory.
    auto* video = new QGroupBox("EF9345");
    auto* videoLayout = new QVBoxLayout(video);
    auto* videoGrid = new QGridLayout;
    // The first 13 follow the index order of videoRegs; Status and Index come from elsewhere and
    // sit at 13 and 14, where refreshRegisters writes them.
    const char* videoLabels[15] = {"R0", "R1", "R2", "R3", "R4", "R5", "R6", "R7",
                                   "TGS", "MAT", "PAT", "DOR", "ROR", "Status", "Index"};
    const char* videoNames[15] = {"r0", "r1", "r2", "r3", "r4", "r5", "r6", "r7",
                                  "tgs", "mat", "pat", "dor", "ror", "status", "index"};
    for (int k = 0; k < 15; ++k)
        videoBoxes_[k] = addBox(videoGrid, k / 5, 2 * (k % 5), videoLabels[k], videoNames[k], true, k == 14 ? 4 : 2);
    videoLayout->addLayout(videoGrid);
    videoMemory_ = addList("videoMemory", 3);
    videoLayout->addWidget(videoMemory_, 1);

    // Memory listing, hex dump, patching and loading.
    auto* dump = texted(new QGroupBox, rowDumpPatch);
    auto* dumpLayout = new QVBoxLayout(dump);
    // One row shared by both tasks: address 0-1, refresh 2, value 3-4, modify 5, a gap in 6, load
    // address 7-8, load 9, byte 10-11, fill 12. The stretch in column 13 takes the spare width, so
    // the controls stay together on the left.
    auto* dumpControls = new QGridLayout;
    dumpAddress_ = addBox(dumpControls, 0, 0, QString(), "dumpAddress", false, 4, rowAddress);
    dumpControls->addWidget(button(rowRefresh, "refresh", &DebuggerDialog::refreshClicked), 0, 2);
    value_ = addBox(dumpControls, 0, 3, QString(), "value", false, 2, rowValue);
    dumpControls->addWidget(button(rowModify, "modify", &DebuggerDialog::modifyClicked), 0, 5);
    // Patching and loading on one line: the window is as wide as two lists
    // anyway, and a line less keeps it within a small screen's height.
    dumpControls->setColumnMinimumWidth(6, dumpControls->spacing() * 3);
    loadAddress_ = addBox(dumpControls, 0, 7, QString(), "loadAddress", false, 4, rowAddress);
    dumpControls->addWidget(button(rowLoadBinary, "loadBinary", &DebuggerDialog::loadBinaryClicked), 0, 9);
    fillByte_ = addBox(dumpControls, 0, 10, QString(), "fillByte", false, 2, rowByte);
    dumpControls->addWidget(button(rowLoad4K, "load4K", &DebuggerDialog::load4KClicked), 0, 12);
    dumpControls->setColumnStretch(13, 1);
    dumpLayout->addLayout(dumpControls);
    auto* dumpLists = new QHBoxLayout;
    listing_ = addList("listing", 8);
    hexDump_ = addList("hexDump", 3);
    dumpLists->addWidget(listing_, 2);
    dumpLists->addWidget(hexDump_, 3);
    dumpLayout->addLayout(dumpLists, 1);

    auto* hint = texted(new QLabel, rowCopyHint);
    hint->setObjectName("copyHint");

    auto* grid = new QGridLayout(this);
    grid->addWidget(registers, 0, 0);
    grid->addWidget(ports, 0, 1);
    // The code list spans rows 1 and 2 on the left, level with the run controls and the video
    // group on the right; the dumps take the full width below.
    grid->addWidget(atPc, 1, 0, 2, 1);
    grid->addWidget(execution, 1, 1);
    grid->addWidget(video, 2, 1);
    grid->addWidget(dump, 3, 0, 1, 2);
    // On the hint's line: the window keeps its height.
    running_ = new QLabel;
    running_->setObjectName("running");
    running_->setStyleSheet("font-weight: bold;");
    running_->hide();
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(hint, 1);
    bottom->addWidget(running_);
    grid->addLayout(bottom, 4, 0, 1, 2);
    grid->setRowStretch(2, 1);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(1, 1);

    // Has to follow the last registered widget, and to precede the size calculations below, since
    // the captions count towards the size hint.
    setLanguage(language_);

    // Wide enough for whole lines where the screen allows it (see below),
    // scrolled sideways on a small one.
    int charWidth = listing_->fontMetrics().horizontalAdvance('0');
    for (QListWidget* list : {hexDump_, videoMemory_, ports_, listing_, atPc_}) list->setMinimumWidth(charWidth * 30);
    // At its smallest the window fits a 1024 x 768 screen; the lists scroll.
    listing_->setMinimumHeight(listing_->fontMetrics().lineSpacing() * 4);
    videoMemory_->setMinimumHeight(videoMemory_->fontMetrics().lineSpacing() * 3);

    // Room for the twenty lines at PC and whole hex lines where the screen
    // allows it, with the window's frame and title bar inside the screen.
    QSize wanted = sizeHint().expandedTo(QSize(charWidth * 150, 0)) + QSize(0, atPc_->fontMetrics().lineSpacing() * 14);
    if (QScreen* screen = window_.QWidget::screen())
        wanted = wanted.boundedTo(screen->availableGeometry().size() - QSize(24, 64));
    // The minimum is applied last, so on a very small screen it wins over the screen's limit.
    resize(wanted.expandedTo(minimumSizeHint()));
    breakpoint_->setFocus();
}

// --- Display ---------------------------------------------------------------------

void DebuggerDialog::refreshRegisters() {
    const Z80State& s = m_.cpu;
    const unsigned z80Values[15] = {s.pc,  s.sp,  s.iy,  s.ix,  s.iff, s.af,  s.bc, s.de,
                                    s.hl,  s.i,   s.af2, s.bc2, s.de2, s.hl2, s.r};
    const int z80Digits[15] = {4, 4, 4, 4, 2, 4, 4, 4, 4, 2, 4, 4, 4, 4, 2};
    for (int k = 0; k < 15; ++k) registers_[k]->setText(hex(z80Values[k], z80Digits[k]));

    const Ef9345& v = m_.video;
    for (int k = 0; k < 13; ++k) videoBoxes_[k]->setText(hex(v.videoRegs[k], 2));
    videoBoxes_[13]->setText(hex(v.videoStatus, 2));
    videoBoxes_[14]->setText(hex(memoryAddress(v, true), 4));

    fillList(ports_, portLines(m_), false);
    const int32_t counters[3] = {m_.sched.interruptCounter, m_.sched.rowCounter, m_.sched.rowIndex};
    for (int k = 0; k < 3; ++k) counters_[k]->setText(QString::number(counters[k]));
}

// Decodes twenty lines from PC, each starting where the one before ended. The 16-bit sum wraps: a
// three-byte instruction at 0xFFFE is followed by 0x0001.
void DebuggerDialog::refreshDisassembly() {
    std::vector<std::string> lines;
    std::string line;
    uint16_t a = m_.cpu.pc;
    for (int k = 0; k < 20; ++k) {
        a = uint16_t(a + machineListingLine(m_, a, line));
        lines.push_back(line);
    }
    fillList(atPc_, lines, true);
    // Valid only for the PC just listed, so whatever moves PC must come through here before the
    // next step over. A negative value means there is nothing to step over.
    stepOver_ = stepOverAddress(m_);
}

// Rewrites all four fields from the settings, so text typed but not yet stored is replaced. A
// caller that wants to keep an entry stores it first.
void DebuggerDialog::refreshDumps() {
    const Settings& s = m_.settings;
    dumpAddress_->setText(hex(s.debugAddress, 4));
    value_->setText(hex(readMemory(m_, s.debugAddress), 2));
    loadAddress_->setText(hex(s.debugLoadAddress, 4));
    fillByte_->setText(hex(s.debugFillByte, 2));
    fillList(listing_, listingLines(m_, s.debugAddress), true);
    fillList(hexDump_, hexLines(m_, s.debugAddress), false);
    fillList(videoMemory_, videoRamLines(m_.video), false);
}

void DebuggerDialog::refreshClicked() {
    m_.settings.debugAddress = uint16_t(leadingHex(utf8(dumpAddress_->text()), 4));
    refreshDumps();
}

// --- Execution ---------------------------------------------------------------------

void DebuggerDialog::readBreakpoint() {
    m_.settings.debugBreakpoint = uint16_t(leadingHex(utf8(breakpoint_->text()), 4));
    stopAddress_ = m_.settings.debugBreakpoint;
    breakpoint_->setText(hex(m_.settings.debugBreakpoint, 4));
    refreshDisassembly();
}

// Returns at once: the first slice is executed when the timer first fires. The mode must be set
// before, because runTick uses it to decide whether the address counts.
void DebuggerDialog::startRun(int stopAddress) {
    stopAddress_ = stopAddress;
    runTimer_.start();
    showRunning();
}

// Harmless when nothing is running. The code list is left alone, so callers refresh it themselves.
void DebuggerDialog::stopRun() {
    runTimer_.stop();
    showRunning();
}

void DebuggerDialog::fieldEntered(QLineEdit* box) {
    Settings& s = m_.settings;
    if (box == breakpoint_) {
        readBreakpoint();
    } else if (box == dumpAddress_) {
        // Return does the same as the button beside the field; for the value field that means the
        // byte is written at once.
        refreshClicked();
    } else if (box == value_) {
        modifyClicked();
    } else if (box == loadAddress_) {
        s.debugLoadAddress = uint16_t(leadingHex(utf8(loadAddress_->text()), 4));
        loadAddress_->setText(hex(s.debugLoadAddress, 4));
    } else if (box == fillByte_) {
        s.debugFillByte = uint8_t(leadingHex(utf8(fillByte_->text()), 2));
        fillByte_->setText(hex(s.debugFillByte, 2));
    }
}

void DebuggerDialog::runClicked() {
    // The check box is read here once, so ticking it during a run has no effect until the next one
    // is started.
    mode_ = disabled_->isChecked() ? runIgnoringBreakpoint : runToBreakpoint;
    readBreakpoint();
    startRun(stopAddress_);
}

void DebuggerDialog::nextStepClicked() {
    mode_ = singleStep;
    readBreakpoint();
    // A run in progress ends here; otherwise its next tick would carry the machine on past the
    // single step.
    stopRun();
    runMachine(m_, 1);
    refreshRegisters();
    // readBreakpoint has already listed the code, but for the old PC; this lists it again after
    // the step and renews stepOver_.
    refreshDisassembly();
    window_.redrawScreen();
}

void DebuggerDialog::subroutineJumpClicked() {
    mode_ = stepOver;
    // Refreshes stepOver_ for the present PC before it is tested below. It also sets stopAddress_
    // to the breakpoint, which startRun then replaces with the step-over address.
    readBreakpoint();
    if (stepOver_ < 0) {
        // Nothing to step over at PC: this becomes a single step, which also changes mode_.
        nextStepClicked();
        return;
    }
    startRun(stepOver_);
}

void DebuggerDialog::stopClicked() {
    stopRun();
    // Ticks update the registers only, so the code list still shows the place where the run began
    // until this line.
    refreshDisassembly();
}

void DebuggerDialog::runTick() {
    // The test relies on the order of the modes: those that stop at an address must come after
    // runIgnoringBreakpoint. Otherwise -1 is passed, which no 16-bit address can equal.
    if (debugRun(m_, runSlice, mode_ > runIgnoringBreakpoint ? stopAddress_ : -1)) {
        stopRun();
        refreshDisassembly();
    }
    refreshRegisters();
}

// --- Memory ----------------------------------------------------------------------

void DebuggerDialog::modifyClicked() {
    uint16_t address = uint16_t(leadingHex(utf8(dumpAddress_->text()), 4));
    uint8_t value = uint8_t(leadingHex(utf8(value_->text()), 2));
    patchByte(m_, address, value);
    m_.settings.debugAddress = uint16_t(address + 1);
    refreshDumps();
    // The patched byte may lie within the code shown at PC.
    refreshDisassembly();
}

void DebuggerDialog::loadBinaryClicked() {
    m_.settings.debugLoadAddress = uint16_t(leadingHex(utf8(loadAddress_->text()), 4));
    loadAddress_->setText(hex(m_.settings.debugLoadAddress, 4));
    // Any result but 0 leaves memory alone; the load address has already been stored by then.
    if (chooseFile(fileBinary, m_.settings, m_.exeFolder, fileName_, language_) != 0) return;
    BinaryLoad load = loadBinaryFile(m_, fileName_, m_.settings.debugLoadAddress);
    // Refreshed before the messages, which block until answered, so the lists behind them already
    // show memory as it now stands.
    refreshClicked();
    refreshDisassembly();
    if (!load.loaded) {
        messageBox(QMessageBox::Warning, qtText(rowWarningTitle, language_),
                   tr("The file could not be loaded:\n%1").arg(fromUtf8(load.error)));
    } else if (load.truncated) {
        messageBox(QMessageBox::Information, "MORVIX - Info",
                   tr("Only the first 65536 bytes of this file were loaded (it is larger than the address "
                      "space):\n%1").arg(fromUtf8(fileName_)));
    }
}

void DebuggerDialog::load4KClicked() {
    Settings& s = m_.settings;
    // Both fields are stored first: refreshClicked, through refreshDumps, writes them back from
    // the settings.
    s.debugLoadAddress = uint16_t(leadingHex(utf8(loadAddress_->text()), 4));
    s.debugFillByte = uint8_t(leadingHex(utf8(fillByte_->text()), 2));
    fillMemory(m_, s.debugLoadAddress, s.debugFillByte);
    refreshClicked();
    refreshDisassembly();
}

void DebuggerDialog::traceClicked() {
    // In the working folder, as the file has always been written.
    std::string path = utf8(QDir::current().absoluteFilePath(traceFileName));
    std::string error;
    if (writeTraceFile(m_, path, error))
        messageBox(QMessageBox::Information, "MORVIX - Info", "TRACE: " + fromUtf8(path));
    else
        messageBox(QMessageBox::Warning, qtText(rowWarningTitle, language_), "TRACE: " + fromUtf8(error));
}

// --- Copies ------------------------------------------------------------------------

void DebuggerDialog::copyList(QListWidget* list) {
    if (!confirmationBox(rowClipboardQuestion, language_)) return;
    std::string text;
    // Walks the rows from top to bottom, so the copy has the order of the list whatever order the
    // rows were selected in.
    for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem* item = list->item(row);
        if (!item->isSelected()) continue;
        std::string line = item->data(Qt::UserRole).toString().toStdString();
        // Uses the kept line, where a tab becomes one space, rather than the wider columns on
        // screen.
        std::replace(line.begin(), line.end(), '\t', ' ');
        line += "\r\n";
        // Tested before adding, so the copy ends with a whole line. With 30 characters and the
        // line end, 32 bytes a line, 2031 lines fit (64992 bytes) and the next is left out.
        if (text.size() + line.size() > clipboardLimit) break;
        text += line;
    }
    QApplication::clipboard()->setText(QString::fromLatin1(text.data(), qsizetype(text.size())));
}

// --- Closing -----------------------------------------------------------------------

void DebuggerDialog::closeEvent(QCloseEvent* event) {
    // Stopped first, so that no tick runs the machine once the debugger has let go of it.
    runTimer_.stop();
    Settings& s = m_.settings;
    s.debugAddress = uint16_t(leadingHex(utf8(dumpAddress_->text()), 4));
    s.debugLoadAddress = uint16_t(leadingHex(utf8(loadAddress_->text()), 4));
    s.debugFillByte = uint8_t(leadingHex(utf8(fillByte_->text()), 2));
    // Cleared before the pause state is restored, mirroring the constructor, which pauses first
    // and sets the flag afterwards.
    m_.debuggerOpen = false;
    window_.setPausedState(wasPaused_);
    event->accept();
}

// QDialog's own reject, which Escape triggers, hides the dialog without a close event. Going
// through close() makes closeEvent store the fields and release the machine that way too.
void DebuggerDialog::reject() { close(); }

}  // namespace morvix
