// The developer keys that need no window: on only with the build's developer code.
#include "BuildConfig.h"
#include "DrawTestSupport.h"
#include "game/Bonuses.h"
#include "support/Files.h"

namespace {

// Takes DrawTest's headless form as it is; these keys need no window, only FormKeyDown.
class DeveloperKeys : public DrawTest {};

TEST_F(DeveloperKeys, WorkOnlyWithTheDeveloperCode) {
    // DebugMode is not yet the developer code, so Page Down leaves FishSpeed at 100.
    e.FormKeyDown(vkNext, 0);
    EXPECT_EQ(e.Title.FishSpeed, 100.0);
    e.DebugMode = ZV_DEVELOPER_CODE;
    // With the developer code, two presses of vkNext and one of vkPrior must net 110.
    e.FormKeyDown(vkNext, 0);
    e.FormKeyDown(vkNext, 0);
    e.FormKeyDown(vkPrior, 0);
    EXPECT_EQ(e.Title.FishSpeed, 110.0);
}

TEST_F(DeveloperKeys, F9ListsEverySurfaceWithItsSizeAndTheTotal) {
    e.DebugMode = ZV_DEVELOPER_CODE;
    // AppPath is the scratch folder with a trailing slash, and the test reads CurrentSurfaces.log
    // from that folder.
    e.AppPath = dir_.string() + "/";
    Picture("Dot.png", 10, 20, 1);
    e.FormKeyDown(vkF1 + 8, 0);
    const std::string text = ReadWholeFile(dir_ / "CurrentSurfaces.log");
    // Dot.png is 10 by 20 at 4 bytes a pixel, so 800 bytes, written after two spaces with a CRLF
    // line end. The total adds the four 800 by 600 frame surfaces at 1,920,000 bytes each, giving
    // 7,680,800.
    EXPECT_NE(text.find("Dot.png  800\r\n"), std::string::npos) << text;
    // The four frame surfaces and the picture.
    EXPECT_NE(text.find("Total surfaces size: " + std::to_string(4 * 800 * 600 * 4 + 800)),
              std::string::npos);
}

// Ctrl+F2 is vkF1 + 1 with ssCtrl. It must do nothing on the title or without Ctrl.
TEST_F(DeveloperKeys, CtrlF2CompletesTheFirstOpenLayerInPlayAndOpensTheNext) {
    e.DebugMode = ZV_DEVELOPER_CODE;
    TLayer ground, above;
    ground.Open = true;
    ground.Frags = {3, 4};
    ground.PictureMap = {{3, 0}, {4, 0}};
    above.Altitude = 1;
    above.Frags = {4};
    e.Level.Layers = {ground, above};
    e.Game.State = gsTitle;
    e.FormKeyDown(vkF1 + 1, ssCtrl);
    EXPECT_FALSE(e.Level.Layers[0].Complete) << "only in play";
    e.Game.State = gsPlay;
    e.FormKeyDown(vkF1 + 1, 0);
    EXPECT_FALSE(e.Level.Layers[0].Complete) << "only with Ctrl";
    e.FormKeyDown(vkF1 + 1, ssCtrl);
    // In play it completes the open ground layer, makes it the falling one and opens the layer
    // above, whose only fragment lies on the ground's fragment 4.
    EXPECT_EQ(e.Game.State, gsLayerFall);
    EXPECT_TRUE(e.Level.Layers[0].Complete);
    EXPECT_EQ(e.Level.FallingLayer, 0);
    EXPECT_TRUE(e.Level.Layers[1].Open);
    EXPECT_EQ(e.Level.JustOpenedLayer, 1);
    // Each fragment of the completed layer gets a fall offset from 500 up to, but not including,
    // 700.
    for (int32_t offset : e.Level.Layers[0].FallOffsets) {
        EXPECT_GE(offset, 500);
        EXPECT_LT(offset, 700);
    }
}

// Ctrl+F3 (vkF1 + 2) makes the next piece due at FrameNow, which is 10000 from the fixture.
TEST_F(DeveloperKeys, CtrlF3F10AndF11BringTheNextPieceAndTheCatsOfferForwardInPlay) {
    e.DebugMode = ZV_DEVELOPER_CODE;
    e.Game.State = gsTitle;
    e.Level.NextFishkaTime = 20000;
    e.FormKeyDown(vkF1 + 2, ssCtrl);
    EXPECT_EQ(e.Level.NextFishkaTime, 20000) << "only in play";
    e.Game.State = gsPlay;
    e.FormKeyDown(vkF1 + 2, 0);
    EXPECT_EQ(e.Level.NextFishkaTime, 20000) << "only with Ctrl";
    e.FormKeyDown(vkF1 + 2, ssCtrl);
    EXPECT_EQ(e.Level.NextFishkaTime, 10000) << "due now";

    // The idle cat offers anew, now; a cat in a reaction does not.
    e.Game.Cat.CatMood = cmFlake;
    // Ctrl+F10 (vkF1 + 9) leaves CatMind at -1, meaning no offer, while the cat is in a reaction
    // such as cmFlake.
    e.FormKeyDown(vkF1 + 9, ssCtrl);
    EXPECT_EQ(e.Game.CatMind, -1);
    e.Game.Cat.CatMood = cmIdle;
    e.FormKeyDown(vkF1 + 9, ssCtrl);
    EXPECT_GE(e.Game.CatMind, 0);
    EXPECT_EQ(e.Level.CatMindTime, 10000);
    // The offer lapses a second from now.
    e.FormKeyDown(vkF1 + 10, ssCtrl);
    // Ctrl+F11 makes the offer end at FrameNow + 1000, so CatMindTime plus kCatMindLifetime is
    // 11000.
    EXPECT_EQ(e.Level.CatMindTime + kCatMindLifetime, 11000);
}

}  // namespace
