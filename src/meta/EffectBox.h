#pragma once
// The boxes the frame keeps of drawn effects, to refresh what an effect covered last frame as
// well as what it covers now. kNoEffectBox stands for no box.
#include <algorithm>

#include "shell/KovGameEngine.h"

inline bool HasEffectBox(const TRect& r) {
    return r.Left != TKovGameEngine::kNoEffectBox.Left;
}

inline TRect JoinRects(const TRect& a, const TRect& b) {
    return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
            std::max(a.Bottom, b.Bottom)};
}

// A missing box on either side gives the other one.
inline TRect JoinEffectBoxes(const TRect& a, const TRect& b) {
    if (!HasEffectBox(a)) return b;
    if (!HasEffectBox(b)) return a;
    return JoinRects(a, b);
}
