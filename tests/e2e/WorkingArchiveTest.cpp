#include <filesystem>

#include "GameRun.h"
#include "data/FileFolder.h"

namespace {

using WorkingArchive = GameRun;

bool Logged(const std::vector<std::string>& log, const std::string& message) {
    for (const std::string& line : log)
        if (GameRun::Message(line) == message) return true;
    return false;
}

TEST_F(WorkingArchive, FirstStartBuildsItFromGameZxcAndLaterStartsOnlyOpenIt) {
    const std::string working = GameDir() + "/temp/game.zxc";
    ASSERT_FALSE(std::filesystem::exists(working));
    ASSERT_EQ(Run("frames 3\nquit\n"), 0) << ReadFile(Path("stderr.txt"));
    std::vector<std::string> log = LogLines();
    EXPECT_TRUE(Logged(log, "Installing game graphics ..."));
    EXPECT_TRUE(Logged(log, "File Folders morfed Ok..."));
    ASSERT_TRUE(std::filesystem::exists(working));

    // Every entry of the shipped archive, with its bytes and kind.
    TFileFolder shipped(GameDir() + "/game.zxc"), built(working);
    ASSERT_GT(shipped.Count(), 0);
    ASSERT_EQ(built.Count(), shipped.Count());
    for (int32_t i = 0; i < shipped.Count(); ++i) {
        std::string name = shipped.EntryName(i);
        EXPECT_EQ(built.EntryName(i), name);
        EXPECT_EQ(built.Dir[static_cast<size_t>(i)].Kind, shipped.Dir[static_cast<size_t>(i)].Kind);
        EXPECT_EQ(built.Fetch(name)->View(), shipped.Fetch(name)->View()) << name;
    }
    auto stamp = std::filesystem::last_write_time(working);

    ASSERT_EQ(Run("frames 3\nquit\n"), 0);
    log = LogLines();
    EXPECT_FALSE(Logged(log, "Installing game graphics ..."));
    EXPECT_TRUE(Logged(log, "File Folders morfed Ok..."));
    EXPECT_EQ(std::filesystem::last_write_time(working), stamp);
    // No temporary file is left beside it (the cat's picture caches live there too).
    for (const auto& entry : std::filesystem::directory_iterator(GameDir() + "/temp"))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

TEST_F(WorkingArchive, MissingGameZxcIsReportedInTheLog) {
    std::filesystem::remove(GameDir() + "/game.zxc");
    Run("frames 3\nquit\n");
    std::vector<std::string> log = LogLines();
    EXPECT_TRUE(Logged(log, "Can not find file " + GameDir() + "/game.zxc!"));
    EXPECT_TRUE(Logged(log, "Exception error in TKovGameEngine.PrepareGameFolder!"));
    EXPECT_FALSE(std::filesystem::exists(GameDir() + "/temp/game.zxc"));
}

TEST_F(WorkingArchive, DamagedWorkingArchiveIsReportedInTheLog) {
    std::filesystem::create_directories(GameDir() + "/temp");
    std::ofstream(GameDir() + "/temp/game.zxc", std::ios::binary) << "garbage!";
    ASSERT_EQ(Run("frames 3\nquit\n"), 0);
    EXPECT_TRUE(Logged(LogLines(),
                       "Cannot open FileFolder (broked label): " + GameDir() + "/temp/game.zxc"));
}

}  // namespace
