#pragma once
// Bonus signs on the board and the choices behind the cat's magic: where a bonus is born, which
// magic the cat offers next, which stack pieces the Star magic turns and which board pieces the
// Rain magic colours. Plain functions over the records, on the game's one random generator; the
// main form's operations (game/BonusesEngine.cpp, game/CatMagic.cpp) add effects and sounds.
#include <cstdint>
#include <string>
#include <vector>

#include "data/KovTypes.h"
#include "game/GameTypes.h"

// The cat's magic, TGame::CatMind.
enum TCatMagic : int32_t {
    cmgNone = -1,
    cmgBomb = 0,
    cmgColors = 1,
    cmgDropSection = 2,
    cmgScore = 3,
    cmgStar = 4,
    cmgRain = 5,
};
inline constexpr int32_t kCatMagicCount = 6;
// An offer not taken lapses after this long.
inline constexpr int32_t kCatMindLifetime = 30000;

// A bonus kind's sign, where its flight ends relative to the cat, and the cat's reaction.
struct TBonusKindInfo {
    const char* Sign;
    TPoint TargetOffset;
    int32_t Mood;
    int32_t MoodDelay;
};
// For the kinds 2 .. 5; nullptr outside.
const TBonusKindInfo* BonusKindInfo(int32_t kind);

// A bonus lies on the frag, in any layer.
bool BonusOnFrag(const TLevel& level, int32_t frag);
// The bonus lying on the frag of the layer, -1 if none.
int32_t BonusAt(const TLevel& level, int32_t layer, int32_t frag);

// One try at a new bonus: with probability bornProb (and some bonus weight above 0) a layer is
// chosen among the open ones by their numbers of free frags, and a bonus of a kind chosen by the
// weights lands on one of its free frags that holds no bonus yet, born at now. True when one was
// placed.
bool TryBornBonus(TLevel& level, double bornProb, int32_t now);

// The flight of a collected sign from (x, y) to the target, relative to its start: a curve through
// a point above the board.
std::string BonusFlightPath(int32_t x, int32_t y, int32_t targetX, int32_t targetY);

// The cat's next magic: any of the six, but never last (the one it offered before, -1 none).
int32_t NextCatMind(int32_t last);

// The stack pieces the Star magic turns into stars, walking the slots from 0: past an empty slot
// by 1, a complex piece by 4, a single piece by 1 from an odd slot and by 3 from an even one.
TIntegers StarMagicPieces(const TCatalogue& catalogue, const TIntegers& steck,
                          const TFishkas& fishkas);

// One raindrop of the Rain magic onto a piece lying on an open layer.
struct TRainDrop {
    int32_t Layer = 0, Frag = 0, Piece = 0;
    int32_t Delay = 0;   // 0 .. 900 ms
    int32_t Colour = 1;  // 1 or 2
};
// Every piece lying on an open layer (per layer, each piece once, at its first frag) gets a drop
// with a random delay and colour; on boards of 8 pieces or more each only with probability 0.66.
std::vector<TRainDrop> RainDrops(const TLevel& level);
// The callback text of a raindrop: layer, frag and colour.
std::string RainDropText(const TRainDrop& drop);

// The game's time stamps that a pause must move on as well: the level's (see
// ShiftLevelTimeStamps), the bonuses' birth times, the next bonus check, the cat's offer, the
// magic's stamps, the cat's pending mood change, the pieces' glides in the stack, and the steps
// of the intro, the ready pause, a layer's fall and the finished building's reveal. Unset stamps
// stay unset.
void ShiftPlayTimeStamps(TPlayContext& play, int32_t d);
