// The game's hint balloons: notes of the cream paper of the cat's note, with a tail that ends in
// the pixel pointing at the target.
#pragma once

#include <cairo.h>

namespace zv::ui {

// Every balloon is this size; the game places it by its tip.
inline constexpr int kBalloonWidth = 262, kBalloonHeight = 168;

// A balloon with its tail ending exactly in the pixel (tipX, tipY): tail down for a tip in the
// lower part of the picture (the body fills the top 128 rows), tail up otherwise (the body fills
// the bottom 128 rows).
void PaintHintBalloon(cairo_t* cr, int tipX, int tipY);

}  // namespace zv::ui
