// The way through the screens with the buttons alone: from the title through the game mode and
// the map into a level, the menu over it, the level's end and back to the map; leaving a level
// for the title; help over the intro.
#include <nlohmann/json.hpp>

#include <initializer_list>
#include <string>

#include "GameRun.h"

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
    EXPECT_EQ(Where(State("back.json")), "gsLevelIntro WGame");
    EXPECT_EQ(Where(State("play.json")), "gsPlay WGame");
}

}  // namespace
