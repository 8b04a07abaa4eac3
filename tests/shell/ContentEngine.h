#pragma once
// An engine on the headless back end with the virtual clock, set up from the built archive as a
// level needs it (catalogue, play parameters, effects, the stack's pictures), in a scratch folder
// of its own: named by suite, test and process, removed unless the test failed.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "ScratchFolder.h"
#include "data/FileFolder.h"
#include "data/KovCrypt.h"
#include "data/KovLog.h"
#include "game/Stack.h"
#include "platform/Platform.h"
#include "shell/KovGameEngine.h"

class ContentEngine : public ::testing::Test {
  protected:
    std::unique_ptr<IKovPlatform> platform_ = CreateHeadlessPlatform();
    std::unique_ptr<IKovClock> clock_ = CreateVirtualClock(16);
    std::unique_ptr<TKovGameEngine> engine_;
    std::filesystem::path dir_;

    void SetUp() override {
        dir_ = TestScratchFolder();
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "temp");
        KovLogConfig().AppPath = dir_.string() + "/";
        ResetMainLog();
        std::filesystem::copy_file(ZV_GAME_ARCHIVE, dir_ / "temp" / "game.zxc");
        TKovStartOptions options;
        options.Headless = true;
        engine_ = std::make_unique<TKovGameEngine>(*platform_, *clock_, options);
        TKovGameEngine& e = *engine_;
        e.AppPath = dir_.string() + "/";
        e.Folder = std::make_unique<TFileFolder>((dir_ / "temp" / "game.zxc").string());
        e.LevelKey = LevelKey();
        e.SurfEngine = std::make_unique<TSurfEngine>();
        e.SurfEngine->BitCount = 32;
        e.FrameNow = clock_->TickCount();
        e.LoadCatalogue("Romb");
        // The game's own play parameters, so that bonuses are born.
        e.LoadGameParams(
            (std::filesystem::path(ZV_GAME_ARCHIVE).parent_path().parent_path() / "GameParams.xml")
                .string());
        e.LoadGameEffects();
        e.SurfEngine->LoadPNGFromFolder(e.Folder.get(), kSteckMask, kSteckMask);
        // Every picture an effect may be asked to draw, by name.
        for (const char* name : {"FishStar.png", "FishStar_1.png", "FishStar_2.png", "FishBomb.png",
                                 "Stack.png", "DropSection.png"})
            if (e.SurfEngine->FindSurface(name) < 0) {
                TSurface s;
                s.Name = name;
                e.SurfEngine->AddSurface(std::move(s));
            }
    }

    void TearDown() override {
        engine_.reset();
        if (!HasFailure()) std::filesystem::remove_all(dir_);
    }

    // One frame of the game, advanced by the virtual clock.
    void Frame(int32_t steps = 1) {
        for (int32_t i = 0; i < steps; ++i) clock_->BeginFrame();
        engine_->FrameNow = clock_->TickCount();
        engine_->TickTimer(engine_->FrameNow);
    }

    // Loads the scene, starts its level and lets the intro run until play begins.
    bool Start(int32_t scene, int32_t index) {
        TKovGameEngine& e = *engine_;
        e.Game.Scene = scene;
        e.LoadScene(scene);
        if (!e.StartLevel(index)) return false;
        for (int i = 0; i < 400 && e.Game.State != gsPlay; ++i) Frame();
        return e.Game.State == gsPlay;
    }
};
