#pragma once
// The game's hint balloons: speech balloons on the game window that point at a place on the
// screen with the tip of their picture, and the rule that chooses the picture by the place.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/KovInterface.h"

// The balloon picture a placement asks for and the pixel of it that points at the target.
struct THintBalloon {
    std::string Picture;  // "" keeps the balloon's own picture
    TPoint Tip;
    TPictureVAlignType VAlign = pvaTop;  // how the picture hangs on the balloon
};

// Placements 1 .. 4 name a picture: 1 "HintWindowLeftTop.png" (tip (93, 1)), 2
// "HintWindowRightTop.png" (168, 1), both hanging below the target and aligned to the balloon's
// bottom; 3 "HintWindowLeft.png" (92, 165), 4 "HintWindowRight.png" (169, 165), both above the
// target and aligned to its top. -1 keeps the balloon's picture with the tip (169, 165). Any
// other value chooses by the target: in the lower half (y >= 300) 3 left of x = 350 and 4 from
// there on; in the upper half 1 up to x = 349 and 2 from x = 350.
THintBalloon ChooseHintBalloon(int32_t x, int32_t y, int32_t placement);

// The fourteen balloons of the game window.
const std::vector<std::string>& GameHintNames();
