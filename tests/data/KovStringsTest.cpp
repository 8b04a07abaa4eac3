#include <gtest/gtest.h>

#include "data/KovStrings.h"

TEST(KovStrings, GeneralFormatKeepsThreeSignificantDigits) {
    struct {
        double Value;
        const char* Text;
    } cases[] = {{0, "0"},         {60, "60"},     {59.94, "59.9"},   {123.4, "123"},
                 {1234, "1.23E3"}, {999.6, "1E3"}, {0.5, "0.5"},      {2.25, "2.25"},
                 {12.0, "12"},     {-7.5, "-7.5"}, {0.000001, "1E-6"}};
    for (const auto& c : cases) EXPECT_EQ(FormatGeneral(c.Value, 3), c.Text) << c.Value;
}

TEST(KovStrings, GamePathTurnsBackslashesIntoSlashesUnderTheGameFolder) {
    EXPECT_EQ(GamePath("/games/zv/", "temp\\game.zxc"), "/games/zv/temp/game.zxc");
    EXPECT_EQ(GamePath("/games/zv", "options.cfg"), "/games/zv/options.cfg");
}

TEST(KovStrings, SameTextIgnoresAsciiCaseOnly) {
    EXPECT_TRUE(SameText("CubicPlate0.PNG", "cubicplate0.png"));
    EXPECT_FALSE(SameText("a", "ab"));
    EXPECT_FALSE(SameText("\xC3\x84", "\xC3\xA4"));  // non-ASCII letters are compared as bytes
}
