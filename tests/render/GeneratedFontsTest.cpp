// The game's three fonts as the content build generates them: they load, describe every character
// the language overlays need, and every glyph lies inside its picture.
#include <gtest/gtest.h>
#include <png.h>

#include <string>

#include "data/MemoryStream.h"
#include "render/KovFontEngine.h"

namespace {

struct FontCase {
    const char* Name;
    std::u16string Required;
};

std::u16string Range(char16_t first, char16_t last) {
    std::u16string s;
    for (char16_t c = first; c <= last; ++c) s += c;
    return s;
}

std::u16string TextCharacters() {
    // Latin, Latin-1, Latin Extended-A (without the deprecated U+0149) and the Cyrillic alphabets.
    return Range(0x20, 0x7E) + Range(0xA0, 0xFF) + Range(0x100, 0x148) + Range(0x14A, 0x17F) +
           Range(0x400, 0x45F) + Range(0x490, 0x491) + u"–—‘’“”„…€№";
}

class GeneratedFont : public ::testing::TestWithParam<FontCase> {};

TEST_P(GeneratedFont, LoadsCoversItsCharactersAndStaysInsideItsPicture) {
    const FontCase& c = GetParam();
    std::string dir = ZV_GENERATED_FONTS_DIR;
    TMemoryStream stream;
    stream.LoadFromFile(dir + "/" + c.Name + ".xml");
    TKovFontEngine engine;
    TKovFont* font = engine.LoadFontFromStream(stream);
    EXPECT_EQ(font->Name, c.Name);
    EXPECT_EQ(font->Picture, std::string(c.Name) + ".png");
    EXPECT_GT(font->Height, 8);

    for (char16_t ch : c.Required)
        EXPECT_TRUE(font->IsCharKnown(ch)) << "U+" << std::hex << static_cast<int>(ch);
    // Unknown characters are drawn with item 0: the space or the replacement sign.
    int32_t first = font->CharDescs.at(0).Code;
    EXPECT_TRUE(first == 0x20 || first == 0xFFFD) << first;

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, (dir + "/" + font->Picture).c_str()));
    EXPECT_TRUE(image.format & PNG_FORMAT_FLAG_ALPHA);
    int32_t width = static_cast<int32_t>(image.width), height = static_cast<int32_t>(image.height);
    png_image_free(&image);
    for (const TCharDescs& d : font->CharDescs) {
        SCOPED_TRACE(d.Code);
        EXPECT_GE(d.X, 0);
        EXPECT_GE(d.Y, 0);
        EXPECT_GE(d.Width, 0);
        EXPECT_LE(d.X + d.Width, width);
        EXPECT_LE(d.Y + font->Height, height);
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, GeneratedFont,
                         ::testing::Values(FontCase{"KovUnicode", TextCharacters()},
                                           FontCase{"Artistik", TextCharacters()},
                                           FontCase{"ArtistikDigits", u"0123456789+- "}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
