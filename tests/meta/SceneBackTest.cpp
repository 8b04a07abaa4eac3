// The scene behind the board (finished levels drawn onto the scene picture, their effects), the
// finish swing and the map's path points.
#include <string>
#include <vector>

#include "DrawTestSupport.h"

namespace {

class SceneBack : public DrawTest {
  protected:
    void SetUp() override {
        DrawTest::SetUp();
        Picture("Back.png", 1000, 600, 0x11);
        Picture("Block.png", 6, 6, 0x12);
        Picture("ShadowOreol.png", 6, 6, 0x13);
        Picture("CubicPlate0.png", 6, 6, 0x14);
        Picture("Dot.png", 10, 10, 0x80);
        e.CalcPictureOffsets();
        e.Level.BackPicture = "Back.png";
        Add("efDot.xml", OneParticleEffect("Dot.png"));
        // A finished level: one block on frag 4 at the ground, its picture moved by (1, 2), the
        // scene picture shifted 100 pixels, and a background effect.
        const std::string level =
            "<ZorvanTrip_Level><BackPicture x=\"100\">Back.png</BackPicture><PictureMap>"
            "<Picture dx=\"1\" dy=\"2\">Block.png</Picture></PictureMap><LevelEffects>"
            "<Effect Name=\"Sea\" Filename=\"efDot.xml\" x=\"50\" y=\"60\"/></LevelEffects>"
            "<Layers><Layer Altitude=\"0\"><Frags>4</Frags><PictureMap><Pic frag=\"4\" "
            "type=\"0\"/></PictureMap></Layer></Layers></ZorvanTrip_Level>";
        Add("L1.xml", level);
        Add("L2.xml", level);
        e.Game.LevelFiles = {"L1.xml", "L2.xml", "L3.xml"};
    }
};

TEST_F(SceneBack, AtASceneFirstLevelTheSceneIsOnlyTheBackPicture) {
    e.Game.LevelIndex = 0;
    e.MakeSceneBack();
    ASSERT_EQ(e.SurfEngine->GetSurfaceSize("SceneBack"), (TPoint{1000, 600}));
    EXPECT_EQ(Count("SceneBack", 0x11), 1000 * 600);
}

TEST_F(SceneBack, FinishedLevelsLeaveTheirBlocksAndShadowsOnTheScene) {
    e.Game.LevelIndex = 1;
    e.MakeSceneBack();
    // Frag 4's anchor is (30, 60); the level lies 100 pixels further on the scene.
    EXPECT_EQ(At("SceneBack", 30 + 100 - 1 - 5, 60 - 2 - 25 - 5), 0x12);
    EXPECT_EQ(At("SceneBack", 30 + 100 - 5, 60 - 5), 0x13);
    EXPECT_EQ(Count("SceneBack", 0x12), 36);
    // A level missing from the archive ends the rebuilding and keeps what was drawn.
    e.Game.LevelIndex = 3;
    e.MakeSceneBack();
    EXPECT_EQ(Count("SceneBack", 0x12), 36);
}

TEST_F(SceneBack, ABackgroundEffectOfFinishedLevelsIsAddedOnce) {
    e.Game.LevelIndex = 2;
    e.MakeSceneEffects();
    ASSERT_EQ(e.Level.LevelEffects.size(), 1u);
    EXPECT_EQ(e.Level.LevelEffects[0].Name, "Sea");
    EXPECT_EQ(e.Level.LevelEffects[0].X, 50);
    EXPECT_TRUE(e.Level.LevelEffects[0].Scrollable);
    EXPECT_EQ(e.Level.LevelEffects[0].Bounds, (TRect{5, 30, 794, 595}));
    e.MakeSceneEffects();
    EXPECT_EQ(e.Level.LevelEffects.size(), 1u);
}

TEST_F(SceneBack, TheFinishSwingTurnsAtBothEndsAndANarrowSceneStaysPut) {
    e.Game.State = gsSceneFinish;
    e.Level.ScrollEnd = 205;
    e.Level.PanDirection = 1;
    uint32_t now = 50000;
    std::vector<int32_t> seen;
    for (int i = 0; i < 6; ++i, now += 30) {
        e.TickSceneFinish(now);
        seen.push_back(e.Level.ScrollEnd);
    }
    // 1000 - 791 = 209 is the end.
    EXPECT_EQ(seen, (std::vector<int32_t>{207, 209, 209, 207, 205, 203}));
    e.TickSceneFinish(now - 10);  // sooner than 30 ms after the last step: nothing
    EXPECT_EQ(e.Level.ScrollEnd, 203);
    EXPECT_EQ(e.InvalidRects, (TRects{{0, 0, 799, 599}}));

    Picture("Narrow.png", 780, 600, 0x15);
    e.Level.BackPicture = "Narrow.png";
    for (int i = 0; i < 4; ++i, now += 30) {
        e.TickSceneFinish(now);
        EXPECT_EQ(e.Level.ScrollEnd, 0);
    }
}

TEST_F(SceneBack, WithMoreFinishedLevelsThanPathPointsEveryPointIsDoneAndTheCatStays) {
    Picture("MapPoint.png", 4, 4, 0x31);
    Picture("MapPointDone.png", 4, 4, 0x32);
    Picture("MapPointNow.png", 4, 4, 0x33);
    e.CalcMapPointOffsets();
    Add("PathPoints.xml",
        "<PathPoints><P x=\"100\" y=\"100\" Big=\"true\"/><P x=\"200\" y=\"100\"/>"
        "<P x=\"300\" y=\"100\"/></PathPoints>");
    e.LoadPathPoints();
    ASSERT_EQ(e.Map.PathPoints.size(), 3u);
    EXPECT_TRUE(e.Map.PathPoints[0].Big);
    Add("efMapCat.xml", OneParticleEffect("Dot.png"));
    e.Game.MapCatEffect = e.LoadEffectFile("efMapCat.xml");

    const std::string t = "MemoryBufer";
    e.Game.LevelsDone = 1;
    e.DrawPathPoint(t);
    EXPECT_EQ(At(t, 98, 98), 0x32);
    EXPECT_EQ(At(t, 198, 98), 0x33);
    EXPECT_EQ(At(t, 298, 98), 0x31);
    EXPECT_EQ(e.Game.MapCatEffect->System(0)->Position.X, 200);

    e.Game.LevelsDone = 5;
    e.DrawPathPoint(t);
    EXPECT_EQ(Count(t, 0x32), 48);
    EXPECT_EQ(e.Game.MapCatEffect->System(0)->Position.X, 200);
}

}  // namespace
