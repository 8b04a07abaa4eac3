// The effect view: a script starts effect files as screen effects over the title and films them.
#include <nlohmann/json.hpp>

#include <cstdlib>

#include "GameRun.h"

namespace {

class EffectView : public GameRun {
  protected:
    // How many pixels of the square around (x, y) differ between two screenshots.
    static int ChangedPixels(const TPicture& a, const TPicture& b, int x, int y, int radius) {
        int changed = 0;
        for (int py = y - radius; py <= y + radius; ++py)
            for (int px = x - radius; px <= x + radius; ++px) {
                size_t at = (static_cast<size_t>(py) * a.Width + px) * 4;
                int d = 0;
                for (int c = 0; c < 3; ++c) d += std::abs(a.Rgba[at + c] - b.Rgba[at + c]);
                if (d > 30) ++changed;
            }
        return changed;
    }
};

TEST_F(EffectView, ExplosionIsDrawnListedAndGoneWhenItEnds) {
    // The same run twice: with the changed rectangles, and with every frame drawn whole.
    auto script = [this](const std::string& run) {
        return "wait 300\n"
               "screenshot " +
               Path(run + "before.png") +
               "\n"
               "effect efBreakFishka.xml 400 300\n"
               "wait 100\n"
               "screenshot " +
               Path(run + "burst.png") +
               "\n"
               "state " +
               Path(run + "burst.json") +
               "\n"
               "wait 1500\n"
               "screenshot " +
               Path(run + "after.png") +
               "\n"
               "state " +
               Path(run + "after.json") + "\n";
    };
    ASSERT_EQ(Run(script("")), 0) << ReadFile(Path("stderr.txt"));
    ASSERT_EQ(Run(script("whole-"), "--fixed-step 16 --seed 7 --full-redraw"), 0)
        << ReadFile(Path("stderr.txt"));
    nlohmann::json burst = nlohmann::json::parse(ReadFile(Path("burst.json")));
    ASSERT_EQ(burst["screenEffects"].size(), 1u);
    const nlohmann::json& entry = burst["screenEffects"][0];
    EXPECT_EQ(entry["name"], "EffectView");
    EXPECT_EQ(entry["file"], "efBreakFishka.xml");
    EXPECT_EQ(entry["x"], 400);
    EXPECT_EQ(entry["y"], 300);
    EXPECT_EQ(entry["active"], true);
    EXPECT_EQ(entry["finished"], false);
    EXPECT_GT(entry["particles"], 20);
    nlohmann::json after = nlohmann::json::parse(ReadFile(Path("after.json")));
    EXPECT_TRUE(after["screenEffects"].empty());

    TPicture before, during, later, whole;
    ASSERT_TRUE(LoadPng(Path("before.png"), before));
    ASSERT_TRUE(LoadPng(Path("burst.png"), during));
    ASSERT_TRUE(LoadPng(Path("after.png"), later));
    ASSERT_TRUE(LoadPng(Path("whole-after.png"), whole));
    // Sparks, smoke and ring around the centre; once the effect is over nothing of it is left:
    // the title (whose animation runs on) looks as when every frame is drawn whole.
    EXPECT_GT(ChangedPixels(before, during, 400, 300, 40), 100);
    EXPECT_EQ(ChangedPixels(whole, later, 400, 300, 150), 0);
    for (const std::string& line : LogLines())
        EXPECT_EQ(line.find("Exception"), std::string::npos) << line;
}

TEST_F(EffectView, GlideEffectFliesInAndUnknownFilesAreReported) {
    ASSERT_EQ(Run("wait 200\n"
                  "screenshot " +
                  Path("before.png") +
                  "\n"
                  "effect efMove.xml 300 400\n"
                  "effect efNoSuchEffect.xml 10 10\n"
                  "wait 150\n"
                  "screenshot " +
                  Path("half.png") +
                  "\n"
                  "state " +
                  Path("half.json") +
                  "\n"
                  "wait 400\n"
                  "state " +
                  Path("done.json") + "\n"),
              0);
    nlohmann::json half = nlohmann::json::parse(ReadFile(Path("half.json")));
    // The unknown file's half-made entry stays (as the game keeps it) but draws nothing.
    ASSERT_EQ(half["screenEffects"].size(), 2u);
    EXPECT_EQ(half["screenEffects"][0]["file"], "efMove.xml");
    EXPECT_EQ(half["screenEffects"][1]["file"], "");
    TPicture before, picture;
    ASSERT_TRUE(LoadPng(Path("before.png"), before));
    ASSERT_TRUE(LoadPng(Path("half.png"), picture));
    // Halfway from (500, 216) to (300, 400).
    EXPECT_GT(ChangedPixels(before, picture, 400, 308, 20), 50);
    EXPECT_EQ(ChangedPixels(before, picture, 300, 400, 10), 0);
    nlohmann::json done = nlohmann::json::parse(ReadFile(Path("done.json")));
    ASSERT_EQ(done["screenEffects"].size(), 1u);
    EXPECT_EQ(done["screenEffects"][0]["file"], "");
    bool reported = false;
    for (const std::string& line : LogLines())
        reported = reported || Message(line).find(
                                   "Script: can not start the effect "
                                   "efNoSuchEffect.xml") == 0;
    EXPECT_TRUE(reported);
}

}  // namespace
