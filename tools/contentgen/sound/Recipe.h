// Recipes of sounds and music modules: a text file of lines "kind key=value key=value ...".
// "#" starts a comment, a line that begins with white space continues the line before it.
#pragma once

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Dsp.h"

namespace zv::sound {

// Any fault in a recipe: the message names the file and line.
class RecipeError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct RecipeLine {
    std::string kind;
    std::vector<std::pair<std::string, std::string>> values;  // in the order written
    int line = 0;
};

struct Recipe {
    std::string path;
    std::vector<RecipeLine> lines;
};

Recipe ParseRecipe(std::string_view text, const std::string& path);
Recipe LoadRecipe(const std::string& path);

// Typed access to one line's values. Every key must be read, so a misspelt key is an error
// rather than a silently ignored setting (see CheckAllUsed).
class Params {
  public:
    Params(const RecipeLine& line, const std::string& path);

    bool Has(const std::string& key) const { return values_.count(key) != 0; }
    std::string Text(const std::string& key, const std::string& fallback);
    double Number(const std::string& key, double fallback, double min, double max);
    // A number, a note name or "t:v,t:v,..." points. Exponential curves suit pitches and cutoffs.
    Curve CurveOf(const std::string& key, double fallback, bool exponential);
    // "a:b:c,a:b:c,...": every item has between minParts and maxParts numbers.
    std::vector<std::vector<double>> Tuples(const std::string& key, size_t minParts,
                                            size_t maxParts);
    std::vector<std::string> List(const std::string& key);
    void CheckAllUsed() const;
    [[noreturn]] void Fail(const std::string& message) const;
    const std::string& Kind() const { return kind_; }

  private:
    std::string path_;
    std::string kind_;
    int line_;
    std::map<std::string, std::string> values_;
    std::set<std::string> used_;
};

// A number or a note name ("C5") in hertz; false when it is neither.
bool ParseNumberOrNote(std::string_view text, double& value);
std::vector<std::string> SplitText(std::string_view text, char separator);

}  // namespace zv::sound
