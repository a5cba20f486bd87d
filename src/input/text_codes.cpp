/*
 * Converts text between Unicode and Windows-1252 around one table for the bytes 0x80-0x9F; the
 * other bytes have the same number in both. Going out, each byte is looked up and encoded as
 * UTF-8. Coming in, file bytes that are not plain ASCII are decoded strictly as UTF-8 and mapped
 * back through the same table, or returned unchanged when decoding fails. Nothing is kept between
 * calls.
 */
#include "input/text_codes.h"

#include <vector>

namespace morvix {

namespace {

// Unicode code points of the bytes 0x80-0x9F in Windows-1252.
const uint16_t cp1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

// Three bytes are enough here, since the code points passed in come from a byte or from the 16-bit
// table. For example 0x20AC gives E2 82 AC.
void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF, no
// sequence cut short. False at the first fault.
bool decodeUtf8(const uint8_t* p, size_t n, std::u32string& out) {
    size_t i = 0;
    while (i < n) {
        uint8_t b = p[i];
        int more;
        uint32_t cp, least;
        if (b < 0x80) { more = 0; cp = b; least = 0; }
        else if ((b & 0xE0) == 0xC0) { more = 1; cp = b & 0x1F; least = 0x80; }
        else if ((b & 0xF0) == 0xE0) { more = 2; cp = b & 0x0F; least = 0x800; }
        else if ((b & 0xF8) == 0xF0) { more = 3; cp = b & 0x07; least = 0x10000; }
        else return false;
        // n - i still counts the lead byte, so a sequence with `more` bytes to follow needs at
        // least more + 1 left.
        if (n - i <= size_t(more)) return false;
        for (int k = 1; k <= more; ++k) {
            uint8_t c = p[i + size_t(k)];
            if ((c & 0xC0) != 0x80) return false;
            cp = cp << 6 | (c & 0x3F);
        }
        // `least` catches overlong forms: C0 80 decodes to 0, below the 0x80 that a two-byte
        // sequence must reach.
        if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        out += char32_t(cp);
        i += size_t(more) + 1;
    }
    return true;
}

}  // namespace

std::string cp1252ToUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (unsigned char c : text) {
        uint32_t cp = (c >= 0x80 && c <= 0x9F) ? cp1252High[c - 0x80] : c;
        appendUtf8(out, cp);
    }
    return out;
}

int cp1252FromUnicode(uint32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return int(cp);
    // 0xFFFD marks the undefined bytes in the table. Without the second test U+FFFD would come
    // back as 0x81 instead of -1.
    for (int i = 0; i < 32; ++i)
        if (cp1252High[i] == cp && cp != 0xFFFD) return 0x80 + i;
    return -1;
}

std::string typedTextFromFile(const void* bytes, size_t length) {
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    bool ascii = true;
    // Pure ASCII reads the same in both encodings, so it skips the decoding.
    for (size_t i = 0; i < length && ascii; ++i) ascii = p[i] < 0x80;
    if (!ascii) {
        // Accented Windows-1252 text is practically never valid UTF-8.
        size_t skip = length >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF ? 3 : 0;
        std::u32string text;
        if (decodeUtf8(p + skip, length - skip, text)) {
            std::string out;
            out.reserve(text.size());
            for (char32_t cp : text) {
                int b = cp1252FromUnicode(uint32_t(cp));
                out += char(b < 0 ? '?' : b);
            }
            return out;
        }
    }
    return std::string(p, p + length);
}

}  // namespace morvix
