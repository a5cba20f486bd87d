// The file choice shared by every command that opens or creates a file.
#pragma once

#include <string>

#include "persistence/settings.h"

namespace morvix {

enum FileKind : int {
    fileTape = 2,
    fileSdImage = 3,
    fileScreenshot = 4,
    fileSnapshot = 5,
    fileTypingText = 6,
    fileBinary = 7,
};

// Shows the dialog of `kind`. 0 when a name was chosen: it is then in the
// kind's buffer (tapePath, sdPath, typingPath, or `sharedName` for kinds 4, 5
// and 7). -1 when cancelled or for an unknown kind; the buffer is kept, and
// for kinds 4, 5 and 7 holds the initial name. A name typed without an
// extension gets the kind's. A screenshot's name, or with `forSaving` any
// file about to be written, is chosen in a dialog for saving, which asks
// before an existing file is replaced; otherwise choosing a file that does
// not exist asks first.
int chooseFile(int kind, Settings& s, const std::string& exeFolder, std::string& sharedName, int language,
               bool forSaving = false);

}  // namespace morvix

namespace morvix {

// A save dialog for a tape (fileTape) or SD image (fileSdImage) that could
// not be written back (our own addition, so it asks before replacing a
// file). True with `path` set when the user chose a name.
bool chooseSaveName(int kind, const std::string& initial, int language, std::string& path);

}  // namespace morvix
