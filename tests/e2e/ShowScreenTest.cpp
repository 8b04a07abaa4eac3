// Looking at the title and the map straight after start-up: --show title keeps the title with its
// fish swimming up the brook, --show map N opens the map before the first level of scene N with
// the comment frame of the coming level fading in.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>

#include "GameRun.h"

namespace {

using nlohmann::json;

class ShowScreen : public GameRun {
  protected:
    json State(const std::string& name) const { return json::parse(ReadFile(Path(name))); }

    // The mean of the red, green and blue bytes over a rectangle of the picture.
    static std::array<double, 3> Mean(const TPicture& p, int x0, int y0, int x1, int y1) {
        std::array<double, 3> sum{};
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                for (int c = 0; c < 3; ++c)
                    sum[static_cast<size_t>(c)] +=
                        p.Rgba[(static_cast<size_t>(y) * p.Width + static_cast<size_t>(x)) * 4 +
                               static_cast<size_t>(c)];
        const double n = double(x1 - x0) * (y1 - y0);
        return {sum[0] / n, sum[1] / n, sum[2] / n};
    }
};

TEST_F(ShowScreen, TheTitleShowsItsPictureAndTheFishSwimUpTheBrook) {
    ASSERT_EQ(Run("frames 2\n"
                  "state " +
                      Path("a.json") +
                      "\n"
                      "wait 1000\n"
                      "state " +
                      Path("b.json") +
                      "\n"
                      "screenshot " +
                      Path("title.png") +
                      "\n"
                      "move 500 470\n"
                      "frames 1\n"
                      "state " +
                      Path("hover.json") +
                      "\n"
                      "move 600 470\n"
                      "frames 1\n"
                      "state " +
                      Path("away.json") + "\n",
                  "--fixed-step 16 --seed 7 --show title"),
              0)
        << ReadFile(Path("stderr.txt"));
    const json a = State("a.json"), b = State("b.json");
    EXPECT_EQ(b["gameStateName"], "gsTitle");
    EXPECT_EQ(b["title"]["fishSpeed"], 100.0);
    ASSERT_EQ(b["title"]["fishes"].size(), 12u);
    int moved = 0;
    for (size_t i = 0; i < 12; ++i) {
        const json &fa = a["title"]["fishes"][i], &fb = b["title"]["fishes"][i];
        // Up and to the right along the brook, within its rows' stretch.
        if (fb["x"] != fa["x"]) ++moved;
        const int row = fb["row"];
        EXPECT_GE(fb["x"].get<int>(), row == 0 ? 390 : 420);
        EXPECT_LE(fb["x"].get<int>(), row == 0 ? 576 : 606);
        EXPECT_GE(fb["variant"].get<int>(), 0);
        EXPECT_LT(fb["variant"].get<int>(), 15);
    }
    EXPECT_EQ(moved, 12);
    TPicture shot;
    ASSERT_TRUE(LoadPng(Path("title.png"), shot));
    // A blue sky above, a green meadow to the left of the brook, water in it.
    const auto sky = Mean(shot, 0, 0, 200, 40);
    EXPECT_GT(sky[2], sky[0] + 30) << "the sky is blue";
    const auto meadow = Mean(shot, 60, 450, 260, 560);
    EXPECT_GT(meadow[1], meadow[0]) << "the meadow is green";
    EXPECT_GT(meadow[1], meadow[2]);
    // The cat brightens while the pointer is over it.
    EXPECT_FALSE(b["title"]["catHover"]);
    EXPECT_TRUE(State("hover.json")["title"]["catHover"]);
    EXPECT_FALSE(State("away.json")["title"]["catHover"]);
    const auto log = LogLines();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                            [](const std::string& l) { return Message(l) == "Show the title"; }));
}

TEST_F(ShowScreen, TheMapOfSceneThreeWaitsForItsFirstLevelAndItsCommentFadesIn) {
    ASSERT_EQ(Run("frames 2\n"
                  "state " +
                      Path("open.json") +
                      "\n"
                      "wait 1600\n"
                      "state " +
                      Path("faded.json") +
                      "\n"
                      "screenshot " +
                      Path("map.png") + "\n",
                  "--fixed-step 16 --seed 7 --show map 3"),
              0)
        << ReadFile(Path("stderr.txt"));
    const json open = State("open.json"), faded = State("faded.json");
    EXPECT_EQ(open["gameStateName"], "gsMap");
    EXPECT_EQ(open["scene"], 3);
    EXPECT_EQ(open["levelIndex"], 0);
    EXPECT_EQ(open["levelFiles"].size(), 5u);
    // Scenes 1 and 2 list five levels each.
    EXPECT_EQ(open["play"]["levelsDone"], 10);
    EXPECT_EQ(open["mapComment"]["frame"], "WBetweenLevel_TFThink3.1");
    EXPECT_EQ(open["mapComment"]["alpha"], 0);
    EXPECT_GT(open["mapComment"]["fadeStart"].get<int>(), 0);
    EXPECT_EQ(faded["mapComment"]["alpha"], 255);
    EXPECT_EQ(faded["mapComment"]["fadeStart"], -1);
    TPicture shot;
    ASSERT_TRUE(LoadPng(Path("map.png"), shot));
    ASSERT_EQ(shot.Width, 800u);
    // The map's parchment, not a black screen.
    const auto corner = Mean(shot, 300, 20, 500, 120);
    EXPECT_GT(corner[0] + corner[1] + corner[2], 300);
}

TEST_F(ShowScreen, AMalformedShowOptionStopsBeforeStart) {
    for (const char* arg : {"--show", "--show map", "--show map 0", "--show map 13", "--show map x",
                            "--show menu", "--show title --play-level 1:0"})
        EXPECT_EQ(Run("quit\n", std::string("--fixed-step 16 ") + arg), 2) << arg;
}

}  // namespace
