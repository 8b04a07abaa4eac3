/*
 * Checks how TKovGameEngine shifts its time stamps across a pause, and how TickTimer moves the
 * level intro, ready and play states, with the engine driven by hand on a virtual clock. Each test
 * sets fields of Level and Game directly, calls the pause, tick or focus methods, and reads the
 * fields back. The clock moves only when Advance calls BeginFrame, so every elapsed time is a
 * multiple of 16 ms.
 */
#include <gtest/gtest.h>

#include "platform/Platform.h"
#include "shell/KovGameEngine.h"

namespace {

// An engine on the headless back end with a virtual clock stepping 16 ms a frame.
class EngineFixture : public ::testing::Test {
  protected:
    // Members are built in declaration order, so platform_ and clock_ must stay above engine_,
    // which takes references to both.
    std::unique_ptr<IKovPlatform> platform_ = CreateHeadlessPlatform();
    std::unique_ptr<IKovClock> clock_ = CreateVirtualClock(16);
    TKovGameEngine engine_{*platform_, *clock_, TKovStartOptions{}};

    // Each BeginFrame moves the virtual clock 16 ms, so Advance(n) passes 16*n ms.
    void Advance(int frames) {
        for (int i = 0; i < frames; ++i) clock_->BeginFrame();
    }
    uint32_t Now() const { return clock_->TickCount(); }
};

using GameClock = EngineFixture;

TEST_F(GameClock, PauseMovesTheRunningStampsLaterByExactlyThePause) {
    TLevel& level = engine_.Level;
    level.DiscardCooling = true;
    level.DiscardReadyTime = 20000;
    level.NextFishkaTime = 21000;
    level.LastActionTime = 19000;
    engine_.PauseGameTime();
    Advance(100);             // 1600 ms
    engine_.PauseGameTime();  // a second pause call does not restart the pause
    Advance(25);              // 400 ms more
    engine_.ResumeGameTime();
    // The pause lasted 100+25 frames, which is 2000 ms, so each stamp moves up by 2000: 20000 to
    // 22000, 21000 to 23000, and 19000 to 21000.
    EXPECT_EQ(level.DiscardReadyTime, 22000);
    EXPECT_EQ(level.NextFishkaTime, 23000);
    EXPECT_EQ(level.LastActionTime, 21000);
    EXPECT_FALSE(engine_.GamePaused);
    engine_.ResumeGameTime();  // not paused: nothing moves
    EXPECT_EQ(level.NextFishkaTime, 23000);
}

TEST_F(GameClock, DiscardSlotThatIsNotCoolingKeepsItsStamp) {
    engine_.Level.DiscardCooling = false;
    engine_.Level.DiscardReadyTime = 5000;
    engine_.Level.NextFishkaTime = 6000;
    engine_.PauseGameTime();
    Advance(10);
    engine_.ResumeGameTime();
    // 10 frames are 160 ms: the discard stamp that is not cooling stays at 5000, while
    // NextFishkaTime goes from 6000 to 6160.
    EXPECT_EQ(engine_.Level.DiscardReadyTime, 5000);
    EXPECT_EQ(engine_.Level.NextFishkaTime, 6160);
}

TEST_F(GameClock, StampsThatAreNoneStayNone) {
    engine_.Level.NextFishkaTime = -1;
    engine_.Level.LastActionTime = -1;
    engine_.PauseGameTime();
    Advance(10);
    engine_.ResumeGameTime();
    // -1 marks a stamp with no time, and the 160 ms shift leaves it at -1.
    EXPECT_EQ(engine_.Level.NextFishkaTime, -1);
    EXPECT_EQ(engine_.Level.LastActionTime, -1);
}

TEST_F(GameClock, PlayTickResumesAPausedClock) {
    engine_.Game.State = gsPlay;
    engine_.Level.LevelDone = true;  // no level to deal pieces for: only the clock counts here
    engine_.Level.NextFishkaTime = static_cast<int32_t>(Now()) + 500;
    engine_.PauseGameTime();
    Advance(50);  // 800 ms in a window
    // In gsPlay, TickTimer ends the pause itself and moves NextFishkaTime by the 800 ms paused, so
    // it is again 500 ms after the current time.
    engine_.TickTimer(Now());
    EXPECT_FALSE(engine_.GamePaused);
    EXPECT_EQ(engine_.Level.NextFishkaTime, static_cast<int32_t>(Now()) + 500 - 0);
}

using StateTicks = EngineFixture;

TEST_F(StateTicks, IntroScrollsEightPixelsEvery17MsOnceItsStartHasPassed) {
    engine_.Game.State = gsLevelIntro;
    engine_.Level.ScrollX = 0;
    engine_.Level.ScrollEnd = 24;
    const int32_t start = static_cast<int32_t>(Now()) + 16;
    engine_.Level.ScrollStartTime = start;
    engine_.FrameNow = Now();
    // ScrollStartTime is 16 ms ahead of FrameNow, so this tick leaves ScrollX at 0.
    engine_.TickTimer(engine_.FrameNow);  // start not passed yet
    EXPECT_EQ(engine_.Level.ScrollX, 0);
    for (int i = 0; i < 3; ++i) {
        // Ticks at start+1, start+18 and start+35 each add 8 pixels, giving 8, 16 and then 24,
        // which equals ScrollEnd.
        engine_.FrameNow = static_cast<uint32_t>(start + 1 + 17 * i);
        engine_.TickTimer(engine_.FrameNow);
        EXPECT_EQ(engine_.Level.ScrollX, 8 * (i + 1));
    }
    // The scroll invalidates the whole 800 by 600 screen as a single rectangle.
    EXPECT_EQ(engine_.InvalidRects, (TRects{TRect{0, 0, 799, 599}}));
}

TEST_F(StateTicks, ArrivedIntroWaitsReadyThenPlays) {
    engine_.Game.State = gsLevelIntro;
    engine_.Game.Scene = 2;
    engine_.Level.ScrollX = 40;
    engine_.Level.ScrollEnd = 40;
    engine_.FrameNow = Now();
    // ScrollX already equals ScrollEnd, so this tick switches to gsLevelReady and sets ReadyTime
    // to 990 ms after FrameNow.
    engine_.TickTimer(engine_.FrameNow);
    EXPECT_EQ(engine_.Game.State, gsLevelReady);
    EXPECT_EQ(engine_.Level.LastActionTime, static_cast<int32_t>(engine_.FrameNow));
    EXPECT_EQ(engine_.Game.ReadyTime, static_cast<int32_t>(engine_.FrameNow) + 990);

    engine_.FrameNow += 990;  // not yet: the ready time must be earlier than now
    engine_.TickTimer(engine_.FrameNow);
    EXPECT_EQ(engine_.Game.State, gsLevelReady);
    engine_.FrameNow += 1;
    engine_.TickTimer(engine_.FrameNow);
    EXPECT_EQ(engine_.Game.State, gsPlay);
}

TEST_F(StateTicks, SecondLevelOfFirstSceneGoesToItsHintWindow) {
    struct {
        int32_t LevelIndex;
        int32_t State;
        int32_t TutorialStep;
    } cases[] = {{0, gsPlay, 1}, {1, gsWindow, 0}, {2, gsPlay, 1}, {3, gsPlay, 0}};
    // In scene 1, only level index 1 goes to gsWindow, with TutorialStep left at 0. Indexes 0 and
    // 2 play and set step 1, and index 3 plays with step 0.
    for (const auto& c : cases) {
        engine_.Game.State = gsLevelReady;
        engine_.Game.Scene = 1;
        engine_.Game.LevelIndex = c.LevelIndex;
        engine_.Game.TutorialStep = 0;
        // A ReadyTime of 0 is already past, so every tick leaves gsLevelReady.
        engine_.Game.ReadyTime = 0;
        engine_.FrameNow = Now();
        engine_.TickTimer(engine_.FrameNow);
        EXPECT_EQ(engine_.Game.State, c.State) << c.LevelIndex;
        EXPECT_EQ(engine_.Game.TutorialStep, c.TutorialStep) << c.LevelIndex;
    }
}

TEST_F(StateTicks, LosingTheFocusDuringPlayOpensTheMenuAndStopsTheClock) {
    engine_.Game.State = gsPlay;
    // In gsPlay, losing focus keeps the state in SavedState, opens the menu window and pauses the
    // clock.
    engine_.AppDeactivate();
    EXPECT_EQ(engine_.Game.State, gsWindow);
    EXPECT_EQ(engine_.Game.SavedState, gsPlay);
    EXPECT_TRUE(engine_.GamePaused);
    engine_.AppActivate();
    EXPECT_EQ(engine_.Game.State, gsWindow);  // stays in the menu until the player resumes
}

TEST_F(StateTicks, LosingTheFocusElsewhereOnlyPausesTheClock) {
    engine_.Game.State = gsTitle;
    engine_.AppDeactivate();
    EXPECT_EQ(engine_.Game.State, gsTitle);
    EXPECT_TRUE(engine_.GamePaused);
}

}  // namespace
