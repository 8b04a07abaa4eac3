#pragma once
// The row kernels behind the blits: one row of pixels at a time, with the rectangle arithmetic
// and clipping already done by the caller (render/Blits.cpp). The plain scalar kernels are the
// reference; the vector kernels (SSE2, and AVX2 where the processor has it) must give identical
// bytes. Only declarations and plain records here: the AVX2 kernels are compiled for another
// instruction set, and nothing they share with the rest of the program may be compiled twice.
#include <cstdint>

// The display format as the pixel code needs it. In 32-bit mode the channels are whole bytes.
struct TBlitLayout {
    int32_t BitCount = 32;
    uint32_t RMask = 0, GMask = 0, BMask = 0;
    int32_t RShift = 0, GShift = 0, BShift = 0;
    // Bits of a pixel that belong to no channel (the fourth byte of a 32-bit pixel): the alpha
    // routines leave them as they are.
    uint32_t KeepMask = 0;
};

// Per-call constants of the alpha blend.
struct TAlphaParams {
    uint8_t Alpha = 255;      // overall opacity
    uint8_t ColorAlpha = 0;   // tint weight of the picture; 0 for none
    bool Tint = false;        // the tint applies (16-bit mode: not for ColorAlpha 255)
    bool CopyOpaque = false;  // Alpha 255 without tint: opaque pixels are plain copies
    uint32_t TintPixel = 0;   // the tint colour as a pixel of the display format
};

// Weights of the four neighbours of a sub-pixel sample, each 0 .. 255, together at most 255:
// W00 for (x, y), W10 for (x + 1, y), W01 for (x, y + 1), W11 for (x + 1, y + 1).
struct TRealWeights {
    uint16_t W00 = 0, W10 = 0, W01 = 0, W11 = 0;
};

// Every kernel works on a block of rows: count pixels in each of rows rows, each surface
// advancing by its own pitch in bytes (alpha planes: their width).
struct TBlitKernels {
    const char* Name;
    // Source pixels with their alpha bytes blended onto dst.
    void (*Alpha32)(uint8_t* dst, int32_t dstPitch, const uint8_t* src, int32_t srcPitch,
                    const uint8_t* alpha, int32_t alphaPitch, int32_t count, int32_t rows,
                    const TAlphaParams& p, const TBlitLayout& l);
    void (*Alpha16)(uint8_t* dst, int32_t dstPitch, const uint8_t* src, int32_t srcPitch,
                    const uint8_t* alpha, int32_t alphaPitch, int32_t count, int32_t rows,
                    const TAlphaParams& p, const TBlitLayout& l);
    // Sub-pixel samples of each source row and the one below it (count + 1 pixels of each are
    // read), blended onto dst.
    void (*Real32)(uint8_t* dst, int32_t dstPitch, const uint8_t* src, int32_t srcPitch,
                   const uint8_t* alpha, int32_t alphaPitch, int32_t count, int32_t rows,
                   const TRealWeights& w, const TAlphaParams& p, const TBlitLayout& l);
    void (*Real16)(uint8_t* dst, int32_t dstPitch, const uint8_t* src, int32_t srcPitch,
                   const uint8_t* alpha, int32_t alphaPitch, int32_t count, int32_t rows,
                   const TRealWeights& w, const TAlphaParams& p, const TBlitLayout& l);
    // dst mixed with the colour pixel at opacity alpha.
    void (*Rect32)(uint8_t* dst, int32_t dstPitch, int32_t count, int32_t rows, uint32_t color,
                   uint8_t alpha, const TBlitLayout& l);
    void (*Rect16)(uint8_t* dst, int32_t dstPitch, int32_t count, int32_t rows, uint32_t color,
                   uint8_t alpha, const TBlitLayout& l);
    // dst = src + add, every channel saturating (in 32-bit mode all four bytes); dst may be src.
    void (*Add32)(uint8_t* dst, int32_t dstPitch, const uint8_t* src, int32_t srcPitch,
                  const uint8_t* add, int32_t addPitch, int32_t count, int32_t rows,
                  const TBlitLayout& l);
    void (*Add16)(uint8_t* dst, int32_t dstPitch, const uint8_t* src, int32_t srcPitch,
                  const uint8_t* add, int32_t addPitch, int32_t count, int32_t rows,
                  const TBlitLayout& l);
};

// The reference kernels.
extern const TBlitKernels kScalarBlitKernels;
// The vector kernels; the AVX2 and AVX-512 ones run only where the processor has them.
extern const TBlitKernels kSse2BlitKernels;
extern const TBlitKernels kAvx2BlitKernels;
extern const TBlitKernels kAvx512BlitKernels;
