// Switching between a window and full screen on the running game: the toggle, the colour depth
// that decides whether pictures are rebuilt, a mode the display refuses, and the arithmetic that
// places the 800 x 600 picture on a larger screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/IniFile.h"
#include "platform/DisplayGeometry.h"
#include "platform/Platform.h"
#include "shell/FrameSurfaces.h"
#include "shell/KovGameEngine.h"
#include "support/EngineTest.h"
#include "support/Files.h"
#include "support/ScratchFolder.h"

namespace {

// ---- Where the picture goes ----

TEST(DisplayGeometry, ThePictureFillsWhatFitsWithItsAspectKeptAndCentred) {
    // Each case is a screen size and the view the 800 x 600 picture should get, as Left, Top,
    // Right, Bottom; at 1920 x 1080 the height limits, so the width is 1080 * 800 / 600 = 1440 and
    // the left bar is (1920 - 1440) / 2 = 240; at 1280 x 1024 the width limits, giving a height of
    // 960 and a top bar of 32.
    struct TCase {
        int32_t w, h;
        TRect view;
    } cases[] = {
        {800, 600, {0, 0, 800, 600}},        // a window of the picture's size
        {1024, 768, {0, 0, 1024, 768}},      // the same aspect
        {1920, 1080, {240, 0, 1680, 1080}},  // wide: bars left and right
        {1280, 1024, {0, 32, 1280, 992}},    // tall: bars above and below
        {640, 480, {0, 0, 640, 480}},        // smaller than the picture
        {0, 600, {}},
    };
    // The size is streamed after a failed check so the failing case can be told apart.
    for (const TCase& c : cases)
        EXPECT_EQ(FitPicture(c.w, c.h, 800, 600), c.view) << c.w << " x " << c.h;
}

// Each changed rectangle is scaled on its own, so neighbouring parts must meet exactly, or a
// partial repaint would leave seams or paint a pixel twice.
TEST(DisplayGeometry, ChangedRectanglesScaledOneByOneTileTheViewWithoutGapOrOverlap) {
    for (const TRect view : {TRect{240, 0, 1680, 1080}, TRect{0, 32, 1280, 992},
                             TRect{0, 0, 640, 480}, TRect{0, 0, 800, 600}}) {
        // A column of the picture cut at every 7th pixel: the parts must cover the whole column's
        // part exactly once, and each surface pixel must show a picture pixel of its own part.
        std::vector<int32_t> covered(static_cast<size_t>(view.Right), 0);
        // Columns are 7 pixels wide and the last is cut at 800 by std::min, so it is only 2 pixels
        // wide (798 to 800).
        for (int32_t x = 0; x < 800; x += 7) {
            const TRect part{x, 0, std::min(x + 7, 800), 600};
            const TRect d = ScaledRect(part, view, 800, 600);
            for (int32_t dx = d.Left; dx < d.Right; ++dx) {
                ++covered[static_cast<size_t>(dx)];
                // This is the picture column a surface pixel samples; at the view {240, 0, 1680,
                // 1080}, pixel 1679 gives 1439 * 800 / 1440 = 799, the last column.
                const int32_t shows = (dx - view.Left) * 800 / view.Width();
                ASSERT_GE(shows, part.Left);
                ASSERT_LT(shows, part.Right);
            }
        }
        // The vector is sized by view.Right, so pixels left of view.Left stay at 0 and are not
        // checked; only pixels inside the view must be covered exactly once.
        for (int32_t dx = view.Left; dx < view.Right; ++dx)
            ASSERT_EQ(covered[static_cast<size_t>(dx)], 1) << "pixel " << dx;
        // The whole picture must map onto the whole view, with no rounding loss at either edge.
        EXPECT_EQ(ScaledRect(kScreenRect, view, 800, 600), view);
    }
    // A part of zero width stays empty even when the view doubles the picture.
    EXPECT_TRUE(RectEmpty(ScaledRect(TRect{5, 5, 5, 9}, TRect{0, 0, 1600, 1200}, 800, 600)));
}

// A window position is clamped so that the 800 x 600 window lies inside the usable rectangle; at
// (1800, 900) the right limit is 1920 - 800 = 1120 and the bottom limit is 1050 - 600 = 450.
TEST(DisplayGeometry, AWindowIsKeptInsideTheUsableDesktop) {
    const TRect usable{0, 30, 1920, 1050};  // a panel above and one below
    struct TCase {
        TPoint at, kept;
    } cases[] = {
        {{100, 100}, {100, 100}},    // inside already
        {{-50, 0}, {0, 30}},         // off the left and under the top panel
        {{1800, 900}, {1120, 450}},  // off the right and the bottom
        {{5000, -5000}, {1120, 30}},
    };
    // The last case clamps both axes at once: x to the right limit and y to the top panel.
    for (const TCase& c : cases) EXPECT_EQ(KeepWindowInside(c.at, 800, 600, usable), c.kept);
    // Larger than the desktop: the corner stays on it.
    EXPECT_EQ(KeepWindowInside({300, 300}, 800, 600, TRect{0, 0, 640, 480}), (TPoint{0, 0}));
}

// ---- The switch on the running game ----

// The headless back end, with a full screen that can be refused.
class TRefusingPlatform final : public IKovPlatform {
  public:
    // When set, only a full-screen request is refused, before the inner back end is asked, so
    // Opened and FullScreen keep their old values.
    bool RefuseFullScreen = false;
    // Counts only successful opens; tests compare it before and after an action to learn whether
    // the display was reopened.
    int32_t Opened = 0;
    // The mode of the last successful open, not of the last request.
    bool FullScreen = false;

    bool Headless() const override { return true; }
    bool OpenDisplay(const TDisplayConfig& config, std::string& errorText) override {
        if (config.FullScreen && RefuseFullScreen) {
            errorText = "full screen refused";
            return false;
        }
        // A failure of the inner back end passes through with the same error text and leaves the
        // counters alone.
        if (!inner_->OpenDisplay(config, errorText)) return false;
        ++Opened;
        FullScreen = config.FullScreen;
        return true;
    }
    // Everything else is forwarded unchanged to a plain headless back end.
    void CloseDisplay() override { inner_->CloseDisplay(); }
    bool DisplayOpen() const override { return inner_->DisplayOpen(); }
    TPixelFormat PixelFormat() const override { return inner_->PixelFormat(); }
    void Present(const TPresentFrame& frame, const TRects& rects) override {
        inner_->Present(frame, rects);
    }
    uint64_t UploadedBytes() const override { return inner_->UploadedBytes(); }
    bool IsClipListChanged() const override { return inner_->IsClipListChanged(); }
    TRects GetClipList() override { return inner_->GetClipList(); }
    void SetCaption(const std::string& caption) override { inner_->SetCaption(caption); }
    void ShowCursor(bool show) override { inner_->ShowCursor(show); }
    TPoint WindowPosition() const override { return inner_->WindowPosition(); }
    bool PollEvent(TKovEvent& event) override { return inner_->PollEvent(event); }
    void PushEvent(const TKovEvent& event) override { inner_->PushEvent(event); }
    void WaitEvents(uint32_t timeoutMs) override { inner_->WaitEvents(timeoutMs); }
    void MessageBox(const std::string& title, const std::string& text) override {
        inner_->MessageBox(title, text);
    }
    std::string ClipboardText() override { return inner_->ClipboardText(); }
    void SetClipboardText(const std::string& text) override { inner_->SetClipboardText(text); }
    bool OpenLink(const std::string& link, std::string& errorText) override {
        return inner_->OpenLink(link, errorText);
    }

  private:
    std::unique_ptr<IKovPlatform> inner_ = CreateHeadlessPlatform();
};

// The whole start-up of the game on a copy of the built game folder, with options of the test's
// choosing.
class DisplaySwitch : public ::testing::Test {
  protected:
    // Builds a fresh game folder from the built one, leaving out the log files, the stored options
    // and the player list so that no earlier run leaks in.
    void Start(const std::string& options, std::optional<int32_t> fullScreenOverride = {}) {
        const std::filesystem::path game = dir_ / "game";
        std::filesystem::create_directories(game);
        for (const auto& entry : std::filesystem::directory_iterator(BuiltGameFolder())) {
            const std::string name = entry.path().filename().string();
            if (name == "ZorvanOne" || name.ends_with(".log") || name == "options.cfg" ||
                name == "Players.dat")
                continue;
            std::filesystem::copy(entry.path(), game / name,
                                  std::filesystem::copy_options::recursive);
        }
        // A list with one player, who is current, so that start-up can reach the title.
        std::ofstream(game / "Players.dat", std::ios::binary)
            << "<PlayersListXML CurrentPlayer=\"0\">\r\n<Player Name=\"Tess\"/>\r\n"
               "</PlayersListXML>\r\n";
        // The text goes straight under the section header, so each option the caller passes must
        // end with its own line break.
        std::ofstream(game / "options.cfg") << "[Options]\r\n" << options;
        TKovStartOptions start = HeadlessOptions();
        start.GameDir = game.string() + "/";
        start.Seed = 7;
        start.FullScreen = fullScreenOverride;
        // The engine holds the platform by reference; platform_ is declared before engine_, so it
        // is destroyed after the engine.
        engine_ = std::make_unique<TKovGameEngine>(platform_, *clock_, start);
        engine_->FormCreate(true);
        engine_->FormActivate();
        // An ASSERT in a void method only leaves this method; the calling test goes on unless it
        // checks for a failure itself.
        ASSERT_EQ(engine_->Game.State, gsTitle);
    }
    // Reads the file on disk rather than the engine's field, so it shows what was written; -99
    // marks a missing key and matches no tested value.
    int32_t StoredFullScreen() const {
        TIniFile ini;
        ini.Load((dir_ / "game" / "options.cfg").string());
        return ini.ReadInteger("Options", "FullScreenMode", -99);
    }
    // Returns the buffer's address, which tests compare to see whether the shown surface was
    // rebuilt; the contents are not compared.
    const uint8_t* FramePixels() const { return engine_->SurfEngine->GetSurface(kShown)->Bits; }
    // One 16 ms step of the virtual clock, then one idle pass of the engine; the done flag is
    // ignored.
    void Frame() {
        clock_->BeginFrame();
        bool done = false;
        engine_->AppIdle(done);
    }
    std::string Log() const { return ReadWholeFile(dir_ / "game" / "ZorvanOne.log"); }

    // Tests also call this between cases, so it must cope with a missing engine; after reset the
    // guard skips FormDestroy.
    void TearDown() override {
        if (engine_) engine_->FormDestroy();
        engine_.reset();
    }

    // Declared before dir_, which is initialised from it; members are initialised in declaration
    // order.
    TScratchFolder scratch_;
    const std::filesystem::path dir_ = scratch_.Path();
    TRefusingPlatform platform_;
    std::unique_ptr<IKovClock> clock_ = CreateVirtualClock(16);
    std::unique_ptr<TKovGameEngine> engine_;
};

// Only a stored 1 counts as full screen: 1 toggles to 0, while 0, 5 and -1 all toggle to 1.
TEST_F(DisplaySwitch, TheToggleReachesFullScreenFromAnyStoredValueButOne) {
    struct TCase {
        int32_t stored, after;
    } cases[] = {{0, 1}, {1, 0}, {5, 1}, {-1, 1}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.stored);
        // Each case tears down the last engine and deletes its folder, so every start reads only
        // this case's options.
        TearDown();
        std::filesystem::remove_all(dir_ / "game");
        Start("FullScreenMode=" + std::to_string(c.stored) + "\r\n");
        engine_->ChangewindowMode();
        EXPECT_EQ(engine_->FullScreenMode, c.after);
        EXPECT_EQ(platform_.FullScreen, c.after == 1);
        // Written once it shows.
        EXPECT_EQ(StoredFullScreen(), c.after);
    }
}

// At the depth already in use, the switch must keep every surface and its memory and only mark the
// whole screen for repainting.
TEST_F(DisplaySwitch, TheSameDepthRebuildsNoPictureAndTheFrameStaysWhole) {
    Start("BitsPerPixel=32\r\n");
    for (int i = 0; i < 3; ++i) Frame();
    const uint8_t* before = FramePixels();
    const size_t surfaces = engine_->SurfEngine->Surfaces.size();
    engine_->ChangewindowMode();
    EXPECT_EQ(engine_->FullScreenMode, 1);
    EXPECT_EQ(FramePixels(), before);  // the very same memory: nothing reloaded
    EXPECT_EQ(engine_->SurfEngine->Surfaces.size(), surfaces);
    ASSERT_FALSE(engine_->InvalidRects.empty());
    // The first invalid rectangle must be the whole screen, so the next frame paints everything.
    EXPECT_EQ(engine_->InvalidRects.front(), kScreenRectInclusive);
    Frame();
    EXPECT_FALSE(engine_->FatalError);
}

// The stored depth of 16 applies only to full screen; the window first opens at 32.
TEST_F(DisplaySwitch, FullScreenInSixteenBitsRebuildsEveryPictureInTheNewFormat) {
    Start("BitsPerPixel=16\r\n");
    ASSERT_EQ(engine_->SurfEngine->BitCount, 32);  // a window takes the desktop's depth
    // Names are recorded before the switch to prove the rebuild neither drops nor renames a
    // surface.
    std::set<std::string> names;
    for (const TSurface& s : engine_->SurfEngine->Surfaces) names.insert(s.Name);
    engine_->ChangewindowMode();
    EXPECT_EQ(engine_->FullScreenMode, 1);
    EXPECT_EQ(engine_->SurfEngine->BitCount, 16);
    EXPECT_EQ(engine_->SurfEngine->FormatName, "B5G6R5");
    for (const TSurface& s : engine_->SurfEngine->Surfaces) {
        EXPECT_NE(s.Bits, nullptr) << s.Name;
        // Two bytes a pixel in the 16-bit format, with no row padding.
        EXPECT_EQ(s.Pitch, s.Width * 2) << s.Name;
    }
    for (const std::string& name : names)
        EXPECT_GE(engine_->SurfEngine->FindSurface(name), 0) << name << " was lost";
    Frame();
    EXPECT_FALSE(engine_->FatalError);
    // And back to the window in 32 bits.
    engine_->ChangewindowMode();
    EXPECT_EQ(engine_->SurfEngine->BitCount, 32);
    Frame();
    EXPECT_FALSE(engine_->FatalError);
}

// A refused full screen must leave the mode, the stored option and the open display as they were,
// and log the refusal.
TEST_F(DisplaySwitch, AFullScreenThatFailsLeavesTheWindowAndTheOptionsAsTheyWere) {
    Start("FullScreenMode=0\r\n");
    platform_.RefuseFullScreen = true;
    engine_->ChangewindowMode();
    EXPECT_EQ(engine_->FullScreenMode, 0);
    EXPECT_FALSE(platform_.FullScreen);
    EXPECT_TRUE(platform_.DisplayOpen());
    EXPECT_EQ(StoredFullScreen(), 0);
    EXPECT_NE(Log().find("can not be set; the previous mode stays"), std::string::npos);
    Frame();
    EXPECT_FALSE(engine_->FatalError);
    EXPECT_FALSE(engine_->Closing());
}

// A refusal at start is not fatal: the game falls back to a window and keeps running.
TEST_F(DisplaySwitch, AFullScreenThatFailsAtStartStartsTheGameInAWindow) {
    platform_.RefuseFullScreen = true;
    Start("FullScreenMode=1\r\n");
    EXPECT_EQ(engine_->FullScreenMode, 0);
    EXPECT_TRUE(platform_.DisplayOpen());
    EXPECT_FALSE(engine_->Closing());
    EXPECT_NE(Log().find("the game starts in a window"), std::string::npos);
}

// Each case gives the mode at start, the two boxes at OK, the expected mode, stored depth and
// shown depth, and whether the display was reopened; in the last row the stored depth becomes 16
// while the window still shows 32.
TEST_F(DisplaySwitch, TheOptionsOkTakesTheBoxesAndChangesOnlyWhatTheyChanged) {
    struct TCase {
        int32_t mode;     // when the window opens
        bool full, deep;  // the boxes at OK
        int32_t modeAfter, bitsAfter, shownBits;
        bool switched;
    } cases[] = {
        {0, false, false, 0, 32, 32, false},  // a window: the depth box means nothing
        {0, true, false, 1, 32, 32, true},
        {0, true, true, 1, 32, 32, true},
        {1, true, true, 1, 32, 32, false},
        {1, true, false, 1, 16, 16, true},  // the depth alone: rebuilt without a mode change
        {1, false, true, 0, 32, 32, true},
        {1, false, false, 0, 16, 32, true},  // 16 bits kept for the next full screen
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.full) + " " +
                     std::to_string(c.deep));
        TearDown();
        std::filesystem::remove_all(dir_ / "game");
        Start("FullScreenMode=" + std::to_string(c.mode) + "\r\nBitsPerPixel=32\r\n");
        // Taken after start, so only an open caused by OK is counted.
        const int32_t opened = platform_.Opened;
        engine_->SetInterfaceProperty("WOptions_CBFullScreen", "Checked",
                                      c.full ? "True" : "False");
        engine_->SetInterfaceProperty("WOptions_CB32bitColor", "Checked",
                                      c.deep ? "True" : "False");
        // An unrelated box, checked to show that OK also stores the options that need no switch.
        engine_->SetInterfaceProperty("WOptions_CBTurnOffHints", "Checked", "True");
        engine_->WOptions_BOk_MouseUp();
        EXPECT_EQ(engine_->FullScreenMode, c.modeAfter);
        EXPECT_EQ(engine_->BitsPerPixel, c.bitsAfter);
        EXPECT_EQ(engine_->SurfEngine->BitCount, c.shownBits);
        EXPECT_EQ(platform_.Opened > opened, c.switched);
        EXPECT_EQ(engine_->TurnOffHint, 1);
        TIniFile ini;
        ini.Load((dir_ / "game" / "options.cfg").string());
        EXPECT_EQ(ini.ReadInteger("Options", "BitsPerPixel", 0), c.bitsAfter);
        EXPECT_EQ(ini.ReadInteger("Options", "TurnOffHint", 0), 1);
        Frame();
        EXPECT_FALSE(engine_->FatalError);
    }
}

// Cancel must restore the volumes the dialog opened with, in the engine and on the slider, but not
// the value the test sets directly on the engine.
TEST_F(DisplaySwitch, CancelUndoesTheVolumesButKeepsTheRunsOwnDecisions) {
    Start("MusicVolume=70\r\nSoundVolume=60\r\n");
    engine_->AnimationImages = -1;  // the disk was low at start
    engine_->SetInterfaceProperty("WOptions_SMusicVolume", "Position", "20");
    engine_->WOptions_SMusicVolume_Change();
    engine_->SetInterfaceProperty("WOptions_SSoundVolume", "Position", "10");
    engine_->WOptions_SSoundVolume_Change();
    EXPECT_EQ(engine_->MusicVolume, 20);
    EXPECT_EQ(engine_->SoundVolume, 10);
    engine_->WOptions_BCancel_MouseUp();
    EXPECT_EQ(engine_->MusicVolume, 70);
    EXPECT_EQ(engine_->SoundVolume, 60);
    EXPECT_EQ(engine_->GetInterfaceProperty("WOptions_SMusicVolume", "Position"), "70");
    EXPECT_EQ(engine_->AnimationImages, -1);
}

}  // namespace
