// The widget base and the widgets: alignment in the parent, changed areas, animated pictures,
// keyboard focus with Tab, dragging a window by its head line, and the label's look.
#include <gtest/gtest.h>

#include "UiTestSupport.h"

namespace {

using Widgets = UiTest;
using Names = std::vector<std::string>;

// Fixture with a 300 by 200 form W at 20,30 holding a 101 by 40 label L. Each label position is
// checked twice: as Left and Top inside W, and as X and Y on the screen, which W's 20,30 offsets.
class Layout : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        Load(Object("TKovForm", {{"ParentName", "Screen"},
                                 {"Name", "W"},
                                 {"Left", "20"},
                                 {"Top", "30"},
                                 {"Width", "300"},
                                 {"Height", "200"}}) +
             Object("TKovLabel",
                    {{"ParentName", "W"}, {"Name", "L"}, {"Width", "101"}, {"Height", "40"}}));
        label = Find("L");
    }
    TKovInterfaceObject* label = nullptr;
};

TEST_F(Layout, AlignmentPlacesTheWidgetInItsParent) {
    struct Case {
        const char* Name;
        THAlignType H;
        TVAlignType V;
        int32_t Shift;
        int32_t Left, Top, Width, Height;
    };
    // For centre, Left is 300/2 + 7 - 101/2 = 150 + 7 - 50 = 107, so the half width is rounded
    // down, and Top is 100 - 20 + 7 = 87. Right and bottom subtract the shift rather than add it,
    // giving 196 and 157. Justify fills the parent and ignores the shift.
    const Case cases[] = {
        {"centre", haCenter, vaCenter, 7, 150 + 7 - 50, 100 - 20 + 7, 101, 40},
        {"right and bottom", haRight, vaBottom, -3, 300 - 3 - 101, 200 - 40 - 3, 101, 40},
        {"left and top", haLeft, vaTop, 4, 4, 4, 101, 40},
        {"justify", haJustify, vaJustify, 9, 0, 0, 300, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Alignment goes back to none and the size back to 101 by 40 before each case, so the 300
        // by 200 that justify leaves does not carry into the next case.
        label->SetHAlign(haNone);
        label->SetVAlign(vaNone);
        label->SetWidth(101);
        label->SetHeight(40);
        label->SetShiftLeft(c.Shift);
        label->SetShiftTop(c.Shift);
        label->SetHAlign(c.H);
        label->SetVAlign(c.V);
        EXPECT_EQ((std::vector<int32_t>{label->Left, label->Top, label->Width, label->Height}),
                  (std::vector<int32_t>{c.Left, c.Top, c.Width, c.Height}));
        EXPECT_EQ(label->X, 20 + c.Left);
        EXPECT_EQ(label->Y, 30 + c.Top);
    }
}

// With horizontal centring, SetLeft is ignored and Left stays (300 - 101) / 2 rounded up to 100.
// MoveTo is dropped entirely, even its vertical part, while a plain SetTop still works because V
// is not aligned.
TEST_F(Layout, AlignedWidgetsIgnoreLeftAndTopAndAutoSizedOnesTheirSize) {
    label->SetHAlign(haCenter);
    label->SetLeft(5);
    label->MoveTo(5, 5);
    EXPECT_EQ(label->Left, 100);
    EXPECT_EQ(label->Top, 0);  // MoveTo is ignored whole
    label->SetTop(9);
    EXPECT_EQ(label->Top, 9);
    // With AutoSize taken from the picture, the width follows the 32-pixel icon and the centred
    // Left becomes 150 - 16. A later SetWidth(500) has no effect.
    graphic.Sizes["Icon.png"] = {32, 16};
    label->SetAutoSize(asPicture);
    label->SetPicture("Icon.png");
    EXPECT_EQ(label->Width, 32);
    EXPECT_EQ(label->Left, 150 - 16);
    label->SetWidth(500);
    EXPECT_EQ(label->Width, 32);
}

TEST_F(Layout, MovingAWindowMovesItsWidgets) {
    Find("W")->MoveTo(100, 50);
    EXPECT_EQ(label->X, 100);
    EXPECT_EQ(label->Y, 50);
}

// Left and Width are clamped to kMaxCoordinate. Because the parent's Left is clamped too, X
// reaches 2 * kMaxCoordinate. Right alignment can push X further, but never past 4 *
// kMaxCoordinate.
TEST_F(Layout, HugeNumbersStayWithinReach) {
    label->SetLeft(2000000000);
    label->SetWidth(2000000000);
    Find("W")->SetLeft(2000000000);
    EXPECT_EQ(label->Left, kMaxCoordinate);
    EXPECT_EQ(label->X, 2 * kMaxCoordinate);
    label->SetHAlign(haRight);
    EXPECT_LE(label->X, 4 * kMaxCoordinate);
}

// Only the first and last positions are reported, not the one in between. The new area is X 20 +
// 40, Y 30 + 40, 101 by 40, giving 60,70 to 161,110. The area from before the first move is the
// original 0,0 offset by W, giving 20,30 to 121,70.
TEST_F(Layout, WidgetMovedTwiceBeforeAFrameReportsItsFirstArea) {
    engine.ShowModal("W");
    engine.ClearChanged();
    label->MoveTo(10, 10);
    label->MoveTo(40, 40);
    TRects rects;
    engine.CollectRedrawRects(rects);
    EXPECT_EQ(rects, (TRects{{60, 70, 161, 110}, {20, 30, 121, 70}}));
}

// Each Make clears the engine and loads a fresh form W with one visible moving picture M. M's size
// is taken from its picture, and its frames come from the "Picture" spec.
class Animated : public UiTest {
  protected:
    TKovMoving* Make(const std::string& picture) {
        engine.Clear();
        Load(Object("TKovForm", {{"ParentName", "Screen"}, {"Name", "W"}}) +
             Object("TKovMoving", {{"ParentName", "W"},
                                   {"Name", "M"},
                                   {"Visible", "True"},
                                   {"AutoSize", "asPicture"},
                                   {"Picture", picture}}));
        return Find<TKovMoving>("M");
    }
    // Advances M to the time given, then returns only the first graphic call of a fresh draw, or
    // an empty string when nothing is drawn.
    std::string DrawnAt(TKovMoving* m, uint32_t now) {
        m->Tick(now);
        graphic.Calls.clear();
        m->Draw();
        return graphic.Calls.empty() ? "" : graphic.Calls[0];
    }
};

TEST_F(Animated, FramesFollowTheCycleFromItsStart) {
    // The 160-pixel strip holds 4 frames, so each frame is 40 wide. This sets the auto-sized
    // width, and frame n is cut from 40n to 40n + 39.
    graphic.Sizes["Spin.png"] = {160, 20};
    TKovMoving* m = Make("Spin.png:4:100:200");
    EXPECT_EQ(m->Width, 40);
    graphic.Calls.clear();
    m->Draw();  // before the first tick: the first frame
    EXPECT_EQ(graphic.Calls, (Names{"Draw Spin.png 0,0 from 0,0-39,19"}));
    const struct {
        uint32_t Now;
        int Frame;
    } cases[] = {{0, 0},   {99, 0},  {100, 1}, {350, 3},  {450, 0},
                 {550, 1}, {599, 1}, {600, 0}, {1000, 0}, {1150, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Now);
        const int left = 40 * c.Frame;
        EXPECT_EQ(DrawnAt(m, c.Now), "Draw Spin.png 0,0 from " + std::to_string(left) + ",0-" +
                                         std::to_string(left + 39) + ",19");
    }
}

TEST_F(Animated, ItemsFollowEachOtherAndMarkChangesOnly) {
    // Items are separated by ';'. A is 20 wide with 2 frames, so its frames are 10 wide, and at 60
    // it shows frame 60 / 50 = 1, cut from 10.
    graphic.Sizes["A.png"] = {20, 10};
    graphic.Sizes["B.png"] = {30, 10};
    TKovMoving* m = Make("A.png:2:50:0;B.png:3:10:0");
    EXPECT_EQ(DrawnAt(m, 60), "Draw A.png 0,0 from 10,0-19,9");
    EXPECT_EQ(DrawnAt(m, 105), "Draw B.png 0,0 from 10,0-19,9");  // (105 mod 30) / 10
    // A tick marks Changed only when the shown frame differs. At 106, (106 mod 30) / 10 is still
    // frame 1, so nothing is marked; at 111 it becomes frame 2.
    engine.ClearChanged();
    m->Tick(106);
    EXPECT_EQ(m->Changed, 0);
    m->Tick(111);
    EXPECT_EQ(m->Changed, 1);
}

TEST_F(Animated, ItemsWithoutFramesOrTimeAreLeftOutAndFramesFitThePicture) {
    graphic.Sizes["Spin.png"] = {3, 5};
    graphic.Sizes["Zero.png"] = {40, 5};
    // Zero frames, zero time and negative frames each drop their item, and the trailing ';' adds
    // none, so one item remains. Spin.png is only 3 pixels wide, so its 10 frames are cut down to
    // 3 of 1 pixel each.
    TKovMoving* m = Make("Zero.png:0:100:0;Zero.png:4:0:0;Zero.png:-2:10:0;Spin.png:10:100:0;");
    ASSERT_EQ(m->Pics.size(), 1u);
    EXPECT_EQ(m->Pics[0].Frames, 3);
    EXPECT_EQ(m->Pics[0].FrameRects.size(), 3u);
    // Three 100-unit frames at time 250 give frame 2, which is the single pixel column 2.
    EXPECT_EQ(DrawnAt(m, 250), "Draw Spin.png 0,0 from 2,0-2,4");
    const std::string log = LogText();
    EXPECT_NE(log.find("\"Zero.png:0:100:0\" has no frames or no frame time, left out"),
              std::string::npos);
    EXPECT_NE(log.find("Spin.png is 3 pixels wide, too narrow for 10 frames"), std::string::npos);
    // Nothing to show: no frame ever changes and nothing is drawn.
    m = Make("Zero.png:0:0:0");
    EXPECT_EQ(DrawnAt(m, 1234), "");
    EXPECT_EQ(m->Changed, 0);
    // Pictures not loaded yet: nothing is drawn until the frames can be measured.
    m = Make("Later.png:4:100:0");
    EXPECT_EQ(DrawnAt(m, 150), "");
    graphic.Sizes["Later.png"] = {80, 8};
    m->Realign();
    EXPECT_EQ(DrawnAt(m, 150), "Draw Later.png 0,0 from 20,0-39,7");
}

// Builds a fresh 800 by 600 form with the given number of visible focusable widgets, F0, F1 and so
// on. Each is 50 by 20, and each starts 100 pixels to the right of the one before.
class Focus : public UiTest {
  protected:
    void Make(int focusable) {
        std::string file =
            Object("TKovForm",
                   {{"ParentName", "Screen"}, {"Name", "W"}, {"Width", "800"}, {"Height", "600"}});
        for (int i = 0; i < focusable; ++i)
            file += Object("TTestFocusable", {{"ParentName", "W"},
                                              {"Name", "F" + std::to_string(i)},
                                              {"Left", std::to_string(100 * i)},
                                              {"Width", "50"},
                                              {"Height", "20"},
                                              {"Visible", "True"}});
        Load(file);
        engine.ShowModal("W");
    }
    // Concatenates the names of the focused widgets in the form's focus list, so an empty string
    // means no widget is focused.
    std::string Focused() {
        std::string names;
        for (TKovFocusedObject* f : Find<TKovForm>("W")->FocusList)
            if (f->Focused) names += f->Name;
        return names;
    }
};

TEST_F(Focus, TabAndShiftTabWalkTheFocusList) {
    struct Case {
        int Count;
        TKovShiftState Shift;
        std::vector<std::string> After;  // focused after each of three presses
    };
    // With three widgets, Tab goes to F1, then F2, then wraps to F0, and Shift+Tab walks the other
    // way. With none or one widget, no press leaves anything focused.
    const Case cases[] = {
        {0, 0, {"", "", ""}},       {0, ssShift, {"", "", ""}}, {1, 0, {"", "", ""}},
        {1, ssShift, {"", "", ""}}, {3, 0, {"F1", "F2", "F0"}}, {3, ssShift, {"F2", "F1", "F0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Count) + (c.Shift ? " with Shift" : ""));
        // Clearing first removes the previous case's form, so the name W and the focus list start
        // afresh.
        engine.Clear();
        Make(c.Count);
        for (const std::string& after : c.After) {
            engine.DispatchKeyDown(kKeyTab, c.Shift);
            EXPECT_EQ(Focused(), after);
        }
    }
}

TEST_F(Focus, APressTakesTheFocusAndKeysGoToTheFocusedWidget) {
    Make(3);
    // The point 210,10 falls inside F2, which starts 200 pixels in. The right button takes the
    // focus just as the left one does.
    engine.DispatchMouseDown(mbLeft, ssLeft, 210, 10);
    EXPECT_EQ(Focused(), "F2");
    engine.DispatchMouseDown(mbRight, ssRight, 10, 10);
    EXPECT_EQ(Focused(), "F0");
    // A key press reaches only the focused widget, F0; F2, which was focused earlier, receives
    // nothing.
    engine.DispatchKeyDown('K', 0);
    EXPECT_EQ(Find<TTestFocusable>("F0")->Keys, (std::vector<uint16_t>{'K'}));
    EXPECT_TRUE(Find<TTestFocusable>("F2")->Keys.empty());
}

// The form at 100,100 has a head line covering its top 300 by 30 pixels. The label inside it sits
// at 10,40.
class Dragging : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        Load(Object("TKovForm", {{"ParentName", "Screen"},
                                 {"Name", "W"},
                                 {"Left", "100"},
                                 {"Top", "100"},
                                 {"Width", "300"},
                                 {"Height", "200"},
                                 {"HeadLine", "0;0;300;30;"}}) +
             Object("TKovLabel", {{"ParentName", "W"},
                                  {"Name", "L"},
                                  {"Left", "10"},
                                  {"Top", "40"},
                                  {"Width", "50"},
                                  {"Height", "20"},
                                  {"Visible", "True"}}));
        engine.ShowModal("W");
    }
    // A whole drag in three events: press, one move and release. It returns where the form ends
    // up.
    TPoint Drag(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) {
        engine.DispatchMouseDown(mbLeft, ssLeft, fromX, fromY);
        engine.DispatchMouseMove(ssLeft, toX, toY);
        engine.DispatchMouseUp(mbLeft, 0, toX, toY);
        return Find("W")->GetPosition();
    }
};

TEST_F(Dragging, TheHeadLineDragsStrictlyInsideItsEdges) {
    EXPECT_EQ(Find<TKovForm>("W")->GetHeadLine(), "0;0;300;30;");
    struct Case {
        const char* Name;
        int32_t FromX, FromY;
        bool Moves;
    };
    // Only points strictly inside the head line start a drag. A press on its top edge at y 100,
    // its bottom edge at 100 + 30, or its left edge at x 100 leaves the form in place.
    const Case cases[] = {
        {"inside the line", 150, 115, true},  {"its top edge", 150, 100, false},
        {"its bottom edge", 150, 130, false}, {"its left edge", 100, 115, false},
        {"below it", 150, 140, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Find("W")->MoveTo(100, 100);
        const TPoint at = Drag(c.FromX, c.FromY, c.FromX + 20, c.FromY - 10);
        // A moving drag shifts the form by +20,-10 to 120,90. In every case the label stays 10,40
        // from the form.
        EXPECT_EQ(at, c.Moves ? (TPoint{120, 90}) : (TPoint{100, 100}));
        EXPECT_EQ(Find("L")->GetPosition(), (TPoint{at.X + 10, at.Y + 40}));
    }
    // Outside the screen the window stays where the pointer left it.
    Find("W")->MoveTo(100, 100);
    EXPECT_EQ(Drag(150, 115, 900, 115), (TPoint{100, 100}));
}

TEST_F(Dragging, HeadLineNumbersWithoutTheirSemicolonAreNotTaken) {
    TKovForm* w = Find<TKovForm>("W");
    // The "3" has no closing semicolon, so it is not taken. Only the first two numbers change, and
    // the width and height stay 300 and 30.
    w->SetHeadLine("1;2;3");
    EXPECT_EQ(w->GetHeadLine(), "1;2;300;30;");
    // A number that does not parse throws and leaves the whole head line as it was.
    EXPECT_THROW(w->SetProperty("HeadLine", "1;x;3;4;"), KovException);
    EXPECT_EQ(w->GetHeadLine(), "1;2;300;30;");
}

TEST_F(Dragging, AWindowAlignedInTheScreenIsNotDragged) {
    // A centred form is not dragged by its head line, and its label keeps its 10,40 offset.
    Find("W")->SetHAlign(haCenter);
    const TPoint before = Find("W")->GetPosition();
    EXPECT_EQ(Drag(before.X + 50, before.Y + 15, before.X + 90, before.Y + 15), before);
    EXPECT_EQ(Find("L")->GetPosition(), (TPoint{before.X + 10, before.Y + 40}));
}

TEST_F(Widgets, LabelDrawsItsStatesPictureAndCaption) {
    graphic.Sizes["B.png"] = {100, 30};
    Load(Object("TKovForm", {{"ParentName", "Screen"}, {"Name", "W"}}) +
         Object("TKovLabel", {{"ParentName", "W"},
                              {"Name", "L"},
                              {"Left", "10"},
                              {"Top", "20"},
                              {"Width", "100"},
                              {"Height", "30"},
                              {"Visible", "True"},
                              {"Picture", "B.png"},
                              {"MouseDownPicture", "BDown.png"},
                              {"Caption", "Play\r\n "},
                              {"Alignment", "taCenter"},
                              {"Layout", "tlCenter"},
                              {"TextDownShiftLeft", "1"},
                              {"TextDownShiftTop", "2"}}));
    TKovLabel* label = Find<TKovLabel>("L");
    // The trailing line break and space are dropped from the caption, leaving one line. Four
    // 8-pixel characters centred in 100 put it at X (100 - 32) / 2 = 34, and the 10-high font
    // centred in 30 puts it at Y 10.
    EXPECT_EQ(label->DisplayText(), u"Play");
    ASSERT_EQ(label->Lines().size(), 1u);
    EXPECT_EQ(label->Lines()[0].X, 34);
    EXPECT_EQ(label->Lines()[0].Y, 10);
    struct Case {
        const char* Name;
        uint8_t Over, Pressed;
        Names Calls;
    };
    // The down picture and the text shift by 1,2 appear only when the label is both pressed and
    // under the pointer. Pressed without the pointer draws the normal look.
    const Case cases[] = {
        {"normal", 0, 0, {"Draw B.png 10,20", "Text KovUnicode.png 4"}},
        {"pressed, pointer gone", 0, 1, {"Draw B.png 10,20", "Text KovUnicode.png 4"}},
        {"over", 1, 0, {"Text KovUnicode.png 4"}},  // no MouseOverPicture: none drawn
        {"over and pressed", 1, 1, {"Draw BDown.png 10,20", "Text KovUnicode.png 4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        label->MouseOver = c.Over;
        label->Pressed = c.Pressed;
        graphic.Calls.clear();
        label->Draw();
        EXPECT_EQ(graphic.Calls, c.Calls);
        // The first character's rectangle is the label's 10,20 plus the line's 34,10, and in the
        // down state it moves a further 1,2.
        const TCharsRect& first = fonts.CharsRects[0];
        EXPECT_EQ(first.X, 10 + 34 + (c.Over && c.Pressed ? 1 : 0));
        EXPECT_EQ(first.Y, 20 + 10 + (c.Over && c.Pressed ? 2 : 0));
    }
    // With no size the caption is not drawn.
    label->SetHeight(0);
    graphic.Calls.clear();
    label->Draw();
    EXPECT_EQ(graphic.Calls, (Names{"Draw BDown.png 10,20"}));
}

}  // namespace
