// The shared text helpers on arbitrary bytes: UTF-8 to UTF-16 never grows the text and pairs
// every surrogate; a number read as an integer prints back as the text it came from; the
// lenient readers never fail.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/KovParser.h"
#include "data/KovStrings.h"
#include "data/SFunctions.h"

namespace {
// The text of a whole integer as std::to_string writes it: no "+", no leading zeros, no "-0".
std::string Normalised(std::string_view s) {
    bool negative = !s.empty() && s.front() == '-';
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) s.remove_prefix(1);
    while (s.size() > 1 && s.front() == '0') s.remove_prefix(1);
    if (s == "0") negative = false;
    return (negative ? "-" : "") + std::string(s);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const std::u16string wide = Utf8ToUtf16(text);
    if (wide.size() > text.size()) __builtin_trap();
    for (size_t i = 0; i < wide.size(); ++i) {
        const char16_t c = wide[i];
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= wide.size() || wide[i + 1] < 0xDC00 || wide[i + 1] > 0xDFFF)
                __builtin_trap();
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            __builtin_trap();  // a low surrogate without its high one
        }
    }

    int32_t small = 0;
    if (ParseInteger(text, small) && std::to_string(small) != Normalised(text)) __builtin_trap();
    int64_t big = 0;
    if (ParseTrimmedInteger(text, big) && std::to_string(big) != Normalised(TrimView(text)))
        __builtin_trap();
    const std::string_view trimmed = TrimView(text);
    if (!trimmed.empty() && (IsBlankOrControl(trimmed.front()) || IsBlankOrControl(trimmed.back())))
        __builtin_trap();

    double real = 0;
    if (ParseTrimmedFloat(text, real) && !(real - real == 0)) __builtin_trap();  // finite
    (void)ValFloat(text);
    (void)StrToIntLoose(text);
    return 0;
}
