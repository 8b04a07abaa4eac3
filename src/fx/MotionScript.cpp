// The motion script of path functions: statements ended by ";", each a command word, a blank and
// its argument. Words are compared ignoring case; what does not fit the grammar is skipped and
// malformed numbers read as 0, so a script never fails.
#include <string>

#include "data/KovStrings.h"
#include "fx/Base.h"
#include "fx/PiecewiseFunc.h"

namespace {
constexpr size_t npos = std::string_view::npos;

// Splits "word rest" at the first blank (or at stopAt); the rest is trimmed.
void SplitWord(std::string_view s, std::string_view& word, std::string_view& rest,
               std::string_view stopAt = " ") {
    s = TrimView(s);
    size_t end = s.find_first_of(stopAt);
    word = s.substr(0, end);
    rest = end == npos ? std::string_view() : TrimView(s.substr(end));
}

// Up to three comma-separated numbers; missing or malformed ones are 0.
TVector3 LenientVector(std::string_view s) {
    TVector3 v;
    for (int i = 0; i < 3; ++i) {
        size_t comma = s.find(',');
        v[i] = ValSingle(s.substr(0, comma));
        if (comma == npos) break;
        s.remove_prefix(comma + 1);
    }
    return v;
}

// The text between the first open and the next close after it; false when either is missing.
bool Between(std::string_view s, char open, char close, std::string_view& inside,
             size_t* openPos = nullptr) {
    size_t a = s.find(open);
    if (a == npos) return false;
    size_t b = s.find(close, a + 1);
    if (b == npos) return false;
    inside = s.substr(a + 1, b - a - 1);
    if (openPos) *openPos = a;
    return true;
}

// One or two comma-separated numbers: one sets both.
void ReadPair(std::string_view s, float& first, float& second) {
    size_t comma = s.find(',');
    first = ValSingle(s.substr(0, comma));
    second = comma == npos ? first : ValSingle(s.substr(comma + 1));
}

// A timing: a "+" in front makes it a speed, kept negative.
float Timing(std::string_view number, bool plus) {
    number = TrimView(number);
    if (!number.empty() && number[0] == '+') plus = true;
    float v = ValSingle(number);
    return plus ? -v : v;
}

TParserNode ReadNode(std::string_view text, const TParserNode& settings) {
    TParserNode node = settings;
    // text starts at the point's "(".
    size_t close = text.find(')');
    TVector3 point = LenientVector(text.substr(1, close == npos ? npos : close - 1));
    node.X = point.X, node.Y = point.Y, node.Z = point.Z;
    std::string_view after = close == npos ? text.substr(1) : text.substr(close + 1);
    std::string_view inside;
    if (Between(after, '[', ']', inside)) ReadPair(inside, node.FirstAngle, node.SecondAngle);
    if (Between(after, '{', '}', inside))
        ReadPair(inside, node.PosCorrectionFirst, node.PosCorrectionSecond);
    size_t quote = 0;
    if (Between(after, '"', '"', inside, &quote))
        node.Timing = Timing(inside, quote > 0 && after[quote - 1] == '+');
    if (after.find("..") != npos) node.Kind = pkBezier;
    if (after.find("--") != npos) node.Kind = pkStraight;
    return node;
}
}  // namespace

void TKovPiecewiseFunc::RunScript(std::string_view text) {
    std::string script(text);
    for (char& c : script)
        if (c == '\r' || c == '\n' || c == '\t') c = ' ';
    std::string_view rest = script;
    // Text after the last ";" is not a statement.
    for (size_t semicolon = rest.find(';'); semicolon != npos; semicolon = rest.find(';')) {
        RunStatement(TrimView(rest.substr(0, semicolon)));
        rest.remove_prefix(semicolon + 1);
    }
}

void TKovPiecewiseFunc::RunStatement(std::string_view statement) {
    std::string_view command, argument;
    SplitWord(statement, command, argument);
    if (SameText(command, "set")) {
        std::string_view setting, value;
        SplitWord(argument, setting, value);
        if (SameText(setting, "bezier"))
            Settings.Kind = pkBezier;
        else if (SameText(setting, "linear"))
            Settings.Kind = pkStraight;
        else if (SameText(setting, "timing"))
            Settings.Timing = Timing(value, false);
        else if (SameText(setting, "firstangle"))
            Settings.FirstAngle = ValSingle(value);
        else if (SameText(setting, "secondangle"))
            Settings.SecondAngle = ValSingle(value);
        else if (SameText(setting, "poscorrectionfirst"))
            Settings.PosCorrectionFirst = ValSingle(value);
        else if (SameText(setting, "poscorrectionsecond"))
            Settings.PosCorrectionSecond = ValSingle(value);
    } else if (SameText(command, "path")) {
        TParserNodes nodes;
        size_t start = argument.find('(');
        while (start != npos) {
            size_t next = argument.find('(', start + 1);
            nodes.push_back(
                ReadNode(argument.substr(start, next == npos ? npos : next - start), Settings));
            start = next;
        }
        BuildPath(nodes);
    } else if (SameText(command, "ending")) {
        std::string_view mode, value;
        SplitWord(argument, mode, value, " (");
        if (SameText(mode, "loop")) {
            Ending = peLoop;
        } else if (SameText(mode, "reverse")) {
            Ending = peReverse;
        } else if (SameText(mode, "stop") || SameText(mode, "reversestop")) {
            std::string_view inside;
            if (Between(value, '(', ')', inside) && !TrimView(inside).empty()) {
                Ending = SameText(mode, "stop") ? peStop : peReverseStop;
                EndValue = LenientVector(inside);
            }
        }
    }
}
