// The install window of the first start, and what closing it does to the build.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "data/KovLog.h"
#include "platform/Platform.h"
#include "render/SurfEngine.h"
#include "shell/InstallWindow.h"
#include "shell/KovGameEngine.h"
#include "support/EngineTest.h"

namespace {

namespace fs = std::filesystem;

// Fixture with a scratch folder and a headless platform; its helpers read the window's surface
// pixels and the test log directly.
class InstallWindow : public ::testing::Test {
  protected:
    std::string Log() const { return ReadTestLog(); }
    // The shipped archive of the build.
    static std::string Shipped() { return (BuiltGameFolder() / "game.zxc").string(); }
    static uint32_t Pixel(const TInstallWindow& window, int32_t x, int32_t y) {
        const TSurface* s = window.Picture()->GetSurface(TInstallWindow::kSurface);
        // Row y starts y*Pitch bytes into Bits. The mask drops the top byte, so only the 24 colour
        // bits are compared.
        return reinterpret_cast<const uint32_t*>(s->Bits + y * s->Pitch)[x] & 0xFFFFFF;
    }
    // Pixels of the row band [top, bottom) that are neither the panel nor black: text.
    static int TextPixels(const TInstallWindow& window, int32_t top, int32_t bottom) {
        // The panel colour is sampled at (240, 390), below the counted bands, and columns 240 to
        // 559 are scanned.
        const uint32_t panel = Pixel(window, 240, 390);
        int n = 0;
        for (int32_t y = top; y < bottom; ++y)
            for (int32_t x = 240; x < 560; ++x) {
                const uint32_t p = Pixel(window, x, y);
                if (p != panel && p != 0) ++n;
            }
        return n;
    }

    TScratchFolder scratch_;
    const fs::path dir_ = scratch_.Path();
    std::unique_ptr<IKovPlatform> platform_ = CreateHeadlessPlatform();
};

TEST_F(InstallWindow, ShowsTheLabelsInTheShippedFontAndTheBarAtThePercentage) {
    ASSERT_TRUE(fs::exists(Shipped())) << Shipped();
    TInstallWindow window(*platform_, Shipped(), 0, 0);
    window.Show();
    // After this, rows 235-255, 275-295 and 305-325 hold the three labels, and each band must show
    // pixels that are neither panel nor black.
    window.Progress("Done: 25% ( Stack.png)", 25);
    // The labels: "Installing game graphics ...", the entry, the percentage.
    EXPECT_GT(TextPixels(window, 235, 255), 100);
    EXPECT_GT(TextPixels(window, 275, 295), 100);
    EXPECT_GT(TextPixels(window, 305, 325), 10);
    // The bar: filled over its first quarter only.
    EXPECT_EQ(Pixel(window, 260, 349), Pixel(window, 300, 349));
    // Row 349 is the bar. At 25%, x 260 and x 300 share the fill colour while x 500 does not. At
    // 100%, x 540 matches too.
    EXPECT_NE(Pixel(window, 260, 349), Pixel(window, 500, 349));
    window.Progress("Done: 100% ( Zz.xml)", 100);
    EXPECT_EQ(Pixel(window, 260, 349), Pixel(window, 540, 349));
    // Headless, the progress is logged.
    EXPECT_NE(Log().find("Done: 25% ( Stack.png)"), std::string::npos);
    EXPECT_FALSE(window.CloseRequested());
}

TEST_F(InstallWindow, WithoutTheFontItShowsTheBarOnly) {
    // A missing archive and a path that is a directory both leave the window without a font: there
    // are no text pixels, yet the bar still differs between its filled and empty parts.
    for (const std::string& archive : {(dir_ / "none.zxc").string(), std::string("/")}) {
        TInstallWindow window(*platform_, archive, 0, 0);
        window.Show();
        window.Progress("Done: 50% ( a.xml)", 50);
        EXPECT_EQ(TextPixels(window, 235, 325), 0);
        EXPECT_NE(Pixel(window, 260, 349), Pixel(window, 500, 349));
    }
}

TEST_F(InstallWindow, ClosingItStopsTheBuildWithNothingSavedAndTheNextStartConverts) {
    fs::copy_file(Shipped(), dir_ / "game.zxc");
    // The build would put its working archive under temp. The block below destroys the first
    // engine and its clock before the leftover files are checked.
    const fs::path working = dir_ / "temp" / "game.zxc";
    {
        auto clock = CreateVirtualClock(16);
        TKovGameEngine engine(*platform_, *clock, TKovStartOptions{});
        engine.AppPath = dir_.string() + "/";
        TKovEvent close;
        close.Kind = TKovEventKind::Quit;
        // The Quit event is queued before PrepareGameFolder, so the install window receives it as
        // a close during the build.
        platform_->PushEvent(close);
        engine.PrepareGameFolder();
        EXPECT_FALSE(engine.Folder);
    }
    EXPECT_FALSE(fs::exists(working));
    EXPECT_FALSE(fs::exists(working.string() + ".stamp"));
    EXPECT_NE(Log().find("The install window was closed; the game stops."), std::string::npos);
    // No .tmp file may be left anywhere under the folder.
    for (const auto& entry : fs::recursive_directory_iterator(dir_))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();

    // A second start with no Quit queued builds the working archive, opens it without error and
    // writes the stamp.
    auto clock = CreateVirtualClock(16);
    TKovGameEngine engine(*platform_, *clock, TKovStartOptions{});
    engine.AppPath = dir_.string() + "/";
    engine.PrepareGameFolder();
    ASSERT_TRUE(engine.Folder);
    EXPECT_TRUE(engine.Folder->OpenError.empty());
    EXPECT_TRUE(fs::exists(working.string() + ".stamp"));
}

}  // namespace
