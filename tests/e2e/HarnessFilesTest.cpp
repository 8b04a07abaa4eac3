// What a run writes for its driver (frame hashes, state dumps, screenshots) and for the player
// (options) appears whole, through the crash-safe writer, with no temporary file left behind.
#include <nlohmann/json.hpp>

#include <regex>

#include "GameRun.h"

namespace {

class HarnessFiles : public GameRun {};

TEST_F(HarnessFiles, RunLeavesWholeFilesAndNoTemporaryOnes) {
    const std::string script = "frames 5\nstate " + Path("state.json") + "\nscreenshot " +
                               Path("shot.png") + "\nframes 3\n";
    ASSERT_EQ(Run(script, "--fixed-step 16 --seed 7 --frame-hashes " + Path("hashes.txt")), 0)
        << ReadFile(Path("stderr.txt"));

    std::stringstream hashes(ReadFile(Path("hashes.txt")));
    std::string line;
    int lines = 0;
    const std::regex format("-?[0-9]+ [0-9a-f]+");
    while (std::getline(hashes, line)) {
        EXPECT_TRUE(std::regex_match(line, format)) << line;
        ++lines;
    }
    EXPECT_GE(lines, 8);

    const auto state = nlohmann::json::parse(ReadFile(Path("state.json")), nullptr, false);
    EXPECT_FALSE(state.is_discarded());
    TPicture shot;
    EXPECT_TRUE(LoadPng(Path("shot.png"), shot));
    EXPECT_EQ(shot.Width, 800u);
    EXPECT_TRUE(std::filesystem::exists(GameDir() + "/options.cfg"));

    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

}  // namespace
