// The game's hint balloons: the picture and tip a placement chooses, the balloon placed with its
// tip on the target relative to its own window (the game window) even under another window, -1
// keeping the balloon's picture, one balloon at a time, and HideGameHints.
#include <gtest/gtest.h>

#include <string>

#include "DrawTestSupport.h"
#include "meta/GameHints.h"
#include "render/KovFont.h"
#include "ui/KovRichLabel.h"

namespace {

class GameHints : public DrawTest {
  protected:
    void SetUp() override {
        DrawTest::SetUp();
        for (const char* name : {"HintWindowLeftTop.png", "HintWindowRightTop.png",
                                 "HintWindowLeft.png", "HintWindowRight.png"})
            Picture(name, 262, 168, 200);
        e.CreateInterfaceEngine();
        auto font = std::make_unique<TKovFont>();
        font->SetName("KovUnicode");
        font->Height = 10;
        font->Picture = "KovUnicode.png";
        std::string metrics = "63:0:0:0:8:0";
        for (int c = 32; c < 127; ++c) metrics += "," + std::to_string(c) + ":0:0:0:8:0";
        font->SetMetrics(metrics);
        e.FontEngine->AddObject(std::move(font));
        e.FontEngine->Graphic = &e.Graphic;
        e.InterfaceEngine->Graphic = &e.Graphic;
        // The game window is placed off the screen's corner, and another window covers it.
        std::string file =
            "<KovInterface Version=\"1.0\">" + Form("WGame", 30, 20) + Form("WGameMenu", 200, 100);
        for (const std::string& name : GameHintNames())
            file += "<o c=\"TKovHint\"><p n=\"ParentName\">WGame</p><p n=\"Name\">" + name +
                    "</p><p n=\"Width\">244</p><p n=\"Height\">130</p>"
                    "<p n=\"Picture\">HintWindowRight.png</p><p n=\"FontName\">KovUnicode</p>"
                    "<p n=\"ShowTime\">3000</p><p n=\"Caption\">Words of " +
                    name + "</p></o>";
        e.InterfaceEngine->LoadFromText(file + "</KovInterface>");
        e.InterfaceEngine->ShowModal("WGame");
        e.InterfaceEngine->ShowModal("WGameMenu");
    }
    static std::string Form(const std::string& name, int left, int top) {
        return "<o c=\"TKovForm\"><p n=\"ParentName\">Screen</p><p n=\"Name\">" + name +
               "</p><p n=\"Left\">" + std::to_string(left) + "</p><p n=\"Top\">" +
               std::to_string(top) + "</p><p n=\"Width\">400</p><p n=\"Height\">300</p></o>";
    }
    TKovHint* Balloon(const std::string& name) {
        return dynamic_cast<TKovHint*>(e.InterfaceEngine->FindObject(name));
    }
    // Where the balloon's picture lies on the screen.
    static TPoint PictureAt(const TKovHint& b) { return {b.X + b.PictureX, b.Y + b.PictureY}; }
};

TEST_F(GameHints, ThePlaceOfTheTargetChoosesThePictureAndItsTip) {
    struct Case {
        int32_t X, Y, Placement;
        std::string Picture;
        TPoint Tip;
    };
    const Case cases[] = {
        {350, 300, 0, "HintWindowRight.png", {169, 165}},
        {349, 300, 0, "HintWindowLeft.png", {92, 165}},
        {349, 299, 0, "HintWindowLeftTop.png", {93, 1}},
        {350, 299, 0, "HintWindowRightTop.png", {168, 1}},
        {10, 10, 4, "HintWindowRight.png", {169, 165}},
        {700, 500, 1, "HintWindowLeftTop.png", {93, 1}},
        {700, 500, 2, "HintWindowRightTop.png", {168, 1}},
        {10, 10, 3, "HintWindowLeft.png", {92, 165}},
        {10, 10, 7, "HintWindowLeftTop.png", {93, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.X) + "," + std::to_string(c.Y) + " placement " +
                     std::to_string(c.Placement));
        const THintBalloon choice = ChooseHintBalloon(c.X, c.Y, c.Placement);
        EXPECT_EQ(choice.Picture, c.Picture);
        EXPECT_EQ(choice.Tip, c.Tip);
        // The balloon shows that picture with that pixel on the target, under the other window.
        e.FrameNow = 5000;
        e.ShowGameHint("WGame_Hint3", c.X, c.Y, c.Placement);
        const TKovHint& b = *Balloon("WGame_Hint3");
        EXPECT_TRUE(b.Visible);
        EXPECT_EQ(b.Picture, c.Picture);
        const TPoint at = PictureAt(b);
        EXPECT_EQ(at.X + c.Tip.X, c.X);
        EXPECT_EQ(at.Y + c.Tip.Y, c.Y);
        // The body of the balloon (its box) lies below a tip at the top, above one at the bottom.
        if (c.Tip.Y == 1)
            EXPECT_GT(b.Y, c.Y);
        else
            EXPECT_LT(b.Y + b.Height, c.Y);
    }
}

TEST_F(GameHints, MinusOneKeepsTheBalloonsPictureAndPointsItsRightTip) {
    TKovHint& b = *Balloon("WGame_HWarning4");
    b.SetPicture("HintWindowLeft.png");
    e.ShowGameHint("WGame_HWarning4", 700, 300, -1);
    EXPECT_EQ(b.Picture, "HintWindowLeft.png");
    EXPECT_EQ(PictureAt(b).X + 169, 700);
    EXPECT_EQ(PictureAt(b).Y + 165, 300);
    EXPECT_EQ(e.InvalidRects, (TRects{kScreenRectInclusive}));
}

TEST_F(GameHints, OneBalloonShowsAtATimeAndHideGameHintsHidesThemAll) {
    e.ShowGameHint("WGame_Hint1", 300, 400, -1);
    e.ShowGameHint("WGame_HWarning1", 500, 400, -1);
    int shown = 0;
    for (const std::string& name : GameHintNames()) shown += Balloon(name)->Visible ? 1 : 0;
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(Balloon("WGame_HWarning1")->Visible);
    // A name that is no balloon changes nothing.
    e.ShowGameHint("WGameMenu", 500, 400, -1);
    e.ShowGameHint("WNoSuchThing", 500, 400, -1);
    EXPECT_TRUE(Balloon("WGame_HWarning1")->Visible);
    e.HideGameHints();
    for (const std::string& name : GameHintNames()) EXPECT_FALSE(Balloon(name)->Visible) << name;
}

TEST_F(GameHints, ABalloonVanishesAfterItsTimeOnceItsWindowIsOnTop) {
    e.InterfaceEngine->HideModal("WGameMenu");
    e.FrameNow = 1000;
    e.ShowGameHint("WGame_HWarning1", 500, 400, -1);
    e.TickInterface(3999);
    EXPECT_TRUE(Balloon("WGame_HWarning1")->Visible);
    e.TickInterface(4000);
    EXPECT_FALSE(Balloon("WGame_HWarning1")->Visible);
}

}  // namespace

namespace {

// The pictures the build painted: each tail ends in its tip, and only the body lies inside the
// balloon's box once the picture hangs from it (the box is the top 130 rows of a picture with its
// tail down, the bottom 130 of one with its tail up).
class BalloonPictures : public TEngineTest {};

TEST_F(BalloonPictures, EachTailEndsInItsTipAndTheBodyFillsTheBox) {
    UseBuiltArchive(engine_, dir_);
    AttachFrame(engine_, 32);
    LoadBuiltContent(engine_);
    for (const int32_t placement : {1, 2, 3, 4}) {
        const THintBalloon b = ChooseHintBalloon(0, 0, placement);
        SCOPED_TRACE(b.Picture);
        const TSurface* s = engine_.SurfEngine->GetSurface(b.Picture);
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(s->Width, 262);
        ASSERT_EQ(s->Height, 168);
        ASSERT_EQ(s->AlphaWidth, s->Width);
        auto alpha = [&](int32_t x, int32_t y) {
            return s->Alpha[static_cast<size_t>(y) * static_cast<size_t>(s->Width) +
                            static_cast<size_t>(x)];
        };
        const bool tailDown = b.VAlign == pvaTop;
        const int32_t beyond = tailDown ? b.Tip.Y + 2 : b.Tip.Y - 1;
        EXPECT_GT(alpha(b.Tip.X, b.Tip.Y), 200);
        EXPECT_LT(alpha(b.Tip.X, beyond), 64);
        // The middle of the box is paper; the tail's side of the picture beyond the box is not,
        // away from the tail.
        const int32_t boxTop = tailDown ? 0 : 168 - 130;
        EXPECT_GT(alpha(131, boxTop + 65), 240);
        const int32_t farX = b.Tip.X < 131 ? 240 : 20;
        EXPECT_EQ(alpha(farX, tailDown ? 150 : 15), 0);
    }
}

}  // namespace
