/*
 * Tests the SafeFile helpers. WriteFileSafely and TSafeFileWriter write to a temporary file and
 * put it in place of the target only at the commit, so a failure or a dropped writer leaves the
 * old file and no temporary file. Further tests check that a replacement keeps access rights and
 * symbolic links, that ReadWholeFile tells missing from unreadable, that SetFileAside picks an
 * unused name, and that failed XML and INI saves raise and keep the old file.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/IniFile.h"
#include "data/KovLog.h"
#include "data/KovParser.h"
#include "data/SafeFile.h"
#include "support/Files.h"
#include "support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

class SafeFile : public ::testing::Test {
  protected:
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void Put(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // Every name in the folder: a writer that failed or was dropped leaves no temporary file.
    std::vector<std::string> Entries() const {
        // Names are sorted, so the comparisons do not depend on directory order.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TScratchFolder scratch_;
    const fs::path dir_ = scratch_.Path();
};

using Names = std::vector<std::string>;

TEST_F(SafeFile, NewContentReplacesTheOldWholeAndLeavesNothingElse) {
    Put(Path("options.cfg"), "old");
    WriteFileSafely(Path("options.cfg"), "new content");
    EXPECT_EQ(Read(Path("options.cfg")), "new content");
    WriteFileSafely(Path("fresh.dat"), std::string("a\0b", 3));
    EXPECT_EQ(Read(Path("fresh.dat")), std::string("a\0b", 3));
    EXPECT_EQ(Entries(), (Names{"fresh.dat", "options.cfg"}));
}

// 1000 pieces of nine bytes each must arrive as 9000 bytes, and a write after the commit throws
// std::runtime_error.
TEST_F(SafeFile, StreamedPiecesAppearOnlyAtTheCommit) {
    Put(Path("hashes.txt"), "old");
    {
        TSafeFileWriter writer(Path("hashes.txt"));
        for (int i = 0; i < 1000; ++i) writer.Write("1 abcdef\n");
        EXPECT_EQ(Read(Path("hashes.txt")), "old");  // nothing seen before the commit
        writer.Commit();
        EXPECT_THROW(writer.Write("late"), std::runtime_error);
    }
    EXPECT_EQ(Read(Path("hashes.txt")).size(), 9000u);
    EXPECT_EQ(Entries(), Names{"hashes.txt"});
}

TEST_F(SafeFile, WriterDroppedWithoutCommitLeavesTheOldFile) {
    Put(Path("Players.dat"), "players");
    {
        TSafeFileWriter writer(Path("Players.dat"));
        writer.Write("half of a new");
    }
    EXPECT_EQ(Read(Path("Players.dat")), "players");
    EXPECT_EQ(Entries(), Names{"Players.dat"});
}

TEST_F(SafeFile, FullDiskLeavesTheOldFileAndNoTemporaryFile) {
    Put(Path("HighScores.dat"), "scores");
    // A file size limit makes the writes fail as a full disk does (even for root).
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // SIGXFSZ would end the process when a write crosses the limit. Ignoring it turns the crossing
    // into a failed write.
    auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // A 4096-byte limit is far below the 100000 bytes written, so the write or the commit must
    // fail.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    try {
        TSafeFileWriter writer(Path("HighScores.dat"));
        writer.Write(std::string(100000, 'x'));
        writer.Commit();
    } catch (const std::runtime_error& e) {
        error = e.what();
    }
    // The limit and the signal handler are restored before any check, so later tests can write
    // normally.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);
    EXPECT_NE(error.find("HighScores.dat: cannot be written"), std::string::npos) << error;
    EXPECT_EQ(Read(Path("HighScores.dat")), "scores");
    EXPECT_EQ(Entries(), Names{"HighScores.dat"});
}

TEST_F(SafeFile, FailuresNameTheFileAndLeaveNoTemporaryFile) {
    // Nothing can replace a folder that holds something.
    fs::create_directories(dir_ / "busy" / "inside");
    try {
        WriteFileSafely(Path("busy"), "bytes");
        FAIL() << "a folder was replaced";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("busy: cannot be replaced"), std::string::npos)
            << e.what();
    }
    // No folder to hold the temporary file.
    try {
        WriteFileSafely(Path("missing/file.txt"), "bytes");
        FAIL() << "a file was written into a missing folder";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("file.txt: cannot be created"), std::string::npos)
            << e.what();
    }
    // Only the folder remains, so neither failure left a temporary file.
    EXPECT_EQ(Entries(), Names{"busy"});
}

TEST_F(SafeFile, ReplacedFileKeepsItsAccessRights) {
    Put(Path("private.dat"), "old");
    fs::permissions(Path("private.dat"), fs::perms::owner_read | fs::perms::owner_write);
    WriteFileSafely(Path("private.dat"), "new");
    EXPECT_EQ(fs::status(Path("private.dat")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(SafeFile, LinkStaysALinkAndItsTargetIsReplaced) {
    fs::create_directories(dir_ / "real");
    Put(Path("real/options.cfg"), "old");
    // options.cfg in the scratch folder is a link to real/options.cfg; the write goes to the
    // target and the link itself stays.
    fs::create_symlink(dir_ / "real" / "options.cfg", dir_ / "options.cfg");
    WriteFileSafely(Path("options.cfg"), "new");
    EXPECT_TRUE(fs::is_symlink(Path("options.cfg")));
    EXPECT_EQ(Read(Path("real/options.cfg")), "new");
    EXPECT_EQ(Entries(), (Names{"options.cfg", "real"}));
}

TEST_F(SafeFile, ReadingTellsMissingFromUnreadable) {
    Put(Path("text.cfg"), "a=1\r\n");
    Put(Path("empty.cfg"), "");
    fs::create_directories(dir_ / "folder.cfg");
    struct {
        const char* Name;
        TFileRead Result;
        const char* Bytes;
    } cases[] = {
        {"text.cfg", TFileRead::Read, "a=1\r\n"},
        {"empty.cfg", TFileRead::Read, ""},
        {"missing.cfg", TFileRead::Missing, ""},
        {"missing/deeper.cfg", TFileRead::Missing, ""},
        {"text.cfg/under.cfg", TFileRead::Missing, ""},  // a file is no folder
        {"folder.cfg", TFileRead::Unreadable, ""},
    };
    for (const auto& c : cases) {
        // The stale text shows that the bytes are emptied on every result other than Read.
        std::string bytes = "stale";
        EXPECT_EQ(ReadWholeFile(Path(c.Name), bytes), c.Result) << c.Name;
        EXPECT_EQ(bytes, c.Bytes) << c.Name;
    }
}

TEST_F(SafeFile, SetAsideNeverOverwritesAnEarlierOne) {
    Put(Path("options.cfg"), "first");
    // The first set-aside name is the file name plus .unreadable. A taken name gets a counter from
    // 2 on, and once the file is gone the result is empty text.
    EXPECT_EQ(SetFileAside(Path("options.cfg")), Path("options.cfg.unreadable"));
    Put(Path("options.cfg"), "second");
    EXPECT_EQ(SetFileAside(Path("options.cfg")), Path("options.cfg.unreadable2"));
    EXPECT_EQ(Read(Path("options.cfg.unreadable")), "first");
    EXPECT_EQ(Read(Path("options.cfg.unreadable2")), "second");
    EXPECT_EQ(SetFileAside(Path("options.cfg")), "");  // nothing left to move
    EXPECT_EQ(Entries(), (Names{"options.cfg.unreadable", "options.cfg.unreadable2"}));
}

// The writers of player files on top of it: a save that fails raises, and the old file stays.
TEST_F(SafeFile, XmlAndIniSavesThatFailRaiseAndKeepTheOldFile) {
    Put(Path("Players.dat"), "<PlayersListXML/>");
    TKovParser xml;
    xml.LoadFromText("<PlayersListXML CurrentPlayer=\"1\"><Player Name=\"Ann\"/></PlayersListXML>");
    // The save replaces the placeholder, and reading it back finds one top tag holding one player.
    xml.SaveToFile(Path("Players.dat"));
    TKovParser read;
    read.LoadFromFile(Path("Players.dat"));
    ASSERT_EQ(read.TagCount(), 1);
    EXPECT_EQ(read.TagAt(0)->TagCount(), 1);
    fs::create_directories(dir_ / "busy" / "inside");
    // A folder with content cannot be replaced, so the XML save throws KovException and writes its
    // failure to the test log.
    EXPECT_THROW(xml.SaveToFile(Path("busy")), KovException);
    EXPECT_NE(ReadTestLog().find("[TKovParser.SaveToFile] Can not write file"), std::string::npos);

    TIniFile ini;
    ini.WriteString("Options", "PlayerName", "Ann");
    // The INI save throws std::runtime_error instead, and the folder keeps its content.
    EXPECT_THROW(ini.Save(Path("busy")), std::runtime_error);
    EXPECT_TRUE(fs::is_directory(Path("busy/inside")));
    const Names entries = Entries();
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "busy"), 1);
    // No leftover name contains .tmp.
    for (const std::string& name : entries) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
}

}  // namespace
