#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/IniFile.h"
#include "shell/KovGameEngine.h"

namespace {

class OptionsFile : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               (std::string("zv_options_") +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        engine_ = MakeEngine(TKovStartOptions{});
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::unique_ptr<TKovGameEngine> MakeEngine(TKovStartOptions options) {
        auto engine = std::make_unique<TKovGameEngine>(*platform_, *clock_, options);
        engine->AppPath = dir_.string() + "/";
        return engine;
    }
    void Write(const std::string& text) { std::ofstream(dir_ / "options.cfg") << text; }
    std::string Read() {
        std::ifstream in(dir_ / "options.cfg", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::filesystem::path dir_;
    std::unique_ptr<IKovPlatform> platform_ = CreateHeadlessPlatform();
    std::unique_ptr<IKovClock> clock_ = CreateVirtualClock(16);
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
    EXPECT_EQ(ini.ReadString("Version", "Build", ""), "104");
    for (const char* key : {"PlayerName", "SoundVolume", "MusicVolume", "FullScreenMode",
                            "TurnOffHint", "BitsPerPixel", "AnimationImages"})
        EXPECT_TRUE(ini.HasKey("Options", key)) << key;
    EXPECT_FALSE(ini.HasKey("Options", "DebugMode"));
}

TEST_F(OptionsFile, MalformedValuesGiveTheirDefaults) {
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

TEST_F(OptionsFile, SavingKeepsUnknownKeysAndWritesAnimationImagesAsZero) {
    Write(
        "; my settings\r\n[Options]\r\nDebugMode=7\r\nWindowModeX=40\r\nFavourite=blue\r\n"
        "[Extra]\r\nKeep=me\r\n");
    engine_->LoadOptions();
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
    EXPECT_EQ(Read().rfind("; my settings\r\n", 0), 0u);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "options.cfg.tmp"));
}

TEST_F(OptionsFile, RunOnlyDisplayChoiceIsNotWrittenBack) {
    Write("[Options]\r\nFullScreenMode=1\r\n");
    TKovStartOptions windowed;
    windowed.FullScreen = 0;
    auto engine = MakeEngine(windowed);
    engine->LoadOptions();
    EXPECT_EQ(engine->FullScreenMode, 0);
    engine->SaveOptions();
    TIniFile ini;
    ini.Load((dir_ / "options.cfg").string());
    EXPECT_EQ(ini.ReadInteger("Options", "FullScreenMode", -1), 1);
}

}  // namespace
