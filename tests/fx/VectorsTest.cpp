/*
 * Checks the vector and matrix helpers against hand-worked values: StrToVect parsing, arithmetic
 * limited to the first dim components, 4x4 products on row vectors and the axis-matrix layout, 3x3
 * matrix times vector, RotateVector in one to three dimensions, and cubic Bezier values, halving
 * and lengths. Expected values are written inline, and EXPECT_VECT_NEAR allows a float tolerance
 * wherever sines and cosines enter.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "FxTestSupport.h"
#include "fx/Vectors.h"

TEST(StrToVect, ReadsOneToThreeNumbersInParentheses) {
    // Each case pairs an input with the expected vector; components the text leaves out are
    // expected as 0, and spaces, a sign, an exponent and a bare leading or trailing point are all
    // accepted.
    struct {
        const char* Text;
        TVector3 Value;
    } cases[] = {
        {"(10, 20)", {10, 20, 0}},
        {"(1.5, 0, -3)", {1.5f, 0, -3}},
        {"(7)", {7, 0, 0}},
        {"  ( 1 ,2 )  ", {1, 2, 0}},
        {"(+2, 1e2)", {2, 100, 0}},
        {"4, 5", {4, 5, 0}},
        {"(-0.25,.5,3.)", {-0.25f, 0.5f, 3}},
        {"(1,2", {1, 2, 0}},  // to the end without ")"
    };
    // Streaming the text names the failing case in the test output.
    for (const auto& c : cases) EXPECT_EQ(StrToVect(c.Text), c.Value) << c.Text;
}

TEST(StrToVect, RejectsOtherPartCountsAndMalformedNumbers) {
    // Four parts must throw, and the message must contain the quoted input with this exact
    // wording.
    ExpectErrorContaining([] { StrToVect("(1, 2, 3, 4)"); },
                          "[StrToVect]: \"(1, 2, 3, 4)\" string-to-vector convertation failed");
    // A word, a semicolon, empty parentheses, a trailing comma, an empty string and a number with
    // two points must each throw.
    for (const char* bad : {"(1, abc)", "(1,5;2)", "()", "(1,)", "", "(1.5.2)"})
        EXPECT_THROW(StrToVect(bad), std::exception) << bad;
    // A decimal comma is a separator of components, never part of a number.
    EXPECT_EQ(StrToVect("(1,5)"), (TVector3{1, 5, 0}));
}

TEST(Vectors, RoutinesWorkOnTheFirstDimComponentsOnly) {
    // With a = (3,4,12), two dimensions give sqrt(9+16) = 5 and three give sqrt(9+16+144) = 13.
    TVector3 a{3, 4, 12}, b{1, 1, 1};
    EXPECT_FLOAT_EQ(VectLength(a, 2), 5);
    EXPECT_FLOAT_EQ(VectLength(a, 3), 13);
    // One dimension squares only x: 3 * 3 = 9.
    EXPECT_FLOAT_EQ(VectLength2(a, 1), 9);
    // The z parts are ignored: 3*1 + 4*1 = 7.
    EXPECT_FLOAT_EQ(VectDot(a, b, 2), 7);
    // Components past dim come back as 0, so z is 0 and not 13.
    EXPECT_EQ(VectAdd(a, b, 2), (TVector3{4, 5, 0}));
    EXPECT_EQ(VectSub(a, b, 3), (TVector3{2, 3, 11}));
    EXPECT_EQ(VectScale(a, 2, 1), (TVector3{6, 0, 0}));
    // Halfway from b to a: (1+3)/2 = 2, (1+4)/2 = 2.5 and (1+12)/2 = 6.5.
    EXPECT_EQ(VectLerp(b, a, 0.5f, 3), (TVector3{2, 2.5f, 6.5f}));
    EXPECT_EQ(VectCross({1, 0, 0}, {0, 1, 0}), (TVector3{0, 0, 1}));
    // (3,4) divided by its length 5 gives (0.6, 0.8).
    EXPECT_VECT_NEAR(VectNormalize(a, 2), 0.6f, 0.8f, 0, 1e-6f);
    // A length of 1e-7 is expected to normalise to the zero vector rather than to a unit vector.
    EXPECT_EQ(VectNormalize({0, 0, 1e-7f}, 3), (TVector3{0, 0, 0}));
    EXPECT_EQ(VectNormalize({0, 0, 0}, 3), (TVector3{0, 0, 0}));
}

TEST(Matrices, ProductsApplyTheLeftMatrixFirstToRowVectors) {
    // A quarter turn about Z with no translation; the second matrix uses angle 0, so it only moves
    // by 10 along x.
    TMatrix4 turn = AxisMatrix('Z', kPi / 2, {});
    TMatrix4 move = AxisMatrix('x', 0, {10, 0, 0});
    TVector3 p{1, 0, 0};
    // Turning first: (1,0,0) -> (0,1,0), then moved.
    EXPECT_VECT_NEAR(PointTimesMatrix(p, MatrixMultiply(turn, move)), 10, 1, 0, 1e-5f);
    // Moving first: (11,0,0), then turned.
    EXPECT_VECT_NEAR(PointTimesMatrix(p, MatrixMultiply(move, turn)), 0, 11, 0, 1e-5f);
    // Applying turn and then move one after the other matches MatrixMultiply(turn, move), so the
    // left matrix acts first.
    EXPECT_VECT_NEAR(PointTimesMatrix(PointTimesMatrix(p, turn), move), 10, 1, 0, 1e-5f);
    TMatrix4 identity = IdentityMatrix4();
    // Multiplying by the identity must leave every one of the 16 entries unchanged.
    TMatrix4 same = MatrixMultiply(turn, identity);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_FLOAT_EQ(same.M[i][j], turn.M[i][j]);
}

TEST(Matrices, AxisMatricesHoldTheDocumentedRotationBlocks) {
    float c = std::cos(0.3f), s = std::sin(0.3f);
    struct {
        char Axis;
        // The expected upper 3x3 block for each axis at 0.3 radians; the lower-case 'y' case
        // expects the same kind of block as the upper-case letters.
        float Block[3][3];
    } cases[] = {
        {'X', {{1, 0, 0}, {0, c, s}, {0, -s, c}}},
        {'y', {{c, 0, -s}, {0, 1, 0}, {s, 0, c}}},
        {'Z', {{c, s, 0}, {-s, c, 0}, {0, 0, 1}}},
    };
    for (const auto& cs : cases) {
        // The translation (4,5,6) is expected in the bottom row, with 0 in the last column of the
        // top three rows and 1 at M[3][3].
        TMatrix4 m = AxisMatrix(cs.Axis, 0.3f, {4, 5, 6});
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) EXPECT_FLOAT_EQ(m.M[i][j], cs.Block[i][j]) << cs.Axis;
            EXPECT_EQ(m.M[i][3], 0) << cs.Axis;
        }
        EXPECT_EQ(m.M[3][0], 4);
        EXPECT_EQ(m.M[3][1], 5);
        EXPECT_EQ(m.M[3][2], 6);
        EXPECT_EQ(m.M[3][3], 1);
    }
}

TEST(Matrices, ThreeByThreeTimesVectorSumsAlongRows) {
    TMatrix3 m = IdentityMatrix3();
    m.M[0][1] = 2;  // x' = x + 2y
    // With x' = x + 2y the result is 1 + 2*3 = 7, and y and z pass through unchanged.
    EXPECT_EQ(MatrixTimesVector(m, {1, 3, 5}, 3), (TVector3{7, 3, 5}));
    // With dim 2, z comes back as 0 instead of 5.
    EXPECT_EQ(MatrixTimesVector(m, {1, 3, 5}, 2), (TVector3{7, 3, 0}));
}

TEST(RotateVector, TurnsInEachDimension) {
    // In one dimension only x is kept and scaled by cos(pi/3): 2 * 0.5 = 1, while y and z become
    // 0.
    EXPECT_VECT_NEAR(RotateVector({2, 9, 9}, {}, 1, kPi / 3), 1, 0, 0, 1e-6f);
    // In two dimensions a quarter turn takes (1,0) to (0,-1), the opposite sense to the 3D turn
    // about +z below.
    EXPECT_VECT_NEAR(RotateVector({1, 0, 0}, {}, 2, kPi / 2), 0, -1, 0, 1e-6f);
    // About z by a quarter turn, keeping z; the axis need not be normalised.
    EXPECT_VECT_NEAR(RotateVector({1, 0, 5}, {0, 0, 1}, 3, kPi / 2), 0, 1, 5, 1e-5f);
    EXPECT_VECT_NEAR(RotateVector({1, 0, 5}, {0, 0, 7}, 3, kPi / 2), 0, 1, 5, 1e-5f);
    // A zero axis turns nothing.
    EXPECT_VECT_NEAR(RotateVector({1, 2, 3}, {}, 3, 1.0f), 1, 2, 3, 1e-6f);
}

TEST(Bezier, ValuesHalvesAndLengths) {
    // The arguments are the four control values and t; the ends return the first and last values
    // exactly.
    EXPECT_FLOAT_EQ(BezierValue(0, 0, 10, 10, 0), 0);
    EXPECT_FLOAT_EQ(BezierValue(0, 0, 10, 10, 0.5f), 5);
    EXPECT_FLOAT_EQ(BezierValue(0, 0, 10, 10, 1), 10);
    // At t = 0.5 the weights are 1/8, 3/8, 3/8, 1/8: (0 + 3*4 + 3*4 + 0) / 8 = 3.
    EXPECT_FLOAT_EQ(BezierValue(0, 4, 4, 0, 0.5f), 3);

    TBezierCurve curve{{{0, 0, 0}, {0, 10, 0}, {20, 10, 0}, {20, 0, 0}}};
    TBezierCurve first, second;
    // The halves must meet at the curve's midpoint: x from (0,0,20,20) gives 10 and y from
    // (0,10,10,0) gives 7.5.
    BezierHalve(curve, 2, first, second);
    EXPECT_EQ(first.P[0], curve.P[0]);
    EXPECT_EQ(second.P[3], curve.P[3]);
    EXPECT_EQ(first.P[3], second.P[0]);
    EXPECT_FLOAT_EQ(first.P[3].X, BezierValue(0, 0, 20, 20, 0.5f));
    EXPECT_FLOAT_EQ(first.P[3].Y, BezierValue(0, 10, 10, 0, 0.5f));

    TBezierCurve straight{{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}};
    // Evenly spaced controls on one line give a straight segment of length exactly 3.
    EXPECT_FLOAT_EQ(BezierLength(straight, 2, 1e-6f), 3);
    // The usual cubic quarter circle of radius 100 is a little longer than a quarter of 2 pi r.
    const float k = 55.228475f;
    // k = 100 * 0.55228475 is the usual control distance for a cubic quarter circle; a quarter of
    // 2 * pi * 100 is about 157.08, and the allowed error is 0.05.
    TBezierCurve quarter{{{100, 0, 0}, {100, k, 0}, {k, 100, 0}, {0, 100, 0}}};
    EXPECT_NEAR(BezierLength(quarter, 2, 1e-6f), 157.08f, 0.05f);
}

TEST(Bezier, LengthOfHugeCurvesEndsAndStaysFinite) {
    // Squared distances of about 1e60 would exceed the float range of about 3.4e38, but the length
    // must still come back finite.
    TBezierCurve huge{{{-1e30f, 0, 0}, {0, 3e30f, 0}, {2e30f, -1e30f, 0}, {3e30f, 0, 0}}};
    float length = BezierLength(huge, 3, 1e-6f);
    EXPECT_TRUE(std::isfinite(length));
    // A curve is never shorter than its chord, which runs from x = -1e30 to 3e30, hence the 4e30
    // bound.
    EXPECT_GT(length, 4e30f);
}
