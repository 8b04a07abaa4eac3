/*
 * Tests reading and writing options.cfg and reading the game-parameter file. Each test gets an
 * engine whose AppPath is a fresh scratch folder, on a headless platform with a virtual clock.
 * LoadOptions reads options.cfg from that folder and SaveOptions writes it back. The checks then
 * read the written file with TIniFile. PlayParameters reuses the same fixture for LoadGameParams
 * on plain, enciphered, malformed and missing files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "data/IniFile.h"
#include "shell/KovGameEngine.h"
#include "support/Files.h"
#include "support/ScratchFolder.h"

namespace {

class OptionsFile : public ::testing::Test {
  protected:
    void SetUp() override { engine_ = MakeEngine(TKovStartOptions{}); }

    // Tests that need other start options build a second engine here. It shares the same folder,
    // so it reads the same options.cfg.
    std::unique_ptr<TKovGameEngine> MakeEngine(TKovStartOptions options) {
        auto engine = std::make_unique<TKovGameEngine>(*platform_, *clock_, options);
        // The trailing slash is needed because the engine's file names are appended to AppPath.
        engine->AppPath = dir_.string() + "/";
        return engine;
    }
    void Write(const std::string& text) { std::ofstream(dir_ / "options.cfg") << text; }
    std::string Read() { return ReadWholeFile(dir_ / "options.cfg"); }

    TScratchFolder scratch_;
    // Initialised from scratch_, so scratch_ must stay declared above it.
    const std::filesystem::path dir_ = scratch_.Path();
    std::unique_ptr<IKovPlatform> platform_ = CreateHeadlessPlatform();
    std::unique_ptr<IKovClock> clock_ = CreateVirtualClock(16);
    // Declared last, so it is destroyed before the clock and platform its constructor was given.
    std::unique_ptr<TKovGameEngine> engine_;
};

TEST_F(OptionsFile, MissingFileGivesTheDefaultsAndTheFirstSaveWritesTheKeys) {
    engine_->LoadOptions();
    EXPECT_EQ(engine_->FullScreenMode, 0);
    EXPECT_EQ(engine_->WindowModeX, 0);
    EXPECT_EQ(engine_->WindowModeY, 0);
    EXPECT_EQ(engine_->SoundVolume, 100);
    EXPECT_EQ(engine_->MusicVolume, 100);
    EXPECT_EQ(engine_->BitsPerPixel, 32);
    EXPECT_EQ(engine_->PlayerName, "Player");
    engine_->SaveOptions();
    TIniFile ini;
    ini.Load((dir_ / "options.cfg").string());
    // The first save writes the Build key even though no file existed before.
    EXPECT_EQ(ini.ReadString("Version", "Build", ""), "104");
    for (const char* key : {"PlayerName", "SoundVolume", "MusicVolume", "FullScreenMode",
                            "TurnOffHint", "BitsPerPixel", "AnimationImages"})
        EXPECT_TRUE(ini.HasKey("Options", key)) << key;
    // DebugMode is written only when it was read. A fresh file leaves it out.
    EXPECT_FALSE(ini.HasKey("Options", "DebugMode"));
}

TEST_F(OptionsFile, MalformedValuesGiveTheirDefaults) {
    // Traced: "loud" and 250 both give 100, " 16 " is trimmed to 16, "12px" gives 0, and a name
    // with a space is kept whole.
    Write(
        "[Options]\r\nSoundVolume=loud\r\nMusicVolume=250\r\nBitsPerPixel= 16 \r\n"
        "WindowModeX=12px\r\nPlayerName=Ann Lee\r\nFullScreenMode=1\r\n");
    engine_->LoadOptions();
    EXPECT_EQ(engine_->SoundVolume, 100);
    EXPECT_EQ(engine_->MusicVolume, 100);
    EXPECT_EQ(engine_->BitsPerPixel, 16);
    EXPECT_EQ(engine_->WindowModeX, 0);
    EXPECT_EQ(engine_->PlayerName, "Ann Lee");
    EXPECT_EQ(engine_->FullScreenMode, 1);
}

// Keys and sections the engine does not know, and the leading comment line, survive a save. No
// temporary file is left behind.
TEST_F(OptionsFile, SavingKeepsUnknownKeysAndWritesAnimationImagesAsZero) {
    Write(
        "; my settings\r\n[Options]\r\nDebugMode=7\r\nWindowModeX=40\r\nFavourite=blue\r\n"
        "[Extra]\r\nKeep=me\r\n");
    engine_->LoadOptions();
    // A value of -1 is written out as 0, as the check below shows.
    engine_->AnimationImages = -1;  // too little disk space this run
    engine_->SoundVolume = 30;
    engine_->SaveOptions();
    TIniFile ini;
    ini.Load((dir_ / "options.cfg").string());
    EXPECT_EQ(ini.ReadInteger("Options", "AnimationImages", 99), 0);
    EXPECT_EQ(ini.ReadInteger("Options", "SoundVolume", 0), 30);
    EXPECT_EQ(ini.ReadInteger("Options", "DebugMode", 0), 7);
    EXPECT_EQ(ini.ReadInteger("Options", "WindowModeX", 0), 40);
    EXPECT_EQ(ini.ReadString("Options", "Favourite", ""), "blue");
    EXPECT_EQ(ini.ReadString("Extra", "Keep", ""), "me");
    // rfind with position 0 only matches at the start, so this checks that the comment is still
    // the file's first line.
    EXPECT_EQ(Read().rfind("; my settings\r\n", 0), 0u);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "options.cfg.tmp"));
}

TEST_F(OptionsFile, RunOnlyDisplayChoiceIsNotWrittenBack) {
    Write("[Options]\r\nFullScreenMode=1\r\n");
    TKovStartOptions windowed;
    windowed.FullScreen = 0;
    // Start option FullScreen 0 overrides the file's 1 for this run. The save still writes the
    // file's 1.
    auto engine = MakeEngine(windowed);
    engine->LoadOptions();
    EXPECT_EQ(engine->FullScreenMode, 0);
    engine->SaveOptions();
    TIniFile ini;
    ini.Load((dir_ / "options.cfg").string());
    EXPECT_EQ(ini.ReadInteger("Options", "FullScreenMode", -1), 1);
}

}  // namespace

#include "data/KovCrypt.h"
#include "data/KovLog.h"
#include "data/MemoryStream.h"

namespace {

// BonusLifeTime carries a unit suffix, and only its leading number is read.
const char* const kParams =
    "<?xml version=\"1.0\"?>\r\n<GamePlayParams>\r\n  <FishkaShiftYUp>6</FishkaShiftYUp>\r\n"
    "  <BonusBornProb>0.25</BonusBornProb>\r\n  <CheckBornBonusTime>4000</CheckBornBonusTime>\r\n"
    "  <BonusLifeTime>12000ms</BonusLifeTime>\r\n</GamePlayParams>\r\n";

using PlayParameters = OptionsFile;

TEST_F(PlayParameters, PlainAndEncipheredFilesGiveTheSameValues) {
    std::string plainName = (dir_ / "plain.xml").string();
    std::string codedName = (dir_ / "coded.xml").string();
    std::ofstream(plainName, std::ios::binary) << kParams;
    TMemoryStream source{std::string_view(kParams)}, coded;
    CryptStream(source, coded, DataKey());
    // Makes sure the coded file really goes through deciphering and is not read as plain text.
    ASSERT_FALSE(IsPlainText(coded));
    std::ofstream(codedName, std::ios::binary) << coded.View();

    for (const std::string& name : {plainName, codedName}) {
        auto engine = MakeEngine(TKovStartOptions{});
        engine->LoadGameParams(name);
        EXPECT_EQ(engine->Game.FishkaShiftYUp, 6) << name;
        EXPECT_DOUBLE_EQ(engine->Game.BonusBornProb, 0.25) << name;
        EXPECT_EQ(engine->Game.CheckBornBonusTime, 4000) << name;
        EXPECT_EQ(engine->Game.BonusLifeTime, 12000) << name;  // the leading number counts
    }
}

// A decimal comma reads as 0 and replaces the earlier 0.5. A missing file throws nothing and
// leaves values as they were.
TEST_F(PlayParameters, DecimalCommaGivesNoChanceAndMissingFileChangesNothing) {
    std::string name = (dir_ / "comma.xml").string();
    std::ofstream(name) << "<GamePlayParams><BonusBornProb>0,25</BonusBornProb></GamePlayParams>";
    engine_->Game.BonusBornProb = 0.5;
    engine_->LoadGameParams(name);
    EXPECT_EQ(engine_->Game.BonusBornProb, 0.0);
    engine_->LoadGameParams((dir_ / "none.xml").string());
    EXPECT_EQ(engine_->Game.BonusLifeTime, 0);
}

TEST_F(PlayParameters, FileWithoutTagsStopsWithItsMessage) {
    KovLogConfig().AppPath = dir_.string() + "/";
    std::string name = (dir_ / "empty.xml").string();
    std::ofstream(name) << "just words";
    try {
        engine_->LoadGameParams(name);
        FAIL();
    } catch (const KovException& e) {
        // The message is the file name followed directly by the text, with no separator.
        EXPECT_EQ(std::string(e.what()), name + "XML file does not has tags!");
    }
}

}  // namespace
