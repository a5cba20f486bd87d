// The bilingual texts: 150 rows of French/English pairs, named everywhere by
// row number (notification codes are row numbers too). The table holds
// Windows-1252 bytes; `language` picks the column when a text is shown.
#pragma once

#include <cstdint>
#include <string>

#include "input/text_codes.h"  // cp1252ToUtf8, for the texts of this table

namespace morvix {

inline constexpr int messageRowCount = 150;

// Rows with a meaning of their own in the shell.
enum MessageRow : int {
    rowWindowTitle = 0,
    rowAboutTitle = 1,
    rowAboutVersion = 2,
    rowAboutDescription = 3,
    rowAboutWebPage = 4,
    rowAboutLicenceHeading = 5,
    rowAboutLicence = 6,
    rowWarningTitle = 10,
    rowFatalTitle = 11,
    rowConfirmTitle = 12,
    rowRebootQuestion = 15,
    rowNotificationAdvice = 16,
    rowRegistrationFailed = 17,
    rowWindowCreationFailed = 18,
    rowScreenBitmapFailed = 19,
    rowScreenshotSaved = 132,
    rowScreenshotLimit = 133,
    rowScreenshotError = 134,
    rowSnapshotSaved = 135,
    rowSnapshotLimit = 136,
    rowSnapshotError = 137,
    rowSnapshotLoaded = 138,
};

// The Windows-1252 text of `row` in `language` (0 French, 1 English); an
// empty text for rows out of range or never shown.
const char* messageText(int row, int language);

// messageText with "%s" (its first occurrence) replaced by `argument`, in UTF-8.
std::string messageUtf8(int row, int language, const std::string& argument = {});

}  // namespace morvix
