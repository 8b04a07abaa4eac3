#pragma once
// What a drawer covered in the last frame. Anything drawn over the background each frame (an
// effect, the cat, the pointer, a window) must have last frame's picture wiped as well as this
// frame's shown; keeping one of these per drawer does both, so nothing leaves a trail.
#include <optional>

#include "data/KovTypes.h"

class TDrawnArea {
  public:
    // This frame drew area (right and bottom excluded): the union of it and last frame's area is
    // added to invalid, and area is remembered for the next frame.
    void Drawn(const TRect& area, TRects& invalid);
    // This frame drew nothing: last frame's area, if any, is added to invalid once and forgotten.
    void Nothing(TRects& invalid);
    // Either of the two above.
    void Update(const std::optional<TRect>& area, TRects& invalid) {
        area ? Drawn(*area, invalid) : Nothing(invalid);
    }
    // Forgets the area without invalidating it (the whole screen is drawn anew anyway).
    void Forget() { last_.reset(); }

    bool Empty() const { return !last_; }
    // Last frame's area; none when nothing was drawn.
    const std::optional<TRect>& Last() const { return last_; }

  private:
    std::optional<TRect> last_;
};
