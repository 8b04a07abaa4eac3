// The frame's board: the pointer's rectangle, the stack, the pieces lying on the layers, the
// progress bar and its colours.
#include <string>
#include <vector>

#include "DrawTestSupport.h"

namespace {

// The surface every drawing call in these tests draws into and the checks read back.
const std::string kT = "MemoryBufer";

class BoardDraw : public DrawTest {
  protected:
    void SetUp() override {
        DrawTest::SetUp();
        // Filling it black makes a count of value 0 measure the untouched pixels; 800 by 600 is
        // the whole surface.
        e.SurfEngine->FillSurface(kT, 0);
    }
};

TEST_F(BoardDraw, ThePointersRectangleCoversItsOldAndNewPlaceAndThePieceInTheHand) {
    // Without a piece: last frame's pointer area, stretched to reach the pointer now.
    e.CursorRect = {100, 100, 130, 142};
    e.MousePos = {300, 200};
    e.PrevMousePos = {100, 100};
    e.UpdateCursorRect();
    // The old rectangle joined with itself moved by the pointer's travel of (200,100):
    // {100,100,130,142} and {300,200,330,242} give {100,100,330,242}.
    EXPECT_EQ(e.InvalidRects.back(), (TRect{100, 100, 330, 242}));

    // With a piece: half the piece's picture and one more around the pointer now and before.
    Picture("1.png", 40, 20, 0x50);
    e.DraggedFishka = NewPiece(board.T("1"));
    e.CursorRect = {100, 100, 130, 142};
    e.UpdateCursorRect();
    // The 40 by 20 picture gives half sizes 20 and 10, plus one: 21 and 11, so the left and top
    // reach 100 - 21 = 79 and 100 - 11 = 89. The right and bottom stay at 330 and 242.
    EXPECT_EQ(e.InvalidRects.back(), (TRect{79, 89, 330, 242}));
    // The rectangle is kept as CursorRect, the old area that the next frame's rectangle will
    // include.
    EXPECT_EQ(e.CursorRect, e.InvalidRects.back());
}

TEST_F(BoardDraw, TheStackDrawsFromItsHighestOccupiedSlotAndSkipsPiecesStillFlyingIn) {
    Picture("1.png", 10, 10, 0x40);
    Picture("1_2.png", 10, 10, 0x41);
    Picture("X.png", 10, 10, 0x42);
    // Sixteen empty slots: the scan for a highest occupied slot finds none, so nothing is drawn.
    e.Steck.assign(16, -1);
    e.DrawSteck(kT);
    EXPECT_EQ(Count(kT, 0), 800 * 600) << "an empty stack draws nothing";

    // The piece's Number 2 selects picture "1_2.png", value 0x41; slot 3 sits at (520, 490).
    e.Steck[3] = NewPiece(board.T("1"), 2);  // (520, 490)
    const int32_t flying = NewPiece(board.T("1"));
    // A MoveEndTime still ahead of FrameNow marks a piece still gliding into its slot, which
    // DrawSteck skips.
    e.Fishkas[static_cast<size_t>(flying)].MoveEndTime = static_cast<int32_t>(e.FrameNow) + 100;
    e.Steck[5] = flying;  // (551, 465)
    const int32_t cross = NewPiece(board.Cross());
    // The cross fills slots 8 to 11 and is drawn once, from slot 11, offset 25 left and 4 down
    // from that slot's position.
    for (int32_t a = 8; a <= 11; ++a)
        e.Steck[static_cast<size_t>(a)] = cross;  // slot 11 (644, 390)
    e.DrawSteck(kT);
    EXPECT_EQ(At(kT, 520, 490), 0x41);
    EXPECT_EQ(At(kT, 551, 465), 0) << "still flying";
    EXPECT_EQ(At(kT, 644 - 25, 390 + 4), 0x42) << "a piece of four cells, from its highest slot";
    EXPECT_EQ(Count(kT, 0x42), 100) << "drawn once";
    // Nothing of "1.png" shows, so the piece still in flight was not drawn.
    EXPECT_EQ(Count(kT, 0x40), 0);

    // A MoveEndTime already past lets the piece be drawn in its slot.
    e.Fishkas[static_cast<size_t>(flying)].MoveEndTime = static_cast<int32_t>(e.FrameNow) - 1;
    e.DrawSteck(kT);
    EXPECT_EQ(At(kT, 551, 465), 0x40) << "arrived";
}

TEST_F(BoardDraw, ABombThatLeavesTheStackHasItsSparksRefreshedOnce) {
    Picture("Dot.png", 10, 10, 0x80);
    Add("efDot.xml", OneParticleEffect("Dot.png"));
    TScreenEffects made;
    e.CreateKovEffectFromFile(made, "efDot.xml", "efDot.xml", 0, 0, -1, "", false, nullptr, false,
                              "", -1, true, 0);
    e.Game.BombEffect = std::move(made.back().Effect);
    // Advancing the frame clock by 16 ms and ticking gives the effect a live particle to draw.
    e.FrameNow += 16;
    e.TickEffectsTimer(e.FrameNow);
    e.Steck.assign(16, -1);
    e.Steck[3] = NewPiece(0, 0, fkBomb);  // slot 3 at (520, 490), the sparks at (547, 511)
    e.DrawSteck(kT);
    ASSERT_EQ(e.InvalidRects.size(), 1u);
    const TRect sparks = e.InvalidRects[0];
    // A 12 by 12 area around the sparks' point (547, 511), from 542 to 554.
    EXPECT_EQ(sparks, (TRect{542, 506, 554, 518}));
    e.InvalidRects.clear();
    e.Steck[3] = -1;  // gone off
    e.DrawSteck(kT);
    // With the bomb gone, the sparks' last area is invalidated once, so what they covered is
    // redrawn.
    EXPECT_EQ(e.InvalidRects, (TRects{sparks}));
    e.InvalidRects.clear();
    e.DrawSteck(kT);
    // On the next frame nothing is invalidated.
    EXPECT_TRUE(e.InvalidRects.empty());
}

// The square board: frag f's anchor is ((f % 3) * 30, 30 + (f / 3) * 30).
TEST_F(BoardDraw, APieceOfSeveralCellsIsDrawnOnceAtTheFirstOfTwoNeighbouringEntries) {
    Picture("X.png", 6, 6, 0x60);
    Picture("X_1.png", 6, 6, 0x61);
    Picture("1.png", 6, 6, 0x62);
    TLayer layer;
    layer.Open = true;
    layer.Frags = {0, 1, 2, 4, 5, 8};
    // One plate variant per frag of the layer, in the same order as Frags.
    layer.PlateVariants.assign(layer.Frags.size(), 0);
    auto lay = [&](int32_t frag, int32_t piece) {
        layer.Occupied.push_back(frag);
        layer.OccupiedTypes.push_back(0);
        layer.OccupiedPieces.push_back(piece);
    };
    // The piece with Number 1 would draw "X_1.png". Its cells on frags 0 and 2 are not neighbours
    // on the board, so it is never drawn.
    const int32_t apart = NewPiece(board.Cross(), 1);  // on 0 and 2: never neighbouring entries
    const int32_t together = NewPiece(board.Cross());  // on 4 and 5
    const int32_t single = NewPiece(board.T("1"));
    lay(0, apart);
    lay(2, apart);
    lay(4, together);
    lay(5, together);
    lay(8, single);
    e.Level.Layers = {layer};
    // Every piece is lifted 3 pixels above its frag's anchor.
    e.Game.FishkaShiftYUp = 3;
    e.Game.State = gsPlay;
    e.DrawFrags(kT);
    EXPECT_EQ(Count(kT, 0x61), 0);
    EXPECT_EQ(Count(kT, 0x60), 36);
    // The cross on frags 4 and 5 is drawn once, at frag 4's anchor (30,60), raised by the 3-pixel
    // lift plus 23 more.
    EXPECT_EQ(At(kT, 30, 60 - 3 - 23), 0x60);
    // Frag 8's anchor (60,90), raised by the 3-pixel lift.
    EXPECT_EQ(At(kT, 60, 90 - 3), 0x62);
}

TEST_F(BoardDraw, LayersShowPlatesWhenOpenBlocksWhenCompleteAndNothingAboveGroundBefore) {
    Picture("CubicPlate0.png", 6, 6, 0x70);
    Picture("CubicOreol.png", 10, 10, 0x71);
    Picture("ShadowOreol.png", 10, 10, 0x72);
    Picture("Block.png", 6, 6, 0x73);
    e.CalcPictureOffsets();
    // The halo is 10 pixels wide and the plate 6, so the halo sits (10 - 6) / 2 = 2 pixels up and
    // left of the plate.
    ASSERT_EQ(e.OreolOffset, (TPoint{2, 2}));
    e.Level.PictureNames = {"Block.png"};
    e.Level.PictureMapOffsets = {{1, 2}};
    struct Case {
        bool Open, Complete;
        int32_t Altitude;
        int32_t Plates, Blocks, Shadows;
    };
    // Counts of 36 are one 6 by 6 plate or block; counts of 100 are one 10 by 10 shadow.
    const Case cases[] = {
        {true, false, 0, 36, 0, 0},    // open: halo and plate
        {false, false, 1, 0, 0, 0},    // above the ground and not yet open: invisible
        {false, false, 0, 0, 0, 100},  // on the ground, not open: its shadow
        {false, true, 0, 0, 36, 100},  // complete on the ground: shadow and blocks
        {false, true, 1, 0, 36, 0},    // complete above: blocks only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Altitude) + (c.Open ? " open" : "") +
                     (c.Complete ? " complete" : ""));
        e.SurfEngine->FillSurface(kT, 0);
        TLayer layer;
        layer.Open = c.Open;
        layer.Complete = c.Complete;
        layer.Altitude = c.Altitude;
        layer.Frags = {4};
        layer.PlateVariants = {0};
        layer.PictureMap = {{4, 0}};
        e.Level.Layers = {layer};
        e.Game.State = gsPlay;
        e.DrawFrags(kT);
        EXPECT_EQ(Count(kT, 0x70), c.Plates);
        EXPECT_EQ(Count(kT, 0x73), c.Blocks);
        EXPECT_EQ(Count(kT, 0x72), c.Shadows);
        if (c.Blocks) {
            EXPECT_EQ(At(kT, 30 - 1, 60 - 25 * c.Altitude - 2 - 25), 0x73);
        }
        if (c.Plates) {
            EXPECT_EQ(At(kT, 30 - 2, 60 - 2), 0x71);
        }
    }
}

TEST_F(BoardDraw, ProgressSegmentsFillTheBarAndStopWhenItIsFull) {
    Picture("GProgress.png", 10, 37, 0x30);
    Picture("GProgressGreen.png", 10, 6, 0x31);
    Picture("GProgressRed.png", 10, 6, 0x32);
    e.Steck.assign(16, -1);
    e.Level.NewFishkaPeriod = 7000;
    // With a 7000 ms period and 4000 ms still to wait, 3000 ms are gone, 3 sevenths. That gives 3
    // green segments of 10 by 6, or 180 pixels, stacked up from the bottom to y 272.
    e.Level.NextFishkaTime = static_cast<int32_t>(e.FrameNow) + 4000;  // 3 of 7 seventh gone
    e.DrawProgressBar(false);
    EXPECT_EQ(Count(kT, 0x31), 3 * 60);
    EXPECT_EQ(At(kT, 790, 272), 0x31);
    EXPECT_EQ(At(kT, 790, 271), 0x30);
    // The whole bar, 10 by 37 at x 789, is refreshed.
    EXPECT_EQ(e.InvalidRects.back(), (TRect{789, 254, 799, 291}));

    // Long overdue (a piece that can not come): the bar is full, and nothing lies above it.
    e.SurfEngine->FillSurface(kT, 0);
    // Time long past caps the bar at 6 segments, 360 pixels, with the top one at y 254 and nothing
    // above.
    e.Level.NextFishkaTime = static_cast<int32_t>(e.FrameNow) - 100000;
    e.DrawProgressBar(false);
    EXPECT_EQ(Count(kT, 0x31), 6 * 60);
    EXPECT_EQ(At(kT, 790, 254), 0x31);
    EXPECT_EQ(At(kT, 790, 253), 0);
    EXPECT_EQ(e.InvalidRects.back(), (TRect{789, 254, 799, 291}));

    // A period too short to divide, or the next piece far away: no segment.
    e.SurfEngine->FillSurface(kT, 0);
    // 6 ms divided into sevenths yields no segment.
    e.Level.NewFishkaPeriod = 6;
    e.DrawProgressBar(false);
    e.Level.NewFishkaPeriod = 7000;
    // 9000 ms ahead, more than the whole period, also draws none.
    e.Level.NextFishkaTime = static_cast<int32_t>(e.FrameNow) + 9000;
    e.DrawProgressBar(false);
    EXPECT_EQ(Count(kT, 0x31), 0);
}

TEST_F(BoardDraw, TheBarTurnsRedInPlayOnlyForAFullStackInNormalModeAndAlwaysWhileALayerFalls) {
    Picture("GProgressGreen.png", 10, 6, 0x31);
    Picture("GProgressRed.png", 10, 6, 0x32);
    e.Level.NewFishkaPeriod = 7000;
    // With no time left the bar is full, so y 285 lies in a segment whose colour shows.
    e.Level.NextFishkaTime = static_cast<int32_t>(e.FrameNow);  // the whole bar
    struct Case {
        size_t Slots;
        bool Slot14;
        int32_t Mode;
        bool LayerFall;
        bool Red;
    };
    // Red needs all 16 slots and then either slot 14 taken in mode 2 or a falling layer. With 15
    // slots even a falling layer stays green.
    const Case cases[] = {
        {16, true, 2, false, true},   {16, false, 2, false, false}, {16, true, 1, false, false},
        {15, false, 2, false, false}, {16, false, 2, true, true},   {16, true, 1, true, true},
        {15, false, 2, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Slots) + " slots, slot 14 " + (c.Slot14 ? "taken" : "free") +
                     ", mode " + std::to_string(c.Mode) + (c.LayerFall ? ", layer falls" : ""));
        e.Steck.assign(c.Slots, -1);
        if (c.Slot14) e.Steck[14] = NewPiece(board.T("1"));
        e.Game.Mode = c.Mode;
        // Danger starts opposite to the expected colour, so the check sees DrawProgressBar set the
        // flag.
        e.Game.Danger = !c.Red;
        e.DrawProgressBar(c.LayerFall);
        EXPECT_EQ(At(kT, 790, 285), c.Red ? 0x32 : 0x31);
        if (!c.LayerFall) {
            EXPECT_EQ(e.Game.Danger, c.Red);
        } else {
            EXPECT_EQ(e.Game.Danger, !c.Red) << "the flag is left alone while a layer falls";
        }
    }
}

TEST_F(BoardDraw, BonusesLieOnTheirFragAtTheirLayersHeight) {
    Picture("BonusSignSun.png", 6, 6, 0x21);
    Picture("BonusSignBoom.png", 6, 6, 0x22);
    TLayer ground, above;
    above.Altitude = 2;
    e.Level.Layers = {ground, above};
    // Each entry has a layer, a frag, a kind and one more field. Layer 5 does not exist and kind 9
    // is unknown, so those two entries are skipped.
    e.Level.Bonuses = {{0, 4, bkSun, -1}, {1, 8, bkBoom, -1}, {5, 4, bkSun, -1}, {0, 4, 9, -1}};
    e.DrawBonuses(kT);
    EXPECT_EQ(At(kT, 30, 60), 0x21);
    // The bonus on altitude 2 is drawn at frag 8's anchor (60,90), raised by 2 × 25 = 50.
    EXPECT_EQ(At(kT, 60, 90 - 50), 0x22);
    EXPECT_EQ(Count(kT, 0x21), 36) << "a bonus of a missing layer or an unknown kind is skipped";
    // BonusOnFrag answers from the bonus list for any layer: frag 8 holds one, frag 7 none.
    EXPECT_TRUE(e.BonusOnFrag(8));
    EXPECT_FALSE(e.BonusOnFrag(7));
}

}  // namespace
