/*
 * Tests TKovPlayers, the players list kept in Players.dat: loading every kind of file the game may
 * find, the name operations of the player windows, saved-game values and writing back. Each
 * parameterized case puts a file in a scratch folder, loads it, checks the state, rows and current
 * player, then adds or enters a name, stores a game, renames and deletes, reloading after each
 * save to see what the next start would see. The fixed tests cover value ranges, name cleaning,
 * rows that skip nameless entries, the legacy lower-case name, oversized or deeply nested files
 * and failed saves. Unreadable files are expected to be kept aside, never overwritten.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "data/KovCrypt.h"
#include "meta/files/PlayersFile.h"
#include "metafiles/unit/MetaFilesTestSupport.h"
#include "support/Files.h"
#include "support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Anna has a game in NoLose mode in scene 3; Bert has never saved; Bert is current.
const TPlayerProgress kAnnaGame{3, 2, 14, 5120, 4800, 1};

// Anna's element with kAnnaGame's six values, one tag per line, so a test can find one tag and
// replace its text.
std::string AnnaElement(const char* eol) {
    const std::string e = eol;
    return "\t<Player Name=\"Anna\">" + e + "\t\t<CurrentState>" + e +
           "\t\t\t<CurrentScene>3</CurrentScene>" + e + "\t\t\t<CurrentLevel>2</CurrentLevel>" + e +
           "\t\t\t<GlobalCurrentLevel>14</GlobalCurrentLevel>" + e +
           "\t\t\t<CurrentScore>5120</CurrentScore>" + e + "\t\t\t<PrevScore>4800</PrevScore>" + e +
           "\t\t\t<GameMode>1</GameMode>" + e + "\t\t</CurrentState>" + e + "\t</Player>" + e;
}

// The list with Anna and Bert; currentAttr is the root's attribute text (may be empty).
std::string PlayersText(const std::string& currentAttr, const char* eol = "\r\n",
                        const std::string& middle = "") {
    // The middle text goes between Anna and Bert, so when given it becomes entry 1 and Bert moves
    // to entry 2; CurrentPlayer="1" then points at the inserted entry.
    return "<PlayersListXML" + currentAttr + ">" + eol + AnnaElement(eol) + middle +
           "\t<Player Name=\"Bert\" />" + eol + "</PlayersListXML>" + eol;
}

// A fixed generator with a fixed seed, so every call with the same size returns the same bytes;
// the set-aside test relies on this to compare the kept copy with a second call.
std::string RandomBytes(size_t size) {
    std::string bytes(size, '\0');
    uint32_t x = 12345;
    for (char& c : bytes) {
        x = x * 1103515245u + 12345u;
        // Only the top eight bits of each state are used as a byte.
        c = static_cast<char>(x >> 24);
    }
    return bytes;
}

// The enciphered file cut inside Bert's tag: the blocks before the cut still decipher.
std::string CutEnciphered() {
    const std::string text = PlayersText(" CurrentPlayer=\"1\"");
    // The offset of the N of Name plus eight lands after "Name=\"Be", inside Bert's name, so only
    // Anna can be recovered; the expected state is Salvaged with Anna alone.
    const size_t cut = text.find("Name=\"Bert") + 8;
    return Enciphered(text).substr(0, cut);
}

// One kind of players file and what loading it must give.
struct TFileCase {
    const char* What;
    // Called with the scratch folder before loading; it may write nothing, write the file, write
    // under the legacy name or create a folder.
    std::function<void(const fs::path& dir)> Make;  // puts the file(s) in place
    TPlayersFileState State;
    Names Rows;           // names shown after loading
    std::string Current;  // the current player after loading, "" none
};

// Lets gtest print a case by its label instead of dumping the std::function and strings byte by
// byte.
void PrintTo(const TFileCase& c, std::ostream* os) {
    *os << c.What;
}

std::vector<TFileCase> FileCases() {
    // The bytes are captured by value because Make runs later, in the test body, after FileCases
    // has returned.
    auto put = [](std::string bytes) {
        return [bytes](const fs::path& dir) { PutFile(dir / "Players.dat", bytes); };
    };
    const std::string current1 = " CurrentPlayer=\"1\"";
    using S = TPlayersFileState;
    // Where a current index is absent, out of range, below -1 or not a number, the cases expect
    // the first named player, Anna; only -1 gives no current player.
    return {
        {"missing", [](const fs::path&) {}, S::Missing, {}, ""},
        {"plain with CR LF", put(PlayersText(current1)), S::Read, {"Anna", "Bert"}, "Bert"},
        {"plain with LF only", put(PlayersText(current1, "\n")), S::Read, {"Anna", "Bert"}, "Bert"},
        {"plain with a byte-order mark and LF",
         put("\xEF\xBB\xBF\n  " + PlayersText(current1, "\n")),
         S::Read,
         {"Anna", "Bert"},
         "Bert"},
        {"enciphered", put(Enciphered(PlayersText(current1))), S::Read, {"Anna", "Bert"}, "Bert"},
        {"current player absent", put(PlayersText("")), S::Read, {"Anna", "Bert"}, "Anna"},
        {"current player -1",
         put(PlayersText(" CurrentPlayer=\"-1\"")),
         S::Read,
         {"Anna", "Bert"},
         ""},
        {"current player out of range",
         put(PlayersText(" CurrentPlayer=\"7\"")),
         S::Read,
         {"Anna", "Bert"},
         "Anna"},
        {"current player below -1",
         put(PlayersText(" CurrentPlayer=\"-3\"")),
         S::Read,
         {"Anna", "Bert"},
         "Anna"},
        {"current player not a number",
         put(PlayersText(" CurrentPlayer=\"x1\"")),
         S::Read,
         {"Anna", "Bert"},
         "Anna"},
        // The current index points at the entry without a name: the first named one is current.
        {"a player without a name",
         put(PlayersText(current1, "\r\n",
                         "\t<Player>\r\n\t\t<CurrentState><CurrentScene>5</CurrentScene>"
                         "</CurrentState>\r\n\t</Player>\r\n")),
         S::Read,
         {"Anna", "Bert"},
         "Anna"},
        {"another root",
         put("<Other CurrentPlayer=\"0\"><Player Name=\"Anna\" /></Other>\r\n"),
         S::SetAside,
         {},
         ""},
        {"no tags at all", put("just some words\r\n"), S::SetAside, {}, ""},
        {"empty", put(""), S::SetAside, {}, ""},
        {"enciphered, cut short", put(CutEnciphered()), S::Salvaged, {"Anna"}, "Anna"},
        {"plain, cut short",
         put(PlayersText(current1).substr(0, PlayersText(current1).find("<Player Name=\"Bert"))),
         S::Salvaged,
         {"Anna"},
         "Anna"},
        {"random bytes", put(RandomBytes(4096)), S::SetAside, {}, ""},
        {"a folder in its place",
         [](const fs::path& dir) { fs::create_directory(dir / "Players.dat"); },
         S::SetAside,
         {},
         ""},
        {"the legacy lower-case name only",
         [current1](const fs::path& dir) {
             // Only the lower-case file exists, so the load falls back to it; the later saves
             // write Players.dat.
             PutFile(dir / "players.dat", Enciphered(PlayersText(current1)));
         },
         S::Read,
         {"Anna", "Bert"},
         "Bert"},
    };
}

class PlayersFileKinds : public ::testing::TestWithParam<TFileCase> {
  protected:
    std::string File() const { return scratch_.File("Players.dat"); }
    // Only named entries become rows; nameless entries stay in Players() and are left out here.
    Names RowNames(const TKovPlayers& players) const {
        Names names;
        for (const TPlayerRow& row : players.Rows()) names.push_back(row.Name);
        return names;
    }
    // The file as the game would find it at its next start.
    TKovPlayers Reloaded() const {
        TKovPlayers players(File());
        EXPECT_EQ(players.Load().State, TPlayersFileState::Read);
        return players;
    }

    TScratchFolder scratch_{"players"};
};

// Every kind of file the game may find, through every operation of the windows, with a restart
// (save and load) after each: nothing readable is lost, nothing unreadable is overwritten.
TEST_P(PlayersFileKinds, GoesThroughEveryOperationAndARestartAfterEach) {
    const TFileCase& c = GetParam();
    c.Make(scratch_.Path());
    // Read before Load, because Load may move the file aside and the kept copy is compared with
    // these bytes.
    const std::string original = ReadWholeFile(fs::path(File()));

    TKovPlayers players(File());
    const TPlayersLoadResult loaded = players.Load();
    ASSERT_EQ(loaded.State, c.State);
    EXPECT_EQ(RowNames(players), c.Rows);
    EXPECT_EQ(players.CurrentName(), c.Current);
    if (loaded.State == TPlayersFileState::SetAside ||
        loaded.State == TPlayersFileState::Salvaged) {
        // Kept aside under the stamped name, byte for byte (a folder as it was).
        ASSERT_EQ(NamesStartingWith(scratch_.Path(), "Players.dat.bad-").size(), 1u);
        // rfind with position 0 tests for a prefix: the kept path is the file path followed by
        // ".bad-" and a stamp.
        EXPECT_EQ(loaded.Aside.rfind(File() + ".bad-", 0), 0u) << loaded.Aside;
        // In the folder case the kept item is a directory, so the byte comparison is made only for
        // a regular file.
        if (fs::is_regular_file(loaded.Aside)) {
            EXPECT_EQ(ReadWholeFile(fs::path(loaded.Aside)), original);
        }
        EXPECT_TRUE(loaded.TellPlayer());
    } else {
        // Missing and Read leave no kept copy.
        EXPECT_TRUE(NamesStartingWith(scratch_.Path(), "Players.dat.bad-").empty());
    }
    if (loaded.State == TPlayersFileState::Salvaged) {
        // What could be read is written back at once.
        EXPECT_EQ(RowNames(Reloaded()), c.Rows);
    }

    // The your-name window (no current player) or the new-player window and a click on the row.
    if (players.HasCurrent()) {
        ASSERT_EQ(players.Add("Zed"), TNameResult::Done);
        ASSERT_TRUE(players.Select("Zed"));
    } else {
        ASSERT_EQ(players.Enter("Zed"), TNameResult::Done);
    }
    ASSERT_TRUE(players.Save());
    // New players go at the end of the list, after every row that was read.
    Names expected = c.Rows;
    expected.push_back("Zed");
    {
        TKovPlayers again = Reloaded();
        EXPECT_EQ(RowNames(again), expected);
        EXPECT_EQ(again.CurrentName(), "Zed");
        EXPECT_EQ(again.CurrentProgress(), TPlayerProgress{});
        // Players() counts nameless entries too, so equal sizes show that the entry without a name
        // in one case survived the save.
        EXPECT_EQ(again.Players().size(), players.Players().size());  // nameless kept too
        // Written enciphered, whatever was read.
        EXPECT_FALSE(IsPlainText(ReadWholeFile(fs::path(File()))));
    }

    // A level end saves Zed's game; a rename follows.
    const TPlayerProgress zedGame{2, 1, 9, 2500, 2300, 2};
    // StoreProgress finds the player by name; Rename then acts on the current player, Zed, and the
    // stored game must go with the new name.
    ASSERT_TRUE(players.StoreProgress("Zed", zedGame));
    ASSERT_EQ(players.Rename("Zoe"), TNameResult::Done);
    ASSERT_TRUE(players.Save());
    expected.back() = "Zoe";
    {
        TKovPlayers again = Reloaded();
        EXPECT_EQ(RowNames(again), expected);
        EXPECT_EQ(again.CurrentName(), "Zoe");
        EXPECT_EQ(again.CurrentProgress(), zedGame);
    }

    // Anna, where she was read, still has her game.
    if (players.Select("Anna")) {
        EXPECT_EQ(players.CurrentProgress(), kAnnaGame);
    }

    // Deleting Zoe: the first remaining player is current with its own game, never Zoe's.
    ASSERT_TRUE(players.Delete("Zoe"));
    ASSERT_TRUE(players.Save());
    expected.pop_back();
    TKovPlayers again = Reloaded();
    EXPECT_EQ(RowNames(again), expected);
    EXPECT_EQ(again.CurrentName(), expected.empty() ? "" : expected.front());
    EXPECT_EQ(again.CurrentProgress(),
              expected.empty() ? TPlayerProgress{} : TPlayerProgress(kAnnaGame));
}

// The label becomes the test name; characters other than letters and digits become '_', so "plain,
// cut short" runs as plain__cut_short.
INSTANTIATE_TEST_SUITE_P(Files, PlayersFileKinds, ::testing::ValuesIn(FileCases()),
                         [](const ::testing::TestParamInfo<TFileCase>& info) {
                             std::string name;
                             // The cast to unsigned char keeps isalnum defined for bytes above
                             // 127.
                             for (const char* p = info.param.What; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

class PlayersFile : public ::testing::Test {
  protected:
    std::string File() const { return scratch_.File("Players.dat"); }
    // The expected load state is a parameter, so one helper serves both clean loads and the
    // salvage case.
    TKovPlayers Loaded(TPlayersFileState state = TPlayersFileState::Read) const {
        TKovPlayers players(File());
        EXPECT_EQ(players.Load().State, state);
        return players;
    }
    TScratchFolder scratch_{"players"};
};

// Each case replaces the text of one tag in Anna's game; the expected values show the defaults
// used when a value is rejected: scene 1, level 0, levels done 0, scores 0, mode 2. A value with
// blanks around it, such as " 12 ", is accepted.
TEST_F(PlayersFile, ValuesOutOfRangeAreReadAsTheirDefaultsAndLogged) {
    struct TValueCase {
        const char* Tag;
        const char* Text;
        TPlayerProgress Expected;
    } const cases[] = {
        {"CurrentScene", "13", {1, 2, 14, 5120, 4800, 1}},
        {"CurrentScene", "0", {1, 2, 14, 5120, 4800, 1}},
        {"CurrentScene", "three", {1, 2, 14, 5120, 4800, 1}},
        {"CurrentScene", " 12 ", {12, 2, 14, 5120, 4800, 1}},
        {"CurrentLevel", "-1", {3, 0, 14, 5120, 4800, 1}},
        {"CurrentLevel", "2x", {3, 0, 14, 5120, 4800, 1}},
        {"GlobalCurrentLevel", "-4", {3, 2, 0, 5120, 4800, 1}},
        {"CurrentScore", "2147483648", {3, 2, 14, 0, 4800, 1}},
        {"CurrentScore", "2147483647", {3, 2, 14, 2147483647, 4800, 1}},
        {"CurrentScore", "-10", {3, 2, 14, 0, 4800, 1}},
        {"PrevScore", "", {3, 2, 14, 5120, 0, 1}},
        {"GameMode", "3", {3, 2, 14, 5120, 4800, 2}},
        {"GameMode", "0", {3, 2, 14, 5120, 4800, 2}},
        {"GameMode", "Normal", {3, 2, 14, 5120, 4800, 2}},
    };
    // The file is rewritten and reloaded for each case, so only one value is wrong at a time.
    for (const auto& c : cases) {
        std::string text = PlayersText("");
        const std::string open = std::string("<") + c.Tag + ">";
        const size_t start = text.find(open) + open.size();
        // Replaces everything from the end of the opening tag up to the next '<', the closing tag;
        // "<CurrentScene>3</CurrentScene>" with "13" becomes "<CurrentScene>13</CurrentScene>",
        // which loads as scene 1.
        text.replace(start, text.find('<', start) - start, c.Text);
        PutFile(File(), text);
        TKovPlayers players = Loaded();
        EXPECT_EQ(players.CurrentProgress(), c.Expected) << c.Tag << " = \"" << c.Text << "\"";
    }
    // A rejected value is logged with its tag: a text value in quotes, a number without them.
    EXPECT_NE(ReadTestLog().find("CurrentScene \"three\""), std::string::npos) << ReadTestLog();
    EXPECT_NE(ReadTestLog().find("GameMode 3"), std::string::npos);
}

TEST_F(PlayersFile, MissingValuesOfASavedGameAreThoseOfANewGame) {
    PutFile(File(),
            "<PlayersListXML CurrentPlayer=\"0\"><Player Name=\"Anna\"><CurrentState>"
            "<CurrentScene>4</CurrentScene></CurrentState></Player></PlayersListXML>");
    // Only the scene is present; every other value is the one a new game has, including mode 2.
    EXPECT_EQ(Loaded().CurrentProgress(), (TPlayerProgress{4, 0, 0, 0, 0, 2}));
}

// Bert has no CurrentState element; selecting him after Anna must give a new game, not her NoLose
// game with 14 levels done.
TEST_F(PlayersFile, APlayerWithoutASavedGameNeverKeepsTheGameOfTheOneBefore) {
    PutFile(File(), PlayersText(""));
    TKovPlayers players = Loaded();
    ASSERT_EQ(players.CurrentProgress(), kAnnaGame);  // NoLose mode, 14 levels done
    ASSERT_TRUE(players.Select("Bert"));
    EXPECT_EQ(players.CurrentProgress(), TPlayerProgress{});
    EXPECT_EQ(players.CurrentProgress().Mode, 2);
    EXPECT_EQ(players.CurrentProgress().LevelsDone, 0);
    EXPECT_FALSE(players.CurrentProgress().InProgress());
}

// Cleaning is applied at load (and logged), when a name is added, and in the XML that is written.
TEST_F(PlayersFile, NamesAreCleanedWhenReadTypedAndWritten) {
    PutFile(File(),
            "<PlayersListXML CurrentPlayer=\"0\"><Player Name=\"Tom &amp; Jerry\" />"
            "<Player Name=\"  Lisa  \" /></PlayersListXML>");
    TKovPlayers players = Loaded();
    EXPECT_EQ(players.CurrentName(), "Tom amp Jerry");
    EXPECT_EQ(players.Rows().at(1).Name, "Lisa");
    EXPECT_NE(ReadTestLog().find("is read as \"Tom amp Jerry\""), std::string::npos);

    // A quote, "<" or ">" typed in a name would have cut the file short at that player.
    EXPECT_EQ(players.Add("Bo\"b <the> \"builder"), TNameResult::Done);
    EXPECT_EQ(players.Add("Carl"), TNameResult::Done);
    // A name that cleans to nothing is refused as Empty and adds no row, so four rows remain after
    // the reload.
    EXPECT_EQ(players.Add("\"<>;&"), TNameResult::Empty);
    ASSERT_TRUE(players.Save());
    const std::string xml = players.XmlText();
    EXPECT_NE(xml.find("<Player Name=\"Bob the builder\" />"), std::string::npos) << xml;
    TKovPlayers again = Loaded();
    ASSERT_EQ(again.Rows().size(), 4u);
    EXPECT_EQ(again.Rows()[2].Name, "Bob the builder");
    EXPECT_EQ(again.Rows()[3].Name, "Carl");
}

// With no current player, Enter appends the name and makes it current, leaving existing players in
// place.
TEST_F(PlayersFile, TypingANameWhenNoneIsCurrentAppendsAndSelectsIt) {
    PutFile(File(), PlayersText(" CurrentPlayer=\"-1\""));
    TKovPlayers players = Loaded();
    ASSERT_FALSE(players.HasCurrent());
    EXPECT_EQ(players.Enter("Carl"), TNameResult::Done);
    ASSERT_TRUE(players.Save());
    TKovPlayers again = Loaded();
    EXPECT_EQ(again.Rows().size(), 3u);  // Anna and Bert stay
    EXPECT_EQ(again.CurrentName(), "Carl");
    // A name that exists is that player coming back, with the game it has.
    EXPECT_EQ(again.Enter(" Anna "), TNameResult::Exists);
    EXPECT_EQ(again.CurrentName(), "Anna");
    EXPECT_EQ(again.CurrentProgress(), kAnnaGame);
    EXPECT_EQ(again.Players().size(), 3u);
}

// Comparison is case-sensitive: ANNA is a new player, while Select of "anna" fails.
TEST_F(PlayersFile, NamesAreComparedWithTheirCaseAndTakenNamesChangeNothing) {
    PutFile(File(), PlayersText(" CurrentPlayer=\"1\""));
    TKovPlayers players = Loaded();
    EXPECT_EQ(players.Add("Anna"), TNameResult::Exists);
    EXPECT_EQ(players.Add("ANNA"), TNameResult::Done);
    EXPECT_EQ(players.Rename("Anna"), TNameResult::Exists);
    // Renaming the current player to its own name is not a clash and returns Done.
    EXPECT_EQ(players.Rename("Bert"), TNameResult::Done);  // its own name
    EXPECT_EQ(players.Rename(" ;; "), TNameResult::Empty);
    EXPECT_EQ(players.CurrentName(), "Bert");
    EXPECT_FALSE(players.Select("anna"));
    EXPECT_FALSE(players.Delete("Nobody"));
    // Anna, Bert and ANNA; the refused renames and the failed delete changed nothing.
    EXPECT_EQ(players.Rows().size(), 3u);
}

// Before any load and after a load with CurrentPlayer -1, Rename returns NoPlayer and leaves the
// names as they were.
TEST_F(PlayersFile, RenameWithoutACurrentPlayerChangesNothing) {
    TKovPlayers players(File());
    EXPECT_EQ(players.Rename("Anna"), TNameResult::NoPlayer);
    PutFile(File(), PlayersText(" CurrentPlayer=\"-1\""));
    TKovPlayers none = Loaded();
    EXPECT_EQ(none.Rename("Carl"), TNameResult::NoPlayer);
    EXPECT_EQ(none.Rows()[0].Name, "Anna");
}

// Entries 0 (no Name) and 2 (empty Name) are not rows; rows map to entries 1 and 3, and
// CurrentPlayer="3" is an entry index, shown as row 1.
TEST_F(PlayersFile, GridRowsLeadToTheirPlayersPastEntriesWithoutAName) {
    PutFile(File(),
            "<PlayersListXML CurrentPlayer=\"3\"><Player /><Player Name=\"Anna\" />"
            "<Player Name=\"\" /><Player Name=\"Bert\" /></PlayersListXML>");
    TKovPlayers players = Loaded();
    const std::vector<TPlayerRow> rows = players.Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Player, 1);
    EXPECT_EQ(rows[1].Player, 3);
    EXPECT_EQ(players.CurrentRow(), 1);
    ASSERT_TRUE(players.SelectRow(0));
    EXPECT_EQ(players.CurrentName(), "Anna");
    EXPECT_EQ(players.CurrentIndex(), 1);
    EXPECT_EQ(players.CurrentRow(), 0);
    // Row numbers outside 0 to 1 are refused and leave the current player unchanged.
    EXPECT_FALSE(players.SelectRow(2));
    EXPECT_FALSE(players.SelectRow(-1));
    EXPECT_EQ(players.CurrentName(), "Anna");
    // Renaming goes to the player of the row, not to the entry at the row's number.
    ASSERT_EQ(players.Rename("Anne"), TNameResult::Done);
    EXPECT_EQ(players.Players()[1].Name, "Anne");
    EXPECT_TRUE(players.Players()[0].Name.empty());
}

// Bert's stored game must not pass to Anna when Bert, the current player, is deleted.
TEST_F(PlayersFile, DeletingTheCurrentPlayerMakesTheFirstOneCurrentWithItsOwnGame) {
    PutFile(File(), PlayersText(" CurrentPlayer=\"1\""));
    TKovPlayers players = Loaded();
    ASSERT_TRUE(players.StoreProgress("Bert", TPlayerProgress{7, 1, 40, 9000, 8800, 2}));
    ASSERT_TRUE(players.Delete("Bert"));
    EXPECT_EQ(players.CurrentName(), "Anna");
    EXPECT_EQ(players.CurrentProgress(), kAnnaGame);
    // Deleting the last player leaves no one current and a new game.
    ASSERT_TRUE(players.Delete("Anna"));
    EXPECT_FALSE(players.HasCurrent());
    EXPECT_EQ(players.CurrentProgress(), TPlayerProgress{});
    ASSERT_TRUE(players.Save());
    TKovPlayers again = Loaded();
    EXPECT_TRUE(again.Rows().empty());
    EXPECT_FALSE(again.HasCurrent());
}

// Starting from no file, StoreProgress with a blank name fails, while one with a new name adds the
// player and logs that it was not there.
TEST_F(PlayersFile, SavingAGameWithoutAFileOrAPlayerCreatesThemAndSaysSo) {
    TKovPlayers players(File());
    ASSERT_EQ(players.Load().State, TPlayersFileState::Missing);
    EXPECT_FALSE(players.StoreProgress("  ", TPlayerProgress{}));
    ASSERT_TRUE(players.StoreProgress("Anna", kAnnaGame));
    ASSERT_TRUE(players.Save());
    EXPECT_NE(ReadTestLog().find("\"Anna\" was not in the players file"), std::string::npos);
    TKovPlayers again = Loaded();
    EXPECT_EQ(again.CurrentName(), "Anna");
    EXPECT_EQ(again.CurrentProgress(), kAnnaGame);
    // A saved game out of range is stored checked.
    ASSERT_TRUE(again.StoreProgress("Anna", TPlayerProgress{40, -2, 3, -5, 1, 9}));
    EXPECT_EQ(again.CurrentProgress(), (TPlayerProgress{1, 0, 3, 0, 1, 2}));
}

// Three new players, a rename, the current player deleted, the game closed and started again:
// the right player goes on at the scene and level it saved.
TEST_F(PlayersFile, PlayersAndTheirGamesSurviveARestartAfterEveryChange) {
    {
        TKovPlayers players(File());
        ASSERT_EQ(players.Load().State, TPlayersFileState::Missing);
        ASSERT_EQ(players.Enter("Anna"), TNameResult::Done);  // the your-name window
        ASSERT_TRUE(players.Save());
        ASSERT_TRUE(players.StoreProgress("Anna", TPlayerProgress{2, 3, 8, 1500, 1400, 2}));
        ASSERT_TRUE(players.Save());
        for (const char* name : {"Bert", "Carl"}) {  // the new-player window
            ASSERT_EQ(players.Add(name), TNameResult::Done);
            ASSERT_TRUE(players.Select(name));
            ASSERT_TRUE(players.Save());
        }
        ASSERT_TRUE(players.StoreProgress("Carl", TPlayerProgress{5, 1, 22, 6000, 5800, 1}));
        ASSERT_TRUE(players.Save());
        ASSERT_TRUE(players.Select("Bert"));
        ASSERT_EQ(players.Rename("Bob"), TNameResult::Done);
        ASSERT_TRUE(players.Save());
    }
    {
        // After the first run the list is Anna, Bob and Carl, with Bob current and no game of his
        // own; row 2 is Carl with his game.
        TKovPlayers players = Loaded();
        EXPECT_EQ(players.CurrentName(), "Bob");
        EXPECT_EQ(players.CurrentProgress(), TPlayerProgress{});
        ASSERT_TRUE(players.SelectRow(2));
        EXPECT_EQ(players.CurrentProgress(), (TPlayerProgress{5, 1, 22, 6000, 5800, 1}));
        ASSERT_TRUE(players.Save());
        // Deleting Carl, the current player, leaves Anna current with her game from the first run.
        ASSERT_TRUE(players.Delete(players.CurrentName()));
        ASSERT_TRUE(players.Save());
    }
    TKovPlayers players = Loaded();
    ASSERT_EQ(players.Rows().size(), 2u);
    EXPECT_EQ(players.Rows()[1].Name, "Bob");
    EXPECT_EQ(players.CurrentName(), "Anna");
    EXPECT_EQ(players.CurrentProgress(), (TPlayerProgress{2, 3, 8, 1500, 1400, 2}));
    // Creating the file is logged with its full path.
    EXPECT_NE(ReadTestLog().find("The players file " + File() + " is made."), std::string::npos);
}

// Unlike Enter, Add does not make the new player current, even when none is.
TEST_F(PlayersFile, AddingWithoutAFileCreatesIt) {
    TKovPlayers players(File());
    ASSERT_EQ(players.Load().State, TPlayersFileState::Missing);
    ASSERT_EQ(players.Add("Anna"), TNameResult::Done);
    EXPECT_FALSE(players.HasCurrent());
    ASSERT_TRUE(players.Save());
    EXPECT_EQ(Loaded().Rows().size(), 1u);
}

// When both files exist Players.dat is read and the lower-case one is ignored.
TEST_F(PlayersFile, TheLegacyNameIsReadOnlyWhenTheRightOneIsMissing) {
    PutFile(scratch_.File("players.dat"), PlayersText(" CurrentPlayer=\"0\""));
    PutFile(File(),
            "<PlayersListXML CurrentPlayer=\"0\"><Player Name=\"Carl\" /></PlayersListXML>");
    EXPECT_EQ(Loaded().CurrentName(), "Carl");
    fs::remove(File());
    TKovPlayers players(File());
    const TPlayersLoadResult result = players.Load();
    // With Players.dat removed, the load reads the legacy file and reports its path; the save then
    // creates Players.dat.
    EXPECT_EQ(result.ReadFrom, scratch_.File("players.dat"));
    EXPECT_EQ(players.CurrentName(), "Anna");
    ASSERT_TRUE(players.Save());
    EXPECT_TRUE(fs::exists(File()));
    EXPECT_EQ(Loaded().CurrentName(), "Anna");
}

// 17 * 1024 * 1024 = 17825792 bytes; the expected outcome is that the file is moved aside whole,
// without being parsed, well inside two seconds.
TEST_F(PlayersFile, AFileFarLargerThanAnyRealOneIsSetAsideUnread) {
    // Sparse: nothing big is written.
    { std::ofstream(File(), std::ios::binary) << "<PlayersListXML>"; }
    // resize_file pads with zero bytes; only the short header was actually written.
    fs::resize_file(File(), 17ull * 1024 * 1024);
    const auto start = std::chrono::steady_clock::now();
    TKovPlayers players(File());
    const TPlayersLoadResult result = players.Load();
    EXPECT_EQ(result.State, TPlayersFileState::SetAside);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_FALSE(fs::exists(File()));
    EXPECT_EQ(fs::file_size(result.Aside), 17ull * 1024 * 1024);
    EXPECT_NE(result.Fault.find("larger"), std::string::npos);
}

// 100000 nested <a> elements inside one player must neither stop the load nor lose the player
// after them.
TEST_F(PlayersFile, DeepNestingAndJunkInsideAPlayerReadWithoutHarm) {
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "<a>";
    for (int i = 0; i < 100000; ++i) deep += "</a>";
    PutFile(File(), "<PlayersListXML CurrentPlayer=\"0\"><Player Name=\"Anna\">" + deep +
                        "</Player><Player Name=\"Bert\" /></PlayersListXML>");
    TKovPlayers players = Loaded();
    EXPECT_EQ(players.Rows().size(), 2u);
    // Cut short inside the nesting: what came before it is kept.
    PutFile(File(), "<PlayersListXML CurrentPlayer=\"0\"><Player Name=\"Anna\" />" +
                        deep.substr(0, 30000) + std::string(300000, '<'));
    TKovPlayers cut = Loaded(TPlayersFileState::Salvaged);
    EXPECT_EQ(cut.CurrentName(), "Anna");
}

// The save after a set-aside load writes a new Players.dat; the kept copy must keep the original
// 100 bytes.
TEST_F(PlayersFile, AnUnreadableFileIsNeverOverwrittenByASaveOfAnother) {
    // Set aside at the load, the next save makes a new file beside the kept one.
    PutFile(File(), RandomBytes(100));
    TKovPlayers players(File());
    const TPlayersLoadResult result = players.Load();
    ASSERT_EQ(result.State, TPlayersFileState::SetAside);
    ASSERT_EQ(players.Enter("Anna"), TNameResult::Done);
    ASSERT_TRUE(players.Save());
    EXPECT_EQ(ReadWholeFile(fs::path(result.Aside)), RandomBytes(100));
    EXPECT_EQ(Loaded().CurrentName(), "Anna");
    EXPECT_NE(ReadTestLog().find("it is kept as " + result.Aside), std::string::npos);
}

// A save into a folder that does not exist returns false and logs it.
TEST_F(PlayersFile, ASaveThatCannotBeWrittenSaysSoAndLeavesNothingBehind) {
    TKovPlayers players(scratch_.File("no such folder/Players.dat"));
    ASSERT_EQ(players.Enter("Anna"), TNameResult::Done);
    EXPECT_FALSE(players.Save());
    EXPECT_NE(ReadTestLog().find("The players are not saved"), std::string::npos);
    TKovPlayers here(File());
    ASSERT_EQ(here.Enter("Anna"), TNameResult::Done);
    ASSERT_TRUE(here.Save());
    // Two saves in a row must leave only Players.dat, with no leftover temporary or backup file
    // beside it.
    ASSERT_TRUE(here.Save());
    EXPECT_EQ(FolderNames(scratch_.Path()), Names{"Players.dat"});
}

// Every third player gets a game with scene 1 to 12, level 0 to 8, mode 1 or 2 and no negative
// value, all within what loading accepts, so nothing is replaced and the whole list must compare
// equal after the reload.
TEST_F(PlayersFile, AThousandPlayersGoThroughSaveAndLoadUnchanged) {
    TKovPlayers players(File());
    for (int i = 0; i < 1000; ++i) {
        const std::string name = "Player " + std::to_string(i);
        ASSERT_EQ(players.Add(name), TNameResult::Done);
        if (i % 3 == 0) {
            ASSERT_TRUE(players.StoreProgress(
                name, TPlayerProgress{1 + i % 12, i % 9, i, i * 100, i * 90, 1 + i % 2}));
        }
    }
    ASSERT_TRUE(players.Select("Player 500"));
    ASSERT_TRUE(players.Save());
    TKovPlayers again = Loaded();
    EXPECT_EQ(again.Players(), players.Players());
    EXPECT_EQ(again.CurrentIndex(), 500);
}

}  // namespace
