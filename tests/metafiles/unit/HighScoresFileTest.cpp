/*
 * Tests the high-score table and its file, each test using its own scratch folder. Added scores
 * are ranked with ties after earlier equal scores, at most 21 entries are kept, and each line is
 * written scrambled and ended by CRLF. Running games from the players file are listed beside saved
 * scores but never written. Unreadable, huge, missing and empty files are each handled in their
 * own way, and damaged bytes are copied aside before the file is written again.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "data/KovCrypt.h"
#include "meta/files/HighScoresFile.h"
#include "meta/files/PlayersFile.h"
#include "metafiles/unit/MetaFilesTestSupport.h"
#include "support/Files.h"
#include "support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Builds one file line as the table writes it: the scrambled text followed by CRLF.
std::string Line(const std::string& plain) {
    return ScrambleString(plain) + "\r\n";
}
std::string EntryLine(const std::string& name, const std::string& score) {
    return Line("<High name=\"" + name + "\" score=\"" + score + "\" />");
}

// Flattens the entries to name and score pairs so one EXPECT_EQ checks both order and values.
std::vector<std::pair<std::string, int32_t>> Listed(const TKovHighScores& table) {
    std::vector<std::pair<std::string, int32_t>> list;
    for (const THighScore& e : table.Entries()) list.emplace_back(e.Name, e.Score);
    return list;
}
using List = std::vector<std::pair<std::string, int32_t>>;

class HighScoresFile : public ::testing::Test {
  protected:
    std::string File() const { return scratch_.File("HighScores.dat"); }
    // Loads the scratch file, checks the load state (Read unless told otherwise), and returns the
    // table.
    TKovHighScores Loaded(THighScoresFileState state = THighScoresFileState::Read) const {
        TKovHighScores table;
        EXPECT_EQ(table.Load(File()).State, state);
        return table;
    }
    TScratchFolder scratch_{"scores"};
};

// Add returns the new entry's index. C (100) goes to 2, after A, and D (300) to 1, after B. Rows
// numbers ranks from 1, so index 2 shows as "3".
TEST_F(HighScoresFile, EqualScoresKeepTheirOrderAndANewOneGoesAfterThem) {
    TKovHighScores table;
    EXPECT_EQ(table.Add("A", 100), 0);
    EXPECT_EQ(table.Add("B", 300), 0);
    EXPECT_EQ(table.Add("C", 100), 2);
    EXPECT_EQ(table.Add("D", 300), 1);
    EXPECT_EQ(table.Add("E", 50), 4);
    EXPECT_EQ(table.Add("F", 1000), 0);
    EXPECT_EQ(Listed(table),
              (List{{"F", 1000}, {"B", 300}, {"D", 300}, {"A", 100}, {"C", 100}, {"E", 50}}));
    ASSERT_TRUE(table.Save(File()));
    EXPECT_EQ(Listed(Loaded()), Listed(table));  // the file's order is taken as it is
    EXPECT_EQ(table.Rows()[2], (std::vector<std::string>{"3", "D", "300"}));
}

TEST_F(HighScoresFile, LinesAreScrambledAndEndedByCrLf) {
    TKovHighScores table;
    table.Add("Anna", 5120);
    table.Add("Bert", 70);
    ASSERT_TRUE(table.Save(File()));
    EXPECT_EQ(ReadWholeFile(fs::path(File())), Line("<High name=\"Anna\" score=\"5120\" />") +
                                                   Line("<High name=\"Bert\" score=\"70\" />"));
}

// Scores 900 down to 871 are read only up to P20. Adding Top at the front keeps 21 entries when
// saved, so P20 drops and P19 ends the table.
TEST_F(HighScoresFile, ThirtyLinesGiveTwentyOneEntriesAndNoMoreAreWritten) {
    std::string bytes;
    for (int i = 0; i < 30; ++i)
        bytes += EntryLine("P" + std::to_string(i), std::to_string(900 - i));
    PutFile(File(), bytes);
    TKovHighScores table = Loaded();
    ASSERT_EQ(table.Entries().size(), 21u);
    EXPECT_EQ(table.Entries().back().Name, "P20");
    table.Add("Top", 5000);
    ASSERT_TRUE(table.Save(File()));
    TKovHighScores again = Loaded();
    ASSERT_EQ(again.Entries().size(), 21u);
    EXPECT_EQ(again.Entries().front().Name, "Top");
    EXPECT_EQ(again.Entries().back().Name, "P19");
}

// Saving strips quotes and angle brackets from names, so no extra attribute or tag reaches the
// file. In an unstripped line the name ends at its first quote, giving "x score=", and the later
// score attribute, 10, is used.
TEST_F(HighScoresFile, QuotesAndScoresInNamesForgeNothing) {
    TKovHighScores table;
    table.Add("x\" score=\"999999", 10);
    table.Add("<b>Bert</b>", 20);
    ASSERT_TRUE(table.Save(File()));
    EXPECT_EQ(Listed(Loaded()), (List{{"bBert/b", 20}, {"x score=999999", 10}}));
    // A line an older game wrote with such a name: the score after the name counts.
    PutFile(File(),
            Line("<High name=\"x score=\"999999\" score=\"10\" />") + EntryLine("Anna", "20"));
    EXPECT_EQ(Listed(Loaded()), (List{{"x score=", 10}, {"Anna", 20}}));
}

TEST_F(HighScoresFile, RunningScoresAreShownButNeverSaved) {
    PutFile(File(), EntryLine("Anna", "5000") + EntryLine("Bert", "100"));
    TKovPlayers players(scratch_.File("Players.dat"));
    players.StoreProgress("Carl", TPlayerProgress{4, 1, 20, 3000, 2900, 2});
    players.StoreProgress("Dora", TPlayerProgress{1, 0, 0, 0, 0, 2});  // nothing scored yet
    players.StoreProgress("Emil", TPlayerProgress{9, 3, 80, 9000, 8000, 1});
    players.Add("Finn");  // no game

    TKovHighScores view = Loaded();
    // The fourth progress value is the shown score. Dora's zero and Finn, who has no progress, add
    // nothing.
    view.AddRunningScores(players);
    EXPECT_EQ(Listed(view), (List{{"Emil", 9000}, {"Anna", 5000}, {"Carl", 3000}, {"Bert", 100}}));
    EXPECT_TRUE(view.Entries()[0].Running);
    EXPECT_FALSE(view.Entries()[1].Running);

    // Whatever saves the view, the running games stay out of the file.
    ASSERT_TRUE(view.Save(File()));
    EXPECT_EQ(Listed(Loaded()), (List{{"Anna", 5000}, {"Bert", 100}}));
    // A finished game goes into the table as the file holds it.
    EXPECT_EQ(EnterFinalScore(File(), "Carl", 4000), 1);
    EXPECT_EQ(Listed(Loaded()), (List{{"Anna", 5000}, {"Carl", 4000}, {"Bert", 100}}));
}

TEST_F(HighScoresFile, AFinishedGameStartsTheFileWhenThereIsNone) {
    // The name is trimmed of spaces, and a missing file is created with this one entry.
    EXPECT_EQ(EnterFinalScore(File(), " Anna ", 700), 0);
    EXPECT_EQ(Listed(Loaded()), (List{{"Anna", 700}}));
}

// Four lines fail: no attributes, a score that is not a number, a negative score, and 2147483648,
// beyond int32. The bare CRLF line is not counted. The original bytes go to Aside, and the
// rewritten file then loads as Read.
TEST_F(HighScoresFile, UnreadableLinesAreSkippedAndTheFileIsKeptBeforeItIsWrittenAgain) {
    const std::string bytes = EntryLine("Anna", "500") + Line("no attributes here") +
                              EntryLine("Bert", "many") + EntryLine("Carl", "-3") +
                              EntryLine("Dora", "2147483648") + "\r\n" + EntryLine("Emil", "40");
    PutFile(File(), bytes);
    TKovHighScores table;
    const THighScoresLoadResult result = table.Load(File());
    EXPECT_EQ(result.State, THighScoresFileState::Repaired);
    EXPECT_EQ(result.BadLines, 4);
    EXPECT_EQ(Listed(table), (List{{"Anna", 500}, {"Emil", 40}}));
    EXPECT_EQ(ReadWholeFile(fs::path(result.Aside)), bytes);
    EXPECT_EQ(Listed(Loaded()), (List{{"Anna", 500}, {"Emil", 40}}));
    EXPECT_NE(ReadTestLog().find("4 lines that can not be read"), std::string::npos);
}

struct TBadCase {
    const char* What;
    std::string Bytes;
};

// Each case has nothing usable. The file must leave its path, be copied byte for byte to Aside,
// and load in under five seconds.
TEST_F(HighScoresFile, AFileWithNothingUsableIsSetAsideQuickly) {
    std::string tenThousand;
    for (int i = 0; i < 10000; ++i) tenThousand += Line("junk line " + std::to_string(i));
    std::string binary(8192, '\0');
    for (size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>(i * 7919 % 251);
    const TBadCase cases[] = {
        {"10 000 lines without attributes", tenThousand},
        {"binary junk", binary},
        {"one line without a score", EntryLine("Anna", "")},
    };
    for (const TBadCase& c : cases) {
        PutFile(File(), c.Bytes);
        const auto start = std::chrono::steady_clock::now();
        TKovHighScores table;
        const THighScoresLoadResult result = table.Load(File());
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << c.What;
        EXPECT_EQ(result.State, THighScoresFileState::SetAside) << c.What;
        EXPECT_TRUE(table.Entries().empty()) << c.What;
        EXPECT_FALSE(fs::exists(File())) << c.What;
        EXPECT_EQ(ReadWholeFile(fs::path(result.Aside)), c.Bytes) << c.What;
        fs::remove(result.Aside);
    }
}

TEST_F(HighScoresFile, TenThousandGoodLinesAreReadOnlyUpToTheTable) {
    std::string bytes;
    for (int i = 0; i < 10000; ++i) bytes += EntryLine("P" + std::to_string(i), "5");
    PutFile(File(), bytes);
    // All scores are equal, so the first 21 lines fill the table.
    EXPECT_EQ(Loaded().Entries().size(), 21u);
}

TEST_F(HighScoresFile, AHugeFileIsSetAsideUnread) {
    PutFile(File(), EntryLine("Anna", "5"));
    // Padding to 20 MiB makes the file set aside unread, leaving one HighScores.dat.bad- copy.
    fs::resize_file(File(), 20ull * 1024 * 1024);
    TKovHighScores table = Loaded(THighScoresFileState::SetAside);
    EXPECT_TRUE(table.Entries().empty());
    EXPECT_EQ(NamesStartingWith(scratch_.Path(), "HighScores.dat.bad-").size(), 1u);
}

TEST_F(HighScoresFile, MissingAndEmptyFilesGiveAnEmptyTable) {
    EXPECT_TRUE(Loaded(THighScoresFileState::Missing).Entries().empty());
    // An empty file loads as Read with no entries and stays where it is, unlike an unreadable one.
    PutFile(File(), "");
    EXPECT_TRUE(Loaded().Entries().empty());
    EXPECT_TRUE(fs::exists(File()));
}

TEST_F(HighScoresFile, ClearingEmptiesTheTableAndDeletesTheFile) {
    PutFile(File(), EntryLine("Anna", "5"));
    TKovHighScores table = Loaded();
    // Clear only empties the table in memory. DeleteFile removes the file and returns true even
    // when there is none.
    table.Clear();
    EXPECT_TRUE(table.Entries().empty());
    EXPECT_TRUE(TKovHighScores::DeleteFile(File()));
    EXPECT_FALSE(fs::exists(File()));
    EXPECT_TRUE(TKovHighScores::DeleteFile(File()));  // nothing there: nothing to do
    EXPECT_TRUE(Loaded(THighScoresFileState::Missing).Entries().empty());
}

}  // namespace
