/*
 * Holds the out-of-line parts of the game records: a printable name per game state, the shift of
 * level time stamps after a pause, and a consistency check over a play context. The check counts,
 * per piece, the stack slots and layer cells that name it. It then compares those counts with the
 * piece's State and its type's component Count, and finally checks the weight lists' lengths
 * against the catalogue.
 */
#include "game/GameTypes.h"

#include <string>

// Values between the named states, such as 6 .. 10, and any other number give "unknown".
const char* GameStateName(int32_t state) {
    switch (state) {
        case gsNone:
            return "gsNone";
        case gsPlay:
            return "gsPlay";
        case gsLevelDone:
            return "gsLevelDone";
        case gsMap:
            return "gsMap";
        case gsWindow:
            return "gsWindow";
        case gsTitle:
            return "gsTitle";
        case gsLevelIntro:
            return "gsLevelIntro";
        case gsLayerFall:
            return "gsLayerFall";
        case gsSceneFinish:
            return "gsSceneFinish";
        case gsLevelReady:
            return "gsLevelReady";
        default:
            return "unknown";
    }
}

void ShiftLevelTimeStamps(TLevel& level, int32_t d) {
    // -1 means "none": shifting it would turn it into a time that is already due.
    auto shift = [d](int32_t& stamp) {
        if (stamp != -1) stamp += d;
    };
    // The discard stamp matters only while DiscardCooling is set; when it is clear the stamp is
    // left as it is.
    if (level.DiscardCooling) shift(level.DiscardReadyTime);
    shift(level.NextFishkaTime);
    shift(level.LastActionTime);
}

std::vector<std::string> PieceInvariantFaults(const TCatalogue& catalogue,
                                              const TPlayContext& play) {
    const TGame& game = play.Game;
    const TLevel& level = play.Level;
    const TFishkas& fishkas = play.Fishkas;
    const TIntegers& steck = play.Steck;
    const int32_t draggedFishka = play.DraggedFishka;
    std::vector<std::string> faults;
    const auto count = static_cast<int32_t>(fishkas.size());
    auto fault = [&faults](const std::string& text) { faults.push_back(text); };
    auto piece = [count](int32_t i) { return i >= 0 && i < count; };

    // Where each piece is found: stack slots, the hand, layers.
    std::vector<int32_t> inSteck(fishkas.size()), onBoard(fishkas.size()),
        layerOf(fishkas.size(), -1);
    // A piece of several components takes one slot per component, so inSteck holds a count, not a
    // flag. Empty slots (-1) are skipped, and an index outside Fishkas is reported but not
    // counted.
    for (size_t slot = 0; slot < steck.size(); ++slot) {
        int32_t p = steck[slot];
        if (p == -1) continue;
        if (!piece(p)) {
            fault("stack slot " + std::to_string(slot) + " holds the missing piece " +
                  std::to_string(p));
            continue;
        }
        ++inSteck[static_cast<size_t>(p)];
    }
    if (draggedFishka != -1 && !piece(draggedFishka))
        fault("the hand holds the missing piece " + std::to_string(draggedFishka));

    for (size_t l = 0; l < level.Layers.size(); ++l) {
        const TLayer& layer = level.Layers[l];
        const std::string name = "layer " + std::to_string(l);
        // A layer whose lists differ is skipped whole. None of its pieces is counted, so each of
        // them is also reported below as being in 0 places unless it is found elsewhere.
        if (layer.Occupied.size() != layer.OccupiedTypes.size() ||
            layer.Occupied.size() != layer.OccupiedPieces.size()) {
            fault(name + ": the occupation lists differ in length");
            continue;
        }
        for (size_t i = 0; i < layer.Occupied.size(); ++i) {
            // Each pair is reported once, from its later entry: a frag listed three times gives
            // three faults (1 against 0, 2 against 0, 2 against 1).
            for (size_t j = 0; j < i; ++j)
                if (layer.Occupied[j] == layer.Occupied[i])
                    fault(name + ": frag " + std::to_string(layer.Occupied[i]) +
                          " is occupied twice");
            int32_t t = layer.OccupiedTypes[i];
            // An unknown simple type is reported, but the piece is still counted, so the bad entry
            // does not also make its piece look missing.
            if (t < 0 || t >= static_cast<int32_t>(catalogue.FishkasTypes.size()))
                fault(name + ": unknown simple type " + std::to_string(t));
            int32_t p = layer.OccupiedPieces[i];
            if (!piece(p)) {
                fault(name + " holds the missing piece " + std::to_string(p));
                continue;
            }
            // layerOf keeps the layer a piece was last seen on. The check expects all components
            // of one piece on a single layer, so a second, different layer is a fault.
            auto& where = layerOf[static_cast<size_t>(p)];
            if (where != -1 && where != static_cast<int32_t>(l))
                fault("piece " + std::to_string(p) + " lies on two layers");
            where = static_cast<int32_t>(l);
            ++onBoard[static_cast<size_t>(p)];
        }
    }

    const auto typeCount = static_cast<int32_t>(catalogue.CompFishkaTypes.size());
    for (int32_t p = 0; p < count; ++p) {
        const TFishka& f = fishkas[static_cast<size_t>(p)];
        const std::string name = "piece " + std::to_string(p);
        // An unknown type keeps cells at 1, so the place checks still run as for a one-cell piece.
        int32_t cells = 1;
        if (f.FishType >= typeCount)
            fault(name + " has the unknown type " + std::to_string(f.FishType));
        else
            cells = catalogue.CompFishkaTypes[f.FishType].Count;
        const auto i = static_cast<size_t>(p);
        const bool held = p == draggedFishka;
        // Example: a two-component piece in two stack slots gives inSteck 2 and places 1. It
        // passes only if its type's Count is 2 and its State is fsSteck. If it were also in the
        // hand, places would be 2 and it would be reported without the state checks.
        const int places = (inSteck[i] > 0) + (onBoard[i] > 0) + (held ? 1 : 0);
        if (places != 1) {
            fault(name + " is in " + std::to_string(places) + " places");
            continue;
        }
        if (inSteck[i] > 0 && (f.State != fsSteck || inSteck[i] != cells))
            fault(name + " waits in " + std::to_string(inSteck[i]) + " stack slots in state " +
                  std::to_string(f.State));
        if (onBoard[i] > 0 && (f.State != fsBoard || onBoard[i] != cells))
            fault(name + " lies on " + std::to_string(onBoard[i]) + " frags in state " +
                  std::to_string(f.State));
        if (held && f.State != fsHand)
            fault(name + " is in the hand in state " + std::to_string(f.State));
    }

    // Before the first level both weight lists are empty.
    const size_t weights = catalogue.CompFishkaTypes.size() + 2;
    // The expected length is one weight per CompFishkaTypes entry plus the star's and the bomb's.
    // Both lists empty passes, but one empty while the other is filled fails.
    if (!(level.Weights.empty() && game.WorkWeights.empty()) &&
        (level.Weights.size() != weights || game.WorkWeights.size() != weights))
        fault("the weight lists have " + std::to_string(level.Weights.size()) + " and " +
              std::to_string(game.WorkWeights.size()) + " entries instead of " +
              std::to_string(weights));
    return faults;
}
