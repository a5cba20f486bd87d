// The text of the 25 displayed EF9345 rows, as the picture shows it: one
// string per row, 40 characters (80 in the 80-column code). Characters that
// are not plain ASCII glyphs (mosaics, accented letters, user sets) read as
// spaces. For tests and the headless runner.
#pragma once

#include <string>
#include <vector>

namespace morvix {

struct Ef9345;

std::vector<std::string> screenText(const Ef9345& v);

}  // namespace morvix
