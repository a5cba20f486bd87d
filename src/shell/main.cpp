// morvix: the VG5000 emulator's desktop program. Files named on the command
// line (".k7" tapes, ".mrx" snapshots) are mounted or restored once the
// machine has started.
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>

#include <csignal>

#include "shell/main_window.h"

namespace {

int signalPipe[2] = {-1, -1};

void onTerminate(int) {
    char c = 1;
    [[maybe_unused]] ssize_t n = write(signalPipe[0], &c, 1);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("morvix");
    QApplication::setDesktopFileName("morvix");
    QStringList files = QApplication::arguments().mid(1);
    morvix::MainWindow window;

    // Ctrl+C in a terminal or a session's SIGTERM closes the window the
    // normal way, so the settings and a changed tape are still saved.
    std::unique_ptr<QSocketNotifier> notifier;
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) == 0) {
        notifier = std::make_unique<QSocketNotifier>(signalPipe[1], QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, [&window] {
            char c;
            [[maybe_unused]] ssize_t n = read(signalPipe[1], &c, 1);
            // Boxes and dialogs first (each is cancelled), then the window,
            // once their loops have returned.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible()) dialog->reject();
            QTimer::singleShot(0, &window, [&window] {
                if (window.close() || window.isClosed()) QApplication::quit();
            });
        });
        std::signal(SIGTERM, onTerminate);
        std::signal(SIGINT, onTerminate);
        std::signal(SIGHUP, onTerminate);
    }

    window.start(files);
    return window.isClosed() ? 0 : app.exec();
}
