// Helpers for the tests of the dialogs: waiting on the running machine, its
// screen as text, and a check that a window's controls all show their text
// and do not lie on one another.
#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>

#include "shell/main_window.h"

namespace morvix::test {

// Lets the event loop run until `done` holds; false after `timeoutMs`.
bool waitFor(const std::function<bool()>& done, int timeoutMs = 20000);
// Until the machine has run `cycles` more processor cycles: emulated time,
// whatever the load of the host.
bool runCycles(MainWindow& w, uint64_t cycles, int timeoutMs = 20000);
// The 25 rows of the screen, each ended by a line feed.
std::string screenRows(const MainWindow& w);
// Saves a picture of `window` as `name`.png in the test output folder and
// returns what is wrong with its layout: a control too small for its text,
// or two controls of one parent that overlap. Empty when all is well.
std::string layoutFaults(QWidget* window, const std::string& name);

}  // namespace morvix::test
