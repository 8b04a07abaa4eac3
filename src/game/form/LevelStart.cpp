// Starting a level: the scene's level list, loading a level and its intro (the scene scrolls into
// place, a short pause, then play), and the developer's way in without menus (--play-level).
#include "data/KovLog.h"
#include "data/KovParser.h"
#include "shell/KovGameEngine.h"

namespace {
// The intro scrolls the scene this many pixels per step, one step every kIntroStepTime ms of game
// time (the speed of a display showing 60 frames a second), whatever the frame rate.
constexpr int32_t kIntroStepPixels = 8;
constexpr int32_t kIntroStepTime = 17;

}  // namespace

void TKovGameEngine::LoadScene(int32_t number) {
    KovGuard("Exception error in TKovGameEngine.LoadScene!", [&] {
        if (options_.Scene && DeveloperMode()) number = *options_.Scene;
        const std::string name = "Scene" + std::to_string(number) + ".xml";
        TKovParser parser;
        if (!ReadLevelKeyedXml(name, "Scene", parser)) return;
        const TKovXMLTag* root = parser.TagAt(0);
        if (root->Name != "ZorvanTrip_Scene") {
            WriteLog("Scene " + name + ": the root is not ZorvanTrip_Scene");
            return;
        }
        Game.LevelFiles.clear();
        if (const TKovXMLTag* levels = root->FindTag("Levels"))
            for (const auto& level : levels->Tags) {
                if (level->Name != "Level") continue;
                if (const TKovParserAttribute* file = level->FindAttribute("Name"))
                    Game.LevelFiles.push_back(file->Value);
            }
    });
}

bool TKovGameEngine::StartLevel(int32_t index) {
    return KovGuard("Exception error in TKovGameEngine.StartLevel!", [&] {
        HideGameHints();
        SetInterfaceProperty("WGame_BGenerateFish", "Visible", "false");
        // The scene scrolls on from where the previous level left it.
        Level.ScrollX = Level.ScrollEnd;
        bool loaded = false;
        if (index < 0 || index >= static_cast<int32_t>(Game.LevelFiles.size()))
            WriteLog("Scene " + std::to_string(Game.Scene) + " has no level " +
                     std::to_string(index));
        else
            loaded = LoadLevelFromXML(Game.LevelFiles[static_cast<size_t>(index)]);
        if (!loaded) {
            Game.State = gsTitle;
            // The level's load may have put the title's walking cat away.
            LoadCatSurfaces();
            ShowTitleWindow();
            ChangeMusic("vibe-bgm.mo3", 1000, 1000, 0, 0);
            return false;
        }
        SetInterfaceProperty("WGame_LLevelCount", "Caption",
                             std::to_string(Game.Scene) + " - " + std::to_string(index + 1));
        Game.State = gsLevelIntro;
        // The first step of the scroll comes with the next frame.
        Level.ScrollStartTime = static_cast<int32_t>(FrameNow);
        MakeSceneBack();
        DrawGameStateBackground();
        Game.LevelIndex = index;
        return true;
    });
}

void TKovGameEngine::TickLevelIntro() {
    if (Level.ScrollEnd > Level.ScrollX) {
        // Steps of game time, not frames: a fast display scrolls no faster than a slow one.
        bool moved = false;
        while (Level.ScrollEnd > Level.ScrollX && Due(Level.ScrollStartTime, FrameNow)) {
            Level.ScrollX += kIntroStepPixels;
            Level.ScrollStartTime += kIntroStepTime;
            moved = true;
        }
        if (moved) InvalidateWholeScreen();
        return;
    }
    // The scene has arrived.
    Game.State = gsPlay;
    Level.LastActionTime = static_cast<int32_t>(FrameNow);
    DrawGameStateBackground();
    Level.ScrollX = Level.ScrollEnd;
    Game.State = gsLevelReady;
    CreateGamePlayElemetsEffect(false);
    Game.ReadyTime = static_cast<int32_t>(FrameNow) + kReadyPause;
}

void TKovGameEngine::TickLevelReady() {
    if (!Due(Game.ReadyTime, FrameNow)) return;
    Game.State = gsPlay;
    SetInterfaceProperty("WGame_BGenerateFish", "Visible", "true");
    InvalidateWholeScreen();
    if (TutorialLevel(Game, 0)) {
        // The first level of the game deals two chosen pieces at once.
        NewFishkaInSteck(6, 0, fkNormal);
        NewFishkaInSteck(13, 0, fkNormal);
        Game.TutorialStep = 1;
    } else if (TutorialLevel(Game, 1)) {
        Game.State = gsWindow;
        ShowInterfaceWindow("WHint6");
    } else if (TutorialLevel(Game, 2)) {
        Game.TutorialStep = 1;
        DoNexttutorialStep();
    }
}

void TKovGameEngine::StartCommandLineLevel() {
    if (!options_.PlayLevel || FatalError) return;
    KovGuard("Exception error in TKovGameEngine.StartCommandLineLevel!", [&] {
        const TKovStartOptions::TPlayLevel& play = *options_.PlayLevel;
        WriteLog("Play level " + std::to_string(play.Index) + " of scene " +
                 std::to_string(play.Scene));
        Game.Scene = play.Scene;
        LoadScene(play.Scene);
        // As the map leaves it: the scene picture shows the levels before this one finished.
        Game.LevelIndex = play.Index;
        // The level is started as from the map, which has put the title's pictures away and
        // left only the game window open.
        Game.State = gsMap;
        HideAllInterfaceWindows();
        ShowInterfaceWindow("WGame");
        StartLevel(play.Index);
    });
}
