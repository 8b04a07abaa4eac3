// The way through the game's screens: from the title to the map, from the map into a level, the
// windows over the board, and back to the map or the title when a level ends. Each handler is
// called by a button's script (ExecMethod) and keeps the game's state and its windows in step.
#include <algorithm>

#include "data/KovLog.h"
#include "data/KovRandom.h"
#include "shell/KovGameEngine.h"
#include "ui/KovForms.h"

namespace {
constexpr int32_t kScenes = 12;
const std::string kMapMusic = "vibe-bgm.mo3";
const std::string kTitleAmbience = "SeaShore.ogg";

// The title cat back at its place.
void CatHome(TKovGameEngine& e) {
    e.Game.Cat.X = 500;
    e.Game.Cat.Y = 450;
}

// A new trip starts without the score of the one before.
void ResetScores(TKovGameEngine& e) {
    e.Game.Score = e.Game.ScoreAtLevelStart = 0;
    e.Level.LevelScore = e.Level.LevelScoreAtStart = 0;
    e.UpdateScoreLabel();
}

// The title alone with the high scores over it.
void ShowHighScoresOverTitle(TKovGameEngine& e) {
    e.HideAllInterfaceWindows();
    e.ShowInterfaceWindow("WTitle");
    e.ShowHighScores();
    e.ShowInterfaceWindow("WHighScores");
}
}  // namespace

bool TKovGameEngine::WindowOnStack(const std::string& name) const {
    if (!InterfaceEngine) return false;
    return InterfaceEngine->IsShownForm(
        dynamic_cast<const TKovForm*>(InterfaceEngine->FindObject(name)));
}

std::string TKovGameEngine::LevelCaptionText() const {
    return GetInterfaceProperty("WResource_LLevel", "Caption") + " " + std::to_string(Game.Scene) +
           " - " + std::to_string(Game.LevelIndex + 1);
}

void TKovGameEngine::LoadSceneOfProgress() {
    // A saved or advanced scene beyond the trip, or a level beyond its scene's list, would leave
    // the map with nothing to play.
    const int32_t scene = std::clamp(Game.Scene, 1, kScenes);
    if (scene != Game.Scene) {
        WriteLog("Scene " + std::to_string(Game.Scene) + " does not exist; scene " +
                 std::to_string(scene) + " is played.");
        Game.Scene = scene;
    }
    Game.LevelFiles.clear();
    LoadScene(Game.Scene);
    const int32_t last = std::max<int32_t>(0, static_cast<int32_t>(Game.LevelFiles.size()) - 1);
    if (Game.LevelIndex < 0 || Game.LevelIndex > last) {
        WriteLog("Scene " + std::to_string(Game.Scene) + " has no level " +
                 std::to_string(Game.LevelIndex + 1) + "; level " + std::to_string(last + 1) +
                 " is played.");
        Game.LevelIndex = std::clamp(Game.LevelIndex, 0, last);
    }
}

void TKovGameEngine::ShowMap() {
    Game.State = gsMap;
    HideAllInterfaceWindows();
    ShowInterfaceWindow("WBetweenLevel");
    SetInterfaceProperty("WBetweenLevel_LLevel", "Caption", LevelCaptionText());
    InvalidateWholeScreen();
}

void TKovGameEngine::PlayMapMusic() {
    ChangeMusic(kMapMusic, 1000, 1000, KovRandom(24), 0);
}

void TKovGameEngine::StartTitleAmbience() {
    // Once: a return to the title must not lay a second sea over the first.
    for (const TSoundEffect& e : Game.SoundEffects)
        if (e.Name == kTitleAmbience) return;
    AddSoundEffect(kTitleAmbience, static_cast<int32_t>(FrameNow), 1, 6000, 0, 0);
}

void TKovGameEngine::RestoreLevelStartValues() {
    Game.Score = Game.ScoreAtLevelStart;
    Level.LevelScore = Level.LevelScoreAtStart;
    UpdateScoreLabel();
    SetInterfaceProperty("WGame_LLevelCount", "Caption",
                         std::to_string(Game.Scene) + " - " + std::to_string(Game.LevelIndex + 1));
}

void TKovGameEngine::WTitle_BStartGame_MouseUp() {
    KovGuard("Exception error in TKovGameEngine.WTitle_BStartGame_MouseUp!", [&] {
        if (Game.LevelIndex > 0 || Game.Scene > 1)
            ShowInterfaceWindow("WContinue");
        else
            WContinue_BNewGame_MouseUp();
    });
}

void TKovGameEngine::WContinue_BNewGame_MouseUp() {
    KovGuard("Exception error in TKovGameEngine.WContinue_BNewGame_MouseUp!", [&] {
        Game.Scene = 1;
        Game.LevelIndex = 0;
        LoadSceneOfProgress();
        // A new game starts from nothing: the score of an earlier game is not carried on.
        ResetScores(*this);
        Game.LevelsDone = 0;
        Game.TutorialStep = 1;
        ShowMap();
        ShowInterfaceWindow("WGameMode");
        MakeCatThinkOnMap();
    });
}

void TKovGameEngine::WContinue_BPlaySaved_MouseUp() {
    KovGuard("Exception error in TKovGameEngine.WContinue_BPlaySaved_MouseUp!", [&] {
        LoadSceneOfProgress();
        MakeCatThinkOnMap();
        ShowMap();
    });
}

void TKovGameEngine::WGameMode_Choose(int32_t mode) {
    KovGuard("Exception error in TKovGameEngine.WGameMode_MouseUp!", [&] {
        Game.Mode = mode;
        SavePlayerState();
        MakeCatThinkOnMap();
    });
}

void TKovGameEngine::WBetweenLevel_BPlayGame_MouseUp() {
    KovGuard("Exception error in TKovGameEngine.WBetweenLevel_BPlay_MouseUp!", [&] {
        if (!WindowOnStack("WBetweenLevel")) return;
        if (Game.LevelIndex >= static_cast<int32_t>(Game.LevelFiles.size())) {
            Game.Scene += 1;
            Game.LevelIndex = 0;
            LoadSceneOfProgress();
        }
        if (!StartLevel(Game.LevelIndex)) return;
        HideAllInterfaceWindows();
        ShowInterfaceWindow("WGame");
        InvalidateWholeScreen();
    });
}

void TKovGameEngine::WGame_BHelp_MouseUp() {
    // Help leaves the clock running, and returns to whatever the board was doing.
    Game.SavedState = Game.State;
    Game.State = gsWindow;
    InvalidateWholeScreen();
}

void TKovGameEngine::WHelp_BClose_MouseUp() {
    KovGuard("Exception error in TKovGameEngine.WHelp_BClose_MouseUp!", [&] {
        if (TopWindowName() != "WGame") return;
        // Back to the state the window interrupted (a layer's fall or the intro included).
        if (Game.SavedState != gsNone) Game.State = Game.SavedState;
        InvalidateWholeScreen();
        if (SurfEngine && displayReady_) DrawScene();
    });
}

void TKovGameEngine::WGame_BGenerateFish_MouseUp() {
    KovGuard("Exception error in TKovGameEngine.WGame_BGenerateFish_MouseUp!", [&] {
        if (Game.State != gsPlay) return;
        if (NewFishkaInSteck(-1, -1, 0))
            Level.NextFishkaTime = static_cast<int32_t>(FrameNow) + Level.NewFishkaPeriod;
    });
}

void TKovGameEngine::BackToPlay(int32_t tutorialStep) {
    Game.State = gsPlay;
    DrawGameStateBackground();
    InvalidateWholeScreen();
    if (tutorialStep >= 0) Game.TutorialStep = tutorialStep;
}

void TKovGameEngine::WType_BOK_MouseUp() {
    Game.State = gsPlay;
    DrawGameStateBackground();
    Game.DelayedRedrawTime = static_cast<int32_t>(FrameNow) + 100;
}

void TKovGameEngine::WGameOver_BOk_MouseUp() {
    KovGuard("Exception error in TKovGameEngine.WGameOver_BOk_MouseUp!", [&] {
        // Only from its own window: a script queued twice must not go back twice.
        if (!WindowOnStack("WGameOver") && !WindowOnStack("WAbortLevel")) return;
        RestoreLevelStartValues();
        DrawGameStateBackground();
        ShowMap();
        ChangeCursorType(1);
        PlayMapMusic();
        CatHome(*this);
        MakeCatThinkOnMap();
    });
}

void TKovGameEngine::WLevelComplete_BOk_MouseUp() {
    KovGuard("Exception error in TKovGameEngine.WLevelComplete_BOk_MouseUp!", [&] {
        if (!WindowOnStack("WLevelComplete")) return;
        const int32_t count = static_cast<int32_t>(Game.LevelFiles.size());
        if (Game.LevelIndex < count || Game.Scene < kScenes) {
            if (Game.LevelIndex >= count) {
                Game.Scene += 1;
                Game.LevelIndex = 0;
                LoadSceneOfProgress();
            }
            SaveLevelStartValues();
            SavePlayerState();
            MakeCatThinkOnMap();
            ShowMap();
            PlayMapMusic();
            return;
        }
        // The last level of the last scene.
        Game.State = gsTitle;
        LoadCatSurfaces();
        SetInterfaceProperty("WGameComplete_LYourScoreCount", "Caption",
                             std::to_string(Game.Score));
        // The player's own name is offered for the high scores.
        SetInterfaceProperty("WGameComplete_EName", "Caption", CurrentPlayerName);
        HideAllInterfaceWindows();
        ShowInterfaceWindow("WGameComplete");
    });
}

void TKovGameEngine::WExitToMainMenu_BOk_MouseUp() {
    KovGuard("Exception error in TKovGameEngine.WExitToMainMenu_BOk_MouseUp!", [&] {
        if (!WindowOnStack("WExitToMainMenu")) return;
        // The level is given up: its score, piece in the hand and effects go, and a later
        // Continue starts it again from its beginning.
        RestoreLevelStartValues();
        ClearLevel();
        Game.State = gsTitle;
        CatHome(*this);
        LoadCatSurfaces();
        DrawGameStateBackground();
        ShowTitleWindow();
        ChangeMusic(kMapMusic, 1000, 1000, 0, 0);
        StartTitleAmbience();
        InvalidateWholeScreen();
    });
}

void TKovGameEngine::WGame_BMize_MouseUp() {
    KovGuard("Exception error in TKovGameEngine.WGame_BMize_MouseUp!", [&] {
        if (Game.State == gsPlay) PauseGameTime();
        ChangewindowMode();
    });
}

void TKovGameEngine::WGameComplete_BOk_MouseUp() {
    KovGuard("Exception error in TKovGameEngine.WGameComplete_BOk_MouseUp!", [&] {
        // Only from its own window: a second run would enter the score twice.
        if (!WindowOnStack("WGameComplete")) return;
        std::string name = GetInterfaceProperty("WGameComplete_EName", "Caption");
        if (name.empty()) name = "Player";
        PlayerName = name;
        AddHighScore(name, Game.Score);
        ResetScores(*this);
        Game.LevelIndex = 0;
        Game.LevelsDone = 0;
        Game.Scene = 1;
        SavePlayerState();
        ShowHighScoresOverTitle(*this);
        CatHome(*this);
        PlayMapMusic();
        InvalidateWholeScreen();
    });
}

void TKovGameEngine::WAfterGameComplete_BOk_MouseUp() {
    KovGuard("Exception error in TKovGameEngine.WAfterGameComplete_BOk_MouseUp!", [&] {
        if (!WindowOnStack("WAfterGameComplete")) return;
        ShowHighScoresOverTitle(*this);
        CatHome(*this);
        Game.State = gsTitle;
        LoadCatSurfaces();
        StartTitleAmbience();
        InvalidateWholeScreen();
    });
}
