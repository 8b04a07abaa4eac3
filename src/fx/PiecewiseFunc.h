#pragma once
// Path functions: a chain of straight and Bezier pieces walked over time, written in the motion
// script, for example "Set Linear; Set Timing 0.3 ; Path (970,399) (629,399); Ending Stop;".
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "fx/MorphFunc.h"
#include "fx/Vectors.h"

enum TKovPieceKind : uint8_t { pkStraight = 0, pkBezier = 1 };

struct TKovPiece {
    int32_t Duration = 1000;  // ms
    float Length = 0;
    uint8_t Kind = pkStraight;
    TVector3 P0, P1, P2, P3;  // control points; a straight piece uses only P0 and P3
};
using TKovPieces = std::vector<TKovPiece>;

// What happens after the last piece.
enum TKovPathEnding : uint8_t { peStop = 0, peLoop = 1, peReverseStop = 2, peReverse = 3 };

// One point of a "Path" statement with the settings it was written under. Also the settings that
// new nodes take over. A negative Timing -s is a speed of s length units per millisecond.
struct TParserNode {
    float Timing = 1.0f;                    // seconds for the piece that starts here
    float FirstAngle = 0, SecondAngle = 0;  // degrees
    float PosCorrectionFirst = 1.0f, PosCorrectionSecond = 1.0f;
    float X = 0, Y = 0, Z = 0;
    uint8_t Kind = pkBezier;
};
using TParserNodes = std::vector<TParserNode>;

// One path point: the piece ending there and the piece starting there (-1 for none).
struct TKovPathPoint {
    int32_t In = -1;
    int32_t Out = -1;
};

class TKovPiecewiseFunc : public TKovMorphFunc {
  public:
    TKovPiecewiseFunc() { SetDefaultName(); }

    TKovPieces Pieces;
    int64_t TotalDuration = 0;  // ms, the sum of the durations
    float TotalLength = 0;
    int32_t VertexCount = 0;  // distinct path points
    uint8_t Ending = peStop;
    TVector3 EndValue;  // the value after the end in the stop modes
    TParserNode Settings;

    const char* ClassName() const override { return "TKovPiecewiseFunc"; }
    std::unique_ptr<TKovBaseObject> Create() const override;
    bool Assign(const TKovBaseObject* source) override;
    // "Weight", or the number of a path point in brackets such as "Point[2]" (1-based).
    int32_t GetParamIdx(std::string_view name) const override;
    // Index n >= 1 moves path point n and smooths the handles around it.
    void SetParam(int32_t index, std::span<const float> values) override;
    void GetValue(uint32_t time, TVector3& value) const override;

    // Parses the motion script and appends its paths; text outside the grammar is skipped.
    void RunScript(std::string_view text);
    // Appends a piece of 1000 ms from start to end with handles at a third and two thirds.
    void AddPiece(uint8_t kind, const TVector3& start, const TVector3& end);
    // Appends the pieces between consecutive nodes, shapes their handles and sets their
    // durations from the nodes' timings. Needs at least two nodes.
    void BuildPath(const TParserNodes& nodes);
    // Shapes the Bezier handles at path point n (1-based); angles in radians.
    void SmoothVertex(int32_t n, float firstAngle, float secondAngle, float correctionFirst,
                      float correctionSecond);
    // The piece at time ms and the fraction u within it; false after the end in a stop mode.
    bool FindPiece(uint32_t time, int32_t& index, float& u) const;
    // The path points in order: joints of touching pieces count once; a path ending on its start
    // is closed and its first point joins the last piece to the first.
    std::vector<TKovPathPoint> PathPoints() const;

  private:
    void SmoothPoint(const TKovPathPoint& point, float firstAngle, float secondAngle,
                     float correctionFirst, float correctionSecond);
    void UpdateLength(TKovPiece& piece);
    void AppendPiece(uint8_t kind, const TVector3& start, const TVector3& end);
    void RunStatement(std::string_view statement);
};
