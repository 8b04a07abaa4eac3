// The stack of shown windows, drawing them, and the areas reported as changed.
#include <gtest/gtest.h>

#include <algorithm>

#include "UiTestSupport.h"

namespace {

// Sets up four 100 by 80 forms, WA, WB, WC and WD. WA and WB each hold two buttons at 10,10 and
// 50,10. The buttons' pointer-over picture is 70 by 24, larger than their 30 by 20 size.
class WindowStack : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        graphic.Sizes["Back.png"] = {100, 80};
        graphic.Sizes["Button.png"] = {60, 20};
        graphic.Sizes["ButtonOver.png"] = {70, 24};  // larger than the button
        std::string file;
        const char* forms[][3] = {
            {"WA", "0", "0"}, {"WB", "200", "0"}, {"WC", "400", "0"}, {"WD", "0", "300"}};
        for (auto& f : forms)
            file += Object("TKovForm", {{"ParentName", "Screen"},
                                        {"Name", f[0]},
                                        {"Left", f[1]},
                                        {"Top", f[2]},
                                        {"Width", "100"},
                                        {"Height", "80"},
                                        {"Picture", "Back.png"}});
        for (const char* form : {"WA", "WB"})
            for (int i = 0; i < 2; ++i)
                file += Object("TKovLabel", {{"ParentName", form},
                                             {"Name", std::string(form) + "_B" + std::to_string(i)},
                                             {"Left", std::to_string(10 + 40 * i)},
                                             {"Top", "10"},
                                             {"Width", "30"},
                                             {"Height", "20"},
                                             {"Visible", "True"},
                                             {"Picture", "Button.png"},
                                             {"MouseOverPicture", "ButtonOver.png"},
                                             {"Caption", "Go"},
                                             {"OnMouseUp", "ShowModal Form=\"WC\";"}});
        Load(file);
    }
    // The names of the shown windows, topmost first.
    std::vector<std::string> Open() const { return engine.OpenWindowNames(); }
    // Looks for an exact rectangle, not for one that contains r.
    static bool Covers(const TRects& rects, const TRect& r) {
        return std::find(rects.begin(), rects.end(), r) != rects.end();
    }
};

using Names = std::vector<std::string>;

TEST_F(WindowStack, ShowingAShownWindowDoesNotRaiseIt) {
    engine.ShowModal("WA");
    engine.ShowModal("WB");
    engine.ShowModal("WA");
    // Showing WA again leaves WB on top. Names that are not windows, or that are unknown, change
    // nothing.
    EXPECT_EQ(Open(), (Names{"WB", "WA"}));
    EXPECT_TRUE(Find("WA")->Visible);
    engine.ShowModal("WA_B0");  // a label is no window
    engine.ShowModal("WNobody");
    EXPECT_EQ(Open(), (Names{"WB", "WA"}));
}

TEST_F(WindowStack, HidingTakesTheWindowAndEveryWindowAbove) {
    struct Case {
        const char* Name;
        void (*Act)(TKovInterfaceEngine&);
        Names After;
    };
    // Every case starts from WA, WB and WC shown, with WC on top. Hiding or changing a window also
    // takes every window above it. Changing a window that is not shown replaces the whole stack
    // with WD.
    const Case cases[] = {
        {"hide the middle one", [](TKovInterfaceEngine& e) { e.HideModal("WB"); }, {"WA"}},
        {"hide one not shown",
         [](TKovInterfaceEngine& e) { e.HideModal("WD"); },
         {"WC", "WB", "WA"}},
        {"hide an unknown one",
         [](TKovInterfaceEngine& e) { e.HideModal("WX"); },
         {"WC", "WB", "WA"}},
        {"hide the top", [](TKovInterfaceEngine& e) { e.HideTopModal(); }, {"WB", "WA"}},
        {"hide all", [](TKovInterfaceEngine& e) { e.HideAllModal(); }, {}},
        {"change the bottom", [](TKovInterfaceEngine& e) { e.ChangeModal("WA", "WD"); }, {"WD"}},
        {"change the middle",
         [](TKovInterfaceEngine& e) { e.ChangeModal("WB", "WD"); },
         {"WD", "WA"}},
        {"change one not shown", [](TKovInterfaceEngine& e) { e.ChangeModal("WX", "WD"); }, {"WD"}},
        {"change the top",
         [](TKovInterfaceEngine& e) { e.ChangeTopModal("WD"); },
         {"WD", "WB", "WA"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        engine.HideAllModal();
        engine.ClearChanged();
        // The changed areas are cleared after both the hiding and the showing, so each case starts
        // with nothing reported.
        for (const char* name : {"WA", "WB", "WC"}) engine.ShowModal(name);
        engine.ClearChanged();
        c.Act(engine);
        EXPECT_EQ(Open(), c.After);
    }
}

TEST_F(WindowStack, ChangingOnAnEmptyStackShowsTheWindow) {
    // On an empty stack, ChangeModal shows the new window, but ChangeTopModal does nothing.
    engine.ChangeModal("WA", "WB");
    EXPECT_EQ(Open(), (Names{"WB"}));
    engine.HideAllModal();
    engine.ChangeTopModal("WB");  // nothing to change
    EXPECT_TRUE(Open().empty());
    // The whole screen is drawn again after a change.
    engine.ChangeModal("WX", "WA");
    // The full 800 by 600 screen is reported even though WX is unknown.
    EXPECT_TRUE(Covers(Collect(), TRect{0, 0, 800, 600}));
}

TEST_F(WindowStack, EveryHiddenWindowsAreaIsReported) {
    for (const char* name : {"WA", "WB", "WC"}) engine.ShowModal(name);
    engine.DrawInterface();
    EXPECT_TRUE(Collect().empty());
    engine.HideAllModal();
    // WA and WB extend to a right edge of 120 and 320, because the second button, at 50, draws its
    // 70-wide pointer-over picture. WC has no buttons and keeps 500. The 24-high picture ends at
    // 34, so no bottom edge grows.
    const TRects rects = Collect();
    // Each window with what its buttons draw beyond it (their larger pointer-over picture).
    EXPECT_TRUE(Covers(rects, TRect{0, 0, 120, 80}));
    EXPECT_TRUE(Covers(rects, TRect{200, 0, 320, 80}));
    EXPECT_TRUE(Covers(rects, TRect{400, 0, 500, 80}));
    engine.DrawInterface();
    EXPECT_TRUE(Collect().empty());
}

TEST_F(WindowStack, WindowsAreDrawnBottomToTopEachFollowedByItsHook) {
    engine.ShowModal("WA");
    engine.ShowModal("WC");
    Find("WA_B1")->SetVisible(false);
    graphic.Calls.clear();
    engine.DrawInterface();
    // Posts records each window's hook, called after that window is drawn.
    EXPECT_EQ(graphic.Posts, (Names{"WA", "WC"}));
    // WA_B1 is hidden, so WA draws its back, one button at 10,10 and its two-letter caption "Go"
    // before WC's back at 400,0.
    EXPECT_EQ(graphic.Calls, (Names{"Draw Back.png 0,0", "Draw Button.png 10,10",
                                    "Text KovUnicode.png 2", "Draw Back.png 400,0"}));
    EXPECT_EQ(Find("WA")->Changed, 0);
}

TEST_F(WindowStack, HoverChangesOnlyTheButtonsArea) {
    engine.ShowModal("WA");
    engine.DrawInterface();
    engine.DispatchMouseMove(0, 15, 15);
    // The button with both its pictures and its caption, once.
    EXPECT_EQ(Collect(), (TRects{{10, 10, 80, 34}}));
    engine.DrawInterface();
    engine.DispatchMouseMove(0, 20, 16);  // still over it: nothing changes
    EXPECT_TRUE(Collect().empty());
    engine.DispatchMouseMove(0, 5, 5);
    EXPECT_EQ(Collect(), (TRects{{10, 10, 80, 34}}));
    engine.DrawInterface();
    graphic.Calls.clear();
    engine.DispatchMouseMove(0, 55, 15);
    engine.DrawInterface();
    // Hovering WA_B1 draws its pointer-over picture in place of the normal one: the fourth call,
    // after WA's back, WA_B0's picture and its caption.
    EXPECT_EQ(graphic.Calls[3], "Draw ButtonOver.png 50,10");
}

TEST_F(WindowStack, AWindowShownOverALitButtonOrHiddenWithOneTurnsItsLightOff) {
    engine.ShowModal("WA");
    engine.DispatchMouseMove(0, 15, 15);
    auto* button = dynamic_cast<TKovLabel*>(Find("WA_B0"));
    ASSERT_TRUE(button && button->MouseOver);
    engine.DrawInterface();
    // Covering WA with WC turns off the light on WA's button and reports the button's full lit
    // area.
    engine.ShowModal("WC");
    EXPECT_FALSE(button->MouseOver);
    EXPECT_TRUE(Covers(Collect(), {10, 10, 80, 34}));
    // A window hidden with a lit button shows it dark when it comes back.
    engine.HideModal("WC");
    engine.DispatchMouseMove(0, 15, 15);
    ASSERT_TRUE(button->MouseOver);
    engine.HideModal("WA");
    engine.ShowModal("WA");
    EXPECT_FALSE(button->MouseOver);
}

TEST_F(WindowStack, DeletingAShownWindowTakesOnlyItAndItsWidgets) {
    for (const char* name : {"WA", "WB", "WC"}) engine.ShowModal(name);
    // Sender points to a button inside WB. Deleting WB clears Sender and removes both of WB's
    // buttons.
    engine.Sender = engine.FindObject("WB_B0");
    engine.DrawInterface();
    engine.DeleteObject("WB");
    EXPECT_EQ(Open(), (Names{"WC", "WA"}));
    EXPECT_EQ(engine.FindObject("WB_B0"), nullptr);
    EXPECT_EQ(engine.FindObject("WB_B1"), nullptr);
    EXPECT_EQ(engine.Sender, nullptr);
    // WB's area is reported including its buttons' lit width, out to 320.
    EXPECT_TRUE(Covers(Collect(), TRect{200, 0, 320, 80}));
    engine.DeleteObject("WA_B0");
    EXPECT_EQ(Find<TKovForm>("WA")->Children.size(), 1u);
    engine.DrawInterface();
    // The pointer moves over the spot where WA_B0 used to be before WC is deleted.
    engine.DispatchMouseMove(0, 15, 15);
    engine.DeleteObject("WC");
    EXPECT_EQ(Open(), (Names{"WA"}));
}

TEST_F(WindowStack, ShowingATabPageHidesTheOthersOfItsGroupAndReportsThem) {
    engine.Clear();
    graphic.Sizes["Page.png"] = {50, 50};
    std::string file = Object(
        "TKovForm", {{"ParentName", "Screen"}, {"Name", "W"}, {"Width", "300"}, {"Height", "100"}});
    // TF1 and TF2 share tab group 1, and TF3 is alone in group 2. Only TF2 starts hidden.
    const char* pages[][4] = {
        {"TF1", "1", "0", "True"}, {"TF2", "1", "60", "False"}, {"TF3", "2", "120", "True"}};
    for (auto& p : pages)
        file += Object("TKovTabForm", {{"ParentName", "W"},
                                       {"Name", p[0]},
                                       {"TabGroup", p[1]},
                                       {"Left", p[2]},
                                       {"Width", "50"},
                                       {"Height", "50"},
                                       {"Picture", "Page.png"},
                                       {"Visible", p[3]}});
    Load(file);
    engine.ShowModal("W");
    engine.DrawInterface();
    // Showing TF2 hides TF1 and reports TF1's 50 by 50 area. TF3, in another group, stays shown.
    Find("TF2")->SetVisible(true);
    EXPECT_FALSE(Find("TF1")->Visible);
    EXPECT_TRUE(Find("TF2")->Visible);
    EXPECT_TRUE(Find("TF3")->Visible);  // another group
    EXPECT_TRUE(Covers(Collect(), TRect{0, 0, 50, 50}));
}

}  // namespace
