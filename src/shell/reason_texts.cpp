/*
 * Translates an error reason piece by piece for display. reasonText() cuts the sentence at its
 * single quotes, copies the quoted parts untouched and passes the rest to translatedPhrases(),
 * which replaces the phrases it finds in the table. Nothing is lost on the way: text that matches
 * no phrase is copied through.
 */
#include "shell/reason_texts.h"

#include <QCoreApplication>
#include <QString>

#include <cstring>
#include <utility>

#include "shell/languages.h"

namespace morvix {

namespace {

// The phrases the core's reasons are made of, longer ones first: a phrase
// is replaced before any shorter one inside it.
const char* const phrases[] = {
    QT_TRANSLATE_NOOP("Reasons", "cannot format the empty SD image"),
    QT_TRANSLATE_NOOP("Reasons", " back to check it before writing"),
    QT_TRANSLATE_NOOP("Reasons", " was changed by another program after it was mounted; it is not overwritten"),
    QT_TRANSLATE_NOOP("Reasons", " is too large (over 64 MB), not a cassette image"),
    QT_TRANSLATE_NOOP("Reasons", "not enough memory to extend the tape"),
    QT_TRANSLATE_NOOP("Reasons", "not enough memory to load tape file"),
    QT_TRANSLATE_NOOP("Reasons", "not enough memory for the SD card of"),
    QT_TRANSLATE_NOOP("Reasons", "write error (disk full or file too long)"),
    QT_TRANSLATE_NOOP("Reasons", "Too many levels of symbolic links"),
    QT_TRANSLATE_NOOP("Reasons", "cannot write printer file"),
    QT_TRANSLATE_NOOP("Reasons", "No such file or directory"),
    QT_TRANSLATE_NOOP("Reasons", "is larger than the card ("),
    QT_TRANSLATE_NOOP("Reasons", "cannot create tape file"),
    QT_TRANSLATE_NOOP("Reasons", "cannot write tape file"),
    QT_TRANSLATE_NOOP("Reasons", "cannot open tape file"),
    QT_TRANSLATE_NOOP("Reasons", "cannot read tape file"),
    QT_TRANSLATE_NOOP("Reasons", "cannot create SD image"),
    QT_TRANSLATE_NOOP("Reasons", "cannot write SD image"),
    QT_TRANSLATE_NOOP("Reasons", "cannot open SD image"),
    QT_TRANSLATE_NOOP("Reasons", "cannot read SD image"),
    QT_TRANSLATE_NOOP("Reasons", "No space left on device"),
    QT_TRANSLATE_NOOP("Reasons", "a pipe that nothing reads"),
    QT_TRANSLATE_NOOP("Reasons", "no tape file to write to"),
    QT_TRANSLATE_NOOP("Reasons", "Read-only file system"),
    QT_TRANSLATE_NOOP("Reasons", "Device or resource busy"),
    QT_TRANSLATE_NOOP("Reasons", "Operation not permitted"),
    QT_TRANSLATE_NOOP("Reasons", "no SD image is mounted"),
    QT_TRANSLATE_NOOP("Reasons", "Disk quota exceeded"),
    QT_TRANSLATE_NOOP("Reasons", "not a regular file"),
    QT_TRANSLATE_NOOP("Reasons", "Input/output error"),
    QT_TRANSLATE_NOOP("Reasons", "no tape is mounted"),
    QT_TRANSLATE_NOOP("Reasons", "File name too long"),
    QT_TRANSLATE_NOOP("Reasons", "not enough memory"),
    QT_TRANSLATE_NOOP("Reasons", "Permission denied"),
    QT_TRANSLATE_NOOP("Reasons", " bytes at most)"),
    QT_TRANSLATE_NOOP("Reasons", "too large (over "),
    QT_TRANSLATE_NOOP("Reasons", "Not a directory"),
    QT_TRANSLATE_NOOP("Reasons", "the SD card of"),
    QT_TRANSLATE_NOOP("Reasons", " holds no image"),
    QT_TRANSLATE_NOOP("Reasons", "File too large"),
    QT_TRANSLATE_NOOP("Reasons", "Is a directory"),
    QT_TRANSLATE_NOOP("Reasons", " is full (64 MB)"),
    QT_TRANSLATE_NOOP("Reasons", "cannot encode"),
    QT_TRANSLATE_NOOP("Reasons", "cannot write"),
    QT_TRANSLATE_NOOP("Reasons", "cannot read"),
    QT_TRANSLATE_NOOP("Reasons", "tape file"),
    QT_TRANSLATE_NOOP("Reasons", "SD image"),
    QT_TRANSLATE_NOOP("Reasons", "the tape"),
    QT_TRANSLATE_NOOP("Reasons", " bytes)"),
};

// Walks the text once from left to right. At each position the first phrase of the table that
// matches wins, so the table's order decides: "cannot write SD image" must be tried before "cannot
// write", or the sentence would be put together from two separate translations. Translated output
// is not searched again.
std::string translatedPhrases(const std::string& text, int language) {
    std::string out;
    for (size_t at = 0; at < text.size();) {
        const char* hit = nullptr;
        size_t length = 0;
        for (const char* phrase : phrases) {
            length = std::strlen(phrase);
            // Near the end of the text compare() sees fewer than length characters, so a phrase
            // that does not fit simply fails to match.
            if (text.compare(at, length, phrase) == 0) {
                hit = phrase;
                break;
            }
        }
        if (hit) {
            out += translated(language, "Reasons", hit).toStdString();
            at += length;
        } else {
            // No phrase starts here: one byte is copied and the search resumes at the next. Bytes
            // of a multi-byte character pass through one by one and stay in order.
            out += text[at++];
        }
    }
    return out;
}

}  // namespace

// For "cannot write SD image '/x.sd': No space left on device", the first quote is at 22 and the
// second at 28. Characters 0 to 21 are translated, 22 to 28 are copied with both quotes, and the
// loop goes on at 29 with ": No space left on device".
std::string reasonText(const std::string& reason, int language) {
    if (language == languageEnglish) return reason;
    // Paths come in single quotes: they are the user's, never translated.
    std::string out;
    size_t at = 0;
    while (at < reason.size()) {
        size_t open = reason.find('\'', at);
        // Without another quote, the whole remainder is translated and the loop ends below.
        if (open == std::string::npos) open = reason.size();
        out += translatedPhrases(reason.substr(at, open - at), language);
        if (open == reason.size()) break;
        size_t close = reason.find('\'', open + 1);
        // A quote that is never closed makes the rest count as a path: it is copied as it stands,
        // and the next position is the end of the text.
        if (close == std::string::npos) close = reason.size() - 1;
        out += reason.substr(open, close - open + 1);
        at = close + 1;
    }
    return out;
}

}  // namespace morvix
