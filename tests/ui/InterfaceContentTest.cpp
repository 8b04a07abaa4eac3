// The game's interface file as the build packs it, read by the real loader: it loads without a
// fault, has the windows the game opens so far, and its buttons' scripts open and close them.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "UiTestSupport.h"
#include "data/MemoryStream.h"
#include "ui/KovRichLabel.h"

namespace {

// Both fixtures read this same packed interface file; the build supplies its path as a macro.
const std::filesystem::path kFile = ZV_INTERFACE_FILE;

std::string ReadText(const std::filesystem::path& path) {
    return ReadWholeFile(path);
}

class InterfaceContent : public UiTest {
  protected:
    // The text is read and checked as non-empty before it is loaded, so an unreadable file fails
    // here rather than later as missing forms, and the text is kept for the regex scans.
    void SetUp() override {
        UiTest::SetUp();
        text = ReadText(kFile);
        ASSERT_FALSE(text.empty()) << kFile;
        engine.LoadFromText(text);
        // The handlers are registered after the load and each records a call, so the test can
        // check which ran and in what order.
        engine.Methods.Register("WGame_BMenu_MouseUp", [this] { calls.push_back("menu"); });
        engine.Methods.Register("WGameMenu_BResume_MouseUp", [this] {
            // The handler runs while its window is still open.
            calls.push_back(engine.TopForm()->Name);
        });
    }
    // The widget must exist and be shown. The pointer moves there first, then goes down and up at
    // the centre: a widget at X 100, Width 200, Y 50, Height 40 is clicked at (200, 70).
    void ClickAtCentre(const std::string& name) {
        TKovInterfaceObject* w = Find(name);
        ASSERT_NE(w, nullptr) << name;
        ASSERT_TRUE(engine.IsWidgetShown(*w)) << name;
        const int32_t x = w->X + w->Width / 2, y = w->Y + w->Height / 2;
        engine.DispatchMouseMove(0, x, y);
        engine.DispatchMouseDown(mbLeft, ssLeft, x, y);
        engine.DispatchMouseUp(mbLeft, 0, x, y);
    }
    std::string text;
    std::vector<std::string> calls;
};

TEST_F(InterfaceContent, LoadsWithoutAFaultAndHasTheWindowsTheGameOpens) {
    // The streamed message is built only when the check fails, so front() is only reached when
    // there is a fault to show.
    EXPECT_TRUE(engine.LoadFaults().empty()) << engine.LoadFaults().front();
    EXPECT_TRUE(engine.MissingForms({"WTitle", "WGameMenu", "WOptions", "WGame"}).empty());
    for (const char* name : {"WTitle_BStartGame", "WTitle_BHighScores", "WTitle_BDemo",
                             "WTitle_BChangePlayer", "WTitle_BQuit", "WTitle_LQuintaroLink"})
        EXPECT_NE(Find<TKovLabel>(name), nullptr) << name;
    // Every form a script names exists; every method is one of the game's window handlers.
    std::regex form("(Form|ShowForm|HideForm)=\"([^\"]*)\"");
    // Group 2 is the form's name and group 0 the whole attribute shown on failure; for example,
    // ShowForm="WOptions" requires a WOptions form.
    for (auto it = std::sregex_iterator(text.begin(), text.end(), form);
         it != std::sregex_iterator(); ++it)
        EXPECT_NE(Find<TKovForm>((*it)[2].str()), nullptr) << (*it)[0].str();
    // A handler name is W, letters or digits, an underscore, one or two capitals and more letters,
    // an underscore, then one of four events: WGame_BMenu_MouseUp matches as W Game, _B Menu,
    // _MouseUp.
    std::regex method(
        "Method=\"(W[A-Za-z0-9]+_[A-Z]{1,2}[A-Za-z]+_(MouseUp|MouseDown|DblClick|Change))\"");
    std::regex anyMethod("Method=\"([^\"]*)\"");
    // Every Method attribute is found with the loose pattern, and its whole text must then match
    // the strict one in full.
    for (auto it = std::sregex_iterator(text.begin(), text.end(), anyMethod);
         it != std::sregex_iterator(); ++it)
        EXPECT_TRUE(std::regex_match((*it)[0].str(), method)) << (*it)[0].str();
}

// Forms other than WResource must lie inside 800 x 600. Each non-hint child must lie inside its
// form and must not overlap an earlier sibling; the comparisons let edges touch.
TEST_F(InterfaceContent, EveryWindowsWidgetsLieInsideItApartFromEachOther) {
    int windows = 0;
    for (int32_t i = 0; i < engine.ObjectCount(); ++i) {
        const auto* form = dynamic_cast<const TKovForm*>(engine.ObjectAt(i));
        if (!form || form->Name == "WResource") continue;
        ++windows;
        const TRect area = form->ScreenRect();
        EXPECT_TRUE(area.Left >= 0 && area.Top >= 0 && area.Right <= 800 && area.Bottom <= 600)
            << form->Name;
        // The pages of a tab group show one at a time, so they may share their place.
        auto group = [](const TKovInterfaceObject* o) {
            const auto* page = dynamic_cast<const TKovTabForm*>(o);
            // Widgets outside a tab group get -1, so the overlap exemption applies only to two
            // pages with the same positive group.
            return page && page->TabGroup > 0 ? page->TabGroup : -1;
        };
        std::vector<std::pair<TRect, int32_t>> rects;
        for (const TKovInterfaceObject* child : form->Children) {
            // Hint balloons are placed where they point when the game shows them.
            if (dynamic_cast<const TKovHint*>(child)) continue;
            const TRect r = child->ScreenRect();
            EXPECT_TRUE(r.Left >= area.Left && r.Top >= area.Top && r.Right <= area.Right &&
                        r.Bottom <= area.Bottom)
                << child->Name;
            // Each child is compared only with the siblings already collected, so every pair is
            // checked once.
            for (const auto& [other, otherGroup] : rects)
                EXPECT_TRUE((group(child) >= 0 && group(child) == otherGroup) ||
                            r.Right <= other.Left || other.Right <= r.Left ||
                            r.Bottom <= other.Top || other.Bottom <= r.Top)
                    << child->Name;
            rects.push_back({r, group(child)});
        }
    }
    // More than 20 windows guards against a loop that skipped every object and so passed
    // vacuously.
    EXPECT_GT(windows, 20);
}

TEST_F(InterfaceContent, ButtonScriptsOpenAndCloseTheirWindows) {
    engine.ShowModal("WTitle");
    ClickAtCentre("WTitle_BOptions");
    // OpenWindowNames lists the top window first.
    EXPECT_EQ(engine.OpenWindowNames(), (std::vector<std::string>{"WOptions", "WTitle"}));
    ClickAtCentre("WOptions_BCancel");
    EXPECT_EQ(engine.OpenWindowNames(), (std::vector<std::string>{"WTitle"}));
    // WGame replaces WTitle as the top modal, so only WGame lies under the menu window afterwards.
    engine.ChangeTopModal("WGame");
    ClickAtCentre("WGame_BMenu");
    EXPECT_EQ(engine.OpenWindowNames(), (std::vector<std::string>{"WGameMenu", "WGame"}));
    ClickAtCentre("WGameMenu_BResume");
    EXPECT_EQ(engine.OpenWindowNames(), (std::vector<std::string>{"WGame"}));
    // "WGameMenu" shows that the Resume handler ran before its window closed; the four clicks give
    // four click sounds.
    EXPECT_EQ(calls, (std::vector<std::string>{"menu", "WGameMenu"}));
    EXPECT_EQ(graphic.Sounds, (std::vector<std::string>(4, "ButtonClick.ogg")));
}

// The cat's comments on the map, in each of their languages, in the game's own font: every letter
// is one the font draws, and the wrapped text stays inside its frame's text label.
class CommentFrames : public ::testing::Test {
  protected:
    // The fonts get the graphic before the font is loaded, and the engine gets both before the
    // interface file, so the labels wrap their text with the game's real font.
    void SetUp() override {
        RegisterTestClasses();
        fonts.Graphic = &graphic;
        TMemoryStream xml;
        xml.LoadFromFile(std::string(ZV_GENERATED_FONTS_DIR) + "/KovUnicode.xml");
        font = fonts.LoadFontFromStream(xml);
        ASSERT_NE(font, nullptr);
        engine.Graphic = &graphic;
        engine.Fonts = &fonts;
        engine.LoadFromText(ReadWholeFile(kFile));
    }
    TFakeGraphic graphic;
    TKovFontEngine fonts;
    TKovInterfaceEngine engine;
    TKovFont* font = nullptr;
};

TEST_F(CommentFrames, EveryCommentFitsItsFrameInEveryLanguageAndTheFontHasItsLetters) {
    int rows = 0;
    for (const std::string& line : ReadLines(ZV_COMMENTS_TABLE)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> columns;
        size_t from = 0;
        // Each " | " ends a column and the search resumes three characters past it; the text after
        // the last separator becomes the final column. For example, "A | x | y | z" gives the
        // frame WBetweenLevel_TFThinkA_LThink and three languages.
        for (size_t bar; (bar = line.find(" | ", from)) != std::string::npos; from = bar + 3)
            columns.push_back(line.substr(from, bar - from));
        columns.push_back(line.substr(from));
        ASSERT_EQ(columns.size(), 4u) << line;
        const std::string name = "WBetweenLevel_TFThink" + columns[0] + "_LThink";
        auto* label = dynamic_cast<TKovLabel*>(engine.FindObject(name));
        ASSERT_NE(label, nullptr) << name;
        for (size_t language = 1; language < columns.size(); ++language) {
            SCOPED_TRACE(columns[0] + " " + columns[language]);
            label->SetCaption(columns[language]);
            // Each UTF-16 unit of the caption must be one the font knows.
            for (char16_t c : label->Caption) EXPECT_TRUE(font->IsCharKnown(c)) << int(c);
            const TTextBlocks& lines = label->Lines();
            ASSERT_FALSE(lines.empty());
            // The last wrapped line's top plus the font's height must fit in the label's height,
            // and every line must fit its width.
            EXPECT_LE(lines.back().Y + font->Height, label->Height) << lines.size() << " lines";
            for (const TTextBlock& b : lines) EXPECT_LE(b.Width, label->Width);
        }
        ++rows;
    }
    // At least 60 rows guards against an empty or mostly commented table passing.
    EXPECT_GE(rows, 60);
}

}  // namespace
