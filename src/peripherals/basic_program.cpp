/*
 * Turns BASIC text into tokenised program bytes and back, resting on three keyword tables where a
 * word's position is its token value, so inserting or moving a word renumbers what follows it.
 * Going in, parseListing checks a listing line by line, passes each through fromUtf8 and tokenise,
 * and sorts the lines, which programImage can then lay out with links. Going out, readProgram
 * finds the lines in an image and listProgram prints them through listText. readOldProgram joins
 * this path by running earlier records through the same tokeniseInto with a token map. The public
 * functions that can fail keep what they converted before the failure, so the returned bool must
 * be checked.
 */
#include "peripherals/basic_program.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace morvix::basic {

namespace {

// 0x80-0xDF: the machine's own dialect.
constexpr std::array<const char*, 96> dialectWords = {
    "END",    "FOR",    "NEXT",   "DATA",   "INPUT",  "DIM",    "READ",   "LET",    "GOTO",   "RUN",
    "IF",     "RESTORE", "GOSUB", "RETURN", "REM",    "STOP",   "ON",     "LPRINT", "DEF",    "POKE",
    "PRINT",  "CONT",   "LIST",   "LLIST",  "CLEAR",  "RENUM",  "AUTO",   "LOAD",   "SAVE",   "CLOAD",
    "CSAVE",  "CALL",   "INIT",   "SOUND",  "PLAY",   "TX",     "GR",     "SCREEN", "DISPLAY", "STORE",
    "SCROLL", "PAGE",   "DELIM",  "SETE",   "ET",     "EG",     "CURSOR", "DISK",   "MODEM",  "NEW",
    "TAB(",   "TO",     "FN",     "SPC(",   "THEN",   "NOT",    "STEP",   "+",      "-",      "*",
    "/",      "^",      "AND",    "OR",     ">",      "=",      "<",      "SGN",    "INT",    "ABS",
    "USR",    "FRE",    "LPOS",   "POS",    "SQR",    "RND",    "LOG",    "EXP",    "COS",    "SIN",
    "TAN",    "ATN",    "PEEK",   "LEN",    "STR$",   "VAL",    "ASC",    "STICKX", "STICKY", "ACTION",
    "KEY",    "LPEN",   "CHR$",   "LEFT$",  "RIGHT$", "MID$",
};

// From 0xE0: MORVIX BASIC's words that the dialect lacks.
constexpr std::array<const char*, 18> ownWords = {
    "CLS",   "OUT",  "COLOR",  "BEEP", "ELSE", "MOD",  "INP",    "INKEY$", "DIR",
    "SAVEM", "LOADM", "KILL", "DEFCHR", "LOCATE", "SIZE", "PLOT", "UNPLOT", "LINE",
};

// Earlier versions, from 0x80 in this order (the last 25 from 0xD1 the
// dialect's words, in the versions just before the current form).
constexpr std::array<const char*, 106> oldWords = {
    "END",    "FOR",   "NEXT",   "INPUT", "IF",    "GOTO",  "GOSUB",  "RETURN", "REM",    "STOP",
    "PRINT",  "LET",   "LIST",   "RUN",   "NEW",   "CLS",   "POKE",   "OUT",    "CALL",   "DIM",
    "COLOR",  "BEEP",  "SOUND",  "CSAVE", "CLOAD", "LPRINT", "LLIST", "DATA",   "READ",   "RESTORE",
    "CONT",   "THEN",  "TO",     "STEP",  "AND",   "OR",    "NOT",    "MOD",    "PEEK",   "INP",
    "RND",    "ABS",   "LEN",    "ASC",   "VAL",   "SGN",   "FRE",    "CHR$",   "LEFT$",  "MID$",
    "RIGHT$", "STR$",  "INKEY$", "TAB",   "SPC",   "ELSE",  "INT",    "DIR",    "SAVEM",  "SAVE",
    "LOADM",  "LOAD",  "KILL",   "SQR",   "SIN",   "COS",   "TAN",    "ATN",    "EXP",    "LOG",
    "ON",     "DEFCHR", "DEF",   "LOCATE", "SIZE", "PLOT",  "UNPLOT", "LINE",   "FN",     "CLEAR",
    "POS",    "INIT",  "CURSOR", "TX",    "GR",    "ET",    "EG",     "SETE",   "PAGE",   "SCROLL",
    "STORE",  "SCREEN", "DISPLAY", "PLAY", "RENUM", "AUTO",  "DELIM",  "DISK",   "MODEM",  "STICKX",
    "STICKY", "ACTION", "KEY",   "USR",   "LPOS",  "LPEN",
};

// The accented letters at 0x11-0x1D, as Unicode code points.
constexpr std::array<char32_t, 13> accented = {U'î', U'é', U'ù', U'ï', U'ç', U'û', U'à',
                                               U'â', U'è', U'ô', U'ê', U'£', U'½'};
// The code of a letter is this base plus its index in the table: é is at index 1, so 0x12.
// fromUtf8 and appendCode both rely on that order.
constexpr uint8_t firstAccented = 0x11;

// Only a-z change; accented letters keep their codes, since they lie outside that range.
char upper(uint8_t c) { return c >= 'a' && c <= 'z' ? char(c - 0x20) : char(c); }

// The firmware compares a keyword's characters without bit 5, so outside
// strings £, ½ and ~ are taken for <, = and ^; the same here, for the same bytes.
char keywordChar(uint8_t c) {
    // Flipping bit 5 makes 0x1C into 0x3C '<', 0x1D into 0x3D '=' and 0x7E into 0x5E '^'.
    if (c == 0x1C || c == 0x1D || c == '~') return char(c ^ 0x20);
    return upper(c);
}
bool isDigit(uint8_t c) { return c >= '0' && c <= '9'; }

// The longest keyword of both tables at `at`, letters in any case: its
// token and length, or 0.
uint8_t matchKeyword(std::span<const uint8_t> in, size_t at, size_t& length) {
    // Starts as "no keyword"; length serves both as the result and as the bar that the next
    // candidate has to beat.
    uint8_t best = 0;
    length = 0;
    auto tryWord = [&](const char* word, uint8_t token) {
        size_t n = std::strlen(word);
        // Only a strictly longer word replaces the best so far: SAVE (0x9C) matches first in
        // "SAVEM", then SAVEM (0xE9) wins, while INP cannot displace INPUT. The second test keeps
        // the comparison inside the input.
        if (n <= length || at + n > in.size()) return;
        for (size_t k = 0; k < n; ++k)
            if (keywordChar(in[at + k]) != word[k]) return;
        best = token;
        length = n;
    };
    for (size_t k = 0; k < dialectWords.size(); ++k) tryWord(dialectWords[k], uint8_t(0x80 + k));
    for (size_t k = 0; k < ownWords.size(); ++k) tryWord(ownWords[k], uint8_t(0xE0 + k));
    return best;
}

// Exact, case-sensitive lookup by spelling, the inverse of keywordOf; 0 when neither table has the
// word. oldToCurrent uses it to carry a word from its old number to its present one.
uint8_t currentToken(const char* word) {
    for (size_t k = 0; k < dialectWords.size(); ++k)
        if (std::strcmp(dialectWords[k], word) == 0) return uint8_t(0x80 + k);
    for (size_t k = 0; k < ownWords.size(); ++k)
        if (std::strcmp(ownWords[k], word) == 0) return uint8_t(0xE0 + k);
    return 0;
}

// `oldTokens` given: the input is an old stored line, whose bytes from 0x80
// are old tokens and whose letters are never keywords. 0 in the map: a byte
// earlier versions never wrote.
bool tokeniseInto(std::span<const uint8_t> in, std::vector<uint8_t>& out, const uint8_t* oldTokens) {
    // Spaces before the first character are dropped; later ones are kept as they stand.
    size_t i = 0;
    while (i < in.size() && in[i] == ' ') ++i;
    bool inOn = false;          // an ON statement: its GOTO/GOSUB takes a list
    bool wantNumber = false;    // after GOTO, GOSUB, THEN, ELSE, RESTORE, or a list's comma
    bool listGoesOn = false;    // after a number of an ON ... GOTO list
    while (i < in.size()) {
        uint8_t c = in[i];
        // A string is copied byte for byte, so keywords and small letters in it stay text. Without
        // a closing quote it runs to the end of the line.
        if (c == '"') {
            size_t end = i + 1;
            while (end < in.size() && in[end] != '"') ++end;
            if (end < in.size()) ++end;
            out.insert(out.end(), in.begin() + long(i), in.begin() + long(end));
            i = end;
            wantNumber = listGoesOn = false;
            continue;
        }
        uint8_t token = 0;
        size_t length = 0;
        if (oldTokens && c >= 0x80) {
            // The index is at most 0x7F, which is why the map needs all 128 entries although there
            // are fewer old words.
            token = oldTokens[c - 0x80];
            if (!token) return false;
            length = 1;
            // TAB and SPC took their parenthesis apart.
            if ((token == 0xB2 || token == 0xB5) && i + 1 < in.size() && in[i + 1] == '(') length = 2;
        } else if (c == '?') {
            token = token::print;
            length = 1;
        } else if (oldTokens) {
            // Operators were characters.
            static constexpr char ops[] = "+-*/^><=";
            // Paired with ops by position. In the dialect's table '=' (0xC1) comes before '<'
            // (0xC2), the reverse of their order in ops, so both arrays must be changed together.
            static constexpr uint8_t opTokens[] = {0xB9, 0xBA, 0xBB, 0xBC, 0xBD, 0xC0, 0xC2, 0xC1};
            // strchr also finds the terminator when asked for 0, which would index one past
            // opTokens; the test on c prevents that.
            if (const char* p = c ? std::strchr(ops, c) : nullptr) {
                token = opTokens[p - ops];
                length = 1;
            }
        } else {
            token = matchKeyword(in, i, length);
        }
        if (!token) {
            // Spaces between the keyword and its number are stored and leave the number still
            // expected: "GOTO 300" becomes 0x88 0x20 0x0E 0x2C 0x01.
            if (wantNumber && c == ' ') {
                out.push_back(c);
                ++i;
                continue;
            }
            if (wantNumber && isDigit(c)) {
                size_t end = i;
                // The loop stops as soon as the value passes lastLine, so it never exceeds 655299
                // and cannot overflow however many digits follow.
                unsigned long value = 0;
                while (end < in.size() && isDigit(in[end]) && value <= lastLine) value = value * 10 + (in[end++] - '0');
                if (value <= lastLine && (end == in.size() || !isDigit(in[end]))) {
                    // The number is stored low byte first, as word() reads it. Either byte may be
                    // 0 or look like a token, so code that walks stored text must step over both.
                    out.push_back(lineNumberMark);
                    out.push_back(uint8_t(value & 0xFF));
                    out.push_back(uint8_t(value >> 8));
                } else {
                    while (end < in.size() && isDigit(in[end])) ++end;
                    // A number above lastLine cannot be a target and stays plain digits, all of
                    // them: 65530 is stored as five characters.
                    out.insert(out.end(), in.begin() + long(i), in.begin() + long(end));
                }
                i = end;
                // listGoesOn is left alone here. In "ON X GOTO 10,20" it was set at GOTO, survives
                // the 10, and lets the comma ask for another number, so 20 is marked too.
                wantNumber = false;
                continue;
            }
            wantNumber = false;
            if (listGoesOn && c == ',') {
                wantNumber = true;
            } else if (c != ' ') {
                // Anything but a space or a comma ends the list, so commas later in the statement
                // do not turn ordinary numbers into marked ones.
                listGoesOn = false;
            }
            // The next statement starts afresh: in "ON X GOTO 10:GOTO 20,30" the second GOTO takes
            // no list, and 30 stays digits.
            if (c == ':') inOn = false;
            // Outside strings, remarks and DATA, letters are stored as capitals, variable names
            // included.
            out.push_back(uint8_t(upper(c)));
            ++i;
            continue;
        }
        out.push_back(token);
        i += length;
        // Must come before the tests below, which may set the flags again for this very token. It
        // is also what keeps the 5 in "THEN PRINT 5" as a digit.
        wantNumber = listGoesOn = false;
        // The rest of the line is the remark, copied untouched: its colons, quotes and small
        // letters mean nothing. In an old line, bytes from 0x80 are not converted here either.
        if (token == token::rem) {
            out.insert(out.end(), in.begin() + long(i), in.end());
            break;
        }
        if (token == token::data) {
            // DATA items stay as typed up to a colon outside quotes. The colon itself is left for
            // the next turn of the outer loop, which handles it as the end of the statement.
            bool quoted = false;
            while (i < in.size() && (quoted || in[i] != ':')) {
                if (in[i] == '"') quoted = !quoted;
                out.push_back(in[i++]);
            }
            continue;
        }
        if (token == token::on) inOn = true;
        if (token == token::gotoWord || token == token::gosub || token == token::then || token == token::elseWord ||
            token == token::restore)
            wantNumber = true;
        // The list's later entries are reached through listGoesOn, set once a number is read.
        if (inOn && (token == token::gotoWord || token == token::gosub)) listGoesOn = true;
    }
    return true;
}

// Built on first use and kept. Old 0x83 (INPUT) maps to 0x84, for example; entries past the last
// old word stay 0, which tokeniseInto takes as an invalid byte.
const std::array<uint8_t, 128>& oldToCurrent() {
    static const std::array<uint8_t, 128> map = [] {
        std::array<uint8_t, 128> m{};
        for (size_t k = 0; k < oldWords.size(); ++k) {
            std::string word = oldWords[k];
            // The current table spells these two with their parenthesis; without it the lookup
            // would find nothing and old lines using them would be refused.
            if (word == "TAB" || word == "SPC") word += '(';
            m[k] = currentToken(word.c_str());
        }
        return m;
    }();
    return map;
}

// Encodes in one to three bytes, enough for code points up to U+FFFF. The accented letters take
// two: é, U+00E9, gives 0xC3 0xA9.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

void appendCode(std::string& out, uint8_t c) {
    if (c >= 0x20 && c < 0x7F) {
        out.push_back(char(c));
    } else if (c >= firstAccented && c < firstAccented + accented.size()) {
        appendUtf8(out, accented[c - firstAccented]);
    } else {
        // Four characters and the terminator fit. The escape goes one way only: fromUtf8 reads a
        // backslash as an ordinary character and does not rebuild the byte.
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", c);
        out += hex;
    }
}

// Low byte first: 0x2C 0x01 is 300. The caller must make sure that at + 1 is inside the span.
uint16_t word(std::span<const uint8_t> b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

// The 0 that ends the line whose text starts at `at` (or image.size()). A
// marked line number may hold a 0 (GOTO 10 is 0x88 0x0E 0x0A 0x00).
size_t lineEnd(std::span<const uint8_t> image, size_t at) {
    // A mark, or REM, counts only outside quotes; inside a string the same byte values are plain
    // characters.
    bool quoted = false;
    for (; at < image.size(); ++at) {
        uint8_t c = image[at];
        if (c == 0) return at;
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && c == token::rem) {
            while (at < image.size() && image[at]) ++at;
            // Within a remark 0x0E is no mark, so the search goes straight to the first 0;
            // skipping two bytes there could jump over the line's end.
            return at;
        } else if (!quoted && c == lineNumberMark) {
            // With the loop's own step this passes the mark and both number bytes. A mark cut off
            // by the end of the image just ends the loop.
            at += 2;
        }
    }
    return image.size();
}

}  // namespace

// The bounds follow the tables: 0xF1 (LINE) is the last token with a word, and above it the result
// is nullptr.
const char* keywordOf(uint8_t token) {
    if (token >= 0x80 && token < 0xE0) return dialectWords[token - 0x80];
    if (token >= 0xE0 && token < 0xE0 + ownWords.size()) return ownWords[token - 0xE0];
    return nullptr;
}

// These numbers mean something else than in keywordOf: 0x83 is INPUT here and DATA there. The last
// valid one is 0xE9.
const char* oldKeywordOf(uint8_t token) {
    return token >= 0x80 && token < 0x80 + oldWords.size() ? oldWords[token - 0x80] : nullptr;
}

bool fromUtf8(std::string_view text, std::vector<uint8_t>& codes, std::string& reason) {
    codes.clear();
    for (size_t i = 0; i < text.size();) {
        uint8_t b = uint8_t(text[i]);
        if (b >= 0x20 && b < 0x7F) {
            codes.push_back(b);
            ++i;
            continue;
        }
        char32_t cp = 0;
        // The lead byte gives the length of the sequence. A length of 1 here means a control
        // character, 0x7F or a stray continuation byte, all refused below.
        size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        bool valid = n > 1 && i + n <= text.size();
        if (valid) {
            // The mask keeps the lead byte's payload, 5, 4 or 3 bits for lengths 2, 3 and 4. For
            // 0xC3 0xA9 that is 3, then 3 << 6 | 0x29 = 0xE9.
            cp = b & (0x7F >> n);
            for (size_t k = 1; k < n && valid; ++k) {
                uint8_t t = uint8_t(text[i + k]);
                valid = (t & 0xC0) == 0x80;
                cp = cp << 6 | (t & 0x3F);
            }
        }
        if (!valid) {
            char why[64];
            if (b < 0x80)
                std::snprintf(why, sizeof why, "the control character 0x%02X", b);
            else
                std::snprintf(why, sizeof why, "a byte 0x%02X that is not UTF-8", b);
            // Each accepted character has added exactly one code, so the size plus one is the
            // position in characters, not in bytes.
            reason = std::string(why) + " (at character " + std::to_string(codes.size() + 1) + ")";
            return false;
        }
        auto at = std::find(accented.begin(), accented.end(), cp);
        if (at == accented.end()) {
            char why[64];
            std::snprintf(why, sizeof why, "U+%04X '", unsigned(cp));
            // The whole sequence is quoted, so the message shows the character itself beside its
            // code point.
            reason = std::string(why) + std::string(text.substr(i, n)) +
                     "', a character the machine does not have (at character " + std::to_string(codes.size() + 1) +
                     ")";
            return false;
        }
        codes.push_back(uint8_t(firstAccented + (at - accented.begin())));
        i += n;
    }
    return true;
}

std::string toUtf8(std::span<const uint8_t> codes) {
    std::string out;
    for (uint8_t c : codes) appendCode(out, c);
    return out;
}

// The result of tokeniseInto can be ignored: it is false only for an unknown old token, and no old
// table is passed.
std::vector<uint8_t> tokenise(std::span<const uint8_t> codes) {
    std::vector<uint8_t> out;
    tokeniseInto(codes, out, nullptr);
    return out;
}

std::string listText(std::span<const uint8_t> stored) {
    std::string out;
    // The states mirror the regions that tokeniseInto copies untouched: strings, remarks and DATA.
    // Only in the code state are bytes taken as tokens or number marks.
    enum { code, quoted, remark, data } state = code;
    bool dataQuoted = false;
    for (size_t i = 0; i < stored.size(); ++i) {
        uint8_t c = stored[i];
        switch (state) {
            case quoted:
                appendCode(out, c);
                if (c == '"') state = code;
                continue;
            case remark: appendCode(out, c); continue;
            case data:
                if (c == '"') dataQuoted = !dataQuoted;
                // This leaves the switch, not the loop: the colon goes on to the code below, which
                // prints it and returns to the code state.
                if (c == ':' && !dataQuoted) break;  // the statement ends: tokens again
                appendCode(out, c);
                continue;
            case code: break;
        }
        state = code;
        if (c == '"') {
            state = quoted;
            out.push_back('"');
        } else if (c == lineNumberMark && i + 2 < stored.size()) {
            out += std::to_string(word(stored, i + 1));
            i += 2;
        } else if (const char* kw = c >= 0x80 ? keywordOf(c) : nullptr) {
            // Keywords are printed without added spaces; those in the listing are the stored ones.
            // A byte from 0x80 that has no keyword is printed as an escape instead.
            out += kw;
            if (c == token::rem) state = remark;
            if (c == token::data) {
                state = data;
                dataQuoted = false;
            }
        } else {
            appendCode(out, c);
        }
    }
    return out;
}

std::vector<uint8_t> programImage(const std::vector<Line>& lines) {
    std::vector<uint8_t> image;
    for (const Line& line : lines) {
        // The link is the address of the next line: four bytes of link and number, the text, and
        // its 0. A first line with 5 bytes of text links to 0x49FC + 10 = 0x4A06.
        size_t next = textStart + image.size() + 4 + line.text.size() + 1;
        image.push_back(uint8_t(next & 0xFF));
        image.push_back(uint8_t(next >> 8 & 0xFF));
        image.push_back(uint8_t(line.number & 0xFF));
        image.push_back(uint8_t(line.number >> 8));
        image.insert(image.end(), line.text.begin(), line.text.end());
        image.push_back(0);
    }
    // A zero link stands where the next line would begin; an empty program is these two bytes
    // alone.
    image.push_back(0);
    image.push_back(0);
    return image;
}

bool readProgram(std::span<const uint8_t> image, std::vector<Line>& lines, std::string& reason) {
    lines.clear();
    size_t at = 0;
    while (at + 2 <= image.size()) {
        // The link is only tested for zero. Where the next line starts comes from lineEnd, so an
        // image saved with stale links still reads.
        if (word(image, at) == 0) return true;  // what follows the end is not the program's
        if (at + 4 > image.size()) break;
        Line line;
        line.number = word(image, at + 2);
        auto text = image.begin() + long(at + 4);
        auto end = image.begin() + long(lineEnd(image, at + 4));
        if (end == image.end()) {
            reason = "line " + std::to_string(line.number) + " runs past the end of the block";
            return false;
        }
        line.text.assign(text, end);
        lines.push_back(std::move(line));
        // Steps over the ending 0 to the next link.
        at = size_t(end - image.begin()) + 1;
    }
    reason = "the program's end (a 0x0000 link) is missing";
    return false;
}

bool readOldProgram(std::span<const uint8_t> records, std::vector<Line>& lines, std::string& reason) {
    lines.clear();
    size_t at = 0;
    while (at + 2 <= records.size()) {
        uint16_t number = word(records, at);
        // Tested before the size, because the end mark has no size byte after it.
        if (number == 0xFFFF) return true;
        size_t size = at + 3 <= records.size() ? records[at + 2] : 0;
        // The size counts the whole record: number (2), size (1), text and the ending 0, so 4 is
        // an empty line and 9 holds 5 bytes of text. The lower bound must be tested first, since
        // the subtractions are unsigned.
        if (size < 4 || at + size > records.size() || records[at + size - 1] != 0) {
            reason = "the record of line " + std::to_string(number) + " is damaged";
            return false;
        }
        Line line;
        line.number = number;
        if (!tokeniseInto(records.subspan(at + 3, size - 4), line.text, oldToCurrent().data())) {
            reason = "line " + std::to_string(number) + " holds a byte that is no token";
            return false;
        }
        lines.push_back(std::move(line));
        at += size;
    }
    reason = "the program's end (0xFFFF) is missing";
    return false;
}

bool parseListing(std::string_view listing, std::vector<Line>& lines, std::string& reason) {
    lines.clear();
    std::vector<size_t> fileLines;  // where each BASIC line came from
    size_t fileLine = 0;
    // A byte order mark, as some editors write first, is no part of the text.
    if (listing.substr(0, 3) == "\xEF\xBB\xBF") listing.remove_prefix(3);
    for (size_t at = 0; at < listing.size();) {
        size_t eol = listing.find('\n', at);
        if (eol == std::string_view::npos) eol = listing.size();
        std::string_view text = listing.substr(at, eol - at);
        at = eol + 1;
        // Blank lines count too, so that messages give the line number an editor shows.
        ++fileLine;
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
        if (text.empty()) continue;
        const std::string where = "line " + std::to_string(fileLine);
        if (!isDigit(uint8_t(text.front()))) {
            reason = where + ": no line number at its start";
            return false;
        }
        size_t digits = 0;
        unsigned long number = 0;
        while (digits < text.size() && isDigit(uint8_t(text[digits]))) {
            // The value stops growing once it is past lastLine, so a long run of digits cannot
            // overflow. The digits are still counted, to be quoted whole in the message and
            // skipped in the text.
            if (number <= lastLine) number = number * 10 + unsigned(text[digits] - '0');
            ++digits;
        }
        if (number < firstLine || number > lastLine) {
            reason = where + ": line number " + std::string(text.substr(0, digits)) + " is not in " +
                     std::to_string(firstLine) + "-" + std::to_string(lastLine);
            return false;
        }
        const std::string basicLine = where + " (BASIC line " + std::to_string(number) + ")";
        std::vector<uint8_t> codes;
        std::string why;
        // The whole line is converted, number included, so the position in a message and the
        // length checked below both count from the line's first digit.
        if (!fromUtf8(text, codes, why)) {
            reason = basicLine + ": " + why;
            return false;
        }
        if (codes.size() > maxTypedLength) {
            reason = basicLine + ": " + std::to_string(codes.size()) + " characters, more than the " +
                     std::to_string(maxTypedLength) + " a typed line holds";
            return false;
        }
        // Digits are one byte in the text and one code here, so the same count skips them in both.
        // The body only points into codes; tokenise makes the copy that is kept.
        std::span<const uint8_t> body(codes.begin() + long(digits), codes.end());
        while (!body.empty() && body.front() == ' ') body = body.subspan(1);
        if (body.empty()) {
            reason = basicLine + ": no text after the number (typed, it would delete the line)";
            return false;
        }
        // fileLines runs parallel to lines, which holds only while lines stay in listing order;
        // that is why sorting waits until the end.
        for (size_t k = 0; k < lines.size(); ++k)
            if (lines[k].number == number) {
                reason = basicLine + ": the line is already given at line " + std::to_string(fileLines[k]);
                return false;
            }
        lines.push_back(Line{uint16_t(number), tokenise(body)});
        fileLines.push_back(fileLine);
    }
    std::sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.number < b.number; });
    return true;
}

// The space after the number is not part of the stored text; parseListing drops it again when the
// listing is read back.
std::string listProgram(const std::vector<Line>& lines) {
    std::string out;
    for (const Line& line : lines) out += std::to_string(line.number) + " " + listText(line.text) + "\n";
    return out;
}

}  // namespace morvix::basic
