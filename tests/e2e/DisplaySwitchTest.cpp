// Switching between a window and full screen in a scripted run: Alt+Enter shows the very frames a
// run without the switch shows, and a switch into 16-bit full screen rebuilds the pictures in the
// new format and back.
#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

#include "GameRun.h"

namespace {

using nlohmann::json;

class DisplaySwitchRun : public GameRun {
  protected:
    std::vector<std::string> Lines(const std::string& path) const {
        std::vector<std::string> lines;
        std::stringstream in(ReadFile(path));
        std::string line;
        while (std::getline(in, line)) lines.push_back(line);
        return lines;
    }
    json State(const std::string& name) const { return json::parse(ReadFile(Path(name))); }
};

TEST_F(DisplaySwitchRun, AltEnterShowsTheSameFramesAsARunWithoutIt) {
    const std::string switching =
        "move 300 300\nframes 20\nkey Enter alt\nframes 20\nkey Enter alt\nframes 20\n"
        "key Enter alt\nframes 20\nkey Enter alt\nframes 20\n";
    const std::string still = "move 300 300\nframes 100\n";
    const std::string base = "--fixed-step 16 --seed 7 --window --frame-hashes ";
    ASSERT_EQ(Run(switching, base + Path("switching.txt")), 0) << ReadFile(Path("stderr.txt"));
    ASSERT_EQ(Run(still, base + Path("still.txt") + " --full-redraw"), 0)
        << ReadFile(Path("stderr.txt"));
    const std::vector<std::string> a = Lines(Path("switching.txt"));
    const std::vector<std::string> b = Lines(Path("still.txt"));
    ASSERT_EQ(a.size(), b.size());
    ASSERT_GT(a.size(), 50u);
    for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << "frame " << i << " differs";
}

TEST_F(DisplaySwitchRun, FullScreenInSixteenBitsRebuildsThePicturesAndTheWindowTakesThemBack) {
    std::ofstream(GameDir() + "/options.cfg", std::ios::trunc)
        << "[Options]\r\nBitsPerPixel=16\r\nFullScreenMode=0\r\n";
    ASSERT_EQ(
        Run("frames 10\nkey Enter alt\nframes 3\nstate " + Path("full.json") + "\nscreenshot " +
            Path("full.png") + "\nkey Enter alt\nframes 3\nstate " + Path("window.json") + "\n"),
        0)
        << ReadFile(Path("stderr.txt"));
    const json full = State("full.json");
    EXPECT_EQ(full["fullScreenMode"], 1);
    EXPECT_EQ(full["display"]["bitsPerPixel"], 16);
    EXPECT_EQ(full["display"]["surfaceMode"], "B5G6R5");
    EXPECT_EQ(full["gameStateName"], "gsTitle");
    const json window = State("window.json");
    EXPECT_EQ(window["fullScreenMode"], 0);
    EXPECT_EQ(window["display"]["bitsPerPixel"], 32);
    // The title shows in full screen: not a black picture.
    TPicture shot;
    ASSERT_TRUE(LoadPng(Path("full.png"), shot));
    size_t lit = 0;
    for (size_t i = 0; i + 3 < shot.Rgba.size(); i += 4)
        lit += shot.Rgba[i] + shot.Rgba[i + 1] + shot.Rgba[i + 2] > 60;
    EXPECT_GT(lit, shot.Rgba.size() / 4 / 2);
    for (const std::string& line : LogLines())
        EXPECT_EQ(line.find("Exception"), std::string::npos) << line;
    // The mode that showed last is the one kept.
    EXPECT_NE(ReadFile(GameDir() + "/options.cfg").find("FullScreenMode=0"), std::string::npos);
}

}  // namespace
