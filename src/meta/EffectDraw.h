#pragma once
// The geometry of drawing a particle: which part of a picture strip a frame is, and how a
// picture is cut at the bounds of its effect.
#include <cstdint>

#include "data/KovTypes.h"

// The inclusive rectangle of strip frame frame in a picture of size: frames side by side, or in
// rows of perLine when perLine is 1 or more. A frame outside the strip is taken as its nearest
// end; frames below 2 mean the whole picture.
TRect ParticleFrameRect(TPoint size, int32_t frames, int32_t frame, int32_t perLine);

// Cuts the inclusive source rectangle drawn at (x, y) to the bounds (which include their right
// and bottom edges), moving (x, y) with a cut at the top or left. False when nothing is left.
bool ClipToBounds(TRect& source, int32_t& x, int32_t& y, const TRect& bounds);
