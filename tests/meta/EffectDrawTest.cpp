// Particles on the frame: strips, clipping, the boxes that reach the screen, effects that have
// not started, effects that scroll with the scene, and the pointer.
#include <string>
#include <vector>

#include "DrawTestSupport.h"
#include "meta/EffectDraw.h"

namespace {

// The surface these tests draw effects into.
const std::string kT = "MemoryBufer";

// ParticleFrameRect takes the picture size, the frame count, the frame index and the frames a row,
// and returns an inclusive rectangle. Each frame here is 100 / 5 = 20 wide and 60 / 3 rows = 20
// high. Frame 7 is in row 7 / 5 = 1 and column 7 % 5 = 2, so it covers x 40..59 and y 20..39.
TEST(ParticleFrames, AStripOfRowsTakesFrameSevenOfTwelveFromRowOneColumnTwo) {
    // 12 frames, 5 a row: 3 rows of 20 x 20 in a 100 x 60 picture.
    EXPECT_EQ(ParticleFrameRect({100, 60}, 12, 7, 5), (TRect{40, 20, 59, 39}));
    // Frame 11 is in row 2 and column 1, so it covers x 20..39 and y 40..59.
    EXPECT_EQ(ParticleFrameRect({100, 60}, 12, 11, 5), (TRect{20, 40, 39, 59}));
    // Side by side without rows; a frame outside the strip is its nearest end.
    EXPECT_EQ(ParticleFrameRect({80, 10}, 8, 3, -1), (TRect{30, 0, 39, 9}));
    // Index 99 lies past the end and falls back to the last frame, 7, at x 70..79.
    EXPECT_EQ(ParticleFrameRect({80, 10}, 8, 99, -1), (TRect{70, 0, 79, 9}));
    // With one frame, the whole picture is the frame whatever the index.
    EXPECT_EQ(ParticleFrameRect({80, 10}, 1, 3, -1), (TRect{0, 0, 79, 9}));
}

// ClipToBounds cuts the source rectangle and moves the target point to fit inside inclusive
// bounds. It returns false when nothing is left.
TEST(ParticleClipping, APictureIsCutAtTheBoundsAndOneWhollyOutsideIsNotDrawn) {
    const TRect bounds{5, 30, 794, 595};
    struct Case {
        int32_t X, Y;
        bool Drawn;
        TRect Source;
        int32_t ToX, ToY;
    };
    // The picture is 20 by 10. At x 0, the left bound 5 cuts 5 columns and moves x to 5. At 785,
    // 590 the right edge 804 and the bottom 599 pass 794 and 595, leaving source x 0..9 and y
    // 0..5. At y 10 the picture ends at row 19, above the top bound 30.
    const Case cases[] = {
        {100, 100, true, {0, 0, 19, 9}, 100, 100},  // inside
        {0, 100, true, {5, 0, 19, 9}, 5, 100},      // cut at the left
        {100, 25, true, {0, 5, 19, 9}, 100, 30},    // cut at the top
        {785, 590, true, {0, 0, 9, 5}, 785, 590},   // cut at the right and bottom
        {-40, 100, false, {}, 0, 0},                // wholly left
        {100, 596, false, {}, 0, 0},                // wholly below
        {780, 10, false, {}, 0, 0},                 // wholly above
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.X) + ", " + std::to_string(c.Y));
        TRect source{0, 0, 19, 9};
        int32_t x = c.X, y = c.Y;
        ASSERT_EQ(ClipToBounds(source, x, y, bounds), c.Drawn);
        if (!c.Drawn) continue;
        EXPECT_EQ(source, c.Source);
        EXPECT_EQ(x, c.ToX);
        EXPECT_EQ(y, c.ToY);
    }
}

// Each test starts on a black kT with a 10 by 10 dot of 0x80, so Count(kT, 0x80) is 100 for a
// whole dot. efClear is the same effect with alpha 0.
class EffectDraw : public DrawTest {
  protected:
    void SetUp() override {
        DrawTest::SetUp();
        e.SurfEngine->FillSurface(kT, 0);
        Picture("Dot.png", 10, 10, 0x80);
        Add("efDot.xml", OneParticleEffect("Dot.png"));
        Add("efClear.xml", OneParticleEffect("Dot.png", "0"));
    }
    // Creates an effect entry from an archive file, adds it to the list and returns the list's
    // last entry, the one just added.
    TPartEffect& Entry(TScreenEffects& list, const std::string& file, int32_t x, int32_t y,
                       int32_t start = -1, bool scrollable = false) {
        e.CreateKovEffectFromFile(list, file, file, x, y, start, "", false, nullptr, scrollable, "",
                                  -1, true, 0);
        return list.back();
    }
    // The next frame: the effects move on.
    void Tick() {
        // Each frame is 16 ms, after which the effects advance to the new time.
        e.FrameNow += 16;
        e.TickEffectsTimer(e.FrameNow);
    }
};

// An invisible particle still counts for the box: the dot at 100, 100 yields one invalid rectangle
// from 95, 95 to 107, 107.
TEST_F(EffectDraw, AParticleWithAlphaZeroDrawsNothingButWidensTheBox) {
    Entry(e.Game.ScreenEffects, "efClear.xml", 100, 100);
    Tick();
    e.DrawKovScreenEffects(kT, e.Game.ScreenEffects);
    EXPECT_EQ(Count(kT, 0x80), 0);
    ASSERT_EQ(e.InvalidRects.size(), 1u);
    EXPECT_EQ(e.InvalidRects[0], (TRect{95, 95, 107, 107}));
}

// While the start is 500 ms ahead, neither the list nor a direct DrawKovParticleEffect draws it,
// and nothing is invalidated. 600 ms later all 100 pixels are drawn.
TEST_F(EffectDraw, AnEffectWhoseStartLiesAheadIsNotDrawn) {
    Entry(e.Game.ScreenEffects, "efDot.xml", 100, 100, static_cast<int32_t>(e.FrameNow) + 500);
    e.DrawKovScreenEffects(kT, e.Game.ScreenEffects);
    EXPECT_EQ(Count(kT, 0x80), 0);
    EXPECT_TRUE(e.InvalidRects.empty());
    TDrawnArea box;
    e.DrawKovParticleEffect(e.Game.ScreenEffects.back().Effect.get(), kT, 50, 50, box, nullptr, 255,
                            0, 0);
    EXPECT_EQ(Count(kT, 0x80), 0);
    e.FrameNow += 600;
    e.TickEffectsTimer(e.FrameNow);
    e.DrawKovScreenEffects(kT, e.Game.ScreenEffects);
    EXPECT_EQ(Count(kT, 0x80), 100);
}

// The dot's left edge is 300 - 5 = 295. In the intro, ScrollX 100 shifts it to 195; at the scene
// finish, ScrollEnd 40 shifts it to 255.
TEST_F(EffectDraw, ScrollableLevelEffectsMoveWithTheIntroScrollAndTheFinishSwing) {
    Entry(e.Level.LevelEffects, "efDot.xml", 300, 100, -1, true);
    Tick();
    e.Level.ScrollX = 100;
    e.Level.ScrollEnd = 40;
    e.Game.State = gsLevelIntro;
    e.DrawKovScreenEffects(kT, e.Level.LevelEffects);
    EXPECT_EQ(At(kT, 195, 95), 0x80);
    e.SurfEngine->FillSurface(kT, 0);
    e.Game.State = gsSceneFinish;
    e.DrawKovScreenEffects(kT, e.Level.LevelEffects);
    EXPECT_EQ(At(kT, 255, 95), 0x80);
    EXPECT_EQ(Count(kT, 0x80), 100);
}

// The level list invalidates the union of the dot's old box and its new one, x 95..307. The game's
// list invalidates only its own unchanged box, in drawing order.
TEST_F(EffectDraw, EachListRefreshesWhatItDrewLastFrameSoAMovingEffectLeavesNoTrail) {
    TPartEffect& level = Entry(e.Level.LevelEffects, "efDot.xml", 100, 100);
    Entry(e.Game.ScreenEffects, "efDot.xml", 600, 500);
    Tick();
    e.DrawKovScreenEffects(kT, e.Level.LevelEffects);
    e.DrawKovScreenEffects(kT, e.Game.ScreenEffects);
    e.InvalidRects.clear();
    level.X = 300;  // the level's effect moves on; the game's own stays where it was
    e.DrawKovScreenEffects(kT, e.Level.LevelEffects);
    e.DrawKovScreenEffects(kT, e.Game.ScreenEffects);
    ASSERT_EQ(e.InvalidRects.size(), 2u);
    EXPECT_EQ(e.InvalidRects[0], (TRect{95, 95, 307, 107})) << "old and new place of the level's";
    EXPECT_EQ(e.InvalidRects[1], (TRect{595, 495, 607, 507})) << "the game's own, not the level's";
}

// An entry switched off by Active = 0 makes the list refresh its last area once, and after that
// nothing.
TEST_F(EffectDraw, AListThatStopsDrawingRefreshesItsLastAreaOnce) {
    TPartEffect& entry = Entry(e.Game.ScreenEffects, "efDot.xml", 100, 100);
    Tick();
    e.DrawKovScreenEffects(kT, e.Game.ScreenEffects);
    e.InvalidRects.clear();
    entry.Active = 0;
    e.DrawKovScreenEffects(kT, e.Game.ScreenEffects);
    EXPECT_EQ(e.InvalidRects, (TRects{{95, 95, 107, 107}}));
    e.InvalidRects.clear();
    e.DrawKovScreenEffects(kT, e.Game.ScreenEffects);
    EXPECT_TRUE(e.InvalidRects.empty());
}

// The caller's TDrawnArea keeps the last box. Each draw invalidates the union of the last and new
// boxes, then keeps only the new one.
TEST_F(EffectDraw, ASingleEffectRefreshesTheAreaItsCallerRemembers) {
    Entry(e.Game.ScreenEffects, "efDot.xml", 0, 0);
    TKovParticleEffect* effect = e.Game.ScreenEffects.back().Effect.get();
    Tick();
    TDrawnArea box;
    e.DrawKovParticleEffect(effect, kT, 100, 100, box, nullptr, 255, 0, 0);
    EXPECT_EQ(box.Last(), (TRect{95, 95, 107, 107}));
    EXPECT_EQ(e.InvalidRects.back(), *box.Last());
    e.DrawKovParticleEffect(effect, kT, 200, 100, box, nullptr, 255, 0, 0);
    EXPECT_EQ(e.InvalidRects.back(), (TRect{95, 95, 207, 107}));
    EXPECT_EQ(box.Last(), (TRect{195, 95, 207, 107}));
    // Near the edge the box stays on the screen.
    e.DrawKovParticleEffect(effect, kT, 797, 598, box, nullptr, 255, 0, 0);
    // At 797, 598 the box starts at 792, 593 and is cut at the screen's 800, 600.
    EXPECT_EQ(box.Last(), (TRect{792, 593, 800, 600}));
}

TEST_F(EffectDraw, ASingleEffectThatStopsDrawingRefreshesItsRememberedAreaOnce) {
    Entry(e.Game.ScreenEffects, "efDot.xml", 0, 0);
    TKovParticleEffect* effect = e.Game.ScreenEffects.back().Effect.get();
    Tick();
    TDrawnArea box;
    e.DrawKovParticleEffect(effect, kT, 100, 100, box, nullptr, 255, 0, 0);
    // Gone (a freed effect), then nothing more to refresh.
    e.InvalidRects.clear();
    // A null effect refreshes the remembered box once and empties it, so a second null call has
    // nothing to refresh.
    e.DrawKovParticleEffect(nullptr, kT, 100, 100, box, nullptr, 255, 0, 0);
    EXPECT_EQ(e.InvalidRects, (TRects{{95, 95, 107, 107}}));
    EXPECT_TRUE(box.Empty());
    e.InvalidRects.clear();
    e.DrawKovParticleEffect(nullptr, kT, 100, 100, box, nullptr, 255, 0, 0);
    EXPECT_TRUE(e.InvalidRects.empty());
    // Restarted later than now: nothing drawn, the last area refreshed.
    e.DrawKovParticleEffect(effect, kT, 300, 100, box, nullptr, 255, 0, 0);
    e.InvalidRects.clear();
    // Restarted 500 ms ahead, the effect is not drawn, but its box 295..307 from the draw at 300
    // is refreshed.
    effect->StartEffect(e.FrameNow + 500);
    e.DrawKovParticleEffect(effect, kT, 300, 100, box, nullptr, 255, 0, 0);
    EXPECT_EQ(e.InvalidRects, (TRects{{295, 95, 307, 107}}));
}

TEST_F(EffectDraw, ThePointerIsDrawnWithItsTipAtTheMouseAndItsRectangleJoinsTheLastOne) {
    Picture("PartCursor.png", 30, 42, 0x90);
    Add("efMouseCursor.xml", OneParticleEffect("PartCursor.png"));
    Add("efMove.xml", OneParticleEffect("Dot.png"));
    e.Game.MoveEffect = e.LoadEffectFile("efMove.xml");
    e.ChangeCursorType(1);
    ASSERT_TRUE(e.Game.CursorEffect);
    EXPECT_EQ(e.CursorType, 1);
    Tick();
    e.MousePos = {200, 300};
    e.DrawCursor("MemorySurface");
    EXPECT_EQ(At("MemorySurface", 200, 300), 0x90);
    EXPECT_EQ(At("MemorySurface", 199, 300), 0);
    EXPECT_EQ(e.CursorRect, (TRect{200, 300, 231, 343}));
    e.MousePos = {210, 305};
    e.DrawCursor("MemorySurface");
    EXPECT_EQ(e.CursorRect, (TRect{200, 300, 241, 348}));
    e.MousePos = {400, 305};
    e.DrawCursor("MemorySurface");
    EXPECT_EQ(e.CursorRect, (TRect{210, 305, 431, 348})) << "only the last two places";
}

}  // namespace
