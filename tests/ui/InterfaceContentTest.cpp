// The game's interface file as the content holds it, read by the real loader: it loads without a
// fault, has the windows the game opens so far, and its buttons' scripts open and close them.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "UiTestSupport.h"

namespace {

const std::filesystem::path kFile = std::filesystem::path(ZV_TEST_DATA_DIR) / ".." / ".." /
                                    "content" / "archive" / "interface" / "ZorvanOne.li";

std::string ReadText(const std::filesystem::path& path) {
    return ReadWholeFile(path);
}

class InterfaceContent : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        text = ReadText(kFile);
        ASSERT_FALSE(text.empty()) << kFile;
        engine.LoadFromText(text);
        engine.Methods.Register("WGame_BMenu_MouseUp", [this] { calls.push_back("menu"); });
        engine.Methods.Register("WGameMenu_BResume_MouseUp", [this] {
            // The handler runs while its window is still open.
            calls.push_back(engine.TopForm()->Name);
        });
    }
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
    EXPECT_TRUE(engine.LoadFaults().empty()) << engine.LoadFaults().front();
    EXPECT_TRUE(engine.MissingForms({"WTitle", "WGameMenu", "WOptions", "WGame"}).empty());
    for (const char* name : {"WTitle_BStartGame", "WTitle_BHighScores", "WTitle_BDemo",
                             "WTitle_BChangePlayer", "WTitle_BQuit", "WTitle_LQuintaroLink"})
        EXPECT_NE(Find<TKovLabel>(name), nullptr) << name;
    // Every form a script names exists; every method is one of the game's window handlers.
    std::regex form("(Form|ShowForm|HideForm)=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), form);
         it != std::sregex_iterator(); ++it)
        EXPECT_NE(Find<TKovForm>((*it)[2].str()), nullptr) << (*it)[0].str();
    std::regex method("Method=\"(W[A-Za-z0-9]+_[A-Z]{1,2}[A-Za-z]+_(MouseUp|MouseDown|Change))\"");
    std::regex anyMethod("Method=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), anyMethod);
         it != std::sregex_iterator(); ++it)
        EXPECT_TRUE(std::regex_match((*it)[0].str(), method)) << (*it)[0].str();
}

TEST_F(InterfaceContent, EveryWindowsWidgetsLieInsideItApartFromEachOther) {
    int windows = 0;
    for (int32_t i = 0; i < engine.ObjectCount(); ++i) {
        const auto* form = dynamic_cast<const TKovForm*>(engine.ObjectAt(i));
        if (!form || form->Name == "WResource") continue;
        ++windows;
        const TRect area = form->ScreenRect();
        EXPECT_TRUE(area.Left >= 0 && area.Top >= 0 && area.Right <= 800 && area.Bottom <= 600)
            << form->Name;
        std::vector<TRect> rects;
        for (const TKovInterfaceObject* child : form->Children) {
            const TRect r = child->ScreenRect();
            EXPECT_TRUE(r.Left >= area.Left && r.Top >= area.Top && r.Right <= area.Right &&
                        r.Bottom <= area.Bottom)
                << child->Name;
            for (const TRect& other : rects)
                EXPECT_TRUE(r.Right <= other.Left || other.Right <= r.Left ||
                            r.Bottom <= other.Top || other.Bottom <= r.Top)
                    << child->Name;
            rects.push_back(r);
        }
    }
    EXPECT_GT(windows, 20);
}

TEST_F(InterfaceContent, ButtonScriptsOpenAndCloseTheirWindows) {
    engine.ShowModal("WTitle");
    ClickAtCentre("WTitle_BOptions");
    EXPECT_EQ(engine.OpenWindowNames(), (std::vector<std::string>{"WOptions", "WTitle"}));
    ClickAtCentre("WOptions_BCancel");
    EXPECT_EQ(engine.OpenWindowNames(), (std::vector<std::string>{"WTitle"}));
    engine.ChangeTopModal("WGame");
    ClickAtCentre("WGame_BMenu");
    EXPECT_EQ(engine.OpenWindowNames(), (std::vector<std::string>{"WGameMenu", "WGame"}));
    ClickAtCentre("WGameMenu_BResume");
    EXPECT_EQ(engine.OpenWindowNames(), (std::vector<std::string>{"WGame"}));
    EXPECT_EQ(calls, (std::vector<std::string>{"menu", "WGameMenu"}));
    EXPECT_EQ(graphic.Sounds, (std::vector<std::string>(4, "ButtonClick.ogg")));
}

}  // namespace
