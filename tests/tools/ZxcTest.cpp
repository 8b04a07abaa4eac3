/*
 * Drives the zxc command-line tool as a separate process against files in a per-test scratch
 * folder, and checks its archives, listings, extractions, text transforms and error reports. The
 * fixture's Run builds the command line from ZV_ZXC plus the arguments and runs it with the
 * scratch folder as working directory. It keeps stdout and stderr in Out and Err until the next
 * Run overwrites them. Several results are checked twice: through zxc's own commands, and directly
 * through TFileFolder, CryptStream or ScrambleString in-process, so the tool must match the
 * library byte for byte.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/Files.h"
#include "support/RunProgram.h"
#include "support/ScratchFolder.h"

#include "data/FileFolder.h"
#include "data/KovCrypt.h"

namespace {

namespace fs = std::filesystem;

// dir_ is initialised from scratch_, so scratch_ must stay declared before it or dir_ would read
// an unconstructed folder.
class Zxc : public ::testing::Test {
  protected:
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    static std::string Read(const std::string& path) { return ReadWholeFile(path); }
    static void Write(const std::string& path, const std::string& bytes) {
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before the next Run reads it. Binary mode keeps "\r\n" as written.
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // Runs zxc in the test's folder; stdout and stderr are kept in Out and Err.
    int Run(const std::string& args) {
        // The arguments follow a single space, so Run("") passes no arguments at all, which the
        // error test expects to exit with 2.
        TProgramRun run = RunProgram(std::string(ZV_ZXC) + " " + args, dir_);
        Out = std::move(run.Out);
        Err = std::move(run.Err);
        return run.ExitCode;
    }

    std::string Out, Err;
    TScratchFolder scratch_;
    const fs::path dir_ = scratch_.Path();
};

TEST_F(Zxc, CreateListAndExtractRoundTrip) {
    fs::create_directories(dir_ / "src");
    std::string binary;
    // Since 7 is odd, i * 7 cycles through all 256 byte values, zero included, so the round trip
    // must be binary-safe.
    for (int i = 0; i < 3000; ++i) binary += static_cast<char>(i * 7);
    Write(Path("src/surfaces.dat"), "Stack.png\r\n");
    Write(Path("src/Bomb.ogg"), binary);
    Write(Path("src/empty.xml"), "");

    ASSERT_EQ(Run("create game.zxc --dir src"), 0) << Err;
    // The 11 for surfaces.dat is "Stack.png" (9 bytes) plus CR LF; the sizes show that no line
    // ends were converted.
    ASSERT_EQ(Run("list game.zxc"), 0) << Err;
    // Sorted by file name, each with its size and kind.
    EXPECT_EQ(Out,
              "Bomb.ogg                               3000     0\n"
              "empty.xml                                 0     0\n"
              "surfaces.dat                             11     0\n");

    ASSERT_EQ(Run("extract game.zxc --all out"), 0) << Err;
    for (const char* name : {"surfaces.dat", "Bomb.ogg", "empty.xml"})
        EXPECT_EQ(Read(Path(std::string("out/") + name)), Read(Path(std::string("src/") + name)))
            << name;

    // The lookup ignores case, and the file is written under the stored name, Bomb.ogg, in the
    // working folder.
    ASSERT_EQ(Run("extract game.zxc BOMB.OGG"), 0) << Err;  // named as stored
    EXPECT_EQ(Read(Path("Bomb.ogg")), binary);
    // A third argument chooses the output file name.
    ASSERT_EQ(Run("extract game.zxc surfaces.dat copy.txt"), 0) << Err;
    EXPECT_EQ(Read(Path("copy.txt")), "Stack.png\r\n");
    ASSERT_EQ(Run("cat game.zxc Surfaces.Dat"), 0) << Err;
    EXPECT_EQ(Out, "Stack.png\r\n");

    // The same files named one by one give the same archive.
    ASSERT_EQ(Run("create again.zxc src/Bomb.ogg src/empty.xml src/surfaces.dat"), 0) << Err;
    // Equal bytes show that the archive depends only on the files, not on whether they come from
    // --dir or are named one by one.
    EXPECT_EQ(Read(Path("again.zxc")), Read(Path("game.zxc")));
}

TEST_F(Zxc, CreateWithoutFilesWritesAnEmptyArchive) {
    ASSERT_EQ(Run("create empty.zxc"), 0) << Err;
    EXPECT_EQ(Read(Path("empty.zxc")), std::string("\x39\x30\x00\x00\x00\x00\xFF\xFF", 8));
    ASSERT_EQ(Run("list empty.zxc"), 0);
    EXPECT_EQ(Out, "");
}

TEST_F(Zxc, AddKeepsOldEntriesAndRefusesDuplicatesWithoutWriting) {
    Write(Path("a.xml"), "<a/>");
    Write(Path("b.xml"), "<b/>");
    ASSERT_EQ(Run("create game.zxc a.xml"), 0) << Err;
    ASSERT_EQ(Run("add game.zxc b.xml"), 0) << Err;
    // Opens the archive in-process to confirm that add kept the first entry and stored the second.
    TFileFolder folder(Path("game.zxc"));
    ASSERT_EQ(folder.Count(), 2);
    EXPECT_EQ(folder.Fetch("a.xml")->View(), "<a/>");
    EXPECT_EQ(folder.Fetch("b.xml")->View(), "<b/>");

    std::string before = Read(Path("game.zxc"));
    fs::create_directories(dir_ / "other");
    Write(Path("other/A.XML"), "<A/>");
    Write(Path("c.xml"), "<c/>");
    // other/A.XML clashes with the stored a.xml by name regardless of case, so the whole add fails
    // with 2 and c.xml is not added either.
    EXPECT_EQ(Run("add game.zxc c.xml other/A.XML"), 2);
    EXPECT_NE(Err.find("other/A.XML: Cannot add file (dublicate)"), std::string::npos) << Err;
    EXPECT_EQ(Read(Path("game.zxc")), before);
}

TEST_F(Zxc, ErrorsNameTheFileAndTheReasonAndExitWithTwo) {
    Write(Path("junk.zxc"), "not an archive at all");
    Write(Path("a.xml"), "x");
    fs::create_directories(dir_ / "names");
    // 33 letters plus ".xml" make a 37-character entry name.
    Write(Path(std::string("names/") + std::string(33, 'n') + ".xml"), "x");
    struct {
        const char* Args;
        const char* Message;
    } cases[] = {
        {"list missing.zxc", "missing.zxc: no such archive"},
        {"list junk.zxc", "junk.zxc: Cannot open FileFolder (broked label)"},
        {"create x.zxc nothing.xml", "nothing.xml: no such file"},
        {"create x.zxc --dir names", "is longer than 32 characters"},
        {"extract junk.zxc a.xml", "junk.zxc: Cannot open FileFolder (broked label)"},
        {"crypt data nothing.xml out.xml", "nothing.xml: cannot be opened"},
        {"crypt sideways a.xml out.xml", "crypt wants data, level or --key KEY"},
        {"plaintext nothing.xml", "nothing.xml: cannot be opened"},
        {"frobnicate", "unknown command \"frobnicate\""},
        {"list", "wrong number of arguments"},
        {"pair a.png out --quality 9x", "--quality wants a whole number, not \"9x\""},
    };
    // Every failure must exit with 2 and name its cause somewhere in stderr.
    for (const auto& c : cases) {
        EXPECT_EQ(Run(c.Args), 2) << c.Args;
        EXPECT_NE(Err.find(c.Message), std::string::npos) << c.Args << ": " << Err;
    }
    ASSERT_EQ(Run("create game.zxc a.xml"), 0);
    EXPECT_EQ(Run("extract game.zxc b.xml"), 2);
    EXPECT_NE(Err.find("game.zxc: no entry \"b.xml\""), std::string::npos) << Err;
    // The failed "create x.zxc nothing.xml" case must leave no partial archive behind.
    EXPECT_FALSE(fs::exists(Path("x.zxc")));

    EXPECT_EQ(Run("--help"), 0);
    EXPECT_NE(Out.find("zxc extract ARCHIVE --all DIR"), std::string::npos);
    EXPECT_EQ(Run(""), 2);
}

TEST_F(Zxc, ExtractNeverWritesOutsideTheChosenFolder) {
    // The archive is built in-process so that an entry whose name climbs out of the folder can be
    // stored.
    auto folder = TFileFolder::CreateNew(Path("evil.zxc"));
    folder->AddFile("../escaped.xml", 0, TMemoryStream("x"));
    folder->Save();
    EXPECT_EQ(Run("extract evil.zxc --all out"), 2);
    EXPECT_NE(Err.find("\"../escaped.xml\" is not a file name"), std::string::npos) << Err;
    EXPECT_EQ(Run("extract evil.zxc ../escaped.xml"), 2);
    // Neither the parent of the scratch folder nor the scratch folder itself may receive the file.
    EXPECT_FALSE(fs::exists(dir_.parent_path() / "escaped.xml"));
    EXPECT_FALSE(fs::exists(Path("escaped.xml")));
}

TEST_F(Zxc, CryptPlainTextAndScrambleRoundTrip) {
    std::string text = "<Scene>\r\n  <Levels/>\r\n</Scene>\r\n";
    Write(Path("scene.xml"), text);
    // plaintext exits with 0 for plain text and with 1 for the encrypted copy.
    EXPECT_EQ(Run("plaintext scene.xml"), 0);

    ASSERT_EQ(Run("crypt level scene.xml scene.enc"), 0) << Err;
    EXPECT_EQ(Run("plaintext scene.enc"), 1);
    TMemoryStream in(text), out;
    CryptStream(in, out, LevelKey());
    EXPECT_EQ(Read(Path("scene.enc")), out.View());
    // Running level crypt over its own output restores the text, so the transform is its own
    // inverse.
    ASSERT_EQ(Run("crypt level scene.enc scene.dec"), 0) << Err;
    EXPECT_EQ(Read(Path("scene.dec")), text);

    ASSERT_EQ(Run("crypt data scene.xml data.enc"), 0) << Err;
    // --key with the data key decrypts what "crypt data" produced.
    ASSERT_EQ(Run("crypt --key " + DataKey() + " data.enc data.dec"), 0) << Err;
    EXPECT_EQ(Read(Path("data.dec")), text);

    std::string scores = "Name=\"Cat\" Score=\"100\"\r\nName=\"Dog\" Score=\"90\"\r\n";
    Write(Path("scores.txt"), scores);
    ASSERT_EQ(Run("scramble scores.txt scores.scr"), 0) << Err;
    std::string scrambled = Read(Path("scores.scr"));
    EXPECT_EQ(scrambled, ScrambleString(scores));
    ASSERT_EQ(Run("unscramble scores.scr scores.back"), 0) << Err;
    EXPECT_EQ(Read(Path("scores.back")), scores);
}

}  // namespace
