// The loading bars: while the pictures load at start-up the loading window's bar fills and the
// window is shown at once, before the loop runs; the window's own pictures load first.
#include <gtest/gtest.h>

#include "render/SurfEngine.h"
#include "shell/FrameSurfaces.h"
#include "support/EngineTest.h"
#include "ui/KovInterfaceEngine.h"

namespace {

class LoadingBar : public TEngineTest {
  protected:
    void SetUp() override {
        UseBuiltArchive(engine_, dir_);
        AttachFrame(engine_, 32);
        engine_.CreateInterfaceEngine();
        engine_.LoadInterface();
        // As the main form's creation does: the windows draw onto the frame.
        engine_.InterfaceEngine->Graphic = &engine_.Graphic;
    }
    // The shown frame's colour at a point.
    void ShownAt(int32_t x, int32_t y, uint8_t& r, uint8_t& g, uint8_t& b) {
        const TSurface* shown = engine_.SurfEngine->GetSurface(kShown);
        ASSERT_NE(shown, nullptr);
        // A 32-bit frame holds blue, green, red and an unused byte.
        const uint8_t* p = shown->Bits + y * shown->Pitch + x * 4;
        b = p[0], g = p[1], r = p[2];
    }
};

TEST_F(LoadingBar, FillsWhileThePicturesLoadAndShowsTheWindowAtOnce) {
    std::vector<int32_t> seen;
    engine_.SurfEngine->Progress = [&](int32_t percent) {
        seen.push_back(percent);
        engine_.LoadingProgress(percent);
    };
    engine_.LoadSurfaces("surfaces.dat");
    engine_.SurfEngine->Progress = nullptr;
    ASSERT_GT(seen.size(), 5u);
    EXPECT_EQ(seen.back(), 100);
    EXPECT_EQ(engine_.GetInterfaceProperty("WGameLoading_PBGameLoading", "Position"), "100");
    // The full bar's last gold cell and the title picture around it are on the shown frame.
    uint8_t r = 0, g = 0, b = 0;
    ShownAt(196 + 4 + 8 * 49 + 4, 536 + 5 + 7, r, g, b);
    EXPECT_GT(r, 150);
    EXPECT_GT(g, 100);
    EXPECT_LT(b, 120);
    ShownAt(400, 100, r, g, b);
    EXPECT_GT(r + g + b, 150);
}

TEST_F(LoadingBar, ALevelsBarMovesOnlyWhenItsShareChanges) {
    engine_.LoadSurfaces("surfaces.dat");
    engine_.LevelLoadingProgress(40);
    EXPECT_EQ(engine_.GetInterfaceProperty("WLoadLevel_PBLoadLevel", "Position"), "40");
    // The same share again draws nothing new: a mark on the frame stays.
    TSurface* shown = engine_.SurfEngine->GetSurface(kShown);
    shown->Bits[0] = 0x5A;
    engine_.LevelLoadingProgress(40);
    EXPECT_EQ(shown->Bits[0], 0x5A);
    engine_.LevelLoadingProgress(250);
    EXPECT_EQ(engine_.GetInterfaceProperty("WLoadLevel_PBLoadLevel", "Position"), "100");
}

}  // namespace
