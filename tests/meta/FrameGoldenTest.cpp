// Whole frames of the game, drawn with the built archive's own pictures, level and effects and
// compared pixel by pixel with stored pictures: the first level while its scene scrolls in, in
// play with pieces on the board, in the stack and in the hand, while a layer falls, the cat idle
// with its offer and on its way into a reaction, the map and the title.
// After a deliberate change of the drawing or of the content, run with ZV_UPDATE_GOLDEN=1 and look
// at the new pictures in tests/meta/golden/ before committing them.
#include <string>
#include <vector>

#include "DrawTestSupport.h"
#include "data/KovRandom.h"
#include "game/Bonuses.h"
#include "game/Stack.h"
#include "support/GoldenPicture.h"

namespace {

class FrameGolden : public DrawTest, public ::testing::WithParamInterface<int32_t> {
  protected:
    void SetUp() override {
        DrawTest::SetUp();
        // Every random draw of the frame (plates, particles) the same whatever ran before.
        KovRandomize(3);
        // The working archive the build made, which a level load opens again.
        UseBuiltArchive(e, dir_);
        AttachFrame(e, GetParam());
        LoadBuiltContent(e);
        e.Game.LevelFiles = {"Level1_1.xml", "Level1_2.xml", "Level1_3.xml"};
        e.Game.LevelIndex = 0;
        ASSERT_TRUE(e.LoadLevelFromXML("Level1_1.xml"));
        e.MakeSceneBack();
        e.MousePos = e.PrevMousePos = {420, 330};
    }

    // Frames at 16 ms steps: the effects run as in the game.
    void Frames(int32_t n) {
        for (int32_t i = 0; i < n; ++i) {
            e.FrameNow += 16;
            e.TickEffectsTimer(e.FrameNow);
            e.DrawScene();
            e.PrevMousePos = e.MousePos;
            e.RedrawRects.clear();
            e.InvalidRects.clear();
        }
    }

    // A piece in the hand under the pointer, and a bonus sign on the ground layer.
    void HoldAPieceBesideABonus() {
        TFishka hand;
        hand.FishType = 12;
        hand.State = fsHand;
        hand.X = 420 - 27;
        hand.Y = 330 - 25;
        e.Fishkas.push_back(hand);
        e.DraggedFishka = static_cast<int32_t>(e.Fishkas.size()) - 1;
        e.Level.Bonuses = {{0, e.Level.Layers[0].Frags[1], bkSun, -1}};
    }

    // An empty board in play with the cat, idle, at the level's cat point.
    void PlayWithTheCatAtItsPoint() {
        e.Game.State = gsPlay;
        e.Level.ScrollX = e.Level.ScrollEnd;
        e.Steck.assign(16, -1);
        e.Level.NewFishkaPeriod = 7000;
        e.Level.NextFishkaTime = static_cast<int32_t>(e.FrameNow) + 3000;
        e.MakeCatEffects();
        e.Game.Cat.X = e.Level.CatPoint.X;
        e.Game.Cat.Y = e.Level.CatPoint.Y;
    }

    void ExpectGolden(const std::string& what) {
        const std::string name = what + "-" + std::to_string(GetParam()) + ".png";
        const std::string golden = std::string(ZV_TEST_DATA_DIR) + "/golden/" + name;
        // Drawn into the scratch folder, which a failure keeps.
        const std::string shot = (dir_ / name).string();
        e.SurfEngine->SaveSurfaceAsPng("MemorySurface", shot);
        ExpectGoldenPicture(shot, golden);
    }
};

TEST_P(FrameGolden, TheSceneScrollingInBeforeTheLevel) {
    e.Game.State = gsLevelIntro;
    e.Level.ScrollX = e.Level.ScrollEnd > 200 ? e.Level.ScrollEnd - 200 : 0;
    e.Level.ScrollStartTime = static_cast<int32_t>(e.FrameNow) + 100000;
    e.InvalidateWholeScreen();
    Frames(3);
    ExpectGolden("LevelIntro");
}

TEST_P(FrameGolden, PlayWithPiecesOnTheBoardInTheStackAndInTheHand) {
    e.Game.State = gsPlay;
    e.Level.ScrollX = e.Level.ScrollEnd;
    e.Steck.assign(16, -1);
    for (int32_t a : {0, 1, 2, 3}) {
        TFishka piece;
        piece.FishType = static_cast<uint8_t>(3 + 7 * a);
        piece.Number = a % 3;
        piece.State = fsSteck;
        e.Fishkas.push_back(piece);
        e.Steck[static_cast<size_t>(a)] = static_cast<int32_t>(e.Fishkas.size()) - 1;
    }
    HoldAPieceBesideABonus();
    e.Level.NewFishkaPeriod = 7000;
    e.Level.NextFishkaTime = static_cast<int32_t>(e.FrameNow) + 3000;
    e.DrawGameStateBackground();
    Frames(3);
    ExpectGolden("Play");
}

TEST_P(FrameGolden, ALayerFallingAway) {
    TLayer& ground = e.Level.Layers[0];
    ground.Open = false;
    ground.Complete = true;
    ground.FallOffsets.assign(ground.PictureMap.size(), 0);
    for (size_t i = 0; i < ground.FallOffsets.size(); ++i)
        ground.FallOffsets[i] = static_cast<int32_t>(40 + 30 * i);  // on their way down
    e.Level.FallingLayer = 0;
    e.Level.JustOpenedLayer = 1;
    e.Level.Layers[1].Open = true;
    e.Game.State = gsLayerFall;
    e.Level.ScrollX = e.Level.ScrollEnd;
    e.Steck.assign(16, -1);
    e.Level.NewFishkaPeriod = 7000;
    e.Level.NextFishkaTime = static_cast<int32_t>(e.FrameNow) + 1000;
    e.DrawGameStateBackground();
    Frames(3);
    ExpectGolden("LayerFall");
}

TEST_P(FrameGolden, TheBombMagicAQuarterOfASecondAfterItsCast) {
    PlayWithTheCatAtItsPoint();
    for (int32_t a : {0, 1, 2, 3, 4, 5}) {
        TFishka piece;
        piece.FishType = static_cast<uint8_t>(2 + 5 * a);
        piece.Number = a % 3;
        piece.State = fsSteck;
        const TPoint slot = SlotPosition(a);
        piece.X = slot.X;
        piece.Y = slot.Y;
        e.Fishkas.push_back(piece);
        e.Steck[static_cast<size_t>(a)] = static_cast<int32_t>(e.Fishkas.size()) - 1;
    }
    e.DrawGameStateBackground();
    Frames(3);
    e.Game.CatMind = cmgBomb;
    e.MakeCatMind();
    // The pieces wait in their places with their pictures; the explosions draw no picture.
    int32_t explosions = 0, waiting = 0;
    for (const TPartEffect& entry : e.Game.ScreenEffects) {
        if (entry.Name == "BombFishka") {
            EXPECT_EQ(entry.Picture, "");
            ++explosions;
        } else if (entry.Name == "Fishka") {
            EXPECT_TRUE(entry.Picture.ends_with(".png")) << entry.Picture;
            ++waiting;
        }
    }
    EXPECT_EQ(explosions, 6);
    EXPECT_EQ(waiting, 5);  // the first explodes at once
    Frames(16);
    ExpectGolden("BombMagic");
}

// Pieces waiting in the stack, with a bomb in slot 2 and a piece of four cells at the top.
void FillTheStack(TKovGameEngine& e) {
    e.Steck.assign(16, -1);
    auto add = [&](uint8_t type, int32_t colour, uint8_t kind, std::initializer_list<int> slots) {
        TFishka piece;
        piece.FishType = type;
        piece.Number = colour;
        piece.Kind = kind;
        piece.State = fsSteck;
        e.Fishkas.push_back(piece);
        for (int slot : slots)
            e.Steck[static_cast<size_t>(slot)] = static_cast<int32_t>(e.Fishkas.size()) - 1;
    };
    add(3, 0, fkNormal, {0});
    add(10, 1, fkNormal, {1});
    add(0, 0, fkBomb, {2});
    add(17, 2, fkNormal, {3});
    for (int slot = 4; slot < 12; ++slot)
        add(static_cast<uint8_t>(slot), slot % 3, fkNormal, {slot});
    int complex = -1;
    for (size_t t = 0; t < e.Catalogue.CompFishkaTypes.size() && complex < 0; ++t)
        if (e.Catalogue.CompFishkaTypes[t].Count == 4) complex = static_cast<int>(t);
    ASSERT_GE(complex, 0);
    add(static_cast<uint8_t>(complex), 0, fkNormal, {12, 13, 14, 15});
}

TEST_P(FrameGolden, AFullStackWithABombAndAFourCellPieceOnItsHolder) {
    PlayWithTheCatAtItsPoint();
    FillTheStack(e);
    if (HasFatalFailure()) return;
    e.DrawGameStateBackground();
    Frames(10);
    ExpectGolden("FullStack");
}

TEST_P(FrameGolden, AWindowOverPlayKeepsTheStackTheBarTheBonusAndTheHeldPiece) {
    PlayWithTheCatAtItsPoint();
    FillTheStack(e);
    if (HasFatalFailure()) return;
    HoldAPieceBesideABonus();
    e.Level.NextFishkaTime = static_cast<int32_t>(e.FrameNow) + 3000;
    // As the game menu opens: the clock stops, the window lies over the board.
    e.PauseGameTime();
    e.Game.SavedState = gsPlay;
    e.Game.State = gsWindow;
    e.DrawGameStateBackground();
    Frames(10);
    ExpectGolden("WindowOverPlay");
}

TEST_P(FrameGolden, TheBoardHalfFadedInBeforePlay) {
    e.Game.State = gsLevelReady;
    e.Level.ScrollX = e.Level.ScrollEnd;
    e.Game.ReadyTime = static_cast<int32_t>(e.FrameNow) + 48 + kReadyPause / 2;
    e.MakeCatEffects();
    e.Game.Cat.X = e.Level.CatPoint.X;
    e.Game.Cat.Y = e.Level.CatPoint.Y;
    e.InvalidateWholeScreen();
    Frames(3);
    ExpectGolden("BoardFadingIn");
}

TEST_P(FrameGolden, TheIdleCatOffersItsMagicInTheBubble) {
    PlayWithTheCatAtItsPoint();
    e.Game.CatMind = cmgStar;
    e.Level.CatMindTime = static_cast<int32_t>(e.FrameNow) - 5000;
    e.DrawGameStateBackground();
    Frames(20);
    ExpectGolden("CatIdle");
}

TEST_P(FrameGolden, TheCatHalfwayFromIdleIntoAReaction) {
    PlayWithTheCatAtItsPoint();
    e.DrawGameStateBackground();
    Frames(20);
    e.SetCatMood(cmScared, -1);
    Frames(16);  // 256 ms of the half second: both moods at about half strength
    ExpectGolden("CatCrossFade");
}

TEST_P(FrameGolden, TheMapWithThePathDoneSoFar) {
    e.Game.State = gsMap;
    e.Game.LevelsDone = 4;
    e.InvalidateWholeScreen();
    Frames(3);
    ExpectGolden("Map");
}

TEST_P(FrameGolden, TheTitleWithTheFishSwimmingUpTheBrook) {
    e.Game.State = gsTitle;
    e.LoadCatSurfaces();
    e.MakeCatEffects();
    e.Game.GameStartTime = static_cast<int32_t>(e.FrameNow);
    e.MakeUndercatFishes();
    e.MousePos = e.PrevMousePos = {700, 60};
    e.InvalidateWholeScreen();
    // A second and a half: fish all along the brook, bubbles on their way up.
    for (int32_t i = 0; i < 90; ++i) {
        e.FrameNow += 16;
        e.TickEffectsTimer(e.FrameNow);
        e.TickTitleTimer(e.FrameNow);
        e.DrawScene();
        e.PrevMousePos = e.MousePos;
        e.RedrawRects.clear();
        e.InvalidRects.clear();
    }
    ExpectGolden("Title");
}

INSTANTIATE_TEST_SUITE_P(PixelModes, FrameGolden, ::testing::Values(32, 16),
                         [](const auto& info) { return std::to_string(info.param) + "Bits"; });

}  // namespace
