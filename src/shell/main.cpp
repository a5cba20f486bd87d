// morvix: the VG5000 emulator's desktop program. Files named on the command
// line (".k7" tapes, ".sd" images, ".mrx" snapshots, ".bas" or ".txt"
// listings) are mounted, restored or typed once the machine has started. --folder DIR names the folder for the program's own
// files (see user_folder.h); --help and --version answer and end.
#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QTimer>
#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "persistence/settings_file.h"
#include "shell/main_window.h"
#include "shell/shell_logic.h"
#include "shell/user_folder.h"

namespace {

int signalPipe[2] = {-1, -1};

void onTerminate(int) {
    char c = 1;
    [[maybe_unused]] ssize_t n = write(signalPipe[0], &c, 1);
}

const char usage[] =
    "Usage: morvix [--folder DIR] [FILE.k7 | FILE.sd | FILE.mrx | FILE.bas ...]\n"
    "The VG5000 emulator.\n"
    "\n"
    "  FILE.k7        mount the tape (it must exist; File > Load tape makes new ones)\n"
    "  FILE.sd        mount the SD image (it must exist)\n"
    "  FILE.mrx       restore the snapshot\n"
    "  FILE.bas       type the listing into the machine (also FILE.txt; UTF-8 or\n"
    "                 Windows-1252)\n"
    "  --folder DIR   keep the settings, key map, printer output, screenshots and\n"
    "                 snapshots in DIR\n"
    "  --help         this text\n"
    "  --version      the version (the build date)\n";

}  // namespace

int main(int argc, char** argv) {
    // Answered before the window system is reached: they need no display.
    bool platformNamed = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--")) break;
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            std::fputs(usage, stdout);
            return 0;
        }
        if (!std::strcmp(argv[i], "--version")) {
            std::printf("morvix %s\n", morvix::versionText().c_str());
            return 0;
        }
        if (!std::strcmp(argv[i], "--folder")) {
            ++i;
        } else if (!std::strcmp(argv[i], "-platform")) {
            platformNamed = true;
        } else if (!std::strncmp(argv[i], "--", 2) && std::strncmp(argv[i], "--folder=", 9) && access(argv[i], F_OK) != 0) {
            std::fprintf(stderr, "morvix: unknown option '%s'\nTry 'morvix --help'.\n", argv[i]);
            return 2;
        }
    }
    // Without a display Qt would abort with a core dump and a page about
    // plugins; say what is missing instead.
    auto unset = [](const char* name) {
        const char* v = std::getenv(name);
        return !v || !*v;
    };
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const bool windowSystem = !platform || !*platform || !std::strncmp(platform, "xcb", 3) || !std::strncmp(platform, "wayland", 7);
    if (!platformNamed && windowSystem && unset("DISPLAY") && unset("WAYLAND_DISPLAY")) {
        std::fputs("morvix: no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                   "morvix-headless runs the machine without one.\n",
                   stderr);
        return 2;
    }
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
        } else if (a.startsWith("-") && a != "-" && !QFileInfo::exists(a)) {
            std::fprintf(stderr, "morvix: unknown option '%s'\nTry 'morvix --help'.\n", a.toLocal8Bit().constData());
            return 2;
        } else {
            // Named from where the program was started, before it moves. A
            // name that does not exist is told here and by the window.
            if (!QFileInfo::exists(a))
                std::fprintf(stderr, "morvix: %s: No such file or directory\n", a.toLocal8Bit().constData());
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

    // Ctrl+C in a terminal or a session's SIGTERM closes the window, so the
    // settings and a changed tape are still saved, and asks nothing.
    std::unique_ptr<QSocketNotifier> notifier;
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) == 0) {
        notifier = std::make_unique<QSocketNotifier>(signalPipe[1], QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, [&window] {
            char c;
            [[maybe_unused]] ssize_t n = read(signalPipe[1], &c, 1);
            window.closeForSignal();
        });
        std::signal(SIGTERM, onTerminate);
        std::signal(SIGINT, onTerminate);
        std::signal(SIGHUP, onTerminate);
    }

    window.start(files);
    return window.isClosed() ? 0 : app.exec();
}
