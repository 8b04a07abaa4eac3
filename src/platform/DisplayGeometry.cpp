#include "platform/DisplayGeometry.h"

#include <algorithm>

namespace {
// The smallest d >= 0 with d * den >= n * num (n, num, den >= 0, den > 0).
int32_t CeilScale(int32_t n, int32_t num, int32_t den) {
    const int64_t p = static_cast<int64_t>(n) * num;
    return static_cast<int32_t>((p + den - 1) / den);
}
}  // namespace

TRect FitPicture(int32_t areaWidth, int32_t areaHeight, int32_t width, int32_t height) {
    if (areaWidth <= 0 || areaHeight <= 0 || width <= 0 || height <= 0) return {};
    int32_t w = areaWidth, h = areaHeight;
    // Wider than the picture: the height decides; narrower: the width.
    if (static_cast<int64_t>(areaWidth) * height > static_cast<int64_t>(areaHeight) * width)
        w = static_cast<int32_t>(static_cast<int64_t>(areaHeight) * width / height);
    else
        h = static_cast<int32_t>(static_cast<int64_t>(areaWidth) * height / width);
    const int32_t left = (areaWidth - w) / 2, top = (areaHeight - h) / 2;
    return {left, top, left + w, top + h};
}

TRect ScaledRect(const TRect& rect, const TRect& view, int32_t width, int32_t height) {
    if (RectEmpty(rect) || RectEmpty(view) || width <= 0 || height <= 0) return {};
    const TRect r{std::clamp(rect.Left, 0, width), std::clamp(rect.Top, 0, height),
                  std::clamp(rect.Right, 0, width), std::clamp(rect.Bottom, 0, height)};
    // Surface pixel d shows picture pixel floor((d - left) * width / w): the first d showing a
    // pixel at or after x is left + ceil(x * w / width).
    TRect out{view.Left + CeilScale(r.Left, view.Width(), width),
              view.Top + CeilScale(r.Top, view.Height(), height),
              view.Left + CeilScale(r.Right, view.Width(), width),
              view.Top + CeilScale(r.Bottom, view.Height(), height)};
    if (RectEmpty(out)) return {};
    return out;
}

TPoint KeepWindowInside(TPoint position, int32_t width, int32_t height, const TRect& usable) {
    if (RectEmpty(usable)) return position;
    TPoint p = position;
    p.X = std::max(std::min(p.X, usable.Right - width), usable.Left);
    p.Y = std::max(std::min(p.Y, usable.Bottom - height), usable.Top);
    return p;
}
