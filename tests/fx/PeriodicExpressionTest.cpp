/*
 * Checks that ParsePeriodicTerm turns a text with sine and cosine terms into PeriodicTerm
 * coefficients, and that EvaluatePeriodicTerm gives the expected value at chosen times. It also
 * checks that broken texts are rejected with their messages. Each table row is fed through the
 * parser, and the evaluation test uses the parsed term directly. The expected values come from
 * std::sin and std::cos, so they do not depend on the parser.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "FxTestSupport.h"
#include "fx/PeriodicExpression.h"
#include "fx/Vectors.h"

namespace {
// A cosine is stored as a sine with this phase, so cos(t) expects B1 = pi/2 and cos(2*t) expects
// B2 = pi/2.
constexpr float kHalfPi = kPi / 2;

// One parse case: the input text and the full term expected from it, with its fields listed in
// declaration order.
struct TParseCase {
    const char* Text;
    PeriodicTerm Term;
};

// Compares every field separately so that a failure names the field that differs. SCOPED_TRACE
// attaches the input text to each failure, because the table loop otherwise gives no hint which
// row failed.
void ExpectTerm(const PeriodicTerm& actual, const PeriodicTerm& expected, const char* text) {
    SCOPED_TRACE(text);
    EXPECT_FLOAT_EQ(actual.G1, expected.G1);
    EXPECT_FLOAT_EQ(actual.A1, expected.A1);
    EXPECT_FLOAT_EQ(actual.B1, expected.B1);
    EXPECT_FLOAT_EQ(actual.A2, expected.A2);
    EXPECT_FLOAT_EQ(actual.B2, expected.B2);
    EXPECT_FLOAT_EQ(actual.G3, expected.G3);
    EXPECT_FLOAT_EQ(actual.A3, expected.A3);
    EXPECT_FLOAT_EQ(actual.B3, expected.B3);
    EXPECT_FLOAT_EQ(actual.C, expected.C);
    EXPECT_EQ(actual.Nested, expected.Nested);
    EXPECT_EQ(actual.Product, expected.Product);
}
}  // namespace

TEST(PeriodicExpression, ParsesCoefficientsPhasesAndOptionalParts) {
    // Fields: G1 A1 B1 A2 B2 G3 A3 B3 C Nested Product
    TParseCase cases[] = {
        {"2*sin(3*t+1)+5", {2, 3, 1, 0, 0, 0, 0, 0, 5, false, false}},
        {"cos(t)", {1, 1, kHalfPi, 0, 0, 0, 0, 0, 0, false, false}},
        {"sin(t)*cos(2*t)", {1, 1, 0, 2, kHalfPi, 0, 0, 0, 0, false, true}},
        {"sin(0.5*sin(2*t)+3*t+1)", {1, 3, 1, 0, 0, 0.5f, 2, 0, 0, true, false}},
        {"sin(cos(t)+t)", {1, 1, 0, 0, 0, 1, 1, kHalfPi, 0, true, false}},
        {"7", {0, 0, 0, 0, 0, 0, 0, 0, 7, false, false}},
        {"", {}},
        {" 2 * SIN( t - 1 )\r\n\t", {2, 1, -1, 0, 0, 0, 0, 0, 0, false, false}},
        {"-sin(-t+1)-0.5", {-1, -1, 1, 0, 0, 0, 0, 0, -0.5f, false, false}},
        {"+sin(1-t)", {1, -1, 1, 0, 0, 0, 0, 0, 0, false, false}},
        // A slope written without "*" is not read, unless a sign splits the argument.
        {"sin(2t)", {1, 1, 0, 0, 0, 0, 0, 0, 0, false, false}},
        {"sin(t*2)", {1, 2, 0, 0, 0, 0, 0, 0, 0, false, false}},
        {"sin(2t+0)", {1, 2, 0, 0, 0, 0, 0, 0, 0, false, false}},
        // A constant argument without a sign sets nothing.
        {"sin(5)", {1, 0, 0, 0, 0, 0, 0, 0, 0, false, false}},
        // When both occur, the earlier function is the outer one.
        {"cos(t)*sin(3*t)", {1, 1, kHalfPi, 3, 0, 0, 0, 0, 0, false, true}},
    };
    // An empty text parses to a value-initialized term, and "7" gives only C, so both must compare
    // equal field by field.
    for (const auto& c : cases) ExpectTerm(ParsePeriodicTerm(c.Text), c.Term, c.Text);
}

// The nested row shows how a nested term is evaluated: at 0.25 s the inner 0.5*sin(2*0.25) is
// added to the outer argument 3*0.25+1 before the outer sine is taken.
TEST(PeriodicExpression, ValuesAtChosenTimes) {
    struct {
        const char* Text;
        double Seconds;
        double Value;
    } cases[] = {
        {"2*sin(3*t+1)+5", 0, 2 * std::sin(1.0) + 5},
        {"2*sin(3*t+1)+5", 0.5, 2 * std::sin(2.5) + 5},
        {"cos(t)", 0, 1},
        {"cos(t)", 0.3, std::cos(0.3)},
        {"sin(t)*cos(2*t)", 1, std::sin(1.0) * std::cos(2.0)},
        {"sin(0.5*sin(2*t)+3*t+1)", 0.25, std::sin(0.5 * std::sin(0.5) + 0.75 + 1)},
        {"7", 0, 7},
        {"7", 1000, 7},
        {"", 3, 0},
    };
    // A tolerance of 1e-5 absorbs float storage of the coefficients against double reference
    // values.
    for (const auto& c : cases)
        EXPECT_NEAR(EvaluatePeriodicTerm(ParsePeriodicTerm(c.Text), c.Seconds), c.Value, 1e-5)
            << c.Text << " at " << c.Seconds;
}

// Each case gives only part of the message. The "sin t" row shows that whitespace is removed
// before the bracket check, since the message quotes "sint".
TEST(PeriodicExpression, RejectsBrokenTextsWithTheirMessages) {
    struct {
        const char* Text;
        const char* Message;
    } cases[] = {
        {"sin(t", "Mismatching brackets in expression \"sin(t\""},
        {"sin(2*(t+1)", "Mismatching brackets in expression"},
        {"sin t", "Open bracket not found in expression \"sint\""},
        {"sin(t)*cos", "Open bracket not found in expression"},
        {"sin(t+2*t)", "Invalid sine argument \"t+2*t\""},
        {"abc", "\"abc\" is not a valid floating point value"},
        {"sin(t)*2", "is not a valid floating point value"},
        {"1,5", "is not a valid floating point value"},
        {"sin(sin(t)", "Mismatching brackets in expression"},
    };
    for (const auto& c : cases)
        ExpectErrorContaining([&] { ParsePeriodicTerm(c.Text); }, c.Message);
}
