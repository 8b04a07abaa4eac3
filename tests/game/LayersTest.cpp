// Layers opening and falling, the lights of arriving connections, colour groups and what a piece
// scores, on the small square board.
#include <gtest/gtest.h>

#include "data/KovRandom.h"
#include "game/Layers.h"
#include "support/SquareBoard.h"

namespace {

// Lays a piece of the simple type on frag f of the layer; returns its index.
int32_t Lay(TLevel& level, TFishkas& fishkas, size_t layer, int32_t f, int32_t type,
            int32_t colour = 0) {
    TFishka p;
    p.FishType = static_cast<uint8_t>(type);
    p.State = fsBoard;
    p.Number = colour;
    fishkas.push_back(p);
    const auto index = static_cast<int32_t>(fishkas.size() - 1);
    TLayer& l = level.Layers[layer];
    l.Occupied.push_back(f);
    l.OccupiedTypes.push_back(type);
    l.OccupiedPieces.push_back(index);
    return index;
}

TLayer Layer(TIntegers frags, int32_t altitude) {
    TLayer l;
    l.Frags = std::move(frags);
    l.Altitude = altitude;
    l.Open = altitude == 0;
    return l;
}

TEST(Layers, ALayerAboveTwoOpensOnlyWhenBothAreComplete) {
    TLevel level;
    // Layer 2 stands on frag 1 of layer 0 and frag 4 of layer 1; layer 3 on layer 0 alone.
    level.Layers = {Layer({0, 1}, 0), Layer({3, 4}, 0), Layer({1, 4}, 1), Layer({0}, 1)};
    level.Layers[2].Frags = {1, 4};

    CompleteLayer(level.Layers[1]);
    EXPECT_FALSE(AllFragsUnderLayerComplete(level, 2));
    // Layer 3 only needs layer 0, which is still open: nothing opens.
    EXPECT_EQ(OpenNextLayer(level, 1), -1);
    EXPECT_FALSE(level.Layers[2].Open);

    CompleteLayer(level.Layers[0]);
    EXPECT_TRUE(AllFragsUnderLayerComplete(level, 2));
    // At most one layer opens per completion: the first in order.
    EXPECT_EQ(OpenNextLayer(level, 0), 2);
    EXPECT_TRUE(level.Layers[2].Open);
    EXPECT_FALSE(level.Layers[3].Open);
    EXPECT_FALSE(level.Layers[0].Open);
    EXPECT_TRUE(level.Layers[0].Complete);
}

TEST(Layers, CompletedLayerBlocksFallFromAboveAndLandOneByOne) {
    KovRandomize(7);
    TLayer l = Layer({0, 1, 2}, 0);
    l.PictureMap = {{0, 0}, {1, 0}, {2, 0}};
    CompleteLayer(l);
    ASSERT_EQ(l.FallOffsets.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_GE(l.FallOffsets[i], 500);
        EXPECT_LT(l.FallOffsets[i], 600);
        EXPECT_GE(l.FallSpeeds[i], 0);
        EXPECT_LT(l.FallSpeeds[i], 15);
    }
    int32_t landed = 0, steps = 0;
    bool still = true;
    while (still && steps < 100) {
        landed += StepLayerFall(l, still);
        ++steps;
    }
    EXPECT_FALSE(still);
    EXPECT_EQ(landed, 3);  // each block lands exactly once
    EXPECT_EQ(l.FallOffsets, (TIntegers{0, 0, 0}));
    // Speeds grow by one a step: from 500 with speed 0 a block needs 32 steps.
    EXPECT_LE(steps, 33);
    EXPECT_EQ(StepLayerFall(l, still), 0);
}

TEST(Layers, LightsShowWhereAnArrivingConnectionMustGoOn) {
    SquareBoard b;
    TLevel level;
    TFishkas fishkas;
    level.Layers = {Layer({0, 1, 3, 4}, 0)};
    Lay(level, fishkas, 0, 0, b.T("12"));  // right into 1; nothing above it
    Lay(level, fishkas, 0, 4, b.T("14"));  // up into 1; down to a frag outside the layer
    const std::vector<TLayerLight> lights = LayerLights(b.c, level.Layers[0]);
    ASSERT_EQ(lights.size(), 2u);
    EXPECT_EQ(lights[0].Frag, 1);
    EXPECT_EQ(lights[0].Border, 5);
    EXPECT_EQ(lights[1].Frag, 1);
    EXPECT_EQ(lights[1].Border, 4);
}

TEST(Layers, ColourGroupFollowsNeighboursOfTheSameColourOnly) {
    SquareBoard b;
    TLevel level;
    TFishkas fishkas;
    level.Layers = {Layer({0, 1, 2, 3, 4, 5, 6, 7, 8}, 0)};
    const int32_t zero = b.T("0");
    // Row 0: yellow yellow green; row 1: yellow (under 0), green, green; frag 8 yellow, apart.
    Lay(level, fishkas, 0, 0, zero, 1);
    Lay(level, fishkas, 0, 1, zero, 1);
    Lay(level, fishkas, 0, 2, zero, 2);
    Lay(level, fishkas, 0, 3, zero, 1);
    Lay(level, fishkas, 0, 4, zero, 2);
    Lay(level, fishkas, 0, 5, zero, 2);
    Lay(level, fishkas, 0, 8, zero, 1);
    const TLayer& l = level.Layers[0];
    TIntegers yellow = ColorGroup(b.c, l, fishkas, 1);
    std::sort(yellow.begin(), yellow.end());
    EXPECT_EQ(yellow, (TIntegers{0, 1, 3}));
    EXPECT_EQ(ColorGroup(b.c, l, fishkas, 5).size(), 3u);  // 2, 4, 5
    EXPECT_EQ(ColorGroup(b.c, l, fishkas, 8), (TIntegers{6}));
    EXPECT_TRUE(ColorGroup(b.c, l, fishkas, 7).empty());  // free frag
    fishkas[0].Number = 0;
    EXPECT_TRUE(ColorGroup(b.c, l, fishkas, 0).empty());  // colour 0 never groups
}

TEST(Layers, ComplexPieceCountsOnceInItsColourGroup) {
    SquareBoard b;
    TLevel level;
    TFishkas fishkas;
    level.Layers = {Layer({0, 1, 2, 3, 4, 5, 6, 7, 8}, 0)};
    const int32_t cross = Lay(level, fishkas, 0, 1, b.Cross(), 2);
    for (int32_t f : {3, 4, 5}) {
        TLayer& l = level.Layers[0];
        l.Occupied.push_back(f);
        l.OccupiedTypes.push_back(b.T("0"));
        l.OccupiedPieces.push_back(cross);
    }
    EXPECT_EQ(ColorGroup(b.c, level.Layers[0], fishkas, 4).size(), 1u);
    Lay(level, fishkas, 0, 7, b.T("0"), 2);
    Lay(level, fishkas, 0, 8, b.T("0"), 2);
    EXPECT_EQ(ColorGroup(b.c, level.Layers[0], fishkas, 8).size(), 3u);
}

TEST(Layers, ScoreTextEffectGrowsWithTheGroupUpToSeven) {
    const std::pair<int32_t, const char*> cases[] = {{3, "efColorBonusScore1.xml"},
                                                     {4, "efColorBonusScore2.xml"},
                                                     {9, "efColorBonusScore7.xml"},
                                                     {12, "efColorBonusScore7.xml"}};
    for (const auto& [n, file] : cases) EXPECT_EQ(ColorBonusScoreFile(n), file) << n;
}

TEST(Layers, PieceScoresItsConnectionsTimesItsComponents) {
    TCatalogue c;
    for (const char* n : {"0", "1", "3", "13"}) c.FishkasTypes.push_back({n, n});
    AddSimpleComplexTypes(c);
    TComplexFishkaType four;
    four.Name = four.NextRotateName = four.Image = "Four";
    four.Count = 4;
    four.Components[0].FishType = 1;  // "1"
    four.Components[1].FishType = 3;  // "13"
    four.Components[2].FishType = 2;  // "3"
    four.Components[3].FishType = 0;  // "0"
    c.CompFishkaTypes.push_back(four);
    TFishka p;
    p.FishType = 3;
    EXPECT_EQ(FishkaScore(c, p), 2);
    p.FishType = 0;
    EXPECT_EQ(FishkaScore(c, p), 1);
    p.FishType = 4;
    EXPECT_EQ(FishkaScore(c, p), 20);
    p.FishType = 200;
    EXPECT_EQ(FishkaScore(c, p), 0);
}

}  // namespace
