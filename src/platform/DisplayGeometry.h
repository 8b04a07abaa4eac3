#pragma once
// Where the 800 x 600 picture goes on a window or a desktop of another size: plain arithmetic,
// shared by the SDL back end and its tests.
#include <cstdint>

#include "data/KovTypes.h"

// The area (right and bottom excluded) of an areaWidth x areaHeight surface that shows a
// width x height picture as large as it fits with its aspect kept, centred; the rest stays black.
TRect FitPicture(int32_t areaWidth, int32_t areaHeight, int32_t width, int32_t height);

// The picture is scaled into view by nearest pixels: surface pixel d shows picture pixel
// floor((d - view.Left) * width / view.Width()) (rows likewise). This is the part of the surface
// that shows the picture's rect; the parts of neighbouring rects tile without gap or overlap, so
// that changed rectangles can be scaled one by one. Empty when the rect shows on no pixel.
TRect ScaledRect(const TRect& rect, const TRect& view, int32_t width, int32_t height);

// A window's top-left corner moved, as little as it takes, so that a window of width x height lies
// inside the usable area of the desktop; a window larger than the area keeps its top-left corner
// inside it.
TPoint KeepWindowInside(TPoint position, int32_t width, int32_t height, const TRect& usable);
