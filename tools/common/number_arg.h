// Numbers on the command lines of the tools: decimal, 0x1234 or 1234h, no
// sign, at most `high`.
#pragma once

#include <cerrno>
#include <cstdlib>
#include <string>

namespace morvix {

inline bool parseNumber(const std::string& text, unsigned long high, unsigned long& out) {
    std::string s = text;
    int base = 0;
    if (!s.empty() && (s.back() == 'h' || s.back() == 'H')) {
        s.pop_back();
        base = 16;
    }
    if (s.empty() || s[0] == '-' || s[0] == '+') return false;
    char* end = nullptr;
    errno = 0;
    unsigned long long v = std::strtoull(s.c_str(), &end, base);
    if (*end || errno || v > high) return false;
    out = static_cast<unsigned long>(v);
    return true;
}

}  // namespace morvix
