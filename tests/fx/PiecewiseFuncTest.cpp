/*
 * Builds TKovPiecewiseFunc paths from small scripts and samples them with GetValue at times in
 * milliseconds. The scripts use Set statements, Path point lists with per-node markers, timings,
 * corrections and angles, and Ending modes. The Path helper sets the dimension, runs the script
 * and keeps each function alive so that tests can hold references. The tests check piece kinds,
 * durations, lengths, Bezier handle geometry, closed paths, moving points through parameters, and
 * copying. They also check that malformed scripts still give finite, non-throwing values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "FxTestSupport.h"
#include "fx/PiecewiseFunc.h"

namespace {
// Wraps the out-parameter GetValue so that expectations can compare a returned vector.
TVector3 ValueAt(const TKovPiecewiseFunc& f, uint32_t time) {
    TVector3 v;
    f.GetValue(time, v);
    return v;
}

// One linear piece lasting 1 s from x = 970 to x = 629, so its length is 341 and its midpoint x is
// 799.5.
const char* kStraightPath = "Set Linear; Set Timing 1; Path (970,399) (629,399); ";

// A function running the script; it lives until the test program ends.
TKovPiecewiseFunc& Path(const std::string& script, int dim = 2) {
    // Holding unique_ptrs keeps each function at a fixed address while the vector grows, so
    // references returned earlier stay valid.
    static std::vector<std::unique_ptr<TKovPiecewiseFunc>> made;
    made.push_back(std::make_unique<TKovPiecewiseFunc>());
    TKovPiecewiseFunc& f = *made.back();
    // The dimension is set before the script runs, so points are read with that many coordinates.
    f.SetDim(dim);
    f.RunScript(script);
    return f;
}

bool Finite(const TVector3& v) {
    return std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z);
}
}  // namespace

TEST(MotionScript, StraightPathWalksItsPieceThenStops) {
    // "Ending Stop" without a value leaves the stop value at zero, which is why time 1001 gives
    // the origin.
    TKovPiecewiseFunc& f = Path(std::string(kStraightPath) + "Ending Stop;");
    ASSERT_EQ(f.Pieces.size(), 1u);
    EXPECT_EQ(f.Pieces[0].Kind, pkStraight);
    EXPECT_EQ(f.Pieces[0].Duration, 1000);
    EXPECT_EQ(f.TotalDuration, 1000);
    EXPECT_FLOAT_EQ(f.TotalLength, 341);
    EXPECT_EQ(f.VertexCount, 2);
    EXPECT_EQ(ValueAt(f, 0), (TVector3{970, 399, 0}));
    // At 500 of 1000 ms the point is halfway: 970 - 341 * 0.5 = 799.5.
    EXPECT_EQ(ValueAt(f, 500), (TVector3{799.5f, 399, 0}));
    EXPECT_EQ(ValueAt(f, 1000), (TVector3{629, 399, 0}));
    EXPECT_EQ(ValueAt(f, 1001), (TVector3{0, 0, 0}));
}

// Loop restarts from the start each 1000 ms: at 2250 it is 250 ms in, so 970 - 341 * 0.25 =
// 884.75. Reverse walks back after the end: at 1250 it is 250 ms back from 629, so 714.25. It is
// at the start at 2000 and at the end again at 3000. The stop endings hold their value only after
// the walk is over. Stop (5, 6, 7) in two dimensions keeps (5, 6), keywords ignore case, and an
// unknown ending gives zero.
TEST(MotionScript, EachEndingModeAfterTheEnd) {
    struct {
        const char* Ending;
        uint32_t Time;
        TVector3 Value;
    } cases[] = {
        {"Ending Loop;", 1500, {799.5f, 399, 0}},
        {"Ending Loop;", 2000, {970, 399, 0}},
        {"Ending Loop;", 2250, {884.75f, 399, 0}},
        {"Ending Reverse;", 1500, {799.5f, 399, 0}},
        {"Ending Reverse;", 1250, {714.25f, 399, 0}},
        {"Ending Reverse;", 2000, {970, 399, 0}},
        {"Ending Reverse;", 3000, {629, 399, 0}},
        {"Ending ReverseStop (1, 2);", 1500, {799.5f, 399, 0}},
        {"Ending ReverseStop (1, 2);", 2000, {970, 399, 0}},
        {"Ending ReverseStop (1, 2);", 2001, {1, 2, 0}},
        {"Ending Stop (5, 6, 7);", 1001, {5, 6, 0}},
        {"ending STOP(5,6);", 1001, {5, 6, 0}},
        // Without a value a stop ending changes nothing: the loop stays.
        {"Ending Loop; Ending Stop;", 1500, {799.5f, 399, 0}},
        {"Ending Loop; Ending ReverseStop ();", 1500, {799.5f, 399, 0}},
        {"Ending Sideways;", 1001, {0, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ValueAt(Path(std::string(kStraightPath) + c.Ending), c.Time), c.Value)
            << c.Ending << " at " << c.Time;
}

// A plain timing is in seconds and is turned into rounded milliseconds. A value with a leading "+"
// is a speed in length per millisecond: 100 / 0.5 = 200 ms. A quoted timing before a point applies
// to that node, with the "+" inside or outside the quotes. 0.0625 s is 62.5 ms, which rounds to
// 62, and 0.1875 s rounds to 188. Text that is not a number gives 0, and 1e12 s is clamped to the
// int32 maximum.
TEST(MotionScript, TimingsInSecondsOrAsSpeeds) {
    struct {
        const char* Script;
        int32_t Duration;
    } cases[] = {
        {"Set Linear; Set Timing 0.3 ; Path (0,0) (100,0);", 300},
        {"Set Linear; Set Timing +0.5; Path (0,0) (100,0);", 200},
        {"Set Linear; Path (0,0) \"+0.5\" (100,0);", 200},
        {"Set Linear; Path (0,0) +\"0.5\" (100,0);", 200},
        {"Set Linear; Path (0,0) \"2.5\" (100,0);", 2500},
        // Halves of milliseconds round to even.
        {"Set Linear; Set Timing 0.0625; Path (0,0) (100,0);", 62},
        {"Set Linear; Set Timing 0.1875; Path (0,0) (100,0);", 188},
        {"Set Linear; Set Timing +0; Path (0,0) (100,0);", 0},
        {"Set Linear; Set Timing abc; Path (0,0) (100,0);", 0},
        {"Set Linear; Set Timing 1e12; Path (0,0) (100,0);", 2147483647},
    };
    for (const auto& c : cases) {
        TKovPiecewiseFunc& f = Path(c.Script);
        ASSERT_EQ(f.Pieces.size(), 1u) << c.Script;
        EXPECT_EQ(f.Pieces[0].Duration, c.Duration) << c.Script;
        EXPECT_EQ(f.TotalDuration, c.Duration) << c.Script;
    }
}

// With total duration 0, time 0 still gives zero, and any later time gives the stop value or zero,
// never a NaN from dividing by the duration. A default-constructed function with no pieces gives
// zero at all times.
TEST(MotionScript, ZeroDurationPathsGiveZeroThenTheEndValueWithoutDividingByZero) {
    for (const char* ending : {"Ending Stop (3,4);", "Ending Loop;", "Ending Reverse;"}) {
        TKovPiecewiseFunc& f =
            Path(std::string("Set Linear; Set Timing 0; Path (10,10) (20,0);") + ending);
        EXPECT_EQ(f.TotalDuration, 0);
        EXPECT_EQ(ValueAt(f, 0), (TVector3{0, 0, 0})) << ending;
        TVector3 later = ValueAt(f, 5);
        EXPECT_TRUE(Finite(later)) << ending;
        TVector3 expected = f.Ending == peStop ? TVector3{3, 4, 0} : TVector3{};
        EXPECT_EQ(later, expected) << ending;
    }
    TKovPiecewiseFunc empty;
    EXPECT_EQ(ValueAt(empty, 0), (TVector3{}));
    EXPECT_EQ(ValueAt(empty, 100), (TVector3{}));
}

TEST(MotionScript, SeveralPiecesAreWalkedInOrder) {
    // Each of the two pieces takes 500 ms, so 750 is halfway along the second piece: (10, 10).
    TKovPiecewiseFunc& f = Path("Set Linear; Set Timing 0.5; Path (0,0) (10,0) (10,20);");
    ASSERT_EQ(f.Pieces.size(), 2u);
    EXPECT_EQ(f.VertexCount, 3);
    EXPECT_EQ(ValueAt(f, 250), (TVector3{5, 0, 0}));
    EXPECT_EQ(ValueAt(f, 500), (TVector3{10, 0, 0}));
    EXPECT_EQ(ValueAt(f, 750), (TVector3{10, 10, 0}));
    // A later Path statement appends to the same path.
    f.RunScript("Path (10,20) (0,20);");
    EXPECT_EQ(f.Pieces.size(), 3u);
    EXPECT_EQ(f.VertexCount, 4);
    // The appended piece runs from 1000 to 1500 ms, so 1250 is its midpoint (5, 20).
    EXPECT_EQ(ValueAt(f, 1250), (TVector3{5, 20, 0}));
}

TEST(MotionScript, NodesTakeTheirOwnMarkersAndSettings) {
    // A ".." before a node makes its piece Bezier and "--" makes it straight, whatever the current
    // Set kind is. A later Set Bezier affects only later Path statements.
    TKovPiecewiseFunc& f = Path(
        "Set Linear; Path (0,0) (10,0) .. (20,0) -- (30,0); Set Bezier;"
        "Path (0,5) (1,5);");
    ASSERT_EQ(f.Pieces.size(), 4u);
    EXPECT_EQ(f.Pieces[0].Kind, pkStraight);
    EXPECT_EQ(f.Pieces[1].Kind, pkBezier);
    EXPECT_EQ(f.Pieces[2].Kind, pkStraight);
    EXPECT_EQ(f.Pieces[3].Kind, pkBezier);
    // Missing coordinates are 0; a third one is read in three dimensions.
    TKovPiecewiseFunc& g = Path("Set Linear; Path (1) (2,3,4);", 3);
    EXPECT_EQ(g.Pieces[0].P0, (TVector3{1, 0, 0}));
    EXPECT_EQ(g.Pieces[0].P3, (TVector3{2, 3, 4}));
}

TEST(MotionScript, BezierPathPassesItsPointsWithAlignedHandles) {
    // Without Set Linear or Set Timing, pieces are Bezier and take 1 s each, so the points are
    // reached at 0, 1000 and 2000 ms.
    TKovPiecewiseFunc& f = Path("Path (0,0) (100,0) (200,100);");
    ASSERT_EQ(f.Pieces.size(), 2u);
    const TKovPiece& in = f.Pieces[0];
    const TKovPiece& out = f.Pieces[1];
    EXPECT_EQ(in.Kind, pkBezier);
    EXPECT_EQ(ValueAt(f, 0), (TVector3{0, 0, 0}));
    EXPECT_EQ(ValueAt(f, 1000), (TVector3{100, 0, 0}));
    EXPECT_EQ(ValueAt(f, 2000), (TVector3{200, 100, 0}));
    // Handles at the middle point: 0.4 of each chord, on one line through the point.
    TVector3 h1 = VectSub(in.P2, in.P3, 2), h2 = VectSub(out.P1, out.P0, 2);
    EXPECT_NEAR(VectLength(h1, 2), 40, 1e-3);
    EXPECT_NEAR(VectLength(h2, 2), 0.4 * std::sqrt(2.0) * 100, 1e-3);
    EXPECT_NEAR(h1.X * h2.Y - h1.Y * h2.X, 0, 1e-2);
    EXPECT_LT(VectDot(h1, h2, 2), 0);
    // The free start mirrors the first piece's end handle across the chord's normal.
    EXPECT_NEAR(in.P1.X, 100 - in.P2.X, 1e-3);
    EXPECT_NEAR(in.P1.Y, in.P2.Y, 1e-3);
    // The lengths follow the curves.
    EXPECT_GT(in.Length, 100);
    EXPECT_NEAR(f.TotalLength, in.Length + out.Length, 1e-3);
}

TEST(MotionScript, CorrectionsAndAnglesShapeTheHandles) {
    // A straight line through the middle point: handles 0.4 x chord x correction.
    TKovPiecewiseFunc& f = Path("Path (0,0) (100,0) {2, 0.5} (200,0);");
    EXPECT_VECT_NEAR(f.Pieces[0].P2, 20, 0, 0, 1e-3f);
    EXPECT_VECT_NEAR(f.Pieces[1].P1, 120, 0, 0, 1e-3f);
    // Angles in degrees turn the handles.
    TKovPiecewiseFunc& g = Path("Path (0,0) (100,0) [90] (200,0);");
    EXPECT_VECT_NEAR(g.Pieces[0].P2, 100, 40, 0, 1e-3f);
    EXPECT_VECT_NEAR(g.Pieces[1].P1, 100, -40, 0, 1e-3f);
    // The settings statements do the same for every following node.
    TKovPiecewiseFunc& h = Path(
        "Set PosCorrectionFirst 2; Set PosCorrectionSecond 0.5;"
        "Path (0,0) (100,0) (200,0);");
    EXPECT_VECT_NEAR(h.Pieces[0].P2, 20, 0, 0, 1e-3f);
    EXPECT_VECT_NEAR(h.Pieces[1].P1, 120, 0, 0, 1e-3f);
}

TEST(MotionScript, ClosedPathsJoinTheirFirstPoint) {
    // Ending on the first point closes the path: there are 3 pieces but only 3 vertices. Point 0
    // then has the last piece (2) as its incoming piece and piece 0 as its outgoing one.
    TKovPiecewiseFunc& f = Path("Set Linear; Path (0,0) (10,0) (10,10) (0,0);");
    EXPECT_EQ(f.Pieces.size(), 3u);
    EXPECT_EQ(f.VertexCount, 3);
    std::vector<TKovPathPoint> points = f.PathPoints();
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0].In, 2);
    EXPECT_EQ(points[0].Out, 0);
    // Moving the first point moves the end of the last piece with it.
    const float to[] = {-5, -5};
    f.SetParam(1, to);
    EXPECT_EQ(f.Pieces[0].P0, (TVector3{-5, -5, 0}));
    EXPECT_EQ(f.Pieces[2].P3, (TVector3{-5, -5, 0}));
    EXPECT_EQ(f.VertexCount, 3);
    // A closed Bezier loop gets smooth handles everywhere and stays finite.
    TKovPiecewiseFunc& loop = Path("Path (0,0) (100,0) (100,100) (0,0); Ending Loop;");
    // Samples seven loop periods of 3 s each, every 250 ms, across the join where the loop closes.
    for (uint32_t t = 0; t < 7000; t += 250) EXPECT_TRUE(Finite(ValueAt(loop, t))) << t;
}

TEST(PathParams, PointNumbersInBracketsMoveJointsAndEnds) {
    // Parameter names are "Point[n]" or "[n]" with n counted from 1, and "Weight" maps to 0. Index
    // 0, a non-number, an unclosed bracket and a missing bracket all throw.
    TKovPiecewiseFunc& f = Path("Set Linear; Path (0,0) (10,0) (20,0);");
    EXPECT_EQ(f.GetParamIdx("Point[2]"), 2);
    EXPECT_EQ(f.GetParamIdx("[3]"), 3);
    EXPECT_EQ(f.GetParamIdx("Weight"), 0);
    // A point the path does not have yet is a name all the same: a glide gets its path later.
    EXPECT_EQ(f.GetParamIdx("Point[4]"), 4);
    for (const char* bad : {"Point[0]", "Point[x]", "Point[", "Point"})
        EXPECT_THROW(f.GetParamIdx(bad), std::exception) << bad;
    const float joint[] = {10, 5};
    // Moving a joint changes the end of one piece and the start of the next, and lengths are
    // recomputed: sqrt(10^2 + 5^2) = sqrt(125).
    f.SetParamByName("Point[2]", joint);
    EXPECT_EQ(f.Pieces[0].P3, (TVector3{10, 5, 0}));
    EXPECT_EQ(f.Pieces[1].P0, (TVector3{10, 5, 0}));
    EXPECT_EQ(ValueAt(f, 1000), (TVector3{10, 5, 0}));
    EXPECT_FLOAT_EQ(f.Pieces[0].Length, std::sqrt(125.0f));
    const float end[] = {30, 0};
    f.SetParam(3, end);
    EXPECT_EQ(ValueAt(f, 2000), (TVector3{30, 0, 0}));
    ExpectErrorContaining([&] { f.SetParam(4, end); }, "parameter index 4");
}

TEST(MotionScript, TextOutsideTheGrammarIsSkippedAndNeverBreaksValues) {
    // Each script is run in one, two and three dimensions and sampled at times including well past
    // the end. Only a nonnegative duration and calls that return are required, because the values
    // from such scripts are not defined by the grammar.
    const char* scripts[] = {
        "Path (1,2;",
        "Path (1,2) (3;",
        "Path ((((;",
        "Path (0,0) (0,0) (0,0);",
        "Set Timing abc; Path (0,0)(1,1);",
        "Fly (1,2) (3,4);",
        "Path (0,0) (5,5)",
        ";;;;",
        "Set; Path; Ending;",
        "Path (0,0) [1e38] {1e38} (1,1) (2,0);",
        "Path (0,0) \"+1e-30\" (1e30,1e30) (-1e30,0);",
        "Set FirstAngle 30; Set SecondAngle -45; Path (0,0) (100,50) (0,100) (50,0);",
        "Path (1e38,1e38) (-1e38,-1e38) (1e38,-1e38);",
    };
    for (const char* script : scripts) {
        for (int dim = 1; dim <= 3; ++dim) {
            TKovPiecewiseFunc& f = Path(script, dim);
            EXPECT_GE(f.TotalDuration, 0) << script;
            for (uint32_t t : {0u, 1u, 500u, 1000u, 2500u, 100000u}) ValueAt(f, t);
        }
    }
    EXPECT_EQ(Path("Path (1,2;").Pieces.size(), 0u);
    // The points before an unclosed point still form a piece, while a single unclosed point forms
    // none.
    EXPECT_EQ(Path("Path (1,2) (3;").Pieces.size(), 1u);
    EXPECT_EQ(Path("Path (0,0) (5,5)").Pieces.size(), 0u);  // no ";": not a statement
    TKovPiecewiseFunc& zero = Path("Path (0,0) (0,0) (0,0);");
    for (uint32_t t : {0u, 500u, 1500u}) EXPECT_TRUE(Finite(ValueAt(zero, t))) << t;
}

TEST(PiecewiseFunc, AssignCopiesThePathAndItsSettings) {
    // Two pieces of 0.25 s give 500 ms. Under Loop, time 600 wraps to 100 ms, and the copy must
    // match the source there.
    TKovPiecewiseFunc& source = Path("Set Timing 0.25; Path (0,0) (10,0) (10,10); Ending Loop;");
    TKovPiecewiseFunc copy;
    ASSERT_TRUE(copy.Assign(&source));
    EXPECT_EQ(copy.Pieces.size(), 2u);
    EXPECT_EQ(copy.TotalDuration, 500);
    EXPECT_EQ(copy.Ending, peLoop);
    EXPECT_EQ(copy.Settings.Timing, 0.25f);
    EXPECT_EQ(ValueAt(copy, 600), ValueAt(source, 600));
}
