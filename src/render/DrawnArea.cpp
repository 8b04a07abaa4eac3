/*
 * Invalidates each frame's drawn area together with the previous frame's area, then remembers the
 * new one.
 */
#include "render/DrawnArea.h"

void TDrawnArea::Drawn(const TRect& area, TRects& invalid) {
    invalid.push_back(last_ ? UnionRect(area, *last_) : area);
    last_ = area;
}

void TDrawnArea::Nothing(TRects& invalid) {
    if (!last_) return;
    invalid.push_back(*last_);
    last_.reset();
}
