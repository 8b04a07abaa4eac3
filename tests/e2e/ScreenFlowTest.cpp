// The way through the screens with the buttons alone: from the title through the game mode and
// the map into a level, the menu over it, the level's end and back to the map; leaving a level
// for the title; help over the intro.
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <string>

#include "GameRun.h"
#include "meta/files/PlayersFile.h"

namespace {

using nlohmann::json;

class ScreenFlow : public GameRun {
  protected:
    json State(const std::string& name) const { return json::parse(ReadFile(Path(name))); }
    static std::string Script(std::initializer_list<std::string> lines) {
        std::string text;
        for (const std::string& line : lines) text += line + "\n";
        return text;
    }
    // Game state name and the open windows, top first.
    static std::string Where(const json& state) {
        std::string where = state["gameStateName"].get<std::string>();
        for (const auto& window : state["windows"]) where += " " + window.get<std::string>();
        return where;
    }
};

TEST_F(ScreenFlow, FromTheTitleThroughALevelBackToTheMap) {
    DeveloperOptions();
    ASSERT_EQ(Run(Script({"frames 3",
                          "click-object WTitle_BStartGame",
                          "frames 3",
                          "state " + Path("mode.json"),
                          "screenshot " + Path("mode.png"),
                          "click-object WGameMode_BNormal",
                          "frames 3",
                          "state " + Path("map.json"),
                          "click-object WBetweenLevel_BPlayGame",
                          "wait 3000",
                          "state " + Path("play.json"),
                          "click-object WGame_BMenu",
                          "frames 3",
                          "state " + Path("menu.json"),
                          "click-object WGameMenu_BResume",
                          "frames 3",
                          "key F1 ctrl",
                          "wait 5000",
                          "state " + Path("done.json"),
                          "click-object WLevelComplete_BOk",
                          "frames 5",
                          "state " + Path("next.json")})),
              0)
        << ReadFile(Path("stderr.txt"));
    EXPECT_EQ(Where(State("mode.json")), "gsMap WGameMode WBetweenLevel");
    EXPECT_EQ(Where(State("map.json")), "gsMap WBetweenLevel");
    EXPECT_EQ(Where(State("play.json")), "gsPlay WGame");
    EXPECT_EQ(Where(State("menu.json")), "gsWindow WGameMenu WGame");
    EXPECT_EQ(Where(State("done.json")), "gsLevelDone WLevelComplete WGame");
    const json next = State("next.json");
    EXPECT_EQ(Where(next), "gsMap WBetweenLevel");
    EXPECT_EQ(next["scene"], 1);
    EXPECT_EQ(next["levelIndex"], 1);
    ExpectGolden(Path("mode.png"), "GameModeOverMap-32.png");
}

TEST_F(ScreenFlow, LeavingALevelForTheTitleGivesUpItsScore) {
    ASSERT_EQ(
        Run(kFirstLayerFallScript +
                Script({"wait 500", "state " + Path("played.json"), "click-object WGame_BQuit",
                        "frames 3", "click-object WQuit_BExitToMainMenu", "frames 3",
                        "state " + Path("ask.json"), "click-object WExitToMainMenu_BOk", "frames 5",
                        "state " + Path("title.json")}),
            "--fixed-step 16 --seed 7 --play-level 1:0"),
        0)
        << ReadFile(Path("stderr.txt"));
    EXPECT_GT(State("played.json")["score"], 0);
    EXPECT_EQ(Where(State("ask.json")), "gsWindow WExitToMainMenu WGame");
    const json title = State("title.json");
    EXPECT_EQ(Where(title), "gsTitle WTitle");
    EXPECT_EQ(title["score"], 0);
    EXPECT_EQ(title["draggedFishka"], -1);
}

TEST_F(ScreenFlow, HelpOverTheIntroReturnsToTheIntroAndPlayBeginsAfterIt) {
    ASSERT_EQ(Run(Script({"frames 2", "click-object WGame_BHelp", "frames 2",
                          "state " + Path("help.json"), "click-object WHelp_BClose", "frames 1",
                          "state " + Path("back.json"), "wait 4000", "state " + Path("play.json")}),
                  "--fixed-step 16 --seed 7 --play-level 1:0"),
              0)
        << ReadFile(Path("stderr.txt"));
    EXPECT_EQ(Where(State("help.json")), "gsWindow WHelp WGame");
    // The intro (or the ready step after it) goes on; play is not forced early.
    const std::string back = Where(State("back.json"));
    EXPECT_TRUE(back == "gsLevelIntro WGame" || back == "gsLevelReady WGame") << back;
    EXPECT_EQ(Where(State("play.json")), "gsPlay WGame");
}

// The whole way with the buttons and keys a player uses: start, Normal, play, pieces laid, a
// pause with Escape, the first scene's levels finished (developer key), the next scene's first
// level lost to a full stack, back to the map with the score restored, to the title, and quit.
TEST_F(ScreenFlow, AWholeGameWithTheMouseAndKeysAloneEndsCleanly) {
    DeveloperOptions();
    std::string more;
    for (int i = 0; i < 24; ++i) more += "click-object WGame_BGenerateFish\nframes 1\n";
    const std::string finish =
        Script({"click-object WBetweenLevel_BPlayGame", "wait 3000", "key F1 ctrl", "wait 5000",
                "click-object WLevelComplete_BOk", "frames 5"});
    const int code =
        Run(Script({"frames 3", "click-object WTitle_BStartGame", "frames 3",
                    "click-object WGameMode_BNormal", "frames 3",
                    "click-object WBetweenLevel_BPlayGame"}) +
            kFirstLayerFallScript +
            Script({"wait 3000", "state " + Path("laid.json"), "key Escape", "frames 1",
                    "state " + Path("paused.json"), "wait 3000", "key Escape", "frames 2",
                    "state " + Path("resumed.json"), "key F1 ctrl", "wait 5000",
                    "click-object WLevelComplete_BOk", "frames 5", "state " + Path("map2.json")}) +
            // The rest of the first scene is finished level by level at once. The second
            // level's tutorial hint is read and closed first.
            Script({"click-object WBetweenLevel_BPlayGame", "wait 3000", "click-object WHint6_BOk",
                    "frames 2", "key F1 ctrl", "wait 5000", "click-object WLevelComplete_BOk",
                    "frames 5"}) +
            finish + finish + finish +
            Script({"state " + Path("scene2.json"), "click-object WBetweenLevel_BPlayGame",
                    "wait 3000"}) +
            // The stack full, the next piece finds no place when it is due.
            more + "wait 10000\n" +
            Script({"state " + Path("over.json"), "screenshot " + Path("over.png"),
                    "click-object WGameOver_BOk", "frames 5", "state " + Path("map.json"),
                    "click-object WBetweenLevel_BPlayGame", "wait 3000", "click-object WGame_BQuit",
                    "frames 2", "click-object WQuit_BExitToMainMenu", "frames 2",
                    "click-object WExitToMainMenu_BOk", "frames 5", "state " + Path("title.json"),
                    "click-object WTitle_BQuit", "wait forever"}));
    ASSERT_EQ(code, 0) << ReadFile(Path("stderr.txt"));
    const json laid = State("laid.json"), paused = State("paused.json"),
               resumed = State("resumed.json");
    EXPECT_EQ(Where(laid), "gsPlay WGame");
    EXPECT_GT(laid["score"], 0);
    EXPECT_EQ(Where(paused), "gsWindow WGameMenu WGame");
    EXPECT_EQ(Where(resumed), "gsPlay WGame");
    // The pause moved the next piece's arrival by exactly its length.
    const int pause = resumed["level"]["nextFishkaTime"].get<int>() -
                      paused["level"]["nextFishkaTime"].get<int>();
    EXPECT_GE(pause, 3000);
    EXPECT_LE(pause, resumed["frameNow"].get<int>() - paused["frameNow"].get<int>());
    const json map2 = State("map2.json");
    EXPECT_EQ(Where(map2), "gsMap WBetweenLevel");
    EXPECT_EQ(map2["levelIndex"], 1);
    const json scene2 = State("scene2.json");
    EXPECT_EQ(Where(scene2), "gsMap WBetweenLevel");
    EXPECT_EQ(scene2["scene"], 2);
    EXPECT_EQ(scene2["levelIndex"], 0);
    const int scoreAfterLevel = scene2["score"];
    const json over = State("over.json");
    EXPECT_EQ(Where(over), "gsWindow WGameOver WGame");
    const json map = State("map.json");
    EXPECT_EQ(Where(map), "gsMap WBetweenLevel");
    EXPECT_EQ(map["score"], scoreAfterLevel);
    EXPECT_EQ(map["scene"], 2);
    EXPECT_EQ(map["levelIndex"], 0);
    const json title = State("title.json");
    EXPECT_EQ(Where(title), "gsTitle WTitle");
    EXPECT_EQ(title["currentPlayer"], kPlayer);
    // The speed of the way through, for tools/flow-timings (measured, not judged here: a
    // sanitizer build is many times slower than the game).
    EXPECT_TRUE(title["frameTimes"].contains("gsTitle"));
    EXPECT_TRUE(title["handlerTimes"].contains("WGameOver_BOk_MouseUp"));
    if (const char* out = std::getenv("ZV_FLOW_TIMINGS"))
        std::ofstream(out) << json{{"frameTimes", title["frameTimes"]},
                                   {"handlerTimes", title["handlerTimes"]}}
                                  .dump(2);
    // The players file holds the progress of the last level finished: the lost level and the
    // way back to the title saved nothing.
    TKovPlayers players(GameDir() + "/Players.dat");
    ASSERT_EQ(players.Load().State, TPlayersFileState::Read);
    EXPECT_EQ(players.CurrentName(), kPlayer);
    const TPlayerProgress saved = players.CurrentProgress();
    EXPECT_EQ(saved.Scene, 2);
    EXPECT_EQ(saved.LevelIndex, 0);
    EXPECT_EQ(saved.Score, scoreAfterLevel);
    EXPECT_EQ(saved.Mode, 2);
    EXPECT_EQ(saved.LevelsDone, 5);
    const std::vector<std::string> log = LogLines();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(Message(log.back()).rfind("Average FPS: ", 0), 0u) << log.back();
    for (const std::string& line : log)
        EXPECT_EQ(line.find("Exception error"), std::string::npos) << line;
}

}  // namespace
