// Numbers on the command lines of the tools: decimal (leading zeros are
// still decimal: 010 is ten), 0x1234 or 1234h, no sign, no spaces, at most
// `high`.
#pragma once

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string>

namespace morvix {

inline bool parseNumber(const std::string& text, unsigned long high, unsigned long& out) {
    std::string s = text;
    int base = 10;
    if (s.size() > 1 && (s.back() == 'h' || s.back() == 'H')) {
        s.pop_back();
        base = 16;
    } else if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        s.erase(0, 2);
        base = 16;
    }
    if (s.empty()) return false;
    for (char c : s)
        if (base == 10 ? !std::isdigit(static_cast<unsigned char>(c)) : !std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    char* end = nullptr;
    errno = 0;
    unsigned long long v = std::strtoull(s.c_str(), &end, base);
    if (*end || errno || v > high) return false;
    out = static_cast<unsigned long>(v);
    return true;
}

}  // namespace morvix
