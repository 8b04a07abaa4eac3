/*
 * Checks how TUserFolders decides whether each kind of user file goes in the game folder or in the
 * XDG base folders, and how TUserDataLock keeps two copies of the game off the same player data.
 * Every folder test builds a TUserFoldersSetup through the fixture. The setup points AppPath at a
 * scratch game folder and replaces the environment lookup with a map, so no real variable is read.
 * The choice depends on ForceXdg, on the kInstalledMark file in the game folder and on the HOME
 * and XDG_* entries. The lock tests acquire from several objects, and from a forked child, then
 * check Taken, Held or NotTaken and the message text.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "data/UserFolders.h"
#include "metafiles/unit/MetaFilesTestSupport.h"
#include "support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;
using Env = std::map<std::string, std::string>;
using K = TUserFileKind;

// gtest builds a new fixture object for each test, so each test constructs its own pair of scratch
// folders, one standing for the game folder and one for the home folder.
class UserFolders : public ::testing::Test {
  protected:
    // A name missing from env makes the lookup return nullopt, which is how a test says a variable
    // is unset. A name mapped to "" is passed through as an empty string, and the third XDG case
    // relies on TUserFolders treating that as unset too.
    TUserFoldersSetup Setup(bool forceXdg, Env env) const {
        TUserFoldersSetup setup;
        setup.AppPath = game_.AppPath();
        setup.ForceXdg = forceXdg;
        // env is captured by value because it is a parameter that dies when Setup returns, while
        // the returned setup is used later by the TUserFolders constructor.
        setup.Environment = [env](const char* name) -> std::optional<std::string> {
            auto it = env.find(name);
            if (it == env.end()) return std::nullopt;
            return it->second;
        };
        return setup;
    }
    // The result has no trailing separator, which is why the expected paths below append
    // "/.config/..." and similar.
    std::string Home() const { return home_.Path().string(); }

    TScratchFolder game_{"game"};
    TScratchFolder home_{"home"};
};

// With ForceXdg off and no installed mark, every kind stays in AppPath and Reason is empty. Path
// turns backslashes into slashes, so "temp\\game.zxc" becomes AppPath + "temp/game.zxc", which
// only works if AppPath already ends in a separator.
TEST_F(UserFolders, AWritableGameFolderKeepsEverything) {
    const TUserFolders folders(Setup(false, {{"HOME", Home()}}));
    EXPECT_FALSE(folders.InXdg());
    EXPECT_TRUE(folders.Reason().empty());
    for (K kind : {K::Log, K::Options, K::Settings, K::Players, K::HighScores, K::Demo,
                   K::WorkingArchive, K::PictureCache})
        EXPECT_EQ(folders.Folder(kind), game_.AppPath());
    EXPECT_EQ(folders.Path(K::WorkingArchive, "temp\\game.zxc"), game_.AppPath() + "temp/game.zxc");
    EXPECT_EQ(folders.Path(K::Players, "Players.dat"), game_.AppPath() + "Players.dat");
    // Nothing is left of the test whether the folder can be written.
    EXPECT_TRUE(FolderNames(game_.Path()).empty());
}

// Options and Settings go to the config folder; Players, HighScores and Demo to data;
// WorkingArchive and PictureCache to cache; Log to state. ForceXdg makes Reason "forced" in every
// case.
TEST_F(UserFolders, TheXdgFoldersTakeEachKindOfFile) {
    struct TXdgCase {
        const char* What;
        Env Environment;
        std::string Config, Data, Cache, State;
    };
    const std::string h = Home();
    // The second case's "/d/" still gives "/d/zorvan-one/", so a trailing separator is not
    // doubled. In the third case an empty XDG_CONFIG_HOME and a relative XDG_DATA_HOME both fall
    // back to the HOME defaults.
    const TXdgCase cases[] = {
        {"defaults under the home folder",
         {{"HOME", h}},
         h + "/.config/zorvan-one/",
         h + "/.local/share/zorvan-one/",
         h + "/.cache/zorvan-one/",
         h + "/.local/state/zorvan-one/"},
        {"the variables where they are set",
         {{"HOME", h},
          {"XDG_CONFIG_HOME", "/c"},
          {"XDG_DATA_HOME", "/d/"},
          {"XDG_CACHE_HOME", "/k"},
          {"XDG_STATE_HOME", "/s"}},
         "/c/zorvan-one/",
         "/d/zorvan-one/",
         "/k/zorvan-one/",
         "/s/zorvan-one/"},
        {"empty and relative variables count as unset",
         {{"HOME", h}, {"XDG_CONFIG_HOME", ""}, {"XDG_DATA_HOME", "rel/data"}},
         h + "/.config/zorvan-one/",
         h + "/.local/share/zorvan-one/",
         h + "/.cache/zorvan-one/",
         h + "/.local/state/zorvan-one/"},
    };
    // Streaming c.What into each expectation names the failing case in the gtest message.
    for (const TXdgCase& c : cases) {
        const TUserFolders folders(Setup(true, c.Environment));
        EXPECT_TRUE(folders.InXdg()) << c.What;
        EXPECT_EQ(folders.Reason(), "forced") << c.What;
        EXPECT_EQ(folders.Folder(K::Options), c.Config) << c.What;
        EXPECT_EQ(folders.Folder(K::Settings), c.Config) << c.What;
        EXPECT_EQ(folders.Folder(K::Players), c.Data) << c.What;
        EXPECT_EQ(folders.Folder(K::HighScores), c.Data) << c.What;
        EXPECT_EQ(folders.Folder(K::Demo), c.Data) << c.What;
        EXPECT_EQ(folders.Folder(K::WorkingArchive), c.Cache) << c.What;
        EXPECT_EQ(folders.Folder(K::PictureCache), c.Cache) << c.What;
        EXPECT_EQ(folders.Folder(K::Log), c.State) << c.What;
        EXPECT_EQ(folders.Path(K::WorkingArchive, "temp\\game.zxc"), c.Cache + "temp/game.zxc")
            << c.What;
    }
}

// The mark file alone switches to XDG without ForceXdg, and Reason reports "installed" rather than
// "forced".
TEST_F(UserFolders, AnInstalledGameWritesToTheXdgFolders) {
    PutFile(game_.Path() / kInstalledMark, "");
    const TUserFolders folders(Setup(false, {{"HOME", Home()}}));
    EXPECT_TRUE(folders.InXdg());
    EXPECT_EQ(folders.Reason(), "installed");
    EXPECT_EQ(folders.Path(K::HighScores, "HighScores.dat"),
              Home() + "/.local/share/zorvan-one/HighScores.dat");
}

// MakeFolders must create each folder with owner read, write and execute only. Masking with
// perms::all drops set-id and sticky bits before comparing to owner_all.
TEST_F(UserFolders, TheXdgFoldersAreMadeForTheUserAlone) {
    const TUserFolders folders(Setup(true, {{"HOME", Home()}}));
    std::string error;
    ASSERT_TRUE(folders.MakeFolders(error)) << error;
    for (K kind : {K::Log, K::Options, K::Players, K::WorkingArchive}) {
        ASSERT_TRUE(fs::is_directory(folders.Folder(kind)));
        EXPECT_EQ(fs::status(folders.Folder(kind)).permissions() & fs::perms::all,
                  fs::perms::owner_all);
    }
    // A folder that cannot be made is named.
    PutFile(home_.Path() / "blocked", "a file");
    // A regular file named "blocked" sits where the data base folder would be made, so creation
    // fails and the error must contain the path that failed.
    const TUserFolders blocked(
        Setup(true, {{"HOME", Home()}, {"XDG_DATA_HOME", Home() + "/blocked"}}));
    EXPECT_FALSE(blocked.MakeFolders(error));
    EXPECT_NE(error.find("blocked/zorvan-one"), std::string::npos) << error;
}

// Both lock objects live in one process, so the lock is held per object, not per process. A Held
// result must mention "already running" and the locked path.
TEST_F(UserFolders, ASecondCopyOnTheSamePlayerDataIsTurnedAway) {
    TUserDataLock first, second;
    std::string message;
    ASSERT_EQ(first.Acquire(game_.AppPath(), message), TLockResult::Taken) << message;
    EXPECT_EQ(second.Acquire(game_.AppPath(), message), TLockResult::Held);
    EXPECT_NE(message.find("already running"), std::string::npos) << message;
    EXPECT_NE(message.find(game_.AppPath()), std::string::npos) << message;
    // Other player data is another matter.
    TUserDataLock elsewhere;
    EXPECT_EQ(elsewhere.Acquire(home_.AppPath(), message), TLockResult::Taken);
    first.Release();
    EXPECT_EQ(second.Acquire(game_.AppPath(), message), TLockResult::Taken);
}

// A forked child holds the lock until it receives SIGKILL. The parent's second Acquire must
// succeed with no cleanup step, so a lock never outlives the process that took it.
TEST_F(UserFolders, TheLockOfAKilledCopyIsFreeAtOnce) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TUserDataLock lock;
        std::string message;
        // Sending 'y' or 'n' lets the parent tell a failed Acquire apart from a pipe failure. The
        // child never returns into gtest, so it cannot run the rest of the test body.
        char taken = lock.Acquire(game_.AppPath(), message) == TLockResult::Taken ? 'y' : 'n';
        (void)!::write(ready[1], &taken, 1);
        // Pausing forever keeps the child's lock held until the parent kills it.
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char taken = 0;
    // The read blocks until the child has written, so the Held check below runs only after the
    // child holds the lock. The write end was closed first, so a child that dies early gives 0
    // rather than a hang.
    ASSERT_EQ(::read(ready[0], &taken, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(taken, 'y');
    TUserDataLock lock;
    std::string message;
    EXPECT_EQ(lock.Acquire(game_.AppPath(), message), TLockResult::Held);
    ::kill(child, SIGKILL);
    int status = 0;
    // Reaping the child makes sure it has fully exited before the lock is tried again.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(lock.Acquire(game_.AppPath(), message), TLockResult::Taken) << message;
}

// The lock file's folder does not exist, so the file cannot be created. Acquire reports NotTaken,
// not Held, and the game can go on without the lock.
TEST_F(UserFolders, ALockFileThatCannotBeMadeDoesNotStopTheGame) {
    TUserDataLock lock;
    std::string message;
    EXPECT_EQ(lock.Acquire(game_.AppPath() + "missing/", message), TLockResult::NotTaken);
    EXPECT_NE(message.find("can not be made"), std::string::npos) << message;
}

}  // namespace
