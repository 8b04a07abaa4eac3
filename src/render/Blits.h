#pragma once
// The pixel work of the blits on plain surface views: rectangles, clipping and the loop over
// rows. The surface engine's operations look the surfaces up by name and call these; the row
// kernels come from the path chosen for this processor.
#include <cstdint>

#include "data/KovTypes.h"
#include "render/BlitKernels.h"
#include "render/CharsRects.h"

enum class TBlitPath : uint8_t { Scalar, Sse2, Avx2, Avx512 };

// The kernels of a path, or nullptr where this processor cannot run them.
const TBlitKernels* BlitKernelsFor(TBlitPath path);
// The fastest path this processor has; every blit uses it unless SetBlitPath chose another.
TBlitPath BestBlitPath();
// Chooses the path of every following blit (tests and benchmarks compare them). False, and no
// change, where the processor cannot run it.
bool SetBlitPath(TBlitPath path);
TBlitPath CurrentBlitPath();
const char* BlitPathName(TBlitPath path);

// A surface as the pixel code sees it.
struct TBlitSurface {
    uint8_t* Bits = nullptr;
    int32_t Pitch = 0;  // bytes from one row to the next
    int32_t Width = 0, Height = 0;
    const uint8_t* Alpha = nullptr;  // rows of Width opacity bytes, or none
};

// The display format and screen size the blits work with.
struct TBlitFormat {
    TBlitLayout Layout;
    int32_t ScreenWidth = 0, ScreenHeight = 0;

    // From the channel masks of a 16- or 32-bit display.
    static TBlitFormat Make(int32_t bitCount, uint32_t rMask, uint32_t gMask, uint32_t bMask,
                            int32_t screenWidth, int32_t screenHeight);
    // A colour argument (red in bits 0-7, green 8-15, blue 16-23) as a pixel of the format; in
    // 16-bit mode packed at the fixed 5-6-5 places and then cut to the channel masks.
    uint32_t ColorPixel(int32_t color) const;
};

// The plain copy: the rectangle (right and bottom excluded; the whole source when none) is cut
// at the screen's right and bottom edges, a negative position is pushed to 0, and a copy that does
// not fit inside both surfaces draws nothing.
void BlitCopy(const TBlitFormat& f, const TBlitSurface& src, const TBlitSurface& dst, int32_t x,
              int32_t y, const TRect* srcRect);
// The alpha blit of a source with an alpha plane; srcRect is inclusive (the whole source when
// none). x and y come back as clipped (for error messages).
void BlitAlpha(const TBlitFormat& f, const TBlitSurface& src, const TBlitSurface& dst, int32_t& x,
               int32_t& y, uint8_t alpha, const TRect* srcRect, int32_t color, uint8_t colorAlpha);
// The sub-pixel alpha blit at (ix + fx, iy + fy).
void BlitAlphaReal(const TBlitFormat& f, const TBlitSurface& src, const TBlitSurface& dst,
                   int32_t ix, int32_t iy, double fx, double fy, uint8_t alpha,
                   const TRect* srcRect, int32_t color, uint8_t colorAlpha);
// The translucent rectangle (right and bottom excluded, clamped to the surface).
void BlitRect(const TBlitFormat& f, const TBlitSurface& dst, TRect rect, int32_t color,
              uint8_t alpha);
// The first count glyph entries of the list, in their colours, cut at the screen's edges.
void BlitCharsRects(const TBlitFormat& f, const TBlitSurface& src, const TBlitSurface& dst,
                    int32_t count, const TCharsRects& list);
// dst = src + add with per-channel saturation; rectangles as the additive blend takes them
// (none: the whole surface, the screen for clip).
void BlitAdd(const TBlitFormat& f, const TBlitSurface& dst, const TBlitSurface& add,
             const TBlitSurface& src, const TRect* addRect, const TRect* destRect,
             const TRect* clip);
