// The cat's moods: each mood runs its own effect, recreated from its file whenever the mood is
// entered; a reaction returns to idle shortly before its effect ends, and idle chooses the next
// magic.
#include "data/KovLog.h"
#include "shell/KovGameEngine.h"

namespace {
constexpr const char* kCatMoodFiles[kCatMoodCount] = {
    "efCatIdle.xml",  "efCatFlake.xml",  "efCatPlay.xml",
    "efCatOtrah.xml", "efCatScared.xml", "efCatWalk.xml",
};
// A new mood fades in over the old one for this long; a reaction hands back to idle as much
// before its effect ends.
constexpr int32_t kCatCrossFade = 500;

bool ValidMood(int32_t mood) {
    return mood >= 1 && mood <= kCatMoodCount;
}
}  // namespace

void TKovGameEngine::MakeCatEffects() {
    KovGuard("Exception error in TKovGameEngine.MakeCatEffects!", [&] {
        TCat& cat = Game.Cat;
        for (int32_t m = 1; m <= kCatMoodCount; ++m) {
            auto& slot = cat.Moods[static_cast<size_t>(m - 1)];
            try {
                slot = LoadEffectFile(kCatMoodFiles[m - 1]);
            } catch (const KovException&) {
                slot.reset();
                WriteLog("The cat's mood " + std::to_string(m) + " has no effect " +
                         kCatMoodFiles[m - 1]);
            }
        }
        cat.X = 500;
        cat.Y = 450;
        cat.CatMood = cat.PrevMood = cmIdle;
        cat.PendingTime = -1;
        cat.PendingMood = cmIdle;
        if (auto& idle = cat.Moods[cmIdle - 1]) {
            idle->StartEffect(FrameNow);
            idle->Init();
        }
    });
}

void TKovGameEngine::SetCatMood(int32_t mood, int32_t delay) {
    KovGuard("Exception error in TKovGameEngine.SetCatMood!", [&] {
        if (!ValidMood(mood)) return;
        TCat& cat = Game.Cat;
        if (delay != -1) {
            cat.PendingTime = static_cast<int32_t>(FrameNow) + delay;
            cat.PendingMood = mood;
            return;
        }
        cat.PendingTime = -1;
        cat.PendingMood = cmIdle;
        cat.PrevMood = cat.CatMood;
        cat.CatMood = mood;
        auto& slot = cat.Moods[static_cast<size_t>(mood - 1)];
        slot.reset();
        try {
            slot = LoadEffectFile(kCatMoodFiles[mood - 1]);
            slot->StartEffect(FrameNow);
            slot->Init();
        } catch (const KovException&) {
            slot.reset();
        }
        if (mood == cmIdle) {
            changeCatMind();
        } else if (!slot) {
            // A reaction that can not be shown must not keep the cat from idling.
            SetCatMood(cmIdle, -1);
        } else if (slot->HasLifetime()) {
            SetCatMood(cmIdle, static_cast<int32_t>(slot->Lifetime()) - kCatCrossFade);
        }
    });
}

void TKovGameEngine::TickCatMoods(uint32_t now) {
    TCat& cat = Game.Cat;
    for (auto& slot : cat.Moods)
        if (slot) slot->UpdateEffect(now);
    if (ValidMood(cat.CatMood)) {
        auto& current = cat.Moods[static_cast<size_t>(cat.CatMood - 1)];
        if (current && current->Finished) {
            current.reset();
            // A reaction already on its way (a bonus was just collected) still comes.
            const int32_t pendingTime = cat.PendingTime, pendingMood = cat.PendingMood;
            SetCatMood(cmIdle, -1);
            if (pendingTime != -1 && pendingMood != cmIdle && cat.PendingTime == -1) {
                cat.PendingTime = pendingTime;
                cat.PendingMood = pendingMood;
            }
        }
    }
    if (DueIfSet(cat.PendingTime, FrameNow)) SetCatMood(cat.PendingMood, -1);
}
