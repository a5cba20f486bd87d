// The about box: version, description, web-page line and licence notice.
#pragma once

#include <string>

class QWidget;

namespace morvix {

// Modal; returns when closed by OK, Escape or the close box.
void showAboutBox(QWidget* owner, int language, const std::string& versionText);

}  // namespace morvix
