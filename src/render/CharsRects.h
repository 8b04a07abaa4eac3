#pragma once
// The list of glyph draw entries a font fills for one text and the glyph blit draws.
#include <cstdint>
#include <vector>

#include "data/KovTypes.h"

struct TCharsRect {
    TRect Rect;            // the glyph in the font picture, right and bottom included
    int32_t X = 0, Y = 0;  // where the rectangle's top-left corner lands
    int32_t Color = 0;     // red in bits 0-7, green 8-15, blue 16-23
    uint8_t Alpha = 0;
};
using TCharsRects = std::vector<TCharsRect>;
