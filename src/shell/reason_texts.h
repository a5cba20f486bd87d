// The reasons the core gives for a file that could not be read or written
// ("cannot write SD image '/x.sd': No space left on device") are English
// sentences built from a few fixed phrases and the system's error texts.
// In the French program a box shows them in French: the phrases are
// translated, the quoted paths are left exactly as they are, and anything
// not in the table stays as it came.
#pragma once

#include <string>

namespace morvix {

// `reason` as the box of `language` (0 French, 1 English) shows it.
std::string reasonText(const std::string& reason, int language);

}  // namespace morvix
