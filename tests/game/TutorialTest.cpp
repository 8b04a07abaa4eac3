// The first scene's tutorial lets only the piece it names be taken from the stack.
#include <gtest/gtest.h>

#include "game/Tutorial.h"

TEST(Tutorial, TakingFromTheStackFollowsTheStepTheTutorialIsAt) {
    struct TCase {
        int32_t Scene, Level, Step;
        bool Slot0, Slot1;
        bool Allowed;
        int32_t NextStep;
        bool HideHints, Unlock;
    };
    const TCase cases[] = {
        {1, 0, 1, true, false, true, 2, false, false},    // the named first slot
        {1, 0, 1, false, true, false, -1, false, false},  // any other piece is refused
        {1, 0, 3, false, true, true, 4, false, false},
        {1, 0, 3, true, false, false, -1, false, false},
        {1, 0, 7, false, false, true, 8, true, false},    // the last hint goes with any piece
        {1, 0, 5, false, false, true, -1, false, false},  // steps without a rule change nothing
        {1, 1, 2, true, false, true, 100, true, true},
        {1, 1, 1, false, false, false, -1, false, false},
        {1, 1, 3, false, false, true, -1, false, false},
        {1, 2, 1, false, false, true, -1, false, false},  // the third level names no slot
        {2, 0, 1, false, false, true, -1, false, false},  // no tutorial after the first scene
    };
    for (const TCase& c : cases) {
        TGame game;
        game.Scene = c.Scene;
        game.LevelIndex = c.Level;
        game.TutorialStep = c.Step;
        const TTutorialTake gate = TutorialTakeGate(game, c.Slot0, c.Slot1);
        SCOPED_TRACE(testing::Message() << "scene " << c.Scene << " level " << c.Level << " step "
                                        << c.Step << " slot0 " << c.Slot0);
        EXPECT_EQ(gate.Allowed, c.Allowed);
        EXPECT_EQ(gate.NextStep, c.NextStep);
        EXPECT_EQ(gate.HideHints, c.HideHints);
        EXPECT_EQ(gate.Unlock, c.Unlock);
    }
}
