// The main form's rules of play beyond laying a piece: layers falling and opening, the end of a
// level, colour groups and score, bonuses, the cat's moods and its magic, and the pause.
#include <gtest/gtest.h>

#include <filesystem>

#include "data/FileFolder.h"
#include "data/KovLog.h"
#include "data/KovRandom.h"
#include "game/Bonuses.h"
#include "platform/Platform.h"
#include "shell/KovGameEngine.h"
#include "support/EngineTest.h"
#include "support/SquareBoard.h"

namespace {

// An effect of one particle that lasts the given seconds.
std::string TimedEffect(const std::string& lifetime) {
    return "<ParticleEffect Name=\"Timed\" Lifetime=\"" + lifetime +
           "\"><Functions/><Morphs/><Particles><Particle Name=\"Dot\"/></Particles>"
           "<ParticleSystems><ParticleSystem Name=\"S\" Template=\"Dot\">"
           "<InitParticles>1</InitParticles></ParticleSystem></ParticleSystems>"
           "</ParticleEffect>";
}
// An effect without a lifetime that ends when its one particle dies after a second.
const char* kDyingEffect =
    "<ParticleEffect Name=\"Dying\" MinParticles=\"0\"><Functions/><Morphs/><Particles>"
    "<Particle Name=\"Dot\"/></Particles><ParticleSystems><ParticleSystem Name=\"S\" "
    "Template=\"Dot\"><InitParticles>1</InitParticles><MaxLifetime>1</MaxLifetime>"
    "</ParticleSystem></ParticleSystems></ParticleEffect>";

TLayer Layer(TIntegers frags, int32_t altitude) {
    TLayer l;
    l.Frags = std::move(frags);
    l.Altitude = altitude;
    l.Open = altitude == 0;
    for (int32_t f : l.Frags) l.PictureMap.push_back({f, 0});
    return l;
}

class PlayRules : public TEngineTest {
  protected:
    SquareBoard board_;

    void SetUp() override {
        KovRandomize(11);
        NewArchive("effects.zxc");
        Add("efCatIdle.xml", TimedEffect("3"));
        Add("efCatFlake.xml", TimedEffect("2"));
        Add("efCatPlay.xml", TimedEffect("4"));
        Add("efCatOtrah.xml", TimedEffect("2"));
        Add("efCatScared.xml", kDyingEffect);
        Add("efCatWalk.xml", TimedEffect("1"));
        Add("efGreenDrop.xml", TimedEffect("0.5"));
        Add("efYellowDrop.xml", TimedEffect("0.5"));
        engine_.Catalogue = board_.c;
        engine_.FrameNow = 10000;
        engine_.Game.Scene = 2;
        engine_.Game.State = gsPlay;
        engine_.Level.NewFishkaPeriod = 5000;
    }

    // Lays a piece of the simple type through the game's own laying.
    int32_t Lay(size_t layer, int32_t f, const char* type, int32_t colour = 0) {
        TFishka p;
        p.FishType = static_cast<uint8_t>(board_.T(type));
        p.Number = colour;
        engine_.Fishkas.push_back(p);
        const auto index = static_cast<int32_t>(engine_.Fishkas.size() - 1);
        engine_.LayFishka(index, static_cast<int32_t>(layer), {f}, {p.FishType},
                          {(f % 3) * 30, 30 + (f / 3) * 30}, TKovGameEngine::lyPiece);
        return index;
    }

    // Frames of 16 ms until the state changes (or 20 s pass).
    void RunWhile(int32_t state) {
        for (int i = 0; i < 1250 && engine_.Game.State == state; ++i) Frame();
    }
    // The effects and the ticks of the states these rules run in (play itself has its own).
    void Frame() {
        engine_.FrameNow += 16;
        const uint32_t now = engine_.FrameNow;
        engine_.TickEffectsTimer(now);
        if (engine_.Game.State == gsLayerFall) engine_.TickLayerFallTimer(now);
        if (engine_.Game.State == gsLevelDone) engine_.TickLevelCompleteTimer(now);
    }
    void FramesFor(int32_t ms) {
        for (int32_t t = 0; t < ms; t += 16) Frame();
    }
};

TEST_F(PlayRules, TheLastPieceOfALayerStartsItsFallWhileOtherLayersStayOpen) {
    TLevel& level = engine_.Level;
    level.Layers = {Layer({0, 1}, 0), Layer({3, 4}, 0), Layer({1, 4}, 1)};
    Lay(0, 0, "0");
    EXPECT_EQ(engine_.Game.State, gsPlay);
    Lay(0, 1, "0");
    EXPECT_EQ(engine_.Game.State, gsLayerFall);
    EXPECT_TRUE(level.Layers[0].Complete);
    EXPECT_FALSE(level.Layers[0].Open);
    EXPECT_EQ(level.FallingLayer, 0);
    EXPECT_TRUE(level.Layers[1].Open);
    // Layer 2 also stands on layer 1, which is not complete.
    EXPECT_FALSE(level.Layers[2].Open);
    EXPECT_EQ(level.JustOpenedLayer, -1);
    ASSERT_EQ(level.Layers[0].FallOffsets.size(), 2u);
    EXPECT_GE(level.Layers[0].FallOffsets[0], 500);

    const uint32_t fallStart = engine_.FrameNow;
    RunWhile(gsLayerFall);
    EXPECT_EQ(engine_.Game.State, gsPlay);
    EXPECT_EQ(level.FallingLayer, -1);
    EXPECT_EQ(engine_.Game.SparkleEnd, -1);
    EXPECT_EQ(level.Layers[0].FallOffsets, (TIntegers{0, 0}));
    // The blocks take about a second, then the sparkle ends 750 ms later.
    EXPECT_GT(engine_.FrameNow - fallStart, 750u);
    EXPECT_EQ(level.NextFishkaTime, static_cast<int32_t>(engine_.FrameNow) + 5000);
    EXPECT_EQ(level.LastActionTime, static_cast<int32_t>(engine_.FrameNow));
    EXPECT_FALSE(level.LevelDone);
}

TEST_F(PlayRules, TheLastLayerEndsTheLevelAndTheBuildingIsRevealedLayerByLayer) {
    TLevel& level = engine_.Level;
    TGame& game = engine_.Game;
    level.Layers = {Layer({0, 1}, 0), Layer({3, 4}, 0), Layer({1, 4}, 1)};
    game.LevelFiles = {"A.xml", "B.xml"};
    game.CatMind = cmgStar;
    Lay(0, 0, "0");
    Lay(0, 1, "0");
    RunWhile(gsLayerFall);
    Lay(1, 3, "0");
    Lay(1, 4, "0");
    EXPECT_TRUE(level.Layers[2].Open);
    EXPECT_EQ(level.JustOpenedLayer, 2);
    RunWhile(gsLayerFall);
    EXPECT_EQ(level.JustOpenedLayer, -1);
    Lay(2, 1, "0");
    Lay(2, 4, "0");
    RunWhile(gsLayerFall);

    EXPECT_EQ(game.State, gsLevelDone);
    EXPECT_TRUE(level.LevelDone);
    EXPECT_EQ(game.LevelIndex, 1);
    EXPECT_EQ(game.LevelsDone, 1);
    EXPECT_EQ(game.CatMind, -1);
    EXPECT_EQ(game.RevealLayer, -2);
    const int32_t doneAt = game.LevelDoneTime;
    EXPECT_EQ(doneAt, static_cast<int32_t>(engine_.FrameNow) + 3000);

    // From the whole building straight to its first layer, then every 500 ms one more, and then
    // the whole building stays (10 s watched).
    std::vector<int32_t> reveals;
    for (int i = 0; i < 625; ++i) {
        const int32_t before = game.RevealLayer;
        Frame();
        if (game.RevealLayer != before) reveals.push_back(game.RevealLayer);
    }
    EXPECT_EQ(reveals, (std::vector<int32_t>{0, 1, 2}));
    // A level is left in the scene: it goes on to the map, not to the scene's finish.
    EXPECT_EQ(game.State, gsLevelDone);
    EXPECT_EQ(game.LevelDoneTime, -1);
}

TEST_F(PlayRules, AFinishedSceneEmptiesTheStack) {
    TGame& game = engine_.Game;
    engine_.Level.Layers = {Layer({0}, 0)};
    game.LevelFiles = {"A.xml"};
    for (int i = 0; i < 3; ++i) {
        TFishka p;
        p.State = fsSteck;
        engine_.Fishkas.push_back(p);
        engine_.Steck.push_back(i);
    }
    Lay(0, 0, "0");
    RunWhile(gsLayerFall);
    RunWhile(gsLevelDone);
    EXPECT_EQ(game.State, gsSceneFinish);
    EXPECT_TRUE(engine_.Steck.empty());
    EXPECT_EQ(engine_.Fishkas.size(), 1u);  // the piece on the board
    EXPECT_TRUE(PieceInvariantFaults(engine_.Catalogue, engine_.Play).empty());
}

TEST_F(PlayRules, AColourGroupOfThreeScores150AndLosesItsColour) {
    Add("efColorBonusScore1.xml", TimedEffect("1"));
    engine_.Level.Layers = {Layer({0, 1, 2, 3, 4, 5, 6, 7, 8}, 0)};
    const int32_t a = Lay(0, 0, "0", 1);
    const int32_t b = Lay(0, 4, "0", 1);  // not a neighbour of 0
    EXPECT_EQ(engine_.Game.Score, 2);
    const int32_t c = Lay(0, 1, "0", 1);  // joins both
    EXPECT_EQ(engine_.Game.Score, 3 + 150);
    EXPECT_EQ(engine_.ScoreLabelText, "153");
    EXPECT_EQ(engine_.Level.LevelScore, 3);  // the group's points are the game's
    for (int32_t p : {a, b, c}) EXPECT_EQ(engine_.Fishkas[static_cast<size_t>(p)].Number, 0);
    // The score text says what the group added.
    const int32_t text = FindScreenEffect(engine_.Game.ScreenEffects, "ScoreColorUp");
    ASSERT_GE(text, 0);
    EXPECT_EQ(engine_.Game.ScreenEffects[static_cast<size_t>(text)].Picture, "+150");
    // Two of another colour score nothing.
    Lay(0, 6, "0", 2);
    Lay(0, 7, "0", 2);
    EXPECT_EQ(engine_.Game.Score, 155);
}

TEST_F(PlayRules, TakingAPieceBackSubtractsExactlyWhatLayingItGave) {
    engine_.Level.Layers = {Layer({0, 1, 2, 3, 4, 5, 6, 7, 8}, 0)};
    engine_.Game.Score = 1000;
    Lay(0, 4, "14");
    EXPECT_EQ(engine_.Game.Score, 1002);
    engine_.TakeFishkaFromLevel(45, 75);
    EXPECT_EQ(engine_.DraggedFishka, 0);
    EXPECT_EQ(engine_.Game.Score, 1000);
    EXPECT_EQ(engine_.Level.LevelScore, 0);
    // A piece laid as a star earned nothing and costs nothing.
    engine_.DraggedFishka = -1;
    engine_.Fishkas[0].State = fsBoard;
    TLayer& l = engine_.Level.Layers[0];
    l.Occupied = {4};
    l.OccupiedTypes = {board_.T("14")};
    l.OccupiedPieces = {0};
    engine_.TakeFishkaFromLevel(45, 75);
    EXPECT_EQ(engine_.Game.Score, 1000);
}

TEST_F(PlayRules, CollectingOneBonusRemovesAllAndTheCatReactsLater) {
    engine_.MakeCatEffects();
    engine_.Level.Layers = {Layer({0, 1, 2, 3, 4, 5, 6, 7, 8}, 0)};
    engine_.Level.Bonuses = {{0, 5, bkSun, 9000}, {0, 4, bkFlake, 9500}};
    Lay(0, 2, "0");
    EXPECT_EQ(engine_.Level.Bonuses.size(), 2u);
    Lay(0, 4, "0");
    EXPECT_TRUE(engine_.Level.Bonuses.empty());
    EXPECT_EQ(engine_.Game.Score, 2 + 100);
    const TCat& cat = engine_.Game.Cat;
    EXPECT_EQ(cat.CatMood, cmIdle);
    EXPECT_EQ(cat.PendingMood, cmFlake);
    EXPECT_EQ(cat.PendingTime, static_cast<int32_t>(engine_.FrameNow) + 1200);
    bool jump = false;
    for (const TSoundEffect& s : engine_.Game.SoundEffects)
        jump |= s.Name == "CatJump.ogg" && s.StartTime == cat.PendingTime;
    EXPECT_TRUE(jump);
    FramesFor(1300);
    EXPECT_EQ(cat.CatMood, cmFlake);
    EXPECT_EQ(cat.PrevMood, cmIdle);
    // The reaction hands back to idle half a second before its effect ends.
    EXPECT_EQ(cat.PendingMood, cmIdle);
    const int32_t back = cat.PendingTime;
    while (static_cast<int32_t>(engine_.FrameNow) <= back) Frame();
    EXPECT_EQ(cat.CatMood, cmIdle);
    EXPECT_NE(engine_.Game.CatMind, -1);
}

TEST_F(PlayRules, TheCurrentMoodsEffectFinishingReturnsTheCatToIdleInTheSameFrame) {
    engine_.MakeCatEffects();
    TCat& cat = engine_.Game.Cat;
    engine_.SetCatMood(cmScared, -1);  // its effect has no lifetime: nothing is scheduled
    EXPECT_EQ(cat.CatMood, cmScared);
    EXPECT_EQ(cat.PendingTime, -1);
    while (cat.CatMood == cmScared && engine_.FrameNow < 20000) {
        Frame();
        const auto& scared = cat.Moods[cmScared - 1];
        // Never a frame with a finished effect of the current mood.
        if (cat.CatMood == cmScared) {
            ASSERT_FALSE(scared && scared->Finished);
        }
    }
    EXPECT_EQ(cat.CatMood, cmIdle);
    EXPECT_LT(engine_.FrameNow, 11100u);
}

TEST_F(PlayRules, IdleStartsAgainWithANewThoughtAndAReactionOnItsWayStillComes) {
    engine_.MakeCatEffects();
    TCat& cat = engine_.Game.Cat;
    engine_.SetCatMood(cmIdle, -1);
    const int32_t first = engine_.Game.CatMind;
    ASSERT_NE(first, -1);
    // Idle lasts 3 s; a bonus collected at 2.5 s schedules a reaction for 3.7 s.
    FramesFor(2500);
    engine_.SetCatMood(cmPlay, 1200);
    FramesFor(600);
    EXPECT_EQ(cat.CatMood, cmIdle);
    EXPECT_NE(engine_.Game.CatMind, first);  // idle came round again with a new thought
    EXPECT_EQ(cat.PendingMood, cmPlay);
    FramesFor(700);
    EXPECT_EQ(cat.CatMood, cmPlay);
}

TEST_F(PlayRules, AReactionWithoutItsEffectFileLeavesTheCatIdle) {
    NewArchive("empty.zxc");
    engine_.MakeCatEffects();
    engine_.SetCatMood(cmFlake, -1);
    EXPECT_EQ(engine_.Game.Cat.CatMood, cmIdle);
}

TEST_F(PlayRules, AfterTheBombMagicTheStackIsEmptyAndNoPieceComesForASecond) {
    for (int i = 0; i < 5; ++i) {
        TFishka p;
        p.State = fsSteck;
        engine_.Fishkas.push_back(p);
        engine_.Steck.push_back(i);
    }
    engine_.Steck[2] = -1;
    engine_.Fishkas.erase(engine_.Fishkas.begin() + 4);
    engine_.Steck[4] = 2;
    engine_.Game.CatMind = cmgBomb;
    engine_.MakeCatMind();
    EXPECT_TRUE(engine_.Steck.empty());
    EXPECT_TRUE(engine_.Fishkas.empty());
    EXPECT_EQ(engine_.Level.NoNewPieceUntil, static_cast<int32_t>(engine_.FrameNow) + 1000);
    EXPECT_EQ(engine_.Game.CatMind, -1);
}

TEST_F(PlayRules, ColourStarAndScoreMagic) {
    TGame& game = engine_.Game;
    game.CatMind = cmgColors;
    engine_.MakeCatMind();
    EXPECT_EQ(engine_.Level.RecolourTime, static_cast<int32_t>(engine_.FrameNow) + 1200);
    // The stack's new colours are shown at once: the screen is redrawn as they change.
    engine_.Level.NoNewPieceUntil = static_cast<int32_t>(engine_.FrameNow) + 100000;
    game.NextBonusCheck = static_cast<int32_t>(engine_.FrameNow) + 100000;
    engine_.FrameNow = static_cast<uint32_t>(engine_.Level.RecolourTime + 1);
    engine_.InvalidRects.clear();
    engine_.TickGamePlayTimer(engine_.FrameNow);
    EXPECT_EQ(engine_.Level.RecolourTime, -1);
    EXPECT_EQ(engine_.InvalidRects, (TRects{{0, 0, 799, 599}}));

    game.CatMind = cmgScore;
    engine_.MakeCatMind();
    EXPECT_TRUE(game.Score == 100 || game.Score == 200 || game.Score == 300) << game.Score;
    EXPECT_EQ(engine_.ScoreLabelText, std::to_string(game.Score));

    for (int i = 0; i < 4; ++i) {
        TFishka p;
        p.State = fsSteck;
        engine_.Fishkas.push_back(p);
        engine_.Steck.push_back(i);
    }
    game.CatMind = cmgStar;
    engine_.MakeCatMind();
    std::vector<int> kinds;
    for (const TFishka& p : engine_.Fishkas) kinds.push_back(p.Kind);
    EXPECT_EQ(kinds, (std::vector<int>{fkStar, fkNormal, fkNormal, fkStar}));

    game.CatMind = cmgDropSection;
    engine_.MakeCatMind();
    EXPECT_EQ(engine_.Level.FreeDiscardUntil, static_cast<int32_t>(engine_.FrameNow) + 20000);
    EXPECT_EQ(game.CatMind, -1);

    // An idle cat without an offer only purrs.
    engine_.MakeCatMind();
    EXPECT_EQ(game.CatMind, -1);
}

TEST_F(PlayRules, RainColoursThePiecesWhenItsDropsLand) {
    engine_.Level.Layers = {Layer({0, 1, 2, 3, 4, 5, 6, 7, 8}, 0)};
    for (int32_t f : {0, 4, 8}) Lay(0, f, "0");
    engine_.Game.CatMind = cmgRain;
    engine_.MakeCatMind();
    EXPECT_EQ(engine_.FindScreenEffect(engine_.Game.ScreenEffects, "Star"), 0);
    for (const TFishka& p : engine_.Fishkas) EXPECT_EQ(p.Number, 0);
    FramesFor(1600);  // the last drop starts at 900 ms and lasts 500
    for (const TFishka& p : engine_.Fishkas) EXPECT_TRUE(p.Number == 1 || p.Number == 2);
    EXPECT_EQ(engine_.FindScreenEffect(engine_.Game.ScreenEffects, "Star"), -1);
    // A drop whose piece has gone colours nothing.
    engine_.SetFishkaNumberCallback("0 1 2");
    engine_.SetFishkaNumberCallback("7 0 2");
    engine_.SetFishkaNumberCallback("garbage");
}

TEST_F(PlayRules, BonusesAndTheCatsOfferSurviveALongPause) {
    engine_.Level.Layers = {Layer({0, 1, 2}, 0)};
    engine_.Level.Bonuses = {{0, 1, bkFlake, 10000}};
    engine_.Level.CatMindTime = 10000;
    engine_.Game.NextBonusCheck = 12000;
    engine_.PauseGameTime();
    for (int i = 0; i < 5000; ++i) clock_->BeginFrame();  // 80 s
    engine_.ResumeGameTime();
    EXPECT_EQ(engine_.Level.Bonuses[0].BirthTime, 90000);
    EXPECT_EQ(engine_.Level.CatMindTime, 90000);
    EXPECT_EQ(engine_.Game.NextBonusCheck, 92000);
}

}  // namespace
