/*
 * Checks the KovStrings helpers with tables of input and expected output: number formatting to a
 * count of significant digits, joining game paths, ASCII-only case-blind comparison, trimming,
 * strict and trimmed integer and float parsing, counting leading digits of a base, and UTF-8 to
 * UTF-16 conversion. Each table loop streams the input after the expectation, so a failing row
 * names itself.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/KovStrings.h"

// With three digits, 1234 keeps 1.23 and switches to an exponent with a capital E. 999.6 rounds up
// to the four-digit 1000, which is then written as 1E3. Trailing zeros and a bare point are
// dropped, so 12.0 gives 12.
TEST(KovStrings, GeneralFormatKeepsThreeSignificantDigits) {
    struct {
        double Value;
        const char* Text;
    } cases[] = {{0, "0"},         {60, "60"},     {59.94, "59.9"},   {123.4, "123"},
                 {1234, "1.23E3"}, {999.6, "1E3"}, {0.5, "0.5"},      {2.25, "2.25"},
                 {12.0, "12"},     {-7.5, "-7.5"}, {0.000001, "1E-6"}};
    for (const auto& c : cases) EXPECT_EQ(FormatGeneral(c.Value, 3), c.Text) << c.Value;
}

// A folder with a trailing slash and one without both give exactly one separator. Backslashes in
// the relative part become forward slashes.
TEST(KovStrings, GamePathTurnsBackslashesIntoSlashesUnderTheGameFolder) {
    EXPECT_EQ(GamePath("/games/zv/", "temp\\game.zxc"), "/games/zv/temp/game.zxc");
    EXPECT_EQ(GamePath("/games/zv", "options.cfg"), "/games/zv/options.cfg");
}

TEST(KovStrings, SameTextIgnoresAsciiCaseOnly) {
    EXPECT_TRUE(SameText("CubicPlate0.PNG", "cubicplate0.png"));
    // A prefix is not equal: the whole lengths must match, not only the shared part.
    EXPECT_FALSE(SameText("a", "ab"));
    EXPECT_FALSE(SameText("\xC3\x84", "\xC3\xA4"));  // non-ASCII letters are compared as bytes
}

// Blanks, tabs, line ends and control bytes such as NUL, 0x01 and 0x1F go from both ends, while
// inner blanks stay. Bytes from 0x7F up are kept. The last row builds its view with an explicit
// length of 3, because the NUL bytes would otherwise end the literal.
TEST(KovStrings, TrimRemovesBlanksAndControlsAtBothEndsOnly) {
    struct {
        std::string_view Text;
        std::string_view Trimmed;
    } cases[] = {
        {"", ""},
        {" \t\r\n", ""},
        {" \t a  b \r\n", "a  b"},
        {"\x01x\x1f", "x"},
        {"\x7f", "\x7f"},                            // DEL is no control character here
        {"\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0"},  // nor is a UTF-8 no-break space
        {std::string_view("\0a\0", 3), "a"},
    };
    // The view-returning and the copying form must agree on every row.
    for (const auto& c : cases) {
        EXPECT_EQ(TrimView(c.Text), c.Trimmed) << c.Text;
        EXPECT_EQ(Trim(c.Text), c.Trimmed) << c.Text;
    }
}

// Only an optional single sign followed by decimal digits is accepted, with nothing before or
// after; leading zeros are allowed. A value that does not fit the target type fails instead of
// being clamped.
TEST(KovStrings, IntegersAreWholeDecimalNumbersThatFit) {
    struct {
        const char* Text;
        bool Ok;
        int32_t Value;
    } cases[] = {
        {"0", true, 0},
        {"-0", true, 0},
        {"+7", true, 7},
        {"007", true, 7},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, INT32_MIN},
        {"2147483648", false, 0},  // overflow
        {"-2147483649", false, 0},
        {"99999999999999999999999", false, 0},
        {"", false, 0},
        {"+", false, 0},  // sign only
        {"-", false, 0},
        {"+-1", false, 0},
        {"--1", false, 0},
        {" 1", false, 0},  // blanks belong to the trimmed form
        {"1 ", false, 0},
        {"12abc", false, 0},  // trailing junk
        {"0x10", false, 0},   // no hexadecimal
        {"$10", false, 0},
        {"1.5", false, 0},
        {"1e3", false, 0},
    };
    for (const auto& c : cases) {
        // -99 is a sentinel that no row parses to, so the second check proves that a failed parse
        // writes nothing.
        int32_t value = -99;
        EXPECT_EQ(ParseInteger(c.Text, value), c.Ok) << c.Text;
        EXPECT_EQ(value, c.Ok ? c.Value : -99) << c.Text;  // untouched on failure
    }
    // The same template works for unsigned 64-bit targets: the full range up to UINT64_MAX parses
    // and one more fails. A minus sign is refused, but a plus sign is accepted.
    uint64_t big = 0;
    EXPECT_TRUE(ParseInteger("18446744073709551615", big));
    EXPECT_EQ(big, UINT64_MAX);
    EXPECT_FALSE(ParseInteger("18446744073709551616", big));
    EXPECT_FALSE(ParseInteger("-1", big));  // no sign for an unsigned number
    EXPECT_TRUE(ParseInteger("+1", big));
    EXPECT_EQ(big, 1u);
    // For a 16-bit target, 40000 exceeds 32767 and so fails.
    int16_t small = 0;
    EXPECT_FALSE(ParseInteger("40000", small));
}

// The same bytes that Trim strips are stripped first, and then the rest must still be a whole
// integer. An inner blank, a DEL byte (which is not trimmed) or a blank between sign and digit
// each fail.
TEST(KovStrings, TrimmedIntegersAllowBlanksAndControlsAround) {
    struct {
        const char* Text;
        bool Ok;
        int32_t Value;
    } cases[] = {
        {" \t+5\r\n", true, 5}, {"\x01-3\x02", true, -3}, {"   ", false, 0},
        {" 1 2 ", false, 0},    {"1\x7f", false, 0},      {" + 1", false, 0},
    };
    for (const auto& c : cases) {
        int32_t value = 0;
        EXPECT_EQ(ParseTrimmedInteger(c.Text, value), c.Ok) << c.Text;
        if (c.Ok) {
            EXPECT_EQ(value, c.Value) << c.Text;
        }
    }
}

// After trimming, an optional sign, digits with at most one point and an optional exponent with
// digits are accepted; either side of the point may be empty, but not both. A comma, hexadecimal,
// the words inf and nan, a second point and out-of-range values like 1e999 fail and leave the -99
// sentinel.
TEST(KovStrings, FloatsArePlainDecimalWithAPoint) {
    struct {
        const char* Text;
        bool Ok;
        double Value;
    } cases[] = {
        {"1.5", true, 1.5},   {" -2.25 ", true, -2.25}, {"+3", true, 3},    {"1e3", true, 1000},
        {"1E-2", true, 0.01}, {".5", true, 0.5},        {"5.", true, 5},    {"-.5", true, -0.5},
        {"1,5", false, 0},    {"", false, 0},           {" ", false, 0},    {"+", false, 0},
        {".", false, 0},      {"+-1", false, 0},        {"1.5x", false, 0}, {"1e", false, 0},
        {"inf", false, 0},    {"-inf", false, 0},       {"nan", false, 0},  {"0x10", false, 0},
        {"1e999", false, 0},  {"1.2.3", false, 0},
    };
    for (const auto& c : cases) {
        double value = -99;
        EXPECT_EQ(ParseTrimmedFloat(c.Text, value), c.Ok) << c.Text;
        EXPECT_EQ(value, c.Ok ? c.Value : -99) << c.Text;
    }
    // A float is read as a float: the nearest float to the text, not a rounded double.
    float f = 0;
    EXPECT_TRUE(ParseTrimmedFloat("0.1", f));
    EXPECT_EQ(f, 0.1f);
    // 1e38 lies below the float maximum of about 3.4e38, so it parses, while 1e39 does not.
    EXPECT_TRUE(ParseTrimmedFloat("1e38", f));
    EXPECT_FALSE(ParseTrimmedFloat("1e39", f));  // beyond a float
}

// Characters valid in the given base are counted from the start. In base 16, the letters a and B
// are digits and g ends the run, and a leading sign is no digit.
TEST(KovStrings, DigitRunCountsTheLeadingDigitsOfABase) {
    EXPECT_EQ(DigitRun("12ab", 10), 2u);
    EXPECT_EQ(DigitRun("12aBg", 16), 4u);
    EXPECT_EQ(DigitRun("", 10), 0u);
    EXPECT_EQ(DigitRun("-1", 10), 0u);
}

// Each byte that cannot start or continue a valid sequence becomes one U+FFFD, so a cut sequence
// of two bytes gives two replacements. Overlong, surrogate and above-range forms give one
// replacement per byte. Code points above U+FFFF become a surrogate pair.
TEST(KovStrings, Utf8BecomesUtf16AndEveryBadByteOneReplacement) {
    struct {
        std::string_view Utf8;
        std::u16string_view Utf16;
    } cases[] = {
        {"", u""},
        {"abc", u"abc"},
        {std::string_view("a\0b", 3), std::u16string_view(u"a\0b", 3)},
        {"\xC3\xA9", u"\u00E9"},
        {"\xE2\x82\xAC", u"\u20AC"},
        {"\xEF\xBF\xBF", u"\uFFFF"},
        {"\xF0\x9F\x98\x80", u"\xD83D\xDE00"},  // beyond the first plane: a surrogate pair
        {"\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},  // the last code there is
        {"\x80", u"\uFFFD"},                    // stray continuation byte
        {"\xC3", u"\uFFFD"},                    // cut at the end
        {"\xE2\x82", u"\uFFFD\uFFFD"},
        {"\xE2\x82"
         "A",
         u"\uFFFD\uFFFDA"},             // cut by the next character
        {"\xC0\xAF", u"\uFFFD\uFFFD"},  // overlong forms
        {"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        {"\xF0\x80\x80\xAF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // an encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
        {"\xF8\x88\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"\xFF"
         "x\xC3\xA9",
         u"\uFFFDx\u00E9"},  // reading goes on after a bad byte
    };
    // == inside EXPECT_TRUE is used for the UTF-16 views, so a failure prints only the UTF-8
    // input.
    for (const auto& c : cases) EXPECT_TRUE(Utf8ToUtf16(c.Utf8) == c.Utf16) << c.Utf8;
}
