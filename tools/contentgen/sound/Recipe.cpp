/*
 * Parses recipe text into lines, each holding a kind followed by key=value words. '#' cuts a line,
 * and a line indented with space or tab adds its words to the line before. Params then serves one
 * line's values through typed readers, each of which records the key as used. CheckAllUsed, called
 * after reading, turns any key no reader asked for into an error. Every fault is raised as a
 * RecipeError that names the path and line.
 */
#include "Recipe.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "data/KovStrings.h"

namespace zv::sound {

namespace {

[[noreturn]] void FailAt(const std::string& path, int line, const std::string& message) {
    throw RecipeError(path + ":" + std::to_string(line) + ": " + message);
}

// Words are separated by spaces or tabs. The first word on a line becomes the kind and must not
// contain '='. Every later word is split at its first '=', so "cut=a=b" gives the value "a=b". An
// empty value after '=' is accepted.
void AddWords(RecipeLine& target, std::string_view text, const std::string& path, int line) {
    size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
        if (pos >= text.size()) break;
        size_t end = pos;
        while (end < text.size() && text[end] != ' ' && text[end] != '\t') ++end;
        std::string_view word = text.substr(pos, end - pos);
        pos = end;
        if (target.kind.empty()) {
            if (word.find('=') != std::string_view::npos)
                FailAt(path, line,
                       "a line must begin with its kind, not with \"" + std::string(word) + "\"");
            target.kind = std::string(word);
            continue;
        }
        size_t eq = word.find('=');
        if (eq == std::string_view::npos || eq == 0)
            FailAt(path, line, "expected key=value, found \"" + std::string(word) + "\"");
        std::string key(word.substr(0, eq));
        // A key repeated on a continuation line of the same entry is also rejected, because target
        // is the whole entry.
        for (const auto& kv : target.values)
            if (kv.first == key) FailAt(path, line, "key \"" + key + "\" given twice");
        target.values.emplace_back(key, std::string(word.substr(eq + 1)));
    }
}

}  // namespace

// Always yields at least one part, and each part is trimmed. "a,,b" gives "a", "", "b", and an
// empty text gives one empty string. With no separator left, end is npos and substr takes the
// rest.
std::vector<std::string> SplitText(std::string_view text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t end = text.find(separator, start);
        parts.emplace_back(TrimView(text.substr(start, end - start)));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return parts;
}

Recipe ParseRecipe(std::string_view text, const std::string& path) {
    Recipe recipe;
    recipe.path = path;
    int lineNo = 0;
    size_t pos = 0;
    // Uses <= so a final line without a newline is still read. The break below stops it at the
    // end, and a text ending in '\n' ends after one empty pass.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        size_t hash = raw.find('#');
        // Everything from the first '#' on is dropped, so a value cannot contain '#'.
        if (hash != std::string_view::npos) raw = raw.substr(0, hash);
        // The indentation test runs before trimming. A line holding only blanks or a comment was
        // already emptied and is skipped below.
        bool continuation = !raw.empty() && (raw.front() == ' ' || raw.front() == '\t');
        std::string_view body = TrimView(raw);
        if (body.empty()) continue;
        if (continuation) {
            if (recipe.lines.empty()) FailAt(path, lineNo, "continuation without a line before");
            AddWords(recipe.lines.back(), body, path, lineNo);
        } else {
            // The entry records the number of its first line. Faults in its continuations report
            // the continuation's own number.
            recipe.lines.push_back(RecipeLine{{}, {}, lineNo});
            AddWords(recipe.lines.back(), body, path, lineNo);
        }
        if (end == text.size()) break;
    }
    return recipe;
}

Recipe LoadRecipe(const std::string& path) {
    // Binary mode keeps the bytes unchanged, so line splitting sees exactly the file's newlines.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw RecipeError(path + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return ParseRecipe(text.str(), path);
}

bool ParseNumberOrNote(std::string_view text, double& value) {
    text = TrimView(text);
    if (text.empty()) return false;
    // Numbers take priority; only text that is not a number is tried as a note name. NoteFrequency
    // signals failure with NaN.
    if (ParseTrimmedFloat(text, value)) return true;
    double f = NoteFrequency(text);
    if (std::isnan(f)) return false;
    value = f;
    return true;
}

Params::Params(const RecipeLine& line, const std::string& path)
    : path_(path), kind_(line.kind), line_(line.line) {
    // AddWords already rejected repeated keys, so the map loses nothing.
    for (const auto& kv : line.values) values_[kv.first] = kv.second;
}

void Params::Fail(const std::string& message) const {
    FailAt(path_, line_, message);
}

std::string Params::Text(const std::string& key, const std::string& fallback) {
    auto it = values_.find(key);
    // A missing key returns the fallback unchecked and marks nothing as used.
    if (it == values_.end()) return fallback;
    used_.insert(key);
    return it->second;
}

double Params::Number(const std::string& key, double fallback, double min, double max) {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    used_.insert(key);
    double v = 0.0;
    if (!ParseNumberOrNote(it->second, v)) Fail(key + "=" + it->second + " is not a number");
    // Both bounds are inclusive. A note name is range-checked by its frequency in hertz.
    if (v < min || v > max)
        Fail(key + "=" + it->second + " is outside " + std::to_string(min) + " .. " +
             std::to_string(max));
    return v;
}

Curve Params::CurveOf(const std::string& key, double fallback, bool exponential) {
    auto it = values_.find(key);
    if (it == values_.end()) return Curve(fallback);
    used_.insert(key);
    double constant = 0.0;
    // A single number or note gives a constant curve. Otherwise the text is read as "t:v,t:v"
    // points, for example "0:440,0.5:C5".
    if (ParseNumberOrNote(it->second, constant)) return Curve(constant);
    std::vector<std::pair<double, double>> points;
    for (const auto& item : SplitText(it->second, ',')) {
        auto parts = SplitText(item, ':');
        double t = 0.0, v = 0.0;
        if (parts.size() != 2 || !ParseNumberOrNote(parts[0], t) || !ParseNumberOrNote(parts[1], v))
            Fail(key + ": \"" + item + "\" is not a time:value point");
        // Exponential curves interpolate through logarithms of their values, so every point must
        // be above zero.
        if (exponential && v <= 0.0) Fail(key + ": values must be positive");
        points.emplace_back(t, v);
    }
    return Curve(std::move(points), exponential);
}

std::vector<std::vector<double>> Params::Tuples(const std::string& key, size_t minParts,
                                                size_t maxParts) {
    std::vector<std::vector<double>> result;
    auto it = values_.find(key);
    if (it == values_.end()) return result;
    used_.insert(key);
    for (const auto& item : SplitText(it->second, ',')) {
        auto parts = SplitText(item, ':');
        // For example, Tuples(key, 2, 3) accepts "1:0.5" and "2:0.3:0.1" but fails on "1".
        if (parts.size() < minParts || parts.size() > maxParts)
            Fail(key + ": \"" + item + "\" needs " + std::to_string(minParts) + " to " +
                 std::to_string(maxParts) + " numbers");
        std::vector<double> numbers;
        for (const auto& p : parts) {
            double v = 0.0;
            if (!ParseNumberOrNote(p, v)) Fail(key + ": \"" + p + "\" is not a number");
            numbers.push_back(v);
        }
        result.push_back(std::move(numbers));
    }
    return result;
}

std::vector<std::string> Params::List(const std::string& key) {
    auto it = values_.find(key);
    if (it == values_.end()) return {};
    used_.insert(key);
    auto items = SplitText(it->second, ',');
    // A present but empty value such as "key=" splits into one empty item and fails here. An
    // absent key returns an empty list.
    for (const auto& item : items)
        if (item.empty()) Fail(key + ": empty item in \"" + it->second + "\"");
    return items;
}

// Meant to be called after every reader for the line has run. Has does not mark a key as used.
void Params::CheckAllUsed() const {
    for (const auto& kv : values_)
        if (!used_.count(kv.first)) Fail("unknown key \"" + kv.first + "\" for " + kind_);
}

}  // namespace zv::sound
