#pragma once
// The main form set up from the built archive as a level needs it (catalogue, play parameters,
// effects, the stack's pictures), headless with the virtual clock: the monkey's and the pause
// tests' fixture.
#include <cstdint>

#include "support/EngineTest.h"

class ContentEngine : public TEngineTest {
  protected:
    ContentEngine() : TEngineTest(HeadlessOptions()) {}
    void SetUp() override;

    // One frame of the game, advanced by the virtual clock.
    void Frame(int32_t steps = 1);

    // Loads the scene, starts its level and lets the intro run until play begins.
    bool Start(int32_t scene, int32_t index);
};
