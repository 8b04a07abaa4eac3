// A pause of any length at any moment changes nothing in play time: a level is played twice from
// the same seed, once straight through and once with a pause, and every change of the rules and
// of the effects that show them must come at the same moment of play.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "data/KovRandom.h"
#include "game/Bonuses.h"
#include "support/ContentEngine.h"

namespace {

enum class TPauseKind {
    Menu,   // the game menu over play: the window holds the pause until the player resumes
    Focus,  // the application loses the focus: the loop stops until it comes back
};

// What happens at the start, and what it must look like afterwards.
struct TPauseCase {
    const char* Name;
    void (*Event)(TKovGameEngine& e);
    int32_t PauseAfter;   // ms of play from the event to the pause
    int32_t PauseLength;  // ms
    TPauseKind Kind;
};

void PrintTo(const TPauseCase& c, std::ostream* os) {
    *os << c.Name;
}

struct TMoment {
    int32_t PlayTime;
    std::string What;
    bool operator==(const TMoment&) const = default;
};

void PrintTo(const TMoment& m, std::ostream* os) {
    *os << m.PlayTime << ": " << m.What;
}

bool HasEffect(const TKovGameEngine& e, const char* name) {
    return FindScreenEffect(e.Game.ScreenEffects, name) >= 0;
}

// The rules and their effects as far as a player can tell them apart.
std::string Snapshot(const TKovGameEngine& e) {
    std::ostringstream s;
    s << "state " << e.Game.State << " mood " << e.Game.Cat.CatMood << " mind " << e.Game.CatMind
      << " bonuses " << e.Level.Bonuses.size() << " cooling " << e.Level.DiscardCooling << " free "
      << (e.Level.FreeDiscardUntil > static_cast<int32_t>(e.FrameNow)) << " whirl "
      << HasEffect(e, "AccelerateDP") << " splash " << HasEffect(e, "FishkaColors") << " effects "
      << e.Game.ScreenEffects.size() << " stack";
    for (int32_t p : e.Steck)
        s << ' ' << (p < 0 ? std::string("-") : std::to_string(e.Fishkas[size_t(p)].Number));
    for (const auto& mood : e.Game.Cat.Moods)
        s << " m" << (mood ? std::to_string(mood->ParticleCount()) : std::string("-"));
    return s.str();
}

class Pause : public ContentEngine, public ::testing::WithParamInterface<TPauseCase> {
  protected:
    static constexpr int32_t kEventAt = 1000;  // ms of play after the level began
    static constexpr int32_t kPlay = 45000;    // ms of play watched

    // Plays scene 2's first level with the event, pausing when asked; returns every change.
    std::vector<TMoment> Play(bool withPause) {
        const TPauseCase& c = GetParam();
        TKovGameEngine& e = engine_;
        KovRandomize(5);
        e.Game.Mode = 1;  // no game over: only time matters here
        EXPECT_TRUE(Start(2, 0));
        const auto begin = static_cast<int32_t>(e.FrameNow);
        std::vector<TMoment> moments;
        std::string last;
        int32_t paused = 0;
        bool happened = false;
        for (int32_t t = 16; t <= kPlay; t += 16) {
            clock_->BeginFrame();
            e.FrameNow = clock_->TickCount();
            if (withPause && paused == 0 && t >= kEventAt + c.PauseAfter) {
                paused = c.PauseLength;
                Hold(c);
            }
            e.TickTimer(e.FrameNow);
            if (!happened && t >= kEventAt) {
                c.Event(e);
                happened = true;
            }
            const std::string now = Snapshot(e);
            if (now != last) moments.push_back({t, now});
            last = now;
            EXPECT_EQ(static_cast<int32_t>(e.FrameNow) - paused - begin, t);
        }
        return moments;
    }

    // The pause itself: the frames of its length pass as the game passes them, and play takes
    // up again in the frame that the pause began in.
    void Hold(const TPauseCase& c) {
        TKovGameEngine& e = engine_;
        const int32_t steps = c.PauseLength / 16;
        if (c.Kind == TPauseKind::Menu) {
            // As the game-menu button and the menu's Resume do.
            e.PauseGameTime();
            e.Game.SavedState = e.Game.State;
            e.Game.State = gsWindow;
            for (int32_t i = 0; i < steps; ++i) {
                e.TickTimer(e.FrameNow);
                clock_->BeginFrame();
                e.FrameNow = clock_->TickCount();
            }
            e.Game.State = e.Game.SavedState;
        } else {
            // The loop does not run while the application is in the background.
            const int32_t state = e.Game.State;
            e.AppDeactivate();
            for (int32_t i = 0; i < steps; ++i) clock_->BeginFrame();
            e.FrameNow = clock_->TickCount();
            e.AppActivate();
            if (state == gsPlay) e.Game.State = e.Game.SavedState;  // the menu's Resume
        }
    }
};

TEST_P(Pause, ChangesNothingInPlayTime) {
    const std::vector<TMoment> straight = Play(false);
    // A new engine on a new clock, as if the game had just started.
    NewEngine();
    SetUp();
    const std::vector<TMoment> paused = Play(true);
    ASSERT_GT(straight.size(), 3u);
    ASSERT_EQ(paused.size(), straight.size());
    for (size_t i = 0; i < straight.size(); ++i) ASSERT_EQ(paused[i], straight[i]) << i;
}

const TPauseCase kCases[] = {
    // The cat's reaction ends within its own time of play, whatever the pause.
    {"ReactionInTheMenu", [](TKovGameEngine& e) { e.SetCatMood(cmPlay, -1); }, 200, 40000,
     TPauseKind::Menu},
    {"ReactionDuringALayerFallInTheBackground",
     [](TKovGameEngine& e) {
         e.CompleteLayerAtOnce();
         e.SetCatMood(cmFlake, -1);
     },
     300, 40000, TPauseKind::Focus},
    // An offer lapses 30 s of play after it was made; one made before the pause stays.
    {"OfferBeforeALongPause", [](TKovGameEngine& e) { e.changeCatMind(); }, 10000, 60000,
     TPauseKind::Menu},
    {"OfferJustBeforeItLapses", [](TKovGameEngine& e) { e.changeCatMind(); }, 29000, 40000,
     TPauseKind::Focus},
    // The discard slot's whirl shows exactly while the slot is free.
    {"FreeDiscardSlot",
     [](TKovGameEngine& e) {
         e.Game.CatMind = cmgDropSection;
         e.MakeCatMind();
     },
     5000, 30000, TPauseKind::Menu},
    // The stack is recoloured under its splash.
    {"ColorsDuringTheSplash",
     [](TKovGameEngine& e) {
         e.Game.CatMind = cmgColors;
         e.MakeCatMind();
     },
     600, 30000, TPauseKind::Menu},
    // Pieces gliding into the stack land where they would have.
    {"PiecesOnTheirWayIntoTheStack",
     [](TKovGameEngine& e) {
         for (int32_t i = 0; i < 3; ++i) e.NewFishkaInSteck(-1, -1, 0);
     },
     100, 20000, TPauseKind::Focus},
};

INSTANTIATE_TEST_SUITE_P(Cases, Pause, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TPauseCase>& info) {
                             return std::string(info.param.Name);
                         });

// What the cases above also promise, read off a paused run.
class PauseCase : public ContentEngine {};

TEST_F(PauseCase, TheWhirlShowsExactlyWhileTheDiscardSlotIsFreeAcrossAPause) {
    TKovGameEngine& e = engine_;
    KovRandomize(5);
    ASSERT_TRUE(Start(2, 0));
    e.Game.CatMind = cmgDropSection;
    e.MakeCatMind();
    int32_t freeFrames = 0;
    for (int32_t t = 16; t <= 25000; t += 16) {
        if (t == 5008) {  // 5 s into the free slot
            e.PauseGameTime();
            e.Game.SavedState = e.Game.State;
            e.Game.State = gsWindow;
            Frame(1875);  // 30 s in the menu
            e.Game.State = e.Game.SavedState;
        }
        Frame();
        const bool free = e.Level.FreeDiscardUntil > static_cast<int32_t>(e.FrameNow);
        ASSERT_EQ(HasEffect(e, "AccelerateDP"), free) << t;
        freeFrames += free;
    }
    // 20 s of play, not 20 s of the clock.
    EXPECT_NEAR(freeFrames * 16, 20000, 32);
}

}  // namespace
