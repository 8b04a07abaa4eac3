// A line of text in each of the game's fonts, drawn through the font engine and the surface
// engine's glyph blit in both pixel modes, compared pixel for pixel with a stored picture.
// ZV_UPDATE_GOLDEN=1 in the environment writes the pictures anew.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "GoldenPicture.h"
#include "data/MemoryStream.h"
#include "render/KovFontEngine.h"
#include "render/KovGraphic.h"
#include "render/SurfEngine.h"

namespace {

class FrameGraphic : public IKovGraphic {
  public:
    FrameGraphic(TSurfEngine& surfaces, TKovFontEngine& fonts)
        : surfaces_(surfaces), fonts_(fonts) {}
    void ExtDraw(const std::string& picture, int32_t count) override {
        surfaces_.DrawCharsRects(picture, "MemoryBufer", count, fonts_.CharsRects);
    }
    void Draw(const std::string&, const std::string&, TBlendingMode, int32_t, int32_t, uint8_t,
              const TRect*) override {}
    void DrawBumpMap(const std::string&, const std::string&, int32_t, int32_t) override {}
    void DrawRect(const std::string&, const TRect&, int32_t, uint8_t, uint8_t) override {}
    void DrawColoredAlpha(const std::string&, const std::string&, int32_t, int32_t, int32_t,
                          uint8_t) override {}
    void GetPictureSize(int32_t& w, int32_t& h, const std::string&) override { w = h = 0; }
    void GetScreenSize(int32_t& w, int32_t& h) override {
        w = surfaces_.ScreenWidth;
        h = surfaces_.ScreenHeight;
    }
    void PlaySound(const std::string&) override {}
    void PostFormDraw(const std::string&) override {}
    void LowExtDraw(const std::string&, const TRect&, const std::string&, int32_t, int32_t, int32_t,
                    uint8_t) override {}

  private:
    TSurfEngine& surfaces_;
    TKovFontEngine& fonts_;
};

struct GoldenCase {
    const char* Font;
    int32_t BitCount;
    const char16_t* Text;
};

class FontGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(FontGolden, LineOfTextMatchesTheStoredPicture) {
    const GoldenCase& c = GetParam();
    std::string fonts = ZV_GENERATED_FONTS_DIR;
    TSurfEngine surfaces;
    TPixelFormat format;
    if (c.BitCount == 16) format = {16, 0xF800, 0x07E0, 0x001F};
    surfaces.AttachDisplay(format, 800, 600);
    TKovFontEngine engine;
    FrameGraphic graphic(surfaces, engine);
    engine.Graphic = &graphic;
    TMemoryStream xml;
    xml.LoadFromFile(fonts + "/" + c.Font + ".xml");
    TKovFont* font = engine.LoadFontFromStream(xml);
    ASSERT_TRUE(surfaces.LoadPNGFromFile(font->Picture, fonts + "/" + font->Picture));

    // Two lines on a coloured ground: opaque, and half transparent in another colour, the second
    // starting left of the frame so that its first glyphs are cut.
    int32_t width = 600, height = 2 * font->Height + 6;
    ASSERT_TRUE(surfaces.AddEmptySurface("MemoryBufer", width, height));
    surfaces.DrawRect("MemoryBufer", TRect{0, 0, width + 1, height + 1}, 0x503010, 255);
    font->DrawText(4, 2, c.Text, 255, 0x40E0FF);
    font->DrawText(-7, font->Height + 4, c.Text, 128, 0xFFFFFF);

    std::string name = std::string(c.Font) + "-" + std::to_string(c.BitCount) + ".png";
    std::string golden = std::string(ZV_TEST_DATA_DIR) + "/golden/" + name;
    std::string shot = (std::filesystem::temp_directory_path() / ("zv_golden_" + name)).string();
    surfaces.SaveSurfaceAsPng("MemoryBufer", shot);
    if (std::getenv("ZV_UPDATE_GOLDEN")) {
        std::filesystem::create_directories(std::filesystem::path(golden).parent_path());
        std::filesystem::copy_file(shot, golden, std::filesystem::copy_options::overwrite_existing);
    }
    TRgbPicture want, got;
    ASSERT_TRUE(ReadRgbPng(golden, want)) << golden << " is missing: run with ZV_UPDATE_GOLDEN=1";
    ASSERT_TRUE(ReadRgbPng(shot, got));
    ASSERT_EQ(got.Width, want.Width);
    ASSERT_EQ(got.Height, want.Height);
    size_t differing = 0;
    for (size_t i = 0; i < got.Pixels.size(); ++i) differing += got.Pixels[i] != want.Pixels[i];
    EXPECT_EQ(differing, 0u) << "the line differs from " << golden << "; it was drawn as " << shot;
}

const char16_t* const kText = u"Zorvan One: Ёжик, Żółć & Œuvre — 12 + 3";

INSTANTIATE_TEST_SUITE_P(
    Fonts, FontGolden,
    ::testing::Values(GoldenCase{"KovUnicode", 32, kText}, GoldenCase{"KovUnicode", 16, kText},
                      GoldenCase{"Artistik", 32, kText}, GoldenCase{"Artistik", 16, kText},
                      GoldenCase{"ArtistikDigits", 32, u"+1250 -30 7"},
                      GoldenCase{"ArtistikDigits", 16, u"+1250 -30 7"}),
    [](const auto& info) {
        return std::string(info.param.Font) + std::to_string(info.param.BitCount);
    });

}  // namespace
