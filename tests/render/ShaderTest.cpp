// Shaders: kernels from shader pixels, filtering in both pixel modes, the loader's faults, and
// the bump-map operations.
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>

#include "data/FileFolder.h"
#include "data/KovLog.h"
#include "render/SurfEngine.h"
#include "support/Files.h"
#include "support/ScratchFolder.h"

namespace {

// MakeShaderKernel turns one shader pixel into a 3x3 row-major weight grid. Red picks the column
// and green the row (0 left or top, 128 middle, 255 right or bottom). Blue sets how much of the
// weight goes to that point instead of spreading evenly; at blue 0 the nine weights of 28 sum to
// 252.
TEST(ShaderKernel, GridPointsAroundRedAndGreenWeightedByBlue) {
    struct {
        uint8_t R, G, B;
        TShaderKernel Want;
    } cases[] = {
        // Red and green in the middle, blue at its top: the pixel keeps itself.
        {128, 128, 255, {0, 0, 0, 0, 255, 0, 0, 0, 0}},
        // Blue 0: an even blur.
        {128, 128, 0, {28, 28, 28, 28, 28, 28, 28, 28, 28}},
        // Red 0: everything from the left neighbour.
        {0, 128, 255, {0, 0, 0, 255, 0, 0, 0, 0, 0}},
        // Green 255: everything from the neighbour below.
        {128, 255, 255, {0, 0, 0, 0, 0, 0, 0, 255, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeShaderKernel(c.R, c.G, c.B), c.Want)
            << int(c.R) << " " << int(c.G) << " " << int(c.B);
    // Every kernel of the cube sums to about 255, never to nothing.
    for (int r = 0; r < 256; r += 15)
        for (int g = 0; g < 256; g += 15)
            for (int b = 0; b < 256; b += 15) {
                // Steps of 15 reach both 0 and 255, so 18 values per channel are checked, 5832
                // kernels in all, including the cube's corners.
                const TShaderKernel k = MakeShaderKernel(
                    static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b));
                int sum = 0;
                for (uint8_t w : k) sum += w;
                ASSERT_GE(sum, 245) << r << " " << g << " " << b;
                ASSERT_LE(sum, 265) << r << " " << g << " " << b;
            }
}

// Each test runs in both pixel modes, 32 and 16 bits, given by the parameter.
class ShaderDraw : public ::testing::TestWithParam<int32_t> {
  protected:
    void SetUp() override {
        const int32_t bpp = GetParam();
        // The 16-bit format is 5-6-5; TPixelFormat{} gives the other mode.
        engine_.AttachDisplay(bpp == 16 ? TPixelFormat{16, 0xF800, 0x07E0, 0x001F} : TPixelFormat{},
                              800, 600);
        ASSERT_TRUE(engine_.AddEmptySurface("Src", 800, 600));
        ASSERT_TRUE(engine_.AddEmptySurface("Dest", 800, 600));
        // Columns of distinct colours that are exact in both modes.
        for (int32_t y = 0; y < 600; ++y)
            for (int32_t x = 0; x < 800; ++x) Put("Src", x, y, Colour(x, y));
        // Dest starts as a copy of Src, so any pixel a draw leaves alone still equals Src.
        engine_.CopyRect("Src", "Dest", TRect{0, 0, 800, 600});
    }
    // Red and blue are multiples of 8 and green a multiple of 4, so no bits are lost in 5-6-5. For
    // example, (33, 2) gives (8, 8, 24).
    static std::array<uint8_t, 3> Colour(int32_t x, int32_t y) {
        return {static_cast<uint8_t>((x * 8) % 256), static_cast<uint8_t>((y * 4) % 256),
                static_cast<uint8_t>(((x + y) * 8) % 256)};
    }
    // Rows lie Pitch bytes apart. In 16-bit mode only the low half of the packed value is stored.
    void Put(const std::string& name, int32_t x, int32_t y, std::array<uint8_t, 3> c) {
        TSurface* s = engine_.GetSurface(name);
        const uint32_t p = engine_.PackPixel(c[0], c[1], c[2]);
        if (engine_.BitCount == 16)
            reinterpret_cast<uint16_t*>(s->Bits + y * s->Pitch)[x] = static_cast<uint16_t>(p);
        else
            reinterpret_cast<uint32_t*>(s->Bits + y * s->Pitch)[x] = p;
    }
    std::array<uint8_t, 3> Get(const std::string& name, int32_t x, int32_t y) {
        TSurface* s = engine_.GetSurface(name);
        const uint32_t p = engine_.BitCount == 16
                               ? reinterpret_cast<uint16_t*>(s->Bits + y * s->Pitch)[x]
                               : reinterpret_cast<uint32_t*>(s->Bits + y * s->Pitch)[x];
        std::array<uint8_t, 3> c{};
        engine_.UnpackPixel(p, c[0], c[1], c[2]);
        return c;
    }
    void AddShader(const std::string& name, int32_t w, int32_t h, uint8_t r, uint8_t g, uint8_t b) {
        std::vector<uint8_t> pixels;
        // Every pixel of this shader is the same, so every kernel is the same.
        for (int32_t i = 0; i < w * h; ++i) pixels.insert(pixels.end(), {r, g, b});
        engine_.AddShaderFromPNG(name, w, h, 3, pixels.data());
    }
    // One step of the pixel mode's coarsest channel, in 8-bit values: a filter may lose it.
    int32_t Step() const { return engine_.BitCount == 16 ? 8 : 1; }

    TSurfEngine engine_;
};

TEST_P(ShaderDraw, ShiftKernelMovesThePictureOnePixelRightInsideItsBorder) {
    // R 0, G 128, B 255 is the left-neighbour kernel, so each filtered pixel takes the colour to
    // its left.
    AddShader("Shift", 16, 8, 0, 128, 255);
    engine_.DrawShader("Dest", "Shift", "Src", 100, 50);
    for (int32_t y = 48; y < 60; ++y)
        for (int32_t x = 98; x < 118; ++x) {
            // The 16x8 shader at (100, 50) spans 100..115 and 50..57, but only 101..113 and 51..55
            // are expected to change. The rest of the 98..117 by 48..59 window must match Src
            // exactly.
            const bool filtered = x >= 101 && x <= 113 && y >= 51 && y <= 55;
            const std::array<uint8_t, 3> want = Get("Src", filtered ? x - 1 : x, y);
            const std::array<uint8_t, 3> got = Get("Dest", x, y);
            for (size_t k = 0; k < 3; ++k)
                ASSERT_NEAR(got[k], want[k], filtered ? Step() + 1 : 0)
                    << x << "," << y << " channel " << k;
        }
}

TEST_P(ShaderDraw, WeightsAddingUpPastOneSaturateInsteadOfWrapping) {
    // Nine weights of 60: 540 / 256 of every channel.
    TSurfaceShader bright;
    // Kernels are set by hand, one per pixel of the 6x6 shader.
    bright.Name = "Bright";
    bright.Width = bright.Height = 6;
    bright.Kernels.assign(36, TShaderKernel{60, 60, 60, 60, 60, 60, 60, 60, 60});
    engine_.Shaders.push_back(bright);
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 10; ++x) Put("Src", x, y, {250, 250, 250});
    // 250 times 540 / 256 is 527. The result must clip to 255, where wrapping would give 15.
    engine_.DrawShader("Dest", "Bright", "Src", 2, 2);
    // (4, 4) lies inside the shader's span, which starts at (2, 2).
    EXPECT_EQ(Get("Dest", 4, 4), (std::array<uint8_t, 3>{255, 255, 255}));
}

TEST_P(ShaderDraw, PlacesAndRectanglesOutsideAreCutOrDrawNothing) {
    AddShader("Blur", 8, 8, 128, 128, 0);
    // The byte count of Dest: 800 x 600 pixels of 4 bytes in 32-bit mode, or 2 bytes in 16-bit
    // mode.
    const std::vector<uint8_t> before(
        engine_.GetSurface("Dest")->Bits,
        engine_.GetSurface("Dest")->Bits + 600 * 800 * 4 / (32 / GetParam()));
    auto unchanged = [&] {
        const TSurface* d = engine_.GetSurface("Dest");
        return std::equal(before.begin(), before.end(), d->Bits);
    };
    // A place left of or above the screen or past its width, an unknown shader and an unknown
    // source: none of these may write a pixel.
    engine_.DrawShader("Dest", "Blur", "Src", -1, 10);
    engine_.DrawShader("Dest", "Blur", "Src", 10, -1);
    engine_.DrawShader("Dest", "Blur", "Src", 801, 10);
    engine_.DrawShader("Dest", "Missing", "Src", 10, 10);
    engine_.DrawShader("Dest", "Blur", "Nothing", 10, 10);
    EXPECT_TRUE(unchanged());
    // A rectangle far larger than the shader, at the screen's corner: only the shader's kernels
    // are read and only the screen's pixels written (the sanitizers watch).
    const TRect huge{-50, -50, 100000, 100000};
    engine_.DrawShader("Dest", "Blur", "Src", 795, 595, &huge);
    engine_.DrawShader("Dest", "Blur", "Src", 0, 0, &huge);
    EXPECT_FALSE(unchanged());
    // A smaller surface than the screen is not read or written past its end.
    ASSERT_TRUE(engine_.AddEmptySurface("Small", 20, 20));
    // The 8x8 shader at (15, 15) runs past the 20x20 surface's edge, once with it as target and
    // once as source.
    engine_.DrawShader("Small", "Blur", "Src", 15, 15);
    engine_.DrawShader("Dest", "Blur", "Small", 15, 15);
}

TEST(ShaderModes, SixteenAndThirtyTwoBitModesAgree) {
    // The same shader and picture are drawn in a 32-bit engine and in a 5-6-5 engine.
    TSurfEngine modes[2];
    modes[0].AttachDisplay(TPixelFormat{}, 800, 600);
    modes[1].AttachDisplay(TPixelFormat{16, 0xF800, 0x07E0, 0x001F}, 800, 600);
    std::vector<uint8_t> shader;
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 32; ++x)
            shader.insert(shader.end(), {static_cast<uint8_t>(x * 8), static_cast<uint8_t>(y * 8),
                                         static_cast<uint8_t>((x * y) % 256)});
    // Indexed as got[y][x][mode][channel].
    std::array<std::array<uint8_t, 3>, 2> got[40][40];
    for (int m = 0; m < 2; ++m) {
        TSurfEngine& e = modes[m];
        ASSERT_TRUE(e.AddEmptySurface("Src", 800, 600));
        ASSERT_TRUE(e.AddEmptySurface("Dest", 800, 600));
        TSurface* s = e.GetSurface("Src");
        for (int32_t y = 0; y < 40; ++y)
            for (int32_t x = 0; x < 40; ++x) {
                // Colours exact in 5 and 6 bits.
                const uint32_t p = e.PackPixel(static_cast<uint8_t>(x * 8 % 256 | 7),
                                               static_cast<uint8_t>(y * 4 % 256 | 3),
                                               static_cast<uint8_t>(200 | 7));
                // Engine 1 is the 16-bit one, where each pixel takes two bytes.
                if (m == 1)
                    reinterpret_cast<uint16_t*>(s->Bits + y * s->Pitch)[x] =
                        static_cast<uint16_t>(p);
                else
                    reinterpret_cast<uint32_t*>(s->Bits + y * s->Pitch)[x] = p;
            }
        e.AddShaderFromPNG("S", 32, 32, 3, shader.data());
        e.DrawShader("Dest", "S", "Src", 4, 4);
        TSurface* d = e.GetSurface("Dest");
        for (int32_t y = 0; y < 40; ++y)
            for (int32_t x = 0; x < 40; ++x) {
                const uint32_t p = m == 1 ? reinterpret_cast<uint16_t*>(d->Bits + y * d->Pitch)[x]
                                          : reinterpret_cast<uint32_t*>(d->Bits + y * d->Pitch)[x];
                e.UnpackPixel(p, got[y][x][m][0], got[y][x][m][1], got[y][x][m][2]);
            }
    }
    // 16 bits keep 5 bits of red and blue and truncate the sum: within about two steps.
    for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 0; x < 40; ++x)
            for (size_t k = 0; k < 3; ++k)
                ASSERT_NEAR(got[y][x][0][k], got[y][x][1][k], 20) << x << "," << y << " " << k;
}

// Tests are named by bit count, giving 32bit and 16bit.
INSTANTIATE_TEST_SUITE_P(Modes, ShaderDraw, ::testing::Values(32, 16),
                         [](const auto& info) { return std::to_string(info.param) + "bit"; });

TEST(ShaderLoading, ShaderPicturesLoadAndBadOnesAreSkippedWithALogLine) {
    TScratchFolder scratch;
    const std::filesystem::path dir = scratch.Path();

    // The first write call, with no buffer, only reports the size needed; the second writes the
    // PNG into a string of that size.
    auto png = [](uint32_t w, uint32_t h) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = w;
        image.height = h;
        image.format = PNG_FORMAT_RGB;
        std::vector<uint8_t> pixels(size_t{w} * h * 3, 128);
        png_alloc_size_t size = 0;
        png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
        std::string bytes(size, '\0');
        png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr);
        bytes.resize(size);
        return bytes;
    };
    // A header claiming 100 000 x 1 pixels.
    std::string wide = png(4, 1);
    // In a PNG file, bytes 16 to 19 are the big-endian width field of the IHDR header, right after
    // the 8-byte signature and the chunk's length and type.
    wide[16] = 0;
    wide[17] = 1;
    wide[18] = static_cast<char>(0x86);
    wide[19] = static_cast<char>(0xA0);
    auto folder = TFileFolder::CreateNew((dir / "never-written.zxc").string());
    folder->AddFile("Shader1.png", 0, TMemoryStream(png(16, 8)));
    folder->AddFile("shader2.png", 0, TMemoryStream(png(16, 8)));  // lower case s: not a shader
    folder->AddFile("ShaderWide.png", 0, TMemoryStream(wide));
    folder->AddFile("ShaderLong.png", 0, TMemoryStream(png(2000, 1)));
    folder->AddFile("ShaderJunk.png", 0, TMemoryStream(std::string_view("junk")));
    folder->AddFile("Shader3.png", 0, TMemoryStream(png(3, 5)));
    // PNG content under a .jpg name is not taken either, since only two shaders load.
    folder->AddFile("Shader4.jpg", 0, TMemoryStream(png(3, 5)));
    TSurfEngine engine;
    // None of the bad files may throw; each one is skipped.
    ASSERT_NO_THROW(engine.LoadAllShadersFromFolder(folder.get()));
    ASSERT_EQ(engine.Shaders.size(), 2u);
    EXPECT_EQ(engine.FindShader("Shader1.png"), 0);
    EXPECT_EQ(engine.FindShader("Shader3.png"), 1);
    EXPECT_EQ(engine.FindShader("shader2.png"), -1);
    EXPECT_EQ(engine.Shaders[1].Width, 3);
    // One kernel per pixel: 3 x 5 = 15.
    EXPECT_EQ(engine.Shaders[1].Kernels.size(), 15u);

    // The log lines are found by substring, so text after "can not be loaded" may say anything.
    const std::string log = ReadTestLog();
    for (const char* line : {"Shader Shader1.png loaded.", "Shader Shader3.png loaded.",
                             "Shader ShaderWide.png can not be loaded",
                             "Shader ShaderLong.png can "
                             "not be loaded",
                             "Shader ShaderJunk.png is no PNG picture, skipped."})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
}

TEST(BumpMaps, FillCopyAndClearUnderAlphaByPosition) {
    TSurfEngine engine;
    engine.AttachDisplay(TPixelFormat{}, 800, 600);
    auto bump = [](const std::string& name, int32_t w, int32_t h) {
        // Each row holds two int8 values per entry, with entry x at positions 2x and 2x + 1.
        TBump b;
        b.Name = name;
        b.Width = w;
        b.Height = h;
        b.Rows.assign(static_cast<size_t>(h), std::vector<int8_t>(static_cast<size_t>(w) * 2, 0));
        return b;
    };
    engine.Bumps.push_back(bump("A", 4, 3));
    engine.Bumps.push_back(bump("Bump", 6, 5));
    const TRect huge{-10, -10, 1000, 1000};
    // The huge rectangle is cut to A's 4x3, so every entry of A becomes (5, -3). The unknown name
    // on the next line changes nothing.
    engine.FillBump("A", 5, -3, &huge);
    engine.FillBump("Missing", 1, 1, nullptr);
    engine.Bumps[0].Rows[1][2] = -128;  // entry (1, 1) is not copied
    engine.CopyBump("A", "Bump", nullptr, 2, 3);
    const auto& rows = engine.Bumps[1].Rows;
    EXPECT_EQ(rows[2][6], 5);  // (3, 2) from A's (0, 0)
    EXPECT_EQ(rows[2][7], -3);
    EXPECT_EQ(rows[3][8], 0);   // A's (1, 1) was marked
    EXPECT_EQ(rows[4][10], 5);  // (5, 4) from A's (2, 2); A's last column falls off the map
    // Row 1 lies above the copied area and stays 0.
    EXPECT_EQ(rows[1][6], 0);

    // The alpha at each entry's own position decides, not the plane read from its start.
    ASSERT_TRUE(engine.AddEmptySurface("Mask", 10, 10));
    // Alpha is kept per pixel, row after row, at index y * 10 + x, and here starts filled with 0.
    engine.AddAlphaChannel("Mask", 0);
    engine.GetSurface("Mask")->Alpha[4 * 10 + 5] = 200;  // pixel (5, 4)
    engine.GetSurface("Mask")->Alpha[0 * 10 + 1] = 200;  // pixel (1, 0)
    // part includes its right and bottom edges: (5, 4) lies on its corner and is cleared below,
    // while (1, 0) lies outside it.
    const TRect part{3, 2, 5, 4};
    engine.ClearBumpUnderAlpha("Bump", "Mask", &part);
    // Both values of a cleared entry become 0.
    EXPECT_EQ(rows[4][10], 0);
    EXPECT_EQ(rows[4][11], 0);
    EXPECT_EQ(rows[2][6], 5);  // (3, 2) has alpha 0 under it
}

}  // namespace
