/*
 * Turns a text description into board geometry and a piece set. ParseDescription reads lines made
 * of a kind word followed by key=value words, checks them, and throws DescriptionError tagged with
 * the path and line at the first problem; keys left out keep the Description defaults. BuildBoard
 * places hexagonal fields in alternating columns, merges shared corners into one point list, and
 * pairs fields whose edges coincide into connects. BuildPieces names the 64 simple border sets and
 * turns each complex cross into one or two types, depending on whether a half turn changes it.
 * Parsing and piece building share the cross's touch table and its half-turn helpers.
 */
#include "board/Board.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "data/KovStrings.h"

namespace zv::board {

// Maps a border to the one three steps round, on the far side of the hexagon: 1 gives (3 % 6) + 1
// = 4, 4 gives 1, and 6 gives 3. It only makes sense for borders 1 to 6.
int OppositeBorder(int border) {
    return (border + 2) % kBorders + 1;
}

// 1 gives 2 and 5 gives 6, while 6 wraps round to 6 % 6 + 1 = 1.
int TurnedBorder(int border) {
    return border % kBorders + 1;
}

namespace {

// The message reads "path:line: message", so every parse error points at its source line.
[[noreturn]] void Fail(const std::string& path, int line, const std::string& message) {
    throw DescriptionError(path + ":" + std::to_string(line) + ": " + message);
}

// Always returns at least one part. Empty text gives one empty string, and neighbouring separators
// give empty parts, so "a,,b" becomes "a", "", "b".
std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(separator, start);
        // When end is npos, substr clamps the length to the rest of the text, so the last part
        // needs no special case.
        parts.emplace_back(text.substr(start, end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return parts;
}

// The words of one line: its kind, then key=value pairs.
struct Line {
    std::string kind;
    std::map<std::string, std::string> values;
    // 1-based source line, counting blank and comment-only lines, so errors match the file as
    // written.
    int number = 0;
};

std::vector<Line> ReadLines(std::string_view text, const std::string& path) {
    std::vector<Line> lines;
    int number = 0;
    for (const std::string& raw : Split(text, '\n')) {
        ++number;
        std::string_view body = raw;
        // Everything from the first '#' onward is a comment.
        body = body.substr(0, body.find('#'));
        Line line;
        line.number = number;
        // Splitting on whitespace through a stream also drops a trailing '\r', so files with CRLF
        // line ends read the same.
        std::istringstream words{std::string(body)};
        std::string word;
        while (words >> word) {
            if (line.kind.empty()) {
                line.kind = word;
                continue;
            }
            size_t eq = word.find('=');
            // A word with no '=' or with an empty key is rejected. An empty value after '=' is
            // kept, and TakeInt later reads it as absent.
            if (eq == std::string::npos || eq == 0)
                Fail(path, number, "expected key=value, found \"" + word + "\"");
            // A key given twice on one line is an error; the later value does not win.
            if (!line.values.emplace(word.substr(0, eq), word.substr(eq + 1)).second)
                Fail(path, number, "\"" + word.substr(0, eq) + "\" is given twice");
        }
        // Lines holding only whitespace or a comment are dropped, but they have already advanced
        // the line number.
        if (!line.kind.empty()) lines.push_back(std::move(line));
    }
    return lines;
}

// Takes one value off a line, so that what is left at the end are unknown keys.
std::string Take(Line& line, const std::string& key, const std::string& path, bool required) {
    // A missing optional key yields an empty string, which callers treat as not given.
    auto it = line.values.find(key);
    if (it == line.values.end()) {
        if (required) Fail(path, line.number, "\"" + line.kind + "\" needs " + key + "=");
        return {};
    }
    std::string value = it->second;
    line.values.erase(it);
    return value;
}

int TakeInt(Line& line, const std::string& key, int fallback, int min, int max,
            const std::string& path) {
    // A missing key or an empty value keeps the fallback; ParseDescription passes the field's
    // current default as that fallback.
    std::string text = Take(line, key, path, false);
    if (text.empty()) return fallback;
    int value = 0;
    // Both bounds are inclusive. For example, width=7 checked against 8..200 fails with "width=7
    // is not a whole number from 8 to 200".
    if (!ParseInteger(text, value) || value < min || value > max)
        Fail(path, line.number,
             key + "=" + text + " is not a whole number from " + std::to_string(min) + " to " +
                 std::to_string(max));
    return value;
}

void CheckAllTaken(const Line& line, const std::string& path) {
    // Take erases each key it reads, so anything left over is a key nobody asked for. Because
    // std::map is ordered, the alphabetically first leftover key is the one reported.
    if (!line.values.empty())
        Fail(path, line.number,
             "unknown key \"" + line.values.begin()->first + "\" for " + line.kind);
}

// Turns the letter of a links or out item into its Cell. Any other character gives -1, which
// callers treat as an error.
int CellOf(char c) {
    switch (c) {
        case 'T':
            return kTop;
        case 'L':
            return kLeft;
        case 'R':
            return kRight;
        case 'B':
            return kBottom;
        default:
            return -1;
    }
}

const char kCellLetters[] = "TLRB";

// Cells of a cross that touch, with the border of the first cell and of the second.
struct Touch {
    // In the table below, borderB is always OppositeBorder(borderA): the same shared edge seen
    // from each of the two cells.
    int a, b, borderA, borderB;
};
// There are five pairs. Left and right sit two column steps apart in CellOffsets, so they never
// touch and LR is not a valid link.
constexpr Touch kTouches[] = {
    {kTop, kBottom, 4, 1}, {kLeft, kTop, 2, 5},     {kLeft, kBottom, 3, 6},
    {kRight, kTop, 6, 3},  {kRight, kBottom, 5, 2},
};

// The order of a and b does not matter. Null means the cells do not touch, and ParseComplex uses
// that to reject a link.
const Touch* FindTouch(int a, int b) {
    for (const Touch& t : kTouches)
        if ((t.a == a && t.b == b) || (t.a == b && t.b == a)) return &t;
    return nullptr;
}

// True when this border of the cell faces another cell of the cross, whether or not the two are
// linked, so no out may use it.
bool InnerBorder(int cell, int border) {
    for (const Touch& t : kTouches)
        if ((t.a == cell && t.borderA == border) || (t.b == cell && t.borderB == border))
            return true;
    return false;
}

// A cross turned half round: top and bottom, left and right change places.
int TurnedCell(int cell) {
    // Indexed by cell: top and bottom swap, and left and right swap. The cell must be 0 to 3.
    constexpr int map[kCells] = {kBottom, kRight, kLeft, kTop};
    return map[cell];
}

// Links and outs in one order, so that two descriptions of the same piece compare equal.
ComplexSpec Normalised(ComplexSpec s) {
    // Example: links RB and TB are stored as {2,3} and {0,3}, then sorted to {0,3},{2,3}.
    // Duplicates are kept.
    for (auto& l : s.links)
        if (l[0] > l[1]) std::swap(l[0], l[1]);
    std::sort(s.links.begin(), s.links.end());
    std::sort(s.outs.begin(), s.outs.end());
    return s;
}

ComplexSpec Turned(const ComplexSpec& s) {
    ComplexSpec t = s;
    for (auto& l : t.links) l = {TurnedCell(l[0]), TurnedCell(l[1])};
    // An out moves to the turned cell and the opposite border: T1, the top cell's top edge,
    // becomes B4, the bottom cell's bottom edge. Links turn the same way: LT becomes RB, because
    // left's border 2 against top's 5 turns into right's 5 against bottom's 2.
    for (auto& o : t.outs) o = {TurnedCell(o[0]), OppositeBorder(o[1])};
    return Normalised(t);
}

bool ValidName(const std::string& name) {
    if (name.empty() || name.size() + 6 > 32) return false;  // Name + "_1.png" is an entry name
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-';
    });
}

bool ValidSimpleName(const std::string& name) {
    if (name == "0") return true;
    if (name.empty() || name.size() > 6) return false;
    for (size_t i = 0; i < name.size(); ++i) {
        // Digits must rise strictly, so "135" passes while "31", "11" and "7" fail. The
        // six-character limit matches the longest such run, "123456".
        if (name[i] < '1' || name[i] > '6') return false;
        if (i > 0 && name[i] <= name[i - 1]) return false;
    }
    return true;
}

ComplexSpec ParseComplex(Line& line, const std::string& path) {
    ComplexSpec s;
    s.line = line.number;
    s.name = Take(line, "name", path, true);
    s.turned = Take(line, "turned", path, false);
    for (const std::string& n : {s.name, s.turned})
        if (!n.empty() && !ValidName(n))
            Fail(path, line.number,
                 "\"" + n + "\" is not a piece name (letters, digits, _ and -, at most 26)");
    // An empty links value still gives one empty item through Split, and that item fails the
    // two-letter check. So a parsed piece always has at least one link.
    for (const std::string& item : Split(Take(line, "links", path, true), ',')) {
        int a = item.size() == 2 ? CellOf(item[0]) : -1;
        int b = item.size() == 2 ? CellOf(item[1]) : -1;
        if (a < 0 || b < 0 || !FindTouch(a, b))
            Fail(path, line.number,
                 "\"" + item + "\" is not a pair of touching cells (TB, LT, LB, RT, RB)");
        s.links.push_back({a, b});
    }
    std::string outs = Take(line, "out", path, false);
    if (!outs.empty())
        for (const std::string& item : Split(outs, ',')) {
            int cell = item.size() == 2 ? CellOf(item[0]) : -1;
            // A non-digit second character falls outside 1 to 6 and is rejected with the same
            // message.
            int border = item.size() == 2 ? item[1] - '0' : 0;
            if (cell < 0 || border < 1 || border > kBorders)
                Fail(path, line.number, "\"" + item + "\" is not a cell and a border (T1)");
            if (InnerBorder(cell, border))
                Fail(path, line.number, "border " + item + " faces another cell of the piece");
            s.outs.push_back({cell, border});
        }
    CheckAllTaken(line, path);
    // Normalising happens before the connectivity check, so links.front() starts from the lowest
    // linked cell.
    s = Normalised(s);
    // One piece: every cell reached through the links.
    std::set<int> reached{s.links.front()[0]};
    // Each round spreads reach across every link that touches a reached cell; four rounds cover
    // the three steps a chain of four cells needs. Example: links TB and RB reach top, bottom and
    // right, but left stays apart, so the size is 3 and the piece fails.
    for (size_t round = 0; round < kCells; ++round)
        for (const auto& l : s.links)
            if (reached.count(l[0]) || reached.count(l[1])) reached.insert({l[0], l[1]});
    if (reached.size() != kCells)
        Fail(path, line.number, "the links leave a cell of " + s.name + " apart");
    return s;
}

}  // namespace

Description ParseDescription(std::string_view text, const std::string& path) {
    Description d;
    d.path = path;
    // Tracks whether a board line has been seen, so a second one fails. Without any board line,
    // every default stays.
    bool board = false;
    for (Line& line : ReadLines(text, path)) {
        if (line.kind == "board") {
            if (board) Fail(path, line.number, "a second \"board\" line");
            board = true;
            std::string prefix = Take(line, "prefix", path, false);
            // The default prefix is replaced only by a non-empty value.
            if (!prefix.empty()) d.prefix = prefix;
            d.width = TakeInt(line, "width", d.width, 8, 200, path);
            d.height = TakeInt(line, "height", d.height, 8, 200, path);
            d.columnStep = TakeInt(line, "column-step", d.columnStep, 1, 200, path);
            d.left = TakeInt(line, "left", d.left, -1000, 1000, path);
            d.top = TakeInt(line, "top", d.top, -1000, 1000, path);
            d.columns = TakeInt(line, "columns", d.columns, 1, 200, path);
            d.halfRows = TakeInt(line, "half-rows", d.halfRows, 1, 400, path);
            CheckAllTaken(line, path);
            // Neighbouring columns are offset by height / 2 and the cell offsets use h / 2, so an
            // odd height would round down.
            if (d.height % 2 != 0) Fail(path, line.number, "height must be even");
            // Requires width/2 < column-step < width; the defaults pass, since 80 > 54 and 40 <
            // 54. This keeps the top edge, from w - s to s, running left to right. It also puts a
            // field's right corner (w, h/2) on the top-left corner of the next column's field,
            // half a field lower, so their edges meet.
            if (2 * d.columnStep <= d.width || d.columnStep >= d.width)
                Fail(path, line.number,
                     "column-step must lie between half the width and the width");
        } else if (line.kind == "simple") {
            // A later simple line replaces the earlier list instead of adding to it.
            d.firstTypes = Split(Take(line, "first", path, true), ',');
            CheckAllTaken(line, path);
            std::set<std::string> seen;
            for (const std::string& name : d.firstTypes) {
                if (!ValidSimpleName(name))
                    Fail(path, line.number,
                         "\"" + name + "\" is not a set of borders (increasing digits 1-6, or 0)");
                if (!seen.insert(name).second)
                    Fail(path, line.number, "\"" + name + "\" is listed twice");
            }
        } else if (line.kind == "complex") {
            // Complex lines collect in file order, which is also the order of the complex types
            // and of the combinations.
            d.complexes.push_back(ParseComplex(line, path));
        } else {
            Fail(path, line.number, "unknown line kind \"" + line.kind + "\"");
        }
    }
    std::set<std::string> names;
    for (const ComplexSpec& s : d.complexes) {
        ComplexSpec turned = Turned(s);
        // Both specs are normalised, so equal vectors mean the piece maps onto itself under a half
        // turn. Example: links LT and RB with no outs turn into RB and LT, the same set, so
        // turned= must be absent.
        bool same = turned.links == s.links && turned.outs == s.outs;
        if (same && !s.turned.empty())
            Fail(path, s.line, s.name + " looks the same turned half round; drop turned=");
        if (!same && s.turned.empty())
            Fail(path, s.line,
                 s.name + " turned half round is another piece; name it with turned=");
        // Names and turned names share one set across all pieces, so a piece whose turned= equals
        // its own name fails too.
        for (const std::string& n : {s.name, s.turned})
            if (!n.empty() && !names.insert(n).second)
                Fail(path, s.line, "the piece name \"" + n + "\" is used twice");
    }
    return d;
}

Description LoadDescription(const std::string& path) {
    // Binary mode keeps the bytes as they are; ReadLines treats any '\r' as whitespace.
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened is reported as DescriptionError, like a parse error, so callers
    // catch one exception type.
    if (!in) throw DescriptionError(path + ": cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    return ParseDescription(text.str(), path);
}

std::array<Point, 6> HexOutline(const Description& d) {
    const int w = d.width, h = d.height, s = d.columnStep;
    // With the defaults w=54, h=46, s=40 this gives (14,0), (40,0), (54,23), (40,46), (14,46),
    // (0,23).
    return {{{w - s, 0}, {s, 0}, {w, h / 2}, {s, h}, {w - s, h}, {0, h / 2}}};
}

std::array<Point, kCells> CellOffsets(const Description& d) {
    const int s = d.columnStep, h = d.height;
    // With the defaults this gives top (40,0), left (0,23), right (80,23), bottom (40,46). Top and
    // bottom share the middle column one field apart; left and right sit two columns apart, half a
    // field lower.
    return {{{s, 0}, {0, h / 2}, {2 * s, h / 2}, {s, h}}};
}

Geometry BuildBoard(const Description& d) {
    Geometry g;
    const auto outline = HexOutline(d);
    std::map<std::pair<int, int>, int> pointIndex;
    // Returns the index of the point with exactly these coordinates, appending it the first time
    // it is seen. Shared corners of neighbouring fields therefore become one point, which is what
    // lets edges be matched by index below.
    auto point = [&](Point p) {
        auto [it, added] = pointIndex.emplace(std::make_pair(p.x, p.y), 0);
        if (added) {
            it->second = static_cast<int>(g.points.size());
            g.points.push_back(p);
        }
        return it->second;
    };
    for (int k = 0; k < d.halfRows; ++k)
        for (int c = k % 2; c < d.columns; c += 2) {
            Frag f;
            f.column = c;
            f.halfRow = k;
            // Example with the defaults: column 1, half-row 1 has its anchor at (13 + 40, 30 + 23)
            // = (53, 53).
            f.anchor = {d.left + c * d.columnStep, d.top + k * (d.height / 2)};
            for (size_t v = 0; v < outline.size(); ++v)
                f.points[v] = point({f.anchor.x + outline[v].x, f.anchor.y + outline[v].y});
            g.frags.push_back(f);
        }
    // Two fields touch where they share an edge; each pair is one connect, listed from the
    // lower frag number.
    std::map<std::pair<int, int>, ConnectSide> edges;
    for (size_t i = 0; i < g.frags.size(); ++i)
        for (int b = 1; b <= kBorders; ++b) {
            int p = g.frags[i].points[static_cast<size_t>(b - 1)];
            int q = g.frags[i].points[static_cast<size_t>(b % kBorders)];
            // The key is the point pair in ascending order. Two neighbours walk their shared edge
            // in opposite directions, and both still find the same key.
            auto key = std::minmax(p, q);
            auto it = edges.find(key);
            if (it == edges.end()) {
                // Borders on the outside of the board are seen only once and stay unconnected.
                edges.emplace(key, ConnectSide{static_cast<int>(i), b});
            } else {
                // Frags are visited in increasing order, so the stored side always has the lower
                // frag number and becomes side a.
                g.connects.push_back({it->second, {static_cast<int>(i), b}});
            }
        }
    // Each (frag, border) stands for one edge, so the sort keys are distinct and the result does
    // not depend on sort stability.
    std::sort(g.connects.begin(), g.connects.end(), [](const Connect& x, const Connect& y) {
        return std::make_pair(x.a.frag, x.a.border) < std::make_pair(y.a.frag, y.a.border);
    });
    return g;
}

std::string BorderName(const std::vector<int>& borders) {
    // Example: {3,1,3} gives "13", and an empty list gives "0". Each border must be a single digit
    // to make one character.
    std::vector<int> sorted = borders;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    if (sorted.empty()) return "0";
    std::string name;
    for (int b : sorted) name += static_cast<char>('0' + b);
    return name;
}

namespace {

std::vector<int> BordersOf(const std::string& name) {
    std::vector<int> borders;
    // The inverse of BorderName: "0" means no borders; otherwise each digit becomes its border.
    if (name == "0") return borders;
    for (char c : name) borders.push_back(c - '0');
    return borders;
}

std::vector<int> TurnedOnce(const std::vector<int>& borders) {
    std::vector<int> out;
    // Example: {1,6} becomes {2,1}, which BorderName names "12".
    for (int b : borders) out.push_back(TurnedBorder(b));
    return out;
}

// Every link in s must name touching cells, as ParseComplex and Turned ensure, because the result
// of FindTouch is dereferenced directly.
ComplexType MakeComplex(const ComplexSpec& s, const std::string& name, const std::string& next) {
    ComplexType t;
    t.name = name;
    t.next = next;
    for (const auto& l : s.links) {
        const Touch* touch = FindTouch(l[0], l[1]);
        // A link stored as (top, left) matches the table entry (left, top) backwards, so top gets
        // borderB 5 and left gets borderA 2.
        bool forward = touch->a == l[0];
        t.internal[static_cast<size_t>(l[0])].push_back(forward ? touch->borderA : touch->borderB);
        t.internal[static_cast<size_t>(l[1])].push_back(forward ? touch->borderB : touch->borderA);
    }
    for (size_t c = 0; c < kCells; ++c) {
        std::sort(t.internal[c].begin(), t.internal[c].end());
        // internal is sorted before it is copied, so borders starts from the same ordered list and
        // then gains the outs.
        t.borders[c] = t.internal[c];
    }
    for (const auto& o : s.outs) t.borders[static_cast<size_t>(o[0])].push_back(o[1]);
    for (auto& b : t.borders) std::sort(b.begin(), b.end());
    return t;
}

}  // namespace

PieceSet BuildPieces(const Description& d) {
    PieceSet set;
    // The description's first types come first, in the order given.
    std::vector<std::string> order = d.firstTypes;
    // The rest by number of connections, then by name: "0" first, "123456" last.
    std::vector<std::string> rest;
    // Bit b-1 of mask stands for border b, so the 64 masks cover every set of borders once; mask 0
    // gives "0".
    for (int mask = 0; mask < 64; ++mask) {
        std::vector<int> borders;
        for (int b = 1; b <= kBorders; ++b)
            if (mask & (1 << (b - 1))) borders.push_back(b);
        std::string name = BorderName(borders);
        if (std::find(order.begin(), order.end(), name) == order.end()) rest.push_back(name);
    }
    // Sets with fewer borders come first. Names of equal length are digit strings, so string order
    // matches numeric order: "1" to "6", then "12", "13", and so on.
    std::sort(rest.begin(), rest.end(), [](const std::string& a, const std::string& b) {
        size_t na = a == "0" ? 0 : a.size(), nb = b == "0" ? 0 : b.size();
        return na != nb ? na < nb : a < b;
    });
    // With a parsed description, firstTypes are valid and distinct, so order holds each of the 64
    // names exactly once.
    order.insert(order.end(), rest.begin(), rest.end());
    for (const std::string& name : order) {
        SimpleType t;
        t.name = name;
        t.borders = BordersOf(name);
        // Example: "16" turns into "12" and "6" into "1", while "0" and "123456" turn into
        // themselves.
        t.next = BorderName(TurnedOnce(t.borders));
        set.simple.push_back(t);
    }
    for (const ComplexSpec& s : d.complexes) {
        if (s.turned.empty()) {
            // A piece that looks the same turned half round is its own next.
            set.complex.push_back(MakeComplex(s, s.name, s.name));
        } else {
            // An asymmetric piece gives two types that name each other as next. The second is
            // built from the turned spec under the turned name.
            set.complex.push_back(MakeComplex(s, s.name, s.turned));
            set.complex.push_back(MakeComplex(Turned(s), s.turned, s.name));
        }
    }
    return set;
}

// A linear search by name that returns -1 when the name is absent. With pieces from BuildPieces,
// every border set is present.
int FindSimple(const PieceSet& set, const std::string& name) {
    for (size_t i = 0; i < set.simple.size(); ++i)
        if (set.simple[i].name == name) return static_cast<int>(i);
    return -1;
}

}  // namespace zv::board
