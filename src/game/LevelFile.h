#pragma once
// The level file: the records a level XML builds (layers, pieces already lying, weights, the
// scene picture and the picture map), the checks that keep a bad level out of play, and the
// reset between levels. Plain functions over the records; the main form's LoadLevelFromXML
// (game/LevelLoad.cpp) fetches and deciphers the file, creates the effects and timed sounds the
// file lists and loads the pictures.
#include <cstdint>
#include <string>
#include <vector>

#include "game/GameTypes.h"

class TKovXMLTag;

// The play area that level effects are clipped to.
inline constexpr TRect kLevelEffectBounds{5, 30, 794, 595};
// A new piece arrives at most this often; the progress bar divides the period by 7.
inline constexpr int32_t kMinNewFishkaPeriod = 1000;
// The period of a level that names none when no earlier level set one.
inline constexpr int32_t kDefaultNewFishkaPeriod = 10000;

// An "Effect" of "LevelEffects".
struct TLevelEffectSpec {
    std::string Name, FileName;
    int32_t X = 0, Y = 0;
    bool Visible = true, Scrollable = true;
    int32_t Period = 0;
};
// A "SoundEffect" of "LevelEffects".
struct TLevelSoundSpec {
    std::string Name;
    int32_t Period = 0, WorkPeriod = 0, PausePeriod = 0;
};

// What a level file holds beyond the records: its effects and timed sounds, and the faults the
// checks found. Refused: the level cannot be played.
struct TLevelFileResult {
    std::vector<TLevelEffectSpec> Effects;
    std::vector<TLevelSoundSpec> Sounds;
    std::vector<std::string> Faults;
    bool Refused = false;
};

// The record part of ClearLevel: no pieces, empty stack and hand, weights of the right length
// (all 0), no layers, bonuses, pictures or timed sounds. The effect lists are the caller's.
void ClearLevelRecords(const TCatalogue& catalogue, TPlayContext& play);

// Reads the level under root (the parsed document's first tag) into the cleared records. A root
// other than "ZorvanTrip_Level" leaves the level empty. Raises KovException with the messages of
// the level file (an inner one for the tag, then the outer one). now stamps NextFishkaTime. Then
// checks the level (CheckLevel) and adds its faults to the result.
TLevelFileResult ReadLevel(const TCatalogue& catalogue, const TKovXMLTag& root,
                           const std::string& fileName, uint32_t now, TLevel& level,
                           TFishkas& fishkas);

// The faults of a level that would break the game later. Values with a safe meaning are clamped
// (a missing or tiny piece period, missing colour weights, negative weights, a layer's frags out
// of order or twice); a level without any piece or colour weight, or with frags, pieces or
// pictures outside the catalogue or their layer, is refused. One line per fault, naming the file.
void CheckLevel(const TCatalogue& catalogue, const std::string& fileName, TLevel& level,
                TFishkas& fishkas, TLevelFileResult& result);

// The rectangles in which a click reaches the cat and the picture of the magic it offers.
void SetCatRects(TLevel& level);
