// The pixel work of the blits: rectangle arithmetic and clipping as the blend rules give them,
// then the rows through the chosen kernels. Coordinates are widened to 64 bits while clipping, so
// no rectangle a caller passes can overflow the arithmetic.
#include "render/Blits.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace {

const TBlitKernels* gKernels = nullptr;
TBlitPath gPath = TBlitPath::Scalar;

const TBlitKernels& Kernels() {
    if (!gKernels) SetBlitPath(BestBlitPath());
    return *gKernels;
}

// Pixel memory is touched only after clipping; a surface without any (dropped for a display
// change) is then an error of the caller, reported instead of written through.
void Require(const TBlitSurface& s) {
    if (!s.Bits) throw std::runtime_error("a surface has no pixel memory");
}

int32_t BytesPerPixel(const TBlitFormat& f) {
    return f.Layout.BitCount == 16 ? 2 : 4;
}

bool PixelMode(const TBlitFormat& f) {
    return f.Layout.BitCount == 16 || f.Layout.BitCount == 32;
}

int32_t ToInt32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

TAlphaParams MakeParams(const TBlitFormat& f, uint8_t alpha, int32_t color, uint8_t colorAlpha) {
    TAlphaParams p;
    p.Alpha = alpha;
    p.ColorAlpha = colorAlpha;
    // In 16-bit mode a ColorAlpha of 255 keeps the picture as it is.
    p.Tint = colorAlpha != 0 && !(f.Layout.BitCount == 16 && colorAlpha == 255);
    p.CopyOpaque = alpha == 255 && colorAlpha == 0;
    p.TintPixel = f.ColorPixel(color);
    return p;
}

// An inclusive source rectangle placed at (x, y), being clipped.
struct Placed {
    int64_t Left, Top, Right, Bottom, X, Y;

    // The source rectangle stays inside the source picture: a part before its first column or
    // row is cut off (the picture keeps its place), a part past its last is dropped.
    void KeepInside(const TBlitSurface& src) {
        if (Left < 0) X -= Left, Left = 0;
        if (Top < 0) Y -= Top, Top = 0;
        Right = std::min<int64_t>(Right, src.Width - 1);
        Bottom = std::min<int64_t>(Bottom, src.Height - 1);
    }
    // The alpha blits' clipping: a negative position moves the rectangle's start, and no column
    // or row may land past the destination's last.
    void ClipTo(const TBlitSurface& dst) {
        if (X < 0) Left -= X, X = 0;
        if (Y < 0) Top -= Y, Y = 0;
        Right = std::min(Right, Left + dst.Width - 1 - X);
        Bottom = std::min(Bottom, Top + dst.Height - 1 - Y);
    }
    bool Empty() const { return Right < Left || Bottom < Top; }
};

// Rows Top .. Bottom and columns Left .. Right of src onto dst at (X, Y), already clipped.
void AlphaRows(const TBlitFormat& f, const TBlitSurface& src, const TBlitSurface& dst,
               const Placed& r, const TAlphaParams& p) {
    Require(src);
    Require(dst);
    int32_t bpp = BytesPerPixel(f);
    int32_t count = static_cast<int32_t>(r.Right - r.Left + 1);
    int32_t rows = static_cast<int32_t>(r.Bottom - r.Top + 1);
    const uint8_t* s = src.Bits + r.Top * src.Pitch + r.Left * bpp;
    const uint8_t* a = src.Alpha + r.Top * src.Width + r.Left;
    uint8_t* d = dst.Bits + r.Y * dst.Pitch + r.X * bpp;
    const TBlitKernels& k = Kernels();
    (bpp == 4 ? k.Alpha32 : k.Alpha16)(d, dst.Pitch, s, src.Pitch, a, src.Width, count, rows, p,
                                       f.Layout);
}

}  // namespace

const TBlitKernels* BlitKernelsFor(TBlitPath path) {
    __builtin_cpu_init();
    switch (path) {
        case TBlitPath::Scalar:
            return &kScalarBlitKernels;
        case TBlitPath::Sse2:
            return &kSse2BlitKernels;
        case TBlitPath::Avx2:
            return __builtin_cpu_supports("avx2") ? &kAvx2BlitKernels : nullptr;
        case TBlitPath::Avx512:
            // Its rows end in the AVX2 kernels.
            return __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl") &&
                           __builtin_cpu_supports("avx2")
                       ? &kAvx512BlitKernels
                       : nullptr;
    }
    return nullptr;
}

TBlitPath BestBlitPath() {
    for (TBlitPath path : {TBlitPath::Avx512, TBlitPath::Avx2})
        if (BlitKernelsFor(path)) return path;
    return TBlitPath::Sse2;
}

bool SetBlitPath(TBlitPath path) {
    const TBlitKernels* kernels = BlitKernelsFor(path);
    if (!kernels) return false;
    gKernels = kernels;
    gPath = path;
    return true;
}

TBlitPath CurrentBlitPath() {
    Kernels();
    return gPath;
}

const char* BlitPathName(TBlitPath path) {
    switch (path) {
        case TBlitPath::Scalar:
            return "scalar";
        case TBlitPath::Sse2:
            return "sse2";
        case TBlitPath::Avx2:
            return "avx2";
        case TBlitPath::Avx512:
            return "avx512";
    }
    return "?";
}

TBlitFormat TBlitFormat::Make(int32_t bitCount, uint32_t rMask, uint32_t gMask, uint32_t bMask,
                              int32_t screenWidth, int32_t screenHeight) {
    auto lowest = [](uint32_t m) { return m ? static_cast<int32_t>(__builtin_ctz(m)) : 0; };
    TBlitFormat f;
    f.Layout.BitCount = bitCount;
    f.Layout.RMask = rMask;
    f.Layout.GMask = gMask;
    f.Layout.BMask = bMask;
    f.Layout.RShift = lowest(rMask);
    f.Layout.GShift = lowest(gMask);
    f.Layout.BShift = lowest(bMask);
    uint32_t all = bitCount == 16 ? 0xFFFFu : 0xFFFFFFFFu;
    f.Layout.KeepMask = all & ~(rMask | gMask | bMask);
    f.ScreenWidth = screenWidth;
    f.ScreenHeight = screenHeight;
    return f;
}

uint32_t TBlitFormat::ColorPixel(int32_t color) const {
    uint32_t c = static_cast<uint32_t>(color);
    uint32_t r = c & 255, g = (c >> 8) & 255, b = (c >> 16) & 255;
    const TBlitLayout& l = Layout;
    if (l.BitCount == 16) {
        uint32_t packed = (b >> 3) | ((g >> 2) << 5) | ((r >> 3) << 11);
        return packed & (l.RMask | l.GMask | l.BMask);
    }
    return (r << l.RShift) | (g << l.GShift) | (b << l.BShift);
}

void BlitCopy(const TBlitFormat& f, const TBlitSurface& src, const TBlitSurface& dst, int32_t x,
              int32_t y, const TRect* srcRect) {
    if (!PixelMode(f)) return;
    int64_t left = 0, top = 0, right = src.Width, bottom = src.Height, X = x, Y = y;
    if (srcRect) {
        left = srcRect->Left, top = srcRect->Top, right = srcRect->Right, bottom = srcRect->Bottom;
        // Cut at the screen's right and bottom edges; negative coordinates become 0.
        if (X + (right - left) >= f.ScreenWidth) right = left + f.ScreenWidth - X;
        if (Y + (bottom - top) >= f.ScreenHeight) bottom = top + f.ScreenHeight - Y;
        left = std::max<int64_t>(left, 0), top = std::max<int64_t>(top, 0);
        right = std::max<int64_t>(right, 0), bottom = std::max<int64_t>(bottom, 0);
    }
    // A negative position pushes the picture inside the screen rather than cutting it.
    X = std::max<int64_t>(X, 0), Y = std::max<int64_t>(Y, 0);
    if (X > f.ScreenWidth || Y > f.ScreenHeight) return;
    int64_t w = right - left, h = bottom - top;
    if (w <= 0 || h <= 0 || right > src.Width || bottom > src.Height || X + w > dst.Width ||
        Y + h > dst.Height)
        return;
    Require(src);
    Require(dst);
    int32_t bpp = BytesPerPixel(f);
    size_t rowBytes = static_cast<size_t>(w * bpp);
    // The same surface may be both: copy the rows in the order that reads each before it is
    // overwritten.
    bool upwards = src.Bits == dst.Bits && Y > top;
    for (int64_t i = 0; i < h; ++i) {
        int64_t row = upwards ? h - 1 - i : i;
        std::memmove(dst.Bits + (Y + row) * dst.Pitch + X * bpp,
                     src.Bits + (top + row) * src.Pitch + left * bpp, rowBytes);
    }
}

void BlitAlpha(const TBlitFormat& f, const TBlitSurface& src, const TBlitSurface& dst, int32_t& x,
               int32_t& y, uint8_t alpha, const TRect* srcRect, int32_t color, uint8_t colorAlpha) {
    if (!PixelMode(f) || !src.Alpha) return;
    Placed r{0, 0, src.Width - 1, src.Height - 1, x, y};
    if (srcRect) r = {srcRect->Left, srcRect->Top, srcRect->Right, srcRect->Bottom, x, y};
    r.KeepInside(src);
    r.ClipTo(dst);
    x = ToInt32(r.X);
    y = ToInt32(r.Y);
    if (r.Empty()) return;
    AlphaRows(f, src, dst, r, MakeParams(f, alpha, color, colorAlpha));
}

void BlitAlphaReal(const TBlitFormat& f, const TBlitSurface& src, const TBlitSurface& dst,
                   int32_t ix, int32_t iy, double fx, double fy, uint8_t alpha,
                   const TRect* srcRect, int32_t color, uint8_t colorAlpha) {
    if (!PixelMode(f) || !src.Alpha) return;
    // Each weight truncated to 0 .. 255; together they never pass 255.
    TRealWeights w;
    w.W00 = static_cast<uint16_t>(255 * fx * fy);
    w.W10 = static_cast<uint16_t>(255 * (1 - fx) * fy);
    w.W01 = static_cast<uint16_t>(255 * fx * (1 - fy));
    w.W11 = static_cast<uint16_t>(255 * (1 - fx) * (1 - fy));
    Placed r{0, 0, src.Width - 1, src.Height - 1, ix, iy};
    if (srcRect) r = {srcRect->Left, srcRect->Top, srcRect->Right, srcRect->Bottom, ix, iy};
    r.KeepInside(src);
    r.ClipTo(dst);
    // The last column and row of the rectangle serve only as neighbours.
    if (r.Right - 1 < r.Left || r.Bottom - 1 < r.Top) return;
    Require(src);
    Require(dst);
    int32_t bpp = BytesPerPixel(f);
    int32_t count = static_cast<int32_t>(r.Right - r.Left);
    int32_t rows = static_cast<int32_t>(r.Bottom - r.Top);
    const uint8_t* s = src.Bits + r.Top * src.Pitch + r.Left * bpp;
    const uint8_t* a = src.Alpha + r.Top * src.Width + r.Left;
    uint8_t* d = dst.Bits + r.Y * dst.Pitch + r.X * bpp;
    const TBlitKernels& k = Kernels();
    (bpp == 4 ? k.Real32 : k.Real16)(d, dst.Pitch, s, src.Pitch, a, src.Width, count, rows, w,
                                     MakeParams(f, alpha, color, colorAlpha), f.Layout);
}

void BlitRect(const TBlitFormat& f, const TBlitSurface& dst, TRect rect, int32_t color,
              uint8_t alpha) {
    if (!PixelMode(f)) return;
    // A rectangle reaching past the edge stops one row or column short of it.
    int64_t left = std::max(rect.Left, 0), top = std::max(rect.Top, 0);
    int64_t right = rect.Right > dst.Width ? dst.Width - 1 : rect.Right;
    int64_t bottom = rect.Bottom > dst.Height ? dst.Height - 1 : rect.Bottom;
    if (right <= left || bottom <= top) return;
    Require(dst);
    const TBlitKernels& k = Kernels();
    uint8_t* d = dst.Bits + top * dst.Pitch + left * BytesPerPixel(f);
    (f.Layout.BitCount == 32 ? k.Rect32 : k.Rect16)(
        d, dst.Pitch, static_cast<int32_t>(right - left), static_cast<int32_t>(bottom - top),
        f.ColorPixel(color), alpha, f.Layout);
}

void BlitCharsRects(const TBlitFormat& f, const TBlitSurface& src, const TBlitSurface& dst,
                    int32_t count, const TCharsRects& list) {
    if (!PixelMode(f) || !src.Alpha) return;
    size_t n = std::min(static_cast<size_t>(std::max(count, 0)), list.size());
    for (size_t i = 0; i < n; ++i) {
        const TCharsRect& e = list[i];
        Placed r{e.Rect.Left, e.Rect.Top, e.Rect.Right, e.Rect.Bottom, e.X, e.Y};
        // Glyphs partly above or left of the screen are cut, not shifted.
        if (r.Y < 0) r.Top -= r.Y, r.Y = 0;
        if (r.Bottom - r.Top + 1 + r.Y > f.ScreenHeight)
            r.Bottom = r.Top + f.ScreenHeight - r.Y - 1;
        if (r.X < 0) r.Left -= r.X, r.X = 0;
        if (r.Right - r.Left + 1 + r.X > f.ScreenWidth) r.Right = r.Left + f.ScreenWidth - r.X - 1;
        // And never outside the glyph picture or the destination.
        r.KeepInside(src);
        r.ClipTo(dst);
        if (r.Empty()) continue;
        AlphaRows(f, src, dst, r, MakeParams(f, e.Alpha, e.Color, 1));
    }
}

void BlitAdd(const TBlitFormat& f, const TBlitSurface& dst, const TBlitSurface& add,
             const TBlitSurface& src, const TRect* addRect, const TRect* destRect,
             const TRect* clip) {
    if (!PixelMode(f)) return;
    TRect a = addRect ? *addRect : TRect{0, 0, src.Width - 1, src.Height - 1};
    TRect d = destRect ? *destRect : TRect{0, 0, dst.Width - 1, dst.Height - 1};
    TRect c = clip ? *clip : TRect{0, 0, f.ScreenWidth - 1, f.ScreenHeight - 1};
    auto clamp = [&](TRect& r) {
        if (r.Right >= c.Right) r.Right = c.Right;
        if (r.Bottom >= c.Bottom) r.Bottom = c.Bottom;
        if (r.Left < c.Left) r.Left = c.Left;
        if (r.Top < c.Top) r.Top = c.Top;
        return r.Right >= c.Left && r.Bottom >= c.Top && r.Left < c.Right && r.Top < c.Bottom;
    };
    if (!clamp(a) || !clamp(d)) return;
    // Rows and columns of DestRect, right and bottom excluded; every access stays inside all
    // three surfaces.
    int64_t dx = d.Left, dy = d.Top, ax = a.Left, ay = a.Top;
    int64_t skipX = std::max<int64_t>({0, -dx, -ax}), skipY = std::max<int64_t>({0, -dy, -ay});
    dx += skipX, ax += skipX, dy += skipY, ay += skipY;
    int64_t w =
        std::min<int64_t>({int64_t{d.Right} - dx, dst.Width - dx, src.Width - dx, add.Width - ax});
    int64_t h = std::min<int64_t>(
        {int64_t{d.Bottom} - dy, dst.Height - dy, src.Height - dy, add.Height - ay});
    if (w <= 0 || h <= 0) return;
    Require(dst);
    Require(add);
    Require(src);
    int32_t bpp = BytesPerPixel(f);
    const TBlitKernels& k = Kernels();
    (bpp == 4 ? k.Add32 : k.Add16)(dst.Bits + dy * dst.Pitch + dx * bpp, dst.Pitch,
                                   src.Bits + dy * src.Pitch + dx * bpp, src.Pitch,
                                   add.Bits + ay * add.Pitch + ax * bpp, add.Pitch,
                                   static_cast<int32_t>(w), static_cast<int32_t>(h), f.Layout);
}
