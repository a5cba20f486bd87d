// Files written for the user (tapes, settings, screenshots, run reports) are
// replaced whole or not at all: the bytes go to a temporary file beside the
// target, are flushed to disk, and the temporary file is renamed over it.
#pragma once

#include <cstddef>
#include <string>

namespace morvix {

inline constexpr const char* replaceFileSuffix = ".morvix-tmp";

// Returns 0, or the errno of the step that failed; the temporary file is then
// removed and the target left as it was. An existing target keeps its mode.
int replaceFile(const std::string& path, const void* data, size_t size);

}  // namespace morvix
