// The heat shimmer over a bomb's fuse: a shader particle that filters the frame under it.
#include "GameRun.h"

namespace {

using ShaderEffect = GameRun;

TEST_F(ShaderEffect, HeatShimmerOverTheBombDistortsTheSceneBehindIt) {
    const std::string script =
        "wait 2000\n"
        "screenshot " +
        Path("before.png") +
        "\n"
        "effect efBomb.xml 400 300\n"
        "wait 400\n"
        "screenshot " +
        Path("shimmer.png") + "\n";
    ASSERT_EQ(Run(script, "--fixed-step 16 --seed 7 --play-level 1:0"), 0)
        << ReadFile(Path("stderr.txt"));
    bool loaded = false;
    for (const std::string& line : LogLines())
        loaded |= Message(line) == "Shader ShaderHeat.png loaded.";
    EXPECT_TRUE(loaded);
    ExpectGolden(Path("shimmer.png"), "BombHeatShimmer-32.png");

    // Above the fuse (400 + 17, 300 - 40, the shader's 32 x 48 around it) the scene wavers:
    // pixels there differ from the frame before, where no spark or glow reaches.
    TPicture before, shimmer;
    ASSERT_TRUE(LoadPng(Path("before.png"), before));
    ASSERT_TRUE(LoadPng(Path("shimmer.png"), shimmer));
    int changed = 0;
    for (int y = 240; y < 262; ++y)
        for (int x = 405; x < 430; ++x) {
            const size_t at = (static_cast<size_t>(y) * before.Width + x) * 4;
            for (int c = 0; c < 3; ++c)
                if (before.Rgba[at + c] != shimmer.Rgba[at + c]) {
                    ++changed;
                    break;
                }
        }
    EXPECT_GT(changed, 20);
}

}  // namespace
