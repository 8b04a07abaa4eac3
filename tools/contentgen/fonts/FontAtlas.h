// Renders a font recipe with FreeType into one glyph picture (an alpha plane) and the metrics of
// the game's bitmap fonts: every glyph is a rectangle of the font's height in the picture, with
// the pixels of space before and after it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "FontRecipe.h"

namespace zv::fonts {

struct GlyphItem {
    char16_t code = 0;
    int x = 0, y = 0;  // top-left corner of the glyph's rectangle in the picture
    int before = 0, width = 0, after = 0;
};

struct FontAtlas {
    std::string name;
    int height = 0;  // every glyph rectangle is this tall
    int pictureWidth = 0, pictureHeight = 0;
    std::vector<uint8_t> alpha;    // pictureWidth x pictureHeight coverage bytes
    std::vector<GlyphItem> items;  // item 0 is the recipe's unknown character
};

// Throws std::runtime_error when the face cannot be read or lacks a character of the recipe.
FontAtlas BuildFontAtlas(const FontRecipe& recipe);

// "Code:X:Y:Before:Width:After" per item, joined by commas.
std::string MetricsText(const FontAtlas& atlas);
// The font file: one element whose attributes set Name, Height, Picture and Metrics.
std::string FontXml(const FontAtlas& atlas, const std::string& pictureName);
// The picture as white RGBA with the coverage as alpha, written through a temporary file.
void WriteAtlasPng(const FontAtlas& atlas, const std::string& fileName);

}  // namespace zv::fonts
