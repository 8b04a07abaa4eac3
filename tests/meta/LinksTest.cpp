// Links from the game's data files: the shortcut file's URL, which links may leave the game, and
// which picture paths stay inside the game folder.
#include <gtest/gtest.h>

#include <string>

#include "meta/Links.h"

namespace {

// Section and key names match in any letter case, and lines may end in CRLF or LF. A URL key
// counts only inside the [InternetShortcut] section, even when another section's URL comes first.
// No section, empty text, or a section without a URL key all give an empty string.
TEST(Links, TheShortcutFileGivesTheUrlOfItsSectionOnly) {
    const struct {
        const char* text;
        const char* url;
    } cases[] = {
        {"[InternetShortcut]\r\nURL=https://example.org/game\r\n", "https://example.org/game"},
        {"[internetshortcut]\nurl=http://example.org\n", "http://example.org"},
        {"[Other]\nURL=http://wrong.example\n[InternetShortcut]\nIconIndex=0\nURL=http://"
         "right.example",
         "http://right.example"},
        {"URL=http://no-section.example\n", ""},
        {"", ""},
        {"[InternetShortcut]\n", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadInternetShortcut(c.text), c.url) << c.text;
}

// Only http, https and mailto pass, in any letter case. Refused: a scheme with nothing after it,
// an empty host, a space or line break in the URL, and bare paths or commands.
TEST(Links, OnlyWebAndMailLinksMayLeaveTheGame) {
    const struct {
        const char* link;
        bool open;
    } cases[] = {
        {"https://example.org/page?x=1", true},
        {"HTTP://EXAMPLE.ORG", true},
        {"mailto:team@example.org", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"/usr/bin/xterm", false},
        {"xterm -e sh", false},
        {"https://", false},
        {"https:///etc", false},
        {"http://example.org/a b", false},
        {"http://example.org/\n--flag", false},
        {"mailto:", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsOpenableLink(c.link), c.open) << c.link;
}

// Backslashes come back as slashes with letter case kept. An empty result means refused: any "."
// or ".." component, a leading slash, a drive letter, an empty component, or empty input.
TEST(Links, PicturePathsOfDataFilesStayInsideTheGameFolder) {
    const struct {
        const char* path;
        const char* safe;
    } cases[] = {
        {"logo.png", "logo.png"},
        {"logos\\Partner.PNG", "logos/Partner.PNG"},
        {"logos/./x.png", ""},
        {"../secret.png", ""},
        {"logos/../../x.png", ""},
        {"/etc/x.png", ""},
        {"C:\\x.png", ""},
        {"logos//x.png", ""},
        {"logos/", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(SafeRelativePath(c.path), c.safe) << c.path;
}

}  // namespace
