/*
 * Picks the user's folder, then creates it if needed and makes it the current directory of the
 * whole process, so that relative paths resolve there.
 */
#include "shell/user_folder.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "persistence/settings_file.h"

namespace morvix {

namespace fs = std::filesystem;

// The order is the option, a working folder that holds a settings file, the data folder, then the
// working folder. With ec, a failed file check counts as no file instead of throwing.
FolderChoice chooseUserFolder(const std::string& option, const std::string& working, const std::string& data) {
    if (!option.empty()) return {option, false};
    std::error_code ec;
    fs::path ini = fs::path(working) / settingsFileName;
    // A link to the settings counts, a folder of that name does not.
    if (fs::is_regular_file(ini, ec)) return {working, true};
    if (!data.empty()) return {data, false};
    return {working, true};
}

bool enterUserFolder(const std::string& folder, std::string& error) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        error = folder + ": " + ec.message();
        return false;
    }
    if (chdir(folder.c_str()) != 0) {
        error = folder + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace morvix
