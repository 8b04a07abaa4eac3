#pragma once
// Proves that a level can be finished: layer by layer, in the order the game opens them, every
// free frag gets a simple piece type the level's weights can deal, so that every connection
// meets a neighbour of the same layer that connects back. Such a filling can be laid in any
// order, since each piece then matches every neighbour already lying.
#include <cstdint>
#include <string>
#include <vector>

#include "game/GameTypes.h"

struct TLevelSolution {
    bool Solved = false;
    // Per layer, in the order they were finished: the layer and (frag, simple type) pairs.
    struct TLayerFill {
        int32_t Layer = -1;
        TPoints Pieces;
    };
    std::vector<TLayerFill> Fills;
    std::string Reason;  // why not, when not solved
};

// The simple types (indices into FishkasTypes) the weights can deal: those with a weight above 0.
TIntegers DealableSimpleTypes(const TCatalogue& catalogue, const TLevel& level);

// Works on a copy of the level's layers; stops after searchSteps tries per layer.
TLevelSolution SolveLevel(const TCatalogue& catalogue, const TLevel& level,
                          int64_t searchSteps = 2000000);
