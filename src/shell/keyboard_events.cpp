// The main window's keyboard: the shortcuts of the menus and of the window,
// the keys that go to the machine, and letting go of them when the window
// loses the keyboard.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>

#include "host/qt_keys.h"
#include "input/keyboard.h"
#include "shell/graphic_keyboard.h"
#include "shell/main_window.h"
#include "shell/mapping_dialog.h"

namespace morvix {

// The shortcuts act on key-down and never reach the keyboard matrix.
void MainWindow::buildShortcuts() {
    // A shortcut lives only while a visible widget holds its action: full
    // screen hides the menu bar, so the window holds them too.
    for (auto [id, action] : menu_.items)
        if (!action->shortcut().isEmpty()) addAction(action);
    auto windowAction = [this](const char* name, Qt::Key key, std::function<void()> act) {
        auto* a = new QAction(this);
        a->setObjectName(name);
        a->setShortcut(key);
        a->setAutoRepeat(false);
        connect(a, &QAction::triggered, this, std::move(act));
        addAction(a);
    };
    windowAction("fullScreenKey", Qt::Key_PageUp, [this] { setFullScreen(true); });
    windowAction("windowKey", Qt::Key_PageDown, [this] { setFullScreen(false); });
    // Their keys act at once; the items open a file dialog.
    for (int id : {cmdScreenshot, cmdSaveSnapshot, cmdRestoreSnapshot}) menu_.item(id)->installEventFilter(this);
}

// The keys that never reach the machine. F1 and F2 act while held; the
// others belong to shortcuts, and stay out of the matrix even when their
// shortcut did not fire.
bool MainWindow::shortcutKey(int key) {
    switch (key) {
        case Qt::Key_F1: m_->video.plainColours = true; return true;
        case Qt::Key_F2: setWarpKey(true); return true;  // warp while held
        case Qt::Key_Pause:
        case Qt::Key_Escape:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_F8:
        case Qt::Key_F9:
        case Qt::Key_F11:
        case Qt::Key_F12: return true;
        default: return false;
    }
}

// Keypad keys are the joysticks: no shortcut takes them, not even keypad 9
// and 3 without NumLock, which Qt would match to Page Up and Page Down.
bool MainWindow::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride &&
        (static_cast<QKeyEvent*>(event)->modifiers() & Qt::KeypadModifier)) {
        event->accept();
        return true;
    }
    return QMainWindow::event(event);
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    event->accept();
    if (event->isAutoRepeat()) return;
    // A key an open menu does not use comes on here through the menu bar;
    // its release goes to the menu and never follows.
    if (QApplication::activePopupWidget()) return;
    Qt::KeyboardModifiers mods = event->modifiers();
    if (isWindowSystemKey(*event)) {
        event->ignore();
        QMainWindow::keyPressEvent(event);
        return;
    }
    // Keypad keys are never shortcuts: keypad 9 and 3 without NumLock would
    // otherwise switch the screen mode instead of moving the joystick.
    if (!(mods & Qt::KeypadModifier) && shortcutKey(event->key())) return;
    setPausedState(false);
    // 0 is no key; the key map uses 0 for its unassigned entries.
    if (int32_t word = scanCodeWord(*event)) {
        rememberKeyLabel(word, *event);  // the mapping dialog names keys by the host's labels
        hostKeyPress(*m_, symbolicKeys_, options_->settings().symbolicKeyboard.value_or(false), word, typedCharacter(*event));
    }
}

void MainWindow::keyReleaseEvent(QKeyEvent* event) {
    event->accept();
    if (event->isAutoRepeat()) return;
    // What the press pressed, whichever keyboard mode is in force now.
    if (int32_t word = scanCodeWord(*event)) hostKeyRelease(*m_, symbolicKeys_, word);
    m_->video.plainColours = false;
    if (event->key() == Qt::Key_F2) setWarpKey(false);
}

void MainWindow::setSymbolicKeyboard(bool on) {
    releaseSymbolicKeys(*m_, symbolicKeys_);
    options_->setSymbolicKeyboard(on);
    if (MappingDialog* mapping = tools_->mapping()) mapping->refreshModeNote();
}

void MainWindow::releaseHostKeys() {
    // Symbolic strokes first: they give SHIFT back to the host keys, let go next.
    releaseSymbolicKeys(*m_, symbolicKeys_);
    morvix::releaseHostKeys(*m_);
    if (GraphicKeyboard* keyboard = tools_->graphicKeyboard())
        for (int k = 0; k < 63; ++k)
            if (keyboard->held(k)) queueKeyEvent(*m_, k, 0);  // a bit it shares with a host key
    m_->video.plainColours = false;
    setWarpKey(false);
}

// A key released while another window, a box or a menu has the keyboard never
// reaches this one: it would stay down in the matrix for ever.
void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) releaseHostKeys();
}

void MainWindow::focusOutEvent(QFocusEvent* event) {
    QMainWindow::focusOutEvent(event);
    releaseHostKeys();
}

// Plain typed characters never reach the menu bar without Alt (it would open
// the menu of their mnemonic): they go to the machine, with the keyboard.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Shortcut) {
        if (watched == menu_.item(cmdScreenshot)) snapshots_->quickScreenshot();
        else if (watched == menu_.item(cmdSaveSnapshot)) snapshots_->quickSnapshot();
        else if (watched == menu_.item(cmdRestoreSnapshot)) snapshots_->quickRestore();
        else return QMainWindow::eventFilter(watched, event);
        return true;
    }
    if (watched == menuBar() && event->type() == QEvent::KeyPress && !QApplication::activePopupWidget()) {
        auto* key = static_cast<QKeyEvent*>(event);
        bool typed = !key->text().isEmpty() && key->text().at(0).isPrint();
        if (typed && !(key->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier))) {
            setFocus(Qt::OtherFocusReason);
            keyPressEvent(key);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::keyboardBackToPicture() {
    if (QApplication::activePopupWidget() || !isActiveWindow()) return;  // another menu is open
    if (QWidget* focus = QApplication::focusWidget(); focus && focus != this && focus != menuBar()) return;
    setFocus(Qt::OtherFocusReason);
}

}  // namespace morvix
