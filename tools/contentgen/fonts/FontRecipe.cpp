/*
 * Turns recipe text into a FontRecipe: each line loses its "#" comment, its first word becomes the
 * key and the rest become its values, checked against fixed ranges. Faults are thrown through Fail
 * as "where:line: what". After the last line the required keys are checked, and the characters are
 * sorted with repeats removed. LoadFontRecipe reads a whole file and passes its stem as the name
 * and its path as where.
 */
#include "FontRecipe.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "data/KovStrings.h"

namespace zv::fonts {

namespace {

[[noreturn]] void Fail(const std::string& where, int line, const std::string& what) {
    throw std::runtime_error(where + ":" + std::to_string(line) + ": " + what);
}

// Both bounds are accepted: for "size", 4 and 256 pass and 3 fails.
int ReadInt(const std::string& word, const std::string& where, int line, int low, int high) {
    int value = 0;
    if (!ParseInteger(word, value) || value < low || value > high)
        Fail(where, line,
             "\"" + word + "\" is not a whole number from " + std::to_string(low) + " to " +
                 std::to_string(high));
    return value;
}

char16_t ReadCode(const std::string& word, const std::string& where, int line) {
    unsigned value = 0;
    // Base 16 without a prefix or sign: "41" gives 0x41, while "0x41" stops after the "0" and
    // fails the end check. More than four digits fail even with leading zeros, as in "00041", and
    // an empty word fails to parse.
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value, 16);
    // Surrogates cannot stand alone in a UTF-16 text, so they cannot be described.
    if (ec != std::errc() || end != word.data() + word.size() || word.size() > 4 ||
        (value >= 0xD800 && value <= 0xDFFF))
        Fail(where, line, "\"" + word + "\" is not a character code (hexadecimal, 0000-FFFF)");
    return static_cast<char16_t>(value);
}

}  // namespace

FontRecipe ParseFontRecipe(const std::string& text, const std::string& name,
                           const std::string& where) {
    FontRecipe recipe;
    recipe.name = name;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        // With no "#", find gives npos and substr keeps the whole line.
        raw = raw.substr(0, raw.find('#'));
        std::istringstream line(raw);
        std::string key;
        // Blank and comment-only lines are skipped after being counted, so reported line numbers
        // stay those of the file.
        if (!(line >> key)) continue;
        std::vector<std::string> words;
        for (std::string w; line >> w;) words.push_back(w);
        auto one = [&]() -> const std::string& {
            if (words.size() != 1) Fail(where, lineNo, "\"" + key + "\" takes one value");
            return words[0];
        };
        // A repeated key keeps its last value, but "chars" lines add up.
        if (key == "face") {
            recipe.face = one();
        } else if (key == "size") {
            recipe.pixelSize = ReadInt(one(), where, lineNo, 4, 256);
        } else if (key == "embolden") {
            recipe.embolden = ReadInt(one(), where, lineNo, 0, 512);
        } else if (key == "leading") {
            recipe.leading = ReadInt(one(), where, lineNo, 0, 64);
        } else if (key == "spacing") {
            recipe.spacing = ReadInt(one(), where, lineNo, -16, 64);
        } else if (key == "shadow") {
            if (words.size() != 3) Fail(where, lineNo, "\"shadow\" takes DX DY PERCENT");
            recipe.shadowX = ReadInt(words[0], where, lineNo, -16, 16);
            recipe.shadowY = ReadInt(words[1], where, lineNo, -16, 16);
            recipe.shadowPercent = ReadInt(words[2], where, lineNo, 0, 100);
        } else if (key == "unknown") {
            recipe.unknown = ReadCode(one(), where, lineNo);
        } else if (key == "chars") {
            if (words.empty()) Fail(where, lineNo, "\"chars\" needs codes or ranges");
            for (const std::string& w : words) {
                size_t dash = w.find('-');
                char16_t first = ReadCode(w.substr(0, dash), where, lineNo);
                char16_t last =
                    dash == std::string::npos ? first : ReadCode(w.substr(dash + 1), where, lineNo);
                if (last < first) Fail(where, lineNo, "the range \"" + w + "\" runs backwards");
                // The counter is unsigned so that a range ending at FFFF stops instead of
                // wrapping. Surrogates inside a range are skipped, so "D7FF-E000" gives two codes.
                for (unsigned c = first; c <= last; ++c)
                    if (c < 0xD800 || c > 0xDFFF) recipe.chars.push_back(static_cast<char16_t>(c));
            }
        } else {
            Fail(where, lineNo, "unknown key \"" + key + "\"");
        }
    }
    if (recipe.face.empty()) Fail(where, lineNo, "\"face\" is missing");
    // Zero can only mean the key never came, as ReadInt allows no size under 4. These checks
    // report the last line number.
    if (recipe.pixelSize == 0) Fail(where, lineNo, "\"size\" is missing");
    if (recipe.chars.empty()) Fail(where, lineNo, "\"chars\" is missing");
    std::sort(recipe.chars.begin(), recipe.chars.end());
    recipe.chars.erase(std::unique(recipe.chars.begin(), recipe.chars.end()), recipe.chars.end());
    return recipe;
}

FontRecipe LoadFontRecipe(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) throw std::runtime_error(fileName + ": cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    // The stem names the font: "fonts/Artistik.txt" becomes "Artistik".
    return ParseFontRecipe(text.str(), std::filesystem::path(fileName).stem().string(), fileName);
}

}  // namespace zv::fonts
