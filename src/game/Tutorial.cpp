/*
 * Decides whether the tutorial lets the player take a piece from the stack, and which step
 * follows; taking stays allowed at any step the tutorial does not name.
 */
#include "game/Tutorial.h"

TTutorialTake TutorialTakeGate(const TGame& game, bool fromSlot0, bool fromSlot1) {
    TTutorialTake gate;
    const int32_t step = game.TutorialStep;
    if (TutorialLevel(game, 0)) {
        if (step == 1) {
            gate.Allowed = fromSlot0;
            gate.NextStep = 2;
        } else if (step == 3) {
            gate.Allowed = fromSlot1;
            gate.NextStep = 4;
        } else if (step == 7) {
            gate.HideHints = true;
            gate.NextStep = 8;
        }
    } else if (TutorialLevel(game, 1) && (step == 1 || step == 2)) {
        gate.Allowed = fromSlot0;
        gate.HideHints = true;
        gate.NextStep = 100;
        gate.Unlock = true;
    }
    // A refusal drops any step change, hint hiding or unlock, so NextStep stays -1.
    if (!gate.Allowed) gate = TTutorialTake{false};
    return gate;
}
