// Bitmap fonts: metrics, the font file, glyph entries handed to the drawing interface, widths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/KovLog.h"
#include "data/MemoryStream.h"
#include "render/KovFontEngine.h"
#include "render/KovGraphic.h"
#include "support/FakeGraphic.h"

namespace {

// Records what the fonts ask to draw.
class RecordingGraphic : public TFakeGraphic {
  public:
    // One ExtDraw request as the recording saw it: the picture the glyphs come from, and a copy of
    // the first count entries of the engine's glyph list.
    struct Call {
        std::string Picture;
        std::vector<TCharsRect> Entries;
    };
    // The font engine fills engine.CharsRects and then calls the graphic with the picture and the
    // number of filled entries. The entries are copied at once, so later draws that write the same
    // engine list cannot change a recorded call.
    explicit RecordingGraphic(TKovFontEngine& engine) {
        OnExtDraw = [this, &engine](const std::string& picture, int32_t count) {
            // A count past the list's size would copy past its end, so the test stops there.
            ASSERT_LE(static_cast<size_t>(count), engine.CharsRects.size());
            Calls.push_back({picture, std::vector<TCharsRect>(engine.CharsRects.begin(),
                                                              engine.CharsRects.begin() + count)});
        };
    }
    // The drawing callback captures this, so a copy would keep recording into the original's
    // Calls.
    RecordingGraphic(const RecordingGraphic&) = delete;
    std::vector<Call> Calls;
};

// Item 0 is "?" (drawn for unknown characters), then the space, "A" and "B".
const char* kMetrics = "63:0:0:1:5:1,32:6:0:0:4:0,65:10:0:1:8:2,66:19:0:-1:7:0";

class FontTest : public ::testing::Test {
  protected:
    // graphic is built from engine. This works because engine is declared before graphic and so is
    // constructed first.
    FontTest() : graphic(engine) {
        engine.Graphic = &graphic;
        // One Font element carrying the four attributes a font file may have, with the metrics of
        // kMetrics.
        TMemoryStream stream(std::string("<Font Name=\"Body\" Height=\"12\" Picture=\"Body.png\" "
                                         "Metrics=\"") +
                             kMetrics + "\"/>");
        // The font is kept in engine.Objects; FontFileFaultsRaiseAndAddNothing relies on this
        // single entry being there.
        font = engine.LoadFontFromStream(stream);
    }
    TKovFontEngine engine;
    RecordingGraphic graphic;
    TKovFont* font = nullptr;
};

// Metrics text is comma-separated parts of Code:X:Y:Before:Width:After. CharIndex maps each code
// to its item's position, so 'A' maps to 1 here.
TEST(FontMetrics, ItemsAndIndexFollowTheMetricsText) {
    TKovFont font;
    font.SetMetrics("32:0:0:0:8:0,65:8:0:1:12:1");
    ASSERT_EQ(font.CharDescs.size(), 2u);
    const TCharDescs& a = font.CharDescs[1];
    EXPECT_EQ((std::vector<int32_t>{a.Code, a.X, a.Y, a.Before, a.Width, a.After}),
              (std::vector<int32_t>{65, 8, 0, 1, 12, 1}));
    EXPECT_EQ(font.CharIndex[u'A'], 1);
    EXPECT_EQ(font.CharIndex[u' '], 0);
    EXPECT_TRUE(font.IsCharKnown(u'A'));
    EXPECT_TRUE(font.IsCharKnown(u' '));  // item 0, but the space is always known
    EXPECT_FALSE(font.IsCharKnown(u'B'));
}

// The empty part after the last comma is read as an item whose numbers are all 0.
TEST(FontMetrics, TrailingCommaAddsAnItemForCodeZero) {
    TKovFont font;
    font.SetMetrics("32:0:0:0:8:0,65:8:0:1:12:1,");
    ASSERT_EQ(font.CharDescs.size(), 3u);
    EXPECT_EQ(font.CharDescs[2].Code, 0);
    EXPECT_EQ(font.CharDescs[2].Width, 0);
    EXPECT_EQ(font.CharIndex[0], 2);
}

TEST(FontMetrics, ShortPartsRepeatedCodesAndBlanks) {
    TKovFont font;
    // A part with fewer numbers leaves the rest 0; a code given twice points at its last item;
    // line breaks around the numbers are allowed; numbers past the sixth are ignored.
    font.SetMetrics("65:1:2,\r\n 66:3:4:5:6:7:8:9 ,65:9:9:9:9:9");
    ASSERT_EQ(font.CharDescs.size(), 3u);
    EXPECT_EQ(font.CharDescs[0].X, 1);
    EXPECT_EQ(font.CharDescs[0].Y, 2);
    EXPECT_EQ(font.CharDescs[0].Width, 0);
    EXPECT_EQ(font.CharDescs[1].After, 7);
    // A is given by items 0 and 2; the index keeps the later one.
    EXPECT_EQ(font.CharIndex[u'A'], 2);
}

// Letters, an empty number, a number past 32 bits, a code past U+FFFF and a negative code: each
// must throw before the metrics set just above are replaced.
TEST(FontMetrics, BadNumbersRaiseAndLeaveTheFontAsItWas) {
    for (const char* bad : {"65:1:x:0:1:0", "65:1::0:1:0", "65:99999999999:0:0:1:0",
                            "65536:0:0:0:1:0", "-1:0:0:0:1:0"}) {
        SCOPED_TRACE(bad);
        TKovFont font;
        font.SetMetrics("65:1:2:3:4:5");
        EXPECT_THROW(font.SetMetrics(bad), KovException);
        ASSERT_EQ(font.CharDescs.size(), 1u);
        EXPECT_EQ(font.CharDescs[0].Width, 4);
        EXPECT_EQ(font.CharIndex[u'A'], 0);
    }
}

TEST_F(FontTest, FontFileSetsEveryAttribute) {
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->Name, "Body");
    EXPECT_EQ(font->Height, 12);
    EXPECT_EQ(font->Picture, "Body.png");
    EXPECT_EQ(font->CharDescs.size(), 4u);
    EXPECT_EQ(engine.FindObject("Body"), font);
    // Lookup by name is case sensitive.
    EXPECT_EQ(engine.FindObject("body"), nullptr);
}

// Empty input, plain text, an unknown attribute, a Height that is no number and a bad Metrics
// value. Only the fixture's font may remain afterwards.
TEST_F(FontTest, FontFileFaultsRaiseAndAddNothing) {
    for (const char* bad :
         {"", "just text", "<Font Name=\"X\" Colour=\"1\"/>", "<Font Name=\"X\" Height=\"tall\"/>",
          "<Font Name=\"X\" Metrics=\"65:a\"/>"}) {
        SCOPED_TRACE(bad);
        TMemoryStream stream{std::string(bad)};
        EXPECT_THROW(engine.LoadFontFromStream(stream), KovException);
        EXPECT_EQ(engine.Objects.size(), 1u);
    }
}

// The element's tag is not checked: <Any> loads as a font. GetPictureList joins the pictures in
// load order with CRLF and skips a font without a Picture.
TEST_F(FontTest, SecondFontOfTheSameNameStaysUnnamedAndPicturesAreListed) {
    TMemoryStream same(std::string("<Any Name=\"Body\" Picture=\"Other.png\"/>"));
    TKovFont* second = engine.LoadFontFromStream(same);
    EXPECT_EQ(second->Name, "");
    EXPECT_EQ(engine.FindObject("Body"), font);
    TMemoryStream noPicture(std::string("<Font Name=\"Plain\"/>"));
    engine.LoadFontFromStream(noPicture);
    EXPECT_EQ(engine.GetPictureList(), "Body.png\r\nOther.png");
}

TEST_F(FontTest, TextBecomesGlyphEntriesAlongThePen) {
    font->DrawText(100, 50, u"AB A", 200, 0x123456);
    ASSERT_EQ(graphic.Calls.size(), 1u);
    const auto& call = graphic.Calls[0];
    EXPECT_EQ(call.Picture, "Body.png");
    ASSERT_EQ(call.Entries.size(), 4u);
    // A: rectangle (10, 0)-(17, 11) at pen 100 + 1; B at 100 + 11 - 1; space; A again.
    EXPECT_EQ(call.Entries[0].Rect, (TRect{10, 0, 17, 11}));
    EXPECT_EQ(call.Entries[0].X, 101);
    EXPECT_EQ(call.Entries[1].Rect, (TRect{19, 0, 25, 11}));
    EXPECT_EQ(call.Entries[1].X, 110);
    // The space has Before 0, so it sits at pen 117 where B left it and moves the pen on by 4 to
    // 121. A then goes to 121 + 1.
    EXPECT_EQ(call.Entries[2].X, 117);
    EXPECT_EQ(call.Entries[3].X, 122);
    for (const TCharsRect& e : call.Entries) {
        EXPECT_EQ(e.Y, 50);
        EXPECT_EQ(e.Color, 0x123456);
        EXPECT_EQ(e.Alpha, 200);
    }
}

TEST_F(FontTest, WidthEqualsThePenAdvance) {
    font->DrawText(0, 0, u"AB", 255, 0);
    const TCharsRect& b = graphic.Calls.at(0).Entries.at(1);
    const TCharDescs& bd = font->CharDescs[3];
    // The pen stood at b.X - Before when B was placed, and moves on by B's advance.
    int32_t penAfter = b.X - bd.Before + (bd.Before + bd.Width + bd.After);
    EXPECT_EQ(font->TextWidth(u"AB"), penAfter);
    // A advances 1 + 8 + 2 = 11 and B advances -1 + 7 + 0 = 6.
    EXPECT_EQ(font->TextWidth(u"AB"), 17);
    EXPECT_EQ(font->TextWidth(u""), 0);
}

TEST_F(FontTest, BlankTextDrawsNothingButMeasures) {
    font->DrawText(0, 0, u"  ", 255, 0);
    font->DrawText(0, 0, u"\t\r\n", 255, 0);
    font->DrawText(0, 0, u"", 255, 0);
    // There is no call at all, not even a call with zero entries.
    EXPECT_TRUE(graphic.Calls.empty());
    // Two spaces, each advancing 0 + 4 + 0.
    EXPECT_EQ(font->TextWidth(u"  "), 8);
}

TEST_F(FontTest, UnknownCharactersDrawAsItemZeroExceptAlone) {
    font->DrawText(0, 0, u"Z", 255, 0);
    font->DrawText(0, 0, u" Z ", 255, 0);  // trimmed to one unknown character, first is blank
    font->DrawText(0, 0, u"ZZ", 255, 0);
    // Only the second and third texts reach the graphic: "Z" alone draws nothing.
    ASSERT_EQ(graphic.Calls.size(), 2u);
    EXPECT_EQ(graphic.Calls[0].Entries.size(), 3u);
    ASSERT_EQ(graphic.Calls[1].Entries.size(), 2u);
    // Item 0 is "?" at X 0 with Width 5, so its rectangle runs 0..4 across and 0..Height - 1 down.
    // Its advance is 1 + 5 + 1 = 7, which puts the second Z at 7 + 1 = 8 and gives "ZZ" a width of
    // 14.
    for (const TCharsRect& e : graphic.Calls[1].Entries) EXPECT_EQ(e.Rect, (TRect{0, 0, 4, 11}));
    EXPECT_EQ(graphic.Calls[1].Entries[1].X, 8);
    EXPECT_EQ(font->TextWidth(u"ZZ"), 14);
}

TEST_F(FontTest, LongTextIsCutToTheGlyphList) {
    // kCharsRectsCount is the fixed length of the engine's glyph list, so the last 500 glyphs get
    // no entry.
    std::u16string text(kCharsRectsCount + 500, u'A');
    font->DrawText(0, 0, text, 255, 0);
    ASSERT_EQ(graphic.Calls.size(), 1u);
    EXPECT_EQ(graphic.Calls[0].Entries.size(), kCharsRectsCount);
    EXPECT_EQ(engine.CharsRects.size(), kCharsRectsCount);
    // Measuring is not cut.
    EXPECT_EQ(font->TextWidth(text), static_cast<int32_t>(text.size()) * 11);
}

// Without Metrics there is no item 0 to fall back on, so no character is drawn or measured.
TEST(FontWithoutMetrics, DrawsAndMeasuresNothing) {
    TKovFontEngine engine;
    RecordingGraphic graphic(engine);
    engine.Graphic = &graphic;
    TMemoryStream stream(std::string("<Font Name=\"Empty\" Picture=\"E.png\"/>"));
    TKovFont* font = engine.LoadFontFromStream(stream);
    font->DrawText(0, 0, u"Hello", 255, 0);
    EXPECT_TRUE(graphic.Calls.empty());
    EXPECT_EQ(font->TextWidth(u"Hello"), 0);
}

}  // namespace
