// The game's hint balloons in play: in the first scene a piece laid where it does not fit brings
// up the first warning's balloon above the pointer, which goes again after its time.
#include <nlohmann/json.hpp>

#include <string>

#include "GameRun.h"

namespace {

class HintBalloon : public GameRun {
  protected:
    // Whether the pixel is of the balloons' cream paper.
    static bool Paper(const TPicture& shot, int32_t x, int32_t y) {
        const size_t at = (static_cast<size_t>(y) * shot.Width + static_cast<size_t>(x)) * 4;
        const uint8_t r = shot.Rgba[at], g = shot.Rgba[at + 1], b = shot.Rgba[at + 2];
        return r >= 235 && g >= 220 && b >= 180 && r >= b + 25;
    }
    // The visible balloons of a state dump, with their boxes.
    std::vector<std::pair<std::string, nlohmann::json>> Balloons(const std::string& dump) const {
        std::vector<std::pair<std::string, nlohmann::json>> found;
        const nlohmann::json state = nlohmann::json::parse(ReadFile(Path(dump)));
        for (const auto& widget : state.at("widgets")) {
            const std::string name = widget.at("name");
            if (name.starts_with("WGame_H")) found.emplace_back(name, widget.at("rect"));
        }
        return found;
    }
};

// The first level: the piece of the first slot taken, then clicked where the second piece
// belongs, which its links do not fit.
constexpr int32_t kPointerX = 365, kPointerY = 306;

TEST_F(HintBalloon, ARefusedPlacementShowsTheWarningAboveThePointerUntilItsTimeIsUp) {
    const std::string at = std::to_string(kPointerX) + " " + std::to_string(kPointerY) + "\n";
    std::string script = "wait 2000\nclick 547 563\nmove " + at + "frames 2\n";
    script += "screenshot " + Path("before.png") + "\n";
    script += "click " + at + "frames 2\n";
    script += "screenshot " + Path("shown.png") + "\nstate " + Path("shown.json") + "\n";
    script += "wait 3100\n";
    script += "screenshot " + Path("gone.png") + "\nstate " + Path("gone.json") + "\n";
    ASSERT_EQ(Run(script, "--fixed-step 16 --seed 7 --play-level 1:0"), 0)
        << ReadFile(Path("stderr.txt"));
    // The balloon's tip points 23 pixels above the pointer; its picture's left edge of paper
    // lies 169 - 12 pixels to the left of the tip, its body 165 - 64 and 165 - 100 above it.
    const int32_t tipX = kPointerX, tipY = kPointerY - 23;
    // The first warning's balloon, its picture's tip pixel on the target.
    const auto shownBalloons = Balloons("shown.json");
    ASSERT_EQ(shownBalloons.size(), 1u);
    EXPECT_EQ(shownBalloons[0].first, "WGame_HWarning1");
    EXPECT_EQ(shownBalloons[0].second[0], tipX - 169);
    EXPECT_EQ(shownBalloons[0].second[1], tipY - 165);
    EXPECT_TRUE(Balloons("gone.json").empty());
    TPicture before, shown, gone;
    ASSERT_TRUE(LoadPng(Path("before.png"), before));
    ASSERT_TRUE(LoadPng(Path("shown.png"), shown));
    ASSERT_TRUE(LoadPng(Path("gone.png"), gone));
    for (const int32_t dy : {64, 100}) {
        const int32_t x = tipX - 169 + 12, y = tipY - 165 + dy;
        EXPECT_FALSE(Paper(before, x, y)) << x << "," << y;
        EXPECT_TRUE(Paper(shown, x, y)) << x << "," << y;
        EXPECT_FALSE(Paper(gone, x, y)) << x << "," << y;
    }
}

}  // namespace
