/*
 * Tests the engine's list of screen effects on the headless back end. Each test builds effects
 * from small XML files in a test archive and creates entries in the game list. It then drives time
 * with TickAt, which sets the frame clock and runs one tick of the effects timer. The checks cover
 * when entries go, callbacks, repeats, retiring, deleting by name, half-made entries after a
 * failed creation, path glides copied from a template, and persistent effects that run only in
 * certain game states. The script command that starts an effect by name is tested against a host
 * that records its calls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "data/FileFolder.h"
#include "data/KovLog.h"
#include "game/Layers.h"
#include "platform/Platform.h"
#include "shell/KovGameEngine.h"
#include "support/EngineTest.h"

namespace {

// Checks each coordinate of a TVector3 against its own expected value within one tolerance. The
// copy into v_ evaluates the actual expression once, and do/while(0) lets the macro stand as a
// single statement after an if.
#define EXPECT_VECT_NEAR(actual, x, y, z, tolerance) \
    do {                                             \
        TVector3 v_ = (actual);                      \
        EXPECT_NEAR(v_.X, (x), (tolerance));         \
        EXPECT_NEAR(v_.Y, (y), (tolerance));         \
        EXPECT_NEAR(v_.Z, (z), (tolerance));         \
    } while (0)

// An effect of one particle that lasts the given seconds.
std::string TimedEffect(const std::string& lifetime) {
    // The lifetime is pasted into the Lifetime attribute as seconds. For example, "1" gives an
    // effect that the tests expect to end 1000 ms after its start, and "7" one that ends 7000 ms
    // after it.
    return "<ParticleEffect Name=\"Timed\" Lifetime=\"" + lifetime +
           "\"><Functions/><Morphs/><Particles><Particle Name=\"Dot\"/></Particles>"
           "<ParticleSystems><ParticleSystem Name=\"S\" Template=\"Dot\">"
           "<InitParticles>1</InitParticles></ParticleSystem></ParticleSystems>"
           "</ParticleEffect>";
}

// A glide: one particle on "FContour", which starts without pieces and leaves the screen (and the
// particle's range) when its path is over.
const char* kGlideEffect =
    "<ParticleEffect Name=\"Glide\" MinParticles=\"0\"><Functions>"
    "<Function Name=\"FContour\" Dim=\"2\" Type=\"piecewise\"><Script>Ending Stop "
    "(-10000,-10000);</Script></Function></Functions><Morphs><Morph Name=\"Move\" Dim=\"2\">"
    "<Functions><Function Name=\"FContour\"/></Functions></Morph></Morphs><Particles>"
    "<Particle Name=\"Piece\"><Parameter Name=\"Position\" Dim=\"2\" Morph=\"Move\">"
    "<LiveValue>(-5000,-5000)-(5000,5000)</LiveValue></Parameter></Particle></Particles>"
    "<ParticleSystems><ParticleSystem Name=\"S\" Template=\"Piece\"><InitParticles>1"
    "</InitParticles></ParticleSystem></ParticleSystems></ParticleEffect>";

// The main form on the headless back end with an archive of test effects.
class ScreenEffects : public TEngineTest {
  protected:
    // Every test gets the same five effect files. A test may also load one of them directly as a
    // template, as the glide and persistent-effect tests do.
    void SetUp() override {
        NewArchive("effects.zxc");
        Add("efOne.xml", TimedEffect("1"));
        Add("efTwo.xml", TimedEffect("2"));
        Add("efSeven.xml", TimedEffect("7"));
        Add("efGlide.xml", kGlideEffect);
        // A shower: a drop every 100 ms for a second, each falling for half a second.
        Add("efShower.xml",
            "<ParticleEffect Name=\"Shower\" Lifetime=\"1\"><Functions/><Morphs/><Particles>"
            "<Particle Name=\"Drop\"/></Particles><ParticleSystems><ParticleSystem Name=\"S\" "
            "Template=\"Drop\"><ThrowInterval>0.1</ThrowInterval><ParticlesPerThrow>1"
            "</ParticlesPerThrow><MaxLifetime>0.5</MaxLifetime></ParticleSystem>"
            "</ParticleSystems></ParticleEffect>");
        // Entries created before the first tick start at 10000 ms. Every expected time below is
        // counted from that value, e.g. efOne is due at 10000 + 1000 = 11000.
        engine_.FrameNow = 10000;
    }

    // An active entry of the game list.
    void Create(const std::string& name, const std::string& file, int32_t repeatDelay = 0,
                bool active = true, std::string callbackData = {},
                TPartEffectCallback callback = nullptr) {
        // Every entry is placed at (100,200) with the same fixed arguments. Only the name, file,
        // repeat delay in milliseconds, active flag, callback data and callback vary, and the
        // callback is moved into the entry.
        engine_.CreateKovEffectFromFile(engine_.Game.ScreenEffects, name, file, 100, 200, -1, "",
                                        false, nullptr, false, "", -1, active, repeatDelay,
                                        callbackData, std::move(callback));
    }

    // The frame clock and the timer argument always get the same value, so the effects never see
    // two different "now"s within one tick.
    void TickAt(uint32_t now) {
        engine_.FrameNow = now;
        engine_.TickEffectsTimer(now);
    }

    TScreenEffects& List() { return engine_.Game.ScreenEffects; }
};

// Frames are 16 ms apart from 10000. Frame 62 falls at 10992, before the 1 s lifetime ends, so the
// entry goes at frame 63, which is 11008.
TEST_F(ScreenEffects, OneShotEntryGoesInTheFirstFrameAtItsLifetimeAndCallsBackOnce) {
    std::vector<std::string> calls;
    Create("Fishka", "efOne.xml", 0, true, "layer 3",
           [&](const std::string& data) { calls.push_back(data); });
    ASSERT_EQ(List().size(), 1u);
    // The effect's own count is still 0 before the first tick, even though its system already
    // holds the one initial particle.
    EXPECT_EQ(List()[0].Effect->ParticleCount(), 0);  // counted at the first update
    EXPECT_EQ(List()[0].Effect->System(0)->ParticleCount(), 1);
    // Cleared here, so the only rectangle left afterwards is the one the removal adds: the whole
    // 800 x 600 screen.
    engine_.InvalidRects.clear();
    uint32_t removedAt = 0;
    for (uint32_t t = 10000; t <= 12000 && removedAt == 0; t += 16) {
        TickAt(t);
        if (List().empty()) removedAt = t;
    }
    EXPECT_EQ(removedAt, 11008u);  // the first frame at or after 11000
    EXPECT_EQ(calls, (std::vector<std::string>{"layer 3"}));
    EXPECT_EQ(engine_.InvalidRects, (TRects{{0, 0, 799, 599}}));
    // A tick after the removal must not call the callback again, because the entry is already
    // gone.
    TickAt(12100);
    EXPECT_EQ(calls.size(), 1u);
}

// The shower throws a drop every 100 ms and each drop lives 500 ms. So the entry stays after its 1
// s is over, until the drops already thrown have run out.
TEST_F(ScreenEffects, AnEntryWhoseTimeIsOverLetsItsLastParticlesRunOut) {
    std::vector<std::string> calls;
    Create("Shower", "efShower.xml", 0, true, "done",
           [&](const std::string& data) { calls.push_back(data); });
    int32_t most = 0;
    uint32_t retiredAt = 0, goneAt = 0;
    for (uint32_t t = 10000; t <= 12000 && goneAt == 0; t += 16) {
        // The count is taken before the tick, so a retired entry can be checked for never growing
        // from one frame to the next.
        const int32_t before = List().empty() ? 0 : List()[0].Effect->ParticleCount();
        TickAt(t);
        if (List().empty()) {
            goneAt = t;
            break;
        }
        const TPartEffect& e = List()[0];
        if (retiredAt != 0) {
            // Nothing new once its time is over, and the rules no longer see it.
            EXPECT_LE(e.Effect->ParticleCount(), before) << t;
            EXPECT_EQ(e.Name, "");
            EXPECT_EQ(FindScreenEffect(List(), "Shower"), -1);
        }
        // Only the first frame with Retiring set is recorded. Later frames are held to the rules
        // checked above.
        if (retiredAt == 0 && e.Retiring) retiredAt = t;
        most = std::max(most, e.Effect->ParticleCount());
    }
    EXPECT_EQ(retiredAt, 11008u);                          // the first frame at or after its second
    EXPECT_EQ(calls, (std::vector<std::string>{"done"}));  // when its time was over
    // Each drop lives 500 ms and a new one comes every 100 ms, so several are alive at once while
    // the shower runs.
    EXPECT_GE(most, 4);
    EXPECT_GT(goneAt, retiredAt + 300);  // the last drops fell on
    // The last drops live at most 500 ms after the entry retires. The extra 16 ms allows for the
    // frame step.
    EXPECT_LE(goneAt, retiredAt + 500 + 16);
}

// Short lasts 2 s and Long lasts 7 s, and both have a repeat delay of 5000 ms. Ticks come every 10
// ms from 10010 to 30000.
TEST_F(ScreenEffects, RepeatingEntryRestartsItsDelayAfterEachStart) {
    Create("Short", "efTwo.xml", 5000);
    Create("Long", "efSeven.xml", 5000);
    std::vector<uint32_t> shortStarts{10000}, longStarts{10000};
    std::vector<uint32_t> shortStops;
    for (uint32_t t = 10010; t <= 30000; t += 10) {
        bool shortWas = List()[0].Active;
        TickAt(t);
        // A start or stop is recorded at the tick where Active changes, by comparing it with the
        // value before the tick.
        if (!shortWas && List()[0].Active) shortStarts.push_back(t);
        if (shortWas && !List()[0].Active) shortStops.push_back(t);
        // The long one finishes and starts again within one tick: it is active after every tick.
        EXPECT_TRUE(List()[1].Active) << t;
        // A new StartTime marks a restart, even when Active never goes false.
        if (List()[1].Effect->StartTime() != longStarts.back())
            longStarts.push_back(List()[1].Effect->StartTime());
    }
    // Two seconds of running, three of rest; the next start counts from the restart.
    EXPECT_EQ(shortStops, (std::vector<uint32_t>{12000, 17010, 22020, 27030}));
    // Each stop comes 2000 ms after its start. Each start comes 5010 ms after the one before it,
    // which is the 5000 ms delay on 10 ms ticks.
    EXPECT_EQ(shortStarts, (std::vector<uint32_t>{10000, 15010, 20020, 25030}));
    // The starts are 7000 ms apart, the lifetime. The next one would be 31000, which is past the
    // last tick.
    EXPECT_EQ(longStarts, (std::vector<uint32_t>{10000, 17000, 24000}));
    EXPECT_EQ(List().size(), 2u);
}

// Inactive with no repeat delay: the entry never starts and is never removed.
TEST_F(ScreenEffects, InactiveEntryWithoutRestartTimeNeverRuns) {
    Create("Waiting", "efOne.xml", 0, false);
    for (uint32_t t = 10000; t <= 14000; t += 100) TickAt(t);
    ASSERT_EQ(List().size(), 1u);
    EXPECT_FALSE(List()[0].Active);
    // The time stays at the creation time of 10000 through every tick up to 14000.
    EXPECT_EQ(List()[0].Effect->CurrentTime(), 10000u);
    EXPECT_EQ(List()[0].Effect->System(0)->ParticleCount(), 0);
}

// An EndTime before the tick time removes the entry, even though its 7 s lifetime has barely
// begun.
TEST_F(ScreenEffects, EndTimeInThePastRemovesAnUnfinishedEntryAtTheNextTick) {
    Create("Timed", "efSeven.xml");
    List()[0].EndTime = 9000;
    TickAt(10016);
    EXPECT_TRUE(List().empty());
}

// Start: HelpHint, HelpHint, Star, HelpHint, helphint. Deleting one removes only the first match,
// so the second HelpHint moves to index 0.
TEST_F(ScreenEffects, DeletingByNameTakesTheFirstOrEveryAdjacentMatch) {
    for (const char* name : {"HelpHint", "HelpHint", "Star", "HelpHint", "helphint"})
        Create(name, "efOne.xml");
    engine_.DeleteKovScreenEffectByName(List(), "HelpHint");
    ASSERT_EQ(List().size(), 4u);
    EXPECT_EQ(engine_.FindScreenEffect(List(), "HelpHint"), 0);
    // The list is now HelpHint, Star, HelpHint, helphint, HelpHint. Deleting all must remove all
    // three exact matches, wherever they are.
    Create("HelpHint", "efOne.xml");
    engine_.DeleteAllScreenEffectByName(List(), "HelpHint");
    std::vector<std::string> left;
    for (const TPartEffect& e : List()) left.push_back(e.Name);
    // Names are compared exactly.
    EXPECT_EQ(left, (std::vector<std::string>{"Star", "helphint"}));
    EXPECT_EQ(engine_.FindScreenEffect(List(), "HelpHint"), -1);
}

// A's 1 s lifetime ends before the tick at 11100. Its callback then deletes both B entries and
// adds C while the engine is still removing A.
TEST_F(ScreenEffects, CallbackMayChangeTheListWhileItsEntryGoes) {
    Create("A", "efOne.xml", 0, true, "", [&](const std::string&) {
        engine_.DeleteAllScreenEffectByName(List(), "B");
        Create("C", "efTwo.xml");
    });
    Create("B", "efTwo.xml");
    Create("B", "efTwo.xml");
    TickAt(11100);
    std::vector<std::string> left;
    for (const TPartEffect& e : List()) left.push_back(e.Name);
    // Only C is left, which shows that neither the deleted B entries nor A itself survive the list
    // changing under the removal.
    EXPECT_EQ(left, (std::vector<std::string>{"C"}));
}

// Three ways a creation fails: a text entry with an unknown font, a picture entry with an unknown
// surface, and a file missing from the archive. Each throws, and each leaves exactly one entry
// with the requested name.
TEST_F(ScreenEffects, FailedCreationsLeaveAHalfMadeEntryAndAChainOfMessages) {
    struct TCase {
        const char* Name;
        const char* File;
        const char* Picture;
        bool IsText;
        std::vector<std::string> Messages;
        bool HasEffect;
    };
    const TCase cases[] = {
        {"ScoreUp",
         "efOne.xml",
         "+100",
         true,
         {"Can not find font NoSuchFont in Effect ScoreUp!",
          "Exception error in TKovGameEngine.CreateKovEffectFromFile ScoreUp"},
         false},
        {"Star",
         "efOne.xml",
         "Nothing.png",
         false,
         {"Can not find surface Nothing.png in Effect Star!",
          "Exception error in TKovGameEngine.CreateKovEffectFromFile Star"},
         false},
        {"Rain",
         "efMissing.xml",
         "",
         false,
         {"Can not find efMissing.xmlin file folder",
          "Error in CTKovGameEngine.CreateKovEffectFromFile. Could not LoadFromStream",
          "Exception error in TKovGameEngine.CreateKovEffectFromFile Rain"},
         true},
    };
    for (const TCase& c : cases) {
        // The log and the list are reset for each case, so the messages and the single entry
        // belong to that case alone.
        ResetMainLog();
        List().clear();
        EXPECT_THROW(
            engine_.CreateKovEffectFromFile(List(), c.Name, c.File, 0, 0, -1, c.Picture, c.IsText,
                                            nullptr, false, "NoSuchFont", -1, true, 0),
            KovException);
        EXPECT_EQ(LogMessages(), c.Messages) << c.Name;
        ASSERT_EQ(List().size(), 1u);
        EXPECT_EQ(List()[0].Name, c.Name);
        EXPECT_EQ(List()[0].Effect != nullptr, c.HasEffect) << c.Name;
        // The half-made entry runs harmlessly and never finishes by itself.
        for (uint32_t t = 10000; t < 12000; t += 100) TickAt(t);
        ASSERT_EQ(List().size(), 1u);
        if (c.HasEffect) {
            // In the missing-file case the effect exists but was never filled, so it has no
            // systems.
            EXPECT_EQ(List()[0].Effect->SystemCount(), 0);
        }
    }
}

// Two AccelerateDP entries come first. The call with false adds a Stack.png entry and a
// DropSection.png entry built from the glide template.
TEST_F(ScreenEffects, PlayElementsGlideInAndOutInOneSecond) {
    engine_.Game.MoveEffect = engine_.LoadEffectFile("efGlide.xml");
    Create("AccelerateDP", "efSeven.xml");
    Create("AccelerateDP", "efSeven.xml");
    engine_.CreateGamePlayElemetsEffect(false);
    ASSERT_EQ(List().size(), 4u);
    EXPECT_EQ(List()[2].Picture, "Stack.png");
    EXPECT_EQ(List()[3].Picture, "DropSection.png");
    EXPECT_EQ(List()[3].PathScript,
              "Set Linear; Set Timing 1; Path (862,650) (737,550); Ending Stop;");
    TickAt(10500);
    // At 500 ms both are halfway along their 1 s linear paths. For the drop section that is
    // ((862+737)/2, (650+550)/2) = (799.5, 600).
    EXPECT_EQ(List()[2].Effect->System(0)->Particle(0)->Position(), (TVector3{799.5f, 399, 0}));
    EXPECT_EQ(List()[3].Effect->System(0)->Particle(0)->Position(), (TVector3{799.5f, 600, 0}));
    TickAt(10999);
    ASSERT_EQ(List().size(), 4u);
    // One millisecond before the end, the drop section is within 0.2 of its final point (737,550).
    EXPECT_VECT_NEAR(List()[3].Effect->System(0)->Particle(0)->Position(), 737, 550, 0, 0.2f);
    TickAt(11000);  // the lifetime of 1000 ms is over
    EXPECT_EQ(List().size(), 2u);
    // The template itself never moves.
    EXPECT_EQ(engine_.Game.MoveEffect->System(0)->ParticleCount(), 0);

    // With true, one of the two AccelerateDP entries is removed. A stack entry that moves right is
    // added instead of the pair.
    engine_.CreateGamePlayElemetsEffect(true);
    ASSERT_EQ(List().size(), 3u);  // one "AccelerateDP" went
    EXPECT_EQ(List()[1].PathScript,
              "Set Linear; Set Timing 1; Path (629,399) (970,399); Ending Stop;");
    TickAt(11500);
    // 500 ms after its start at 11000, the stack is halfway from (629,399) to (970,399), at
    // (1599/2, 399) = (799.5, 399).
    EXPECT_EQ(List()[1].Effect->System(0)->Particle(0)->Position(), (TVector3{799.5f, 399, 0}));
}

// A piece waiting in the stack gets its own glide, taking the piece's picture as the entry
// picture.
TEST_F(ScreenEffects, TheWaitingPiecesLeaveWithTheStackHolder) {
    engine_.Game.MoveEffect = engine_.LoadEffectFile("efGlide.xml");
    TFishka piece;
    piece.State = fsSteck;
    piece.FishType = 0;
    piece.X = 520;
    piece.Y = 540;
    engine_.Fishkas = {piece};
    engine_.Steck = {0, -1};
    TSurface picture;  // the piece's picture, 50 x 40
    picture.Name = FishkaPictureName(engine_.Catalogue, piece);
    picture.Width = 50;
    picture.Height = 40;
    engine_.SurfEngine = std::make_unique<TSurfEngine>();
    // The 50 x 40 size is registered under the piece's picture name, so the glide can start from
    // the picture's centre.
    engine_.SurfEngine->AddSurface(std::move(picture));
    engine_.CreateGamePlayElemetsEffect(true);
    ASSERT_EQ(List().size(), 3u);
    EXPECT_EQ(List()[2].Picture, FishkaPictureName(engine_.Catalogue, piece));
    // From the centre of its picture, as far to the right as the holder goes, in the same second.
    EXPECT_EQ(List()[2].PathScript,
              "Set Linear; Set Timing 1; Path (545,560) (886,560); Ending Stop;");
}

TEST_F(ScreenEffects, CopiesOfATemplateRunOnTheirOwn) {
    engine_.Game.MoveEffect = engine_.LoadEffectFile("efGlide.xml");
    engine_.CreateEffectFromTemplate("", engine_.Game.MoveEffect.get(), 0, 0, -1, "Fish.png", false,
                                     nullptr, false, true, 0);
    engine_.CreateEffectFromTemplate("", engine_.Game.MoveEffect.get(), 0, 0, -1, "Fish.png", false,
                                     nullptr, false, true, 0);
    // A null template adds no entry, which is why only two entries are counted below.
    engine_.CreateEffectFromTemplate("", nullptr, 0, 0, -1, "", false, nullptr, false, true, 0);
    ASSERT_EQ(List().size(), 2u);
    EXPECT_EQ(List()[0].Color, 0);
    EXPECT_EQ(List()[0].Bounds, kScreenEffectBounds);
    SetEffectPath(List()[0], "Set Linear; Set Timing 0.3; Path (300,100) (0,400); Ending Stop;");
    SetEffectPath(List()[1], "Set Linear; Set Timing 0.6; Path (0,0) (600,0); Ending Stop;");
    TickAt(10150);
    // After 150 ms, copy 0 is halfway along its 0.3 s path, at (150,250). Copy 1 is a quarter of
    // the way along its 0.6 s path, at (150,0).
    EXPECT_EQ(List()[0].Effect->System(0)->Particle(0)->Position(), (TVector3{150, 250, 0}));
    EXPECT_EQ(List()[1].Effect->System(0)->Particle(0)->Position(), (TVector3{150, 0, 0}));
    // The stack glide sets no lifetime: the copy ends with its path.
    TickAt(10316);
    // At 316 ms copy 0's 300 ms path is over and it has gone, while copy 1's path still runs.
    ASSERT_EQ(List().size(), 1u);
    EXPECT_EQ(List()[0].PathScript, "Set Linear; Set Timing 0.6; Path (0,0) (600,0); Ending Stop;");
}

// Both persistent effects start at 10000. In gsMap only the map effect advances, and in gsWindow
// only the drop-section effect does.
TEST_F(ScreenEffects, PersistentEffectsRunOnlyInTheirStates) {
    engine_.Game.DropSectionEffect = engine_.LoadEffectFile("efOne.xml");
    engine_.Game.MapEffect = engine_.LoadEffectFile("efTwo.xml");
    engine_.Game.DropSectionEffect->StartEffect(10000);
    engine_.Game.MapEffect->StartEffect(10000);
    engine_.Game.State = gsMap;
    TickAt(10100);
    EXPECT_EQ(engine_.Game.DropSectionEffect->CurrentTime(), 10000u);
    EXPECT_EQ(engine_.Game.MapEffect->CurrentTime(), 10100u);
    engine_.Game.State = gsWindow;
    TickAt(10200);
    EXPECT_EQ(engine_.Game.DropSectionEffect->CurrentTime(), 10200u);
    EXPECT_EQ(engine_.Game.MapEffect->CurrentTime(), 10100u);
}

}  // namespace

namespace {

// Records each effect command as "name x y". Every other host call does nothing, and the script
// clock always reads 0.
struct TEffectHost : IKovScriptHost {
    std::vector<std::string> Effects;
    uint32_t ScriptNow() const override { return 0; }
    void ScriptEvent(const TKovEvent&) override {}
    void ScriptScreenshot(const std::string&) override {}
    void ScriptStateDump(const std::string&) override {}
    void ScriptEffect(const std::string& name, int32_t x, int32_t y) override {
        Effects.push_back(name + " " + std::to_string(x) + " " + std::to_string(y));
    }
    void ScriptQuit() override {}
};

TEST(EffectCommand, StartsTheNamedEffectAtItsPosition) {
    // Text after # is dropped, and a negative coordinate is accepted.
    TKovScript script = TKovScript::Parse("effect efBreakFishka.xml 400 -20 # a burst\n", "s");
    TEffectHost host;
    script.Step(host);
    EXPECT_EQ(host.Effects, (std::vector<std::string>{"efBreakFishka.xml 400 -20"}));
    // A missing coordinate or one that is not a number is rejected when the script is parsed,
    // before any step runs.
    EXPECT_THROW(TKovScript::Parse("effect efMove.xml 10\n", "s"), TScriptError);
    EXPECT_THROW(TKovScript::Parse("effect efMove.xml ten 10\n", "s"), TScriptError);
}

}  // namespace
