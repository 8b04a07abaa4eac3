// Every effect file of the content, run the way the game runs it: loaded into a screen-effect
// entry, given its glide path where the game gives one, advanced frame by frame until it ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "data/FileFolder.h"
#include "data/KovLog.h"
#include "fx/PiecewiseFunc.h"
#include "platform/Platform.h"
#include "shell/KovGameEngine.h"
#include "support/EngineTest.h"

namespace {

constexpr uint32_t kFrame = 16;
constexpr int32_t kNever = -1;

// How the game uses a file.
enum TUse : uint8_t {
    uPlain,       // shown where the game puts it, with its own pictures
    uPicture,     // drawn with a piece's picture or a score text: exactly one particle
    uStackGlide,  // a piece glides into the stack: the path is appended, no lifetime is set
    uFlight,      // a bonus sign flies to the cat: a curved path and a lifetime of 1000 ms
    uNoPosition,  // drawn at (0, 0): its particles hold screen positions
};

struct TEffectFile {
    const char* Name;
    TUse Use;
    int32_t FinishMs;  // when the entry ends by itself (first frame at or after), or kNever
};

const TEffectFile kEffectFiles[] = {
    {"efAccelerationDP.xml", uNoPosition, 20000},
    {"efAlphaNul.xml", uPicture, 500},
    {"efArrowPrompt.xml", uPlain, 10000},
    {"efBlickMove.xml", uFlight, 1000},
    {"efBomb.xml", uPlain, kNever},
    {"efBombMove.xml", uStackGlide, 300},
    {"efBreakFishka.xml", uPlain, 900},
    {"efCatFlake.xml", uPlain, 2800},
    {"efCatIdle.xml", uPlain, kNever},
    {"efCatOtrah.xml", uPlain, 2400},
    {"efCatPlay.xml", uPlain, 3000},
    {"efCatScared.xml", uPlain, 2600},
    {"efCatWalk.xml", uPlain, kNever},
    {"efColorBonus1.xml", uPicture, 900},
    {"efColorBonus2.xml", uPicture, 1100},
    {"efColorBonusScore1.xml", uPicture, 1200},
    {"efColorBonusScore2.xml", uPicture, 1300},
    {"efColorBonusScore3.xml", uPicture, 1400},
    {"efColorBonusScore4.xml", uPicture, 1500},
    {"efColorBonusScore5.xml", uPicture, 1600},
    {"efColorBonusScore6.xml", uPicture, 1700},
    {"efColorBonusScore7.xml", uPicture, 1800},
    {"efColorRed.xml", uPicture, 600},
    {"efDropFishka.xml", uPicture, 550},
    {"efDropSection.xml", uNoPosition, kNever},
    {"efFireBallMove.xml", uFlight, 1000},
    {"efGreenDrop.xml", uPlain, 1000},
    {"efKraska.xml", uNoPosition, 1600},
    {"efMachiKota.xml", uPlain, 1400},
    {"efMap.xml", uNoPosition, kNever},
    {"efMapCat.xml", uNoPosition, kNever},
    {"efMouseCursor.xml", uPlain, kNever},
    {"efMove.xml", uStackGlide, 300},
    {"efScoreUp.xml", uPicture, 1200},
    {"efSparkle.xml", uPicture, kNever},
    {"efStarFishka.xml", uPlain, 1000},
    {"efTitle.xml", uNoPosition, kNever},
    {"efYellowDrop.xml", uPlain, 1000},
};

void PrintTo(const TEffectFile& file, std::ostream* os) {
    *os << file.Name;
}

// The main form with an archive holding every effect file of the content.
class EffectFiles : public TEngineTest, public ::testing::WithParamInterface<TEffectFile> {
  protected:
    EffectFiles() : TEngineTest({}, kFrame) {}

    void SetUp() override {
        NewArchive("effects.zxc");
        for (const auto& entry : std::filesystem::directory_iterator(ZV_EFFECTS_DIR))
            engine_.Folder->AddFile(entry.path().filename().string(), 0,
                                    TMemoryStream(ReadWholeFile(entry.path())));
        engine_.FrameNow = 50000;
    }
};

TEST(EffectFileList, NamesEveryEffectFileOfTheContent) {
    std::set<std::string> inTable, onDisk;
    for (const TEffectFile& f : kEffectFiles) inTable.insert(f.Name);
    for (const auto& entry : std::filesystem::directory_iterator(ZV_EFFECTS_DIR))
        onDisk.insert(entry.path().filename().string());
    EXPECT_EQ(inTable, onDisk);
}

TEST_P(EffectFiles, LoadRunAndFinishAsTheGameUsesThem) {
    const TEffectFile& file = GetParam();
    const uint32_t start = engine_.FrameNow;
    TScreenEffects& list = engine_.Game.ScreenEffects;
    const bool glides = file.Use == uStackGlide || file.Use == uFlight;
    engine_.CreateKovEffectFromFile(list, "Test", file.Name, glides ? 0 : 400, glides ? 0 : 300, -1,
                                    "", false, nullptr, false, "", -1, false, 0);
    ASSERT_EQ(list.size(), 1u);
    TPartEffect& entry = list[0];
    TKovParticleEffect& effect = *entry.Effect;
    auto* path =
        dynamic_cast<TKovPiecewiseFunc*>(effect.Function(effect.IndexOfFunction("FContour")));
    if (glides) {
        // The game appends its path: the file's own has no pieces.
        ASSERT_NE(path, nullptr);
        EXPECT_TRUE(path->Pieces.empty());
        if (file.Use == uStackGlide) {
            SetEffectPath(entry,
                          "Set Linear; Set Timing 0.3; Path (829,215) (629,399); Ending Stop;");
        } else {
            SetEffectPath(entry,
                          "Set Bezier; Set Timing 0.5; Path (0,0) (-150,-280) (-300,-100); "
                          "Ending Stop;");
            effect.SetLifetime(1000);
        }
    } else {
        EXPECT_EQ(path, nullptr);
    }
    entry.Active = 1;
    effect.Init();

    // Its time is over when the entry leaves the list or lets its last particles run out; those
    // live no longer than their systems allow.
    uint32_t longestLife = 0;
    for (int32_t s = 0; s < effect.SystemCount(); ++s)
        longestLife = std::max(longestLife, effect.System(s)->MaxLifetime);
    int32_t finishedAt = kNever;
    int32_t mostParticles = 0;
    const uint32_t limit = file.FinishMs == kNever ? 30000 : file.FinishMs + longestLife + 2000;
    for (uint32_t t = start; t <= start + limit; t += kFrame) {
        engine_.FrameNow = t;
        engine_.TickEffectsTimer(t);
        if (finishedAt == kNever && (list.empty() || list[0].Retiring))
            finishedAt = static_cast<int32_t>(t - start);
        if (list.empty()) {
            EXPECT_LE(static_cast<int32_t>(t - start),
                      finishedAt + static_cast<int32_t>(longestLife + kFrame));
            break;
        }
        int32_t count = 0;
        for (int32_t s = 0; s < effect.SystemCount(); ++s) {
            TKovParticleSystem* system = effect.System(s);
            // Particle pictures hold at most 8 frames; the cat's strips hold its animations.
            EXPECT_LE(system->FrameCount, system->Resource.starts_with("cat_") ? 24 : 8);
            count += system->ParticleCount();
            for (const auto& p : system->Particles()) {
                EXPECT_GE(p->Alpha(), -0.01f) << t - start;
                EXPECT_LE(p->Alpha(), 1.01f) << t - start;
                EXPECT_GE(p->Frame(), 0);
                if (system->FrameCount > 1) {
                    EXPECT_LT(p->Frame(), system->FrameCount);
                }
                if (file.Use == uNoPosition && p->Alpha() > 0) {
                    TVector3 at = p->Position();
                    EXPECT_TRUE(at.X > -60 && at.X < 860 && at.Y > -60 && at.Y < 660)
                        << "off the screen at " << at.X << ", " << at.Y;
                }
            }
        }
        mostParticles = std::max(mostParticles, count);
        // A picture or a text drawn on every particle must be drawn once.
        if (file.Use == uPicture) {
            EXPECT_LE(count, 1) << t - start;
        }
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_GT(mostParticles, 0);
    if (file.FinishMs == kNever) {
        EXPECT_EQ(finishedAt, kNever);
    } else {
        EXPECT_GE(finishedAt, file.FinishMs);
        EXPECT_LE(finishedAt, file.FinishMs + static_cast<int32_t>(kFrame));
    }
    // Nothing went wrong on the way.
    EXPECT_EQ(Log(), "");
}

// The files that end by themselves and are not glides: those a repeating entry could run.
std::vector<TEffectFile> RepeatableFiles() {
    std::vector<TEffectFile> files;
    for (const TEffectFile& f : kEffectFiles)
        if (f.FinishMs != kNever && f.Use != uStackGlide && f.Use != uFlight) files.push_back(f);
    return files;
}

class EffectFileRepeats : public EffectFiles {};

TEST_P(EffectFileRepeats, RepeatedRunsLeaveNoParticlesBehind) {
    // A repeating entry starts its effect again over what is left of the last run: every
    // particle must be gone by the end of the run after its own, or repeats pile them up.
    const TEffectFile& file = GetParam();
    TScreenEffects& list = engine_.Game.ScreenEffects;
    engine_.CreateKovEffectFromFile(list, "Again", file.Name, 400, 300, -1, "", false, nullptr,
                                    false, "", -1, true, file.FinishMs + 100);
    ASSERT_EQ(list.size(), 1u);
    TKovParticleEffect& effect = *list[0].Effect;
    std::vector<uint32_t> starts{effect.StartTime()};
    const uint32_t start = engine_.FrameNow;
    for (uint32_t t = start; t <= start + 4 * static_cast<uint32_t>(file.FinishMs + 100);
         t += kFrame) {
        engine_.FrameNow = t;
        engine_.TickEffectsTimer(t);
        ASSERT_EQ(list.size(), 1u);
        if (effect.StartTime() != starts.back()) starts.push_back(effect.StartTime());
        if (starts.size() < 2) continue;
        for (int32_t s = 0; s < effect.SystemCount(); ++s)
            for (const auto& p : effect.System(s)->Particles())
                ASSERT_GE(p->BirthTime, starts[starts.size() - 2])
                    << effect.System(s)->Name() << " at " << t - start;
    }
    EXPECT_GE(starts.size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(Content, EffectFiles, ::testing::ValuesIn(kEffectFiles),
                         [](const ::testing::TestParamInfo<TEffectFile>& info) {
                             std::string name = info.param.Name;
                             return name.substr(0, name.find('.'));
                         });

INSTANTIATE_TEST_SUITE_P(Content, EffectFileRepeats, ::testing::ValuesIn(RepeatableFiles()),
                         [](const ::testing::TestParamInfo<TEffectFile>& info) {
                             std::string name = info.param.Name;
                             return name.substr(0, name.find('.'));
                         });

TEST_F(EffectFiles, PersistentEffectsLoadAndTheWholeGameOnesRun) {
    engine_.LoadGameEffects();
    TGame& game = engine_.Game;
    for (TKovParticleEffect* effect :
         {game.BreakFishkaEffect.get(), game.MoveEffect.get(), game.ColorBonus1Effect.get(),
          game.ColorBonus2Effect.get(), game.BlickMoveEffect.get(), game.MapEffect.get(),
          game.MapCatEffect.get(), game.BombMoveEffect.get(), game.BombEffect.get(),
          game.FireBallMoveEffect.get(), game.AlphaNulEffect.get(), game.ColorRedEffect.get(),
          game.SparkleEffect.get(), game.DropSectionEffect.get(), game.TitleEffect.get()})
        ASSERT_NE(effect, nullptr);
    EXPECT_EQ(game.MoveEffect->FileName, "efMove.xml");
    // Started and given their particles: the discard slot, the title, the bomb and the map.
    for (TKovParticleEffect* effect :
         {game.DropSectionEffect.get(), game.TitleEffect.get(), game.BombEffect.get(),
          game.MapEffect.get(), game.MapCatEffect.get()}) {
        EXPECT_EQ(effect->StartTime(), engine_.FrameNow);
        int32_t particles = 0;
        for (int32_t s = 0; s < effect->SystemCount(); ++s)
            particles += effect->System(s)->ParticleCount();
        EXPECT_GT(particles, 0) << effect->FileName;
    }
    // The templates are never started.
    EXPECT_EQ(game.MoveEffect->System(0)->ParticleCount(), 0);
    EXPECT_EQ(Log(), "");
}

TEST_F(EffectFiles, MissingPersistentEffectStopsTheLoading) {
    NewArchive("empty.zxc");
    EXPECT_THROW(engine_.LoadGameEffects(), KovException);
    EXPECT_NE(Log().find("Exception error in TKovGameEngine.LoadGameEffects!"), std::string::npos);
}

TEST_F(EffectFiles, DiscardSlotFallsQuietWhileItCools) {
    engine_.LoadGameEffects();
    TKovParticleEffect& slot = *engine_.Game.DropSectionEffect;
    engine_.Game.State = gsPlay;
    uint32_t t = engine_.FrameNow;
    auto ringsMadeDuring = [&](uint32_t ms) {
        uint32_t before = slot.System(0)->LastThrowTime;
        int32_t throws = 0;
        for (uint32_t end = t + ms; t < end; t += kFrame) {
            engine_.FrameNow = t;
            engine_.TickEffectsTimer(t);
            if (slot.System(0)->LastThrowTime != before) ++throws;
            before = slot.System(0)->LastThrowTime;
        }
        return throws;
    };
    EXPECT_GE(ringsMadeDuring(2400), 2);  // ready: a pulse every 0.8 s
    slot.SetTimingValue(3000);            // the slot was used and cools for 3 s
    EXPECT_LE(ringsMadeDuring(2000), 1);
    slot.SetTimingValue(800);
    EXPECT_GE(ringsMadeDuring(1700), 2);
}

}  // namespace
