/*
 * Turns a text formula into a PeriodicTerm and evaluates that term at a time in seconds. Parsing
 * first drops whitespace and lowercases the text. It then finds the outer function and its bracket
 * group, an optional inner sin or cos inside that group, an optional second function after the
 * group as a factor, and a trailing constant. LinearForm reduces each function argument to a slope
 * and offset of t. Every cos becomes a sin by adding a quarter turn to its offset, so
 * EvaluatePeriodicTerm only ever calls std::sin.
 */
#include "fx/PeriodicExpression.h"

#include <cmath>
#include <string>

#include "data/KovLog.h"
#include "fx/Base.h"
#include "fx/Vectors.h"

namespace {
constexpr float kQuarterTurn = kPi / 2;
constexpr size_t npos = std::string_view::npos;

bool HasT(std::string_view s) {
    return s.find('t') != npos;
}

// Keeps the characters of s that are not in chars, in their order; Factor uses it to drop "*" and
// "t" before reading the number.
std::string Without(std::string_view s, std::string_view chars) {
    std::string out;
    for (char c : s)
        if (chars.find(c) == npos) out += c;
    return out;
}

// A factor written before a function or t: empty is 1, a lone sign is +1 or -1.
float Factor(std::string_view s, std::string_view removed) {
    // For "-3*" with "*" removed the text is "-3"; for "-t" with "*t" removed it is "-", which
    // gives -1.
    std::string text = Without(s, removed);
    if (text.empty() || text == "+") return 1;
    if (text == "-") return -1;
    return StrToSingle(text);
}

// The earlier of "sin" and "cos" at or after from; npos when neither occurs.
size_t FindFunction(std::string_view s, size_t from, bool& isCos) {
    size_t sinPos = s.find("sin", from);
    size_t cosPos = s.find("cos", from);
    // With neither name found both positions are npos, so isCos is false and npos is returned;
    // with only cos found, cosPos < npos selects it.
    isCos = cosPos < sinPos;
    return isCos ? cosPos : sinPos;
}

// The bracket group after a function name: positions of its "(" and its matching ")".
void BracketGroup(std::string_view s, size_t from, const std::string& expression, size_t& open,
                  size_t& close) {
    open = s.find('(', from);
    if (open == npos)
        throw KovException("Open bracket not found in expression \"" + expression + "\"");
    // Depth counting starts at the open bracket itself, so in "sin(2*sin(t)+t)" the depth runs 1,
    // 2, 1, 0 and the group closes at its own matching bracket.
    int depth = 0;
    for (size_t i = open; i < s.size(); ++i) {
        if (s[i] == '(') ++depth;
        if (s[i] == ')' && --depth == 0) {
            close = i;
            return;
        }
    }
    throw KovException("Mismatching brackets in expression \"" + expression + "\"");
}

// Slope and offset of a sine argument such as "3*t+1", "t-2" or "-t".
void LinearForm(std::string_view a, float& slope, float& offset) {
    slope = 0;
    offset = 0;
    // The last + or - splits the text. For "3*t+1" the split is at index 3, giving slope
    // Factor("3*t") = 3 and offset StrToSingle("+1") = 1. For "-t" the left side is empty and the
    // right side "-t" holds t, so the slope is -1.
    size_t sign = a.find_last_of("+-");
    if (sign != npos) {
        std::string_view left = a.substr(0, sign);
        std::string_view right = a.substr(sign);
        if (HasT(left) && HasT(right))
            throw KovException("Invalid sine argument \"" + std::string(a) + "\"");
        std::string_view term = HasT(left) ? left : right;
        std::string_view rest = HasT(left) ? right : left;
        slope = Factor(term, "*t");
        if (!rest.empty()) offset = StrToSingle(rest);
        return;
    }
    // Without a sign, "2*t" splits at the star; t is on the right, so the slope 2 comes from the
    // left, and the offset stays 0 because the text holds t.
    size_t star = a.find('*');
    if (star != npos) {
        std::string_view left = a.substr(0, star);
        std::string_view right = a.substr(star + 1);
        if (!HasT(left))
            slope = StrToSingle(left);
        else if (!HasT(right))
            slope = StrToSingle(right);
        if (!HasT(a)) offset = StrToSingle(a);
    } else if (HasT(a)) {
        slope = 1;
    }
}
}  // namespace

PeriodicTerm ParsePeriodicTerm(std::string_view text) {
    PeriodicTerm term;
    std::string e;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        // ASCII capitals are shifted by 32 to lowercase so that "SIN" and "Cos" are found; digits
        // and signs pass through unchanged.
        e += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    }
    if (e.empty()) return term;
    std::string_view ev = e;

    bool cos1 = false;
    size_t f1 = FindFunction(ev, 0, cos1);
    // With no function at all, the whole text is a constant, so "2.5" evaluates to 2.5 at every
    // time while G1 stays 0.
    if (f1 == npos) {
        term.C = StrToSingle(ev);
        return term;
    }
    // The gain before the first function, with "*" removed: "2*sin(t)" gives 2, "-sin(t)" gives
    // -1, and no prefix gives 1.
    term.G1 = Factor(ev.substr(0, f1), "*");
    size_t open1 = 0, close1 = 0;
    BracketGroup(ev, f1 + 3, e, open1, close1);
    std::string_view argument = ev.substr(open1 + 1, close1 - open1 - 1);

    // The inner term: the first sin, otherwise the first cos.
    size_t f3 = argument.find("sin");
    bool cos3 = false;
    if (f3 == npos) {
        f3 = argument.find("cos");
        cos3 = f3 != npos;
    }
    // This is the outer phase's own linear part: the whole argument when nothing is nested,
    // otherwise the text after the inner group, such as "+3*t+1" from "0.5*sin(2*t)+3*t+1".
    std::string_view rest = argument;
    if (f3 != npos) {
        term.Nested = true;
        term.G3 = Factor(argument.substr(0, f3), "*");
        size_t open3 = 0, close3 = 0;
        BracketGroup(argument, f3 + 3, e, open3, close3);
        LinearForm(argument.substr(open3 + 1, close3 - open3 - 1), term.A3, term.B3);
        if (cos3) term.B3 += kQuarterTurn;
        rest = argument.substr(close3 + 1);
    }
    LinearForm(rest, term.A1, term.B1);
    if (cos1) term.B1 += kQuarterTurn;

    // Whatever follows the outer group holds the optional product factor and then the constant, as
    // in "sin(t)*cos(t)+5".
    std::string_view after = ev.substr(close1 + 1);
    bool cos2 = false;
    size_t f2 = FindFunction(after, 0, cos2);
    if (f2 != npos) {
        term.Product = true;
        size_t open2 = 0, close2 = 0;
        BracketGroup(after, f2 + 3, e, open2, close2);
        LinearForm(after.substr(open2 + 1, close2 - open2 - 1), term.A2, term.B2);
        if (cos2) term.B2 += kQuarterTurn;
        after = after.substr(close2 + 1);
    }
    // The text left after any product factor is the constant, so "+5" gives C = 5.
    if (!after.empty()) term.C = StrToSingle(after);
    return term;
}

// With G1 = 2, A1 = 1, B1 = 0 and C = 1, the value at t = pi/2 is 2*sin(pi/2)+1 = 3.
float EvaluatePeriodicTerm(const PeriodicTerm& term, double seconds) {
    // The work is done in double and narrowed only at the end, so a result beyond float range
    // becomes an infinity.
    double t = seconds;
    double phase = term.A1 * t + term.B1;
    if (term.Nested) phase += term.G3 * std::sin(term.A3 * t + term.B3);
    double v = term.G1 * std::sin(phase);
    if (term.Product) v *= std::sin(term.A2 * t + term.B2);
    return NarrowToFloat(v + term.C);
}
