/*
 * Implements the shared helpers over plain vectors and string views. RandomWeightedIndex draws
 * through KovRandom, or KovRandomFloat for sums beyond 32 bits. SplitRects cuts each axis at every
 * rectangle edge, tags each interval with a bitmask of the rectangles covering it, and outputs
 * each pair of x and y intervals whose masks share a rectangle.
 */
#include "data/SFunctions.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <charconv>
#include <limits>
#include <vector>

#include "data/KovLog.h"
#include "data/KovParser.h"
#include "data/KovRandom.h"
#include "data/KovStrings.h"

namespace {

bool IsWordBreak(char c) {
    return c == ' ' || c == '\t';
}

// One axis of SplitRects: an interval and the set of rectangles that cover it whole, one bit per
// rectangle (as many words as needed, so rectangles never share a bit).
struct TSplitInterval {
    int32_t Start;
    int32_t End;
    // Rectangle k is bit k % 64 of word k / 64.
    std::vector<uint64_t> Mask;
};

// Marks rectangle k on intervals inside [low, high], then splits the intervals that straddle low
// and high. Since the intervals tile the axis, at most one straddles each point, hence the breaks.
// For example, [0,10000) with rectangle 10..20 becomes [0,10), marked [10,20) and [20,10000). The
// list is unsorted, because new pieces are appended.
void MarkInterval(std::vector<TSplitInterval>& list, int32_t low, int32_t high, size_t k) {
    const size_t word = k / 64;
    const uint64_t bit = uint64_t{1} << (k % 64);
    for (TSplitInterval& iv : list)
        if (iv.Start >= low && iv.End <= high) iv.Mask[word] |= bit;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].Start < low && low < list[i].End) {
            TSplitInterval added{low, list[i].End, list[i].Mask};
            added.Mask[word] |= bit;
            list[i].End = low;
            list.push_back(std::move(added));
            break;
        }
    }
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].Start < high && high < list[i].End) {
            TSplitInterval added{list[i].Start, high, list[i].Mask};
            added.Mask[word] |= bit;
            list[i].Start = high;
            // A piece split off at low inherited the bit; clearing it here keeps k off the part
            // beyond high.
            list[i].Mask[word] &= ~bit;
            list.push_back(std::move(added));
            break;
        }
    }
}

// All masks start as copies of one vector sized in SplitRects, so a and b have the same number of
// words.
bool Intersects(const std::vector<uint64_t>& a, const std::vector<uint64_t>& b) {
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] & b[i]) return true;
    return false;
}

}  // namespace

bool PointInRect(const TRect& rect, const TPoint& point) {
    return point.X >= rect.Left && point.X <= rect.Right && point.Y >= rect.Top &&
           point.Y <= rect.Bottom;
}

std::string GetWord(std::string_view s, int n) {
    int found = 0;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && IsWordBreak(s[i])) ++i;
        if (i >= s.size()) break;
        size_t start = i;
        while (i < s.size() && !IsWordBreak(s[i])) ++i;
        // found starts at 0 and is incremented before the test, so an n of 0 or below never
        // matches and gives "%&".
        if (++found == n) return std::string(s.substr(start, i - start));
    }
    return "%&";
}

int WordCount(std::string_view s) {
    int count = 0;
    bool inWord = false;
    for (char c : s) {
        bool brk = IsWordBreak(c);
        // A word is counted where a non-break character follows a break or the start: "a  b "
        // gives 2.
        if (!brk && !inWord) ++count;
        inWord = !brk;
    }
    return count;
}

bool InIntegers(int32_t value, const TIntegers& list) {
    return IndexOfInteger(list, value) >= 0;
}

int IndexOfInteger(const TIntegers& list, int32_t value) {
    auto it = std::find(list.begin(), list.end(), value);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void AddInteger(TIntegers& list, int32_t value) {
    list.push_back(value);
}

void DeleteInteger(int index, TIntegers& list) {
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return;
    list.erase(list.begin() + index);
}

int32_t MinInteger(const TIntegers& list) {
    int32_t result = std::numeric_limits<int32_t>::max();
    for (int32_t v : list) result = std::min(result, v);
    return result;
}

bool AllEqual(const TIntegers& list, int32_t value) {
    return std::all_of(list.begin(), list.end(), [value](int32_t v) { return v == value; });
}

int RandomWeightedIndex(const TIntegers& list) {
    int64_t sum = 0;
    // The sum is taken in 64 bits, so many large 32-bit weights cannot overflow it.
    for (int32_t v : list) sum += v;
    // A zero sum would draw from an empty range: it fails like the empty list.
    if (sum <= 0) throw KovException("Generating integer from nul array!");
    int64_t r;
    if (sum <= std::numeric_limits<int32_t>::max()) {
        r = KovRandom(static_cast<int32_t>(sum));
    } else {
        // The scaled value is capped at sum - 1, so rounding can never reach sum.
        r = std::min(static_cast<int64_t>(KovRandomFloat() * static_cast<double>(sum)), sum - 1);
    }
    int64_t running = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        running += list[i];
        // The first index whose running total exceeds r wins. With weights {3,0,2} and r = 3, the
        // running totals are 3, 3 and 5, so the result is index 2; with non-negative weights, a
        // zero weight is never chosen.
        if (running >= r + 1) return static_cast<int>(i);
    }
    // This is reached only when r is not below the total.
    return static_cast<int>(list.size()) - 1;
}

void AddRect(TRects& rects, const TRect& rect) {
    rects.push_back(rect);
}

void AddPoint(TPoints& points, const TPoint& point) {
    points.push_back(point);
}

std::string TextBetween(std::string_view s, std::string_view open, std::string_view close) {
    // An empty marker returns early; find with an empty view would match at 0.
    if (open.empty() || close.empty()) return std::string();
    size_t p = s.find(open);
    // close is searched from the start, not after open, so "]a[b]" with "[" and "]" gives empty
    // text instead of "b".
    size_t q = s.find(close);
    if (p == std::string_view::npos || q == std::string_view::npos) return std::string();
    size_t from = p + open.size();
    if (q <= from) return std::string();
    return std::string(s.substr(from, q - from));
}

std::string GetAttr(std::string_view s, std::string_view name) {
    std::string key(name);
    key += "=\"";
    size_t p = s.find(key);
    if (p == std::string_view::npos) return std::string();
    size_t start = p + key.size();
    size_t q = s.find('"', start);
    if (q == std::string_view::npos) return std::string();
    return std::string(s.substr(start, q - start));
}

int32_t StrToIntLoose(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && IsWordBreak(s[i])) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    bool hex = false;
    // A lone "x" also marks hexadecimal, so "x1F" reads as 31.
    if (i < s.size() && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    const std::string_view rest = s.substr(i);
    if (hex) {
        // At most eight digits, read as a 32-bit pattern: "$FFFFFFFF" is -1.
        const std::string_view digits = rest.substr(0, std::min<size_t>(DigitRun(rest, 16), 8));
        uint32_t value = 0;
        std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
        // The negation wraps modulo 2^32: "-$1" gives 0xFFFFFFFF, which is -1.
        if (negative) value = 0u - value;
        return static_cast<int32_t>(value);
    }
    const std::string_view digits = rest.substr(0, DigitRun(rest, 10));
    // kLimit is 2^31, so a negative value may reach it ("-2147483648" gives INT32_MIN), while a
    // positive one is capped one below.
    constexpr int64_t kLimit = int64_t{1} << 31;
    int64_t value = 0;
    // Too many digits for 64 bits saturate like any number beyond 32 bits.
    if (std::from_chars(digits.data(), digits.data() + digits.size(), value).ec ==
        std::errc::result_out_of_range)
        value = kLimit;
    value = std::min(value, kLimit);
    if (negative) return static_cast<int32_t>(-value);
    return static_cast<int32_t>(std::min(value, kLimit - 1));
}

double StrToFloatLoose(std::string_view s) {
    return ValFloat(s);
}

std::string BoolText(bool b) {
    return b ? "true" : "false";
}

void SplitRects(TRects& out, const TRects& rects) {
    if (rects.empty()) return;
    // Each rectangle gets one bit, rounded up to whole words: 65 rectangles need 2 words.
    const size_t words = (rects.size() + 63) / 64;
    // Both axes start as one unmarked interval 0..10000. Edges outside that range cut nothing, so
    // rectangles are clipped to it.
    std::vector<TSplitInterval> xs{{0, 10000, std::vector<uint64_t>(words)}};
    std::vector<TSplitInterval> ys = xs;
    for (size_t k = 0; k < rects.size(); ++k) {
        const TRect& r = rects[k];
        // An empty or inverted rectangle covers nothing; cutting at its edges would mark the
        // whole rest of the axis as covered.
        if (r.Left >= r.Right || r.Top >= r.Bottom) continue;
        MarkInterval(xs, r.Left, r.Right, k);
        MarkInterval(ys, r.Top, r.Bottom, k);
    }
    // Every x interval is paired with every y interval. A rectangle in both masks covers the whole
    // cell, and a cell covered by several rectangles is output only once.
    for (const TSplitInterval& y : ys)
        for (const TSplitInterval& x : xs)
            if (Intersects(x.Mask, y.Mask)) out.push_back(TRect{x.Start, y.Start, x.End, y.End});
}

uint64_t DiskFreeSpace(const std::string& path) {
    struct statvfs info {};
    if (statvfs(path.c_str(), &info) != 0)
        throw KovException("Can not get the free space of the disk holding \"" + path + "\"!");
    // f_bavail counts the blocks free to unprivileged users, in units of f_frsize.
    return static_cast<uint64_t>(info.f_bavail) * static_cast<uint64_t>(info.f_frsize);
}
