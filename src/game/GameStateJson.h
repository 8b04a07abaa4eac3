#pragma once
// The game's records as JSON for the harness's state dump.
#include <nlohmann/json.hpp>

#include "game/GameTypes.h"

// Counts of the catalogue and the names of its complex types.
nlohmann::json CatalogueJson(const TCatalogue& catalogue, const TFishCombinations& combinations);
// Every piece with its type's name, place and colour.
nlohmann::json PiecesJson(const TCatalogue& catalogue, const TFishkas& fishkas);
// Every layer with its frags, what lies on them, its lights and its falling blocks.
nlohmann::json LayersJson(const TLevel& level);
// What the level file set: pictures, music, the piece period, the weights, and the bonuses.
nlohmann::json LevelRecordsJson(const TLevel& level);
