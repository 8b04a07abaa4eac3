// Labels, check boxes and radio buttons: wrapping a caption into lines, placing the lines,
// justified and slanted lines, fonts that are missing, odd captions and sizes, the areas a
// caption change redraws, and the mouse rules of labels, check boxes and radio groups.
#include <gtest/gtest.h>

#include "UiTestSupport.h"

namespace {

using Names = std::vector<std::string>;

// The fixture adds a second font, "Tall", to the 8-pixel test font. It also counts calls of the
// methods Up and Changed that the widget scripts run.
class TextWidgets : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        // A second font, twice as tall, 10 pixels a character.
        auto tall = std::make_unique<TKovFont>();
        tall->SetName("Tall");
        tall->Height = 20;
        tall->Picture = "Tall.png";
        // The metrics are a comma-separated list: one leading entry, then one entry for each
        // printable character code from 32 to 126.
        std::string metrics = "63:0:0:0:10:0";
        for (int c = 32; c < 127; ++c) metrics += "," + std::to_string(c) + ":0:0:0:10:0";
        tall->SetMetrics(metrics);
        // fonts takes ownership of the font, and labels then select it by its name.
        fonts.AddObject(std::move(tall));
        engine.Methods.Register("Up", [this] { ++ups; });
        engine.Methods.Register("Changed", [this] { ++changes; });
    }

    // A shown window W (800 x 600) holding the given widgets.
    void Window(const std::string& widgets) {
        // Clearing first lets every call reuse the names W and L without meeting the previous
        // widgets.
        engine.Clear();
        Load(
            Object("TKovForm",
                   {{"ParentName", "Screen"}, {"Name", "W"}, {"Width", "800"}, {"Height", "600"}}) +
            widgets);
        engine.ShowModal("W");
    }
    // A visible label L of the given size and caption in window W, plus more properties.
    TKovLabel* Label(int32_t width, int32_t height, const std::string& caption,
                     std::initializer_list<std::pair<std::string, std::string>> more = {}) {
        // Caption is written last, after the size and any extra properties.
        std::string widget = "<o c=\"TKovLabel\"><p n=\"ParentName\">W</p><p n=\"Name\">L</p>";
        auto prop = [&](const std::string& n, const std::string& v) {
            widget += "<p n=\"" + n + "\">" + v + "</p>";
        };
        prop("Visible", "True");
        prop("Width", std::to_string(width));
        prop("Height", std::to_string(height));
        for (const auto& [n, v] : more) prop(n, v);
        prop("Caption", caption);
        Window(widget + "</o>");
        return Find<TKovLabel>("L");
    }
    // Line texts are held as wide strings, so they are converted to UTF-8 for comparison with the
    // expected names.
    static Names Texts(const TTextBlocks& lines) {
        Names texts;
        for (const TTextBlock& line : lines) texts.push_back(WideToUtf8(line.Text));
        return texts;
    }
    // Every glyph list the font engine hands over while drawing, as (x, y) of each glyph.
    std::vector<std::vector<TPoint>> DrawnGlyphs(TKovInterfaceObject& widget) {
        std::vector<std::vector<TPoint>> drawn;
        graphic.OnExtDraw = [&](const std::string&, int32_t count) {
            std::vector<TPoint>& one = drawn.emplace_back();
            for (int32_t i = 0; i < count; ++i)
                one.push_back({fonts.CharsRects[i].X, fonts.CharsRects[i].Y});
        };
        widget.Draw();
        graphic.OnExtDraw = nullptr;
        return drawn;
    }
    // The move comes first so the widget sees the pointer over it before the press. A negative upX
    // or upY means release at the press point.
    void Click(int32_t x, int32_t y, int32_t upX = -1, int32_t upY = -1) {
        engine.DispatchMouseMove(0, x, y);
        engine.DispatchMouseDown(mbLeft, ssLeft, x, y);
        engine.DispatchMouseUp(mbLeft, 0, upX < 0 ? x : upX, upY < 0 ? y : upY);
    }

    int ups = 0, changes = 0;
};

// With 8-pixel glyphs, a width of 80 holds 10 characters. "one two" is 56 pixels, and adding "
// three" would make 104, so the line breaks at the last blank that fits. A word wider than the
// area breaks every 5 characters at width 40. At width 4 one glyph still goes on each line, and
// the blank between them is dropped. Blanks only, or a negative width, give no lines.
TEST_F(TextWidgets, CaptionsWrapByWordsIntoTheTextArea) {
    struct Case {
        const char* Name;
        const char* Caption;
        int32_t Width;
        Names Lines;
    };
    // The test font: every character 8 pixels wide.
    const Case cases[] = {
        {"at the last blank that fits", "one two three", 80, {"one two", "three"}},
        {"a long word breaks inside", "abcdefghijkl", 40, {"abcde", "fghij", "kl"}},
        {"a long word after a short one",
         "go extraordinarily",
         40,
         {"go", "extra", "ordin", "arily"}},
        {"trailing blanks and a final break", "Hello world  \r\n", 48, {"Hello", "world"}},
        {"breaks and TABs inside are blanks", "a\r\nb\tc\nd", 800, {"a b c d"}},
        {"a second blank stays with the line", "ab  cd", 24, {"ab ", "cd"}},
        {"an area narrower than a glyph", "abc d", 4, {"a", "b", "c", "d"}},
        {"blanks only", "   \r\n", 80, {}},
        {"a negative width", "abc", -80, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        engine.Clear();
        TKovLabel* label = Label(c.Width, 40, c.Caption);
        EXPECT_EQ(Texts(label->Lines()), c.Lines);
        // Each line's stored width is exactly 8 pixels per character it keeps.
        for (const TTextBlock& line : label->Lines())
            EXPECT_EQ(line.Width, 8 * static_cast<int32_t>(line.Text.size()));
    }
    // Blanks of a line, one in its last place not counted.
    TKovLabel* label = Label(24, 40, "ab  cd");
    EXPECT_EQ(label->Lines()[0].Blanks, 0);
    label = Label(800, 40, "a b  c ");
    EXPECT_EQ(label->Lines()[0].Blanks, 3);
}

// The 30 x 25 icon takes 30 of the 80 pixels for lines starting at y 0, 10 and 20, leaving 50.
// There, "aaaa bbbb" at 72 pixels does not fit, so only one word goes on each of those lines. From
// y 30 the full 80 pixels hold two words.
TEST_F(TextWidgets, FloatingTextIndentsTheLinesBesideThePicture) {
    graphic.Sizes["Icon.png"] = {30, 25};
    // Lines 0 to 2 (10 pixels each) meet the 25-pixel picture and have 50 pixels; later ones 80.
    TKovLabel* label = Label(80, 100, "aaaa bbbb cccc dddd eeee ffff gggg",
                             {{"Picture", "Icon.png"}, {"Floating", "True"}});
    EXPECT_EQ(Texts(label->Lines()), (Names{"aaaa", "bbbb", "cccc", "dddd eeee", "ffff gggg"}));
    std::vector<int32_t> xs;
    for (const TTextBlock& line : label->Lines()) xs.push_back(line.X);
    EXPECT_EQ(xs, (std::vector<int32_t>{30, 30, 30, 0, 0}));
    // The picture on the right narrows the lines without moving them.
    label->SetPictureHAlign(phaRight);
    EXPECT_EQ(label->Lines()[0].X, 0);
    // Without Floating the picture is ignored.
    label->SetFloating(false);
    EXPECT_EQ(Texts(label->Lines()), (Names{"aaaa bbbb", "cccc dddd", "eeee ffff", "gggg"}));
}

// In every case the label is rebuilt with the Tall font and LineSpace 4 before the layout,
// alignment and shifts are set through their setters.
TEST_F(TextWidgets, LinesArePlacedByLayoutAlignmentAndLineSpace) {
    struct Case {
        TTextLayout Layout;
        TTextAlignment Alignment;
        int32_t ShiftLeft, ShiftTop;
        std::vector<int32_t> Xs, Ys;
    };
    // Two lines of the 20-pixel font ("abcdefghij" of 100 pixels, "ab" of 20), LineSpace 4, in a
    // label 100 high: the block is 44 pixels tall.
    const Case cases[] = {
        {tlTop, taLeft, 0, 0, {0, 0}, {0, 24}},     {tlCenter, taLeft, 0, 0, {0, 0}, {28, 52}},
        {tlBottom, taLeft, 0, 0, {0, 0}, {56, 80}}, {tlBottom, taLeft, 5, 3, {5, 5}, {59, 83}},
        {tlTop, taCenter, 0, 0, {0, 40}, {0, 24}},  {tlTop, taRight, 2, 0, {2, 82}, {0, 24}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Layout) + " " + std::to_string(c.Alignment));
        TKovLabel* label =
            Label(100, 100, "abcdefghij ab", {{"FontName", "Tall"}, {"LineSpace", "4"}});
        label->SetLayout(c.Layout);
        label->SetAlignment(c.Alignment);
        label->SetTextShiftLeft(c.ShiftLeft);
        label->SetTextShiftTop(c.ShiftTop);
        std::vector<int32_t> xs, ys;
        for (const TTextBlock& line : label->Lines()) {
            xs.push_back(line.X);
            ys.push_back(line.Y);
        }
        EXPECT_EQ(xs, c.Xs);
        EXPECT_EQ(ys, c.Ys);
        engine.Clear();
    }
}

// The blank glyphs are drawn too: the 7 positions are a, blank, b, blank, c, blank, d. Each blank
// is pushed right by its share of the spare pixels: 8, then 9, then 9. So the blanks fall at 8 + 8
// = 16, 32 + 9 = 41 and 57 + 9 = 66.
TEST_F(TextWidgets, JustifiedLinesSpreadEverySparePixelOverTheirBlanks) {
    // "a b c d" (56 pixels, 3 blanks) in 82: 26 spare pixels, 8 to each blank and the two left
    // to the second and third blanks. The last line is not spread.
    TKovLabel* label = Label(82, 40, "a b c d eeee", {{"Alignment", "taJustify"}});
    ASSERT_EQ(Texts(label->Lines()), (Names{"a b c d", "eeee"}));
    const auto drawn = DrawnGlyphs(*label);
    ASSERT_EQ(drawn.size(), 2u);
    std::vector<int32_t> xs;
    for (const TPoint& p : drawn[0]) xs.push_back(p.X);
    EXPECT_EQ(xs, (std::vector<int32_t>{0, 16, 24, 41, 49, 66, 74}));
    // The line ends at the area's right edge because d starts at 74 and is 8 pixels wide.
    EXPECT_EQ(drawn[0].back().X + 8, 82);  // the line ends at the area's right edge
    // The last line keeps its natural 8-pixel spacing from x 0.
    EXPECT_EQ(drawn[1][0].X, 0);
    EXPECT_EQ(drawn[1][1].X, 8);
}

// At ±45 degrees the slope is 1, so each glyph's y moves by its x advance. A TextShiftLeft of 10
// also moves the line's y by 10: down when falling, up when rising. Any angle whose baseline would
// be upright (90, -90, 270, 450) draws flat.
TEST_F(TextWidgets, SlantedLinesFollowTheAngleAndUprightAnglesDrawStraight) {
    struct Case {
        int32_t Angle;
        int32_t ShiftLeft;
        std::vector<TPoint> Glyphs;
    };
    const Case cases[] = {
        {0, 0, {{0, 0}, {8, 0}, {16, 0}}},
        // Falling: each glyph sinks by its advance; the line by its offset.
        {-45, 0, {{0, 0}, {8, 8}, {16, 16}}},
        {-45, 10, {{10, 10}, {18, 18}, {26, 26}}},
        // Rising: each glyph's right edge rises from the first one's.
        {45, 0, {{0, 0}, {8, -8}, {16, -16}}},
        {45, 10, {{10, -10}, {18, -18}, {26, -26}}},
        // An upright baseline has no slope: these draw as a straight line.
        {90, 0, {{0, 0}, {8, 0}, {16, 0}}},
        {-90, 0, {{0, 0}, {8, 0}, {16, 0}}},
        {270, 0, {{0, 0}, {8, 0}, {16, 0}}},
        {450, 0, {{0, 0}, {8, 0}, {16, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Angle);
        TKovLabel* label = Label(200, 40, "abc",
                                 {{"CharShiftAngle", std::to_string(c.Angle)},
                                  {"TextShiftLeft", std::to_string(c.ShiftLeft)}});
        const auto drawn = DrawnGlyphs(*label);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0], c.Glyphs);
        // The area redrawn for the label holds every glyph.
        const TRect bounds = label->DrawBounds();
        for (const TPoint& p : c.Glyphs) {
            EXPECT_LE(bounds.Top, p.Y);
            EXPECT_GE(bounds.Bottom, p.Y + 10);
        }
        engine.Clear();
    }
}

// Both labels name the same unknown font. Each still draws its 4 characters with KovUnicode, but
// the warning is logged only once.
TEST_F(TextWidgets, UnknownFontIsLoggedOnceAndTheDefaultDrawsTheCaption) {
    Window(Object("TKovLabel", {{"ParentName", "W"},
                                {"Name", "L1"},
                                {"Visible", "True"},
                                {"Width", "100"},
                                {"Height", "20"},
                                {"FontName", "Nowhere"},
                                {"Caption", "Play"}}) +
           Object("TKovLabel", {{"ParentName", "W"},
                                {"Name", "L2"},
                                {"Top", "30"},
                                {"Visible", "True"},
                                {"Width", "100"},
                                {"Height", "20"},
                                {"FontName", "Nowhere"},
                                {"Caption", "Quit"}}));
    graphic.Calls.clear();
    engine.DrawInterface();
    EXPECT_EQ(graphic.Calls, (Names{"Text KovUnicode.png 4", "Text KovUnicode.png 4"}));
    const std::string log = LogText();
    const std::string line = "the font \"Nowhere\" is unknown; it is drawn with KovUnicode";
    ASSERT_NE(log.find(line), std::string::npos);
    // A second search starting just after the first match must find nothing, so the line appears
    // once.
    EXPECT_EQ(log.find(line, log.find(line) + 1), std::string::npos);
}

// Every case also has a huge LineSpace, bottom layout, justification and a steep slant, to push
// placement toward overflow. Lines are not limited by height: 10 000 w's wrap into 1000 lines of
// 10 in a 20-pixel label. Text of "word " repeated makes 2000 words, 20 to each 800-pixel line, so
// 100 lines. Zero width or negative height give no lines.
TEST_F(TextWidgets, OddCaptionsAndSizesNeitherCrashNorHang) {
    const std::string longWord(10000, 'w');
    std::string longText;
    while (longText.size() < 10000) longText += "word ";
    struct Case {
        const char* Name;
        std::string Caption;
        int32_t Width, Height;
        size_t Lines;
    };
    const Case cases[] = {
        {"empty", "", 100, 20, 0},
        {"10 000 characters of one word", longWord, 80, 20, 1000},
        {"10 000 characters of words", longText, 800, 20, 100},
        {"10 000 characters in an area of no width", longText, 0, 20, 0},
        {"negative height", "abc", 100, -5, 0},
        {"huge size", longText, 1 << 30, 1 << 30, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TKovLabel* label = Label(c.Width, c.Height, c.Caption,
                                 {{"LineSpace", "2000000000"},
                                  {"Layout", "tlBottom"},
                                  {"Alignment", "taJustify"},
                                  {"CharShiftAngle", "-89"}});
        EXPECT_EQ(label->Lines().size(), c.Lines);
        // Drawing, changing the caption and collecting redraw rectangles are only required not to
        // crash or hang; their results are not checked.
        engine.DrawInterface();
        TRects rects;
        label->SetCaption("x");
        engine.CollectRedrawRects(rects);
        engine.Clear();
    }
}

// Changing a caption on a shown window must mark only that label's area, not its neighbour's or
// the whole window.
TEST_F(TextWidgets, ACaptionSetWhilePlayingRedrawsOnlyItsLabel) {
    Window(Object("TKovLabel", {{"ParentName", "W"},
                                {"Name", "LScore"},
                                {"Left", "10"},
                                {"Top", "10"},
                                {"Visible", "True"},
                                {"Width", "100"},
                                {"Height", "20"},
                                {"Caption", "100"}}) +
           Object("TKovLabel", {{"ParentName", "W"},
                                {"Name", "LLevel"},
                                {"Left", "10"},
                                {"Top", "40"},
                                {"Visible", "True"},
                                {"Width", "100"},
                                {"Height", "20"},
                                {"Caption", "1"}}));
    engine.DrawInterface();
    ASSERT_TRUE(engine.SetProperty("LScore", "Caption", "1250"));
    EXPECT_EQ(engine.GetProperty("LScore", "Caption"), "1250");
    // The rectangle is LScore's own area: left 10, top 10, right 110, bottom 30.
    EXPECT_EQ(Collect(), (TRects{{10, 10, 110, 30}}));
    graphic.Calls.clear();
    Find<TKovLabel>("LScore")->Draw();
    // The label draws once with the new caption's 4 glyphs.
    EXPECT_EQ(graphic.Calls, (Names{"Text KovUnicode.png 4"}));
}

// The release at x 150 is outside the 100-pixel label. No script runs and the press is dropped, so
// a following full click runs Up exactly once.
TEST_F(TextWidgets, ReleasingOutsideALabelCancelsItsClick) {
    Label(100, 20, "OK", {{"OnMouseUp", "ExecMethod Method=\"Up\";"}});
    Click(50, 10, 150, 10);
    EXPECT_EQ(ups, 0);
    EXPECT_EQ(Find<TKovLabel>("L")->Pressed, 0);
    Click(50, 10);
    EXPECT_EQ(ups, 1);
}

// The 16 x 16 box size lets the widget subtract the box from its text area.
TEST_F(TextWidgets, CheckBoxTogglesOnlyOnAFullClickInsideIt) {
    graphic.Sizes["Box.png"] = {16, 16};
    Window(Object("TKovCheckBox", {{"ParentName", "W"},
                                   {"Name", "CB"},
                                   {"Left", "10"},
                                   {"Top", "10"},
                                   {"Visible", "True"},
                                   {"Width", "116"},
                                   {"Height", "20"},
                                   {"Picture", "Box.png"},
                                   {"MouseDownPicture", "BoxChecked.png"},
                                   {"Caption", "Sound"},
                                   {"OnMouseUp", "ExecMethod Method=\"Up\";"}}));
    TKovCheckBox* box = Find<TKovCheckBox>("CB");
    struct Case {
        const char* Name;
        TKovMouseButton Button;
        int32_t DownX, UpX;
        bool Toggles;
    };
    const Case cases[] = {
        {"a click inside", mbLeft, 50, 60, true},
        {"pressed inside, released outside", mbLeft, 50, 300, false},
        {"pressed outside, released inside", mbLeft, 300, 50, false},
        {"the right button", mbRight, 50, 50, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The cases run in order on the same box, so the state is taken before each one. Only the
        // first case toggles, which leaves the box checked.
        const bool before = box->Checked;
        const int upsBefore = ups;
        engine.DispatchMouseDown(c.Button, ssLeft, c.DownX, 15);
        engine.DispatchMouseUp(c.Button, 0, c.UpX, 15);
        EXPECT_EQ(box->Checked, c.Toggles ? !before : before);
        EXPECT_EQ(ups - upsBefore, c.Toggles ? 1 : 0);
    }
    // A release without a new press does not click again.
    engine.DispatchMouseUp(mbLeft, 0, 50, 15);
    EXPECT_TRUE(box->Checked);
    EXPECT_EQ(engine.GetProperty("CB", "Checked"), "True");

    // The box on either side; the text beside it, narrower by the box.
    EXPECT_EQ(box->TextAreaWidth(), 100);
    graphic.Calls.clear();
    std::vector<std::vector<TPoint>> drawn = DrawnGlyphs(*box);
    // A checked box draws its MouseDownPicture. With the box on the left, the text starts right
    // after it, at 10 + 16 = 26.
    EXPECT_EQ(graphic.Calls, (Names{"Draw BoxChecked.png 10,10", "Text KovUnicode.png 5"}));
    EXPECT_EQ(drawn[0][0], (TPoint{26, 10}));
    box->SetBoxPlace(bpRight);
    box->SetChecked(false);
    graphic.Calls.clear();
    drawn = DrawnGlyphs(*box);
    // With the box on the right it is drawn at 10 + 116 - 16 = 110, and the text starts at the
    // widget's left edge.
    EXPECT_EQ(graphic.Calls, (Names{"Draw Box.png 110,10", "Text KovUnicode.png 5"}));
    EXPECT_EQ(drawn[0][0], (TPoint{10, 10}));
}

// Two windows both hold group 1, and each radio runs Up on release. The test expects unchecking to
// reach only buttons of the same group in the same form.
TEST_F(TextWidgets, RadioButtonUnchecksOnlyTheOthersOfItsGroupInItsForm) {
    auto radio = [](const std::string& parent, const std::string& name, int group, int top,
                    bool checked) {
        return Object("TKovRadioButton", {{"ParentName", parent},
                                          {"Name", name},
                                          {"Top", std::to_string(top)},
                                          {"Visible", "True"},
                                          {"Width", "100"},
                                          {"Height", "20"},
                                          {"RadioGroup", std::to_string(group)},
                                          {"Caption", name},
                                          {"CheckedColor", "255"},
                                          {"Checked", checked ? "True" : "False"},
                                          {"OnMouseUp", "ExecMethod Method=\"Up\";"}});
    };
    // R1 and R2 share a group (R2 read checked last: R1 is unchecked again); R3 is alone in its
    // group; R4 is of R1's group in another window.
    Load(Object("TKovForm",
                {{"ParentName", "Screen"}, {"Name", "W"}, {"Width", "800"}, {"Height", "600"}}) +
         radio("W", "R1", 1, 0, true) + radio("W", "R2", 1, 30, true) +
         radio("W", "R3", 2, 60, true) +
         Object("TKovForm", {{"ParentName", "Screen"}, {"Name", "W2"}}) +
         radio("W2", "R4", 1, 0, true));
    engine.ShowModal("W");
    auto checked = [this] {
        std::string names;
        for (const char* name : {"R1", "R2", "R3", "R4"})
            if (Find<TKovRadioButton>(name)->Checked) names += name;
        return names;
    };
    // On load R2, read after R1, unchecked R1. R3 (its own group) and R4 (another window) keep
    // their checks.
    EXPECT_EQ(checked(), "R2R3R4");
    // R1 spans y 0 to 20, so the click at y 10 checks it, unchecks R2, and runs Up once.
    Click(50, 10);  // R1
    EXPECT_EQ(checked(), "R1R3R4");
    EXPECT_EQ(ups, 1);
    // A checked button ignores presses.
    Click(50, 10);
    EXPECT_EQ(checked(), "R1R3R4");
    EXPECT_EQ(ups, 1);
    // Pressed on R2, released on R1: nothing.
    Click(50, 40, 50, 10);
    EXPECT_EQ(checked(), "R1R3R4");
    // The checked button's text in CheckedColor, the others' in Color.
    engine.DispatchMouseMove(0, 700, 500);
    Find<TKovRadioButton>("R2")->SetColor(77);
    // The checked R1 lays out its line with its CheckedColor of 255.
    EXPECT_EQ(Find<TKovRadioButton>("R1")->Lines()[0].LinkColor, 255);
    // Setting a value no draw would write shows that the following Draw really sets the first
    // glyph's colour.
    fonts.CharsRects[0].Color = -1;
    Find<TKovRadioButton>("R1")->Draw();
    EXPECT_EQ(fonts.CharsRects[0].Color, 255);
    Find<TKovRadioButton>("R2")->Draw();
    // The unchecked R2 draws with its plain Color of 77.
    EXPECT_EQ(fonts.CharsRects[0].Color, 77);
}

}  // namespace
