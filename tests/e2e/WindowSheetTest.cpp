// Every window of the interface file, each opened alone by the real game and tiled into one
// contact sheet in the build folder (both pixel modes), so that a person can review them all at
// once; every window draws something of its own over the screen behind it.
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "GameRun.h"

namespace {

// The windows of the interface file: the forms whose parent is the screen. The hidden holder of
// texts is never shown.
std::vector<std::string> WindowNames() {
    const std::string text = ReadWholeFile(ZV_INTERFACE_SOURCE);
    const std::regex form(
        "<o c=\"TKovForm\">\\s*<p n=\"ParentName\">Screen</p>\\s*<p "
        "n=\"Name\">([A-Za-z0-9_]+)</p>");
    std::vector<std::string> names;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), form);
         it != std::sregex_iterator(); ++it)
        if ((*it)[1] != "WResource") names.push_back((*it)[1]);
    return names;
}

class WindowSheet : public GameRun, public ::testing::WithParamInterface<int> {};

TEST_P(WindowSheet, EveryWindowDrawsItselfOnTheSheet) {
    const int bpp = GetParam();
    const std::vector<std::string> names = WindowNames();
    ASSERT_GT(names.size(), 20u);
    // The screen with no window, then each window alone over it.
    std::string script =
        "frames 3\nwindow WResource alone\nframes 2\nscreenshot " + Path("none.png") + "\n";
    for (const std::string& name : names)
        script += "window " + name + " alone\nframes 2\nscreenshot " + Path(name + ".png") + "\n";
    ASSERT_EQ(Run(script, "--fixed-step 16 --seed 7 --bpp " + std::to_string(bpp)), 0)
        << ReadFile(Path("stderr.txt"));
    TPicture none;
    ASSERT_TRUE(LoadPng(Path("none.png"), none));
    std::vector<TPicture> shots(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        ASSERT_TRUE(LoadPng(Path(names[i] + ".png"), shots[i])) << names[i];
        // A window that draws nothing leaves the screen behind it as it was.
        size_t changed = 0;
        for (size_t p = 0; p < shots[i].Rgba.size(); p += 4)
            changed += shots[i].Rgba[p] != none.Rgba[p] || shots[i].Rgba[p + 1] != none.Rgba[p + 1];
        EXPECT_GT(changed, 2000u) << names[i] << " draws nothing";
    }
    const std::string out = (std::filesystem::path(ZV_GAME_DIR).parent_path() /
                             ("window-sheet-" + std::to_string(bpp) + ".png"))
                                .string();
    EXPECT_TRUE(WriteContactSheet(shots, 2, 4, out)) << out;
    RecordProperty("window_sheet", out);
}

INSTANTIATE_TEST_SUITE_P(PixelModes, WindowSheet, ::testing::Values(32, 16));

}  // namespace
