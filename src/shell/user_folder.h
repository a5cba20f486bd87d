// The folder the desktop program keeps its files in (settings, key map,
// printer output, screenshots, snapshots, trace, "morvix.rom"): the one named
// by --folder; else the working folder when it already holds a "morvix.ini"
// (portable use); else the per-user data folder, $XDG_DATA_HOME/morvix. The
// program makes it its working directory, so the files opened by bare name
// are found there too.
#pragma once

#include <string>

namespace morvix {

struct FolderChoice {
    std::string folder;  // empty when no folder could be decided
    bool portable = false;
};

// `option` is the --folder argument (empty when not given), `workingFolder`
// the working directory, `dataFolder` the per-user data folder.
FolderChoice chooseUserFolder(const std::string& option, const std::string& workingFolder,
                              const std::string& dataFolder);

// Creates the folder (with its parents) when missing and makes it the working
// directory. False with `error` set when either fails.
bool enterUserFolder(const std::string& folder, std::string& error);

}  // namespace morvix
