// The surface engine's blit operations: names, pictures without alpha plane, positions, errors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "data/KovLog.h"
#include "render/Blits.h"
#include "render/SurfEngine.h"

namespace {

// Runs each test once per bit depth (32 and 16) on a fresh engine with an 800 x 600 frame surface,
// a 40 x 30 surface "Plain" without an alpha plane, and a 40 x 30 "Sprite" whose alpha plane is
// 200 everywhere.
class SurfBlits : public ::testing::TestWithParam<int32_t> {
  protected:
    void SetUp() override {
        TPixelFormat format;
        // Only the 16-bit run sets 5-6-5 masks; the 32-bit run attaches a default-constructed
        // TPixelFormat.
        if (GetParam() == 16) format = {16, 0xF800, 0x07E0, 0x001F};
        e.AttachDisplay(format, 800, 600);
        ASSERT_TRUE(e.AddEmptySurface("MemoryBufer", 800, 600));
        ASSERT_TRUE(e.AddEmptySurface("Plain", 40, 30));
        ASSERT_TRUE(e.AddEmptySurface("Sprite", 40, 30));
        e.AddAlphaChannel("Sprite", 200);
        // The two base bytes differ, so Plain and Sprite pixels can be told apart. The bytes stay
        // between 0x11 and 0x66, so a drawn pixel is never zero like the black frame.
        Fill("Plain", 0x11);
        Fill("Sprite", 0x22);
    }
    // Every byte of pixel (x, y) gets base + x + y, so in the 32-bit run Plain's pixel (2, 3)
    // reads 0x16161616. Bytes past Width * Bpp in a row are left alone.
    void Fill(const std::string& name, uint8_t byte) {
        TSurface* s = e.GetSurface(name);
        for (int32_t y = 0; y < s->Height; ++y)
            for (int32_t i = 0; i < s->Width * Bpp(); ++i)
                s->Bits[y * s->Pitch + i] = static_cast<uint8_t>(byte + i / Bpp() + y);
    }
    int32_t Bpp() const { return GetParam() / 8; }
    // Copies Bpp bytes into a zeroed word, so a 16-bit pixel compares with its upper bytes zero.
    uint32_t Pixel(const std::string& name, int32_t x, int32_t y) {
        const TSurface* s = e.GetSurface(name);
        uint32_t v = 0;
        std::memcpy(&v, s->Bits + y * s->Pitch + x * Bpp(), static_cast<size_t>(Bpp()));
        return v;
    }
    // True only when every byte of the frame, row padding included, is still zero.
    bool FrameIsBlack() {
        const TSurface* s = e.GetSurface("MemoryBufer");
        for (int32_t i = 0; i < s->Pitch * s->Height; ++i)
            if (s->Bits[i]) return false;
        return true;
    }
    TSurfEngine e;
};

// None of these calls may draw. They cover alpha 0, an unknown source or destination, glyph
// rectangles taken from a surface without an alpha plane, and real positions that are NaN or too
// large for an integer.
TEST_P(SurfBlits, AlphaZeroAndUnknownNamesDrawNothing) {
    e.DrawWithAlphaChannel("Sprite", "MemoryBufer", 10, 10, 0);
    e.DrawWithAlphaChannelInReal("Sprite", "MemoryBufer", 10.5, 10.5, 0);
    e.DrawWithAlphaChannel("Nothing", "MemoryBufer", 10, 10, 255);
    e.DrawWithAlphaChannel("Sprite", "Nowhere", 10, 10, 255);
    e.DrawSurface("Plain", "Nowhere", 0, 0);
    e.DrawRect("Nowhere", TRect{0, 0, 10, 10}, 0xFFFFFF, 255);
    e.AddBlend("MemoryBufer", "Nothing", "MemoryBufer");
    TCharsRects list(1, TCharsRect{TRect{0, 0, 9, 9}, 0, 0, 0xFFFFFF, 255});
    e.DrawCharsRects("Plain", "MemoryBufer", 1, list);  // glyphs need an alpha plane
    e.DrawWithAlphaChannelInReal("Sprite", "MemoryBufer", std::nan(""), 3.0, 255);
    e.DrawWithAlphaChannelInReal("Sprite", "MemoryBufer", 1e300, 3.0, 255);
    EXPECT_TRUE(FrameIsBlack());
}

TEST_P(SurfBlits, PictureWithoutAlphaPlaneIsCopiedAndTheRectangleBecomesExclusive) {
    TRect rect{2, 3, 5, 7};
    // Plain has no alpha plane, so alpha 7 and the tint are ignored. The inclusive rectangle {2,
    // 3, 5, 7} is copied to (100, 50) and written back as the exclusive {2, 3, 6, 8}.
    e.DrawWithAlphaChannel("Plain", "MemoryBufer", 100, 50, 7, &rect, 0xFF, 128);
    EXPECT_EQ(rect, (TRect{2, 3, 6, 8}));
    // Columns 2 .. 5 and rows 3 .. 7 arrive unchanged: alpha and tint do not apply.
    EXPECT_EQ(Pixel("MemoryBufer", 100, 50), Pixel("Plain", 2, 3));
    // Source column 5 and row 7 land at 100 + 3 and 50 + 4.
    EXPECT_EQ(Pixel("MemoryBufer", 103, 54), Pixel("Plain", 5, 7));
    // One column past the right edge and one row below the bottom stay black.
    EXPECT_EQ(Pixel("MemoryBufer", 104, 54), 0u);
    EXPECT_EQ(Pixel("MemoryBufer", 103, 55), 0u);
    TRect whole{0, 0, 39, 29};
    // -0.5 floors to -1 and 200.25 to 200; the rectangle is again made exclusive.
    e.DrawWithAlphaChannelInReal("Plain", "MemoryBufer", -0.5, 200.25, 255, &whole);
    EXPECT_EQ(whole, (TRect{0, 0, 40, 30}));
    // At (-1, 200), pushed inside the screen: column 0.
    EXPECT_EQ(Pixel("MemoryBufer", 0, 200), Pixel("Plain", 0, 0));
}

TEST_P(SurfBlits, PlainCopyIsPushedInsideAndCutAtTheScreensEdges) {
    // At (-5, -9) the whole 40 x 30 copy is moved to (0, 0) rather than cut, so source and frame
    // pixels match at the same coordinates.
    e.DrawSurface("Plain", "MemoryBufer", -5, -9);
    EXPECT_EQ(Pixel("MemoryBufer", 0, 0), Pixel("Plain", 0, 0));
    EXPECT_EQ(Pixel("MemoryBufer", 39, 29), Pixel("Plain", 39, 29));
    // Without a rectangle a copy that does not fit draws nothing; with one it is cut.
    e.DrawSurface("Plain", "MemoryBufer", 790, 100);
    // 790 + 40 passes the 800-pixel edge.
    EXPECT_EQ(Pixel("MemoryBufer", 795, 105), 0u);
    TRect rect{0, 0, 40, 30};
    // With a rectangle the copy keeps frame columns 790 .. 799, which are source columns 0 .. 9,
    // so frame (799, 105) is source (9, 5).
    e.DrawSurface("Plain", "MemoryBufer", 790, 100, &rect);
    EXPECT_EQ(Pixel("MemoryBufer", 799, 105), Pixel("Plain", 9, 5));
}

// The engine's real-position call must match BlitAlphaReal given the floor (-1, 10) and fraction
// (0.5, 0.75) of (-0.5, 10.75) by hand. Both use the same alpha, tint and tint strength, and the
// hand call draws on a blank 800 x 600 surface.
TEST_P(SurfBlits, SubPixelPositionSplitsIntoFloorAndFraction) {
    ASSERT_TRUE(e.AddEmptySurface("Other", 800, 600));
    e.DrawWithAlphaChannelInReal("Sprite", "MemoryBufer", -0.5, 10.75, 255, nullptr, 0x00FF00, 40);
    // Built from the engine's attached masks and the 800 x 600 screen size.
    TBlitFormat f = TBlitFormat::Make(e.BitCount, e.RMask, e.GMask, e.BMask, 800, 600);
    TSurface* s = e.GetSurface("Sprite");
    TSurface* o = e.GetSurface("Other");
    BlitAlphaReal(f, {s->Bits, s->Pitch, s->Width, s->Height, s->Alpha.get()},
                  {o->Bits, o->Pitch, o->Width, o->Height, nullptr}, -1, 10, 0.5, 0.75, 255,
                  nullptr, 0x00FF00, 40);
    for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 0; x < 40; ++x)
            ASSERT_EQ(Pixel("MemoryBufer", x, y), Pixel("Other", x, y)) << x << " " << y;
    // Makes sure the comparison did not pass on two black frames.
    EXPECT_NE(Pixel("MemoryBufer", 0, 12), 0u);
}

// ReleaseSurfaces keeps the table but drops the pixel memory, so each draw, rectangle and blend
// raises KovException. The DrawWithAlphaChannel message reports x: 0 for the -3 passed, which is
// the position after it was moved inside the screen.
TEST_P(SurfBlits, DrawingWithoutPixelMemoryRaisesANamedError) {
    e.ReleaseSurfaces();
    try {
        e.DrawWithAlphaChannel("Sprite", "MemoryBufer", -3, 5, 255);
        FAIL() << "no error";
    } catch (const KovException& x) {
        EXPECT_STREQ(x.what(),
                     "Exception Error in TSurfEngine.DrawWithAlphaChannel.  naSource: Sprite "
                     "naDest: MemoryBufer x: 0 y: 5");
    }
    try {
        e.DrawSurface("Plain", "MemoryBufer", 1, 2);
        FAIL() << "no error";
    } catch (const KovException& x) {
        EXPECT_STREQ(x.what(),
                     "Exception Error in TSurfEngine.DrawSurface.  naSource: Plain naDest: "
                     "MemoryBufer");
    }
    EXPECT_THROW(e.DrawWithAlphaChannelInReal("Sprite", "MemoryBufer", 2.5, 1.0, 255),
                 KovException);
    EXPECT_THROW(e.DrawRect("MemoryBufer", TRect{0, 0, 5, 5}, 0, 128), KovException);
    EXPECT_THROW(e.AddBlend("MemoryBufer", "Plain", "MemoryBufer"), KovException);
}

// Test names end in "32bit" or "16bit".
INSTANTIATE_TEST_SUITE_P(Modes, SurfBlits, ::testing::Values(32, 16),
                         [](const auto& info) { return std::to_string(info.param) + "bit"; });

}  // namespace
