#pragma once
// The first scene's tutorial: what it allows while it leads the player step by step.
#include <cstdint>

#include "game/GameTypes.h"

// What the tutorial says to taking a piece from the stack: in its first level it names the slot
// to take from at steps 1 and 3, in its second level at steps 1 and 2.
struct TTutorialTake {
    bool Allowed = true;
    int32_t NextStep = -1;  // the step it moves on to, -1 unchanged
    bool HideHints = false;
    bool Unlock = false;  // the held piece may be put back or discarded again
};
TTutorialTake TutorialTakeGate(const TGame& game, bool fromSlot0, bool fromSlot1);
