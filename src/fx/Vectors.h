#pragma once
// Vector and matrix arithmetic of the effect engine, the vector text form of effect files and the
// cubic Bezier routines of path functions.
//
// Vectors have one to three used components (Dim); routines work on the first Dim only and leave
// the others zero in their results. Matrices are rows of 32-bit floats and vectors are row
// vectors: p becomes p * M, so in a product A * B the transformation A acts first.
#include <cstdint>
#include <string_view>

struct TVector3 {
    float X = 0;
    float Y = 0;
    float Z = 0;

    float operator[](int i) const { return i == 0 ? X : (i == 1 ? Y : Z); }
    float& operator[](int i) { return i == 0 ? X : (i == 1 ? Y : Z); }
    friend bool operator==(const TVector3&, const TVector3&) = default;
};

struct TMatrix3 {
    float M[3][3] = {};
};

// The fourth row holds the translation.
struct TMatrix4 {
    float M[4][4] = {};
};

inline constexpr float kPi = 3.14159265358979323846f;

// A double as a float, infinite beyond the float range (a plain conversion would be undefined).
float NarrowToFloat(double d);

float VectLength(const TVector3& v, int dim);
float VectLength2(const TVector3& v, int dim);
float VectDot(const TVector3& a, const TVector3& b, int dim);
TVector3 VectAdd(const TVector3& a, const TVector3& b, int dim);
TVector3 VectSub(const TVector3& a, const TVector3& b, int dim);
TVector3 VectScale(const TVector3& v, float factor, int dim);
// a + x * (b - a)
TVector3 VectLerp(const TVector3& a, const TVector3& b, float x, int dim);
TVector3 VectCross(const TVector3& a, const TVector3& b);
// v / |v|, or the zero vector when |v| is below 1e-6.
TVector3 VectNormalize(const TVector3& v, int dim);
// Distance of two points at most 1e-6: the same point of a path.
bool SamePoint(const TVector3& a, const TVector3& b, int dim);

TMatrix3 IdentityMatrix3();
TMatrix4 IdentityMatrix4();
// out_i = sum over j of M[i][j] * v_j.
TVector3 MatrixTimesVector(const TMatrix3& m, const TVector3& v, int dim);
// The row vector (x, y, z, 1) times m, translation included.
TVector3 PointTimesMatrix(const TVector3& p, const TMatrix4& m);
TMatrix4 MatrixMultiply(const TMatrix4& a, const TMatrix4& b);

// Rotation about the axis 'X', 'Y' or 'Z' (either case) by angle radians, then the translation.
TMatrix4 AxisMatrix(char axis, float angle, const TVector3& translation);
// Dim 1: x * cos; Dim 2: (x cos + y sin, -x sin + y cos); Dim 3: about the (normalised) axis.
TVector3 RotateVector(const TVector3& v, const TVector3& axis, int dim, float angle);

// The cubic Bezier of one component at u.
float BezierValue(float p0, float p1, float p2, float p3, float u);

struct TBezierCurve {
    TVector3 P[4];
};

// The two halves at u = 0.5 (de Casteljau).
void BezierHalve(const TBezierCurve& curve, int dim, TBezierCurve& first, TBezierCurve& second);
// Length by halving until the control polygon and the chord differ by at most tolerance.
float BezierLength(const TBezierCurve& curve, int dim, float tolerance);

// A vector text such as "(10, 20)" or "(1.5, 0, -3)": one to three numbers with "." as decimal
// separator. Missing components are 0. Throws a KovException for any other number of parts or a
// malformed number.
TVector3 StrToVect(std::string_view s);
