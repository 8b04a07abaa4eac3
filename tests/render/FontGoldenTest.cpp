// A line of text in each of the game's fonts, drawn through the font engine and the surface
// engine's glyph blit in both pixel modes, compared pixel for pixel with a stored picture.
// ZV_UPDATE_GOLDEN=1 in the environment writes the pictures anew.
#include <gtest/gtest.h>

#include <string>

#include "data/MemoryStream.h"
#include "render/KovFontEngine.h"
#include "render/KovGraphic.h"
#include "render/SurfEngine.h"
#include "support/FakeGraphic.h"
#include "support/GoldenPicture.h"
#include "support/ScratchFolder.h"

namespace {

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
    TFakeGraphic graphic = TFakeGraphic::DrawingGlyphs(surfaces, engine, "MemoryBufer");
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
    TScratchFolder folder;
    const std::string shot = folder.File(name);
    surfaces.SaveSurfaceAsPng("MemoryBufer", shot);
    ExpectGoldenPicture(shot, golden);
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
