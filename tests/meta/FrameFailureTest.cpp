// A frame that can not be drawn ends the game: the failure is reported once and the next call of
// the loop closes the window.
#include "DrawTestSupport.h"

class TKovGameEngineTestAccess {
  public:
    static bool& DisplayReady(TKovGameEngine& e) { return e.displayReady_; }
    static bool Closing(const TKovGameEngine& e) { return e.closing_; }
};

namespace {

class FrameFailure : public DrawTest {};

TEST_F(FrameFailure, AFrameThatThrowsEndsTheGameAfterOneMessage) {
    // The stack holder's picture has lost its pixels: drawing it fails in every frame.
    TSurface broken;
    broken.Name = "Stack.png";
    broken.Width = broken.Height = 10;
    e.SurfEngine->AddSurface(std::move(broken));
    e.Game.State = gsPlay;
    e.Level.LevelDone = true;  // no level to deal pieces for: only the frame counts here
    e.Steck.assign(16, -1);
    TKovGameEngineTestAccess::DisplayReady(e) = true;
    bool done = true;
    EXPECT_THROW(e.AppIdle(done), KovException);
    EXPECT_TRUE(e.FatalError);
    EXPECT_FALSE(TKovGameEngineTestAccess::Closing(e));
    // The next call draws nothing, so nothing more is reported: it closes the window.
    EXPECT_NO_THROW(e.AppIdle(done));
    EXPECT_TRUE(TKovGameEngineTestAccess::Closing(e));
}

}  // namespace
