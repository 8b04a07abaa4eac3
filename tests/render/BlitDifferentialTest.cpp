// Every vector path against the scalar reference on random pictures, positions, rectangles,
// opacities, colours and tints, in every pixel layout: the destination bytes must be identical
// (the bytes the blits keep and the pixels outside the drawn area included), and nothing may be
// written outside the destination.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "BlitTestSupport.h"

namespace {

// Fixed seeds make every run draw the same sequence, so a failure named by format and trial index
// can be repeated.
struct Trial {
    std::mt19937 rng;
    explicit Trial(uint32_t seed) : rng(seed) {}

    // The range is inclusive: Between(-8, 5) gives one of 14 values, -8 through 5. Callers keep
    // high at or above low, since otherwise the modulus would wrap or be zero.
    int32_t Between(int32_t low, int32_t high) {
        return low + static_cast<int32_t>(rng() % static_cast<uint32_t>(high - low + 1));
    }
    // One draw in four is any byte. The rest come from the table, which leans toward the edge
    // values where rounding and the full-opacity copy behave differently; 255 holds three of its
    // nine slots.
    uint8_t Opacity() {
        static const uint8_t kValues[] = {0, 1, 2, 127, 128, 254, 255, 255, 255};
        return rng() % 4 == 0 ? static_cast<uint8_t>(rng()) : kValues[rng() % 9];
    }
    // Zero holds three of the table's eight slots, so untinted blits stay common.
    uint8_t Tint() {
        static const uint8_t kValues[] = {0, 0, 0, 1, 2, 128, 254, 255};
        return rng() % 4 == 0 ? static_cast<uint8_t>(rng()) : kValues[rng() % 8];
    }
    int32_t Color() { return static_cast<int32_t>(rng()); }  // the top byte must not matter
    // A rectangle around (and often past) a picture of the given size.
    std::optional<TRect> Rect(int32_t width, int32_t height) {
        // One call in three gives no rectangle, which tests the nullptr default.
        if (rng() % 3 == 0) return std::nullopt;
        int32_t l = Between(-8, width), t = Between(-8, height);
        // The right and bottom may fall up to 2 below the left and top, giving empty or inverted
        // rectangles, and may reach 8 past the picture.
        return TRect{l, t, Between(l - 2, width + 8), Between(t - 2, height + 8)};
    }
};

// SetUp skips paths the processor lacks. TearDown restores the best path so that the global choice
// made in Compare does not carry into later tests.
class BlitDifferential : public ::testing::TestWithParam<TBlitPath> {
  protected:
    void SetUp() override {
        if (!BlitKernelsFor(GetParam())) GTEST_SKIP() << "this processor has no such path";
    }
    void TearDown() override { SetBlitPath(BestBlitPath()); }

    // Runs draw on two copies of dst, once through the reference and once through the path.
    template <class Draw>
    void Compare(TestSurface& dst, Draw draw, const std::string& what) {
        // The copy is taken before either draw, so both runs start from identical bytes, guard
        // band included. The scalar run always goes first and the path under test second.
        TestSurface reference = dst;
        SetBlitPath(TBlitPath::Scalar);
        draw(reference);
        SetBlitPath(GetParam());
        draw(dst);
        ASSERT_TRUE(reference.GuardIntact()) << what;
        ASSERT_TRUE(dst.GuardIntact()) << what;
        // Bytes covers the whole buffer, so a difference in guard bytes or in pixels outside the
        // drawn area also fails.
        ASSERT_TRUE(dst.Bytes() == reference.Bytes()) << what;
    }
};

// This is the number of trials run for each format.
constexpr int kTrials = 300;

// Each format restarts the generator at 1234, so a failure can be replayed from its format and
// trial index.
TEST_P(BlitDifferential, AlphaBlitsGiveTheReferenceBytes) {
    for (const TestFormat& tf : kFormats) {
        Trial r(1234);
        // The screen is 40 to 160 by 30 to 90 pixels, far below the default 800 by 600, so
        // clipping at the screen edge is reached often.
        TBlitFormat f = tf.Format(r.Between(40, 160), r.Between(30, 90));
        for (int i = 0; i < kTrials; ++i) {
            TestSurface src(r.Between(1, 150), r.Between(1, 12), tf.BitCount, true);
            src.Randomize(r.rng);
            src.RandomAlpha(r.rng);
            TestSurface dst(r.Between(1, 170), r.Between(1, 20), tf.BitCount, false);
            dst.Randomize(r.rng);
            // x runs from 4 past a fully hidden left position to 4 past the right edge, so fully
            // outside, partly outside and inside placements all occur.
            int32_t x = r.Between(-src.Width() - 4, dst.Width() + 4);
            int32_t y = r.Between(-src.Height() - 4, dst.Height() + 4);
            std::optional<TRect> rect = r.Rect(src.Width(), src.Height());
            uint8_t alpha = r.Opacity(), colorAlpha = r.Tint();
            int32_t color = r.Color();
            std::string what = std::string(tf.Name) + " trial " + std::to_string(i);
            Compare(
                dst,
                [&](TestSurface& d) {
                    // BlitAlpha can change the position it is given (a negative x comes back as
                    // 0), so each run starts from fresh copies; otherwise the second run would
                    // begin from the clipped values.
                    int32_t cx = x, cy = y;
                    BlitAlpha(f, src.View(), d.View(), cx, cy, alpha, rect ? &*rect : nullptr,
                              color, colorAlpha);
                },
                what + " alpha");
            // The fraction is 0 one time in five, otherwise a whole number of thousandths from 0
            // to 0.999.
            double fx = r.rng() % 5 == 0 ? 0.0 : (r.rng() % 1000) / 1000.0;
            double fy = r.rng() % 5 == 0 ? 0.0 : (r.rng() % 1000) / 1000.0;
            Compare(
                dst,
                [&](TestSurface& d) {
                    BlitAlphaReal(f, src.View(), d.View(), x, y, fx, fy, alpha,
                                  rect ? &*rect : nullptr, color, colorAlpha);
                },
                what + " sub-pixel");
        }
    }
}

TEST_P(BlitDifferential, RectanglesGlyphsAndAdditiveBlendGiveTheReferenceBytes) {
    for (const TestFormat& tf : kFormats) {
        Trial r(99);
        TBlitFormat f = tf.Format(r.Between(40, 160), r.Between(30, 90));
        for (int i = 0; i < kTrials; ++i) {
            std::string what = std::string(tf.Name) + " trial " + std::to_string(i);
            TestSurface dst(r.Between(1, 170), r.Between(1, 20), tf.BitCount, false);
            dst.Randomize(r.rng);
            // The rectangle may start 10 pixels before the surface and end 10 past it, or be empty
            // or inverted.
            TRect rect{r.Between(-10, dst.Width()), r.Between(-10, dst.Height()),
                       r.Between(-5, dst.Width() + 10), r.Between(-5, dst.Height() + 10)};
            uint8_t alpha = r.Opacity();
            int32_t color = r.Color();
            Compare(
                dst, [&](TestSurface& d) { BlitRect(f, d.View(), rect, color, alpha); },
                what + " rectangle");

            TestSurface glyphs(r.Between(1, 120), r.Between(1, 16), tf.BitCount, true);
            glyphs.Randomize(r.rng);
            glyphs.RandomAlpha(r.rng);
            // The list holds 0 to 12 entries. The count at the next step runs from -1 to two past
            // the list size, so negative counts and counts beyond the list are compared too.
            TCharsRects list(static_cast<size_t>(r.Between(0, 12)));
            for (TCharsRect& e : list) {
                int32_t gl = r.Between(-3, glyphs.Width()), gt = r.Between(-3, glyphs.Height());
                e.Rect = {gl, gt, r.Between(gl - 1, gl + 40), r.Between(gt - 1, gt + 18)};
                // Glyph positions are drawn against the screen size in f, not the destination
                // size.
                e.X = r.Between(-30, f.ScreenWidth + 5);
                e.Y = r.Between(-20, f.ScreenHeight + 5);
                e.Color = r.Color();
                e.Alpha = r.Opacity();
            }
            int32_t count = r.Between(-1, static_cast<int32_t>(list.size()) + 2);
            Compare(
                dst,
                [&](TestSurface& d) { BlitCharsRects(f, glyphs.View(), d.View(), count, list); },
                what + " glyphs");

            TestSurface add(r.Between(1, 170), r.Between(1, 20), tf.BitCount, false);
            add.Randomize(r.rng);
            std::optional<TRect> addRect = r.Rect(add.Width(), add.Height());
            std::optional<TRect> destRect = r.Rect(dst.Width(), dst.Height());
            std::optional<TRect> clip = r.Rect(f.ScreenWidth, f.ScreenHeight);
            Compare(
                dst,
                [&](TestSurface& d) {
                    // The game adds onto the frame itself: Dest and Src are one surface.
                    TBlitSurface view = d.View();
                    // The same view is passed as destination and source.
                    BlitAdd(f, view, add.View(), view, addRect ? &*addRect : nullptr,
                            destRect ? &*destRect : nullptr, clip ? &*clip : nullptr);
                },
                what + " additive");
        }
    }
}

// Scalar is left out because it is the reference every path is compared with. BlitPathName
// supplies the test-name suffix.
INSTANTIATE_TEST_SUITE_P(Paths, BlitDifferential,
                         ::testing::Values(TBlitPath::Sse2, TBlitPath::Avx2, TBlitPath::Avx512),
                         [](const auto& info) { return std::string(BlitPathName(info.param)); });

}  // namespace
