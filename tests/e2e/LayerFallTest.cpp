// After a layer falls, play goes on with the board in view: the blocks of the finished layer and
// the plates of the next one, in both pixel modes, right away and ten seconds later.
#include <nlohmann/json.hpp>

#include "GameRun.h"

namespace {

using json = nlohmann::json;

class LayerFall : public GameRun {};

TEST_F(LayerFall, TheBoardIsInViewWhenPlayGoesOnInBothPixelModes) {
    for (int bpp : {16, 32}) {
        SCOPED_TRACE(bpp);
        const std::string n = std::to_string(bpp);
        // The fall and the sparkle after it take about two seconds.
        ASSERT_EQ(
            Run(std::string(kFirstLayerFallScript) + "frames 1\nstate " + Path("falling.json") +
                    "\nwait 2500\nstate " + Path("after.json") + "\nscreenshot " +
                    Path("after.png") + "\nwait 10000\nscreenshot " + Path("later.png") + "\n",
                "--fixed-step 16 --seed 7 --play-level 1:0 --bpp " + n),
            0)
            << ReadFile(Path("stderr.txt"));
        EXPECT_EQ(json::parse(ReadFile(Path("falling.json")))["gameStateName"], "gsLayerFall");
        const json after = json::parse(ReadFile(Path("after.json")));
        EXPECT_EQ(after["gameStateName"], "gsPlay");
        ExpectGolden(Path("after.png"), "LayerFallPlayGoesOn-" + n + ".png");
        ExpectGolden(Path("later.png"), "LayerFallTenSecondsLater-" + n + ".png");
    }
}

TEST_F(LayerFall, ADeveloperKeyFallInTheSecondSceneShowsTheNextLayer) {
    DeveloperOptions();
    for (int bpp : {16, 32}) {
        SCOPED_TRACE(bpp);
        const std::string n = std::to_string(bpp);
        ASSERT_EQ(
            Run("wait 3000\nkey F2 ctrl\nframes 1\nstate " + Path("falling.json") +
                    "\nwait 3000\nstate " + Path("after.json") + "\nscreenshot " +
                    Path("after.png") + "\nwait 10000\nscreenshot " + Path("later.png") + "\n",
                "--fixed-step 16 --seed 7 --play-level 2:0 --bpp " + n),
            0)
            << ReadFile(Path("stderr.txt"));
        EXPECT_EQ(json::parse(ReadFile(Path("falling.json")))["gameStateName"], "gsLayerFall");
        EXPECT_EQ(json::parse(ReadFile(Path("after.json")))["gameStateName"], "gsPlay");
        ExpectGolden(Path("after.png"), "DeveloperFallPlayGoesOn-" + n + ".png");
        ExpectGolden(Path("later.png"), "DeveloperFallTenSecondsLater-" + n + ".png");
    }
}

}  // namespace
