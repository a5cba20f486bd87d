#include "shell/machine_notices.h"

#include "machine/machine.h"
#include "peripherals/cassette.h"
#include "peripherals/printer.h"
#include "peripherals/sd_card.h"
#include "shell/main_window.h"
#include "shell/message_boxes.h"

namespace morvix {

MachineNotices::MachineNotices(MainWindow& window) : window_(window), m_(window.machine()) {}

// Notifications raised inside the emulation are shown after the tick, each
// from its own event, and dropped if a box is already up by then.
void MachineNotices::queue() {
    int code;
    while (takeNotification(m_, code))
        QMetaObject::invokeMethod(this, [this, code] { show(code); }, Qt::QueuedConnection);
    // Printed lines that never reach the file are told once, with the reason.
    if (!printerReported_ && !m_.printer.lastError.empty()) {
        printerReported_ = true;
        QMetaObject::invokeMethod(this, [this] { show(notePrinterError); }, Qt::QueuedConnection);
    }
}

void MachineNotices::show(int code, const std::string* reason) {
    if (window_.closingForSignal()) return;
    if (showing_ || window_.isClosed()) {
        if (code == notePrinterError) printerReported_ = false;  // told when no box is in the way
        return;
    }
    showing_ = true;
    // The reason of a tape or SD image failure, naming the file, is in the
    // text: the user has a file to mend or another to choose.
    const Machine& m = m_;
    if (code == noteSdMemoryError)
        errorBox(code, m.settings.language, m.sd.lastError, ReasonShown::inText);
    else if (code == noteSdOpenError || code == noteSdWriteError)
        notificationBox(code, m.settings.language, reason ? *reason : m.sd.lastError, ReasonShown::inText);
    else if (code == noteTapeOpenError)
        notificationBox(code, m.settings.language, reason ? *reason : m.tape.lastError, ReasonShown::inText);
    else if (code == notePrinterError)
        notificationBox(code, m.settings.language, m.printer.lastError);
    else
        notificationBox(code, m.settings.language);
    showing_ = false;
    window_.refreshStatusBar();
}

}  // namespace morvix
