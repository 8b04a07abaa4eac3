// Players with the real game and its own windows: names typed at the first start, players added,
// renamed and deleted, the progress found again after a restart; a damaged players file; a
// finished game's name and score in the high scores.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "GameRun.h"
#include "meta/files/HighScoresFile.h"
#include "meta/files/PlayersFile.h"

namespace {

using nlohmann::json;

// Each run begins without a players file unless a test writes one into the game folder first.
class PlayersRun : public GameRun {
  protected:
    // The first start: no players file.
    std::string PlayersFile() const override { return {}; }

    json State(const std::string& name) const { return json::parse(ReadFile(Path(name))); }
    // Each line gets its own newline; {"frames 2", "key Enter"} becomes "frames 2\nkey Enter\n".
    static std::string Script(std::initializer_list<std::string> lines) {
        std::string text;
        for (const std::string& line : lines) text += line + "\n";
        return text;
    }
    // The open windows, top first.
    static std::vector<std::string> Windows(const json& state) {
        return state["windows"].get<std::vector<std::string>>();
    }
    // The file is read from the game folder after a run, so it shows what the game saved, not what
    // its state reported.
    TKovPlayers ReadPlayers() const {
        TKovPlayers players(GameDir() + "/Players.dat");
        players.Load();
        return players;
    }
    // Names come in the order the file keeps them.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        const TKovPlayers players = ReadPlayers();
        for (const TPlayer& player : players.Players()) names.push_back(player.Name);
        return names;
    }
    // A player added from the change-player window.
    static std::string AddPlayer(const std::string& name) {
        // The two frames after each step give the window time to open before the next click.
        return Script({"click-object WTitle_BChangePlayer", "frames 2",
                       "click-object WChangePlayer_BNew", "frames 2", "text " + name, "key Enter",
                       "frames 2"});
    }
};

TEST_F(PlayersRun, PlayersAreAddedRenamedAndDeletedAndTheRightOneContinuesAfterARestart) {
    // Set before the run, whose script ends a level with Ctrl+F1.
    DeveloperOptions();
    ASSERT_EQ(
        Run(Script({"frames 3", "state " + Path("first.json"), "screenshot " + Path("first.png"),
                    "text Anna", "frames 2", "screenshot " + Path("typed.png"), "key Enter",
                    "frames 2", "state " + Path("named.json")}) +
            AddPlayer("Ben") + AddPlayer("Cleo") +
            Script({"state " + Path("three.json"), "click-object WTitle_BChangePlayer", "frames 2",
                    "click-object WChangePlayer_BRename", "frames 2", "text Clea",
                    "click-object WRenamePlayer_BOk", "frames 2", "state " + Path("renamed.json"),
                    "screenshot " + Path("players.png"),
                    // Clea, the current one, is deleted: Anna, the first, goes on.
                    "click-object WChangePlayer_BDelete", "frames 2", "click-object WDelete_BOk",
                    "frames 2", "state " + Path("deleted.json"), "click-object WChangePlayer_BDone",
                    "frames 2",
                    // Anna plays her first level to its end.
                    "click-object WTitle_BStartGame", "frames 3", "click-object WGameMode_BNoLose",
                    "frames 3", "click-object WBetweenLevel_BPlayGame", "wait 3000", "key F1 ctrl",
                    "wait 5000", "click-object WLevelComplete_BOk", "frames 5",
                    "state " + Path("map.json")})),
        0)
        << ReadFile(Path("stderr.txt"));
    // On the first start, the name window lies over the title.
    EXPECT_EQ(Windows(State("first.json")), (std::vector<std::string>{"WYourName", "WTitle"}));
    const json named = State("named.json");
    EXPECT_EQ(Windows(named), std::vector<std::string>{"WTitle"});
    EXPECT_EQ(named["currentPlayer"], "Anna");
    // Each newly added player becomes the current one.
    EXPECT_EQ(State("three.json")["currentPlayer"], "Cleo");
    EXPECT_EQ(State("renamed.json")["currentPlayer"], "Clea");
    const json deleted = State("deleted.json");
    EXPECT_EQ(deleted["currentPlayer"], "Anna");
    // Deleting the current player makes the first remaining one current.
    EXPECT_EQ(deleted["players"], (std::vector<std::string>{"Anna", "Ben"}));
    EXPECT_EQ(Windows(deleted), (std::vector<std::string>{"WChangePlayer", "WTitle"}));
    // Finishing level 0 moves the player to level index 1.
    EXPECT_EQ(State("map.json")["levelIndex"], 1);
    // What a person sees: the name typed into its field, the list of players.
    TPicture first, typed, players;
    ASSERT_TRUE(LoadPng(Path("first.png"), first));
    ASSERT_TRUE(LoadPng(Path("typed.png"), typed));
    ASSERT_TRUE(LoadPng(Path("players.png"), players));
    // Typing the name must change what the screen shows.
    EXPECT_NE(first.Rgba, typed.Rgba);
    EXPECT_TRUE(Varied(players));

    EXPECT_EQ(Names(), (std::vector<std::string>{"Anna", "Ben"}));
    EXPECT_EQ(ReadPlayers().CurrentName(), "Anna");

    // Started again, Anna continues her game at the level after the one she finished.
    ASSERT_EQ(
        Run(Script({"frames 3", "state " + Path("again.json"), "click-object WTitle_BStartGame",
                    "frames 3", "click-object WContinue_BPlaySaved", "frames 3",
                    "state " + Path("continued.json")})),
        0)
        << ReadFile(Path("stderr.txt"));
    const json again = State("again.json");
    EXPECT_EQ(Windows(again), std::vector<std::string>{"WTitle"});
    EXPECT_EQ(again["currentPlayer"], "Anna");
    const json continued = State("continued.json");
    EXPECT_EQ(continued["scene"], 1);
    EXPECT_EQ(continued["levelIndex"], 1);
    // Mode 1 is what the first run's BNoLose choice saved.
    EXPECT_EQ(continued["mode"], 1);
}

TEST_F(PlayersRun, ADamagedPlayersFileIsKeptAsideThePlayerIsToldAndTheGamePlaysOn) {
    // The file holds bytes that are not a players list, so loading it fails.
    std::ofstream(GameDir() + "/Players.dat", std::ios::binary) << "\x01\x7f not players at all";
    ASSERT_EQ(
        Run(Script({"frames 3", "state " + Path("told.json"), "screenshot " + Path("told.png"),
                    "click-object WPlayersFileBad_BOk", "frames 2", "text Dora", "key Enter",
                    "frames 2", "click-object WTitle_BStartGame", "frames 3",
                    "state " + Path("playing.json")})),
        0)
        << ReadFile(Path("stderr.txt"));
    // The notice about the bad file lies over the name window, which lies over the title.
    EXPECT_EQ(Windows(State("told.json")),
              (std::vector<std::string>{"WPlayersFileBad", "WYourName", "WTitle"}));
    int aside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(GameDir()))
        aside += entry.path().filename().string().rfind("Players.dat.bad-", 0) == 0;
    EXPECT_EQ(aside, 1);
    const json playing = State("playing.json");
    EXPECT_EQ(playing["currentPlayer"], "Dora");
    EXPECT_EQ(Windows(playing), (std::vector<std::string>{"WGameMode", "WBetweenLevel"}));
    // The new file holds only the player typed after the notice.
    EXPECT_EQ(Names(), std::vector<std::string>{"Dora"});
}

TEST_F(PlayersRun, AFinishedGamesNameAndScoreAreInTheHighScoreWindowAndFile) {
    DeveloperOptions();
    // A player at the last level of the trip (the level index is brought into the scene's list).
    std::ofstream(GameDir() + "/Players.dat", std::ios::binary)
        << "<PlayersListXML CurrentPlayer=\"0\"><Player Name=\"Erik\"><CurrentState>"
           "<CurrentScene>12</CurrentScene><CurrentLevel>99</CurrentLevel>"
           "<CurrentScore>777000</CurrentScore><PrevScore>777000</PrevScore>"
           "<GameMode>2</GameMode></CurrentState></Player></PlayersListXML>";
    // Ctrl+A selects the proposed name, so the typed text replaces it.
    ASSERT_EQ(
        Run(Script({"frames 3", "click-object WTitle_BStartGame", "frames 3",
                    "click-object WContinue_BPlaySaved", "frames 3",
                    "click-object WBetweenLevel_BPlayGame", "wait 3000", "key F1 ctrl", "wait 5000",
                    "click-object WLevelComplete_BOk", "frames 5", "state " + Path("complete.json"),
                    "key A ctrl", "text Erika Brave", "click-object WGameComplete_BOk", "frames 3",
                    "state " + Path("scores.json"), "screenshot " + Path("scores.png")})),
        0)
        << ReadFile(Path("stderr.txt"));
    const json complete = State("complete.json");
    EXPECT_EQ(Windows(complete), std::vector<std::string>{"WGameComplete"});
    const json scores = State("scores.json");
    EXPECT_EQ(Windows(scores), (std::vector<std::string>{"WHighScores", "WTitle"}));
    ASSERT_FALSE(scores["highScores"].empty());
    EXPECT_EQ(scores["highScores"][0]["name"], "Erika Brave");
    // Finishing the level adds to the saved score, so the entry is at least 777000.
    EXPECT_GE(scores["highScores"][0]["score"].get<int>(), 777000);
    TKovHighScores file;
    file.Load(GameDir() + "/HighScores.dat");
    // The high-score file starts with no entries, so this game's is the only one.
    ASSERT_EQ(file.Entries().size(), 1u);
    EXPECT_EQ(file.Entries()[0].Name, "Erika Brave");
    // The trip starts again for Erik.
    const TPlayerProgress saved = ReadPlayers().CurrentProgress();
    // After the trip ends, the saved progress is back at scene 1 with no score.
    EXPECT_EQ(saved.Scene, 1);
    EXPECT_EQ(saved.Score, 0);
    TPicture shot;
    ASSERT_TRUE(LoadPng(Path("scores.png"), shot));
    EXPECT_TRUE(Varied(shot));
}

}  // namespace
