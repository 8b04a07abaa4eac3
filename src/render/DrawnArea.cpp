#include "render/DrawnArea.h"

#include <algorithm>

TRect UnionRect(const TRect& a, const TRect& b) {
    return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
            std::max(a.Bottom, b.Bottom)};
}

void TDrawnArea::Drawn(const TRect& area, TRects& invalid) {
    invalid.push_back(last_ ? UnionRect(area, *last_) : area);
    last_ = area;
}

void TDrawnArea::Nothing(TRects& invalid) {
    if (!last_) return;
    invalid.push_back(*last_);
    last_.reset();
}
