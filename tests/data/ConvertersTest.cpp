// The converters between PNGs with alpha and JPEG + grey mask pairs.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ImageTestSupport.h"
#include "data/JpegPNG.h"
#include "data/MemoryStream.h"

namespace {

// Each of the four PNG colour types is converted, and only the two carrying alpha may answer true.
// In those cases the mask must be a grey PNG whose level at every pixel equals the source's alpha.
TEST(Converters, OnlyPicturesWithAlphaMakeAMask) {
    const TImagePixels rgba = TestPicture(16, 12, 4);
    struct {
        const char* Kind;
        png_uint_32 Format;
        bool MakesMask;
    } cases[] = {{"grey (type 0)", PNG_FORMAT_GRAY, false},
                 {"RGB (type 2)", PNG_FORMAT_RGB, false},
                 {"grey with alpha (type 4)", PNG_FORMAT_GA, true},
                 {"RGB with alpha (type 6)", PNG_FORMAT_RGBA, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Kind);
        TMemoryStream png = WritePng(rgba, c.Format), mask;
        // These bytes show whether the converter empties its output: a false answer must leave the
        // mask at size 0, not holding these five bytes.
        mask.Write("stale", 5);
        EXPECT_EQ(PngAlphaToMask(png, mask), c.MakesMask);
        if (!c.MakesMask) {
            EXPECT_EQ(mask.Size(), 0u);
            continue;
        }
        TImagePixels decoded;
        std::string error;
        ASSERT_TRUE(DecodePngPixels(mask, decoded, error)) << error;
        // Colour type 0 is plain grey, with no alpha channel of its own.
        EXPECT_EQ(decoded.ColorType, 0);
        ASSERT_EQ(decoded.Width, 16);
        // The decoded mask is read three bytes per pixel and the source four, so byte 3 of each
        // source pixel is the alpha compared.
        ASSERT_EQ(decoded.Height, 12);
        // The grey level of every pixel is its alpha.
        for (size_t i = 0; i < 16 * 12; ++i)
            ASSERT_EQ(decoded.Pixels[i * 3], rgba.Pixels[i * 4 + 3]) << "pixel " << i;
    }
}

// At quality 90 the JPEG plus mask pair is turned back into one PNG. The mask carries alpha
// without loss, so alpha must match exactly while colour may drift by up to kJpegColourBound.
TEST(Converters, PairRoundTripKeepsAlphaExactlyAndColourWithinTheJpegBound) {
    const TImagePixels rgba = TestPicture(64, 48, 4);
    TMemoryStream png = WritePng(rgba, PNG_FORMAT_RGBA), jpeg, mask, back;
    ASSERT_TRUE(PngToJpegAndMask(png, 90, jpeg, mask));
    ASSERT_TRUE(JpegMaskToPng(jpeg, mask, back));
    TImagePixels decoded;
    std::string error;
    ASSERT_TRUE(DecodePngPixels(back, decoded, error)) << error;
    // The rebuilt picture has four channels because the mask is merged back in as alpha.
    ASSERT_EQ(decoded.Channels, 4);
    EXPECT_LE(MaxColourError(rgba, decoded), kJpegColourBound);
    for (size_t i = 0; i < 64 * 48; ++i)
        ASSERT_EQ(decoded.Pixels[i * 4 + 3], rgba.Pixels[i * 4 + 3]) << "alpha of pixel " << i;

    // The colour alone through JpegToPng, and the mask over a PNG colour picture, likewise.
    TMemoryStream colour, merged;
    ASSERT_TRUE(JpegToPng(jpeg, colour));
    ASSERT_TRUE(DecodePngPixels(colour, decoded, error));
    EXPECT_EQ(decoded.Channels, 3);
    EXPECT_LE(MaxColourError(rgba, decoded), kJpegColourBound);
    ASSERT_TRUE(MergeMask(png, mask, merged));
    ASSERT_TRUE(DecodePngPixels(merged, decoded, error));
    // MergeMask here takes its colour from the original PNG rather than the JPEG, and the mask
    // holds the exact alpha, so every byte must match.
    EXPECT_EQ(decoded.Pixels, rgba.Pixels);
}

// The mask is written in six layouts of a single level. Whichever layout is read, that level must
// become the alpha of every pixel, while the colour channels are copied unchanged from the RGB
// picture.
TEST(Converters, MergeMaskReadsEveryKindOfMaskAsGreyLevels) {
    const TImagePixels rgb = TestPicture(10, 7, 3);
    TMemoryStream png = WritePng(rgb, PNG_FORMAT_RGB);
    // Masks of one level in the layouts masks come in; a raw byte copy would read an RGB or 16-bit
    // row as three or two pixels per pixel.
    struct {
        const char* Kind;
        png_uint_32 Format;
        int32_t Level, Alpha;
    } cases[] = {
        {"black grey", PNG_FORMAT_GRAY, 0, 0},   {"white grey", PNG_FORMAT_GRAY, 255, 255},
        {"8-bit grey", PNG_FORMAT_GRAY, 77, 77}, {"16-bit grey", PNG_FORMAT_LINEAR_Y, 77, 77},
        {"RGB grey", PNG_FORMAT_RGB, 140, 140},  {"grey with alpha", PNG_FORMAT_GA, 200, 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Kind);
        TImagePixels level = TestPicture(10, 7, 4);
        // Every channel, alpha included, is set to the level, so each layout the mask is written
        // in describes the same grey level.
        for (size_t i = 0; i < level.Pixels.size(); ++i)
            level.Pixels[i] = static_cast<uint8_t>(c.Level);
        TMemoryStream mask = WritePng(level, c.Format), out;
        ASSERT_TRUE(MergeMask(png, mask, out));
        TImagePixels decoded;
        std::string error;
        ASSERT_TRUE(DecodePngPixels(out, decoded, error)) << error;
        ASSERT_EQ(decoded.Channels, 4);
        for (size_t i = 0; i < 10 * 7; ++i) {
            ASSERT_EQ(decoded.Pixels[i * 4 + 3], c.Alpha) << "pixel " << i;
            for (size_t k = 0; k < 3; ++k)
                ASSERT_EQ(decoded.Pixels[i * 4 + k], rgb.Pixels[i * 3 + k]) << "pixel " << i;
        }
    }
}

// Qualities out of range are clamped to 0..100, except 255, which is taken as 90. Identical JPEG
// bytes show that two requests were encoded the same way.
TEST(Converters, QualityOutsideTheRangeIsClampedAnd255MeansNinety) {
    TMemoryStream png = WritePng(TestPicture(24, 24, 3), PNG_FORMAT_RGB);
    auto jpegAt = [&](int32_t quality) {
        TMemoryStream jpeg;
        EXPECT_TRUE(PngToJpeg(png, quality, jpeg)) << quality;
        return std::string(jpeg.View());
    };
    EXPECT_EQ(jpegAt(255), jpegAt(90));
    EXPECT_EQ(jpegAt(1000), jpegAt(100));
    EXPECT_EQ(jpegAt(-40), jpegAt(0));
    // Two clearly different qualities must give different bytes, or the equalities above would
    // hold for any quality at all.
    EXPECT_NE(jpegAt(90), jpegAt(20));
}

// Every converter is fed garbage, empty, truncated, wrong-format or wrongly sized input, and must
// answer false while leaving its output empty.
TEST(Converters, BadInputMakesEveryConverterAnswerFalseWithNoOutput) {
    const TImagePixels rgba = TestPicture(20, 20, 4);
    TMemoryStream png = WritePng(rgba, PNG_FORMAT_RGBA), jpeg, mask;
    ASSERT_TRUE(PngToJpegAndMask(png, 90, jpeg, mask));
    TMemoryStream garbage(std::string_view("this is no picture at all"));
    TMemoryStream empty;
    TMemoryStream cutPng(png.View().substr(0, png.Size() / 2));
    TMemoryStream cutJpeg(jpeg.View().substr(0, jpeg.Size() / 2));
    // These masks are one row short of and one column wider than the 20 x 20 picture, and a
    // mismatch in either direction must be refused.
    TMemoryStream otherSize = WritePng(TestPicture(20, 19, 4), PNG_FORMAT_GRAY);
    TMemoryStream wider = WritePng(TestPicture(21, 20, 4), PNG_FORMAT_GRAY);

    struct {
        const char* Case;
        bool (*Run)(const TMemoryStream&, const TMemoryStream&, TMemoryStream&);
        const TMemoryStream* A;
        const TMemoryStream* B;
    } cases[] = {
        {"MergeMask of garbage", MergeMask, &garbage, &mask},
        {"MergeMask with a garbage mask", MergeMask, &png, &garbage},
        {"MergeMask with an empty mask", MergeMask, &png, &empty},
        {"MergeMask with a cut mask", MergeMask, &png, &cutPng},
        {"MergeMask with a shorter mask", MergeMask, &png, &otherSize},
        {"MergeMask with a wider mask", MergeMask, &png, &wider},
        {"JpegMaskToPng of a cut JPEG", JpegMaskToPng, &cutJpeg, &mask},
        {"JpegMaskToPng of a PNG", JpegMaskToPng, &png, &mask},
        {"JpegMaskToPng with a shorter mask", JpegMaskToPng, &jpeg, &otherSize},
    };
    for (const auto& c : cases) {
        TMemoryStream out;
        out.Write("stale", 5);
        // The output starts with five stale bytes, so an empty result shows that the failing call
        // cleared it.
        EXPECT_FALSE(c.Run(*c.A, *c.B, out)) << c.Case;
        EXPECT_EQ(out.Size(), 0u) << c.Case;
    }
    // A JPEG is wrong input for the PNG readers, just as the PNG is for JpegToPng below.
    for (const TMemoryStream* in : {&garbage, &empty, &cutPng, &jpeg}) {
        TMemoryStream a, b;
        EXPECT_FALSE(PngToJpeg(*in, 90, a));
        EXPECT_FALSE(PngAlphaToMask(*in, a));
        EXPECT_FALSE(PngToJpegAndMask(*in, 90, a, b));
        // The sum is zero only if a stayed empty through all three calls and b through the last
        // one.
        EXPECT_EQ(a.Size() + b.Size(), 0u);
    }
    for (const TMemoryStream* in : {&garbage, &empty, &cutJpeg, &png}) {
        TMemoryStream a;
        EXPECT_FALSE(JpegToPng(*in, a));
        EXPECT_EQ(a.Size(), 0u);
    }
}

}  // namespace
