/*
 * Implements path functions as a list of pieces, each straight or cubic Bezier and each with a
 * duration; GetValue walks them end to end through FindPiece. AppendPiece adds pieces and keeps
 * TotalDuration as a running sum, and through UpdateLength it does the same for TotalLength.
 * BuildPath then shapes the handles at each path point with SmoothPoint and replaces the durations
 * with ones taken from the node timings. Path points are not stored: PathPoints derives them from
 * which piece ends coincide, and VertexCount is recounted after each change that could alter them.
 * The point numbers used by GetParamIdx, SetParam and SmoothVertex are 1-based indexes into that
 * derived list.
 */
#include "fx/PiecewiseFunc.h"

#include <cmath>
#include <limits>

namespace {
constexpr float kHandleShare = 0.4f;  // handle length as a share of the chord
constexpr float kDegree = kPi / 180.0f;

// Rounds a millisecond count to the nearest integer. NaN, zero and negatives give 0, and anything
// at or above the int32 maximum is capped there, so a huge length over a tiny speed cannot
// overflow the cast.
int32_t ClampDuration(double ms) {
    if (!(ms > 0)) return 0;
    if (ms >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::nearbyint(ms));
}
}  // namespace

std::unique_ptr<TKovBaseObject> TKovPiecewiseFunc::Create() const {
    return std::make_unique<TKovPiecewiseFunc>();
}

// The base part is copied first, then every path field, so the copy walks and edits pieces equal
// to the source's.
bool TKovPiecewiseFunc::Assign(const TKovBaseObject* source) {
    if (!TKovMorphFunc::Assign(source)) return false;
    auto* other = dynamic_cast<const TKovPiecewiseFunc*>(source);
    if (!other) return false;
    Pieces = other->Pieces;
    TotalDuration = other->TotalDuration;
    TotalLength = other->TotalLength;
    VertexCount = other->VertexCount;
    Ending = other->Ending;
    EndValue = other->EndValue;
    Settings = other->Settings;
    return true;
}

int32_t TKovPiecewiseFunc::GetParamIdx(std::string_view name) const {
    size_t open = name.find('[');
    // A name without a bracket, such as "Weight", goes to the base class.
    if (open == std::string_view::npos) return TKovMorphFunc::GetParamIdx(name);
    size_t close = name.find(']', open + 1);
    if (close != std::string_view::npos) {
        std::string_view digits = name.substr(open + 1, close - open - 1);
        int32_t n = 0;
        // Empty brackets "[]" do not count as a number.
        bool whole = !digits.empty();
        for (char c : digits) {
            // The guard stops once n passes 100000000, so the largest value ever computed is
            // 100000000 * 10 + 9 = 1000000009, below the int32 maximum; longer digit strings are
            // rejected rather than wrapping.
            if (c < '0' || c > '9' || n > 100000000) {
                whole = false;
                break;
            }
            n = n * 10 + (c - '0');
        }
        // Any point: the game gives a glide its path only after the file is loaded, and a
        // value for a point the path does not have is skipped when it is applied.
        if (whole && n >= 1) return n;
    }
    // Reached for a missing "]", a non-digit, an overlong number or 0.
    ThrowInvalidParamName(name);
}

void TKovPiecewiseFunc::SetParam(int32_t index, std::span<const float> values) {
    // Indexes below 1 belong to the base class's parameters.
    if (index < 1) return TKovMorphFunc::SetParam(index, values);
    // The points are recomputed on each call. On a closed path, point 1 is both the end of the
    // last piece and the start of the first, so moving it moves both.
    std::vector<TKovPathPoint> points = PathPoints();
    if (index > static_cast<int32_t>(points.size())) ThrowInvalidParamIndex(index);
    TKovPathPoint point = points[static_cast<size_t>(index - 1)];
    // The point's current position is the starting value before the given values are copied in;
    // either adjoining piece holds that same point.
    TVector3 v = point.Out >= 0 ? Pieces[static_cast<size_t>(point.Out)].P0
                                : Pieces[static_cast<size_t>(point.In)].P3;
    CopyValues(values, v);
    // Each adjoining piece gets the new end. A straight piece also has its inner points re-spaced
    // at a third and two thirds, as for a new piece. Every touched piece has its length, and so
    // TotalLength, refreshed.
    for (int32_t i : {point.In, point.Out}) {
        if (i < 0) continue;
        TKovPiece& piece = Pieces[static_cast<size_t>(i)];
        if (i == point.Out) piece.P0 = v;
        if (i == point.In) piece.P3 = v;
        if (piece.Kind == pkStraight) {
            piece.P1 = VectLerp(piece.P0, piece.P3, 1.0f / 3, Dim);
            piece.P2 = VectLerp(piece.P0, piece.P3, 2.0f / 3, Dim);
        }
        UpdateLength(piece);
    }
    // Zero angles and unit corrections reshape the handles around the moved point in the same way
    // BuildPath does with default node settings.
    SmoothPoint(point, 0, 0, 1.0f, 1.0f);
    // Moving a point onto a neighbour can join two points into one.
    VertexCount = static_cast<int32_t>(PathPoints().size());
}

bool TKovPiecewiseFunc::FindPiece(uint32_t time, int32_t& index, float& u) const {
    index = -1;
    u = 0;
    // int64 so that 2 * total in the reverse modes cannot overflow.
    int64_t total = TotalDuration;
    if (Pieces.empty() || total <= 0) return false;
    int64_t t = time;
    // Times up to and including total are walked as they are; past it, the ending folds them back.
    // With total 3000: loop maps 7500 to 1500; reverse-stop maps 4000 to 2000 and returns false
    // past 6000; reverse maps 4000 (an odd period) to 2000 and 7000 (an even one) to 1000.
    if (t > total) {
        switch (Ending) {
            case peLoop:
                t %= total;
                break;
            case peReverseStop:
                if (t > 2 * total) return false;
                t = 2 * total - t;
                break;
            case peReverse:
                t = ((t / total) % 2 == 1) ? total - t % total : t % total;
                break;
            // peStop and any other ending value stop at the end.
            default:
                return false;
        }
    }
    int64_t start = 0;
    for (size_t i = 0; i < Pieces.size(); ++i) {
        int64_t end = start + Pieces[i].Duration;
        // The first piece whose end reaches t wins, so a boundary time belongs to the earlier
        // piece with u = 1; the last piece takes whatever is left.
        if (end >= t || i + 1 == Pieces.size()) {
            index = static_cast<int32_t>(i);
            int32_t duration = Pieces[i].Duration;
            // A zero-duration piece yields u = 0; the clamp catches float rounding just above 1.
            u = duration > 0 ? static_cast<float>(static_cast<double>(t - start) / duration) : 0;
            if (u > 1) u = 1;
            return true;
        }
        start = end;
    }
    return false;
}

void TKovPiecewiseFunc::GetValue(uint32_t time, TVector3& value) const {
    value = {};
    bool stops = Ending == peStop || Ending == peReverseStop;
    int32_t index = -1;
    float u = 0;
    if (!FindPiece(time, index, u)) {
        // No piece: nothing to walk (zero at the start, then the end value in the stop modes),
        // or past the end in a stop mode.
        if (stops && time > 0)
            for (int i = 0; i < Dim; ++i) value[i] = EndValue[i];
        return;
    }
    const TKovPiece& piece = Pieces[static_cast<size_t>(index)];
    if (piece.Kind == pkBezier) {
        // Each component is an independent cubic in u.
        for (int i = 0; i < Dim; ++i)
            value[i] = BezierValue(piece.P0[i], piece.P1[i], piece.P2[i], piece.P3[i], u);
    } else {
        // In double so that far apart points cannot overflow into infinities.
        for (int i = 0; i < Dim; ++i)
            value[i] = NarrowToFloat(piece.P0[i] +
                                     static_cast<double>(u) * (double(piece.P3[i]) - piece.P0[i]));
    }
}

// TotalLength is kept as a running sum by adding only the change, so a new piece must start with
// Length 0 and every change to control points must pass through here.
void TKovPiecewiseFunc::UpdateLength(TKovPiece& piece) {
    float old = piece.Length;
    // A Bezier length comes from subdivision to within 1e-6; a straight piece's length is its
    // chord.
    if (piece.Kind == pkBezier)
        piece.Length = BezierLength({{piece.P0, piece.P1, piece.P2, piece.P3}}, Dim, 1e-6f);
    else
        piece.Length = VectLength(VectSub(piece.P3, piece.P0, Dim), Dim);
    TotalLength += piece.Length - old;
}

// VertexCount is recounted because the new piece may or may not touch the previous end.
void TKovPiecewiseFunc::AddPiece(uint8_t kind, const TVector3& start, const TVector3& end) {
    AppendPiece(kind, start, end);
    VertexCount = static_cast<int32_t>(PathPoints().size());
}

void TKovPiecewiseFunc::AppendPiece(uint8_t kind, const TVector3& start, const TVector3& end) {
    TKovPiece piece;
    piece.Duration = 1000;
    // Any kind other than straight becomes Bezier.
    piece.Kind = kind == pkStraight ? pkStraight : pkBezier;
    piece.P0 = start;
    piece.P3 = end;
    // Handles at a third and two thirds make a new Bezier trace its chord at uniform speed until
    // it is smoothed.
    piece.P1 = VectLerp(start, end, 1.0f / 3, Dim);
    piece.P2 = VectLerp(start, end, 2.0f / 3, Dim);
    UpdateLength(piece);
    Pieces.push_back(piece);
    TotalDuration += piece.Duration;
}

std::vector<TKovPathPoint> TKovPiecewiseFunc::PathPoints() const {
    std::vector<TKovPathPoint> points;
    if (Pieces.empty()) return points;
    int32_t last = static_cast<int32_t>(Pieces.size()) - 1;
    // The path is closed when the last end meets the first start within 1e-6. Pieces A to B and B
    // to A give points {1,0} and {0,1}. Pieces A to B and C to D give {-1,0}, {0,-1}, {-1,1} and
    // {1,-1}. One piece ending on its own start gives the single point {0,0}.
    bool closed = SamePoint(Pieces.back().P3, Pieces.front().P0, Dim);
    points.push_back({closed ? last : -1, 0});
    for (int32_t i = 0; i <= last; ++i) {
        if (i < last) {
            if (SamePoint(Pieces[static_cast<size_t>(i)].P3, Pieces[static_cast<size_t>(i + 1)].P0,
                          Dim)) {
                points.push_back({i, i + 1});
            } else {
                points.push_back({i, -1});
                points.push_back({-1, i + 1});
            }
        } else if (!closed) {
            points.push_back({i, -1});
        }
    }
    return points;
}

void TKovPiecewiseFunc::SmoothVertex(int32_t n, float firstAngle, float secondAngle,
                                     float correctionFirst, float correctionSecond) {
    std::vector<TKovPathPoint> points = PathPoints();
    // Out-of-range numbers return without effect here, whereas SetParam throws for them.
    if (n < 1 || n > static_cast<int32_t>(points.size())) return;
    SmoothPoint(points[static_cast<size_t>(n - 1)], firstAngle, secondAngle, correctionFirst,
                correctionSecond);
}

void TKovPiecewiseFunc::SmoothPoint(const TKovPathPoint& point, float firstAngle, float secondAngle,
                                    float correctionFirst, float correctionSecond) {
    const int dim = Dim;
    // At a joint between two pieces, the handles on each side are set collinear and opposite, so
    // the curve has no corner there.
    if (point.In >= 0 && point.Out >= 0) {
        TKovPiece& e = Pieces[static_cast<size_t>(point.In)];
        TKovPiece& b = Pieces[static_cast<size_t>(point.Out)];
        bool eBezier = e.Kind == pkBezier, bBezier = b.Kind == pkBezier;
        // Two straight pieces have no handles to shape.
        if (!eBezier && !bBezier) return;
        TVector3 c = VectSub(e.P0, e.P3, dim);  // back along the incoming chord
        TVector3 d = VectSub(b.P3, b.P0, dim);  // along the outgoing chord
        float lenC = VectLength(c, dim), lenD = VectLength(d, dim);
        // The rotation axis is the normal of the plane of the two chords, which lies along Z for
        // 2D points; collinear chords give a zero cross product.
        TVector3 axis = VectNormalize(VectCross(c, d), 3);
        if (eBezier && bBezier) {
            // n runs from the start of the incoming piece to the end of the outgoing one; it is
            // the direction the blended tangent leans toward.
            TVector3 n = VectNormalize(VectSub(b.P3, e.P0, dim), dim);
            // A zero chord has no direction to blend (and would divide by zero).
            if (lenC >= lenD) {
                // The direction of the shorter chord is pulled toward n by the length ratio. With
                // lenC 4 and lenD 2 the share is 0.5, so d is normalized halfway between the
                // outgoing direction and n, and c points exactly opposite.
                TVector3 dn = VectNormalize(d, dim);
                float share = lenC > 1e-6f ? lenD / lenC : 0;
                d = VectNormalize(VectAdd(dn, VectScale(VectSub(n, dn, dim), share, dim), dim),
                                  dim);
                c = VectScale(d, -1, dim);
            } else {
                TVector3 cn = VectNormalize(c, dim);
                float share = lenD > 1e-6f ? lenC / lenD : 0;
                TVector3 back = VectScale(n, -1, dim);
                c = VectNormalize(VectAdd(cn, VectScale(VectSub(back, cn, dim), share, dim), dim),
                                  dim);
                d = VectScale(c, -1, dim);
            }
        } else if (eBezier) {
            c = VectScale(VectNormalize(d, dim), -1, dim);
        } else {
            d = VectScale(VectNormalize(c, dim), -1, dim);
        }
        if (eBezier) {
            // The handle length is the correction times 0.4 of that piece's chord, so chord 10
            // with correction 1 gives 4; an angle above 1e-6 then turns the handle about the axis.
            c = VectScale(c, correctionFirst * lenC * kHandleShare, dim);
            if (std::fabs(firstAngle) > 1e-6f) c = RotateVector(c, axis, dim, firstAngle);
            e.P2 = VectAdd(e.P3, c, dim);
            UpdateLength(e);
        }
        if (bBezier) {
            d = VectScale(d, correctionSecond * lenD * kHandleShare, dim);
            if (std::fabs(secondAngle) > 1e-6f) d = RotateVector(d, axis, dim, secondAngle);
            b.P1 = VectAdd(b.P0, d, dim);
            UpdateLength(b);
        }
        return;
    }
    // A free start or end: mirror the handle of the piece's other end across the chord's normal.
    bool atStart = point.Out >= 0;
    int32_t index = atStart ? point.Out : point.In;
    // A point with neither piece has nothing to shape.
    if (index < 0) return;
    TKovPiece& piece = Pieces[static_cast<size_t>(index)];
    if (piece.Kind != pkBezier) return;
    TVector3 h = atStart ? VectSub(piece.P2, piece.P3, dim) : VectSub(piece.P1, piece.P0, dim);
    TVector3 chord = atStart ? VectSub(piece.P0, piece.P3, dim) : VectSub(piece.P3, piece.P0, dim);
    TVector3 nn = VectNormalize(chord, dim);
    // proj is h's component along the chord, because h's length times its dot with the normalized
    // h equals the plain dot product.
    TVector3 proj =
        VectScale(nn, VectLength(h, dim) * VectDot(nn, VectNormalize(h, dim), dim), dim);
    TVector3 perp = VectSub(h, proj, dim);
    float correction = atStart ? correctionSecond : correctionFirst;
    float angle = atStart ? secondAngle : firstAngle;
    // For the end of a piece from (0,0) to (10,0) with P1 at (3,2): h = (3,2), proj = (3,0), perp
    // = (0,2) and r = (-3,2), so P2 becomes (7,2), the mirror image of P1.
    TVector3 r = VectScale(VectSub(perp, proj, dim), correction, dim);
    if (std::fabs(angle) > 1e-6f)
        r = RotateVector(r, VectNormalize(VectCross(h, proj), 3), dim, angle);
    if (atStart)
        piece.P1 = VectAdd(piece.P0, r, dim);
    else
        piece.P2 = VectAdd(piece.P3, r, dim);
    UpdateLength(piece);
}

void TKovPiecewiseFunc::BuildPath(const TParserNodes& nodes) {
    if (nodes.size() < 2) return;
    // Point numbers for the new path start after the points already counted, so VertexCount must
    // be current here.
    int32_t pointsBefore = VertexCount;
    size_t firstPiece = Pieces.size();
    for (size_t i = 0; i + 1 < nodes.size(); ++i)
        AppendPiece(nodes[i].Kind, {nodes[i].X, nodes[i].Y, nodes[i].Z},
                    {nodes[i + 1].X, nodes[i + 1].Y, nodes[i + 1].Z});

    // The new points in order, then the first one, whose free start mirrors the handle that the
    // point after it has just received.
    std::vector<TKovPathPoint> points = PathPoints();
    VertexCount = static_cast<int32_t>(points.size());
    auto smooth = [&](int32_t point, size_t nodeIndex) {
        if (point < 1 || point > static_cast<int32_t>(points.size())) return;
        // A point number past the last node reuses the last node's settings.
        const TParserNode& node = nodes[nodeIndex < nodes.size() ? nodeIndex : nodes.size() - 1];
        SmoothPoint(points[static_cast<size_t>(point - 1)], node.FirstAngle * kDegree,
                    node.SecondAngle * kDegree, node.PosCorrectionFirst, node.PosCorrectionSecond);
    };
    // With no earlier points and three nodes on an open path, points 2 and 3 take nodes 1 and 2,
    // and then point 1 takes node 0.
    for (int32_t point = pointsBefore + 2; point <= VertexCount; ++point)
        smooth(point, static_cast<size_t>(point - pointsBefore - 1));
    smooth(pointsBefore + 1, 0);

    for (size_t j = 0; j + 1 < nodes.size(); ++j) {
        TKovPiece& piece = Pieces[firstPiece + j];
        float timing = nodes[j].Timing;
        double ms = 0;
        // A non-negative Timing is in seconds; a negative one is a speed, so length 300 at Timing
        // -0.5 gives 600 ms. A speed at or below 1e-6 gives 0 ms.
        if (timing >= 0) {
            ms = timing * 1000.0;
        } else {
            double speed = -timing;
            ms = speed <= 1e-6 ? 0 : piece.Length / speed;
        }
        piece.Duration = ClampDuration(ms);
    }
    // The total is recomputed over all pieces because AppendPiece counted 1000 ms for each new
    // piece before its real duration was set.
    TotalDuration = 0;
    for (const TKovPiece& piece : Pieces) TotalDuration += piece.Duration;
}
