/*
 * Text helpers over raw bytes, with no locale involved anywhere. Case work is ASCII only, so UTF-8
 * bytes pass through unchanged. FormatGeneral and the float readers go through std::to_chars and
 * std::from_chars so that "." is always the decimal point. The two UTF converters replace each
 * malformed unit with U+FFFD instead of failing.
 */
#include "data/KovStrings.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {
// Only A-Z change; bytes from 0x80 up are left alone, so multibyte UTF-8 is never altered.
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

// Bytes are compared after lowering, as unsigned values; when one text is a prefix of the other,
// the shorter sorts first ("ab" < "abc").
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

// For example "/games/kov" and "temp\game.zxc" give "/games/kov/temp/game.zxc". An empty appPath
// adds no slash, so the result stays relative.
std::string GamePath(const std::string& appPath, std::string_view relative) {
    std::string out = appPath;
    if (!out.empty() && out.back() != '/') out += '/';
    for (char c : relative) out += (c == '\\') ? '/' : c;
    return out;
}

// Zero returns "0" before to_chars, so neither "0E0" nor a signed "-0" is produced.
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
    // The exponent after 'e' has a sign and at least two digits ("e+03", "e-06"), which atoi reads
    // as 3 and -6.
    std::string text(buffer, sci.ptr);
    size_t e = text.find('e');
    int exponent = std::atoi(text.c_str() + e + 1);
    // Rounding first matters: 999.96 at 4 digits becomes "1.000e+03", so the fixed path prints
    // "1000" rather than "999.96" or "1000.0". Values below 0.00001 always go scientific: 0.000001
    // at 4 digits gives "1E-6".
    if (exponent < precision && std::fabs(value) >= 0.00001) {
        int decimals = precision - 1 - exponent;
        if (decimals < 0) decimals = 0;
        auto fixed = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed,
                                   decimals);
        return trim(std::string(buffer, fixed.ptr));
    }
    // For example 98765 at 3 digits is "9.88e+04", and exponent 4 is not below 3, so the result is
    // "9.88E4".
    return trim(text.substr(0, e)) + "E" + std::to_string(exponent);
}

std::string_view TrimView(std::string_view s) {
    while (!s.empty() && IsBlankOrControl(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlankOrControl(s.back())) s.remove_suffix(1);
    return s;
}

std::string Trim(std::string_view s) {
    return std::string(TrimView(s));
}

// Any base other than 16 counts decimal digits only; "1aZ" in base 16 gives 2.
size_t DigitRun(std::string_view s, int base) {
    size_t n = 0;
    auto digit = [base](char c) {
        if (IsDecimalDigit(c)) return true;
        const char lower = Lower(c);
        return base == 16 && lower >= 'a' && lower <= 'f';
    };
    while (n < s.size() && digit(s[n])) ++n;
    return n;
}

namespace {
template <class T>
bool ParseFloat(std::string_view text, T& value) {
    std::string_view s = TrimView(text);
    std::string_view body = s;
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) body.remove_prefix(1);
    // A digit or the point must follow the sign: this keeps out "inf", "nan" and a second sign.
    if (body.empty() || !(IsDecimalDigit(body.front()) || body.front() == '.')) return false;
    // from_chars accepts a leading "-" but not "+", so a "+" is skipped while a "-" is kept in the
    // range.
    const char* first = s.front() == '-' ? s.data() : body.data();
    const char* last = s.data() + s.size();
    T v{};
    auto [end, ec] = std::from_chars(first, last, v, std::chars_format::general);
    // end != last rejects trailing junk such as "1.5x"; an out-of-range exponent fails through ec.
    if (ec != std::errc() || end != last || !std::isfinite(v)) return false;
    value = v;
    return true;
}
}  // namespace

bool ParseTrimmedFloat(std::string_view text, double& value) {
    return ParseFloat(text, value);
}

bool ParseTrimmedFloat(std::string_view text, float& value) {
    return ParseFloat(text, value);
}

std::u16string Utf8ToUtf16(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The length of the sequence a lead byte starts, and the smallest code it may encode
        // (anything below is an overlong form).
        const int extra = b < 0x80                 ? 0
                          : b >= 0xC2 && b <= 0xDF ? 1
                          : (b >> 4) == 0xE        ? 2
                          : b >= 0xF0 && b <= 0xF4 ? 3
                                                   : -1;
        constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
        // The lead byte keeps 6 - extra payload bits. For example the bytes E2 82 AC give 0x2,
        // then 0x82, then 0x20AC.
        char32_t code = extra <= 0 ? b : b & (0x3F >> extra);
        // The sequence must fit in the bytes that remain; a cut sequence fails here before any
        // continuation byte is read.
        bool ok = extra >= 0 && static_cast<size_t>(extra) < s.size() - i;
        for (int k = 1; ok && k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            ok = (c & 0xC0) == 0x80;
            code = code << 6 | (c & 0x3F);
        }
        const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
        if (ok && extra > 0) ok = code >= kSmallest[extra] && code <= 0x10FFFF && !surrogate;
        // Only the lead byte is consumed, so the following bytes are examined again as possible
        // starts of new sequences.
        if (!ok) {
            out.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        i += static_cast<size_t>(extra) + 1;
        // For example U+1F600 becomes 0xF600, then the pair D83D DE00.
        if (code >= 0x10000) {
            code -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
    }
    return out;
}

std::string WideToUtf8(std::u16string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        // A high surrogate counts only when a low one follows directly; otherwise it falls to the
        // U+FFFD branch below.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
            s[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// For example "a\r\n\r\nb" gives "a" and "b": empty lines are dropped, and a lone LF or CR stays
// inside its line.
std::vector<std::string> SplitCrLfList(std::string_view list) {
    std::vector<std::string> lines;
    for (size_t start = 0; start < list.size();) {
        size_t end = list.find("\r\n", start);
        if (end == std::string_view::npos) end = list.size();
        if (end > start) lines.emplace_back(list.substr(start, end - start));
        // After the last piece, end is list.size(), so start moves past the end and the loop
        // stops.
        start = end + 2;
    }
    return lines;
}
