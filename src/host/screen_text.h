// The text of the 25 displayed EF9345 rows, as the picture shows it: one
// UTF-8 string per row, 40 characters (80 in the 80-column code). The
// accented letters and signs BASIC prints read as themselves; control codes
// and what is no text (mosaics, accent sets, user sets) read as spaces. For
// tests and the headless runner.
#pragma once

#include <string>
#include <vector>

namespace morvix {

struct Ef9345;

std::vector<std::string> screenText(const Ef9345& v);

}  // namespace morvix
