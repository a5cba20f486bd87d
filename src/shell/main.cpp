// morvix: the VG5000 emulator's desktop program. Files named on the command
// line (".k7" tapes) are mounted once the machine has started.
#include <QApplication>

#include "shell/main_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("morvix");
    QApplication::setDesktopFileName("morvix");
    QStringList files = QApplication::arguments().mid(1);
    morvix::MainWindow window;
    window.start(files);
    return app.exec();
}
