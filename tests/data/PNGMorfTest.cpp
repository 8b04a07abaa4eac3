#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/FileFolder.h"
#include "data/PNGMorf.h"

namespace {

namespace fs = std::filesystem;

class PNGMorfTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() / (std::string("zv_morf_") + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    struct TEntry {
        std::string Name, Bytes;
        uint16_t Kind;
    };
    std::string Make(const std::string& name, const std::vector<TEntry>& entries) {
        auto folder = TFileFolder::CreateNew(Path(name));
        for (const TEntry& e : entries) folder->AddFile(e.Name, e.Kind, TMemoryStream(e.Bytes));
        folder->Save();
        return Path(name);
    }

    fs::path dir_;
};

TEST_F(PNGMorfTest, FirstRunCopiesEveryEntryWithItsNameAndKindIntoNewFolders) {
    std::vector<TEntry> entries = {{"surfaces.dat", "", 0},
                                   {"KovUnicode.xml", "<Font/>", 0},
                                   {"Bomb.ogg", std::string("Og\0gS", 5), 7},
                                   {"Level1.xml", "\x01\x02\x03", 1}};
    std::string source = Make("game.zxc", entries);
    std::string dest = Path("temp/deeper/game.zxc");
    TPNGMorf morf(90);
    morf.AddJob(source, dest);
    morf.RunJobs();

    TFileFolder built(dest);
    EXPECT_TRUE(built.OpenError.empty());
    ASSERT_EQ(built.Count(), static_cast<int32_t>(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(built.EntryName(static_cast<int32_t>(i)), entries[i].Name);
        EXPECT_EQ(built.Dir[i].Kind, entries[i].Kind);
        EXPECT_EQ(built.Fetch(entries[i].Name)->View(), entries[i].Bytes);
    }
}

TEST_F(PNGMorfTest, JobWhoseDestinationExistsDoesNothing) {
    std::string source = Make("game.zxc", {{"a.xml", "new", 0}});
    std::string dest = Make("built.zxc", {{"a.xml", "old", 0}});
    TPNGMorf morf(90);
    morf.AddJob(source, dest);
    morf.RunJobs();
    TFileFolder built(dest);
    EXPECT_EQ(built.Fetch("a.xml")->View(), "old");
}

TEST_F(PNGMorfTest, MissingSourceFailsNamingTheFile) {
    TPNGMorf morf(90);
    morf.AddJob(Path("none.zxc"), Path("temp/game.zxc"));
    try {
        morf.RunJobs();
        ADD_FAILURE();
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), "Can not find file " + Path("none.zxc") + "!");
    }
    EXPECT_FALSE(fs::exists(Path("temp/game.zxc")));
}

TEST_F(PNGMorfTest, DamagedSourceFailsInsteadOfLeavingAnEmptyWorkingArchive) {
    std::ofstream(Path("game.zxc"), std::ios::binary) << "not an archive";
    TPNGMorf morf(90);
    morf.AddJob(Path("game.zxc"), Path("temp/game.zxc"));
    EXPECT_THROW(morf.RunJobs(), EFileFolderError);
    // Nothing was saved, so the next start tries again.
    EXPECT_FALSE(fs::exists(Path("temp/game.zxc")));
}

TEST_F(PNGMorfTest, ProgressCountsEntriesFromZeroToOneHundredPercent) {
    std::vector<std::pair<std::string, int32_t>> seen;
    auto run = [&](const std::vector<TEntry>& entries) {
        seen.clear();
        std::string source = Make("game.zxc", entries);
        fs::remove(Path("out.zxc"));
        TPNGMorf morf(90);
        morf.OnProgress = [&](const std::string& text, int32_t percent) {
            seen.emplace_back(text, percent);
        };
        morf.ConvertArchive(source, Path("out.zxc"));
    };
    run({{"a.xml", "", 0}, {"b.xml", "", 0}, {"c.xml", "", 0}, {"d.xml", "", 0}});
    std::vector<std::pair<std::string, int32_t>> want = {{"Done: 0% ( a.xml)", 0},
                                                         {"Done: 33.33% ( b.xml)", 33},
                                                         {"Done: 66.67% ( c.xml)", 66},
                                                         {"Done: 100% ( d.xml)", 100}};
    EXPECT_EQ(seen, want);
    // A single entry reports nothing.
    run({{"a.xml", "", 0}});
    EXPECT_TRUE(seen.empty());
}

TEST_F(PNGMorfTest, QualityIsClampedAndNamesSplitAtTheFirstDot) {
    EXPECT_EQ(TPNGMorf(150).Quality, 100);
    EXPECT_EQ(TPNGMorf(-3).Quality, 0);
    struct {
        const char* Name;
        const char* Base;
        const char* Suffix;
    } cases[] = {{"Stack.png", "Stack", "png"},
                 {"Cat._JPG", "Cat", "_JPG"},
                 {"a.b.c", "a", "b.c"},
                 {"nodot", "nodot", ""}};
    for (const auto& c : cases) {
        std::string base, suffix;
        TPNGMorf::SplitEntryName(c.Name, base, suffix);
        EXPECT_EQ(base, c.Base);
        EXPECT_EQ(suffix, c.Suffix);
    }
}

}  // namespace
