/*
 * Runs the game headless from a script and checks what start-up leaves: the log's first line and
 * its start-up messages in order, a full-size screenshot and the title state. Losing focus must
 * freeze the frame clock until focus returns. A bad script line, an unknown option or a missing
 * game folder must end the run with code 2 before the log is written.
 */
#include <nlohmann/json.hpp>

#include "GameRun.h"

namespace {

using Startup = GameRun;

TEST_F(Startup, HeadlessRunLogsStartAndShutdownAndTakesAScreenshot) {
    // A log from an earlier run must be gone.
    std::ofstream(GameDir() + "/ZorvanOne.log") << "old run\r\n";
    ASSERT_EQ(Run("frames 5\n"
                  "wait 2100\n"
                  "screenshot " +
                  Path("shot.png") +
                  "\n"
                  "state " +
                  Path("state.json") +
                  "\n"
                  "quit\n"),
              0)
        << ReadFile(Path("stderr.txt"));

    std::vector<std::string> log = LogLines();
    ASSERT_GE(log.size(), 10u);
    EXPECT_EQ(log.front(), "{0:0:0} ZorvanOne Pub. Version: 1.04");
    std::vector<std::string> expectedOrder = {
        "System Information",      "Form Create Method runed.",
        "Bass init Ok...",         "File Folders morfed Ok...",
        "Prepare for Game run...", "Init Direct Draw Ok...",
        "Surface mode: B8G8R8",    "Game Started..."};
    // The index carries over from one wanted message to the next, so each must come after the one
    // before, with other lines allowed between; once one is missing, every later one fails too.
    size_t at = 0;
    for (const std::string& want : expectedOrder) {
        while (at < log.size() && Message(log[at]) != want) ++at;
        EXPECT_LT(at, log.size()) << "missing or out of order: " << want;
    }
    // About 62 frames a second at 16 ms a frame, averaged over the whole seconds.
    EXPECT_EQ(Message(log.back()).rfind("Average FPS: 6", 0), 0u) << log.back();

    TPicture shot;
    ASSERT_TRUE(LoadPng(Path("shot.png"), shot));
    EXPECT_EQ(shot.Width, 800u);
    EXPECT_EQ(shot.Height, 600u);

    auto state = nlohmann::json::parse(ReadFile(Path("state.json")));
    EXPECT_EQ(state["gameStateName"], "gsTitle");
    EXPECT_EQ(state["fullScreenMode"], 0);
}

TEST_F(Startup, FocusLossStopsTheFramesUntilTheFocusReturns) {
    ASSERT_EQ(Run("frames 3\n"
                  "focus lost\n"
                  "wait 3000\n"
                  "state " +
                  Path("away.json") +
                  "\n"
                  "focus gained\n"
                  "frames 3\n"
                  "state " +
                  Path("back.json") + "\n"),
              0);
    auto away = nlohmann::json::parse(ReadFile(Path("away.json")));
    auto back = nlohmann::json::parse(ReadFile(Path("back.json")));
    EXPECT_TRUE(away["gamePaused"]);
    // No frame ran while away: the frame time stood still for the three seconds.
    EXPECT_LT(away["frameNow"].get<int64_t>(), 10000 + 5 * 16 + 1);
    // After focus returns, the frame time must have moved on by more than the 3000 ms waited while
    // away.
    EXPECT_GT(back["frameNow"].get<int64_t>(), away["frameNow"].get<int64_t>() + 3000);
}

TEST_F(Startup, BadScriptOrOptionsStopBeforeAnythingStarts) {
    EXPECT_EQ(Run("frames 1\nleap 3\n"), 2);
    EXPECT_NE(ReadFile(Path("stderr.txt")).find("line 2: unknown command \"leap\""),
              std::string::npos);
    // The script is rejected before the game starts, so no log file is created.
    EXPECT_FALSE(std::filesystem::exists(GameDir() + "/ZorvanOne.log"));

    EXPECT_EQ(Run("quit\n", "--frobnicate"), 2);
    EXPECT_NE(ReadFile(Path("stderr.txt")).find("Unknown option \"--frobnicate\""),
              std::string::npos);

    // A whole command line is run here so that the game folder can name one that does not exist.
    EXPECT_EQ(RunAndKeepOutput(std::string(ZV_GAME_EXE) + " --headless --game-dir " +
                               Path("no-such-folder")),
              2);
    EXPECT_NE(ReadFile(Path("stderr.txt")).find("does not exist"), std::string::npos);
}

}  // namespace
