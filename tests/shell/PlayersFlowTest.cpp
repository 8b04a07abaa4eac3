// The players and high scores as the windows use them, on a small interface file of their
// windows: what start-up makes of the players file, the name windows, saving and reading the
// progress, renaming, and the high-score table that never saves a running score.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/SafeFile.h"
#include "meta/files/HighScoresFile.h"
#include "meta/files/PlayersFile.h"
#include "shell/KovGameEngine.h"
#include "support/EngineTest.h"
#include "support/Files.h"
#include "ui/KovGrid.h"

namespace {

using TWindows = std::vector<std::string>;  // top first

// One widget for the Window helper. Its Name is joined to the window's name with an underscore, so
// "EYourName" in "WYourName" becomes "WYourName_EYourName", the name the tests use. Properties is
// raw text added after the name; its default lets two-field brace lists such as {label,
// "LWelcome"} build a widget.
struct TWidget {
    std::string Class, Name;
    std::string Properties = {};  // more <p> elements
};

// A window and its widgets.
std::string Window(const std::string& name, const std::vector<TWidget>& widgets) {
    // The window element comes first, and each widget after it names the window as its ParentName.
    // Every window gets the same fixed 400 by 300 size.
    std::string text = "<o c=\"TKovForm\"><p n=\"ParentName\">Screen</p><p n=\"Name\">" + name +
                       "</p><p n=\"Width\">400</p><p n=\"Height\">300</p></o>";
    // A widget gets no size or caption of its own unless its Properties text supplies one.
    for (const TWidget& w : widgets)
        text += "<o c=\"" + w.Class + "\"><p n=\"ParentName\">" + name + "</p><p n=\"Name\">" +
                name + "_" + w.Name + "</p>" + w.Properties + "</o>";
    return text;
}

// A grid of ten rows of 20 pixels with one column per width.
std::string GridProperties(const std::vector<int>& widths) {
    std::string columns;
    // Each width becomes one semicolon-ended item, so {40, 200, 100} gives
    // Width="40";Width="200";Width="100"; in the AddColumns property.
    for (int width : widths) columns += "Width=\"" + std::to_string(width) + "\";";
    // A 200-pixel-high grid with 20-pixel rows shows ten rows.
    return "<p n=\"Width\">360</p><p n=\"Height\">200</p><p n=\"RowsHeight\">20</p>"
           "<p n=\"AddColumns\">" +
           columns + "</p>";
}

// Builds the interface text that StartGame stores as ZorvanOne.li. WResource is written by hand
// with no size. Its label is the only widget given a caption, "Welcome,", which matches the start
// of the greeting the tests expect on WTitle_LWelcome.
std::string PlayersInterface() {
    const std::string edit = "TKovEdit", label = "TKovLabel";
    return "<KovInterface Version=\"1.0\">" + Window("WTitle", {{label, "LWelcome"}}) +
           "<o c=\"TKovForm\"><p n=\"ParentName\">Screen</p><p n=\"Name\">WResource</p></o>"
           "<o c=\"TKovLabel\"><p n=\"ParentName\">WResource</p><p n=\"Name\">WResource_LWelcome"
           "</p><p n=\"Caption\">Welcome,</p></o>" +
           Window("WYourName", {{edit, "EYourName"}}) +
           Window("WNewPlayer", {{edit, "ENewPlayer"}}) +
           Window("WRenamePlayer", {{edit, "EPlayerName"}}) +
           Window("WChangePlayer", {{"TKovGrid", "GPlayers", GridProperties({200})},
                                    {label, "LScoreCount"},
                                    {label, "LLevelCount"},
                                    {"TKovTabForm", "TFNormal"},
                                    {"TKovTabForm", "TFNoLose"}}) +
           Window("WDelete", {}) + Window("WPlayerExist", {}) + Window("WPlayersFileBad", {}) +
           Window("WHighScores", {{"TKovGrid", "GHighScores", GridProperties({40, 200, 100})}}) +
           Window("WClearHighScores", {}) +
           Window("WGame", {{label, "LScoreCount"}, {label, "LLevelCount"}}) + "</KovInterface>";
}

// Every test starts from a full start-up in SetUp. A test that writes a players or high-score file
// calls StartGame again so the fresh engine reads it.
class PlayersFlow : public TEngineTest {
  protected:
    void SetUp() override { StartGame(); }
    // The part of start-up that concerns the players, on a fresh engine.
    void StartGame() {
        // Order matters here. The interface is created and loaded before any window is shown, and
        // the title is shown before the players are loaded. That is why a name window opened
        // during loading sits above WTitle in the top-first window list.
        NewEngine();
        NewArchive();
        Add("ZorvanOne.li", PlayersInterface());
        engine_.CreateInterfaceEngine();
        engine_.LoadInterface();
        engine_.ShowTitleWindow();
        engine_.Game.State = gsTitle;
        engine_.LoadHighScores();
        engine_.LoadMapAndPlayers();
    }
    std::string PlayersPath() const { return (dir_ / "Players.dat").string(); }
    std::string HighScoresPath() const { return (dir_ / "HighScores.dat").string(); }
    void WritePlayers(const std::string& text) { WriteFileSafely(PlayersPath(), text); }
    // Reads a fresh copy from disk, so checks see what the engine saved, not what it holds in
    // memory.
    TKovPlayers ReadPlayers() const {
        TKovPlayers players(PlayersPath());
        players.Load();
        return players;
    }
    TWindows Windows() const { return engine_.OpenWindowNames(); }
    std::string Caption(const std::string& widget) const {
        return engine_.GetInterfaceProperty(widget, "Caption");
    }
    // Sets the edit's Caption directly, standing for text the player typed.
    void Type(const std::string& edit, const std::string& text) {
        engine_.SetInterfaceProperty(edit, "Caption", text);
    }
    // Types a name into the your-name window and presses its OK.
    void EnterName(const std::string& name) {
        Type("WYourName_EYourName", name);
        engine_.WYourName_BOk_MouseUp();
    }
    // Lists the copies an unreadable players file was moved to. Calling rfind at position 0
    // matches only names that begin with the "Players.dat.bad-" prefix.
    std::vector<std::string> AsideCopies() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("Players.dat.bad-", 0) == 0) names.push_back(name);
        }
        return names;
    }
};

// CurrentPlayer is an index into the list: 1 selects Ben, which is why start-up expects Ben, scene
// 2, level index 1 and score 900. The lines end in CRLF.
const char* kTwoPlayers =
    "<PlayersListXML CurrentPlayer=\"1\">\r\n"
    "<Player Name=\"Anna\"><CurrentState><CurrentScene>4</CurrentScene>"
    "<CurrentLevel>2</CurrentLevel><GlobalCurrentLevel>11</GlobalCurrentLevel>"
    "<CurrentScore>5120</CurrentScore><PrevScore>4800</PrevScore><GameMode>1</GameMode>"
    "</CurrentState></Player>\r\n"
    "<Player Name=\"Ben\"><CurrentState><CurrentScene>2</CurrentScene>"
    "<CurrentLevel>1</CurrentLevel><GlobalCurrentLevel>4</GlobalCurrentLevel>"
    "<CurrentScore>900</CurrentScore><PrevScore>700</PrevScore><GameMode>2</GameMode>"
    "</CurrentState></Player>\r\n"
    "</PlayersListXML>\r\n";

// Each case removes the players file, writes the case's file if it has one, restarts, and then
// checks the player, the open windows, the game and the greeting.
TEST_F(PlayersFlow, StartUpTakesTheFilesCurrentPlayerOrAsksForAName) {
    struct TCase {
        const char* name;
        const char* file;  // nullptr: none
        std::string current;
        TWindows windows;
        int32_t scene, levelIndex, score;
    };
    // The last case shows that an index of 9 in a one-player list falls back to the first player,
    // Anna, with a fresh game.
    const std::vector<TCase> cases = {
        {"no file", nullptr, "", {"WYourName", "WTitle"}, 1, 0, 0},
        {"the current player's game", kTwoPlayers, "Ben", {"WTitle"}, 2, 1, 900},
        {"no current player",
         "<PlayersListXML CurrentPlayer=\"-1\"><Player Name=\"Anna\"/></PlayersListXML>",
         "",
         {"WYourName", "WTitle"},
         1,
         0,
         0},
        {"a current player beyond the list is the first",
         "<PlayersListXML CurrentPlayer=\"9\"><Player Name=\"Anna\"/></PlayersListXML>",
         "Anna",
         {"WTitle"},
         1,
         0,
         0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the file first keeps the "no file" case from reading a file left by an earlier
        // case. An absent file is simply not removed.
        std::filesystem::remove(PlayersPath());
        if (c.file) WritePlayers(c.file);
        StartGame();
        EXPECT_EQ(engine_.CurrentPlayerName, c.current);
        EXPECT_EQ(Windows(), c.windows);
        EXPECT_EQ(engine_.Game.Scene, c.scene);
        EXPECT_EQ(engine_.Game.LevelIndex, c.levelIndex);
        EXPECT_EQ(engine_.Game.Score, c.score);
        // With no current player, the greeting stays empty instead of reading "Welcome, ".
        EXPECT_EQ(Caption("WTitle_LWelcome"), c.current.empty() ? "" : "Welcome, " + c.current);
    }
    // After the last case (scene 1, level index 0), the game label shows the scene and the level
    // counted from one: "1 - 1".
    EXPECT_EQ(Caption("WGame_LLevelCount"), "1 - 1");
}

TEST_F(PlayersFlow, AnUnreadablePlayersFileIsSetAsideAndThePlayerIsToldAndAskedForAName) {
    WritePlayers("\x01\x02garbage that is no players file\xff");
    StartGame();
    // The notice about the bad file lies on top, above the name window and the title.
    EXPECT_EQ(Windows(), (TWindows{"WPlayersFileBad", "WYourName", "WTitle"}));
    ASSERT_EQ(AsideCopies().size(), 1u);
    // The unreadable file is moved aside rather than kept: exactly one copy exists and the
    // original path is gone.
    EXPECT_FALSE(std::filesystem::exists(PlayersPath()));
    EXPECT_NE(Log().find("The players file could not be used"), std::string::npos);
    // The game goes on: a name makes a new file, and the copy set aside stays.
    engine_.HideInterfaceWindow("WPlayersFileBad");
    EnterName("Cleo");
    EXPECT_EQ(ReadPlayers().CurrentName(), "Cleo");
    EXPECT_EQ(AsideCopies().size(), 1u);
}

TEST_F(PlayersFlow, ATypedNameIsCleanedJoinsThePlayersAndContinuesAnExistingGame) {
    WritePlayers(
        "<PlayersListXML CurrentPlayer=\"-1\"><Player Name=\"Anna\"><CurrentState>"
        "<CurrentScene>3</CurrentScene><CurrentLevel>1</CurrentLevel>"
        "<CurrentScore>700</CurrentScore></CurrentState></Player></PlayersListXML>");
    StartGame();
    ASSERT_EQ(Windows(), (TWindows{"WYourName", "WTitle"}));
    // Nothing left after cleaning: the window stays.
    EnterName("  \"<>;  ");
    EXPECT_EQ(Windows(), (TWindows{"WYourName", "WTitle"}));
    // A new name joins the players that are there (they are not replaced).
    EnterName("  Bo\"b<>  ");
    EXPECT_EQ(Windows(), TWindows{"WTitle"});
    EXPECT_EQ(engine_.CurrentPlayerName, "Bob");
    EXPECT_EQ(Caption("WTitle_LWelcome"), "Welcome, Bob");
    TKovPlayers players = ReadPlayers();
    ASSERT_EQ(players.Players().size(), 2u);
    EXPECT_EQ(players.CurrentName(), "Bob");
    // The name of a player that exists continues that player's game.
    engine_.ShowInterfaceWindow("WYourName");
    // Entering an existing name loads that player's saved scene, level and score instead of adding
    // a third player.
    EnterName("Anna");
    EXPECT_EQ(engine_.CurrentPlayerName, "Anna");
    EXPECT_EQ(engine_.Game.Scene, 3);
    EXPECT_EQ(engine_.Game.LevelIndex, 1);
    EXPECT_EQ(engine_.Game.Score, 700);
    EXPECT_EQ(ReadPlayers().Players().size(), 2u);
}

TEST_F(PlayersFlow, TheSavedProgressIsTheCurrentPlayersAfterARestart) {
    WritePlayers(kTwoPlayers);
    StartGame();
    engine_.Game.Scene = 5;
    engine_.Game.LevelIndex = 3;
    engine_.Game.Score = 2500;
    engine_.Game.ScoreAtLevelStart = 2000;
    engine_.Game.LevelsDone = 9;
    engine_.Game.Mode = 1;
    // SavePlayerState writes the game's fields under the current player, Ben. The restart then
    // reads them back from the file.
    engine_.SavePlayerState();
    StartGame();
    EXPECT_EQ(engine_.CurrentPlayerName, "Ben");
    EXPECT_EQ(engine_.Game.Scene, 5);
    EXPECT_EQ(engine_.Game.LevelIndex, 3);
    EXPECT_EQ(engine_.Game.Score, 2500);
    EXPECT_EQ(engine_.Game.ScoreAtLevelStart, 2000);
    EXPECT_EQ(engine_.Game.LevelsDone, 9);
    EXPECT_EQ(engine_.Game.Mode, 1);
    // Anna's game is untouched.
    const TKovPlayers players = ReadPlayers();
    // Index 0 is Anna; her score from kTwoPlayers is unchanged.
    EXPECT_EQ(players.Players()[0].State->Score, 5120);
}

TEST_F(PlayersFlow, ANewPlayerStartsFreshAndAnExistingNameIsRefused) {
    WritePlayers(kTwoPlayers);
    StartGame();
    engine_.ShowInterfaceWindow("WChangePlayer");
    engine_.ShowInterfaceWindow("WNewPlayer");
    Type("WNewPlayer_ENewPlayer", "Anna");
    engine_.WNewPlayer_BOk_MouseUp();
    // The refusal opens WPlayerExist over the name window, clears the edit and leaves the file at
    // two players.
    EXPECT_EQ(Windows(), (TWindows{"WPlayerExist", "WNewPlayer", "WChangePlayer", "WTitle"}));
    EXPECT_EQ(Caption("WNewPlayer_ENewPlayer"), "");
    EXPECT_EQ(ReadPlayers().Players().size(), 2u);
    engine_.HideInterfaceWindow("WPlayerExist");
    Type("WNewPlayer_ENewPlayer", "Dora");
    engine_.WNewPlayer_BOk_MouseUp();
    EXPECT_EQ(Windows(), TWindows{"WTitle"});
    EXPECT_EQ(engine_.CurrentPlayerName, "Dora");
    // Nothing of Ben's game is carried over to Dora.
    EXPECT_EQ(engine_.Game.Scene, 1);
    EXPECT_EQ(engine_.Game.LevelIndex, 0);
    EXPECT_EQ(engine_.Game.Score, 0);
    EXPECT_EQ(engine_.Game.LevelsDone, 0);
    EXPECT_EQ(engine_.Game.Mode, 2);
    EXPECT_EQ(ReadPlayers().CurrentName(), "Dora");
    EXPECT_EQ(ReadPlayers().Players().size(), 3u);
}

TEST_F(PlayersFlow, RenamingToItsOwnNameWritesNothingAndToAnothersIsRefused) {
    WritePlayers(kTwoPlayers);
    StartGame();
    // The change-player button records the current player, and the rename button then fills the
    // edit with that player's name, Ben.
    engine_.WTitle_BChangePlayer_MouseUp();
    engine_.ShowInterfaceWindow("WChangePlayer");
    engine_.WChangePlayer_BRename_MouseUp();
    EXPECT_EQ(Caption("WRenamePlayer_EPlayerName"), "Ben");
    engine_.ShowInterfaceWindow("WRenamePlayer");
    // The whole file is captured byte for byte, so any rewrite, even an identical one, would show
    // up as a difference.
    const std::string before = ReadWholeFile(PlayersPath());
    engine_.WRenamePlayer_BOk_MouseUp();
    EXPECT_EQ(Windows(), (TWindows{"WChangePlayer", "WTitle"}));
    EXPECT_EQ(ReadWholeFile(PlayersPath()), before);

    engine_.ShowInterfaceWindow("WRenamePlayer");
    Type("WRenamePlayer_EPlayerName", "Anna");
    engine_.WRenamePlayer_BOk_MouseUp();
    EXPECT_EQ(Windows(), (TWindows{"WPlayerExist", "WRenamePlayer", "WChangePlayer", "WTitle"}));
    EXPECT_EQ(ReadWholeFile(PlayersPath()), before);
    engine_.HideInterfaceWindow("WPlayerExist");

    Type("WRenamePlayer_EPlayerName", "Benedikt");
    engine_.WRenamePlayer_BOk_MouseUp();
    EXPECT_EQ(Windows(), (TWindows{"WChangePlayer", "WTitle"}));
    EXPECT_EQ(engine_.CurrentPlayerName, "Benedikt");
    // Cancel goes back to the player of before: the same one under the new name.
    EXPECT_EQ(engine_.RememberedPlayerName, "Benedikt");
    engine_.WChangePlayer_BCancel_MouseUp();
    EXPECT_EQ(ReadPlayers().CurrentName(), "Benedikt");
    EXPECT_EQ(engine_.Game.Score, 900);
}

TEST_F(PlayersFlow, AFinishedGamesScoreGoesIntoTheFileWithoutTheRunningScoresOfTheView) {
    WritePlayers(kTwoPlayers);
    TKovHighScores table;
    table.Add("Zoe", 8000);
    table.Add("Yan", 100);
    ASSERT_TRUE(table.Save(HighScoresPath()));
    StartGame();
    engine_.ShowInterfaceWindow("WHighScores");
    engine_.WTitle_BHighScores_MouseUp();
    // The view: the file's entries and the games in progress.
    ASSERT_EQ(engine_.HighScores.Entries().size(), 4u);
    EXPECT_EQ(engine_.HighScores.Entries()[1].Name, "Anna");
    EXPECT_TRUE(engine_.HighScores.Entries()[1].Running);

    // Only the finished score is added to the saved table. Running entries such as Anna's 5120
    // never reach the file, so it holds three entries.
    engine_.AddHighScore("Ben", 3000);
    TKovHighScores saved;
    saved.Load(HighScoresPath());
    ASSERT_EQ(saved.Entries().size(), 3u);
    EXPECT_EQ(saved.Entries()[0], (THighScore{"Zoe", 8000, false}));
    EXPECT_EQ(saved.Entries()[1], (THighScore{"Ben", 3000, false}));
    EXPECT_EQ(saved.Entries()[2], (THighScore{"Yan", 100, false}));
}

TEST_F(PlayersFlow, ClearingAsksOnlyForATableWithEntriesAndDeletesTheFile) {
    engine_.HighScores.Clear();
    // An empty table opens no confirmation. The windows stay as start-up left them: no players
    // file, so the name window sits over the title.
    engine_.WHighScores_BClear_MouseUp();
    EXPECT_EQ(Windows(), (TWindows{"WYourName", "WTitle"}));
    TKovHighScores table;
    table.Add("Zoe", 8000);
    ASSERT_TRUE(table.Save(HighScoresPath()));
    // Hiding everything and reopening only the title and the high scores leaves a known window
    // list to compare against.
    engine_.HideAllInterfaceWindows();
    engine_.ShowInterfaceWindow("WTitle");
    engine_.ShowInterfaceWindow("WHighScores");
    engine_.WTitle_BHighScores_MouseUp();
    engine_.WHighScores_BClear_MouseUp();
    EXPECT_EQ(Windows(), (TWindows{"WClearHighScores", "WHighScores", "WTitle"}));
    engine_.WClearHighScores_BOk_MouseUp();
    EXPECT_TRUE(engine_.HighScores.Entries().empty());
    // Clearing empties the table in memory and removes the file.
    EXPECT_FALSE(std::filesystem::exists(HighScoresPath()));
}

// The change-player window over the title, its grid filled.
const char* kThreePlayers =
    "<PlayersListXML CurrentPlayer=\"1\">"
    "<Player Name=\"Anna\"><CurrentState><CurrentScene>4</CurrentScene>"
    "<CurrentLevel>2</CurrentLevel><CurrentScore>5120</CurrentScore></CurrentState></Player>"
    "<Player Name=\"\"/>"
    "<Player Name=\"Ben\"><CurrentState><CurrentScene>2</CurrentScene>"
    "<CurrentLevel>1</CurrentLevel><CurrentScore>900</CurrentScore></CurrentState></Player>"
    "<Player Name=\"Cleo\"/>"
    "</PlayersListXML>";

TEST_F(PlayersFlow, TheGridsRowsAreThePlayersWithANameAndChoosingOneLoadsItsGame) {
    WritePlayers(kThreePlayers);
    StartGame();
    ASSERT_EQ(engine_.CurrentPlayerName, "Anna");
    engine_.ShowInterfaceWindow("WChangePlayer");
    engine_.WTitle_BChangePlayer_MouseUp();
    // The nameless entry has no row: Ben is the second row, though the file's third player.
    EXPECT_EQ(engine_.GetInterfaceProperty("WChangePlayer_GPlayers", "RowCount"), "3");
    // The grid opens on the current player, Anna, at row 0.
    EXPECT_EQ(engine_.GridPosition("WChangePlayer_GPlayers"), 0);
    engine_.SetInterfaceProperty("WChangePlayer_GPlayers", "Position", "1");
    engine_.WChangePlayer_BDone_MouseUp();
    EXPECT_EQ(engine_.CurrentPlayerName, "Ben");
    EXPECT_EQ(engine_.Game.Scene, 2);
    EXPECT_EQ(engine_.Game.Score, 900);
    // Ben is at scene 2, level index 1, so the label reads "2 - 2".
    EXPECT_EQ(Caption("WChangePlayer_LLevelCount"), "2 - 2");
    EXPECT_EQ(ReadPlayers().CurrentName(), "Ben");
    // Cancel goes back to the player the window opened with.
    engine_.WChangePlayer_BCancel_MouseUp();
    EXPECT_EQ(engine_.CurrentPlayerName, "Anna");
    EXPECT_EQ(engine_.Game.Score, 5120);
}

TEST_F(PlayersFlow, DeletingTheCurrentPlayerGoesOnWithTheFirstOneAndItsOwnGame) {
    WritePlayers(kThreePlayers);
    StartGame();
    engine_.ShowInterfaceWindow("WChangePlayer");
    engine_.WTitle_BChangePlayer_MouseUp();
    // Anna, the current one, selected and deleted.
    engine_.WChangePlayer_BDelete_MouseUp();
    ASSERT_EQ(Windows(), (TWindows{"WDelete", "WChangePlayer", "WTitle"}));
    engine_.WDelete_BOk_MouseUp();
    EXPECT_EQ(Windows(), (TWindows{"WChangePlayer", "WTitle"}));
    EXPECT_EQ(engine_.CurrentPlayerName, "Ben");
    // Ben's own game, not Anna's, is the one that goes on and would be saved.
    EXPECT_EQ(engine_.Game.Scene, 2);
    EXPECT_EQ(engine_.Game.Score, 900);
    EXPECT_EQ(engine_.GetInterfaceProperty("WChangePlayer_GPlayers", "RowCount"), "2");
    const TKovPlayers players = ReadPlayers();
    EXPECT_EQ(players.Find("Anna"), -1);
    EXPECT_EQ(players.CurrentName(), "Ben");

    // The last players deleted: the title asks for a name, and no game is carried over.
    for (int i = 0; i < 2; ++i) {
        engine_.ShowInterfaceWindow("WDelete");
        engine_.WDelete_BOk_MouseUp();
    }
    EXPECT_EQ(Windows(), (TWindows{"WYourName", "WTitle"}));
    EXPECT_EQ(engine_.CurrentPlayerName, "");
    EXPECT_EQ(engine_.Game.Scene, 1);
    EXPECT_EQ(engine_.Game.Score, 0);
}

TEST_F(PlayersFlow, TheHighScoreGridShowsPlaceNameAndScoreInCellsOfTheirOwn) {
    TKovHighScores table;
    // The semicolon in this name is the grid's item separator, so the view must drop it; otherwise
    // the name would split across cells.
    table.Add("Zoe; the 2nd", 8000);
    table.Add("Yan", 100);
    ASSERT_TRUE(table.Save(HighScoresPath()));
    engine_.ShowInterfaceWindow("WHighScores");
    engine_.WTitle_BHighScores_MouseUp();
    EXPECT_EQ(engine_.GetInterfaceProperty("WHighScores_GHighScores", "RowCount"), "2");
    // The place, the name (cleaned of the item separator) and the score, each a cell.
    const auto* grid = dynamic_cast<const TKovGrid*>(
        engine_.InterfaceEngine->FindObject("WHighScores_GHighScores"));
    ASSERT_NE(grid, nullptr);
    std::vector<std::u16string> cells;
    for (const TCell& cell : grid->Cells) cells.push_back(cell.Text);
    // Cells run row by row: place, name, score for Zoe and then for Yan.
    EXPECT_EQ(cells,
              (std::vector<std::u16string>{u"1", u"Zoe the 2nd", u"8000", u"2", u"Yan", u"100"}));
}

}  // namespace
