#pragma once
// Layers, level completion and score: when a layer is complete and which layer opens next, the
// fall of a completed layer's blocks, the lights that show where an arriving connection must be
// continued, colour groups, and what a piece is worth. Plain functions over the records; the main
// form's operations (game/LayersEngine.cpp) add effects, sounds and redraws.
#include <cstdint>
#include <string>

#include "data/KovTypes.h"
#include "game/GameTypes.h"

// The layer's blocks fall every this many milliseconds.
inline constexpr int32_t kLayerFallStep = 30;
// After the last block lands, the sparkle goes on this long.
inline constexpr int32_t kSparkleAfterFall = 750;
// Points of one piece of a colour group, and of a collected bonus.
inline constexpr int32_t kColorPieceScore = 50;
inline constexpr int32_t kBonusScore = 100;

// Every layer of lower altitude that shares a frag with the layer is complete.
bool AllFragsUnderLayerComplete(const TLevel& level, int32_t layer);

// Every frag of the layer holds a piece.
bool LayerFull(const TLayer& layer);
bool AllLayersComplete(const TLevel& level);

// Closes a full layer: complete, no longer open, its blocks lifted for the fall (offset 500 plus a
// random 0..99, speed a random 0..14 per PictureMap entry).
void CompleteLayer(TLayer& layer);

// Opens the first layer, in order, that is neither open nor complete, lies higher than the
// completed one and stands only on complete layers. At most one opens; returns it, -1 if none.
int32_t OpenNextLayer(TLevel& level, int32_t completed);

// One step of the fall: every lifted block comes down by its speed, which grows by one. Returns
// how many blocks landed in this step; still is set when a block remains in the air.
int32_t StepLayerFall(TLayer& layer, bool& still);

// The free frags of the layer into which an occupied neighbour's connection points, with the
// border of the free frag it arrives at.
std::vector<TLayerLight> LayerLights(const TCatalogue& catalogue, const TLayer& layer);

// The pieces of one colour joined to the piece on frag: neighbour frags of the layer holding a
// piece of the same colour, followed recursively. Empty for a free frag or a piece of colour 0.
// The pieces come in the order they were reached, each once.
TIntegers ColorGroup(const TCatalogue& catalogue, const TLayer& layer, const TFishkas& fishkas,
                     int32_t frag);

// The effect file of the score text of a colour group of n pieces.
std::string ColorBonusScoreFile(int32_t n);

// What laying the piece earns: its components' numbers of connections, summed, times the number
// of its components. 0 for a type outside the catalogue.
int32_t FishkaScore(const TCatalogue& catalogue, const TFishka& piece);

// The picture a piece is drawn with: a star's, a bomb's, or its type's in its colour.
std::string FishkaPictureName(const TCatalogue& catalogue, const TFishka& piece);
