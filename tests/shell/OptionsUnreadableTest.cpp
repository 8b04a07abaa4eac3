/*
 * Checks how option loading and saving cope with an options file in the scratch folder that cannot
 * be read, such as one of zero bytes, a directory in its place, or bytes with an embedded NUL.
 * Each test lays out that file, runs LoadOptions and/or SaveOptions, and then checks four things:
 * the defaults take effect, the old content ends up under "options.cfg.unreadable" (or a numbered
 * name when that one is taken), the log reports the move, and a readable options file is written.
 * SetUp points both the engine and the log configuration at the scratch folder's app path, so
 * files and the log land there.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "data/IniFile.h"
#include "data/KovLog.h"
#include "shell/KovGameEngine.h"
#include "support/Files.h"
#include "support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

// An options file that cannot be read is moved aside with its bytes, never written over.
class UnreadableOptions : public ::testing::Test {
  protected:
    void SetUp() override {
        engine_ = std::make_unique<TKovGameEngine>(*platform_, *clock_, TKovStartOptions{});
        engine_->AppPath = scratch_.AppPath();
        KovLogConfig().AppPath = scratch_.AppPath();
    }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    // Reads in binary mode so embedded NUL bytes come back exactly as written and can be compared
    // with the zeros.
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    TScratchFolder scratch_;
    // Depends on scratch_ being constructed first, which holds because members are initialised in
    // declaration order and scratch_ is declared above.
    const fs::path dir_ = scratch_.Path();
    std::unique_ptr<IKovPlatform> platform_ = CreateHeadlessPlatform();
    std::unique_ptr<IKovClock> clock_ = CreateVirtualClock(16);
    std::unique_ptr<TKovGameEngine> engine_;
};

TEST_F(UnreadableOptions, FileOfZerosIsKeptAsideAndAFreshOneWritten) {
    // What a crash of a writer without the safe rename can leave behind.
    const std::string zeros(300, '\0');
    std::ofstream(Path("options.cfg"), std::ios::binary) << zeros;
    engine_->LoadOptions();
    EXPECT_EQ(engine_->SoundVolume, 100);
    EXPECT_EQ(engine_->PlayerName, "Player");
    // The set-aside copy must hold the same 300 zero bytes, not an emptied or rewritten file.
    EXPECT_EQ(Read(Path("options.cfg.unreadable")), zeros);
    EXPECT_NE(ReadTestLog().find("options.cfg can not be read; it is kept as " +
                                 Path("options.cfg.unreadable")),
              std::string::npos);
    engine_->SoundVolume = 40;
    engine_->SaveOptions();
    TIniFile ini;
    EXPECT_EQ(ini.Load(Path("options.cfg")), TFileRead::Read);
    EXPECT_EQ(ini.ReadInteger("Options", "SoundVolume", 0), 40);
    // A later save writes only options.cfg and leaves the set-aside copy untouched.
    EXPECT_EQ(Read(Path("options.cfg.unreadable")), zeros);
}

TEST_F(UnreadableOptions, SomethingThatIsNoFileIsMovedAsideWhole) {
    fs::create_directories(dir_ / "options.cfg");
    std::ofstream(Path("options.cfg/note.txt")) << "mine";
    engine_->LoadOptions();
    engine_->SaveOptions();
    EXPECT_TRUE(fs::is_regular_file(Path("options.cfg")));
    EXPECT_EQ(Read(Path("options.cfg.unreadable/note.txt")), "mine");
}

TEST_F(UnreadableOptions, EarlierSetAsideFileIsNeverOverwritten) {
    std::ofstream(Path("options.cfg.unreadable")) << "from last week";
    std::ofstream(Path("options.cfg"), std::ios::binary) << std::string("Sound\0Volume", 12);
    engine_->SaveOptions();  // saving reads the file first too
    EXPECT_EQ(Read(Path("options.cfg.unreadable")), "from last week");
    // The first set-aside name is taken, so the new copy gets the suffix "2" and keeps its 12
    // bytes, NUL included.
    EXPECT_EQ(Read(Path("options.cfg.unreadable2")), std::string("Sound\0Volume", 12));
    EXPECT_NE(Read(Path("options.cfg")).find("SoundVolume=100"), std::string::npos);
}

TEST_F(UnreadableOptions, ReadableFileIsNeitherMovedNorLeftWithStrayFiles) {
    std::ofstream(Path("options.cfg")) << "[Options]\r\nSoundVolume=20\r\n";
    engine_->LoadOptions();
    engine_->SaveOptions();
    EXPECT_EQ(engine_->SoundVolume, 20);
    // Only the options file and the log may remain, with no temporary or set-aside files beside
    // them.
    for (const auto& entry : fs::directory_iterator(dir_)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "options.cfg" || name == "ZorvanOne.log") << name;
    }
}

}  // namespace
