/*
 * Pure rules over the level's layers and pieces, with no drawing or sound. Completion runs
 * CompleteLayer on a full layer, then OpenNextLayer to unlock a higher one, then repeated
 * StepLayerFall calls until its blocks have landed. LayerLights and ColorGroup walk the
 * catalogue's connections, mapping each frag to its piece through OccupiedIndex. The score and
 * picture helpers read only the catalogue's piece types.
 */
#include "game/Layers.h"

#include <algorithm>

#include "data/KovRandom.h"
#include "game/Placement.h"

// An out-of-range index gives false. Only incomplete layers strictly below the given one can block
// it, and only through a frag the two layers share.
bool AllFragsUnderLayerComplete(const TLevel& level, int32_t layer) {
    if (layer < 0 || static_cast<size_t>(layer) >= level.Layers.size()) return false;
    const TLayer& top = level.Layers[static_cast<size_t>(layer)];
    for (const TLayer& other : level.Layers) {
        if (&other == &top || other.Complete || other.Altitude >= top.Altitude) continue;
        for (int32_t f : top.Frags)
            if (IsFragInLayer(other, f)) return false;
    }
    return true;
}

bool LayerFull(const TLayer& layer) {
    return layer.Occupied.size() == layer.Frags.size();
}

bool AllLayersComplete(const TLevel& level) {
    return std::all_of(level.Layers.begin(), level.Layers.end(),
                       [](const TLayer& l) { return l.Complete; });
}

// Replaces any earlier fall state with one entry per PictureMap block, so StepLayerFall moves
// every block of the picture map.
void CompleteLayer(TLayer& layer) {
    layer.Complete = true;
    layer.Open = false;
    layer.FallOffsets.clear();
    layer.FallSpeeds.clear();
    for (size_t i = 0; i < layer.PictureMap.size(); ++i) {
        layer.FallOffsets.push_back(500 + KovRandom(100));
        layer.FallSpeeds.push_back(KovRandom(15));
    }
}

// Only layers with altitude above the completed one are tried. Example: after a layer of altitude
// 1 completes, a closed layer of altitude 2 opens once no incomplete lower layer shares its frags.
int32_t OpenNextLayer(TLevel& level, int32_t completed) {
    if (completed < 0 || static_cast<size_t>(completed) >= level.Layers.size()) return -1;
    const int32_t altitude = level.Layers[static_cast<size_t>(completed)].Altitude;
    for (size_t j = 0; j < level.Layers.size(); ++j) {
        TLayer& l = level.Layers[j];
        if (l.Open || l.Complete || l.Altitude <= altitude) continue;
        if (!AllFragsUnderLayerComplete(level, static_cast<int32_t>(j))) continue;
        l.Open = true;
        return static_cast<int32_t>(j);
    }
    return -1;
}

// Blocks accelerate. Offset 500 with speed 3 becomes 497 (speed 4), then 493 (speed 5), and so on.
// A block that reaches 0 is pinned there and skipped afterwards, so it is counted as landed only
// once.
int32_t StepLayerFall(TLayer& layer, bool& still) {
    int32_t landed = 0;
    still = false;
    // Only as many blocks as both lists cover are moved.
    const size_t n = std::min(layer.FallOffsets.size(), layer.FallSpeeds.size());
    for (size_t i = 0; i < n; ++i) {
        int32_t& offset = layer.FallOffsets[i];
        if (offset <= 0) continue;
        offset -= layer.FallSpeeds[i];
        ++layer.FallSpeeds[i];
        if (offset <= 0) {
            offset = 0;
            ++landed;
        } else {
            still = true;
        }
    }
    return landed;
}

// A connection is checked from both ends. A side on the free frag counts only when the occupied
// frag at the other end holds a type that has that side's border.
std::vector<TLayerLight> LayerLights(const TCatalogue& catalogue, const TLayer& layer) {
    std::vector<TLayerLight> lights;
    for (int32_t f : layer.Frags) {
        if (OccupiedIndex(layer, f) >= 0) continue;
        for (const TConnect& c : catalogue.Connects)
            for (size_t s = 0; s < 2; ++s) {
                if (c.Sides[s].Frag != f) continue;
                const TConnectSide& other = c.Sides[1 - s];
                const int32_t at = OccupiedIndex(layer, other.Frag);
                if (at < 0) continue;
                if (TypeHasBorder(catalogue, layer.OccupiedTypes[static_cast<size_t>(at)],
                                  other.Border))
                    lights.push_back({f, c.Sides[s].Border});
            }
    }
    return lights;
}

// Depth-first search over connections. visited holds frags, while pieces holds piece indices.
TIntegers ColorGroup(const TCatalogue& catalogue, const TLayer& layer, const TFishkas& fishkas,
                     int32_t frag) {
    // Maps a frag to its piece index, or -1 when the frag is free or the index falls outside
    // fishkas.
    auto pieceOn = [&](int32_t f) {
        const int32_t at = OccupiedIndex(layer, f);
        if (at < 0) return -1;
        const int32_t p = layer.OccupiedPieces[static_cast<size_t>(at)];
        return p >= 0 && static_cast<size_t>(p) < fishkas.size() ? p : -1;
    };
    const int32_t first = pieceOn(frag);
    if (first < 0) return {};
    const int32_t colour = fishkas[static_cast<size_t>(first)].Number;
    if (colour == 0) return {};

    TIntegers pieces{first}, visited{frag}, todo{frag};
    while (!todo.empty()) {
        const int32_t f = todo.back();
        todo.pop_back();
        for (const TConnect& c : catalogue.Connects)
            for (size_t s = 0; s < 2; ++s) {
                if (c.Sides[s].Frag != f) continue;
                const int32_t n = c.Sides[1 - s].Frag;
                if (std::find(visited.begin(), visited.end(), n) != visited.end()) continue;
                const int32_t p = pieceOn(n);
                if (p < 0 || fishkas[static_cast<size_t>(p)].Number != colour) continue;
                visited.push_back(n);
                todo.push_back(n);
                // Several frags can lead to the same piece index, so a piece is added only once.
                if (std::find(pieces.begin(), pieces.end(), p) == pieces.end()) pieces.push_back(p);
            }
    }
    return pieces;
}

// The suffix is n - 2, capped at 7. Five pieces give "efColorBonusScore3.xml", and nine or more
// give "efColorBonusScore7.xml".
std::string ColorBonusScoreFile(int32_t n) {
    return "efColorBonusScore" + std::to_string(std::min(n - 2, 7)) + ".xml";
}

// Each component adds the length of its simple type's Name, and the sum is multiplied by the
// clamped component count. Names of lengths 2, 2 and 1 give (2+2+1)*3 = 15. Components with an
// unknown simple type add nothing but still count in the multiplier.
int32_t FishkaScore(const TCatalogue& catalogue, const TFishka& piece) {
    if (piece.FishType >= catalogue.CompFishkaTypes.size()) return 0;
    const TComplexFishkaType& t = catalogue.CompFishkaTypes[piece.FishType];
    const int32_t count = std::clamp(t.Count, 0, kMaxComponents);
    int32_t connections = 0;
    for (int32_t j = 0; j < count; ++j) {
        const int32_t simple = t.Components[static_cast<size_t>(j)].FishType;
        if (simple >= 0 && static_cast<size_t>(simple) < catalogue.FishkasTypes.size())
            connections += static_cast<int32_t>(
                catalogue.FishkasTypes[static_cast<size_t>(simple)].Name.size());
    }
    return connections * count;
}

std::string FishkaPictureName(const TCatalogue& catalogue, const TFishka& piece) {
    // The colour suffix appears only for Number above 0. A bomb ignores it.
    const std::string colour = piece.Number > 0 ? "_" + std::to_string(piece.Number) : "";
    if (piece.Kind == fkStar) return "FishStar" + colour + ".png";
    if (piece.Kind == fkBomb) return "FishBomb.png";
    if (piece.FishType >= catalogue.CompFishkaTypes.size()) return {};
    return catalogue.CompFishkaTypes[piece.FishType].Image + colour + ".png";
}
