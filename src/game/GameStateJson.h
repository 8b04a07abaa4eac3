#pragma once
// The game's records as JSON for the harness's state dump.
#include <nlohmann/json.hpp>

#include "game/GameTypes.h"

// Counts of the catalogue and the names of its complex types.
nlohmann::json CatalogueJson(const TCatalogue& catalogue, const TFishCombinations& combinations);
// Every piece with its type's name, place and colour.
nlohmann::json PiecesJson(const TCatalogue& catalogue, const TFishkas& fishkas);
// Every layer with its frags and what lies on them.
nlohmann::json LayersJson(const TLevel& level);
