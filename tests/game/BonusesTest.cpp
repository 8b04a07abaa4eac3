// Where bonuses are born, the cat's choice of magic, the Star and Rain magic's choice of pieces,
// and the stamps a pause moves on.
#include <gtest/gtest.h>

#include "data/KovRandom.h"
#include "game/Bonuses.h"
#include "support/SquareBoard.h"

namespace {

// Builds a level with one open layer of frags 0 to 8, nothing occupied and four bonus weights all
// set to 1.
TLevel NineFrags() {
    TLevel level;
    TLayer l;
    l.Frags = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    l.Open = true;
    level.Layers = {l};
    level.BonusWeights = {1, 1, 1, 1};
    return level;
}

// Marks frag f as holding the given piece; the three occupied lists are parallel, so one entry is
// pushed to each, and the type is always 0.
void Occupy(TLevel& level, int32_t f, int32_t piece) {
    TLayer& l = level.Layers[0];
    l.Occupied.push_back(f);
    l.OccupiedTypes.push_back(0);
    l.OccupiedPieces.push_back(piece);
}

TEST(Bonuses, NoBonusIsBornWhileEveryWeightIsZero) {
    // A fixed seed makes the random sequence, and so the result, the same on every run.
    KovRandomize(1);
    TLevel level = NineFrags();
    level.BonusWeights = {0, 0, 0, 0};
    // Even with probability 1.0, no bonus may be born while every weight is 0.
    for (int i = 0; i < 200; ++i) EXPECT_FALSE(TryBornBonus(level, 1.0, 1000));
    EXPECT_TRUE(level.Bonuses.empty());
}

TEST(Bonuses, BonusesLandOnlyOnFreeFragsAndNeverTwiceOnOne) {
    KovRandomize(2);
    TLevel level = NineFrags();
    // Only weights 1 and 3 are non-zero, and the only kinds expected are Sun and Boom.
    level.BonusWeights = {0, 3, 0, 1};
    // Occupies 0, 2, 4 and 6, which leaves frags 1, 3, 5, 7 and 8 free.
    for (int32_t f : {0, 2, 4, 6}) Occupy(level, f, f);
    int placed = 0;
    // Each call gets probability 1.0 and a different time value; only the first five calls can
    // succeed.
    for (int i = 0; i < 100; ++i) placed += TryBornBonus(level, 1.0, 5000 + i) ? 1 : 0;
    // Five free frags: then there is nowhere left.
    EXPECT_EQ(placed, 5);
    TIntegers frags;
    for (const TBonus& b : level.Bonuses) {
        EXPECT_EQ(b.Layer, 0);
        EXPECT_TRUE(b.Kind == bkSun || b.Kind == bkBoom) << b.Kind;
        EXPECT_EQ(std::count(frags.begin(), frags.end(), b.Frag), 0) << b.Frag;
        frags.push_back(b.Frag);
    }
    std::sort(frags.begin(), frags.end());
    EXPECT_EQ(frags, (TIntegers{1, 3, 5, 7, 8}));
    EXPECT_TRUE(BonusOnFrag(level, 7));
    EXPECT_FALSE(BonusOnFrag(level, 0));
}

TEST(Bonuses, BornBonusFollowsItsProbability) {
    KovRandomize(3);
    int placed = 0;
    // A fresh level on each round, so earlier bonuses never fill the board; 4000 rounds at 0.25
    // should land within 0.03 of that rate.
    for (int i = 0; i < 4000; ++i) {
        TLevel level = NineFrags();
        placed += TryBornBonus(level, 0.25, 0) ? 1 : 0;
    }
    EXPECT_NEAR(placed / 4000.0, 0.25, 0.03);
    TLevel level = NineFrags();
    // Probability 0 must never place a bonus.
    for (int i = 0; i < 100; ++i) EXPECT_FALSE(TryBornBonus(level, 0.0, 0));
}

TEST(Bonuses, TheCatNeverOffersTheSameMagicTwiceInARow) {
    KovRandomize(4);
    int32_t last = -1;
    std::array<int, kCatMagicCount> seen{};
    for (int i = 0; i < 3000; ++i) {
        // -1 stands for no earlier choice; each next choice is passed the one before it.
        const int32_t next = NextCatMind(last);
        ASSERT_GE(next, 0);
        ASSERT_LT(next, kCatMagicCount);
        ASSERT_NE(next, last);
        ++seen[static_cast<size_t>(next)];
        last = next;
    }
    // 3000 draws spread over six choices average 500 each, so 400 is a loose floor.
    for (int count : seen) EXPECT_GT(count, 400);  // all six come up
}

TEST(Bonuses, StarMagicTurnsSingleStackPiecesOnItsWalk) {
    SquareBoard b;
    // Twelve pieces, and stack slot i holds piece i.
    TFishkas fishkas(12);
    TIntegers steck;
    for (int32_t i = 0; i < 12; ++i) steck.push_back(i);
    // Single pieces in every slot: slots 0, 3, 4, 7, 8, 11.
    EXPECT_EQ(StarMagicPieces(b.c, steck, fishkas), (TIntegers{0, 3, 4, 7, 8, 11}));
    // An empty slot 0 moves the walk by one, a complex piece (slots 4..7, met at 5) by four.
    for (int32_t s = 4; s < 8; ++s) steck[static_cast<size_t>(s)] = 4;
    // Piece 4 becomes a cross-shaped complex piece, and it fills slots 4 to 7.
    fishkas[4].FishType = static_cast<uint8_t>(b.Cross());
    steck[0] = -1;
    EXPECT_EQ(StarMagicPieces(b.c, steck, fishkas), (TIntegers{1, 2, 9, 10}));
}

TEST(Bonuses, RainColoursEverySmallBoardAndAboutTwoThirdsOfALargeOne) {
    TLevel small = NineFrags();
    for (int32_t f = 0; f < 7; ++f) Occupy(small, f, f);
    for (uint64_t seed = 1; seed <= 50; ++seed) {
        KovRandomize(seed);
        // With seven occupied frags every piece must get a drop, coloured 1 or 2, with a delay
        // that is a whole multiple of 100 no greater than 900.
        const std::vector<TRainDrop> drops = RainDrops(small);
        ASSERT_EQ(drops.size(), 7u);
        for (const TRainDrop& d : drops) {
            EXPECT_TRUE(d.Colour == 1 || d.Colour == 2);
            EXPECT_EQ(d.Delay % 100, 0);
            EXPECT_LE(d.Delay, 900);
        }
    }
    TLevel large = NineFrags();
    for (int32_t f = 0; f < 9; ++f) Occupy(large, f, f);
    // A closed layer gets no rain.
    TLayer closed = large.Layers[0];
    closed.Open = false;
    // A closed copy of layer 0 is added as layer 1, and every drop must still name layer 0.
    large.Layers.push_back(closed);
    size_t total = 0;
    const int runs = 2000;
    for (int i = 0; i < runs; ++i) {
        KovRandomize(static_cast<uint64_t>(1000 + i));
        for (const TRainDrop& d : RainDrops(large)) {
            EXPECT_EQ(d.Layer, 0);
            ++total;
        }
    }
    // Across 2000 seeds, drops divided by the nine pieces per run should average 0.66 within 0.02.
    EXPECT_NEAR(static_cast<double>(total) / (runs * 9.0), 0.66, 0.02);
}

TEST(Bonuses, RainGivesAComplexPieceOneDropAtItsFirstFrag) {
    TLevel level = NineFrags();
    // Frags 4, 1, 3 and 5 all hold piece 0, one piece over four frags listed first at frag 4; frag
    // 8 holds a second piece.
    for (int32_t f : {4, 1, 3, 5}) Occupy(level, f, 0);
    Occupy(level, 8, 1);
    KovRandomize(5);
    const std::vector<TRainDrop> drops = RainDrops(level);
    ASSERT_EQ(drops.size(), 2u);
    EXPECT_EQ(drops[0].Frag, 4);
    EXPECT_EQ(drops[1].Frag, 8);
    // The text gives layer, frag and colour separated by single spaces.
    EXPECT_EQ(RainDropText(drops[1]), "0 8 " + std::to_string(drops[1].Colour));
}

TEST(Bonuses, APauseMovesEveryTimedEventOfTheBoard) {
    TPlayContext play;
    TGame& game = play.Game;
    TLevel& level = play.Level;
    level = NineFrags();
    level.Bonuses = {{0, 1, bkFlake, 1000}, {0, 2, bkSun, 2000}};
    game.NextBonusCheck = 3000;
    level.CatMindTime = 4000;
    level.NoNewPieceUntil = 5000;
    // -1 marks a stamp that is not set, and it must still be -1 after the shift.
    level.RecolourTime = -1;
    level.FreeDiscardUntil = 6000;
    game.Cat.PendingTime = 7000;
    level.NextFishkaTime = 8000;
    level.StepTime = 9000;
    game.SparkleEnd = 10000;
    TFishkas& fishkas = play.Fishkas;
    fishkas.resize(2);
    fishkas[0].MoveEndTime = 11000;
    // Every set stamp moves by the pause length: 1000 becomes 61000, and so on.
    ShiftPlayTimeStamps(play, 60000);
    EXPECT_EQ(level.Bonuses[0].BirthTime, 61000);
    EXPECT_EQ(level.Bonuses[1].BirthTime, 62000);
    EXPECT_EQ(game.NextBonusCheck, 63000);
    EXPECT_EQ(level.CatMindTime, 64000);
    EXPECT_EQ(level.NoNewPieceUntil, 65000);
    EXPECT_EQ(level.RecolourTime, -1);
    EXPECT_EQ(level.FreeDiscardUntil, 66000);
    EXPECT_EQ(game.Cat.PendingTime, 67000);
    EXPECT_EQ(level.NextFishkaTime, 68000);
    EXPECT_EQ(level.StepTime, 69000);
    EXPECT_EQ(game.SparkleEnd, 70000);
    EXPECT_EQ(fishkas[0].MoveEndTime, 71000);
    // The second piece never had a move end set, so it stays -1, as does LevelDoneTime.
    EXPECT_EQ(fishkas[1].MoveEndTime, -1);
    EXPECT_EQ(game.LevelDoneTime, -1);
}

}  // namespace
