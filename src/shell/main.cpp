// morvix: the VG5000 emulator's desktop program. Files named on the command
// line (".k7" tapes, ".mrx" snapshots) are mounted or restored once the
// machine has started. --folder DIR names the folder for the program's own
// files (see user_folder.h).
#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QTimer>
#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "persistence/settings_file.h"
#include "shell/main_window.h"
#include "shell/user_folder.h"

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
    QStringList files;
    std::string folderOption;
    QStringList arguments = QApplication::arguments().mid(1);
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == "--folder" || a.startsWith("--folder=")) {
            QString value = a == "--folder" ? (i + 1 < arguments.size() ? arguments[++i] : QString()) : a.mid(9);
            if (value.isEmpty()) {
                std::fprintf(stderr, "morvix: --folder needs a folder\n");
                return 2;
            }
            folderOption = QFileInfo(value).absoluteFilePath().toStdString();
        } else {
            // Named from where the program was started, before it moves.
            files << QFileInfo(a).absoluteFilePath();
        }
    }
    morvix::FolderChoice folder =
        morvix::chooseUserFolder(folderOption, morvix::workingFolder(), morvix::userDataFolder());
    std::string error;
    if (!morvix::enterUserFolder(folder.folder, error)) {
        std::fprintf(stderr, "morvix: cannot use the folder %s\n", error.c_str());
        if (!folderOption.empty()) return 2;
        // The data folder cannot be made: the working folder serves, as before.
    }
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
