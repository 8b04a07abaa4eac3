// A window of text widgets drawn by the interface engine through the surface engine with the
// game's own font, in both pixel modes, compared pixel for pixel with a stored picture: a button
// in its three states, a justified paragraph, captions slanted both ways, check boxes with the
// box on either side, and a radio group.
// After a deliberate change of the drawing, run with ZV_UPDATE_GOLDEN=1 and look at the new
// pictures in tests/ui/golden/ before committing them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "UiTestSupport.h"
#include "data/MemoryStream.h"
#include "render/SurfEngine.h"
#include "support/GoldenPicture.h"

namespace {

// This size is used for form W and for the MemoryBufer surface the picture is taken from.
constexpr int32_t kFrameWidth = 430, kFrameHeight = 250;

// The fixture is parameterised by the display's bits per pixel (16 or 32) and draws the interface
// for real through TSurfEngine instead of the fake graphic alone.
class TextGolden : public ::testing::TestWithParam<int32_t> {
  protected:
    void SetUp() override {
        RegisterTestClasses();
        TPixelFormat format;
        // The 16-bit run uses 5-6-5 red, green and blue masks. The 32-bit run keeps the
        // default-constructed TPixelFormat.
        if (GetParam() == 16) format = {16, 0xF800, 0x07E0, 0x001F};
        surfaces.AttachDisplay(format, 800, 600);
        // Every picture the engine draws goes onto MemoryBufer at full opacity. The source
        // rectangle is copied into a local so the pointer handed on stays valid for the call.
        graphic.OnDraw = [this](const std::string& picture, int32_t x, int32_t y,
                                const TRect* srcRect) {
            TRect rect = srcRect ? *srcRect : TRect{};
            surfaces.DrawWithAlphaChannel(picture, "MemoryBufer", x, y, 255,
                                          srcRect ? &rect : nullptr);
        };
        // A text draw passes only a picture and a glyph count. The glyph rectangles themselves are
        // read from fonts.CharsRects, which the font engine fills beforehand.
        graphic.OnExtDraw = [this](const std::string& picture, int32_t count) {
            surfaces.DrawCharsRects(picture, "MemoryBufer", count, fonts.CharsRects);
        };
        // Layout gets its picture sizes from the real surfaces, so box and button sizes match what
        // is drawn.
        graphic.SizeOf = [this](const std::string& picture) -> std::pair<int32_t, int32_t> {
            const TPoint size = surfaces.GetSurfaceSize(picture);
            return {size.X, size.Y};
        };
        fonts.Graphic = &graphic;
        // The font's XML names its own picture, and that PNG must then be loaded under the same
        // name for text to draw.
        const std::string dir = ZV_GENERATED_FONTS_DIR;
        TMemoryStream xml;
        xml.LoadFromFile(dir + "/KovUnicode.xml");
        TKovFont* font = fonts.LoadFontFromStream(xml);
        ASSERT_TRUE(surfaces.LoadPNGFromFile(font->Picture, dir + "/" + font->Picture));
        engine.Graphic = &graphic;
        engine.Fonts = &fonts;

        // The whole frame is first filled with a dark background colour, so pixels no widget
        // touches still have a defined value in the picture.
        ASSERT_TRUE(surfaces.AddEmptySurface("MemoryBufer", kFrameWidth, kFrameHeight));
        surfaces.DrawRect("MemoryBufer", TRect{0, 0, kFrameWidth + 1, kFrameHeight + 1}, 0x3A2818,
                          255);
        // The widget pictures are made in code, so the stored picture depends only on this fixture
        // and the generated font.
        Shape("Button.png", 120, 28, 0x6A4A2A, 0xB08850, false, false);
        Shape("ButtonOver.png", 120, 28, 0x8A6A3A, 0xE0C080, false, false);
        Shape("ButtonDown.png", 120, 28, 0x4A3018, 0xB08850, false, false);
        Shape("Box.png", 16, 16, 0x201810, 0xD0C0A0, false, false);
        Shape("BoxChecked.png", 16, 16, 0x201810, 0xD0C0A0, false, true);
        Shape("Radio.png", 16, 16, 0x201810, 0xD0C0A0, true, false);
        Shape("RadioChecked.png", 16, 16, 0x201810, 0xD0C0A0, true, true);
    }

    // An opaque rectangle of fill colour with a one-pixel frame, or a disc of the frame colour
    // (its corners transparent) with a block of fill colour inside; marked pictures carry a
    // smaller block of the frame colour in the middle.
    void Shape(const std::string& name, int32_t w, int32_t h, int32_t fill, int32_t frame,
               bool round, bool marked) {
        ASSERT_TRUE(surfaces.AddEmptySurface(name, w, h));
        surfaces.DrawRect(name, TRect{0, 0, w, h}, frame, 255);
        // Round pictures keep their fill 4 pixels in from the edge, so the block sits inside the
        // disc made below.
        const int32_t inset = round ? 4 : 1;
        surfaces.DrawRect(name, TRect{inset, inset, w - inset, h - inset}, fill, 255);
        if (marked)
            surfaces.DrawRect(name, TRect{inset + 2, inset + 2, w - inset - 2, h - inset - 2},
                              frame, 255);
        // Every pixel starts fully opaque. Only round pictures then get a per-pixel coverage
        // value.
        surfaces.AddAlphaChannel(name, 255);
        if (!round) return;
        TSurface* s = surfaces.GetSurface(name);
        // The disc radius is half the width, so it assumes a square picture; every round picture
        // here is 16 x 16, giving r = 8.
        const double r = w / 2.0;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                // The distance is measured from the pixel's centre to the disc's centre.
                const double d = std::hypot(x + 0.5 - r, y + 0.5 - r);
                // Coverage fades over one pixel at the rim. Pixel (0, 0) has d ≈ 10.61 and
                // coverage 0, so it is transparent. Pixel (0, 7) has d ≈ 7.52 and coverage ≈ 0.98,
                // giving alpha 250 after truncation. Pixel (7, 7) has coverage 1, giving alpha
                // 255.
                const double coverage = std::clamp(r - d + 0.5, 0.0, 1.0);
                // Alpha is stored row by row, w values per row.
                s->Alpha[static_cast<size_t>(y * w + x)] = static_cast<uint8_t>(255 * coverage);
            }
    }

    // Builds one interface object as text: the class in the c attribute, then one p element per
    // property in the order given.
    static std::string Object(const std::string& cls,
                              std::initializer_list<std::pair<std::string, std::string>> props) {
        std::string text = "<o c=\"" + cls + "\">";
        for (const auto& [n, v] : props) text += "<p n=\"" + n + "\">" + v + "</p>";
        return text + "</o>";
    }
    // A 120 x 28 button in W with a picture for each of its normal, pointer-over and pressed
    // states. Its colours are given as decimal integers.
    static std::string Button(const std::string& name, int32_t left, const std::string& caption) {
        return Object("TKovLabel", {{"ParentName", "W"},
                                    {"Name", name},
                                    {"Left", std::to_string(left)},
                                    {"Top", "8"},
                                    {"Width", "120"},
                                    {"Height", "28"},
                                    {"Picture", "Button.png"},
                                    {"MouseOverPicture", "ButtonOver.png"},
                                    {"MouseDownPicture", "ButtonDown.png"},
                                    {"Caption", caption},
                                    {"Alignment", "taCenter"},
                                    {"Layout", "tlCenter"},
                                    {"Color", "14737632"},
                                    {"MouseOverColor", "65535"},
                                    {"TextDownShiftLeft", "1"},
                                    {"TextDownShiftTop", "2"}});
    }
    // The class name decides between the radio and the check pictures. Only a box placed on the
    // left gets the 6-pixel TextShiftLeft.
    static std::string Box(const std::string& cls, const std::string& name, int32_t left,
                           int32_t top, const std::string& caption, bool checked,
                           const std::string& place) {
        const bool radio = cls == "TKovRadioButton";
        std::string box =
            Object(cls, {{"ParentName", "W"},
                         {"Name", name},
                         {"Left", std::to_string(left)},
                         {"Top", std::to_string(top)},
                         {"Width", "190"},
                         {"Height", "20"},
                         {"Picture", radio ? "Radio.png" : "Box.png"},
                         {"MouseDownPicture", radio ? "RadioChecked.png" : "BoxChecked.png"},
                         {"BoxPlace", place},
                         {"Caption", caption},
                         {"TextShiftLeft", place == "bpLeft" ? "6" : "0"},
                         {"Color", "12640511"},
                         {"Checked", checked ? "True" : "False"}});
        // The radio-only properties are inserted before the closing "</o>", which is 4 characters
        // long, so they land inside the object.
        if (radio)
            box.insert(box.size() - 4,
                       "<p n=\"CheckedColor\">8454016</p><p n=\"RadioGroup\">1</p>");
        return box;
    }

    // The engine draws through graphic, whose callbacks set in SetUp forward to surfaces. fonts
    // also reaches graphic through its Graphic pointer.
    TSurfEngine surfaces;
    TFakeGraphic graphic;
    TKovFontEngine fonts;
    TKovInterfaceEngine engine;
};

// The TKovDefaults lines make every label, check box and radio button visible without a Visible
// property each. The two slanted labels use angles of opposite sign, and one adds a text shift. Of
// the radio buttons in group 1, only RBNormal is read as checked.
TEST_P(TextGolden, TextWidgetsMatchTheStoredPicture) {
    engine.LoadFromText(
        "<KovInterface Version=\"1.0\">"
        "<o c=\"TKovDefaults\"><p n=\"DefLine\">TKovLabel; Visible; True</p>"
        "<p n=\"DefLine\">TKovCheckBox; Visible; True</p>"
        "<p n=\"DefLine\">TKovRadioButton; Visible; True</p></o>" +
        Object("TKovForm", {{"ParentName", "Screen"},
                            {"Name", "W"},
                            {"Width", std::to_string(kFrameWidth)},
                            {"Height", std::to_string(kFrameHeight)}}) +
        Button("LNormal", 10, "Normal") + Button("LOver", 150, "Over") +
        Button("LPressed", 290, "Pressed") +
        Object("TKovLabel", {{"ParentName", "W"},
                             {"Name", "LParagraph"},
                             {"Left", "10"},
                             {"Top", "46"},
                             {"Width", "250"},
                             {"Height", "110"},
                             {"Alignment", "taJustify"},
                             {"Color", "14737632"},
                             {"LineSpace", "1"},
                             {"Caption",
                              "Lay every piece where each of its links meets a neighbour that "
                              "links back. A full layer falls away and opens the one above; "
                              "the last layer ends the level."}}) +
        Object("TKovLabel", {{"ParentName", "W"},
                             {"Name", "LFalling"},
                             {"Left", "280"},
                             {"Top", "50"},
                             {"Width", "140"},
                             {"Height", "40"},
                             {"Color", "8454143"},
                             {"CharShiftAngle", "-12"},
                             {"Caption", "Falling text"}}) +
        Object("TKovLabel", {{"ParentName", "W"},
                             {"Name", "LRising"},
                             {"Left", "280"},
                             {"Top", "110"},
                             {"Width", "140"},
                             {"Height", "40"},
                             {"Color", "16744576"},
                             {"CharShiftAngle", "15"},
                             {"TextShiftLeft", "4"},
                             {"Caption", "Rising text"}}) +
        Box("TKovCheckBox", "CBSound", 10, 166, "Sound", true, "bpLeft") +
        Box("TKovCheckBox", "CBMusic", 10, 192, "Music", false, "bpRight") +
        Box("TKovRadioButton", "RBEasy", 230, 166, "Easy", false, "bpLeft") +
        Box("TKovRadioButton", "RBNormal", 230, 190, "Normal", true, "bpLeft") +
        Box("TKovRadioButton", "RBHard", 230, 214, "Hard", false, "bpLeft") + "</KovInterface>");
    // The message after << is built only if the assertion fails, so indexing the first fault is
    // reached only when there is one.
    ASSERT_TRUE(engine.LoadFaults().empty()) << engine.LoadFaults()[0];
    engine.ShowModal("W");
    // The pointer over the second button; the third pressed with the pointer on it.
    dynamic_cast<TKovLabel*>(engine.FindObject("LOver"))->MouseOver = 1;
    auto* pressed = dynamic_cast<TKovLabel*>(engine.FindObject("LPressed"));
    pressed->MouseOver = 1;
    pressed->Pressed = 1;
    // The whole interface is drawn into MemoryBufer through the OnDraw and OnExtDraw callbacks set
    // in SetUp.
    engine.DrawInterface();

    // The pixel depth is part of the file name, so each mode is compared with its own stored
    // picture.
    const std::string name = "TextWidgets-" + std::to_string(GetParam()) + ".png";
    TScratchFolder folder;
    const std::string shot = folder.File(name);
    surfaces.SaveSurfaceAsPng("MemoryBufer", shot);
    // The drawn frame is saved to a scratch folder first, then compared with the stored picture of
    // the same name.
    ExpectGoldenPicture(shot, std::string(ZV_TEST_DATA_DIR) + "/golden/" + name);
}

// The instances are named "16Bit" and "32Bit" after their parameter.
INSTANTIATE_TEST_SUITE_P(PixelModes, TextGolden, ::testing::Values(16, 32),
                         [](const auto& info) { return std::to_string(info.param) + "Bit"; });

}  // namespace
