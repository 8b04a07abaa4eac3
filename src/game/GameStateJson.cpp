#include "game/GameStateJson.h"

using nlohmann::json;

json CatalogueJson(const TCatalogue& c, const TFishCombinations& combinations) {
    json complexTypes = json::array();
    for (size_t i = c.FishkasTypes.size(); i < c.CompFishkaTypes.size(); ++i)
        complexTypes.push_back(c.CompFishkaTypes[i].Name);
    return {
        {"points", c.Points.size()},
        {"fragsTypes", c.FragsTypes.size()},
        {"frags", c.Frags.size()},
        {"connects", c.Connects.size()},
        {"simpleTypes", c.FishkasTypes.size()},
        {"complexTypes", complexTypes},
        {"combinations", combinations.size()},
    };
}

json PiecesJson(const TCatalogue& c, const TFishkas& fishkas) {
    json pieces = json::array();
    for (const TFishka& f : fishkas) {
        const bool known = f.FishType < c.CompFishkaTypes.size();
        pieces.push_back({{"type", f.FishType},
                          {"typeName", known ? c.CompFishkaTypes[f.FishType].Name : std::string()},
                          {"x", f.X},
                          {"y", f.Y},
                          {"state", f.State},
                          {"kind", f.Kind},
                          {"number", f.Number},
                          {"moveEndTime", f.MoveEndTime}});
    }
    return pieces;
}

json LayersJson(const TLevel& level) {
    json layers = json::array();
    for (const TLayer& l : level.Layers)
        layers.push_back({{"altitude", l.Altitude},
                          {"open", l.Open},
                          {"complete", l.Complete},
                          {"frags", l.Frags},
                          {"occupied", l.Occupied},
                          {"occupiedTypes", l.OccupiedTypes},
                          {"occupiedPieces", l.OccupiedPieces}});
    return layers;
}
