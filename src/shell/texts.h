// The table of messages: 150 rows named everywhere by row number
// (notification codes are row numbers too). The table holds the English
// texts; the translations live in resources/translations, context "Messages",
// and `language` picks one when a text is shown.
#pragma once

#include <cstdint>
#include <string>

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

// The English text of `row`, UTF-8; empty for rows out of range or never shown.
const char* messageSource(int row);

// The text of `row` in `language` (see languages.h), with "%s" (its first
// occurrence) replaced by `argument`, in UTF-8.
std::string messageUtf8(int row, int language, const std::string& argument = {});

}  // namespace morvix
