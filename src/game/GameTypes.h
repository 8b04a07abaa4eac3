#pragma once
// The game's records: the piece catalogue (read once at start), the level being played (TLevel),
// its pieces (TFishka) and the whole game (TGame). The main form owns one of each; tests make
// their own.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/KovTypes.h"
#include "fx/Particles.h"
#include "game/ScreenEffectList.h"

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

// ---- Time stamps ----
// Stamps are tick counts of the game clock; -1 (and for some, 0) means none.
// A stamp is due once it is earlier than the frame's tick count; -1 is therefore always due.
inline bool Due(int32_t stamp, uint32_t now) {
    return stamp < static_cast<int32_t>(now);
}
// A stamp that may be unset (0 or -1) fires only once it is set and due.
inline bool DueIfSet(int32_t stamp, uint32_t now) {
    return stamp > 0 && Due(stamp, now);
}

// ---- The piece catalogue ----

// The outline polygon of a frag has at most this many vertices.
inline constexpr int32_t kMaxFragVertices = 10;
// Components of one piece type.
inline constexpr int32_t kMaxComponents = 16;
// Borders of a frag are numbered 1 .. 6.
inline constexpr int32_t kBorderCount = 6;
// Names stored in the binary type records hold at most this many characters.
inline constexpr size_t kMaxTypeName = 32;

// The shape of a field. Its anchors are slots of a frag's PointIdx: the frag's anchor (the
// top-left corner of every picture drawn on it) takes x from one point and y from the other.
struct TFragsType {
    uint8_t VertexCount = 0;
    uint8_t AnchorX = 0;
    uint8_t AnchorY = 0;
};
using TFragsTypes = std::vector<TFragsType>;

// One field of a board: its shape and the indices into Points of its vertices. The first
// VertexCount of them are the outline, listed clockwise on the screen.
struct TFrag {
    uint8_t FragType = 0;
    std::array<uint16_t, kMaxFragVertices> PointIdx{};
};
using TFrags = std::vector<TFrag>;

struct TConnectSide {
    int16_t Frag = 0;
    uint8_t Border = 0;  // 1 .. 6
};
// Border Sides[0].Border of frag Sides[0].Frag touches border Sides[1].Border of Sides[1].Frag.
struct TConnect {
    std::array<TConnectSide, 2> Sides{};
};
using TConnects = std::vector<TConnect>;

// A simple piece type. Its name lists its connected borders as digits ("13"; "0" for none), so
// its length is the number of connections and the piece's score value.
struct TFishkaType {
    std::string Name;
    std::string NextRotateName;
};
using TFishkasTypes = std::vector<TFishkaType>;

struct TFishkaComponent {
    int32_t FishType = 0;        // index into FishkasTypes
    int32_t Frag = 0;            // the component's cell number from the type file
    TIntegers ConnectedBorders;  // borders joining the other components of the same piece
};

// A piece type as the player lays it: every simple type (same index), then the complex types.
struct TComplexFishkaType {
    std::string Name;
    std::string NextRotateName;
    int32_t Width = 1, Height = 1;  // size in cells
    int32_t Count = 1;              // components in use
    std::string Image;              // base name of the pictures: Image + ".png", "_1.png", "_2.png"
    std::array<TFishkaComponent, kMaxComponents> Components{};
    // Derived at load from the rotation chain: the type one step backwards and forwards. A type
    // whose chain is broken keeps its own index in both, so turning leaves it as it is.
    int32_t RotatePrev = -1;
    int32_t RotateNext = -1;
};
using TCompFishkaTypes = std::vector<TComplexFishkaType>;

// Everything the catalogue files describe. Every index in it is checked at load (see
// CheckCatalogue), so code reading it may index without further checks.
struct TCatalogue {
    TPoints Points;
    TFragsTypes FragsTypes;
    TFrags Frags;
    TConnects Connects;
    TFishkasTypes FishkasTypes;
    TCompFishkaTypes CompFishkaTypes;
};

struct TFishInStamp {
    int32_t X = 0, Y = 0, Type = 0;
};
using TOneStamp = std::vector<TFishInStamp>;
using TFishCombination = std::vector<TOneStamp>;
using TFishCombinations = std::vector<TFishCombination>;

// ---- Pieces ----

enum TFishkaState : int32_t {
    fsNone = 0,
    fsBoard = 1,  // lying on the board
    fsSteck = 2,  // waiting in the stack
    fsHand = 3,   // held by the mouse
};

enum TFishkaKind : uint8_t {
    fkNormal = 0,
    fkBomb = 1,
    fkStar = 2,
};

struct TFishka {
    uint8_t FishType = 0;  // index into CompFishkaTypes
    int32_t X = 0, Y = 0;  // top-left corner of the picture
    int32_t State = fsNone;
    uint8_t Kind = fkNormal;
    int32_t MoveEndTime = -1;  // when the current glide in the stack ends
    int32_t Number = 0;        // colour: 0 normal, 1 yellow, 2 green
    // What laying it on the board earned (a star earns nothing); taking it back costs as much.
    int32_t LaidScore = 0;
};
using TFishkas = std::vector<TFishka>;

// ---- Level ----

struct TLayerLight {
    int32_t Frag = 0;
    int32_t Border = 0;
};

struct TLayer {
    std::string BlockPicture = "CubicColor2.png";
    int32_t Altitude = 0;  // drawn 25 pixels higher per unit
    bool Open = false;
    bool Complete = false;
    TIntegers Frags;
    // Parallel lists, one entry per component lying on the layer, in laying order.
    TIntegers Occupied;
    TIntegers OccupiedTypes;   // simple type (index into FishkasTypes) of the component
    TIntegers OccupiedPieces;  // index into Fishkas

    // Records a piece's cell lying on the frag, keeping the three lists in step.
    void Occupy(int32_t frag, int32_t type, int32_t piece) {
        Occupied.push_back(frag);
        OccupiedTypes.push_back(type);
        OccupiedPieces.push_back(piece);
    }
    TPoints PictureMap;  // (frag, picture index) pairs
    TIntegers FallOffsets, FallSpeeds;
    TIntegers PlateVariants;  // per frag, 0 .. 2
    std::vector<TLayerLight> Lights;
};

enum TBonusKind : int32_t {
    bkFlake = 2,
    bkSun = 3,
    bkWater = 4,
    bkBoom = 5,
};

struct TBonus {
    int32_t Layer = 0;
    int32_t Frag = 0;
    int32_t Kind = bkFlake;
    int32_t BirthTime = -1;
};
using TBonuses = std::vector<TBonus>;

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
    std::vector<std::string> PictureNames;  // pictures of the level's "PictureMap"
    int32_t ScrollEnd = 0;                  // offset at which the scene picture comes to rest
    std::vector<TLayer> Layers;
    TBonuses Bonuses;
    int32_t NewFishkaPeriod = 0;  // ms between new pieces
    // One weight per CompFishkaTypes entry, then the star's and the bomb's.
    TIntegers Weights;
    int32_t DropSectionRegeneration = 3000;
    std::string PlayMusic;
    int32_t NextFishkaTime = -1;    // when the next piece arrives
    bool DiscardCooling = false;    // the discard slot was used and is cooling
    int32_t DiscardReadyTime = -1;  // when the cooling ends
    int32_t FreeDiscardUntil = -1;
    std::vector<std::string> LevelPictures;  // every picture the level needs
    int32_t LevelScore = 0, LevelScoreAtStart = 0;
    int32_t ScrollX = 0;           // current offset of the scene picture
    int32_t ScrollStartTime = -1;  // the intro scroll moves once this time has passed
    int32_t StepTime = -1;
    int32_t FallingLayer = -1;
    int32_t PanDirection = 1;
    TPoints PictureMapOffsets;  // (dx, dy) per picture of "PictureMap"
    int32_t JustOpenedLayer = -1;
    TPoint CatPoint;
    TIntegers ColorWeights;  // normal, yellow, green
    TIntegers BonusWeights;  // Flake, Sun, Water, Boom
    int32_t CatMindTime = -1;
    int32_t NoNewPieceUntil = -1;
    TRect CatRect, CatBubbleRect;
    int32_t LastActionTime = -1;  // the player's last action
    int32_t RecolourTime = -1;
    TScreenEffects LevelEffects;  // the level's background effects
};

// The cat beside the board. Its thought, the magic it offers, is TGame::CatMind, chosen at
// TLevel::CatMindTime.
inline constexpr int32_t kCatMoodCount = 6;
enum TCatMood : int32_t {
    cmIdle = 1,   // the only mood with a thought
    cmFlake = 2,  // reactions to the bonus kinds 2 .. 5
    cmPlay = 3,
    cmOtrah = 4,
    cmScared = 5,
    cmWalk = 6,  // the title
};
struct TCat {
    int32_t CatMood = cmIdle;
    int32_t PrevMood = cmIdle;
    int32_t X = 500, Y = 450;  // scene pixels
    int32_t PendingTime = -1;  // a mood change waiting for this time, -1 none
    int32_t PendingMood = cmIdle;
    bool Hover = false;  // the pointer is over the cat
    // The running effect of each mood (index mood - 1); recreated whenever the mood is entered.
    std::array<std::unique_ptr<TKovParticleEffect>, kCatMoodCount> Moods;
};

// From the scene's arrival at the end of a level's intro to play.
inline constexpr int32_t kReadyPause = 990;

struct TGame {
    int32_t State = gsNone;
    int32_t SavedState = gsNone;          // state to return to when a window over the board closes
    int32_t Mode = 2;                     // 2 Normal, 1 NoLose
    std::vector<std::string> LevelFiles;  // level files of the current scene
    int32_t Score = 0, ScoreAtLevelStart = 0;
    int32_t LevelIndex = 0;
    int32_t LevelsDone = 0;
    int32_t GameStartTime = -1;  // end of start-up; -1 while starting
    bool Danger = false;         // the stack is nearly full
    int32_t AlertTime = -1;
    int32_t PauseStart = -1;  // start of the current pause
    int32_t DelayedRedrawTime = -1, DelayedInvalidateTime = -1;
    int32_t ReadyTime = -1;  // end of the gsLevelReady pause
    TFishCombinations FishCombinations;
    std::vector<std::string> SurfaceNames;  // pictures kept for the whole run
    TSoundEffects SoundEffects;             // timed sounds
    TIntegers WorkWeights;                  // scratch copy of TLevel::Weights
    // Play parameters.
    int32_t FishkaShiftYUp = 0;
    int32_t CheckBornBonusTime = 0;
    int32_t BonusLifeTime = 0;
    double BonusBornProb = 0;
    int32_t NextBonusCheck = -1;
    bool HelpRequested = false;
    bool TutorialLock = false;
    int32_t TutorialStep = 0;
    int32_t Scene = 1;         // 1 .. 12
    int32_t CatMind = -1;      // the magic the cat offers, -1 none
    int32_t LastCatMind = -1;  // the magic it offered last, never offered twice in a row
    bool FullStackWarned = false;
    int32_t SparkleEnd = -1;
    int32_t LevelDoneTime = -1;
    // The layer up to which the finished building is shown after a level; -2 before the first.
    int32_t RevealLayer = -1;
    TCat Cat;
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

// Everything of the game being played: the game, its level, the level's pieces, the stack of
// waiting ones (indices into Fishkas, -1 empty) and the piece in the hand (-1 none). The main
// form owns one; tests and tools make their own.
struct TPlayContext {
    TGame Game;
    TLevel Level;
    TFishkas Fishkas;
    TIntegers Steck;
    int32_t DraggedFishka = -1;
};

// The first scene teaches the game: its levels 0, 1 and 2 are the tutorial's.
inline bool TutorialLevel(const TGame& game, int32_t index) {
    return game.Scene == 1 && game.LevelIndex == index;
}

// Moves the level's running time stamps later by d milliseconds after a pause: the discard
// slot's end of cooling (only while it cools), the next piece's arrival and the last action.
void ShiftLevelTimeStamps(TLevel& level, int32_t d);

// The rules that tie pieces, stack, hand and layers together. Returns one line per broken rule
// (empty when all hold): every stored piece index exists, each piece is in exactly one place
// that matches its State, a layer's three occupation lists run parallel and hold no frag twice,
// and the weight lists have one entry per piece type plus two.
std::vector<std::string> PieceInvariantFaults(const TCatalogue& catalogue,
                                              const TPlayContext& play);
