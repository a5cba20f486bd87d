/*
 * Waiting here means spinning the Qt event loop in short slices, so the window's own events keep
 * the machine going while a test blocks. The layout check lets the window settle, saves its
 * picture, then walks the child widgets twice: once for size, once for overlaps between siblings.
 * Both passes gather text, so one call reports several faults.
 */
#include "dialog_test_support.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "host/screen_text.h"

namespace morvix::test {

bool waitFor(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    // The condition is tested before the clock, so one that already holds succeeds even with a
    // timeout of 0.
    while (!done()) {
        if (clock.elapsed() > timeoutMs) return false;
        QTest::qWait(5);
    }
    return true;
}

bool runCycles(MainWindow& w, uint64_t cycles, int timeoutMs) {
    // The target is an absolute count taken at the call; a machine that stands still, as when
    // paused, ends in false at the timeout.
    uint64_t until = w.machine().sched.totalCycles + cycles;
    return waitFor([&] { return w.machine().sched.totalCycles >= until; }, timeoutMs);
}

std::string screenRows(const MainWindow& w) {
    std::string text;
    for (const std::string& row : screenText(const_cast<MainWindow&>(w).machine().video)) text += row + "\n";
    return text;
}

namespace {

// The width a control needs to show its text whole.
int neededWidth(QWidget* w) {
    // Zero means no demand: it can never exceed a width, so these are left out of the width check.
    if (qobject_cast<QGroupBox*>(w) || qobject_cast<QListWidget*>(w) || qobject_cast<QLineEdit*>(w)) return 0;
    if (auto* label = qobject_cast<QLabel*>(w); label && label->wordWrap()) return 0;
    // A push button's hint holds the style's minimum width, not its text's.
    if (auto* b = qobject_cast<QPushButton*>(w))
        return b->fontMetrics().horizontalAdvance(QString(b->text()).remove('&')) + 8;
    if (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w)) return w->minimumSizeHint().width();
    return 0;
}

bool isControl(QWidget* w) {
    return qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
           qobject_cast<QListWidget*>(w) || qobject_cast<QGroupBox*>(w);
}

}  // namespace

std::string layoutFaults(QWidget* window, const std::string& name) {
    QTest::qWait(20);  // laid out and painted
    window->grab().save(QString::fromStdString(std::string(SHELL_TEST_OUTPUT_DIR "/") + name + ".png"));
    std::string faults;
    auto describe = [](QWidget* w) {
        QString text;
        if (auto* l = qobject_cast<QLabel*>(w)) text = l->text();
        if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text();
        if (auto* g = qobject_cast<QGroupBox*>(w)) text = g->title();
        return (w->objectName() + " '" + text + "'").toStdString();
    };
    QList<QWidget*> all = window->findChildren<QWidget*>();
    for (QWidget* w : all) {
        if (!w->isVisibleTo(window) || !isControl(w)) continue;
        // A button whose text is 60 px wide needs 68; at 64 px it is reported as "64 px for 68".
        if (int need = neededWidth(w); need > w->width())
            faults += describe(w) + ": " + std::to_string(w->width()) + " px for " + std::to_string(need) + "\n";
        if (qobject_cast<QLabel*>(w) && w->height() < w->minimumSizeHint().height())
            faults += describe(w) + ": too low\n";
    }
    for (QWidget* a : all)
        for (QWidget* b : all) {
            // Ordering by address takes each pair once and skips a widget against itself. Geometry
            // is relative to the parent, so only siblings compare.
            if (a >= b || a->parentWidget() != b->parentWidget() || !isControl(a) || !isControl(b)) continue;
            if (!a->isVisibleTo(window) || !b->isVisibleTo(window)) continue;
            if (a->geometry().intersects(b->geometry())) faults += describe(a) + " overlaps " + describe(b) + "\n";
        }
    return faults;
}

}  // namespace morvix::test
