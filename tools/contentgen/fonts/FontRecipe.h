// A font recipe: which face, at which size, and which characters go into one bitmap font.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zv::fonts {

struct FontRecipe {
    std::string name;   // the font's Name and the base name of its picture and XML
    std::string face;   // path of the TrueType or OpenType file
    int pixelSize = 0;  // em size in pixels
    // Extra weight in 1/64 pixel added around every outline (0: the face as drawn).
    int embolden = 0;
    // Blank rows under every glyph, so that lines of text do not touch.
    int leading = 0;
    // Extra pixels of advance after every character.
    int spacing = 0;
    // A fainter copy of every glyph, offset by (shadowX, shadowY), at shadowPercent opacity.
    int shadowX = 0, shadowY = 0, shadowPercent = 0;
    // The first character described; unknown characters are drawn with it.
    char16_t unknown = u' ';
    // Characters wanted, in ascending order without repeats. Those the face lacks are left out.
    std::vector<char16_t> chars;
};

// Reads "key value..." lines ("#" starts a comment). Throws std::runtime_error naming the file,
// the line and the fault.
FontRecipe LoadFontRecipe(const std::string& fileName);
FontRecipe ParseFontRecipe(const std::string& text, const std::string& name,
                           const std::string& where);

}  // namespace zv::fonts
