#include "persistence/replace_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace morvix {

namespace fs = std::filesystem;

int replaceFile(const std::string& path, const void* data, size_t size) {
    const std::string temp = path + replaceFileSuffix;
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return errno ? errno : EIO;
    int err = 0;
    if (size != 0 && std::fwrite(data, 1, size, f) != size) err = errno ? errno : EIO;
    if (!err && std::fflush(f) != 0) err = errno;
    if (!err && ::fsync(::fileno(f)) != 0 && errno != EINVAL) err = errno;
    if (std::fclose(f) != 0 && !err) err = errno;
    std::error_code ec;
    if (!err) {
        fs::file_status st = fs::status(path, ec);
        if (!ec && fs::is_regular_file(st)) fs::permissions(temp, st.permissions(), ec);
        ec.clear();
        fs::rename(temp, path, ec);
        if (ec) err = ec.value();
    }
    if (err) fs::remove(temp, ec);
    return err;
}

}  // namespace morvix
