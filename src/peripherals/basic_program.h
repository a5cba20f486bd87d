// MORVIX BASIC programs as bytes: the token tables, the tokeniser that turns
// a typed line into its stored form, the lister that turns it back, the
// program text at 0x49FC (link, number, text, 0 per line, a 0x0000 link at
// the end), and the conversion of programs saved by earlier versions (line
// records at 0x4E00 with their own token table and a 0xFFFF end).
//
// Host text is UTF-8; the machine's characters are ASCII plus the accented
// letters at 0x11-0x1D.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace morvix::basic {

inline constexpr uint16_t textStart = 0x49FC;
inline constexpr uint16_t oldTextStart = 0x4E00;
// Precedes a line number stored as a word after GOTO, GOSUB, THEN, ELSE,
// RESTORE and in ON ... GOTO/GOSUB lists.
inline constexpr uint8_t lineNumberMark = 0x0E;
inline constexpr unsigned firstLine = 1;
inline constexpr unsigned lastLine = 65529;
// What the line editor holds: a longer line could not have been typed.
inline constexpr size_t maxTypedLength = 255;

namespace token {
inline constexpr uint8_t data = 0x83, gotoWord = 0x88, restore = 0x8B, gosub = 0x8C, rem = 0x8E, on = 0x90,
                         print = 0x94, then = 0xB6, elseWord = 0xE4;
}

// The keyword of a token, or nullptr (tokens 0x80-0xDF of the machine's
// dialect, then our own words from 0xE0).
const char* keywordOf(uint8_t token);
// The same for the token table of earlier versions.
const char* oldKeywordOf(uint8_t token);

// Host text to machine characters: printable ASCII and the accented letters
// the machine has; false, with the reason, at anything else.
bool fromUtf8(std::string_view text, std::vector<uint8_t>& codes, std::string& reason);
// Machine characters to host text: the accented letters as UTF-8, bytes with
// no character as \xNN.
std::string toUtf8(std::span<const uint8_t> codes);

// The stored form of a line's text (after its number), as typing it would
// store it. `codes` are machine characters.
std::vector<uint8_t> tokenise(std::span<const uint8_t> codes);
// A stored line's text as LIST prints it, in host text.
std::string listText(std::span<const uint8_t> stored);

struct Line {
    uint16_t number = 0;
    std::vector<uint8_t> text;  // stored form, without the ending 0
};

// The program text for `lines` (in ascending order) at textStart, up to and
// including the final 0x0000 link.
std::vector<uint8_t> programImage(const std::vector<Line>& lines);

// The lines of a program image as it is saved (links ignored: loading
// rebuilds them). False with the reason when the bytes are not a program.
bool readProgram(std::span<const uint8_t> image, std::vector<Line>& lines, std::string& reason);
// The same for the line records of earlier versions, converted to the
// current form: tokens renumbered, operators made tokens, line numbers after
// GOTO and the like put in their marked form.
bool readOldProgram(std::span<const uint8_t> records, std::vector<Line>& lines, std::string& reason);

// A whole listing of host text, a numbered line per text line (blank lines
// skipped), to the lines of a program in ascending order. False with
// `reason` naming the listing's line and the BASIC line at the first line
// that cannot be stored.
bool parseListing(std::string_view listing, std::vector<Line>& lines, std::string& reason);
// LIST's text for the whole program, a line each ending in '\n'.
std::string listProgram(const std::vector<Line>& lines);

}  // namespace morvix::basic
