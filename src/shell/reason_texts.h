// The reasons the core gives for a file that could not be read or written
// ("cannot write SD image '/x.sd': No space left on device") are English
// sentences built from a few fixed phrases and the system's error texts.
// In another language a box shows them translated, phrase by phrase
// (context "Reasons"): the quoted paths are left exactly as they are, and
// anything not in the table stays as it came.
#pragma once

#include <string>

namespace morvix {

// `reason` as the box of `language` (languages.h) shows it.
std::string reasonText(const std::string& reason, int language);

}  // namespace morvix
