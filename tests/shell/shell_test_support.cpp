#include "shell_test_support.h"

#include <QApplication>
#include <QMessageBox>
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
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(w);
        if (!dialog || !dialog->isVisible() || answered_.count(dialog)) continue;
        SeenBox box{dialog->objectName(), dialog->windowTitle(), {}};
        if (auto* mb = qobject_cast<QMessageBox*>(dialog)) box.text = mb->text();
        seen.push_back(box);
        answered_.insert(dialog);
        if (answer && answer(dialog)) continue;
        dialog->reject();
    }
    // Dialogs live on the stack of the code that opened them: forget closed ones.
    for (auto it = answered_.begin(); it != answered_.end();) {
        bool alive = false;
        for (QWidget* w : QApplication::topLevelWidgets()) alive |= (w == *it && w->isVisible());
        it = alive ? std::next(it) : answered_.erase(it);
    }
}

void waitMs(int ms) { QTest::qWait(ms); }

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
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

}  // namespace morvix::test
