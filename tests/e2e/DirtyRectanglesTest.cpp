// Only the rectangles that changed reach the screen: a scripted run shows, frame by frame, the
// same picture as the same run with every frame copied whole.
#include <sstream>
#include <string>
#include <vector>

#include "GameRun.h"

namespace {

class DirtyRectangles : public GameRun {
  protected:
    std::vector<std::string> Lines(const std::string& path) const {
        std::vector<std::string> lines;
        std::stringstream in(ReadFile(path));
        std::string line;
        while (std::getline(in, line)) lines.push_back(line);
        return lines;
    }

    // Runs the script twice, with the changed rectangles and whole, and compares every frame.
    void ExpectSameFrames(const std::string& script, const std::string& extraArgs = "") {
        const std::string base = "--fixed-step 16 --seed 7 " + extraArgs + " --frame-hashes ";
        ASSERT_EQ(Run(script, base + Path("dirty.txt")), 0) << ReadFile(Path("stderr.txt"));
        ASSERT_EQ(Run(script, base + Path("full.txt") + " --full-redraw"), 0)
            << ReadFile(Path("stderr.txt"));
        const std::vector<std::string> dirty = Lines(Path("dirty.txt"));
        const std::vector<std::string> full = Lines(Path("full.txt"));
        ASSERT_EQ(dirty.size(), full.size());
        ASSERT_GT(dirty.size(), 50u);
        for (size_t i = 0; i < dirty.size(); ++i)
            ASSERT_EQ(dirty[i], full[i]) << "frame " << i << " differs";
    }
};

TEST_F(DirtyRectangles, ThePointerAndEffectsOverTheTitleLeaveNothingBehind) {
    ExpectSameFrames(
        "move 100 100\n"
        "frames 5\n"
        "effect efBreakFishka.xml 400 300\n"
        "move 420 310\n"
        "frames 10\n"
        "effect efSparkle.xml 200 200\n"
        "move 790 590\n"
        "frames 10\n"
        "move 3 4\n"
        "wait 1500\n");
}

TEST_F(DirtyRectangles, TheTitleFishAndTheCatUnderThePointerLeaveNothingBehind) {
    // The fish swim for a few periods; the cat brightens under the pointer and dims again.
    ExpectSameFrames(
        "move 500 470\n"
        "frames 30\n"
        "move 120 500\n"
        "frames 30\n"
        "move 560 430\n"
        "wait 6000\n",
        "--show title");
}

TEST_F(DirtyRectangles, PlayingALevelLeavesNothingBehind) {
    // The intro, pieces arriving, a piece taken, carried, turned, thrown away, another taken and
    // put back, the bar filling and the stack growing (the developer key brings every next piece
    // forward).
    DeveloperOptions();
    std::string growing;
    for (int i = 0; i < 6; ++i) growing += "key F3 ctrl\nwait 600\n";
    ExpectSameFrames(
        "wait 2000\n"
        "click 509 535\n"
        "move 400 300\n"
        "frames 5\n"
        "move 300 250\n"
        "click 300 250 right\n"
        "frames 5\n"
        "click 700 550\n"
        "frames 5\n"
        "click 509 535\n"
        "move 420 330\n"
        "frames 5\n"
        "click 560 520\n" +
            growing + "wait 1000\n",
        "--play-level 1:0");
}

TEST_F(DirtyRectangles, ALayerFallingAndPlayGoingOnLeaveNothingBehind) {
    // Laid by hand on the first level, then finished with the developer key on the second.
    ExpectSameFrames(std::string(kFirstLayerFallScript) + "move 420 330\nwait 6000\n",
                     "--play-level 1:0");
    DeveloperOptions();
    ExpectSameFrames("wait 3000\nkey F2 ctrl\nmove 300 300\nwait 6000\n", "--play-level 2:0");
}

TEST_F(DirtyRectangles, TheEventsOfPlayLeaveNothingBehind) {
    // A bomb landing in the stack, the cat's moods, a layer falling with the bar well on, the
    // level complete and its building rebuilt, and a pause with a piece in the hand.
    DeveloperOptions();
    ExpectSameFrames(
        "wait 12000\nmove 400 300\nkey F5\nwait 1500\nkey F8\nwait 1500\n"
        "key F2 ctrl\nwait 3000\nkey F1 ctrl\nwait 5500\n",
        "--play-level 2:0");
    ExpectSameFrames(
        "wait 3000\nclick 509 535\nmove 400 300\nframes 5\nfocus lost\nwait 2000\n"
        "focus gained\nmove 420 320\nwait 1500\n",
        "--play-level 2:0");
}

TEST_F(DirtyRectangles, AWarningBalloonComingAndGoingLeavesNothingBehind) {
    // A piece of the first level clicked where it does not fit: the warning's balloon shows
    // above the pointer and goes after its three seconds.
    ExpectSameFrames(
        "wait 2000\n"
        "click 547 563\n"
        "move 365 306\n"
        "frames 2\n"
        "click 365 306\n"
        "frames 5\n"
        "move 380 320\n"
        "wait 3500\n",
        "--play-level 1:0");
}

TEST_F(DirtyRectangles, TheCatsBubbleComingLitUpAndGoingLeavesNothingBehind) {
    // The idle cat offers its magic when its idle mood begins again (after 33 s of idling); the
    // pointer over it lights it up; the offer lapses (after 30 s). The developer keys bring both
    // forward.
    DeveloperOptions();
    ExpectSameFrames(
        "wait 3000\n"
        "key F10 ctrl\n"
        "frames 20\n"
        "move 75 430\n"
        "frames 20\n"
        "move 400 300\n"
        "frames 5\n"
        "key F11 ctrl\n"
        "wait 500\n",
        "--play-level 1:0");
}

TEST_F(DirtyRectangles, WindowsOpeningClosingAndButtonsUnderThePointerLeaveNothingBehind) {
    // The title's buttons lit and pressed, the options window opened and closed over the title.
    ExpectSameFrames(
        "frames 3\nmove 135 339\nframes 5\ndown 135 339\nframes 5\nmove 135 385\nframes 5\n"
        "up 135 385\nframes 5\nclick-object WTitle_BOptions\nframes 10\nmove 400 330\n"
        "frames 5\nclick-object WOptions_BCancel\nmove 600 100\nwait 1000\n");
    // The game window's menu button over a level, the menu and back to play.
    ExpectSameFrames(
        "wait 3000\nmove 748 15\nframes 5\nclick-object WGame_BMenu\nframes 10\n"
        "click-object WGameMenu_BResume\nmove 400 300\nwait 1000\n",
        "--play-level 1:0");
}

}  // namespace
