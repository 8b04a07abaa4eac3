// The stack of waiting pieces as plain rules: slot positions, where a new single piece goes, how
// the gaps close, the bomb's neighbours, the free slots at the top, the weights of the next piece
// and the help piece near the end of a level.
#include <gtest/gtest.h>

#include <string>

#include "game/Layers.h"
#include "game/Stack.h"
#include "support/SquareBoard.h"

namespace {

// Pieces 0 .. n-1 of the given types, all waiting.
TFishkas Pieces(const std::vector<int32_t>& types) {
    TFishkas out;
    for (int32_t t : types) {
        TFishka f;
        f.FishType = static_cast<uint8_t>(t);
        f.State = fsSteck;
        out.push_back(f);
    }
    return out;
}

TEST(Stack, SlotsClimbInTwoColumnsToTheUpperRight) {
    EXPECT_EQ(SlotPosition(0), (TPoint{520, 540}));
    EXPECT_EQ(SlotPosition(1), (TPoint{489, 515}));
    EXPECT_EQ(SlotPosition(2), (TPoint{551, 515}));
    EXPECT_EQ(SlotPosition(5), (TPoint{551, 465}));
    EXPECT_EQ(SlotPosition(14), (TPoint{737, 365}));
}

TEST(Stack, IsFullOnlyWithSixteenSlotsAndSlot14Taken) {
    TIntegers steck(16, 0);
    EXPECT_TRUE(SteckFull(steck));
    steck[14] = -1;
    EXPECT_FALSE(SteckFull(steck));
    EXPECT_FALSE(SteckFull(TIntegers(15, 0)));
}

TEST(Stack, ASinglePieceTakesTheLowestFreeOddSlotOfTheTopRun) {
    struct Case {
        TIntegers steck;
        int32_t slot;
    };
    const Case cases[] = {
        {{}, 0},                            // empty: a new slot
        {{0}, 1},                           // no odd slot yet: appended
        {{0, 1, 2, -1, 4, -1}, 3},          // odd slots 5 and 3 free at the top
        {{0, -1, 2, 3, 4, -1, 6}, 5},       // the run stops at the taken slot 3
        {{0, 1, 2, 3, 4}, 5},               // the top odd slot is taken: appended
        {{0, 1, 2, 3, 4, 5, 6, -1, 8}, 7},  // only the top odd slot is free
    };
    for (const Case& c : cases) EXPECT_EQ(SlotForSinglePiece(c.steck), c.slot);
}

TEST(Stack, GapsCloseSinglePiecesFallAndRowsUnderACrossGoWhole) {
    SquareBoard b;
    const int32_t X = b.Cross();
    struct Case {
        const char* what;
        std::vector<int32_t> types;
        TIntegers before, after;
    };
    const Case cases[] = {
        {"a single piece falls down its column", {0, 0}, {-1, 0, 1}, {1, 0}},
        {"empty slots at the top go", {0}, {0, -1, -1, -1}, {0}},
        {"the second-highest empty slot stays under the top piece",
         {0, 0, 0},
         {0, 1, -1, 2},
         {0, 1, -1, 2}},
        {"an empty row under a cross goes whole",
         {0, 0, X},
         {0, 1, -1, -1, 2, 2, 2, 2},
         {0, 1, 2, 2, 2, 2}},
        {"an odd gap under a cross stays", {0, X}, {0, -1, 1, 1, 1, 1}, {0, -1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        TFishkas pieces = Pieces(c.types);
        TIntegers steck = c.before;
        ResortSteckSlots(b.c, pieces, steck);
        EXPECT_EQ(steck, c.after) << c.what;
    }
}

TEST(Stack, ABombTakesItsNeighboursInBothColumns) {
    TBombPattern even = BombNeighbours(4, 10);
    EXPECT_EQ(even.Exploding, (TIntegers{6, 2, 7, 3}));
    EXPECT_EQ(even.Vanishing, 5);
    TBombPattern odd = BombNeighbours(5, 10);
    EXPECT_EQ(odd.Exploding, (TIntegers{7, 3, 2, 6}));
    EXPECT_EQ(odd.Vanishing, 4);
    // Slots outside the stack are left out.
    TBombPattern bottom = BombNeighbours(0, 2);
    EXPECT_TRUE(bottom.Exploding.empty());
    EXPECT_EQ(bottom.Vanishing, 1);
}

TEST(Stack, FreeTopSlotsAreCountedPerColumn) {
    EXPECT_EQ(CountFreeTopSlots({}), 0);
    EXPECT_EQ(CountFreeTopSlots({0, 1, -1, -1, -1}), 3);
    EXPECT_EQ(CountFreeTopSlots({0, -1, 2, 3, -1}), 1);
    EXPECT_EQ(CountFreeTopSlots({-1, -1}), 2);
}

TEST(Stack, AWaitingTypeIsReducedOnceToSeventyPercentRoundedHalvesToEven) {
    // Types 0, 1, 2 and the star and bomb entries.
    const TIntegers weights{10, 25, 35, 5, 5};
    TFishkas pieces = Pieces({1, 1, 1, 2, 0});
    pieces[4].Kind = fkStar;
    const TIntegers steck{0, 1, -1, 2, 3};
    // Three pieces of type 1: 25 x 0.7 = 17.5 -> 18 once; type 2: 24.5 -> 24; type 0 not waiting.
    EXPECT_EQ(ReducedWeights(weights, pieces, steck), (TIntegers{10, 18, 24, 5, 5}));
    // A star waits as a piece of type 0; a weight of 0 stays 0.
    EXPECT_EQ(ReducedWeights({0, 10, 10, 5, 5}, pieces, {4}), (TIntegers{0, 10, 10, 5, 5}));
    EXPECT_EQ(ReducedWeights(weights, pieces, {4}), (TIntegers{7, 25, 35, 5, 5}));
}

TEST(Stack, TheHelpPieceFillsTheLastFreeFragUnlessAFittingPieceWaits) {
    SquareBoard b;
    TLevel level;
    TLayer l;
    l.Open = true;
    l.Frags = {0, 1, 2};
    l.Occupied = {0};
    l.OccupiedTypes = {b.T("2")};  // connects right, into frag 1
    l.OccupiedPieces = {0};
    level.Layers = {l};
    TFishkas pieces = Pieces({b.T("2")});
    bool help = false;
    // Two free frags: frag 1 needs a piece connecting left.
    EXPECT_EQ(CloseToFinishHelp(b.c, level, pieces, {}, help), b.T("5"));
    // A normal piece of that type already waits: random again.
    TFishkas waiting = Pieces({b.T("2"), b.T("5")});
    EXPECT_EQ(CloseToFinishHelp(b.c, level, waiting, {1}, help), -1);
    // A star of that type does not count.
    waiting[1].Kind = fkStar;
    EXPECT_EQ(CloseToFinishHelp(b.c, level, waiting, {1}, help), b.T("5"));
    // Three free frags: no help unless asked for, and asking is answered once.
    level.Layers[0].Frags = {0, 1, 2, 3};
    EXPECT_EQ(CloseToFinishHelp(b.c, level, pieces, {}, help), -1);
    help = true;
    EXPECT_EQ(CloseToFinishHelp(b.c, level, pieces, {}, help), b.T("5"));
    EXPECT_FALSE(help);
    // No open layer: nothing to help with.
    level.Layers[0].Open = false;
    EXPECT_EQ(CloseToFinishHelp(b.c, level, pieces, {}, help), -1);
}

TEST(Stack, GlidePathsAndPicturesAreNamedAsTheEffectReadsThem) {
    EXPECT_EQ(SteckGlidePath({720, 356}, {520, 540}, false),
              "Set Linear; Set Timing 0.3; Path (720,356) (520,540); Ending Stop;");
    EXPECT_EQ(SteckGlidePath({1, 2}, {3, 4}, true),
              "Set Linear; Set Timing 0.3 ; Path (1,2) (3,4); Ending Stop;");
    SquareBoard b;
    b.c.CompFishkaTypes[1].Image = "1";
    TFishka f;
    f.FishType = 1;
    EXPECT_EQ(FishkaPictureName(b.c, f), "1.png");
    f.Number = 2;
    EXPECT_EQ(FishkaPictureName(b.c, f), "1_2.png");
    f.Kind = fkStar;
    EXPECT_EQ(FishkaPictureName(b.c, f), "FishStar_2.png");
    f.Kind = fkBomb;
    EXPECT_EQ(FishkaPictureName(b.c, f), "FishBomb.png");
}

}  // namespace
