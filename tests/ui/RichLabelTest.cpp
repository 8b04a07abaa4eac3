// Rich labels and hints: the mark-up laid out into blocks (tables of caption -> blocks), faulty
// mark-up that must finish inside the caption, links with their colours and scripts, and hints
// that show, shrink to their text, hide on time and report what they cover.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "ui/KovRichLabel.h"

namespace {

// One expected block: its text ("" for a link), position and colour.
struct Block {
    std::string Text;
    int32_t X, Y, Color;
};

class RichText : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        // A second font for links, 10 pixels a character and 20 high.
        auto tall = std::make_unique<TKovFont>();
        tall->SetName("Tall");
        tall->Height = 20;
        tall->Picture = "Tall.png";
        std::string metrics = "63:0:0:0:10:0";
        for (int c = 32; c < 127; ++c) metrics += "," + std::to_string(c) + ":0:0:0:10:0";
        tall->SetMetrics(metrics);
        fonts.AddObject(std::move(tall));
        engine.Methods.Register("Help", [this] { ++helps; });
    }

    // A shown window W holding the rich label (or hint) R and a hidden window WOther.
    template <class T = TKovRichLabel>
    T* Rich(const std::string& cls,
            std::initializer_list<std::pair<std::string, std::string>> props,
            const std::string& caption) {
        engine.Clear();
        std::string widget = "<o c=\"" + cls + "\"><p n=\"ParentName\">W</p><p n=\"Name\">R</p>";
        for (const auto& [n, v] : props) widget += "<p n=\"" + n + "\">" + v + "</p>";
        widget += "<p n=\"Caption\">" + caption + "</p></o>";
        Load(Object("TKovForm", {{"ParentName", "Screen"},
                                 {"Name", "W"},
                                 {"Left", "100"},
                                 {"Top", "50"},
                                 {"Width", "600"},
                                 {"Height", "500"}}) +
             Object("TKovForm", {{"ParentName", "Screen"},
                                 {"Name", "WOther"},
                                 {"Width", "100"},
                                 {"Height", "100"}}) +
             widget);
        engine.ShowModal("W");
        engine.ClearChanged();
        return Find<T>("R");
    }
    TKovRichLabel* Label(int32_t width, const std::string& caption, int32_t shiftLeft = 0) {
        return Rich("TKovRichLabel",
                    {{"Visible", "True"},
                     {"Color", "5"},
                     {"Width", std::to_string(width)},
                     {"Height", "200"},
                     {"TextShiftLeft", std::to_string(shiftLeft)}},
                    caption);
    }
    static std::vector<Block> Blocks(const TKovRichLabel& label) {
        std::vector<Block> out;
        for (const TTextBlock& b : label.Blocks())
            out.push_back({WideToUtf8(b.Text), b.X, b.Y, b.Color});
        return out;
    }
    // The colour of every glyph list the font engine hands over while the widget draws.
    std::vector<int32_t> DrawnColors(TKovInterfaceObject& widget) {
        std::vector<int32_t> colors;
        graphic.OnExtDraw = [&](const std::string&, int32_t count) {
            if (count > 0) colors.push_back(fonts.CharsRects[0].Color);
        };
        widget.Draw();
        graphic.OnExtDraw = nullptr;
        return colors;
    }

    int helps = 0;
};

void ExpectBlocks(const std::vector<Block>& got, const std::vector<Block>& want,
                  const std::string& caption) {
    ASSERT_EQ(got.size(), want.size()) << caption;
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].Text, want[i].Text) << caption << " block " << i;
        EXPECT_EQ(got[i].X, want[i].X) << caption << " block " << i;
        EXPECT_EQ(got[i].Y, want[i].Y) << caption << " block " << i;
        EXPECT_EQ(got[i].Color, want[i].Color) << caption << " block " << i;
    }
}

// Characters are 8 pixels wide (a blank too) and lines 10 high; the label's colour is 5.
TEST_F(RichText, MarkUpIsLaidOutIntoBlocks) {
    struct Case {
        const char* Name;
        int32_t Width;
        std::string Caption;
        std::vector<Block> Want;
    };
    const Case cases[] = {
        {"doubled braces are literal",
         200,
         "a {{b}} c",
         {{"a", 0, 0, 5}, {"{b}", 16, 0, 5}, {"c", 48, 0, 5}}},
        {"words wrap at the area's edge",
         40,
         "aa bb cc",
         {{"aa", 0, 0, 5}, {"bb", 24, 0, 5}, {"cc", 0, 10, 5}}},
        {"centred, then normal words",
         100,
         "{Center}ab{/Center} cd",
         {{"ab", 42, 0, 5}, {"cd", 0, 10, 5}}},
        {"right-aligned line", 100, "{Right}ab cd{/Right}", {{"ab", 60, 0, 5}, {"cd", 84, 0, 5}}},
        // 71 pixels: aa bb cc take 64; the 7 spare go 3 to each blank and the one left to the
        // second blank. The last line is not spread.
        {"justified lines spread, the last one not",
         71,
         "{Justify}aa bb cc dd ee{/Justify}",
         {{"aa", 0, 0, 5},
          {"bb", 27, 0, 5},
          {"cc", 55, 0, 5},
          {"dd", 0, 10, 5},
          {"ee", 24, 10, 5}}},
        {"line breaks of a font height and of N pixels",
         200,
         "a{BR/}b{BR 25}c",
         {{"a", 0, 0, 5}, {"b", 0, 10, 5}, {"c", 0, 35, 5}}},
        {"horizontal space after a word",
         200,
         "a{HR 20}b c",
         {{"a", 0, 0, 5}, {"b", 28, 0, 5}, {"c", 44, 0, 5}}},
        {"left, centre and right table cells",
         200,
         "{Table}{TLeft 10}ab{TCenter 50}cd{TRight 90}ef{BR/}{TLeft 10}g{/Table}h",
         {{"ab", 10, 10, 5},
          {"cd", 42, 10, 5},
          {"ef", 74, 10, 5},
          {"g", 10, 20, 5},
          {"h", 0, 30, 5}}},
        {"colours push and pop",
         200,
         "a {$FF}b {$FF00}c{/$} d{/$} e",
         {{"a", 0, 0, 5},
          {"b", 16, 0, 255},
          {"c", 32, 0, 0xFF00},
          {"d", 48, 0, 255},
          {"e", 64, 0, 5}}},
        // Faulty mark-up stays inside the caption.
        {"closers on empty stacks keep the caption's own",
         200,
         "{/$}{/F}{/Left}{/Table}a {/$}b",
         {{"a", 0, 10, 5}, {"b", 16, 10, 5}}},
        {"a bad colour keeps the current one",
         200,
         "{$FF}a {$xyz}b{/$} c{/$} d",
         {{"a", 0, 0, 255}, {"b", 16, 0, 255}, {"c", 32, 0, 255}, {"d", 48, 0, 5}}},
        {"a short font tag keeps the current font",
         200,
         "{F}a{/F} b",
         {{"a", 0, 0, 5}, {"b", 16, 0, 5}}},
        {"an unterminated brace ends with the text",
         200,
         "a b{$FF",
         {{"a", 0, 0, 5}, {"b", 16, 0, 5}}},
        {"an unknown tag means nothing", 200, "a {Bold}b", {{"a", 0, 0, 5}, {"b", 16, 0, 5}}},
        {"a word wider than the area is split",
         24,
         "abcdefg",
         {{"abc", 0, 0, 5}, {"def", 0, 10, 5}, {"g", 0, 20, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ExpectBlocks(Blocks(*Label(c.Width, c.Caption)), c.Want, c.Caption);
    }
}

TEST_F(RichText, FontTagsNestForLinksAndPopBackToTheCaptionsFont) {
    TKovRichLabel* label =
        Label(300, "a {Font=Tall rest}b {/F}c {Font=Tall}{Font=X}{/F}d{/F}{/F}{/F} e");
    std::vector<std::string> names;
    for (const TTextBlock& b : label->Blocks()) names.push_back(b.FontName);
    EXPECT_EQ(names,
              (std::vector<std::string>{"KovUnicode", "Tall", "KovUnicode", "Tall", "KovUnicode"}));
}

TEST_F(RichText, AnAreaOfWidthZeroTakesOneCharacterALine) {
    // The text shift eats the whole width: no word fits, each line still takes a character.
    TKovRichLabel* label = Label(40, "ab c", 40);
    ExpectBlocks(Blocks(*label), {{"a", 0, 0, 5}, {"b", 0, 10, 5}, {"c", 0, 20, 5}}, "ab c");
    // A negative area too.
    label = Label(40, "{Justify}ab{Table}{TRight 5}cd{/Table}", 60);
    EXPECT_EQ(label->Blocks().size(), 4u);
}

TEST_F(RichText, HugeAndDeeplyNestedCaptionsFinish) {
    std::string nested;
    for (int i = 0; i < 5000; ++i) nested += "{$FF}{Center}{Font=Tall x}{Table}{TLeft 5}w";
    TKovRichLabel* label = Label(300, nested);
    EXPECT_EQ(label->Blocks().size(), 5000u);
    std::string big(100000, 'x');
    for (size_t i = 7; i < big.size(); i += 11) big[i] = ' ';
    label = Label(300, big);
    EXPECT_GT(label->Blocks().size(), 9000u);
    label->Draw();
}

TEST_F(RichText, ALinkIsDrawnInItsColourLightsUnderThePointerAndRunsItsScriptOnAPress) {
    TKovRichLabel* label =
        Rich("TKovRichLabel",
             {{"Visible", "True"},
              {"Color", "5"},
              {"LinkColor", "7"},
              {"LinkMouseOverColor", "9"},
              {"Width", "300"},
              {"Height", "100"},
              {"TextShiftLeft", "4"},
              {"TextShiftTop", "6"},
              {"OnMouseDown", "ExecMethod Method=&quot;Nothing&quot;;"}},
             "see {Font=Tall x}{Link Action=ShowModal Form=&quot;WOther&quot;;ExecMethod "
             "Method=&quot;Help&quot;;}the help{/Link}{/F} now");
    ASSERT_EQ(label->Links().size(), 1u);
    const TKovLabel& link = *label->Links()[0];
    // The link's block has no text of its own; its label has the words, the links' font and
    // lies where the block lies.
    ExpectBlocks(Blocks(*label), {{"see", 0, 0, 5}, {"", 32, 0, 0}, {"now", 120, 0, 5}}, "link");
    EXPECT_EQ(WideToUtf8(link.Caption), "the help");
    EXPECT_EQ(link.FontName, "Tall");
    EXPECT_EQ(link.X, 100 + 4 + 32);
    EXPECT_EQ(link.Y, 50 + 6);
    EXPECT_EQ(link.Width, 80);
    EXPECT_EQ(DrawnColors(*label), (std::vector<int32_t>{5, 5, 7}));

    // The pointer over the link lights it and asks for a redraw of the label.
    engine.DispatchMouseMove(0, link.X + 3, link.Y + 3);
    EXPECT_TRUE(label->Changed);
    EXPECT_EQ(DrawnColors(*label), (std::vector<int32_t>{5, 5, 9}));
    // A press beside the link runs nothing, not even the label's own script.
    engine.DispatchMouseDown(mbLeft, ssLeft, 105, 57);
    engine.DispatchMouseUp(mbLeft, 0, 105, 57);
    EXPECT_EQ(helps, 0);
    EXPECT_EQ(engine.OpenWindowNames(), (std::vector<std::string>{"W"}));
    // A press on it runs its script: the window opens.
    engine.DispatchMouseDown(mbLeft, ssLeft, link.X + 3, link.Y + 3);
    EXPECT_EQ(helps, 1);
    EXPECT_EQ(engine.OpenWindowNames(), (std::vector<std::string>{"WOther", "W"}));
}

TEST_F(RichText, AHelpTextsLinkOpensItsWindowFromAnInterfaceFile) {
    engine.LoadFromText(ReadWholeFile(std::string(ZV_TEST_DATA_DIR) + "/data/HelpLink.li"));
    ASSERT_TRUE(engine.LoadFaults().empty());
    engine.ShowModal("WHelp");
    auto* text = Find<TKovRichLabel>("WHelp_LText");
    ASSERT_EQ(text->Links().size(), 1u);
    const TKovLabel& link = *text->Links()[0];
    EXPECT_EQ(WideToUtf8(link.Caption), "options window");
    // The head line, a line of words, then the line with the link, 6 pixels lower.
    EXPECT_EQ(link.Y, 60 + 20 + 10 + 6 + 10);
    engine.DispatchMouseMove(0, link.X + 2, link.Y + 2);
    engine.DispatchMouseDown(mbLeft, ssLeft, link.X + 2, link.Y + 2);
    engine.DispatchMouseUp(mbLeft, 0, link.X + 2, link.Y + 2);
    EXPECT_EQ(engine.OpenWindowNames(), (std::vector<std::string>{"WOptions", "WHelp"}));
}

TEST_F(RichText, LinksAndTextStayInsideTheAreaReportedForRedrawing) {
    for (const char* layout : {"tlTop", "tlCenter", "tlBottom"}) {
        TKovRichLabel* label = Rich("TKovRichLabel",
                                    {{"Visible", "True"},
                                     {"Width", "120"},
                                     {"Height", "30"},
                                     {"Layout", layout},
                                     {"TextShiftTop", "3"}},
                                    "one two {Link Action=x;}three four{/Link} "
                                    "{Right}five six seven eight{/Right}");
        const TRect bounds = label->DrawBounds();
        graphic.OnExtDraw = [&](const std::string&, int32_t count) {
            for (int32_t i = 0; i < count; ++i) {
                const TCharsRect& g = fonts.CharsRects[static_cast<size_t>(i)];
                EXPECT_GE(g.X, bounds.Left) << layout;
                EXPECT_GE(g.Y, bounds.Top) << layout;
                EXPECT_LE(g.X + g.Rect.Right - g.Rect.Left + 1, bounds.Right) << layout;
                EXPECT_LE(g.Y + 10, bounds.Bottom) << layout;
            }
        };
        label->Draw();
        graphic.OnExtDraw = nullptr;
    }
}

// ---- Hints ----

class Hints : public RichText {
  protected:
    TKovHint* Hint(const std::string& caption, const std::string& picture = "") {
        graphic.Sizes["Balloon.png"] = {262, 168};
        return Rich<TKovHint>("TKovHint",
                              {{"Width", "200"},
                               {"Height", "40"},
                               {"ShowTime", "3000"},
                               {"BackGroundColor", "1234"},
                               {"BackGroundAlpha", "128"},
                               {"Picture", picture},
                               {"PictureVAlign", "pvaBottom"}},
                              caption);
    }
};

TEST_F(Hints, AHintWithoutTextDoesNotShow) {
    for (const char* caption : {"", "   ", "{$FF}{BR/}"}) {
        TKovHint* hint = Hint(caption);
        hint->ShowHint(100);
        EXPECT_FALSE(hint->Visible) << caption;
    }
}

TEST_F(Hints, AHintHidesItselfAtShowStartPlusShowTime) {
    TKovHint* hint = Hint("Lay the piece here");
    hint->ShowHint(1000);
    EXPECT_TRUE(hint->Visible);
    EXPECT_EQ(hint->ShowStart, 1000);
    // Shown already: a second call keeps the first start.
    hint->ShowHint(2000);
    EXPECT_EQ(hint->ShowStart, 1000);
    engine.Tick(3999);
    EXPECT_TRUE(hint->Visible);
    engine.ClearChanged();
    engine.Tick(4000);
    EXPECT_FALSE(hint->Visible);
    // Its whole background is drawn again.
    EXPECT_EQ(Collect(), (TRects{hint->HintRect()}));
}

TEST_F(Hints, AHintShrinksToItsTextAndDrawsItsBackground) {
    TKovHint* hint = Hint("Lay it");
    EXPECT_EQ(hint->MaxWidth, 200);
    EXPECT_EQ(hint->Width, 48);
    EXPECT_EQ(hint->Height, 10);
    // Text longer than the widest line is laid out in MaxWidth.
    hint->SetProperty("Caption", std::string(30, 'x') + " " + std::string(10, 'y'));
    EXPECT_EQ(hint->Width, 200);
    EXPECT_EQ(hint->Height, 20);
    hint->SetProperty("Caption", "ab cd");
    EXPECT_EQ(hint->Width, 40);
    hint->ShowHint(0);
    graphic.Calls.clear();
    hint->Draw();
    ASSERT_FALSE(graphic.Calls.empty());
    EXPECT_EQ(graphic.Calls[0], "DrawRect");
    EXPECT_EQ(hint->HintRect(), (TRect{100 - 16, 50 - 10, 100 + 40 + 16, 50 + 10 + 10}));
}

TEST_F(Hints, APictureHintReportsItsBoxWithItsPictureAndText) {
    // The picture hangs 128 pixels above the 40 high hint (aligned to its bottom).
    TKovHint* hint = Hint("a long line of words that wraps {BR 60}below", "Balloon.png");
    EXPECT_EQ(hint->Width, 200);
    const TRect bounds = hint->DrawBounds();
    EXPECT_EQ(bounds.Left, 100);
    EXPECT_EQ(bounds.Top, 50 + 40 - 168);
    EXPECT_EQ(bounds.Right, 100 + 262);
    // The text reaches below the box.
    EXPECT_EQ(bounds.Bottom, 50 + 10 + 60 + 10);
    // Moving it twice in a frame redraws both old places and the new one.
    hint->ShowHint(0);
    engine.ClearChanged();
    hint->SetLeft(20);
    hint->SetLeft(300);
    const TRects rects = Collect();
    TRect covered;
    for (const TRect& r : rects) covered = UnionRect(covered, r);
    EXPECT_EQ(covered.Left, 100);
    EXPECT_EQ(covered.Right, 400 + 262);
}

}  // namespace
