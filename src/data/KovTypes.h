#pragma once
// Small value types shared by every layer: points and rectangles of the logical screen.
#include <algorithm>
#include <cstdint>
#include <vector>

struct TPoint {
    int32_t X = 0;
    int32_t Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

// Left, top, right, bottom. Whether the right and bottom edges belong to the rectangle depends on
// the user: surface copies, fills and redraw rectangles leave them out, alpha blits include them.
struct TRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
    int32_t Width() const { return Right - Left; }
    int32_t Height() const { return Bottom - Top; }
    friend bool operator==(const TRect&, const TRect&) = default;
};

// Bit count and channel masks of the display's pictures.
struct TPixelFormat {
    int32_t BitCount = 32;
    uint32_t RMask = 0x00FF0000, GMask = 0x0000FF00, BMask = 0x000000FF;
};

// A rectangle with right and bottom excluded that covers no pixel.
inline bool RectEmpty(const TRect& r) {
    return r.Right <= r.Left || r.Bottom <= r.Top;
}
// The smallest rectangle holding both; an empty one adds nothing.
inline TRect UnionRect(const TRect& a, const TRect& b) {
    if (RectEmpty(a)) return b;
    if (RectEmpty(b)) return a;
    return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
            std::max(a.Bottom, b.Bottom)};
}

// Mouse buttons, and the keys and buttons held during an event (or-ed together), as the desktop
// reports them and the widgets read them.
enum TKovMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };
using TKovShiftState = uint8_t;
inline constexpr TKovShiftState ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16,
                                ssMiddle = 32, ssDouble = 64;

using TIntegers = std::vector<int32_t>;
using TRects = std::vector<TRect>;
using TPoints = std::vector<TPoint>;

// The logical screen is always this size, whatever the window or monitor.
inline constexpr int32_t kScreenWidth = 800;
inline constexpr int32_t kScreenHeight = 600;
// The whole logical screen, with right and bottom excluded (as the changed rectangles count) and
// included (as clip bounds count).
inline constexpr TRect kScreenRect{0, 0, kScreenWidth, kScreenHeight};
inline constexpr TRect kScreenRectInclusive{0, 0, kScreenWidth - 1, kScreenHeight - 1};
