#include "data/KovStrings.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {
char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}
char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}
}  // namespace

bool SameText(std::string_view a, std::string_view b) {
    return CompareText(a, b) == 0;
}

int CompareText(std::string_view a, std::string_view b) {
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        unsigned char ca = static_cast<unsigned char>(Lower(a[i]));
        unsigned char cb = static_cast<unsigned char>(Lower(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

std::string LowerCase(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = Lower(c);
    return out;
}

std::string UpperCase(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = Upper(c);
    return out;
}

std::string GamePath(const std::string& appPath, std::string_view relative) {
    std::string out = appPath;
    if (!out.empty() && out.back() != '/') out += '/';
    for (char c : relative) out += (c == '\\') ? '/' : c;
    return out;
}

std::string FormatGeneral(double value, int precision) {
    if (precision < 1) precision = 1;
    if (value == 0) return "0";
    if (!std::isfinite(value)) return std::isnan(value) ? "NAN" : (value > 0 ? "INF" : "-INF");
    auto trim = [](std::string s) {
        if (s.find('.') != std::string::npos) {
            while (s.back() == '0') s.pop_back();
            if (s.back() == '.') s.pop_back();
        }
        return s;
    };
    // to_chars ignores the process locale, so the separator is always ".".
    char buffer[400];
    // Round to the significant digits first, then choose the notation from the rounded value.
    auto sci = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific,
                             precision - 1);
    std::string text(buffer, sci.ptr);
    size_t e = text.find('e');
    int exponent = std::atoi(text.c_str() + e + 1);
    if (exponent < precision && std::fabs(value) >= 0.00001) {
        int decimals = precision - 1 - exponent;
        if (decimals < 0) decimals = 0;
        auto fixed = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed,
                                   decimals);
        return trim(std::string(buffer, fixed.ptr));
    }
    return trim(text.substr(0, e)) + "E" + std::to_string(exponent);
}
