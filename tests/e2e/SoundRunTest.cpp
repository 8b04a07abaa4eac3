/*
 * Runs ten headless frames, then checks the dumped state: sound started, the title music is
 * current and is the only track playing, and no music waits.
 */
#include <nlohmann/json.hpp>

#include "GameRun.h"

namespace {

using SoundRun = GameRun;

TEST_F(SoundRun, HeadlessStartLoadsTheSoundsAndPlaysTheTitleMusic) {
    ASSERT_EQ(Run("frames 10\nstate " + Path("state.json") + "\n"), 0)
        << ReadFile(Path("stderr.txt"));
    auto sound = nlohmann::json::parse(ReadFile(Path("state.json")))["sound"];
    EXPECT_TRUE(sound["soundOk"]);
    EXPECT_EQ(sound["currentMusic"], "vibe-bgm.mo3");
    EXPECT_EQ(sound["playing"], nlohmann::json::array({"vibe-bgm.mo3"}));
    EXPECT_EQ(sound["pendingMusic"], "");
}

}  // namespace
