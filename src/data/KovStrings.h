#pragma once
// String helpers shared by all layers: comparison ignoring ASCII case, game paths, trimming,
// reading numbers and UTF-8 to UTF-16. The named readers whose rules the game's formats fix
// (StrToIntLoose, ValFloat, the effect numbers, ...) are thin wrappers over these.
#include <charconv>
#include <cstddef>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <vector>

// ASCII case-insensitive equality and ordering (names of archive entries and effect objects).
bool SameText(std::string_view a, std::string_view b);
int CompareText(std::string_view a, std::string_view b);
std::string LowerCase(std::string_view s);
std::string UpperCase(std::string_view s);

// The game writes paths the old way ("temp\game.zxc"); this turns one into a path under the game
// folder with forward slashes. Every path of the game folder is formed here.
std::string GamePath(const std::string& appPath, std::string_view relative);

// A number in the general format with the given significant digits: fixed notation while the
// integer digits fit (1234 -> "1234" at 4 digits, 12.5 -> "12.5"), otherwise scientific without
// padding ("1.23E3"); trailing zeros are dropped. The decimal separator is always ".".
std::string FormatGeneral(double value, int precision);

// The non-empty lines of a CR LF separated list (the picture lists of fonts and widgets).
std::vector<std::string> SplitCrLfList(std::string_view list);

// ---- Blanks ----
// White space at the ends of a text in the game's files: every byte up to and including the
// blank, so TAB, CR, LF and the other control characters too.
constexpr bool IsBlankOrControl(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}
// s without that white space at either end.
std::string_view TrimView(std::string_view s);
std::string Trim(std::string_view s);

// ---- Numbers ----
// Every reader of numbers in the game's files and options is built on these, so that "+5",
// "-0", blanks, overflow and junk are treated alike everywhere. Numbers use "." whatever the
// locale.

constexpr bool IsDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}
// How many characters at the start of s are digits of base 10 or 16 (either letter case).
size_t DigitRun(std::string_view s, int base);

// A whole decimal integer that fits T: one optional sign ("+" or "-", none for an unsigned T)
// and at least one digit, with nothing before or after. On success value is set and the answer
// is true; otherwise value is left as it was.
template <class T>
bool ParseInteger(std::string_view text, T& value) {
    static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>);
    std::string_view digits = text;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-'))
        digits.remove_prefix(1);
    if (digits.empty() || !IsDecimalDigit(digits.front())) return false;
    // from_chars takes a "-" itself but never a "+".
    const char* first = text.front() == '-' ? text.data() : digits.data();
    const char* last = text.data() + text.size();
    T v{};
    auto [end, ec] = std::from_chars(first, last, v);
    if (ec != std::errc() || end != last) return false;
    value = v;
    return true;
}
// The same with blanks and control characters around the number allowed (TrimView).
template <class T>
bool ParseTrimmedInteger(std::string_view text, T& value) {
    return ParseInteger(TrimView(text), value);
}

// A finite number in plain decimal notation, blanks and control characters around it allowed:
// one optional sign, digits with at most one ".", an optional exponent ("1e3"). No "inf", "nan",
// hexadecimal or decimal comma. A float is read as a float (not rounded twice via double).
bool ParseTrimmedFloat(std::string_view text, double& value);
bool ParseTrimmedFloat(std::string_view text, float& value);

// ---- Wide text ----
// UTF-8 to UTF-16; characters beyond the first plane become surrogate pairs. Every byte that
// does not start a well-formed sequence (a stray continuation byte, a cut sequence, an overlong
// form, an encoded surrogate, a code above U+10FFFF) becomes one U+FFFD.
std::u16string Utf8ToUtf16(std::string_view s);
// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string WideToUtf8(std::u16string_view s);
