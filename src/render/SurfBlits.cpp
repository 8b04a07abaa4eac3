// The surface engine's blits: surfaces looked up by name, then the pixel work of render/Blits.cpp.
// Each operation turns any failure into a KovException naming it and its surfaces.
#include <cmath>
#include <string>

#include "data/KovLog.h"
#include "render/Blits.h"
#include "render/SurfEngine.h"

namespace {

// The pixel layout and screen size every blit here is given, read from the engine's current fields
// on each call.
TBlitFormat FormatOf(const TSurfEngine& e) {
    return TBlitFormat::Make(e.BitCount, e.RMask, e.GMask, e.BMask, e.ScreenWidth, e.ScreenHeight);
}

// A surface whose pixel memory is gone (dropped for a display change) gives a view without
// pixels; the blit raises when it would touch them.
TBlitSurface ViewOf(const TSurface& s) {
    // The alpha plane is passed only when the surface has one; AlphaWidth -1 marks none.
    return {s.Bits, s.Pitch, s.Width, s.Height, s.AlphaWidth != -1 ? s.Alpha.get() : nullptr};
}

// The caller's rectangle made exclusive for a plain copy.
void MakeExclusive(TRect* rect) {
    // Changes the caller's rectangle in place; example {0, 0, 31, 15} becomes {0, 0, 32, 16}. An
    // edge at INT32_MAX is left as it is, so it cannot overflow.
    if (!rect) return;
    if (rect->Right < INT32_MAX) ++rect->Right;
    if (rect->Bottom < INT32_MAX) ++rect->Bottom;
}

}  // namespace

void TSurfEngine::DrawSurface(const std::string& src, const std::string& dest, int32_t x, int32_t y,
                              const TRect* srcRect) {
    // The try covers the lookups too, so any exception in them is reported as this operation's.
    try {
        const TSurface* s = GetSurface(src);
        const TSurface* d = GetSurface(dest);
        // Unknown surface names draw nothing.
        if (!s || !d) return;
        BlitCopy(FormatOf(*this), ViewOf(*s), ViewOf(*d), x, y, srcRect);
    } catch (...) {
        throw KovException("Exception Error in TSurfEngine.DrawSurface.  naSource: " + src +
                           " naDest: " + dest);
    }
}

void TSurfEngine::DrawWithAlphaChannel(const std::string& src, const std::string& dest, int32_t x,
                                       int32_t y, uint8_t alpha, TRect* srcRect, int32_t color,
                                       uint8_t colorAlpha) {
    try {
        // Alpha 0 returns before any lookup.
        if (alpha == 0) return;
        const TSurface* s = GetSurface(src);
        if (!s) return;
        if (s->AlphaWidth == -1) {
            // A picture without alpha plane is copied; its rectangle becomes exclusive, in the
            // caller's own rectangle.
            MakeExclusive(srcRect);
            // The colour arguments play no part in the plain copy.
            DrawSurface(src, dest, x, y, srcRect);
            return;
        }
        const TSurface* d = GetSurface(dest);
        if (!d) return;
        BlitAlpha(FormatOf(*this), ViewOf(*s), ViewOf(*d), x, y, alpha, srcRect, color, colorAlpha);
    } catch (...) {
        throw KovException(
            "Exception Error in TSurfEngine.DrawWithAlphaChannel.  naSource: " + src +
            " naDest: " + dest + " x: " + std::to_string(x) + " y: " + std::to_string(y));
    }
}

void TSurfEngine::DrawWithAlphaChannelInReal(const std::string& src, const std::string& dest,
                                             double x, double y, uint8_t alpha, TRect* srcRect,
                                             int32_t color, uint8_t colorAlpha) {
    // A position that is no number or lies beyond the integers draws nothing.
    double fx0 = std::floor(x), fy0 = std::floor(y);
    // Written as a negation so a NaN, failing every comparison, also returns.
    if (!(fx0 >= INT32_MIN && fx0 <= INT32_MAX && fy0 >= INT32_MIN && fy0 <= INT32_MAX)) return;
    // The casts are in range after the check above.
    int32_t ix = static_cast<int32_t>(fx0), iy = static_cast<int32_t>(fy0);
    try {
        if (alpha == 0) return;
        const TSurface* s = GetSurface(src);
        if (!s) return;
        if (s->AlphaWidth == -1) {
            MakeExclusive(srcRect);
            DrawSurface(src, dest, ix, iy, srcRect);
            return;
        }
        const TSurface* d = GetSurface(dest);
        if (!d) return;
        // The whole part goes as the position, the fraction in [0, 1) separately; example x 10.75
        // gives 10 and 0.75, x -0.25 gives -1 and 0.75.
        BlitAlphaReal(FormatOf(*this), ViewOf(*s), ViewOf(*d), ix, iy, x - fx0, y - fy0, alpha,
                      srcRect, color, colorAlpha);
    } catch (...) {
        // The message reports the whole parts of the position.
        throw KovException(
            "Exception Error in TSurfEngine.DrawWithAlphaChannelInReal.  naSource: " + src +
            " naDest: " + dest + " x: " + std::to_string(ix) + " y: " + std::to_string(iy));
    }
}

void TSurfEngine::DrawRect(const std::string& dest, const TRect& rect, int32_t color,
                           uint8_t alpha) {
    try {
        // Only the destination is looked up; a missing one draws nothing.
        const TSurface* d = GetSurface(dest);
        if (!d) return;
        BlitRect(FormatOf(*this), ViewOf(*d), rect, color, alpha);
    } catch (...) {
        throw KovException("Exception Error in TSurfEngine.DrawRect.  naDest: " + dest);
    }
}

void TSurfEngine::DrawCharsRects(const std::string& src, const std::string& dest, int32_t count,
                                 const TCharsRects& list) {
    try {
        const TSurface* s = GetSurface(src);
        const TSurface* d = GetSurface(dest);
        // Glyphs need the source's alpha plane: without one, or with a missing surface, nothing is
        // drawn; the first count entries of list are passed on.
        if (!s || s->AlphaWidth == -1 || !d) return;
        BlitCharsRects(FormatOf(*this), ViewOf(*s), ViewOf(*d), count, list);
    } catch (...) {
        throw KovException("Exception Error in TSurfEngine.DrawCharsRects.  naSource: " + src +
                           " naDest: " + dest);
    }
}

void TSurfEngine::AddBlend(const std::string& dest, const std::string& addSrc,
                           const std::string& src, const TRect* addRect, const TRect* destRect,
                           const TRect* clip) {
    try {
        const TSurface* d = GetSurface(dest);
        const TSurface* a = GetSurface(addSrc);
        const TSurface* s = GetSurface(src);
        // All three surfaces must exist; addRect, destRect and clip go unchanged to BlitAdd.
        if (!d || !a || !s) return;
        BlitAdd(FormatOf(*this), ViewOf(*d), ViewOf(*a), ViewOf(*s), addRect, destRect, clip);
    } catch (...) {
        throw KovException("Exception Error in TSurfEngine.AddBlend.  naDest: " + dest +
                           " naAddSrc: " + addSrc + " naSrc: " + src);
    }
}
