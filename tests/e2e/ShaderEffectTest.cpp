// The heat shimmer over a bomb's fuse: a shader particle that filters the frame under it.
#include "GameRun.h"

namespace {

using ShaderEffect = GameRun;

TEST_F(ShaderEffect, HeatShimmerOverTheBombDistortsTheSceneBehindIt) {
    auto script = [this](const std::string& shot) {
        return "wait 2000\n"
               "effect efBomb.xml 400 300\n"
               "wait 400\n"
               "screenshot " +
               Path(shot) + "\n";
    };
    const std::string args = "--fixed-step 16 --seed 7 --play-level 1:0";
    ASSERT_EQ(Run(script("shimmer.png"), args), 0) << ReadFile(Path("stderr.txt"));
    bool loaded = false;
    for (const std::string& line : LogLines())
        loaded |= Message(line) == "Shader ShaderHeat.png loaded.";
    EXPECT_TRUE(loaded);
    ExpectGolden(Path("shimmer.png"), "BombHeatShimmer-32.png");

    // The same run without the shader: its entry renamed in place to a name that is not loaded
    // as a shader (the working archive keeps its size, so it is not built again).
    {
        const std::string working = GameDir() + "/temp/game.zxc";
        std::string bytes = ReadFile(working);
        const size_t at = bytes.find("ShaderHeat.png");
        ASSERT_NE(at, std::string::npos);
        bytes[at] = 's';
        std::ofstream(working, std::ios::binary | std::ios::trunc) << bytes;
    }
    ASSERT_EQ(Run(script("plain.png"), args), 0) << ReadFile(Path("stderr.txt"));
    // The frames differ only under the shader (32 x 48 above the fuse at 400 + 17, 300 - 40,
    // swaying by a few pixels), and there in many pixels.
    TPicture plain, shimmer;
    ASSERT_TRUE(LoadPng(Path("plain.png"), plain));
    ASSERT_TRUE(LoadPng(Path("shimmer.png"), shimmer));
    int inside = 0, outside = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const size_t at = (static_cast<size_t>(y) * plain.Width + x) * 4;
            if (std::equal(&plain.Rgba[at], &plain.Rgba[at] + 3, &shimmer.Rgba[at])) continue;
            (x >= 396 && x < 440 && y >= 230 && y < 290 ? inside : outside)++;
        }
    EXPECT_GT(inside, 100);
    EXPECT_EQ(outside, 0);
}

}  // namespace
