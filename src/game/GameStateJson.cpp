/*
 * Turns the catalogue, the pieces, the layers and the level's settings into nlohmann JSON for a
 * state dump. Each function reads only what it is given and builds a fresh value, so they may be
 * called in any order. Where an index may point past a list, the entry gets an empty name or -1
 * instead of a read outside it.
 */
#include "game/GameStateJson.h"

using nlohmann::json;

json CatalogueJson(const TCatalogue& c, const TFishCombinations& combinations) {
    json complexTypes = json::array();
    // CompFishkaTypes opens with one entry per simple type, so starting at the simple count lists
    // only the complex types. If there are no more entries than simple types, the loop does not
    // run.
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
        // FishType is an unsigned byte, so only the upper bound needs checking. A type past the
        // catalogue gets an empty name, but its number is still written.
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
    for (const TLayer& l : level.Layers) {
        json occupants = json::array();
        // Each occupant joins the three parallel lists by position. If OccupiedTypes or
        // OccupiedPieces is shorter, the missing value is written as -1 rather than read past the
        // end.
        for (size_t i = 0; i < l.Occupied.size(); ++i)
            occupants.push_back(
                {{"frag", l.Occupied[i]},
                 {"type", i < l.OccupiedTypes.size() ? l.OccupiedTypes[i] : -1},
                 {"piece", i < l.OccupiedPieces.size() ? l.OccupiedPieces[i] : -1}});
        json lights = json::array();
        for (const TLayerLight& light : l.Lights)
            lights.push_back({{"frag", light.Frag}, {"border", light.Border}});
        json pictureMap = json::array();
        // Each PictureMap pair becomes a two-element array [frag, picture index].
        for (const TPoint& p : l.PictureMap) pictureMap.push_back({p.X, p.Y});
        layers.push_back({{"altitude", l.Altitude},
                          {"open", l.Open},
                          {"complete", l.Complete},
                          {"blockPicture", l.BlockPicture},
                          {"frags", l.Frags},
                          {"occupied", l.Occupied},
                          {"occupiedTypes", l.OccupiedTypes},
                          {"occupiedPieces", l.OccupiedPieces},
                          {"occupants", occupants},
                          {"lights", lights},
                          {"pictureMap", pictureMap}});
    }
    return layers;
}

json LevelRecordsJson(const TLevel& level) {
    json bonuses = json::array();
    for (const TBonus& b : level.Bonuses)
        bonuses.push_back(
            {{"layer", b.Layer}, {"frag", b.Frag}, {"kind", b.Kind}, {"birthTime", b.BirthTime}});
    // CatPoint is written as an [x, y] array, in the same form as pictureMap.
    return {{"backPicture", level.BackPicture},
            {"playMusic", level.PlayMusic},
            {"newFishkaPeriod", level.NewFishkaPeriod},
            {"dropSectionRegeneration", level.DropSectionRegeneration},
            {"weights", level.Weights},
            {"colorWeights", level.ColorWeights},
            {"bonusWeights", level.BonusWeights},
            {"bonuses", bonuses},
            {"pictureNames", level.PictureNames},
            {"levelPictures", level.LevelPictures},
            {"catPoint", {level.CatPoint.X, level.CatPoint.Y}},
            {"levelDone", level.LevelDone}};
}
