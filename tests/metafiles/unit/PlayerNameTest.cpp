/*
 * Checks CleanPlayerName on names as typed or as read from the files: which characters are
 * dropped, how blanks at the ends are trimmed, and how the cap counts UTF-8 sequences and stray
 * bytes. A table of cases runs through one loop; the byte-length bound and cleaning a name twice
 * are checked on their own.
 */
#include <gtest/gtest.h>

#include <string>

#include "meta/files/PlayerName.h"

namespace {

// One row of the table: a label printed on failure, the raw input, and the name CleanPlayerName is
// expected to return.
struct TNameCase {
    const char* What;
    std::string Typed;
    std::string Kept;
};

// The "forged score" row shows why quotes go: with them gone, typed text can no longer close the
// Name attribute and add another one.
TEST(PlayerName, KeepsWhatTheFilesCanCarryAndNoMore) {
    const TNameCase cases[] = {
        {"a plain name", "Anna", "Anna"},
        {"inner blanks stay", "Anna Maria", "Anna Maria"},
        {"blanks at the ends go", "   Anna  ", "Anna"},
        {"quotes and brackets go", "An\"na<b>", "Annab"},
        {"a forged score goes harmless", "x\" score=\"999", "x score=999"},
        {"entities cannot form", "Tom &amp; Jerry;", "Tom amp Jerry"},
        {"control characters and DEL go",
         std::string("A\tn\x01n\x7F"
                     "a\r\n"),
         "Anna"},
        {"a zero byte goes", std::string("An\0na", 5), "Anna"},
        {"only forbidden characters leave nothing", "\"<>&; \t", ""},
        {"blanks exposed by dropped characters are trimmed", "< Anna >", "Anna"},
        {"24 characters are kept", std::string(30, 'x'), std::string(24, 'x')},
        {"the cut leaves no blank at the end", std::string(23, 'x') + "  yy", std::string(23, 'x')},
        // Two-byte letters count once and are never cut in half.
        {"UTF-8 letters count as one", "\xC3\xA9" + std::string(30, 'e'),
         "\xC3\xA9" + std::string(23, 'e')},
        {"a cut falls between sequences", std::string(23, 'x') + "\xE2\x82\xAC\xE2\x82\xAC",
         std::string(23, 'x') + "\xE2\x82\xAC"},
        {"apostrophes and other punctuation stay", "O'Neil-Smith (2)!", "O'Neil-Smith (2)!"},
    };
    // The label is streamed into the failure message, so a failing row is named rather than shown
    // only as raw bytes.
    for (const TNameCase& c : cases) EXPECT_EQ(CleanPlayerName(c.Typed), c.Kept) << c.What;
}

TEST(PlayerName, StrayContinuationBytesCannotMakeALongName) {
    // Bytes that continue no sequence count one each, so the cap holds in bytes too.
    const std::string junk(200, '\x80');
    // 200 lone 0x80 bytes each count as one character, so the result is exactly the cap in bytes.
    EXPECT_EQ(CleanPlayerName(junk).size(), static_cast<size_t>(kMaxPlayerNameLength));
    // Each 0xF0 begins a four-byte sequence that is never completed, so the bound is four bytes
    // per kept character.
    EXPECT_LE(CleanPlayerName(std::string(100, '\xF0') + "x").size(),
              static_cast<size_t>(4 * kMaxPlayerNameLength));
}

// The result of cleaning must already be clean, or a name read back from the file would change on
// each load and save.
TEST(PlayerName, CleaningTwiceChangesNothing) {
    for (const char* name : {"  Anna  ", "x\"y", "\xC3\xA9\xC3\xA9", "a;b;c&d"}) {
        const std::string once = CleanPlayerName(name);
        EXPECT_EQ(CleanPlayerName(once), once) << name;
    }
}

}  // namespace
