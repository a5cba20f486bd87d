// A changed tape or SD image that cannot be written back when the program is
// ended by a signal (a logout's SIGTERM) cannot wait for the user to answer a
// question: it goes to a recovery file in the program's folder, named after
// the medium and the time ("game-recovered-20270103-204512.k7"), and a note
// beside it tells the next start where.
#pragma once

#include <string>
#include <vector>

namespace morvix {

struct Machine;

inline constexpr const char* recoveryNoteFileName = "morvix-recovered.txt";

// Writes back each changed medium; one that its own file cannot take is
// written to `folder` (failing that, to the temporary folder) and left clean.
// Returns a line per medium so saved (or, should even that fail, lost), for
// standard error; the recovery files' names are added to the note in `folder`
// and, when `saved` is given, to it.
std::vector<std::string> recoverUnsavedMedia(Machine& m, const std::string& folder,
                                             std::vector<std::string>* saved = nullptr);

// The recovery files a previous run named in the note of `folder`; the note
// is removed. Empty when there is none.
std::vector<std::string> takeRecoveryNote(const std::string& folder);

}  // namespace morvix
