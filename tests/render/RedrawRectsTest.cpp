// Presentation: the window's clip list, clipping of redraw rectangles and their copy to the
// display, on a made-up display.
#include <gtest/gtest.h>

#include "render/SurfEngine.h"

namespace {

// A display that reports a clip list given by the test and records what it is asked to copy.
class TFakeDisplay : public IKovDisplay {
  public:
    bool Window = true;
    TRects Clip;  // desktop coordinates
    bool Changed = true;
    int32_t Reads = 0;
    std::vector<TRects> Copies;

    TPixelFormat GetPixelFormat() const override { return {}; }
    bool Windowed() const override { return Window; }
    bool IsClipListChanged() const override { return Changed; }
    TRects GetClipList() override {
        ++Reads;
        Changed = false;
        return Clip;
    }
    void CopyRects(const TSurface& source, const TRects& rects) override {
        Copies.push_back(rects);
    }
};

class Presentation : public ::testing::Test {
  protected:
    void SetUp() override {
        engine_.AttachDisplay(display_, 800, 600);
        ASSERT_TRUE(engine_.AddEmptySurface("MemorySurface", 800, 600));
    }
    TFakeDisplay display_;
    TSurfEngine engine_;
    const TPoint origin_{100, 50};
};

TEST_F(Presentation, ClipListIsReadOnlyWhenItChangedAndKeptInClientCoordinates) {
    display_.Clip = {{100, 50, 500, 650}, {500, 350, 900, 650}};
    engine_.CheckClipper(origin_);
    EXPECT_EQ(display_.Reads, 1);
    EXPECT_TRUE(engine_.ClipListRead);
    EXPECT_EQ(engine_.ClipList, (TRects{{0, 0, 400, 600}, {400, 300, 800, 600}}));
    engine_.CheckClipper(origin_);
    EXPECT_EQ(display_.Reads, 1);
    // An empty list read after a change keeps the old one.
    display_.Changed = true;
    display_.Clip.clear();
    engine_.CheckClipper(origin_);
    EXPECT_EQ(display_.Reads, 2);
    EXPECT_EQ(engine_.ClipList.size(), 2u);
}

TEST_F(Presentation, PartlyCoveredWindowGetsOnlyTheVisiblePiecesInClipListOrder) {
    // Another window covers the top right quarter.
    display_.Clip = {{100, 50, 500, 650}, {500, 350, 900, 650}};
    engine_.CheckClipper(origin_);
    TRects rects{{0, 0, 800, 600}, {350, 250, 450, 310}, {600, 10, 700, 100}};
    engine_.CopyRectsToScreen(display_, "MemorySurface", rects);
    const TRects visible{
        {0, 0, 400, 600}, {350, 250, 400, 310}, {400, 300, 800, 600}, {400, 300, 450, 310}};
    ASSERT_EQ(display_.Copies.size(), 1u);
    EXPECT_EQ(display_.Copies[0], visible);
    EXPECT_EQ(rects, visible);
}

TEST_F(Presentation, WhollyVisibleWindowOrNoClipListLeavesTheRectanglesAlone) {
    const TRects rects{{-5, 0, 10, 10}, {0, 0, 800, 600}, {3, 4, 5, 6}};
    TRects unchanged = rects;
    engine_.ClipRedrawRects(unchanged);  // nothing read yet
    EXPECT_EQ(unchanged, rects);
    display_.Clip = {{100, 50, 900, 650}};
    engine_.CheckClipper(origin_);
    engine_.ClipRedrawRects(unchanged);
    EXPECT_EQ(unchanged, rects);
}

TEST_F(Presentation, RectanglesLeavingTheScreenOrEmptyAreSkippedWhole) {
    display_.Window = false;  // full screen: no clipping at all
    TRects rects{{790, 0, 800, 10}, {790, 0, 801, 10}, {-1, 0, 5, 5},
                 {0, 595, 10, 600}, {0, 595, 10, 601}, {5, 5, 5, 9},
                 {9, 9, 3, 12},     {10, 10, 20, 20},  {10, 10, 20, 20}};
    engine_.CopyRectsToScreen(display_, "MemorySurface", rects);
    ASSERT_EQ(display_.Copies.size(), 1u);
    // Overlapping rectangles travel twice; the picture is the same.
    EXPECT_EQ(display_.Copies[0],
              (TRects{{790, 0, 800, 10}, {0, 595, 10, 600}, {10, 10, 20, 20}, {10, 10, 20, 20}}));
    EXPECT_EQ(display_.Reads, 0);
}

TEST_F(Presentation, NothingIsCopiedWithoutTheSourceSurface) {
    TRects rects{{0, 0, 10, 10}};
    engine_.CopyRectsToScreen(display_, "NoSuchSurface", rects);
    EXPECT_TRUE(display_.Copies.empty());
    // With nothing changed the display is still asked, so it can show itself again.
    TRects none;
    engine_.CopyRectsToScreen(display_, "MemorySurface", none);
    ASSERT_EQ(display_.Copies.size(), 1u);
    EXPECT_TRUE(display_.Copies[0].empty());
}

}  // namespace
