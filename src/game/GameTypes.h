#pragma once
// The game's records: the whole game (TGame) and the level being played (TLevel).
// Fields are added here as the rules that use them are built.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/KovTypes.h"
#include "fx/Particles.h"
#include "shell/ScreenEffects.h"

// Game states; the value selects the per-frame tick and what a frame shows.
enum TGameState : int32_t {
    gsNone = 0,
    gsPlay = 1,
    gsLevelDone = 2,
    gsMap = 3,
    gsWindow = 4,
    gsTitle = 5,
    gsLevelIntro = 11,
    gsLayerFall = 12,
    gsSceneFinish = 13,
    gsLevelReady = 14,
};

const char* GameStateName(int32_t state);

// A timed sound: one-shot, or repeating with optional on/off windows.
struct TSoundEffect {
    std::string Name;
    int32_t StartTime = -1;  // the next moment at which it may play
    uint8_t Repeating = 0;   // 0 one-shot
    int32_t Period = 0;      // repeating: from one playing to the next
    int32_t WorkPeriod = 0;  // length of an on-window; < 1: no windows
    int32_t PausePeriod = 0;
    int32_t WindowStart = -1;  // start of the current on-window
};
using TSoundEffects = std::vector<TSoundEffect>;

struct TLevel {
    bool LevelDone = false;
    std::string BackPicture;
    int32_t ScrollEnd = 0;        // offset at which the scene picture comes to rest
    int32_t NewFishkaPeriod = 0;  // ms between new pieces
    int32_t DropSectionRegeneration = 3000;
    std::string PlayMusic;
    int32_t NextFishkaTime = -1;    // when the next piece arrives
    bool DiscardCooling = false;    // the discard slot was used and is cooling
    int32_t DiscardReadyTime = -1;  // when the cooling ends
    int32_t FreeDiscardUntil = -1;
    int32_t LevelScore = 0, LevelScoreAtStart = 0;
    int32_t ScrollX = 0;           // current offset of the scene picture
    int32_t ScrollStartTime = -1;  // the intro scroll moves once this time has passed
    int32_t StepTime = -1;
    int32_t LastActionTime = -1;  // the player's last action
    TScreenEffects LevelEffects;  // the level's background effects
};

struct TGame {
    int32_t State = gsNone;
    int32_t SavedState = gsNone;  // state to return to when a window over the board closes
    int32_t Mode = 2;             // 2 Normal, 1 NoLose
    int32_t Score = 0, ScoreAtLevelStart = 0;
    int32_t LevelIndex = 0;
    int32_t LevelsDone = 0;
    int32_t GameStartTime = -1;  // end of start-up; -1 while starting
    int32_t PauseStart = -1;     // start of the current pause
    int32_t ReadyTime = -1;      // end of the gsLevelReady pause
    int32_t Scene = 1;           // 1 .. 12
    int32_t TutorialStep = 0;
    std::vector<std::string> SurfaceNames;  // pictures kept for the whole run
    TSoundEffects SoundEffects;             // timed sounds
    // Play parameters.
    int32_t FishkaShiftYUp = 0;
    int32_t CheckBornBonusTime = 0;
    int32_t BonusLifeTime = 0;
    double BonusBornProb = 0;
    // The game's own short-lived effects, drawn over the board.
    TScreenEffects ScreenEffects;
    // Persistent effects, loaded at start-up from the archive entry of the same name: copied for
    // short-lived entries or run for the whole game.
    std::unique_ptr<TKovParticleEffect> BreakFishkaEffect;   // "efBreakFishka.xml"
    std::unique_ptr<TKovParticleEffect> MoveEffect;          // "efMove.xml"
    std::unique_ptr<TKovParticleEffect> ColorBonus1Effect;   // "efColorBonus1.xml"
    std::unique_ptr<TKovParticleEffect> ColorBonus2Effect;   // "efColorBonus2.xml"
    std::unique_ptr<TKovParticleEffect> BlickMoveEffect;     // "efBlickMove.xml"
    std::unique_ptr<TKovParticleEffect> MapEffect;           // "efMap.xml"
    std::unique_ptr<TKovParticleEffect> MapCatEffect;        // "efMapCat.xml"
    std::unique_ptr<TKovParticleEffect> BombMoveEffect;      // "efBombMove.xml"
    std::unique_ptr<TKovParticleEffect> BombEffect;          // "efBomb.xml"
    std::unique_ptr<TKovParticleEffect> FireBallMoveEffect;  // "efFireBallMove.xml"
    std::unique_ptr<TKovParticleEffect> AlphaNulEffect;      // "efAlphaNul.xml"
    std::unique_ptr<TKovParticleEffect> SparkleEffect;       // "efSparkle.xml"
    std::unique_ptr<TKovParticleEffect> ColorRedEffect;      // "efColorRed.xml"
    std::unique_ptr<TKovParticleEffect> DropSectionEffect;   // "efDropSection.xml"
    std::unique_ptr<TKovParticleEffect> TitleEffect;         // "efTitle.xml"
    std::unique_ptr<TKovParticleEffect> CursorEffect;        // the mouse pointer
};

// Moves the level's running time stamps later by d milliseconds after a pause: the discard
// slot's end of cooling (only while it cools), the next piece's arrival and the last action.
void ShiftLevelTimeStamps(TLevel& level, int32_t d);
