// The placement rules on a small board of square frags: the polygon and frag lookup, the
// connection test with its two warnings, where pieces may be laid, taking back and removing
// pieces, and the type a free frag needs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Catalogue.h"
#include "game/Placement.h"
#include "support/SquareBoard.h"

namespace {

using Board = SquareBoard;

// Open is set because CanPutFishka and the other placement checks consider only open layers.
TLayer Layer(TIntegers frags, int32_t altitude = 0) {
    TLayer l;
    l.Frags = std::move(frags);
    l.Altitude = altitude;
    l.Open = true;
    return l;
}

// Appends one entry to each of the three parallel lists, so they always keep the same length.
void Lay(TLayer& l, int32_t frag, int32_t type, int32_t piece) {
    l.Occupied.push_back(frag);
    l.OccupiedTypes.push_back(type);
    l.OccupiedPieces.push_back(piece);
}

// Every frag of the 3 by 3 board of 30-pixel squares.
const TIntegers kAll = {0, 1, 2, 3, 4, 5, 6, 7, 8};

// The centre of frag f.
TPoint Centre(int32_t f) {
    // Column f % 3 and row f / 3, with rows starting at y 30. For example, frag 4 gives (45, 75),
    // and frag 0 gives (15, 45).
    return {(f % 3) * 30 + 15, 30 + (f / 3) * 30 + 15};
}

TEST(PlacementRules, APointOnAnEdgeOrCornerIsInsideAndOutsidePointsAreNot) {
    Board b;
    // Frag 4's square runs from (30,60) to (60,90); the checks test each edge, a corner, and one
    // pixel beyond.
    const TPoints square = FragPolygon(b.c, 4);  // (30,60)-(60,90)
    EXPECT_TRUE(PointInFrag(square, 30, 75));
    EXPECT_TRUE(PointInFrag(square, 60, 75));
    EXPECT_TRUE(PointInFrag(square, 45, 60));
    EXPECT_TRUE(PointInFrag(square, 60, 90));
    EXPECT_FALSE(PointInFrag(square, 29, 75));
    EXPECT_FALSE(PointInFrag(square, 45, 91));
    // A polygon of two points encloses nothing, so even a point on its segment is outside.
    EXPECT_FALSE(PointInFrag({{0, 0}, {10, 0}}, 5, 0));
    // Points left of the screen read as 16-bit values lie far to the right.
    EXPECT_FALSE(PointInFrag(FragPolygon(b.c, 0), -1, 40));
    EXPECT_TRUE(PointInFrag(FragPolygon(b.c, 0), 15 - 65536, 40));
}

TEST(PlacementRules, FragAtFindsTheFirstFragOfTheLayerUnderThePoint) {
    Board b;
    TLayer l = Layer(kAll);
    EXPECT_EQ(FragAt(b.c, l, 45, 75), 4);
    EXPECT_EQ(FragAt(b.c, l, 30, 75), 3);  // shared edge: the earlier frag of the layer wins
    // Reversing the order makes frag 4 win the shared edge at x 30.
    l.Frags = {4, 3};
    EXPECT_EQ(FragAt(b.c, l, 30, 75), 4);
    EXPECT_EQ(FragAt(b.c, l, 15, 45), -1);  // frag 0 is not in the layer
    EXPECT_EQ(FragAt(b.c, l, 45, 60), -1);  // on the anchor's row: outside the band
    l.Frags = {-1, 99, 4};                  // numbers outside the catalogue are skipped
    EXPECT_EQ(FragAt(b.c, l, 45, 75), 4);
}

TEST(PlacementRules, APieceWithoutConnectionsFitsWhereNoNeighbourConnectsTowardIt) {
    Board b;
    TLayer l = Layer(kAll);
    // Frag 5 is the neighbour whose incoming connection a type-0 piece cannot return; frags 0 and
    // 3 receive none.
    Lay(l, 4, b.T("2"), 0);  // connects right, into frag 5
    EXPECT_TRUE(InspectConnects(b.c, l, 0, b.T("0")).Ok);
    EXPECT_TRUE(InspectConnects(b.c, l, 3, b.T("0")).Ok);
    const TConnectCheck refused = InspectConnects(b.c, l, 5, b.T("0"));
    EXPECT_FALSE(refused.Ok);
    EXPECT_EQ(refused.Warning, pwNoPartner);
    // The refusal comes from the neighbour's connection, not from the placed piece's own.
    EXPECT_FALSE(refused.OwnConnectionRefused);
    // A type at frag 5 that connects back toward frag 4 returns the connection and is accepted.
    EXPECT_TRUE(InspectConnects(b.c, l, 5, b.T("5")).Ok);
}

TEST(PlacementRules, AConnectionTheNeighbourDoesNotReturnIsRefusedWithWarningOne) {
    Board b;
    TLayer l = Layer(kAll);
    Lay(l, 4, b.T("0"), 0);
    // Type "2" at frag 3 connects into frag 4, where type "0" gives nothing back. The report names
    // Border 2 and marks the refused connection as the piece's own.
    const TConnectCheck r = InspectConnects(b.c, l, 3, b.T("2"));
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Warning, pwNoPartner);
    EXPECT_EQ(r.Border, 2);
    EXPECT_TRUE(r.OwnConnectionRefused);
    EXPECT_EQ(PlacementWarningHint(r.Warning), "WGame_HWarning1");
}

TEST(PlacementRules, AConnectionFacingAFragOutsideTheLayerIsRefusedWithWarningTwo) {
    Board b;
    TLayer l = Layer({0, 1});
    // In a layer of frags 0 and 1 only, this connection from frag 0 faces a frag outside the
    // layer, which gives the second warning rather than the first.
    const TConnectCheck r = InspectConnects(b.c, l, 0, b.T("4"));
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Warning, pwOutsideLayer);
    EXPECT_EQ(PlacementWarningHint(r.Warning), "WGame_HWarning2");
    EXPECT_TRUE(InspectConnects(b.c, l, 0, b.T("2")).Ok);  // an empty frag of the layer
}

TEST(PlacementRules, ANameListingABorderWithoutAConnectIsRefused) {
    Board b;
    TLayer l = Layer(kAll);
    const TConnectCheck r = InspectConnects(b.c, l, 0, b.T("1"));  // nothing above frag 0
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Warning, pwNoPartner);
    // At frag 3 the same type faces frag 0, an empty frag of the layer, so it is accepted.
    EXPECT_TRUE(InspectConnects(b.c, l, 3, b.T("1")).Ok);
}

TEST(PlacementRules, TheFirstOpenLayerThatAcceptsThePieceWins) {
    Board b;
    TLevel level;
    level.Layers = {Layer(kAll), Layer(kAll), Layer(kAll)};
    const int32_t zero = b.T("0");
    // The first layer is open and free at frag 4, so it wins. TopLeft (30,60) is frag 4's anchor,
    // the top-left corner of its square.
    TPlacement p = CanPutFishka(b.c, level, zero, Centre(4));
    EXPECT_TRUE(p.Ok);
    EXPECT_EQ(p.Layer, 0);
    EXPECT_EQ(p.Frags, TIntegers{4});
    EXPECT_EQ(p.TopLeft, (TPoint{30, 60}));

    // Layer 0 is now taken at frag 4 and layer 1 closed, so the search falls through to layer 2.
    Lay(level.Layers[0], 4, zero, 0);
    level.Layers[1].Open = false;
    p = CanPutFishka(b.c, level, zero, Centre(4));
    EXPECT_TRUE(p.Ok);
    EXPECT_EQ(p.Layer, 2);

    Lay(level.Layers[2], 4, zero, 1);
    // With every layer taken at frag 4 or closed, the placement is refused.
    EXPECT_FALSE(CanPutFishka(b.c, level, zero, Centre(4)).Ok);
}

TEST(PlacementRules, AHigherLayerIsHitTwentyFivePixelsLowerPerAltitude) {
    Board b;
    TLevel level;
    level.Layers = {Layer(kAll, 1)};
    // On an altitude-1 layer, a pointer at y 50, 25 pixels above frag 4's centre, still hits frag
    // 4.
    const TPlacement p = CanPutFishka(b.c, level, b.T("0"), {45, 75 - 25});
    ASSERT_TRUE(p.Ok);
    EXPECT_EQ(p.Frags, TIntegers{4});
}

TEST(PlacementRules, ACrossLiesOnFourFragsAroundThePointerAndTheRefusalCarriesItsWarning) {
    Board b;
    TLevel level;
    level.Layers = {Layer(kAll)};
    TPlacement p = CanPutFishka(b.c, level, b.Cross(), Centre(4));
    ASSERT_TRUE(p.Ok);
    // The four cells lie around the pointer's frag 4, on frags 1, 3, 5 and 7; TopLeft (0,30) is
    // frag 0's anchor, the corner of the 3 by 3 block.
    EXPECT_EQ(p.Frags, (TIntegers{1, 3, 5, 7}));
    EXPECT_EQ(p.TopLeft, (TPoint{0, 30}));

    Lay(level.Layers[0], 2, b.T("5"), 0);  // connects into the top cell
    p = CanPutFishka(b.c, level, b.Cross(), Centre(4));
    EXPECT_FALSE(p.Ok);
    EXPECT_EQ(p.Warning, pwNoPartner);
    // A refused placement carries the warning of the refusing check and Layer -1.
    EXPECT_EQ(p.Layer, -1);
}

TEST(PlacementRules, TakingBackAComplexPieceRemovesAllFourEntries) {
    Board b;
    TLayer l = Layer(kAll);
    Lay(l, 0, b.T("0"), 0);
    for (int32_t f : {1, 3, 5, 7}) Lay(l, f, b.T("0"), 1);
    Lay(l, 8, b.T("0"), 2);
    // Frag 4 is empty, so -1 comes back and the layer is left unchanged.
    EXPECT_EQ(TakePieceFromLayer(l, 4), -1);
    // A hit on any cell of piece 1 removes all four of its entries from the three lists and
    // returns the piece. The entries of pieces 0 and 2 keep their order.
    EXPECT_EQ(TakePieceFromLayer(l, 5), 1);
    EXPECT_EQ(l.Occupied, (TIntegers{0, 8}));
    EXPECT_EQ(l.OccupiedPieces, (TIntegers{0, 2}));
    EXPECT_EQ(l.OccupiedTypes.size(), 2u);
}

TEST(PlacementRules, DeleteFishkaShiftsEveryStoredIndexAboveThePiece) {
    TPlayContext play;
    TFishkas& fishkas = play.Fishkas;
    fishkas.resize(5);
    // X records each piece's original index, showing which piece ends up where after the delete.
    for (size_t i = 0; i < fishkas.size(); ++i) fishkas[i].X = static_cast<int32_t>(i);
    TIntegers& steck = play.Steck;
    steck = {0, -1, 3, 4};
    int32_t& dragged = play.DraggedFishka;
    dragged = 4;
    TLevel& level = play.Level;
    level.Layers.resize(2);
    Lay(level.Layers[0], 0, 0, 1);
    Lay(level.Layers[1], 0, 0, 3);
    // Deleting piece 2 moves piece 3 to index 2. Every stored number above 2 drops by one: stack 3
    // and 4 become 2 and 3, the hand 4 becomes 3, and layer 1's 3 becomes 2. Numbers below 2 and
    // the -1 slot stay.
    ASSERT_TRUE(DeleteFishka(play, 2));
    ASSERT_EQ(fishkas.size(), 4u);
    EXPECT_EQ(fishkas[2].X, 3);
    EXPECT_EQ(steck, (TIntegers{0, -1, 2, 3}));
    EXPECT_EQ(dragged, 3);
    EXPECT_EQ(level.Layers[0].OccupiedPieces, TIntegers{1});
    EXPECT_EQ(level.Layers[1].OccupiedPieces, TIntegers{2});
    // After the delete only 0 to 3 exist, so 4 is out of range; it is refused like -1 and the list
    // keeps its size.
    EXPECT_FALSE(DeleteFishka(play, 4));
    EXPECT_FALSE(DeleteFishka(play, -1));
    EXPECT_EQ(fishkas.size(), 4u);
}

TEST(PlacementRules, AFreeFragNeedsTheBordersItsNeighboursConnectInto) {
    Board b;
    TLayer l = Layer(kAll);
    // With no neighbour connecting into it, a free frag needs the type without connections.
    EXPECT_EQ(NeededFishInLayerFrag(b.c, l, 4), b.T("0"));
    Lay(l, 1, b.T("4"), 0);  // down into 4
    Lay(l, 5, b.T("5"), 1);  // left into 4
    Lay(l, 3, b.T("0"), 2);  // does not connect
    // The borders of the two connecting neighbours combine into one required type; frag 3's piece
    // adds nothing.
    EXPECT_EQ(NeededFishInLayerFrag(b.c, l, 4), b.T("12"));
    EXPECT_EQ(NeededFishInLayerFrag(b.c, l, 1), 0);   // occupied
    EXPECT_EQ(NeededFishInLayerFrag(b.c, l, -1), 0);  // no frag
    Lay(l, 7, b.T("1"), 3);                           // up into 4: "124" is not in the set
    // A third required border yields a set no simple type has, so -1 comes back, unlike the 0 of
    // an occupied or missing frag.
    EXPECT_EQ(NeededFishInLayerFrag(b.c, l, 4), -1);
}

}  // namespace
