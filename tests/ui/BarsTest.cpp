// Progress bars and sliders: the steps a progress bar draws, and a slider's clicks beside its
// bar, on its arrows and drags of its bar, in both orientations, with odd steps and missing
// pictures; OnChange runs only when the position really changes.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "ui/KovBars.h"

namespace {

using Names = std::vector<std::string>;
using Props = std::vector<std::pair<std::string, std::string>>;

// Each test builds a window holding one bar or slider and drives it through the engine's dispatch
// calls. Picture sizes come from the graphic stub's Sizes table.
class Bars : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        graphic.Sizes = {
            {"Track.png", {200, 20}},  {"Bar.png", {20, 20}},    {"BarLit.png", {20, 20}},
            {"Up.png", {16, 20}},      {"UpDown.png", {16, 20}}, {"Down.png", {16, 20}},
            {"VTrack.png", {20, 200}}, {"VBar.png", {20, 20}},   {"VUp.png", {20, 16}},
            {"VDown.png", {20, 16}},   {"Panel.png", {200, 20}}, {"Step.png", {8, 14}}};
        // Sliders use the OnChange script "ExecMethod Method=\"Changed\";", so changes counts each
        // time OnChange ran.
        engine.Methods.Register("Changed", [this] { ++changes; });
    }

    // Window W (800 x 600) holding one widget of the class with the properties, shown.
    template <class T>
    T* Make(const std::string& cls, const Props& props) {
        engine.Clear();
        // Each property becomes a <p n="..."> child of the widget object, and ParentName W places
        // it inside the form.
        std::string widget = "<o c=\"" + cls + "\"><p n=\"ParentName\">W</p><p n=\"Name\">S</p>";
        for (const auto& [n, v] : props) widget += "<p n=\"" + n + "\">" + v + "</p>";
        Load(
            Object("TKovForm",
                   {{"ParentName", "Screen"}, {"Name", "W"}, {"Width", "800"}, {"Height", "600"}}) +
            widget + "</o>");
        // The window is shown modally so that the dispatched mouse and key events reach the
        // widget.
        engine.ShowModal("W");
        return Find<T>("S");
    }

    // A horizontal slider at (100, 100), 232 x 20: the up arrow on 100 .. 115, the track
    // picture on 116 .. 315, the down arrow on 316 .. 331; the bar 20 wide, 180 pixels of travel
    // for 0 .. 100, at 50 on 206 .. 225.
    TKovSlider* Horizontal(Props more = {}) {
        // The bar's travel is 200 (track) − 20 (bar) = 180 pixels. Position 50 puts it at 116 + 50
        // × 180 / 100 = 206.
        Props props = {{"Left", "100"},
                       {"Top", "100"},
                       {"Width", "232"},
                       {"Height", "20"},
                       {"Visible", "True"},
                       {"Picture", "Track.png"},
                       {"PictureShiftLeft", "16"},
                       {"BarPicture", "Bar.png"},
                       {"MouseOverBarPicture", "BarLit.png"},
                       {"UpPicture", "Up.png"},
                       {"UpMouseDownPicture", "UpDown.png"},
                       {"DownPicture", "Down.png"},
                       {"Max", "100"},
                       {"Step", "5"},
                       {"BigStep", "20"},
                       {"Position", "50"},
                       {"OnChange", "ExecMethod Method=\"Changed\";"}};
        // The extra properties come after the defaults; the tests rely on a later value winning,
        // as with Step 0 in the drag test.
        props.insert(props.end(), more.begin(), more.end());
        return Make<TKovSlider>("TKovSlider", props);
    }
    // A full click: button down, then up at the same point.
    void Press(int32_t x, int32_t y) {
        engine.DispatchMouseDown(mbLeft, ssLeft, x, y);
        engine.DispatchMouseUp(mbLeft, 0, x, y);
    }

    int changes = 0;
};

TEST_F(Bars, ProgressBarDrawsTheStepsOfItsShareThatFit) {
    struct Case {
        const char* Name;
        int32_t Width, ShiftLeft, StepWidth, Min, Max, Position;
        int32_t Steps;
    };
    // Steps fitting = (Width − 2 × ShiftLeft) / StepWidth. For 200 with ends of 10: 180 / 10 = 18.
    // The share of these is rounded half to even: 1/8 of 20 = 2.5 → 2, and 3/8 of 20 = 7.5 → 8.
    // The result is capped at what fits, and is 0 when the step width, the range or the room is
    // not positive.
    const Case cases[] = {
        {"half", 200, 0, 10, 0, 100, 50, 10},
        {"full", 200, 0, 10, 0, 100, 100, 20},
        {"a quarter and a bit", 200, 0, 10, 0, 100, 26, 5},
        {"a half step rounds to even, down", 200, 0, 10, 0, 8, 1, 2},
        {"a half step rounds to even, up", 200, 0, 10, 0, 8, 3, 8},
        {"shifted ends", 200, 10, 10, 0, 100, 100, 18},
        {"a huge position: the steps that fit", 200, 0, 10, 0, 100, 1000000000, 20},
        {"rounding past the last step that fits", 215, 0, 10, 0, 100, 100, 21},
        {"below the minimum", 200, 0, 10, 0, 100, -50, 0},
        {"no step width", 200, 0, 0, 0, 100, 50, 0},
        {"a negative step width", 200, 0, -10, 0, 100, 50, 0},
        {"Max = Min", 200, 0, 10, 50, 50, 50, 0},
        {"ends wider than the bar", 200, 150, 10, 0, 100, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto* bar =
            Make<TKovProgressBar>("TKovProgressBar", {{"Left", "10"},
                                                      {"Top", "10"},
                                                      {"Width", std::to_string(c.Width)},
                                                      {"Height", "20"},
                                                      {"Visible", "True"},
                                                      {"Picture", "Panel.png"},
                                                      {"BarPicture", "Step.png"},
                                                      {"BarShiftLeft", std::to_string(c.ShiftLeft)},
                                                      {"BarShiftTop", "3"},
                                                      {"StepWidth", std::to_string(c.StepWidth)},
                                                      {"Min", std::to_string(c.Min)},
                                                      {"Max", std::to_string(c.Max)},
                                                      {"Position", std::to_string(c.Position)}});
        EXPECT_EQ(bar->StepCount(), c.Steps);
        // The stored Position is kept as given, even −50 or 10⁹; only the drawing is limited.
        EXPECT_EQ(engine.GetProperty("S", "Position"), std::to_string(c.Position));
        graphic.Calls.clear();
        bar->Draw();
        // One draw for the panel, then one per step.
        ASSERT_EQ(graphic.Calls.size(), static_cast<size_t>(c.Steps) + 1);
        EXPECT_EQ(graphic.Calls[0], "Draw Panel.png 10,10");
        // Step k is drawn at 10 + ShiftLeft + k × StepWidth; y is Top 10 + BarShiftTop 3 = 13.
        for (int32_t k = 0; k < c.Steps; ++k)
            EXPECT_EQ(
                graphic.Calls[static_cast<size_t>(k) + 1],
                "Draw Step.png " + std::to_string(10 + c.ShiftLeft + k * c.StepWidth) + ",13");
        // Whatever the position, the area it redraws holds every step that fits.
        if (c.Steps > 0) {
            // 8 is the width of Step.png, so the bounds reach the right edge of the last step that
            // fits.
            EXPECT_GE(bar->DrawBounds().Right,
                      10 + c.ShiftLeft + (bar->StepsThatFit() - 1) * c.StepWidth + 8);
        }
    }
}

TEST_F(Bars, SliderClicksMoveBesideTheBarByBigStepAndOnTheArrowsByStep) {
    struct Case {
        const char* Name;
        int32_t From, X, Y;
        int32_t Position;
        bool Drags;
    };
    // With the bar at 206..225, x 150 lies left of it (−BigStep 20) and 240 right of it (+20). The
    // arrows move by Step 5, and y 125 is below the 20-pixel height. Results are clamped: 95 + 20
    // → 100 and 3 − 5 → 0.
    const Case cases[] = {
        {"left of the bar", 50, 150, 110, 30, false},
        {"right of the bar", 50, 240, 110, 70, false},
        {"the up arrow", 50, 105, 110, 45, false},
        {"the down arrow", 50, 325, 110, 55, false},
        {"the bar", 50, 210, 110, 50, true},
        {"below the slider", 50, 150, 125, 50, false},
        {"beside the bar at the top", 95, 310, 110, 100, false},
        {"the up arrow at the bottom", 3, 105, 110, 0, false},
        {"the down arrow at the top", 100, 325, 110, 100, false},
    };
    TKovSlider* slider = Horizontal();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        slider->SetPosition(c.From);
        changes = 0;
        engine.DispatchMouseDown(mbLeft, ssLeft, c.X, c.Y);
        EXPECT_EQ(slider->Position, c.Position);
        EXPECT_EQ(slider->Pressed, c.Drags ? 1 : 0);
        // OnChange runs only on a real change, so a click that clamps at an end, such as 100
        // staying 100, counts none.
        EXPECT_EQ(changes, c.Position != c.From ? 1 : 0);
        engine.DispatchMouseUp(mbLeft, 0, c.X, c.Y);
        EXPECT_EQ(slider->Pressed, 0);
    }
    // The right button, the wheel and keys do nothing.
    slider->SetPosition(50);
    engine.DispatchMouseDown(mbRight, ssRight, 150, 110);
    engine.DispatchMouseWheel(0, -120, 150, 110);
    engine.DispatchKeyDown('A', 0);
    engine.DispatchKeyPress(u'a');
    EXPECT_EQ(slider->Position, 50);
}

TEST_F(Bars, VerticalSliderWorksAlongItsHeight) {
    TKovSlider* slider = Make<TKovSlider>("TKovSlider", {{"Orientation", "trVertical"},
                                                         {"Left", "500"},
                                                         {"Top", "100"},
                                                         {"Width", "20"},
                                                         {"Height", "232"},
                                                         {"Visible", "True"},
                                                         {"Picture", "VTrack.png"},
                                                         {"PictureShiftTop", "16"},
                                                         {"BarPicture", "VBar.png"},
                                                         {"UpPicture", "VUp.png"},
                                                         {"DownPicture", "VDown.png"},
                                                         {"Max", "100"},
                                                         {"Step", "5"},
                                                         {"BigStep", "20"},
                                                         {"Position", "50"}});
    graphic.Calls.clear();
    slider->Draw();
    // The layout runs along y as the horizontal one runs along x. Drawing order is track, bar, up
    // arrow, then down arrow.
    EXPECT_EQ(graphic.Calls, (Names{"Draw VTrack.png 500,116", "Draw VBar.png 500,206",
                                    "Draw VUp.png 500,100", "Draw VDown.png 500,316"}));
    // The presses build on one another: 50 → 30 (above the bar), then the bar sits at 116 + 54 =
    // 170..189, so 240 is below it → 50. Then the up arrow → 45 and the down arrow → 50.
    const struct { int32_t Y, Position; } presses[] = {{150, 30}, {240, 50}, {105, 45}, {325, 50}};
    for (const auto& p : presses) {
        Press(510, p.Y);
        EXPECT_EQ(slider->Position, p.Position) << p.Y;
    }
    engine.DispatchMouseDown(mbLeft, ssLeft, 510, 216);
    // 126 is the track start 116 plus half the bar, so 252 gives round(126 / 1.8) = 70.
    engine.DispatchMouseMove(ssLeft, 510, 126 + 126);
    EXPECT_EQ(slider->Position, 70);
}

TEST_F(Bars, DraggingTheBarFollowsThePointerInStepsWithinTheRange) {
    TKovSlider* slider = Horizontal();
    engine.DispatchMouseMove(0, 216, 110);
    engine.DispatchMouseDown(mbLeft, ssLeft, 216, 110);
    ASSERT_EQ(slider->Pressed, 1);
    changes = 0;
    struct Move {
        int32_t X;
        TKovShiftState Shift;
        int32_t Position;
        int Changes;
    };
    // Position = round((x - 126) / 1.8), then to the nearest multiple of Step 5.
    const Move moves[] = {
        {252, ssLeft, 70, 1}, {253, ssLeft, 70, 1}, {900, ssLeft, 100, 2}, {-50, ssLeft, 0, 3},
        {999, 0, 0, 3},       {171, ssLeft, 25, 4}, {171, ssLeft, 25, 4},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.X);
        engine.DispatchMouseMove(m.Shift, m.X, 300);  // the drag goes on off the slider
        EXPECT_EQ(slider->Position, m.Position);
        EXPECT_EQ(changes, m.Changes);
    }
    engine.DispatchMouseUp(mbLeft, 0, 171, 300);
    // After the button is released, moves no longer drag.
    engine.DispatchMouseMove(ssLeft, 252, 110);
    EXPECT_EQ(slider->Position, 25);
}

TEST_F(Bars, DragsWithoutAStepOrAnyTrackAreSafe) {
    // Step 0 counts as 1.
    TKovSlider* slider = Horizontal({{"Step", "0"}});
    engine.DispatchMouseDown(mbLeft, ssLeft, 216, 110);
    engine.DispatchMouseMove(ssLeft, 253, 110);
    // With Step counted as 1 there is no snapping: 253 gives 70.6 → 71.
    EXPECT_EQ(slider->Position, 71);
    // No pictures at all: no track to drag along, clicks still safe.
    slider = Make<TKovSlider>("TKovSlider", {{"Left", "100"},
                                             {"Top", "100"},
                                             {"Width", "200"},
                                             {"Height", "20"},
                                             {"Visible", "True"},
                                             {"Max", "10"},
                                             {"Step", "0"},
                                             {"BigStep", "3"},
                                             {"Position", "4"}});
    engine.DispatchMouseDown(mbLeft, ssLeft, 100, 110);
    // The press still starts a drag, but without a track the moves below leave Position at 4.
    EXPECT_EQ(slider->Pressed, 1);
    for (int32_t x : {0, 150, 400}) engine.DispatchMouseMove(ssLeft, x, 110);
    EXPECT_EQ(slider->Position, 4);
    engine.DispatchMouseUp(mbLeft, 0, 100, 110);
    // A range of one value does not drag either, and big numbers stay in range.
    slider->SetMax(4);
    slider->SetMin(4);
    engine.DispatchMouseDown(mbLeft, ssLeft, 100, 110);
    engine.DispatchMouseMove(ssLeft, 300, 110);
    EXPECT_EQ(slider->Position, 4);
    // Steps as big as the numbers go stay within the range.
    slider = Horizontal({{"Min", "-2147483648"},
                         {"Max", "2147483647"},
                         {"Step", "2147483647"},
                         {"Position", "2147483600"}});
    Press(325, 110);
    EXPECT_EQ(slider->Position, 2147483647);
    for (int32_t want : {0, -2147483647, -2147483647 - 1}) {
        Press(105, 110);
        EXPECT_EQ(slider->Position, want);
    }
    // At the minimum the bar sits at 116..135, so this press starts a drag, and x 400 lies past
    // the track's end → maximum.
    engine.DispatchMouseDown(mbLeft, ssLeft, 116, 110);
    engine.DispatchMouseMove(ssLeft, 400, 110);
    EXPECT_EQ(slider->Position, 2147483647);
}

TEST_F(Bars, SliderShowsTheLitBarAndThePressedArrow) {
    TKovSlider* slider = Horizontal();
    graphic.Calls.clear();
    slider->Draw();
    EXPECT_EQ(graphic.Calls, (Names{"Draw Track.png 116,100", "Draw Bar.png 206,100",
                                    "Draw Up.png 100,100", "Draw Down.png 316,100"}));
    engine.ClearChanged();
    engine.DispatchMouseMove(0, 105, 110);
    engine.DispatchMouseDown(mbLeft, ssLeft, 105, 110);
    // The press sets Changed, so the next frame redraws.
    EXPECT_EQ(slider->Changed, 1);
    graphic.Calls.clear();
    slider->Draw();
    // The press moved the position to 45: 116 + 45 × 1.8 = 197. The bar is drawn with
    // MouseOverBarPicture and the up arrow with UpMouseDownPicture.
    EXPECT_EQ(graphic.Calls, (Names{"Draw Track.png 116,100", "Draw BarLit.png 197,100",
                                    "Draw UpDown.png 100,100", "Draw Down.png 316,100"}));
    // Moves that change nothing redraw nothing.
    engine.DispatchMouseUp(mbLeft, 0, 105, 110);
    engine.ClearChanged();
    // A one-pixel move over the same arrow changes no picture, so Changed stays 0.
    engine.DispatchMouseMove(0, 106, 110);
    EXPECT_EQ(slider->Changed, 0);
    // Every picture property that was set appears once, joined by CR LF, in the order of the
    // properties.
    EXPECT_EQ(engine.GetPictureList(),
              "Track.png\r\nBar.png\r\nBarLit.png\r\nUp.png\r\n"
              "UpDown.png\r\nDown.png");
}

}  // namespace
