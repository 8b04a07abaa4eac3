// A content level played from its intro to its end by the level bot on the real game: layers
// fall, bonuses are born and collected, the cat reacts and its magic works, as the state dumps
// taken at those moments show.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <map>

#include "GameRun.h"

namespace {

using nlohmann::json;

class LevelBotRun : public GameRun {
  protected:
    // Runs the bot; returns its exit code.
    int Bot(const std::string& args) {
        std::filesystem::create_directories(Path("dumps"));
        return RunAndKeepOutput(std::string(ZV_LEVELBOT_EXE) + " --game-dir " + GameDir() +
                                " --dump " + Path("dumps") + " " + args);
    }
    // The dumps by what they show, in the order they were taken.
    std::multimap<std::string, json> Dumps() const {
        std::vector<std::filesystem::path> files;
        for (const auto& e : std::filesystem::directory_iterator(Path("dumps")))
            files.push_back(e.path());
        std::sort(files.begin(), files.end());
        std::multimap<std::string, json> out;
        for (const auto& f : files) {
            std::string what = f.stem().string().substr(4);  // "NNN-"
            out.emplace(what, json::parse(ReadFile(f.string())));
        }
        return out;
    }
};

TEST_F(LevelBotRun, AContentLevelIsPlayedToItsEndWithBonusesTheCatAndItsMagic) {
    ASSERT_EQ(Bot("--level 2:2 --seeds 1 --first-seed 1 --cat"), 0) << ReadFile(Path("stderr.txt"));
    const std::string out = ReadFile(Path("stdout.txt"));
    const auto dumps = Dumps();
    ASSERT_EQ(dumps.count("level-done"), 1u) << out;
    const json& done = dumps.find("level-done")->second;
    EXPECT_EQ(done["gameStateName"], "gsLevelDone");
    EXPECT_TRUE(done["play"]["levelDone"]);
    for (const json& layer : done["layers"]) EXPECT_TRUE(layer["complete"]) << layer;
    EXPECT_TRUE(done["pieceFaults"].empty()) << done["pieceFaults"];
    EXPECT_EQ(done["play"]["scoreLabel"], std::to_string(done["score"].get<int>()));

    // Every layer fell in its turn.
    EXPECT_EQ(dumps.count("layer-fall"), done["layers"].size());
    for (auto [it, end] = dumps.equal_range("layer-fall"); it != end; ++it)
        EXPECT_GE(it->second["play"]["fallingLayer"], 0);

    // Bonuses were born on free frags and collected; the cat reacted.
    ASSERT_GE(dumps.count("bonus-born"), 1u) << out;
    ASSERT_GE(dumps.count("bonus-collected"), 1u) << out;
    const json& born = dumps.find("bonus-born")->second;
    ASSERT_FALSE(born["bonuses"].empty());
    const json& first = born["bonuses"][0];
    const json& occupied = born["layers"][first["layer"].get<size_t>()]["occupied"];
    EXPECT_EQ(std::count(occupied.begin(), occupied.end(), first["frag"]), 0);
    const json& collected = dumps.find("bonus-collected")->second;
    EXPECT_TRUE(collected["bonuses"].empty());
    // The cat reacts a moment later with the mood of the bonus's kind.
    EXPECT_NE(collected["cat"]["pendingTime"], -1);
    EXPECT_GE(collected["cat"]["pendingMood"], 2);
    EXPECT_LE(collected["cat"]["pendingMood"], 5);
    // Reactions whose effects the archive holds are seen in a dump of their own.
    const json& moods = done["cat"]["moodEffects"];
    bool shown = false, reacted = false;
    for (size_t m = 1; m < 5; ++m) shown |= !moods[m].is_null();
    for (const auto& [what, d] : dumps) reacted |= what.rfind("cat-mood-", 0) == 0;
    if (shown) {
        EXPECT_TRUE(reacted);
    }

    // The cat offered its magic and the bot used it.
    bool magic = false;
    for (const auto& [what, d] : dumps)
        if (what.rfind("cat-magic-", 0) == 0) {
            magic = true;
            EXPECT_EQ(d["cat"]["mind"], -1);
        }
    EXPECT_TRUE(magic) << out;
}

}  // namespace
