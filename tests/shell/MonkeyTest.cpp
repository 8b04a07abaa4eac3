// The monkey: thousands of random mouse events on content levels, through the real handlers and
// the per-frame tick with the virtual clock, under fixed seeds. After every event the rules that
// tie pieces, stack, hand and layers together must hold, and no handler may fail.
//
// Every pair of seed and level is a test of its own, so that CTest spreads them over the cores
// and a failure names its pair. Each pair writes what it managed into the shared counts folder;
// the summary test, which CTest runs after all pairs (their fixture), checks over all of them that
// the monkey really played.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "data/KovRandom.h"
#include "game/Bonuses.h"
#include "game/Catalogue.h"
#include "game/Layers.h"
#include "game/Placement.h"
#include "game/Stack.h"
#include "support/ContentEngine.h"
#include "support/Files.h"

namespace {

// What the monkey managed, so that a run that never lays a piece does not pass unnoticed.
struct TMonkeyCounts {
    int32_t Events = 0, Laid = 0, TakenBack = 0, Thrown = 0, Dealt = 0, LayerFalls = 0;
    int32_t GameOvers = 0, LevelsDone = 0;
    int32_t BonusesBorn = 0, BonusesCollected = 0, Magic = 0, Pauses = 0;

    std::array<int32_t*, 12> Fields() {
        return {&Events,    &Laid,       &TakenBack,   &Thrown,           &Dealt, &LayerFalls,
                &GameOvers, &LevelsDone, &BonusesBorn, &BonusesCollected, &Magic, &Pauses};
    }
    TMonkeyCounts& operator+=(TMonkeyCounts other) {
        auto mine = Fields(), theirs = other.Fields();
        for (size_t i = 0; i < mine.size(); ++i) *mine[i] += *theirs[i];
        return *this;
    }
    std::string Text() {
        std::ostringstream s;
        s << Events << " events, " << Laid << " laid, " << TakenBack << " taken back, " << Thrown
          << " thrown, " << Dealt << " dealt, " << LayerFalls << " layers fell, " << GameOvers
          << " games over, " << LevelsDone << " levels done, " << BonusesBorn << " bonuses born, "
          << BonusesCollected << " collected, " << Magic << " magic, " << Pauses << " pauses";
        return s.str();
    }
};

// A level played under a seed. Normal mode under two seeds, the mode without losing under a third.
struct TMonkeyPair {
    uint32_t Seed;
    int32_t Scene, Index;
    int32_t Mode() const { return Seed == 99991u ? 1 : 2; }
    std::string Name() const {
        return "Seed" + std::to_string(Seed) + "Scene" + std::to_string(Scene) + "Level" +
               std::to_string(Index);
    }
};

void PrintTo(const TMonkeyPair& pair, std::ostream* os) {
    *os << pair.Name();
}

// The first scene's tutorial levels and two of a late scene, whose pieces come fast enough for
// the monkey to lose now and then.
constexpr TMonkeyPair kPairs[] = {
    {8, 1, 0},     {8, 1, 2},     {8, 10, 0},    {8, 10, 2},    {1235, 1, 0},   {1235, 1, 2},
    {1235, 10, 0}, {1235, 10, 2}, {99991, 1, 0}, {99991, 1, 2}, {99991, 10, 0}, {99991, 10, 2},
};
constexpr int32_t kEventsPerPair = 5000;

// The counts of a pair, in the folder the pairs share.
std::filesystem::path CountsFile(const TMonkeyPair& pair) {
    return std::filesystem::path(ZV_MONKEY_COUNTS_DIR) / (pair.Name() + ".txt");
}

class Monkey : public ContentEngine, public ::testing::WithParamInterface<TMonkeyPair> {
  protected:
    // A point the monkey clicks: mostly where something happens, sometimes anywhere.
    TPoint Somewhere(std::mt19937& rng) {
        const TKovGameEngine& e = engine_;
        auto pick = [&rng](int32_t lo, int32_t hi) {
            return std::uniform_int_distribution<int32_t>(lo, hi)(rng);
        };
        const int32_t kind = pick(0, 9);
        if (kind <= 3) {
            // On a frag of an open layer, near its middle.
            std::vector<std::pair<int32_t, int32_t>> frags;
            for (const TLayer& l : e.Level.Layers)
                if (l.Open)
                    for (int32_t f : l.Frags) frags.push_back({f, l.Altitude});
            if (!frags.empty()) {
                const auto& [f, altitude] =
                    frags[static_cast<size_t>(pick(0, static_cast<int32_t>(frags.size()) - 1))];
                const TPoint a = FragAnchor(e.Catalogue, f);
                return {a.X + pick(12, 42), a.Y + pick(10, 40) - altitude * kAltitudeStep};
            }
        }
        if (kind <= 6) {
            const TPoint s = SlotPosition(pick(0, 17));
            return {s.X + pick(-5, 50), s.Y + pick(-5, 55)};
        }
        if (kind == 7) return {pick(670, 800), pick(495, 600)};  // the discard slot and its edge
        if (kind == 8) {
            const TRect& r = e.Level.CatRect;
            return {pick(r.Left - 5, r.Right + 5), pick(r.Top - 5, r.Bottom + 5)};
        }
        return {pick(-50, 850), pick(-50, 650)};
    }

    void Check(const std::string& what) {
        const TKovGameEngine& e = engine_;
        const std::vector<std::string> faults = PieceInvariantFaults(e.Catalogue, e.Play);
        ASSERT_TRUE(faults.empty()) << what << ": " << faults.front();
        // Layers: a complete layer is closed, an open one stands on complete layers only.
        for (size_t l = 0; l < e.Level.Layers.size(); ++l) {
            const TLayer& layer = e.Level.Layers[l];
            ASSERT_FALSE(layer.Complete && layer.Open) << what << ": layer " << l;
            if (layer.Open) {
                ASSERT_TRUE(AllFragsUnderLayerComplete(e.Level, static_cast<int32_t>(l)))
                    << what << ": layer " << l;
            }
        }
        // Bonuses lie on free frags of their layer, never two on one frag.
        TIntegers frags;
        for (const TBonus& b : e.Level.Bonuses) {
            ASSERT_TRUE(b.Layer >= 0 && static_cast<size_t>(b.Layer) < e.Level.Layers.size())
                << what;
            const TLayer& layer = e.Level.Layers[static_cast<size_t>(b.Layer)];
            ASSERT_TRUE(IsFragInLayer(layer, b.Frag)) << what << ": bonus on " << b.Frag;
            ASSERT_LT(OccupiedIndex(layer, b.Frag), 0) << what << ": bonus on " << b.Frag;
            ASSERT_EQ(std::count(frags.begin(), frags.end(), b.Frag), 0) << what;
            ASSERT_TRUE(b.Kind >= bkFlake && b.Kind <= bkBoom) << what;
            frags.push_back(b.Frag);
        }
        // Taking back never costs more than laying earned.
        ASSERT_GE(e.Level.LevelScore, 0) << what;
        ASSERT_GE(e.Game.Score, 0) << what;
        ASSERT_TRUE(e.Game.Cat.CatMood >= 1 && e.Game.Cat.CatMood <= kCatMoodCount) << what;
        ASSERT_TRUE(e.Game.CatMind >= -1 && e.Game.CatMind < kCatMagicCount) << what;
    }

    // Plays events on one level; restarts it when the game is over or the level is done.
    void Play(int32_t scene, int32_t index, int32_t mode, uint32_t seed, int32_t events,
              TMonkeyCounts& counts) {
        TKovGameEngine& e = engine_;
        e.Game.Mode = mode;
        KovRandomize(seed);
        std::mt19937 rng(seed);
        ASSERT_TRUE(Start(scene, index)) << "scene " << scene << " level " << index;
        auto chance = [&rng](int32_t percent) {
            return std::uniform_int_distribution<int32_t>(0, 99)(rng) < percent;
        };
        for (int32_t n = 0; n < events; ++n) {
            const std::string what = "scene " + std::to_string(scene) + " level " +
                                     std::to_string(index) + " seed " + std::to_string(seed) +
                                     " event " + std::to_string(n);
            const size_t piecesBefore = e.Fishkas.size();
            size_t occupiedBefore = 0;
            for (const TLayer& l : e.Level.Layers) occupiedBefore += l.Occupied.size();
            const bool heldBefore = e.DraggedFishka != -1;
            const int32_t stateBefore = e.Game.State;
            const TPoint at = Somewhere(rng);
            const uint32_t shift = chance(30) ? uint32_t(ssShift) : 0u;
            const size_t bonusesBefore = e.Level.Bonuses.size();
            const int32_t mindBefore = e.Game.CatMind;
            // Now and then the idle cat thinks of a magic, so that clicks on it cast every kind.
            if (e.Game.State == gsPlay && e.Game.Cat.CatMood == cmIdle && e.Game.CatMind == -1 &&
                chance(5))
                e.changeCatMind();
            try {
                const int32_t action = std::uniform_int_distribution<int32_t>(0, 9)(rng);
                if (action <= 5) {
                    e.FormMouseMove(shift, at.X, at.Y);
                    e.FormMouseDown(TKovMouseButton::mbLeft, shift, at.X, at.Y);
                    e.FormMouseUp(TKovMouseButton::mbLeft, shift, at.X, at.Y);
                } else if (action == 6) {
                    e.FormMouseDown(TKovMouseButton::mbRight, shift, at.X, at.Y);
                } else if (action == 7) {
                    e.FormMouseWheel(shift, chance(50) ? 120 : -120, at);
                } else if (action == 8) {
                    e.FormMouseMove(shift, at.X, at.Y);
                } else if (chance(3) && e.Game.State == gsPlay) {
                    // A long look at the menu: no bonus lapses and the cat's offer stays.
                    std::vector<TBonus> young;
                    for (const TBonus& b : e.Level.Bonuses)
                        if (static_cast<int32_t>(e.FrameNow) - b.BirthTime <
                            e.Game.BonusLifeTime - 100)
                            young.push_back(b);
                    const int32_t mind = e.Game.CatMind;
                    const int32_t mindTime = e.Level.CatMindTime;
                    e.PauseGameTime();
                    for (int32_t i = 0; i < 4000; ++i) clock_->BeginFrame();  // 64 s
                    Frame();
                    ++counts.Pauses;
                    for (const TBonus& b : young) {
                        ASSERT_GE(BonusAt(e.Level, b.Layer, b.Frag), 0)
                            << what << ": the bonus on " << b.Frag << " lapsed in a pause";
                    }
                    if (mind != -1 && static_cast<int32_t>(e.FrameNow) - mindTime < 29000) {
                        ASSERT_EQ(e.Game.CatMind, mind) << what << ": the offer lapsed";
                    }
                } else {
                    // A pause in the play: long enough now and then for pieces to arrive and
                    // the discard slot to cool down.
                    Frame(chance(20) ? std::uniform_int_distribution<int32_t>(20, 1500)(rng) : 1);
                }
                Frame();
            } catch (const std::exception& ex) {
                FAIL() << what << " raised: " << ex.what();
            }
            Check(what);
            if (HasFatalFailure()) return;
            ++counts.Events;
            size_t occupied = 0;
            for (const TLayer& l : e.Level.Layers) occupied += l.Occupied.size();
            if (occupied > occupiedBefore && heldBefore && e.DraggedFishka == -1) ++counts.Laid;
            if (occupied < occupiedBefore && !heldBefore && e.DraggedFishka != -1)
                ++counts.TakenBack;
            if (e.Fishkas.size() < piecesBefore && heldBefore && e.DraggedFishka == -1)
                ++counts.Thrown;
            if (e.Fishkas.size() > piecesBefore) ++counts.Dealt;
            if (e.Level.Bonuses.size() > bonusesBefore) ++counts.BonusesBorn;
            if (bonusesBefore > 0 && e.Level.Bonuses.empty() && heldBefore &&
                e.DraggedFishka == -1 && occupied > occupiedBefore)
                ++counts.BonusesCollected;
            if (mindBefore != -1 && e.Game.CatMind == -1 && e.Game.State == gsPlay) ++counts.Magic;
            if (e.Game.State == gsLayerFall && stateBefore != gsLayerFall) ++counts.LayerFalls;
            if (e.Game.State != gsPlay && e.Game.State != gsLayerFall) {
                // Game over or the level done: from the start again.
                if (e.Game.State == gsWindow) ++counts.GameOvers;
                if (e.Level.LevelDone) ++counts.LevelsDone;
                e.Game.State = gsTitle;
                ASSERT_TRUE(Start(scene, index)) << what;
                Check(what + " (restart)");
                if (HasFatalFailure()) return;
            }
        }
    }
};

TEST_P(Monkey, RandomMouseEventsKeepEveryPieceInExactlyOnePlace) {
    const TMonkeyPair& pair = GetParam();
    TMonkeyCounts counts;
    Play(pair.Scene, pair.Index, pair.Mode(), pair.Seed, kEventsPerPair, counts);
    if (HasFatalFailure()) return;
    std::printf("monkey %s: %s\n", pair.Name().c_str(), counts.Text().c_str());
    RecordProperty("events", counts.Events);
    // Every pair really plays: it lays, takes back and throws away pieces, sees new ones arrive
    // and casts the cat's magic; in the late scene bonuses come and go. Games lost and long
    // pauses are too rare for one pair: the summary counts them over all.
    EXPECT_GT(counts.Laid, 50);
    EXPECT_GT(counts.TakenBack, 5);
    EXPECT_GT(counts.Thrown, 10);
    EXPECT_GT(counts.Dealt, 100);
    EXPECT_GT(counts.Magic, 10);
    if (pair.Scene != 1) {
        EXPECT_GT(counts.BonusesBorn, 10);
    }
    // Written whole under another name first, so that the summary never reads half a file.
    std::filesystem::create_directories(ZV_MONKEY_COUNTS_DIR);
    const std::filesystem::path file = CountsFile(pair);
    {
        std::ofstream out(file.string() + ".part", std::ios::trunc);
        for (int32_t* n : counts.Fields()) out << *n << "\n";
    }
    std::filesystem::rename(file.string() + ".part", file);
}

INSTANTIATE_TEST_SUITE_P(Pairs, Monkey, ::testing::ValuesIn(kPairs),
                         [](const ::testing::TestParamInfo<TMonkeyPair>& info) {
                             return info.param.Name();
                         });

// Over all pairs the monkey laid, took back, threw away and saw pieces arrive; it lost games,
// bonuses came and went, the cat's magic was cast, and long pauses kept them. (Each pair checks
// what one pair can meet; games lost and pauses only add up over all of them.)
TEST(MonkeySummary, OverAllPairsTheMonkeyPlayedLostCastMagicAndPaused) {
    TMonkeyCounts counts;
    for (const TMonkeyPair& pair : kPairs) {
        const std::vector<std::string> lines = ReadLines(CountsFile(pair));
        ASSERT_EQ(lines.size(), 12u) << "no counts of " << pair.Name() << " in " << CountsFile(pair)
                                     << ": CTest runs the pairs first";
        TMonkeyCounts one;
        auto fields = one.Fields();
        for (size_t i = 0; i < fields.size(); ++i) *fields[i] = std::stoi(lines[i]);
        counts += one;
    }
    EXPECT_GT(counts.Laid, 50);
    EXPECT_GT(counts.TakenBack, 5);
    EXPECT_GT(counts.Thrown, 10);
    EXPECT_GT(counts.Dealt, 100);
    RecordProperty("events", counts.Events);
    EXPECT_GT(counts.GameOvers, 0);
    EXPECT_GT(counts.BonusesBorn, 10);
    EXPECT_GT(counts.Magic, 10);
    EXPECT_GT(counts.Pauses, 10);
    std::printf("monkey: %s\n", counts.Text().c_str());
}

}  // namespace
