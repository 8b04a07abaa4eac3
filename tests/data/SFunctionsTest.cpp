/*
 * Checks the SFunctions helpers: words and attributes in a line, loose number conversion, small
 * list operations on integers, rectangles and points, weighted random choice from a seeded
 * generator, splitting overlapping rectangles into disjoint cells, and free disk space. SplitRects
 * is judged against a brute-force grid count that Covered and ExpectExactCover build.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "data/KovLog.h"
#include "data/KovRandom.h"
#include "data/SFunctions.h"

namespace {

// Words are counted from 1 and separated by blanks and tabs. A number outside 1 to the word count
// gives the marker %& instead of empty text.
TEST(SFunctions, WordsAreRunsWithoutBlanksAndTabs) {
    const std::string line = "  10 20\t30";
    struct {
        int N;
        const char* Word;
    } cases[] = {{1, "10"}, {2, "20"}, {3, "30"}, {4, "%&"}, {0, "%&"}, {-1, "%&"}};
    for (const auto& c : cases) EXPECT_EQ(GetWord(line, c.N), c.Word) << c.N;
    EXPECT_EQ(WordCount(line), 3);
    EXPECT_EQ(WordCount(""), 0);
    EXPECT_EQ(WordCount(" \t "), 0);
    EXPECT_EQ(GetWord("", 1), "%&");
    EXPECT_EQ(WordCount("a"), 1);
}

// The search text includes the equals sign and the opening quote, which is why the tag name Score
// does not match. The value runs to the next quote, so a missing closing quote gives empty text.
TEST(SFunctions, GetAttrTakesTheTextBetweenTheQuotes) {
    const std::string line = "<Score Name=\"Ann Bo\" Score=\"1200\" Broken=\"x";
    struct {
        const char* Name;
        const char* Value;
    } cases[] = {
        {"Name", "Ann Bo"}, {"Score", "1200"}, {"Level", ""},
        {"Broken", ""},     {"ame", "Ann Bo"},  // matched as a plain substring
        {"name", ""},                           // case-sensitive
    };
    for (const auto& c : cases) EXPECT_EQ(GetAttr(line, c.Name), c.Value) << c.Name;
}

TEST(SFunctions, TextBetweenSearchesBothFromTheStart) {
    EXPECT_EQ(TextBetween("a[b]c", "[", "]"), "b");
    EXPECT_EQ(TextBetween("a]b[c]", "[", "]"), "");  // the first close comes before the open
    EXPECT_EQ(TextBetween("a[b", "[", "]"), "");
    EXPECT_EQ(TextBetween("<<x>>", "<<", ">>"), "x");
    // An empty opening marker gives empty text even though the closing one is found.
    EXPECT_EQ(TextBetween("abc", "", "c"), "");
}

// Leading blanks and tabs are skipped, a sign is taken, then decimal digits or hexadecimal after
// $, x or 0x, up to the first character that does not fit. Decimal values clamp to the int32
// limits. Hexadecimal keeps only its first eight digits and wraps, so $FFFFFFFF gives -1.
TEST(SFunctions, LooseConversionsStopAtTheFirstStrangeCharacter) {
    struct {
        const char* Text;
        int32_t Value;
    } ints[] = {
        {"12abc", 12},
        {"abc", 0},
        {"", 0},
        {"  -42", -42},
        {"+7", 7},
        {"\t3 4", 3},
        {"$FF", 255},
        {"x1f", 31},
        {"0x10", 16},
        {"-$10", -16},
        {"$FFFFFFFF", -1},
        {"$123456789", 0x12345678},
        {"0", 0},
        {"0x", 0},
        {"$g", 0},
        {"2147483647", 2147483647},
        {"99999999999", 2147483647},
        {"-2147483648", std::numeric_limits<int32_t>::min()},
        {"-99999999999", std::numeric_limits<int32_t>::min()},
        {"1.5", 1},
    };
    for (const auto& c : ints) EXPECT_EQ(StrToIntLoose(c.Text), c.Value) << c.Text;
    struct {
        const char* Text;
        double Value;
    } floats[] = {{"1.5", 1.5}, {"1,5", 0}, {"", 0}, {"-0.25", -0.25}, {"2", 2}, {"x", 0}};
    for (const auto& c : floats) EXPECT_DOUBLE_EQ(StrToFloatLoose(c.Text), c.Value) << c.Text;
    EXPECT_EQ(BoolText(true), "true");
    EXPECT_EQ(BoolText(false), "false");
}

TEST(SFunctions, IntegerListOperations) {
    TIntegers list;
    // On an empty list, MinInteger gives INT32_MAX and AllEqual holds for any value.
    EXPECT_EQ(MinInteger(list), std::numeric_limits<int32_t>::max());
    EXPECT_TRUE(AllEqual(list, 5));
    DeleteInteger(0, list);  // an empty list is left alone
    for (int32_t v : {4, -2, 7, -2}) AddInteger(list, v);
    EXPECT_EQ(MinInteger(list), -2);
    // The first match wins, and -1 means absent.
    EXPECT_EQ(IndexOfInteger(list, -2), 1);
    EXPECT_EQ(IndexOfInteger(list, 9), -1);
    EXPECT_TRUE(InIntegers(7, list));
    EXPECT_FALSE(InIntegers(8, list));
    EXPECT_FALSE(AllEqual(list, -2));
    // Deletion is by index and shifts the later items down. An index of 3 in a list of three, or
    // of -1, leaves the list unchanged.
    DeleteInteger(1, list);
    EXPECT_EQ(list, (TIntegers{4, 7, -2}));
    DeleteInteger(3, list);
    DeleteInteger(-1, list);
    EXPECT_EQ(list, (TIntegers{4, 7, -2}));
    EXPECT_TRUE(AllEqual(TIntegers{3, 3}, 3));

    TRects rects;
    AddRect(rects, TRect{1, 2, 3, 4});
    EXPECT_EQ(rects, (TRects{TRect{1, 2, 3, 4}}));
    TPoints points;
    AddPoint(points, TPoint{5, 6});
    EXPECT_EQ(points, (TPoints{TPoint{5, 6}}));
}

// Right and Bottom count as inside here, unlike in Covered below.
TEST(SFunctions, PointInRectIncludesTheEdges) {
    const TRect r{10, 20, 30, 40};
    struct {
        TPoint P;
        bool In;
    } cases[] = {{{10, 20}, true}, {{30, 40}, true},  {{20, 30}, true},
                 {{9, 30}, false}, {{31, 30}, false}, {{20, 41}, false}};
    for (const auto& c : cases) EXPECT_EQ(PointInRect(r, c.P), c.In) << c.P.X << "," << c.P.Y;
}

// KovRandomize seeds the shared generator. Zero weights are never drawn, and over 10000 draws the
// counts follow the weights within 300.
TEST(SFunctions, RandomWeightedIndexFollowsTheWeights) {
    KovRandomize(1);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(RandomWeightedIndex({0, 5, 0}), 1);
    int counts[2] = {0, 0};
    for (int i = 0; i < 10000; ++i) ++counts[RandomWeightedIndex({1, 1})];
    EXPECT_NEAR(counts[0], 5000, 300);
    int weighted[3] = {0, 0, 0};
    for (int i = 0; i < 10000; ++i) ++weighted[RandomWeightedIndex({1, 0, 3})];
    EXPECT_EQ(weighted[1], 0);
    EXPECT_NEAR(weighted[2], 7500, 300);
    // The same seed gives the same choices.
    auto draw = [](uint64_t seed) {
        KovRandomize(seed);
        std::vector<int> out;
        for (int i = 0; i < 50; ++i) out.push_back(RandomWeightedIndex({3, 1, 4, 1, 5}));
        return out;
    };
    EXPECT_EQ(draw(7), draw(7));
    EXPECT_NE(draw(7), draw(8));
}

// An empty list or one of zero weights only raises KovException with the same message each time.
TEST(SFunctions, RandomWeightedIndexFailsWithoutPositiveWeight) {
    for (const TIntegers& list : {TIntegers{}, TIntegers{0}, TIntegers{0, 0, 0}}) {
        try {
            RandomWeightedIndex(list);
            ADD_FAILURE() << "no error for a list of " << list.size();
        } catch (const KovException& e) {
            EXPECT_STREQ(e.what(), "Generating integer from nul array!");
        }
    }
}

// Which of the input rectangles cover the unit square at (x, y) (right and bottom excluded).
bool Covered(const TRects& rects, int32_t x, int32_t y) {
    for (const TRect& r : rects)
        if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) return true;
    return false;
}

// Cells must not overlap and must cover exactly the union of the input (within 0..10000).
void ExpectExactCover(const TRects& input, const TRects& cells, int32_t extent) {
    // One counter per unit square of an extent-by-extent grid; each cell is clipped to the grid
    // before counting.
    std::vector<int> count(static_cast<size_t>(extent) * extent, 0);
    for (const TRect& c : cells) {
        ASSERT_LT(c.Left, c.Right);
        ASSERT_LT(c.Top, c.Bottom);
        for (int32_t y = std::max(c.Top, 0); y < std::min(c.Bottom, extent); ++y)
            for (int32_t x = std::max(c.Left, 0); x < std::min(c.Right, extent); ++x)
                ++count[static_cast<size_t>(y) * extent + x];
    }
    for (int32_t y = 0; y < extent; ++y)
        for (int32_t x = 0; x < extent; ++x) {
            int n = count[static_cast<size_t>(y) * extent + x];
            ASSERT_LE(n, 1) << "overlap at " << x << "," << y;
            // A square counted once must lie in some input rectangle, and every covered square
            // must be counted, so both holes and spill fail.
            ASSERT_EQ(n == 1, Covered(input, x, y)) << "at " << x << "," << y;
        }
}

// The result is appended to the output rather than replacing it, and a lone rectangle comes back
// as it is.
TEST(SFunctions, SplitRectsOfOneRectangleIsThatRectangle) {
    TRects out{TRect{1, 1, 2, 2}};
    SplitRects(out, {TRect{10, 10, 20, 20}});
    EXPECT_EQ(out, (TRects{TRect{1, 1, 2, 2}, TRect{10, 10, 20, 20}}));  // appended
    TRects none;
    SplitRects(none, {});
    EXPECT_TRUE(none.empty());
}

// Two overlapping squares are cut at every edge into seven cells. The cells are listed band by
// band from the top, and left to right within each band.
TEST(SFunctions, SplitRectsKeepsItsCellOrder) {
    TRects out;
    SplitRects(out, {TRect{0, 0, 20, 20}, TRect{10, 10, 30, 30}});
    EXPECT_EQ(out, (TRects{TRect{0, 0, 10, 10}, TRect{10, 0, 20, 10}, TRect{0, 10, 10, 20},
                           TRect{10, 10, 20, 20}, TRect{20, 10, 30, 20}, TRect{10, 20, 20, 30},
                           TRect{20, 20, 30, 30}}));
}

TEST(SFunctions, SplitRectsCoversTheUnionOfRandomSetsExactly) {
    std::mt19937 random(12345);
    const int32_t extent = 120;
    // Gives a coordinate from 0 to below - 1.
    auto coord = [&](int32_t below) { return static_cast<int32_t>(random() % below); };
    for (int size = 1; size <= 100; ++size) {
        TRects input;
        for (int i = 0; i < size; ++i) {
            int32_t left = coord(extent - 1), top = coord(extent - 1);
            // Each rectangle is at least one unit wide and high and ends no further than extent.
            input.push_back(
                TRect{left, top, left + 1 + coord(extent - left), top + 1 + coord(extent - top)});
        }
        TRects cells;
        SplitRects(cells, input);
        SCOPED_TRACE("rectangles: " + std::to_string(size));
        ExpectExactCover(input, cells, extent);
        // Stopping at the first failing set keeps one fault from being reported a hundred times.
        if (HasFatalFailure()) return;
    }
}

TEST(SFunctions, SplitRectsHandlesManyDisjointAndEmptyRectangles) {
    // 40 separate squares: with one mask bit per rectangle modulo 32 the 32nd would be lost and
    // squares 0 and 32 would cover each other's rows and columns.
    TRects input;
    for (int32_t i = 0; i < 40; ++i) input.push_back(TRect{i * 3, i * 3, i * 3 + 2, i * 3 + 2});
    // Empty and inverted rectangles cover nothing.
    input.push_back(TRect{5, 5, 5, 50});
    input.push_back(TRect{60, 60, 50, 70});
    TRects cells;
    SplitRects(cells, input);
    // Each of the 40 squares yields one cell, and the empty and inverted rectangles yield none.
    EXPECT_EQ(cells.size(), 40u);
    ExpectExactCover(input, cells, 125);
    // Coordinates outside 0..10000 are not covered.
    TRects clipped;
    // The first rectangle loses what lies below 0 and comes back as two cells. The second is cut
    // off at x = 10000.
    SplitRects(clipped, {TRect{-10, -10, 20, 10}, TRect{9990, 0, 12000, 5}});
    EXPECT_EQ(clipped, (TRects{TRect{0, 5, 20, 10}, TRect{0, 0, 20, 5}, TRect{9990, 0, 10000, 5}}));
}

// A missing folder raises KovException instead of giving zero.
TEST(SFunctions, DiskFreeSpaceOfAnExistingFolderAndAMissingOne) {
    EXPECT_GT(DiskFreeSpace("."), 0u);
    EXPECT_THROW(DiskFreeSpace("/no/such/folder/anywhere"), KovException);
}

}  // namespace
