/*
 * Float vector and matrix helpers shared by the path, rotation and expression code. The vector
 * functions act on the first dim components, with dim clamped to 1..3; the results they build
 * leave the other components as a default TVector3 has them. Matrices follow two conventions:
 * MatrixTimesVector multiplies a column vector, while PointTimesMatrix treats a point as a row
 * vector with an implied fourth coordinate of 1, matching AxisMatrix and the products built from
 * it. The Bezier helpers evaluate, halve and measure cubic curves, measuring length by recursive
 * halving in double.
 */
#include "fx/Vectors.h"

#include <cmath>
#include <limits>
#include <string>

#include "data/KovLog.h"
#include "data/KovStrings.h"
#include "fx/Base.h"

namespace {
// A dim below 1 acts as 1 and one above 3 acts as 3, so the loops never index past Z.
int ClampDim(int dim) {
    return dim < 1 ? 1 : (dim > 3 ? 3 : dim);
}
}  // namespace

// Converting an out-of-range double to float is undefined in C++, so values past the float maximum
// become signed infinities; NaN passes straight through the cast.
float NarrowToFloat(double d) {
    constexpr double kMax = std::numeric_limits<float>::max();
    if (d > kMax) return std::numeric_limits<float>::infinity();
    if (d < -kMax) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}

float VectLength2(const TVector3& v, int dim) {
    return VectDot(v, v, dim);
}

float VectLength(const TVector3& v, int dim) {
    return std::sqrt(VectLength2(v, dim));
}

float VectDot(const TVector3& a, const TVector3& b, int dim) {
    float sum = 0;
    for (int i = 0; i < ClampDim(dim); ++i) sum += a[i] * b[i];
    return sum;
}

TVector3 VectAdd(const TVector3& a, const TVector3& b, int dim) {
    TVector3 r;
    for (int i = 0; i < ClampDim(dim); ++i) r[i] = a[i] + b[i];
    return r;
}

TVector3 VectSub(const TVector3& a, const TVector3& b, int dim) {
    TVector3 r;
    for (int i = 0; i < ClampDim(dim); ++i) r[i] = a[i] - b[i];
    return r;
}

TVector3 VectScale(const TVector3& v, float factor, int dim) {
    TVector3 r;
    for (int i = 0; i < ClampDim(dim); ++i) r[i] = v[i] * factor;
    return r;
}

TVector3 VectLerp(const TVector3& a, const TVector3& b, float x, int dim) {
    TVector3 r;
    for (int i = 0; i < ClampDim(dim); ++i) r[i] = a[i] + x * (b[i] - a[i]);
    return r;
}

TVector3 VectCross(const TVector3& a, const TVector3& b) {
    return {a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X};
}

TVector3 VectNormalize(const TVector3& v, int dim) {
    float length = VectLength(v, dim);
    // The negated comparison also catches NaN; short or invalid vectors give {} instead of a
    // division by a near-zero length.
    if (!(length >= 1e-6f)) return {};
    return VectScale(v, 1.0f / length, dim);
}

// Points within 1e-6 of each other count as one; PathPoints relies on this to join pieces.
bool SamePoint(const TVector3& a, const TVector3& b, int dim) {
    return VectLength(VectSub(a, b, dim), dim) <= 1e-6f;
}

TMatrix3 IdentityMatrix3() {
    TMatrix3 m;
    for (int i = 0; i < 3; ++i) m.M[i][i] = 1;
    return m;
}

TMatrix4 IdentityMatrix4() {
    TMatrix4 m;
    for (int i = 0; i < 4; ++i) m.M[i][i] = 1;
    return m;
}

// Multiplies the top-left dim by dim block of m by v taken as a column.
TVector3 MatrixTimesVector(const TMatrix3& m, const TVector3& v, int dim) {
    dim = ClampDim(dim);
    TVector3 r;
    for (int i = 0; i < dim; ++i) {
        float sum = 0;
        for (int j = 0; j < dim; ++j) sum += m.M[i][j] * v[j];
        r[i] = sum;
    }
    return r;
}

// The row vector (x, y, z, 1) is multiplied by m, so row 3 of m supplies the translation.
TVector3 PointTimesMatrix(const TVector3& p, const TMatrix4& m) {
    TVector3 r;
    for (int c = 0; c < 3; ++c)
        r[c] = p.X * m.M[0][c] + p.Y * m.M[1][c] + p.Z * m.M[2][c] + m.M[3][c];
    return r;
}

TMatrix4 MatrixMultiply(const TMatrix4& a, const TMatrix4& b) {
    TMatrix4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += a.M[i][k] * b.M[k][j];
            r.M[i][j] = sum;
        }
    return r;
}

// This is a rotation for row vectors. For Z with angle pi/2, c = 0 and s = 1, so (1,0,0) times the
// matrix is (0,1,0). The translation sits in row 3 and so applies after the rotation. An unknown
// axis gives a pure translation.
TMatrix4 AxisMatrix(char axis, float angle, const TVector3& translation) {
    TMatrix4 m = IdentityMatrix4();
    float c = std::cos(angle);
    float s = std::sin(angle);
    switch (axis) {
        case 'X':
        case 'x':
            m.M[1][1] = c, m.M[1][2] = s;
            m.M[2][1] = -s, m.M[2][2] = c;
            break;
        case 'Y':
        case 'y':
            m.M[0][0] = c, m.M[0][2] = -s;
            m.M[2][0] = s, m.M[2][2] = c;
            break;
        case 'Z':
        case 'z':
            m.M[0][0] = c, m.M[0][1] = s;
            m.M[1][0] = -s, m.M[1][1] = c;
            break;
        default:
            break;
    }
    m.M[3][0] = translation.X;
    m.M[3][1] = translation.Y;
    m.M[3][2] = translation.Z;
    return m;
}

TVector3 RotateVector(const TVector3& v, const TVector3& axis, int dim, float angle) {
    float c = std::cos(angle);
    float s = std::sin(angle);
    switch (ClampDim(dim)) {
        case 1:
            return {v.X * c, 0, 0};
        case 2:
            // In 2D the axis is ignored and the vector turns within the plane: angle pi/2 takes
            // (1,0) to (0,-1).
            return {v.X * c + v.Y * s, -v.X * s + v.Y * c, 0};
        default: {
            // In 3D, the unit quaternion (axis * sin(angle/2), cos(angle/2)) is turned into a
            // rotation matrix and applied to v as a column vector.
            TVector3 a = VectNormalize(axis, 3);
            float half = std::sin(angle * 0.5f);
            float x = a.X * half, y = a.Y * half, z = a.Z * half, w = std::cos(angle * 0.5f);
            TMatrix3 m;
            m.M[0][0] = 1 - 2 * (y * y + z * z);
            m.M[0][1] = 2 * (x * y - z * w);
            m.M[0][2] = 2 * (x * z + y * w);
            m.M[1][0] = 2 * (x * y + z * w);
            m.M[1][1] = 1 - 2 * (x * x + z * z);
            m.M[1][2] = 2 * (y * z - x * w);
            m.M[2][0] = 2 * (x * z - y * w);
            m.M[2][1] = 2 * (y * z + x * w);
            m.M[2][2] = 1 - 2 * (x * x + y * y);
            return MatrixTimesVector(m, v, 3);
        }
    }
}

// This is the cubic Bernstein form: u = 0 gives p0, u = 1 gives p3, and u = 0.5 gives (p0 + 3 p1 +
// 3 p2 + p3) / 8.
float BezierValue(float p0, float p1, float p2, float p3, float u) {
    float v = 1 - u;
    return v * v * v * p0 + 3 * u * v * v * p1 + 3 * u * u * v * p2 + u * u * u * p3;
}

// Splits the curve at u = 0.5 by repeated midpoints; mid is the curve's value at 0.5, and
// components past dim keep the value from the resets.
void BezierHalve(const TBezierCurve& curve, int dim, TBezierCurve& first, TBezierCurve& second) {
    first = {};
    second = {};
    for (int i = 0; i < ClampDim(dim); ++i) {
        float p01 = (curve.P[0][i] + curve.P[1][i]) * 0.5f;
        float p12 = (curve.P[1][i] + curve.P[2][i]) * 0.5f;
        float p23 = (curve.P[2][i] + curve.P[3][i]) * 0.5f;
        float p012 = (p01 + p12) * 0.5f;
        float p123 = (p12 + p23) * 0.5f;
        float mid = (p012 + p123) * 0.5f;
        first.P[0][i] = curve.P[0][i], first.P[1][i] = p01, first.P[2][i] = p012;
        first.P[3][i] = mid;
        second.P[0][i] = mid, second.P[1][i] = p123, second.P[2][i] = p23;
        second.P[3][i] = curve.P[3][i];
    }
}

namespace {
// The halving runs in double: in float the polygon and the chord of a large curve never come
// within 1e-6 of each other. For the same reason the tolerance grows with curves so long that
// double rounding alone exceeds it, and the depth is bounded so that no input makes it endless.
constexpr int kMaxBezierDepth = 16;

struct TCurveD {
    double P[4][3];
};

double DistanceD(const double* a, const double* b, int dim) {
    double sum = 0;
    for (int i = 0; i < dim; ++i) sum += (b[i] - a[i]) * (b[i] - a[i]);
    return std::sqrt(sum);
}

double LengthD(const TCurveD& c, int dim, double tolerance, int depth) {
    double poly = DistanceD(c.P[0], c.P[1], dim) + DistanceD(c.P[1], c.P[2], dim) +
                  DistanceD(c.P[2], c.P[3], dim);
    double chord = DistanceD(c.P[0], c.P[3], dim);
    double limit = std::fmax(tolerance, poly * 1e-12);
    // The control polygon is never shorter than the curve and the chord never longer, so when the
    // two agree within the limit the polygon is returned; a straight curve stops at once because
    // its polygon equals its chord. Otherwise both halves are measured, and depth 16 caps the work
    // at 65536 leaves.
    if (!(std::fabs(poly - chord) > limit) || depth >= kMaxBezierDepth) return poly;
    TCurveD a{}, b{};
    for (int i = 0; i < dim; ++i) {
        double p01 = (c.P[0][i] + c.P[1][i]) * 0.5, p12 = (c.P[1][i] + c.P[2][i]) * 0.5;
        double p23 = (c.P[2][i] + c.P[3][i]) * 0.5;
        double p012 = (p01 + p12) * 0.5, p123 = (p12 + p23) * 0.5;
        double mid = (p012 + p123) * 0.5;
        a.P[0][i] = c.P[0][i], a.P[1][i] = p01, a.P[2][i] = p012, a.P[3][i] = mid;
        b.P[0][i] = mid, b.P[1][i] = p123, b.P[2][i] = p23, b.P[3][i] = c.P[3][i];
    }
    return LengthD(a, dim, tolerance, depth + 1) + LengthD(b, dim, tolerance, depth + 1);
}
}  // namespace

float BezierLength(const TBezierCurve& curve, int dim, float tolerance) {
    dim = ClampDim(dim);
    // Only the first dim components are copied and measured.
    TCurveD c{};
    for (int p = 0; p < 4; ++p)
        for (int i = 0; i < dim; ++i) c.P[p][i] = curve.P[p][i];
    return NarrowToFloat(LengthD(c, dim, tolerance, 0));
}

TVector3 StrToVect(std::string_view s) {
    TVector3 v;
    std::string_view text = TrimView(s);
    int32_t count = 0;
    // count comes from SplitString. One to three parts fill X, Y and Z in order, and any remaining
    // components stay as a default TVector3 has them; zero parts or more than three throw.
    std::vector<std::string> parts = SplitString(text, ',', true, count);
    if (count < 1 || count > 3)
        throw KovException("[StrToVect]: \"" + std::string(text) +
                           "\" string-to-vector convertation failed");
    for (int32_t i = 0; i < count; ++i) v[i] = StrToSingle(parts[static_cast<size_t>(i)]);
    return v;
}
