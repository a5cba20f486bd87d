/*
 * Stands in for a user in the desktop tests: folders and variables are changed for a scope and put
 * back by destructors, and dialogs are answered from a timer. BoxWatcher::poll() records each
 * newly visible dialog, then hands it to `answer`, for which chooseInDialog and clickInBox build
 * ready-made functions. A dialog that `answer` does not deal with is rejected, so a modal one
 * cannot hold a test up. All of this needs a running event loop, be it the test's own or the one
 * inside a dialog's exec().
 */
#include "machine/machine.h"
#include "shell_test_support.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QMimeData>
#include <QUrl>
#include <QTest>

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace morvix::test {

ScratchFolder::ScratchFolder() {
    char buffer[PATH_MAX];
    previous_ = getcwd(buffer, sizeof buffer) ? buffer : "/";
    char pattern[] = "/tmp/morvix-shell-XXXXXX";
    path_ = mkdtemp(pattern);
    if (chdir(path_.c_str()) != 0) std::abort();
}

// Steps out of the folder before deleting it. The error code overload keeps a failed removal from
// throwing out of a destructor.
ScratchFolder::~ScratchFolder() {
    if (chdir(previous_.c_str()) != 0) std::abort();
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

BoxWatcher::BoxWatcher() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
    timer_.start();
}

int BoxWatcher::count(const QString& objectName) const {
    int n = 0;
    for (const SeenBox& b : seen) n += b.objectName == objectName;
    return n;
}

void BoxWatcher::poll() {
    // A dynamic property marks the dialogs already dealt with: a new dialog
    // is a new object, even where an old one lived at the same address.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(w);
        if (!dialog) continue;
        if (!dialog->isVisible()) {
            dialog->setProperty("morvixTestSeen", false);  // shown again later: answer again
            continue;
        }
        if (dialog->property("morvixTestSeen").toBool()) continue;
        // Marked before answering: chooseInDialog only queues its accept, so the dialog can still
        // be visible at the next tick and would be answered twice.
        dialog->setProperty("morvixTestSeen", true);
        SeenBox box{dialog->objectName(), dialog->windowTitle(), {}};
        box.onTop = dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        box.hasParent = dialog->parentWidget() != nullptr;
        if (auto* mb = qobject_cast<QMessageBox*>(dialog)) {
            box.text = mb->text();
            box.icon = mb->icon();
        }
        // Recorded first, so that `answer` already finds the box in `seen` and in count().
        seen.push_back(box);
        if (answer && answer(dialog)) continue;
        dialog->reject();
    }
}

ScopedEnv::ScopedEnv(const char* name, const std::string& value) : name_(name) {
    // Copied, as setenv may invalidate the pointer from getenv. had_ tells a variable that was set
    // but empty from one that was not set; name_ stays a bare pointer, so the caller's name must
    // outlive this object.
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    setenv(name, value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
    if (had_)
        setenv(name_, old_.c_str(), 1);
    else
        unsetenv(name_);
}

void enterFileName(QFileDialog* dialog, const QString& path) {
    auto* field = dialog->findChild<QLineEdit*>("fileNameEdit");
    auto* list = dialog->findChild<QAbstractItemView*>("listView");
    if (!field || !list) {
        ADD_FAILURE() << "the file dialog has no name field or no list of files";
        return;
    }
    // The file the list shows selected would count before the typed name
    // while the field lacks the focus, as it does until the window is active.
    list->selectionModel()->clear();
    field->setText(path);
}

std::function<bool(QDialog*)> chooseInDialog(const std::string& path, std::function<void(QFileDialog*)> check) {
    return [path, check](QDialog* d) {
        if (d->objectName() == "morvixCreatePrompt" || d->objectName() == "morvixReplacePrompt") {
            qobject_cast<QMessageBox*>(d)->button(QMessageBox::Yes)->click();
            return true;
        }
        auto* fd = qobject_cast<QFileDialog*>(d);
        if (!fd) return false;
        if (check) check(fd);
        enterFileName(fd, path);
        // Queued, so that accept runs after poll() has returned. A prompt opened from a direct
        // call would wait inside the timer's own handler, where the timer does not fire again to
        // answer it. Invoked by name because accept is protected in QFileDialog.
        QMetaObject::invokeMethod(fd, "accept", Qt::QueuedConnection);
        return true;
    };
}

// Any dialog that is neither `box` nor a file dialog gives false, and poll() then rejects it.
std::function<bool(QDialog*)> clickInBox(const QString& box, const QString& button, const std::string& path) {
    return [box, button, choose = chooseInDialog(path)](QDialog* d) {
        if (d->objectName() == box) {
            d->findChild<QPushButton*>(button)->click();
            return true;
        }
        return qobject_cast<QFileDialog*>(d) && choose(d);
    };
}

void waitMs(int ms) { QTest::qWait(ms); }

void keysIn(Machine& m) {
    // Quarter periods end the wait soon after the queue empties; 1000 of them bound it to 250
    // interrupt periods if it never does.
    for (int i = 0; i < 1000 && m.keys.queueCount > 0; ++i) runMachine(m, m.sched.interruptPeriod / 4);
    runMachine(m, 2 * m.sched.interruptPeriod);
}

bool dropFile(QWidget& target, const std::string& path) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    // A refused drag gets no drop, as on a real desktop. The result tells of the drag only, not of
    // what the drop did.
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &drop);
    return true;
}

// A file that cannot be opened gives an empty vector, just as an empty file does.
std::vector<uint8_t> readBytes(const std::string& path) {
    std::vector<uint8_t> out;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        int c;
        while ((c = std::fgetc(f)) != EOF) out.push_back(uint8_t(c));
        std::fclose(f);
    }
    return out;
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);  // no data pointer for an empty file
    std::fclose(f);
}

}  // namespace morvix::test
