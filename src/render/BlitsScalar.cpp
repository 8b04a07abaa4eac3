// The reference kernels: each pixel exactly as the blend rules say, one channel at a time. The
// vector kernels must give the same bytes and use these for the last pixels of a row.
#include "render/BlitKernels.h"

namespace {

// Tinted channel: c + floor((s - c) x ColorAlpha / 256).
inline int32_t Tinted(int32_t s, int32_t c, int32_t colorAlpha) {
    // The right shift of a signed product rounds towards minus infinity, so the floor works both
    // ways: s = 200, c = 100, ColorAlpha = 128 gives 150, as does s = 100, c = 200, and ColorAlpha
    // 0 gives c itself.
    return c + (((s - c) * colorAlpha) >> 8);
}

// The source weighs t and the destination 255 - t, but the sum is divided by 256, so even t = 255
// falls short: s = 255, d = 0 gives 65025 >> 8 = 254. Only the CopyOpaque path lands a source
// value exactly.
inline int32_t Blend(int32_t t, int32_t s, int32_t d) {
    return (t * s + (255 - t) * d) >> 8;
}

// One 32-bit pixel: the colour bytes blended, the others kept.
void BlendPixel32(uint8_t* d, const uint8_t* s, int32_t t, const TAlphaParams& p,
                  const TBlitLayout& l) {
    // A byte whose KeepMask byte is non-zero is left alone; every other byte is tinted against the
    // same byte of TintPixel and blended on its own, so the byte order is the display layout's.
    for (int k = 0; k < 4; ++k) {
        if ((l.KeepMask >> (8 * k)) & 0xFF) continue;
        int32_t sv = s[k];
        if (p.Tint)
            sv = Tinted(sv, static_cast<int32_t>((p.TintPixel >> (8 * k)) & 0xFF), p.ColorAlpha);
        d[k] = static_cast<uint8_t>(Blend(t, sv, d[k]));
    }
}

// Pixels step four bytes at a time while alpha is indexed by i. A zero alpha skips the pixel, so
// the drop by one of t = 0 reaches only pixels like a = 1 with Alpha = 200, where (1 x 200) >> 8 =
// 0.
void AlphaRow32(uint8_t* dst, const uint8_t* src, const uint8_t* alpha, int32_t count,
                const TAlphaParams& p, const TBlitLayout& l) {
    for (int32_t i = 0; i < count; ++i, dst += 4, src += 4) {
        int32_t a = alpha[i];
        if (a == 0) continue;
        if (a == 255 && p.CopyOpaque) {
            for (int k = 0; k < 4; ++k)
                if (!((l.KeepMask >> (8 * k)) & 0xFF)) dst[k] = src[k];
            continue;
        }
        // t = 0 still blends in 32-bit mode: every channel above 0 drops by one.
        BlendPixel32(dst, src, (a * p.Alpha) >> 8, p, l);
    }
}

// One colour channel of a 16-bit pixel: Mask picks its bits in place and Shift brings them down to
// a small integer, 0-31 for a 5-bit channel.
struct Channel {
    uint32_t Mask;
    int32_t Shift;
};

// One 16-bit pixel from a source pixel s (already sampled) onto d.
uint16_t BlendPixel16(uint16_t d, uint16_t s, int32_t t, const TAlphaParams& p,
                      const TBlitLayout& l) {
    // Each channel is blended at its own width and put back under its mask, so no result spills
    // into a neighbour; bits outside the channels come from d. For a 5-bit channel with s = 31, d
    // = 0, t = 128: (128 x 31) >> 8 = 15.
    const Channel channels[3] = {{l.RMask, l.RShift}, {l.GMask, l.GShift}, {l.BMask, l.BShift}};
    uint32_t out = d & l.KeepMask;
    for (const Channel& ch : channels) {
        int32_t sv = static_cast<int32_t>((s & ch.Mask) >> ch.Shift);
        if (p.Tint)
            sv =
                Tinted(sv, static_cast<int32_t>((p.TintPixel & ch.Mask) >> ch.Shift), p.ColorAlpha);
        int32_t dv = static_cast<int32_t>((d & ch.Mask) >> ch.Shift);
        out |= (static_cast<uint32_t>(Blend(t, sv, dv)) << ch.Shift) & ch.Mask;
    }
    return static_cast<uint16_t>(out);
}

void AlphaRow16(uint16_t* dst, const uint16_t* src, const uint8_t* alpha, int32_t count,
                const TAlphaParams& p, const TBlitLayout& l) {
    for (int32_t i = 0; i < count; ++i) {
        int32_t a = alpha[i];
        if (a == 0) continue;
        if (a == 255 && p.CopyOpaque) {
            // Bits outside the channels are kept, like the fourth byte of a 32-bit pixel.
            dst[i] = static_cast<uint16_t>((src[i] & ~l.KeepMask) | (dst[i] & l.KeepMask));
            continue;
        }
        // Here too a = 255 with Alpha = 255 gives t = 254, so without CopyOpaque an opaque pixel
        // keeps a trace of the destination.
        int32_t t = (a * p.Alpha) >> 8;
        if (t == 0) continue;  // 16-bit mode leaves such pixels alone
        dst[i] = BlendPixel16(dst[i], src[i], t, p, l);
    }
}

// A bilinear mix of the four neighbours shifted down by 8; with weights totalling 256 the result
// stays within the range of the inputs, so four values of 100 give 100.
inline int32_t Sample(const TRealWeights& w, int32_t v00, int32_t v10, int32_t v01, int32_t v11) {
    return (w.W00 * v00 + w.W10 * v10 + w.W01 * v01 + w.W11 * v11) >> 8;
}

// Pixel i reads source and alpha at columns i and i + 1 of both rows, so every source and alpha
// row needs count + 1 readable entries. The alpha is sampled first, so a pixel whose mixed alpha
// is 0 never samples its colours.
void RealRow32(uint8_t* dst, const uint8_t* src0, const uint8_t* src1, const uint8_t* alpha0,
               const uint8_t* alpha1, int32_t count, const TRealWeights& w, const TAlphaParams& p,
               const TBlitLayout& l) {
    for (int32_t i = 0; i < count; ++i, dst += 4) {
        int32_t a = Sample(w, alpha0[i], alpha0[i + 1], alpha1[i], alpha1[i + 1]);
        if (a == 0) continue;
        uint8_t s[4];
        for (int k = 0; k < 4; ++k)
            s[k] = static_cast<uint8_t>(Sample(w, src0[4 * i + k], src0[4 * i + 4 + k],
                                               src1[4 * i + k], src1[4 * i + 4 + k]));
        // The copy is taken only where the mixed alpha is exactly 255, as when all four neighbours
        // are opaque.
        if (a == 255 && p.CopyOpaque) {
            for (int k = 0; k < 4; ++k)
                if (!((l.KeepMask >> (8 * k)) & 0xFF)) dst[k] = s[k];
            continue;
        }
        BlendPixel32(dst, s, (a * p.Alpha) >> 8, p, l);
    }
}

void RealRow16(uint16_t* dst, const uint16_t* src0, const uint16_t* src1, const uint8_t* alpha0,
               const uint8_t* alpha1, int32_t count, const TRealWeights& w, const TAlphaParams& p,
               const TBlitLayout& l) {
    const Channel channels[3] = {{l.RMask, l.RShift}, {l.GMask, l.GShift}, {l.BMask, l.BShift}};
    for (int32_t i = 0; i < count; ++i) {
        int32_t a = Sample(w, alpha0[i], alpha0[i + 1], alpha1[i], alpha1[i + 1]);
        if (a == 0) continue;
        // Each channel is sampled in its own units and shifted back into place; s has no bits
        // outside the channels, so the opaque copy ORs in the kept bits of dst.
        uint32_t s = 0;
        for (const Channel& ch : channels) {
            auto v = [&](uint16_t px) { return static_cast<int32_t>((px & ch.Mask) >> ch.Shift); };
            s |= static_cast<uint32_t>(
                     Sample(w, v(src0[i]), v(src0[i + 1]), v(src1[i]), v(src1[i + 1])))
                 << ch.Shift;
        }
        if (a == 255 && p.CopyOpaque) {
            dst[i] = static_cast<uint16_t>((dst[i] & l.KeepMask) | s);
            continue;
        }
        int32_t t = (a * p.Alpha) >> 8;
        if (t == 0) continue;
        dst[i] = BlendPixel16(dst[i], static_cast<uint16_t>(s), t, p, l);
    }
}

// A constant colour, already a pixel of the display format, is blended with one alpha on every
// pixel; with no per-pixel skip, alpha 0 still lowers each colour byte above 0 by one.
void RectRow32(uint8_t* dst, int32_t count, uint32_t color, uint8_t alpha, const TBlitLayout& l) {
    for (int32_t i = 0; i < count; ++i, dst += 4)
        for (int k = 0; k < 4; ++k) {
            if ((l.KeepMask >> (8 * k)) & 0xFF) continue;
            dst[k] = static_cast<uint8_t>(
                Blend(alpha, static_cast<int32_t>((color >> (8 * k)) & 0xFF), dst[k]));
        }
}

// There is no t = 0 test here, so alpha 0 changes pixels as well: a 5-bit channel at 31 becomes
// (31 x 255) >> 8 = 30.
void RectRow16(uint16_t* dst, int32_t count, uint32_t color, uint8_t alpha, const TBlitLayout& l) {
    TAlphaParams p;  // no tint
    for (int32_t i = 0; i < count; ++i)
        dst[i] = BlendPixel16(dst[i], static_cast<uint16_t>(color), alpha, p, l);
}

// All four bytes are added, kept bytes included, and each is cut at 255: 200 + 100 gives 255.
void AddRow32(uint8_t* dst, const uint8_t* src, const uint8_t* add, int32_t count,
              const TBlitLayout&) {
    for (int32_t i = 0; i < 4 * count; ++i) {
        int32_t v = src[i] + add[i];
        dst[i] = static_cast<uint8_t>(v > 255 ? 255 : v);
    }
}

// The kept bits come from src alone. Each channel is added in its own units and cut at the largest
// value its mask allows, so 20 + 15 in a 5-bit channel gives 31 and does not carry into the next
// channel.
void AddRow16(uint16_t* dst, const uint16_t* src, const uint16_t* add, int32_t count,
              const TBlitLayout& l) {
    const Channel channels[3] = {{l.RMask, l.RShift}, {l.GMask, l.GShift}, {l.BMask, l.BShift}};
    for (int32_t i = 0; i < count; ++i) {
        uint32_t out = src[i] & l.KeepMask;
        for (const Channel& ch : channels) {
            uint32_t top = ch.Mask >> ch.Shift;
            uint32_t v = ((src[i] & ch.Mask) >> ch.Shift) + ((add[i] & ch.Mask) >> ch.Shift);
            out |= (v > top ? top : v) << ch.Shift;
        }
        dst[i] = static_cast<uint16_t>(out);
    }
}

// The block kernels: the rows one after the other.
template <class P>
P* At(uint8_t* base, int64_t offset) {
    // Pitches are in bytes, so 16-bit rows are found by byte offset first and only then viewed as
    // pixels.
    return reinterpret_cast<P*>(base + offset);
}
template <class P>
const P* At(const uint8_t* base, int64_t offset) {
    return reinterpret_cast<const P*>(base + offset);
}

// The 64-bit row counter makes y x pitch a 64-bit product, which cannot overflow on tall surfaces.
void Alpha32(uint8_t* dst, int32_t dstPitch, const uint8_t* src, int32_t srcPitch,
             const uint8_t* alpha, int32_t alphaPitch, int32_t count, int32_t rows,
             const TAlphaParams& p, const TBlitLayout& l) {
    for (int64_t y = 0; y < rows; ++y)
        AlphaRow32(dst + y * dstPitch, src + y * srcPitch, alpha + y * alphaPitch, count, p, l);
}

void Alpha16(uint8_t* dst, int32_t dstPitch, const uint8_t* src, int32_t srcPitch,
             const uint8_t* alpha, int32_t alphaPitch, int32_t count, int32_t rows,
             const TAlphaParams& p, const TBlitLayout& l) {
    for (int64_t y = 0; y < rows; ++y)
        AlphaRow16(At<uint16_t>(dst, y * dstPitch), At<uint16_t>(src, y * srcPitch),
                   alpha + y * alphaPitch, count, p, l);
}

// Row y samples source and alpha rows y and y + 1, so one readable row must lie below the last row
// drawn.
void Real32(uint8_t* dst, int32_t dstPitch, const uint8_t* src, int32_t srcPitch,
            const uint8_t* alpha, int32_t alphaPitch, int32_t count, int32_t rows,
            const TRealWeights& w, const TAlphaParams& p, const TBlitLayout& l) {
    for (int64_t y = 0; y < rows; ++y) {
        const uint8_t* s = src + y * srcPitch;
        const uint8_t* a = alpha + y * alphaPitch;
        RealRow32(dst + y * dstPitch, s, s + srcPitch, a, a + alphaPitch, count, w, p, l);
    }
}

void Real16(uint8_t* dst, int32_t dstPitch, const uint8_t* src, int32_t srcPitch,
            const uint8_t* alpha, int32_t alphaPitch, int32_t count, int32_t rows,
            const TRealWeights& w, const TAlphaParams& p, const TBlitLayout& l) {
    for (int64_t y = 0; y < rows; ++y) {
        const uint8_t* a = alpha + y * alphaPitch;
        RealRow16(At<uint16_t>(dst, y * dstPitch), At<uint16_t>(src, y * srcPitch),
                  At<uint16_t>(src, (y + 1) * srcPitch), a, a + alphaPitch, count, w, p, l);
    }
}

void Rect32(uint8_t* dst, int32_t dstPitch, int32_t count, int32_t rows, uint32_t color,
            uint8_t alpha, const TBlitLayout& l) {
    for (int64_t y = 0; y < rows; ++y) RectRow32(dst + y * dstPitch, count, color, alpha, l);
}

void Rect16(uint8_t* dst, int32_t dstPitch, int32_t count, int32_t rows, uint32_t color,
            uint8_t alpha, const TBlitLayout& l) {
    for (int64_t y = 0; y < rows; ++y)
        RectRow16(At<uint16_t>(dst, y * dstPitch), count, color, alpha, l);
}

void Add32(uint8_t* dst, int32_t dstPitch, const uint8_t* src, int32_t srcPitch, const uint8_t* add,
           int32_t addPitch, int32_t count, int32_t rows, const TBlitLayout& l) {
    for (int64_t y = 0; y < rows; ++y)
        AddRow32(dst + y * dstPitch, src + y * srcPitch, add + y * addPitch, count, l);
}

void Add16(uint8_t* dst, int32_t dstPitch, const uint8_t* src, int32_t srcPitch, const uint8_t* add,
           int32_t addPitch, int32_t count, int32_t rows, const TBlitLayout& l) {
    for (int64_t y = 0; y < rows; ++y)
        AddRow16(At<uint16_t>(dst, y * dstPitch), At<uint16_t>(src, y * srcPitch),
                 At<uint16_t>(add, y * addPitch), count, l);
}

}  // namespace

// This is aggregate initialisation: the entries must follow the field order of TBlitKernels, with
// the name first and then each 32-bit kernel before its 16-bit twin.
extern const TBlitKernels kScalarBlitKernels = {"scalar", Alpha32, Alpha16, Real32, Real16,
                                                Rect32,   Rect16,  Add32,   Add16};
