#pragma once
// The trigonometric expressions of periodic functions, one per vector component:
//   g1 * f1(a1*t + [g3 * f3(a3*t + b3) +] b1) [* f2(a2*t + b2)] + c
// with each f "sin" or "cos" and t in seconds. A cos is kept as a sin whose phase is a quarter
// turn later.
#include <string_view>

struct PeriodicTerm {
    float G1 = 0, A1 = 0, B1 = 0;
    float A2 = 0, B2 = 0;
    float G3 = 0, A3 = 0, B3 = 0;
    float C = 0;
    bool Nested = false;   // the inner g3 * f3(...) term is present
    bool Product = false;  // the f2(...) factor is present
};

// Reads an expression; an empty text gives all zeros. Throws a KovException for unbalanced or
// missing brackets, a sine argument with t on both sides of its last sign, or a malformed number.
PeriodicTerm ParsePeriodicTerm(std::string_view text);

float EvaluatePeriodicTerm(const PeriodicTerm& term, double seconds);
