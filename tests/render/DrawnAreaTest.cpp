// The area a drawer covered last frame: moving invalidates old and new, stopping the old once.
#include <gtest/gtest.h>

#include "render/DrawnArea.h"

// Moving from {10,10,20,20} to {30,5,40,15} invalidates the single bounding rectangle
// {10,5,40,20}, not two rectangles.
TEST(DrawnArea, AMoveInvalidatesTheUnionOfTheOldAndTheNewArea) {
    TDrawnArea area;
    TRects invalid;
    area.Drawn({10, 10, 20, 20}, invalid);
    EXPECT_EQ(invalid, (TRects{{10, 10, 20, 20}}));
    invalid.clear();
    area.Drawn({30, 5, 40, 15}, invalid);
    EXPECT_EQ(invalid, (TRects{{10, 5, 40, 20}}));
    EXPECT_EQ(area.Last(), (TRect{30, 5, 40, 15}));
}

// Nothing on a fresh area adds no rectangle. Updating to nullopt invalidates the last area once
// and empties it. The final Nothing adds none, so the size stays 1 because invalid was not
// cleared.
TEST(DrawnArea, StoppingInvalidatesTheOldAreaOnceAndThenNothing) {
    TDrawnArea area;
    TRects invalid;
    area.Nothing(invalid);
    EXPECT_TRUE(invalid.empty());
    area.Update(TRect{1, 2, 3, 4}, invalid);
    invalid.clear();
    area.Update(std::nullopt, invalid);
    EXPECT_EQ(invalid, (TRects{{1, 2, 3, 4}}));
    EXPECT_TRUE(area.Empty());
    area.Nothing(invalid);
    EXPECT_EQ(invalid.size(), 1u);
}

// Forget clears the recorded area, so the following Nothing has nothing left to invalidate.
TEST(DrawnArea, ForgettingDropsTheAreaWithoutInvalidatingIt) {
    TDrawnArea area;
    TRects invalid;
    area.Drawn({0, 0, 5, 5}, invalid);
    invalid.clear();
    area.Forget();
    area.Nothing(invalid);
    EXPECT_TRUE(invalid.empty());
}
