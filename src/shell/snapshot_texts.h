// What the desktop says of a snapshot that could not be read, restored or
// written, in any of its languages (the core's own texts know French and
// English only), with the system's reason translated as boxes show it.
#pragma once

#include <QString>

#include "persistence/snapshot.h"

namespace morvix {

QString snapshotMessage(const SnapshotError& e, int language);

}  // namespace morvix
