// Where the real game keeps the players: the XDG data folder when asked (as when installed), and
// one copy of the game at a time on the same players.
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "GameRun.h"
#include "meta/files/PlayersFile.h"

namespace {

using nlohmann::json;

class UserData : public GameRun {};

TEST_F(UserData, WithXdgThePlayersLiveInTheDataFolderAndProgressIsSavedThere) {
    const std::filesystem::path data = dir_ / "xdg-data";
    const std::filesystem::path folder = data / "zorvan-one";
    std::filesystem::create_directories(folder);
    // The player's file is in the data folder; the one in the game folder is another's.
    std::filesystem::rename(GameDir() + "/Players.dat", folder / "Players.dat");
    std::ofstream(GameDir() + "/Players.dat", std::ios::binary)
        << "<PlayersListXML CurrentPlayer=\"0\"><Player Name=\"Other\"/></PlayersListXML>";
    const std::string before = ReadFile(GameDir() + "/Players.dat");
    DeveloperOptions();
    std::ofstream(Path("script.txt")) << "frames 3\n"
                                         "click-object WTitle_BStartGame\nframes 3\n"
                                         "click-object WGameMode_BNoLose\nframes 3\n"
                                         "state "
                                      << Path("map.json") << "\n";
    const int code = RunAndKeepOutput("env XDG_DATA_HOME=" + data.string() +
                                      " XDG_CONFIG_HOME=" + (dir_ / "xdg-config").string() +
                                      " XDG_CACHE_HOME=" + (dir_ / "xdg-cache").string() +
                                      " XDG_STATE_HOME=" + (dir_ / "xdg-state").string() + " " +
                                      ZV_GAME_EXE + " --headless --xdg --game-dir " + GameDir() +
                                      " --fixed-step 16 --seed 7 --script " + Path("script.txt"));
    ASSERT_EQ(code, 0) << ReadFile(Path("stderr.txt"));
    const json map = json::parse(ReadFile(Path("map.json")));
    EXPECT_EQ(map["currentPlayer"], kPlayer);
    EXPECT_EQ(map["userFolder"], folder.string() + "/");
    // The chosen mode is saved in the data folder; the game folder's file is untouched.
    TKovPlayers players((folder / "Players.dat").string());
    ASSERT_EQ(players.Load().State, TPlayersFileState::Read);
    EXPECT_EQ(players.CurrentProgress().Mode, 1);
    EXPECT_EQ(ReadFile(GameDir() + "/Players.dat"), before);
}

TEST_F(UserData, TemporaryFilesACrashLeftBesideThePlayersFilesAreRemovedAtStart) {
    const std::vector<std::string> stale = {"Players.dat.4242-0.tmp", "HighScores.dat.7-13.tmp"};
    const std::vector<std::string> kept = {"Players.dat.keep.tmp", "options.cfg.99-1.tmp"};
    for (const std::string& name : stale) std::ofstream(GameDir() + "/" + name) << "<Players";
    for (const std::string& name : kept) std::ofstream(GameDir() + "/" + name) << "x";
    ASSERT_EQ(Run("frames 2\n"), 0) << ReadFile(Path("stderr.txt"));
    for (const std::string& name : stale)
        EXPECT_FALSE(std::filesystem::exists(GameDir() + "/" + name)) << name;
    for (const std::string& name : kept)
        EXPECT_TRUE(std::filesystem::exists(GameDir() + "/" + name)) << name;
    EXPECT_NE(ReadFile(GameDir() + "/ZorvanOne.log")
                  .find("2 unfinished temporary files of the players' files removed."),
              std::string::npos);
}

TEST_F(UserData, ASecondCopyOnTheSamePlayersRefusesToStartAndWritesNothing) {
    std::ofstream(Path("first.txt")) << "wait forever\n";
    TBackgroundProgram first(std::string(ZV_GAME_EXE) + " --headless --game-dir " + GameDir() +
                                 " --script " + Path("first.txt"),
                             Path("first-out.txt"), Path("first-err.txt"));
    ASSERT_TRUE(first.Started());
    // The first copy is running once its log says the game started.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (ReadFile(GameDir() + "/ZorvanOne.log").find("Game Started...") == std::string::npos) {
        ASSERT_TRUE(first.Running()) << ReadFile(Path("first-err.txt"));
        ASSERT_LT(std::chrono::steady_clock::now(), deadline);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const std::string log = ReadFile(GameDir() + "/ZorvanOne.log");
    const int code = Run("frames 3\n");
    EXPECT_EQ(code, 2);
    EXPECT_NE(ReadFile(Path("stderr.txt")).find("already running"), std::string::npos);
    // The first copy's log is its own: the second one did not start a new one.
    EXPECT_EQ(ReadFile(GameDir() + "/ZorvanOne.log").rfind(log, 0), 0u);
    EXPECT_TRUE(first.Running());
}

}  // namespace
