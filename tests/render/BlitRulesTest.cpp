// The blend rules on small pictures, for every kernel path this processor has.
#include <gtest/gtest.h>

#include <string>

#include "BlitTestSupport.h"

namespace {

const TestFormat& k32 = kFormats[0];
const TestFormat& k16 = kFormats[1];

class BlitRules : public ::testing::TestWithParam<TBlitPath> {
  protected:
    void SetUp() override {
        if (!SetBlitPath(GetParam())) GTEST_SKIP() << "this processor has no such path";
    }
    void TearDown() override { SetBlitPath(BestBlitPath()); }
};

uint8_t Byte(uint32_t v, int k) {
    return static_cast<uint8_t>(v >> (8 * k));
}

// A row of `width` copies of one pixel with one alpha value, wide enough for every vector width.
TestSurface Sprite(const TestFormat& tf, int32_t width, uint32_t pixel, uint8_t alpha) {
    TestSurface s(width, 1, tf.BitCount, true);
    for (int32_t x = 0; x < width; ++x) {
        s.Set(x, 0, pixel);
        s.Alpha(x, 0) = alpha;
    }
    return s;
}

TestSurface Filled(const TestFormat& tf, int32_t width, int32_t height, uint32_t pixel) {
    TestSurface s(width, height, tf.BitCount, false);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) s.Set(x, y, pixel);
    return s;
}

void Alpha(const TestFormat& tf, TestSurface& src, TestSurface& dst, int32_t x, int32_t y,
           uint8_t alpha, int32_t color = 0, uint8_t colorAlpha = 0, const TRect* rect = nullptr) {
    BlitAlpha(tf.Format(), src.View(), dst.View(), x, y, alpha, rect, color, colorAlpha);
}

TEST_P(BlitRules, OpaquePixelsAreCopiedAtFullOpacityAndBlendedBelowIt) {
    // 32-bit: the fourth byte is never written.
    TestSurface src = Sprite(k32, 70, 0x11C86432, 255);
    TestSurface dst = Filled(k32, 70, 1, 0x77102030);
    Alpha(k32, src, dst, 0, 0, 255);
    for (int32_t x = 0; x < 70; ++x) ASSERT_EQ(dst.Get(x, 0), 0x77C86432u) << x;
    dst = Filled(k32, 70, 1, 0x77102030);
    Alpha(k32, src, dst, 0, 0, 254);
    for (int32_t x = 0; x < 70; ++x)
        for (int k = 0; k < 3; ++k)
            ASSERT_EQ(Byte(dst.Get(x, 0), k),
                      (253 * Byte(0x11C86432, k) + 2 * Byte(0x77102030, k)) / 256);
    // 16-bit: the same in the channels' own units.
    TestSurface src16 = Sprite(k16, 70, (20u << 11) | (40u << 5) | 10u, 255);
    TestSurface dst16 = Filled(k16, 70, 1, (2u << 11) | (4u << 5) | 30u);
    Alpha(k16, src16, dst16, 0, 0, 254);
    uint32_t want = (((253 * 20 + 2 * 2) / 256) << 11) | (((253 * 40 + 2 * 4) / 256) << 5) |
                    ((253 * 10 + 2 * 30) / 256);
    for (int32_t x = 0; x < 70; ++x) ASSERT_EQ(dst16.Get(x, 0), want) << x;
}

TEST_P(BlitRules, TintAtFullOpacityBlendsWithT254) {
    // Colour argument: red 0x10, green 0x80, blue 0xF0; pixel bytes are blue, green, red.
    const int32_t color = 0xF08010;
    TestSurface src = Sprite(k32, 70, 0x00C86432, 255);
    TestSurface dst = Filled(k32, 70, 1, 0x00102030);
    Alpha(k32, src, dst, 0, 0, 255, color, 1);
    const int c[3] = {0xF0, 0x80, 0x10};
    for (int32_t x = 0; x < 70; ++x)
        for (int k = 0; k < 3; ++k) {
            int s = Byte(0x00C86432, k), d = Byte(0x00102030, k);
            int tinted = c[k] + (((s - c[k]) * 1) >> 8);  // floor: one below c where s < c
            ASSERT_EQ(Byte(dst.Get(x, 0), k), (254 * tinted + 1 * d) / 256) << x << " " << k;
        }
}

TEST_P(BlitRules, FaintestPixelsLowerA32BitDestinationByOneAndLeave16BitAlone) {
    TestSurface src = Sprite(k32, 70, 0x00FFFFFF, 1);  // t = (1 x 255) >> 8 = 0
    TestSurface dst = Filled(k32, 70, 1, 0x55640001);
    Alpha(k32, src, dst, 0, 0, 255);
    for (int32_t x = 0; x < 70; ++x) ASSERT_EQ(dst.Get(x, 0), 0x55630000u) << x;
    // Alpha 0 in the plane leaves the pixel as it is.
    TestSurface clear = Sprite(k32, 70, 0x00FFFFFF, 0);
    Alpha(k32, clear, dst, 0, 0, 255);
    for (int32_t x = 0; x < 70; ++x) ASSERT_EQ(dst.Get(x, 0), 0x55630000u) << x;

    TestSurface src16 = Sprite(k16, 70, 0xFFFF, 1);
    TestSurface dst16 = Filled(k16, 70, 1, 0x1234);
    Alpha(k16, src16, dst16, 0, 0, 255);
    for (int32_t x = 0; x < 70; ++x) ASSERT_EQ(dst16.Get(x, 0), 0x1234u) << x;
}

TEST_P(BlitRules, ColourZeroAtColorAlphaOneDrawsTheShapeInBlack) {
    TestSurface src(70, 1, 32, true);
    for (int32_t x = 0; x < 70; ++x) {
        src.Set(x, 0, 0x00FFFFFF - x);
        src.Alpha(x, 0) = static_cast<uint8_t>(x * 37);
    }
    TestSurface dst = Filled(k32, 70, 1, 0x00FFFFFF);
    Alpha(k32, src, dst, 0, 0, 255, 0, 1);
    for (int32_t x = 0; x < 70; ++x) {
        int a = static_cast<uint8_t>(x * 37), t = (a * 255) >> 8;
        uint32_t want =
            a == 0 ? 0xFFFFFFu : 0x010101u * static_cast<uint32_t>((255 - t) * 255 / 256);
        ASSERT_EQ(dst.Get(x, 0) & 0xFFFFFF, want) << x;
    }
}

TEST_P(BlitRules, NegativeAndFarPositionsCutTheSourceNotTheDestination) {
    TestSurface src(64, 3, 32, true);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 64; ++x) {
            src.Set(x, y, static_cast<uint32_t>(y << 8 | x));
            src.Alpha(x, y) = 255;
        }
    TestSurface dst(100, 3, 32, false);
    int32_t x = -10, y = 0;
    BlitAlpha(k32.Format(), src.View(), dst.View(), x, y, 255, nullptr, 0, 0);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(dst.Get(0, 1), 0x10Au);  // source column 10
    EXPECT_EQ(dst.Get(53, 2), 0x23Fu);
    EXPECT_EQ(dst.Get(54, 2), 0u);
    // A rectangle wider than the room left is cut at the last column, with or without one.
    for (bool withRect : {false, true}) {
        TestSurface right(100, 3, 32, false);
        TRect rect{2, 0, 63, 2};
        Alpha(k32, src, right, 80, 0, 255, 0, 0, withRect ? &rect : nullptr);
        EXPECT_EQ(right.Get(99, 0), withRect ? 21u : 19u);
        EXPECT_EQ(right.Get(79, 0), 0u);
        EXPECT_TRUE(right.GuardIntact());
    }
    // A rectangle reaching past its picture is cut to it.
    TestSurface small(100, 5, 32, false);
    TRect past{-3, -1, 200, 9};
    Alpha(k32, src, small, 10, 1, 255, 0, 0, &past);
    EXPECT_EQ(small.Get(13, 2), 0u + 0);  // the picture's first pixel stays at its place
    EXPECT_EQ(small.Get(14, 2), 1u);
    EXPECT_EQ(small.Get(76, 4), 0x23Fu);
    EXPECT_TRUE(small.GuardIntact());
}

TEST_P(BlitRules, SubPixelSamplesTheNeighboursWithTruncatedWeights) {
    TestSurface src(70, 3, 32, true);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 70; ++x) {
            src.Set(x, y, static_cast<uint32_t>((x * 3) | (y * 50) << 8 | 200 << 16));
            src.Alpha(x, y) = 255;
        }
    // At a whole position the pixel at (k, m) shows the source pixel (k + 1, m + 1).
    TestSurface dst(80, 3, 32, false);
    BlitAlphaReal(k32.Format(), src.View(), dst.View(), 0, 0, 0.0, 0.0, 255, nullptr, 0, 0);
    for (int32_t x = 0; x < 69; ++x)
        for (int k = 0; k < 3; ++k) {
            int sample = 255 * Byte(src.Get(x + 1, 1), k) >> 8;
            int t = (((255 * 255) >> 8) * 255) >> 8;  // the sampled alpha is 254
            ASSERT_EQ(Byte(dst.Get(x, 0), k), (t * sample) >> 8) << x;
        }
    EXPECT_EQ(dst.Get(69, 0), 0u);  // the last column serves only as a neighbour
    EXPECT_EQ(dst.Get(0, 2), 0u);   // and so does the last row
    // 2.9999 and 3.0 give nearly the same picture.
    TestSurface a(80, 3, 32, false), b(80, 3, 32, false);
    BlitAlphaReal(k32.Format(), src.View(), a.View(), 2, 0, 0.9999, 0.0, 255, nullptr, 0, 0);
    BlitAlphaReal(k32.Format(), src.View(), b.View(), 3, 0, 0.0, 0.0, 255, nullptr, 0, 0);
    for (int32_t x = 4; x < 70; ++x)
        for (int k = 0; k < 3; ++k)
            ASSERT_LE(std::abs(Byte(a.Get(x, 0), k) - Byte(b.Get(x, 0), k)), 3) << x;
}

TEST_P(BlitRules, AdditiveBlendSaturatesEachChannelOnItsOwn) {
    TestSurface dst = Filled(k32, 70, 2, 0xF00A14C8);
    TestSurface add = Filled(k32, 70, 2, 0x20141E64);
    TBlitSurface view = dst.View();
    BlitAdd(k32.Format(), view, add.View(), view, nullptr, nullptr, nullptr);
    // 200 + 100 saturates; 20 + 30 and 10 + 20 stay; the fourth byte is added too. The default
    // rectangles are (0, 0, Width - 1, Height - 1) taken as exclusive: the last column and row
    // stay as they were.
    for (int32_t x = 0; x < 69; ++x) ASSERT_EQ(dst.Get(x, 0), 0xFF1E32FFu) << x;
    EXPECT_EQ(dst.Get(69, 0), 0xF00A14C8u);
    EXPECT_EQ(dst.Get(0, 1), 0xF00A14C8u);

    TestSurface dst16 = Filled(k16, 70, 2, (20u << 11) | (30u << 5) | 3u);
    TestSurface add16 = Filled(k16, 70, 2, (20u << 11) | (30u << 5) | 4u);
    TBlitSurface view16 = dst16.View();
    BlitAdd(k16.Format(), view16, add16.View(), view16, nullptr, nullptr, nullptr);
    for (int32_t x = 0; x < 69; ++x) ASSERT_EQ(dst16.Get(x, 0), (31u << 11) | (60u << 5) | 7u);
}

TEST_P(BlitRules, AdditiveBlendLeavesTheClipsLastColumnAndRow) {
    // The clip's right and bottom edges bound exclusive rows and columns.
    TestSurface dst = Filled(k32, 10, 4, 0x01010101);
    TestSurface add = Filled(k32, 10, 4, 0x01010101);
    TBlitSurface view = dst.View();
    BlitAdd(k32.Format(10, 4), view, add.View(), view, nullptr, nullptr, nullptr);
    EXPECT_EQ(dst.Get(8, 2), 0x02020202u);
    EXPECT_EQ(dst.Get(9, 2), 0x01010101u);
    EXPECT_EQ(dst.Get(8, 3), 0x01010101u);
}

TEST_P(BlitRules, TranslucentRectangleStopsShortOfTheEdgeItReaches) {
    TestSurface dst = Filled(k32, 70, 5, 0x99204060);
    BlitRect(k32.Format(), dst.View(), TRect{-5, -5, 200, 200}, 0x0000FF, 128);
    uint32_t blended = 0x99000000;
    const int c[3] = {0, 0, 0xFF};
    for (int k = 0; k < 3; ++k)
        blended |= static_cast<uint32_t>((128 * c[k] + 127 * Byte(0x99204060, k)) / 256) << (8 * k);
    EXPECT_EQ(dst.Get(0, 0), blended);
    EXPECT_EQ(dst.Get(68, 3), blended);
    EXPECT_EQ(dst.Get(69, 3), 0x99204060u);
    EXPECT_EQ(dst.Get(5, 4), 0x99204060u);
    // Colour 0xFFFFFF packs to 0xFFFF in 16-bit mode.
    EXPECT_EQ(k16.Format().ColorPixel(0xFFFFFF), 0xFFFFu);
    EXPECT_EQ(k16.Format().ColorPixel(0x070307), 0u);
}

TEST_P(BlitRules, GlyphsAboveOrLeftOfTheScreenAreCutNotShifted) {
    TestSurface glyphs(8, 8, 32, true);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x) glyphs.Alpha(x, y) = static_cast<uint8_t>(y * 8 + x + 100);
    TestSurface dst(20, 20, 32, false);
    TCharsRects list(1);
    list[0] = {TRect{0, 0, 7, 7}, -3, -2, 0xFFFFFF, 255};
    TBlitFormat f = k32.Format(20, 20);
    BlitCharsRects(f, glyphs.View(), dst.View(), 1, list);
    // Screen pixel (0, 0) shows glyph pixel (3, 2).
    int a = 2 * 8 + 3 + 100, t = (a * 255) >> 8;
    EXPECT_EQ(dst.Get(0, 0) & 0xFF, static_cast<uint32_t>(t * 254 / 256));
    EXPECT_NE(dst.Get(4, 5), 0u);
    EXPECT_EQ(dst.Get(5, 5), 0u);
    EXPECT_EQ(dst.Get(0, 6), 0u);
    // Past the right and bottom edges they are cut at the screen.
    TestSurface edge(20, 20, 32, false);
    list[0] = {TRect{0, 0, 7, 7}, 16, 17, 0xFFFFFF, 255};
    BlitCharsRects(f, glyphs.View(), edge.View(), 1, list);
    EXPECT_NE(edge.Get(19, 19), 0u);
    EXPECT_TRUE(edge.GuardIntact());
}

INSTANTIATE_TEST_SUITE_P(Paths, BlitRules,
                         ::testing::Values(TBlitPath::Scalar, TBlitPath::Sse2, TBlitPath::Avx2,
                                           TBlitPath::Avx512),
                         [](const auto& info) { return std::string(BlitPathName(info.param)); });

}  // namespace
