/*
 * Carries out the bonus and cat-magic choices over TLevel records: the lookups find bonuses by
 * frag, TryBornBonus appends a new TBonus, and the magic helpers return plain lists that the
 * caller turns into effects. Every random choice goes through KovRandom, KovRandomFloat or
 * RandomWeightedIndex, so the number and order of draws in each function decide what a given
 * random sequence yields. Time stamps use -1 for unset, and ShiftPlayTimeStamps leaves those
 * alone.
 */
#include "game/Bonuses.h"

#include <algorithm>

#include "data/KovRandom.h"
#include "data/SFunctions.h"
#include "game/Placement.h"

namespace {
// Row kind - bkFlake describes a kind; BonusKindInfo reaches these rows only for kinds bkFlake ..
// bkBoom, in the order flake, sun, water, boom.
constexpr TBonusKindInfo kBonusKinds[] = {
    {"BonusSignFlake.png", {0, -130}, cmFlake, 1200},
    {"BonusSignSun.png", {-53, 119}, cmPlay, 1200},
    {"BonusSignWater.png", {0, -130}, cmOtrah, 1800},
    {"BonusSignBoom.png", {-70, 100}, cmScared, 1000},
};
}  // namespace

const TBonusKindInfo* BonusKindInfo(int32_t kind) {
    if (kind < bkFlake || kind > bkBoom) return nullptr;
    return &kBonusKinds[kind - bkFlake];
}

bool BonusOnFrag(const TLevel& level, int32_t frag) {
    return std::any_of(level.Bonuses.begin(), level.Bonuses.end(),
                       [frag](const TBonus& b) { return b.Frag == frag; });
}

// The index into level.Bonuses of the first bonus that matches both layer and frag; BonusOnFrag,
// by contrast, ignores the layer.
int32_t BonusAt(const TLevel& level, int32_t layer, int32_t frag) {
    for (size_t i = 0; i < level.Bonuses.size(); ++i)
        if (level.Bonuses[i].Layer == layer && level.Bonuses[i].Frag == frag)
            return static_cast<int32_t>(i);
    return -1;
}

bool TryBornBonus(TLevel& level, double bornProb, int32_t now) {
    // The probability draw comes first, so every call spends one draw even when no weight or free
    // frag exists; a bonus goes on only when the draw is at most bornProb.
    if (KovRandomFloat() > bornProb) return false;
    // The kind is drawn from BonusWeights below, so a try needs at least one positive weight.
    if (level.BonusWeights.empty() ||
        std::none_of(level.BonusWeights.begin(), level.BonusWeights.end(),
                     [](int32_t w) { return w > 0; }))
        return false;
    TIntegers layers, weights;
    for (size_t i = 0; i < level.Layers.size(); ++i) {
        const TLayer& l = level.Layers[i];
        if (!l.Open) continue;
        layers.push_back(static_cast<int32_t>(i));
        // A layer's weight subtracts only frags with a piece and still counts frags holding a
        // bonus, so a chosen layer can turn out full and the try fails at the empty check below: 5
        // frags, 3 occupied and the other 2 carrying bonuses give weight 2 but no free frag.
        weights.push_back(static_cast<int32_t>(l.Frags.size() - l.Occupied.size()));
    }
    // No open layer with a free frag: nowhere to put a sign.
    if (std::none_of(weights.begin(), weights.end(), [](int32_t w) { return w > 0; })) return false;
    const int32_t layer = layers[static_cast<size_t>(RandomWeightedIndex(weights))];
    const TLayer& l = level.Layers[static_cast<size_t>(layer)];
    TIntegers free;
    for (int32_t f : l.Frags)
        if (OccupiedIndex(l, f) < 0 && !BonusOnFrag(level, f)) free.push_back(f);
    if (free.empty()) return false;
    TBonus b;
    b.Layer = layer;
    b.Frag = free[static_cast<size_t>(KovRandom(static_cast<int32_t>(free.size())))];
    // Weight index 0 stands for bkFlake, so BonusWeights lists the kinds in the order of the kind
    // table.
    b.Kind = RandomWeightedIndex(level.BonusWeights) + bkFlake;
    b.BirthTime = now;
    level.Bonuses.push_back(b);
    return true;
}

// The middle control point lies halfway across, at height 20 - y relative to the start, i.e. 20 on
// the board. For example, (100, 300) to (500, 50) gives "(0,0) (200,-280) (400,-250)". The halving
// truncates toward zero.
std::string BonusFlightPath(int32_t x, int32_t y, int32_t targetX, int32_t targetY) {
    return "Set Bezier; Set Timing 0.5; Path (0,0) (" + std::to_string((targetX - x) / 2) + ",-" +
           std::to_string(y - 20) + ") (" + std::to_string(targetX - x) + "," +
           std::to_string(targetY - y) + "); Ending Stop;";
}

// Draws over one value fewer and shifts r up by one from last onward, which skips last without a
// retry: with last 2, r of 0 and 1 stay, and 2 .. 4 become 3 .. 5. A last out of range, including
// -1, draws over all six.
int32_t NextCatMind(int32_t last) {
    if (last < 0 || last >= kCatMagicCount) return KovRandom(kCatMagicCount);
    const int32_t r = KovRandom(kCatMagicCount - 1);
    return r >= last ? r + 1 : r;
}

TIntegers StarMagicPieces(const TCatalogue& catalogue, const TIntegers& steck,
                          const TFishkas& fishkas) {
    TIntegers out;
    const auto n = static_cast<int32_t>(steck.size());
    for (int32_t k = 0; k < n;) {
        const int32_t p = steck[static_cast<size_t>(k)];
        if (p < 0 || static_cast<size_t>(p) >= fishkas.size()) {
            ++k;
            continue;
        }
        const uint8_t type = fishkas[static_cast<size_t>(p)].FishType;
        // A type beyond the catalogue's complex types counts as a single piece.
        const bool complex =
            type < catalogue.CompFishkaTypes.size() && catalogue.CompFishkaTypes[type].Count > 1;
        if (complex) {
            k += 4;
            continue;
        }
        out.push_back(p);
        // With single pieces in every slot, the walk takes slots 0, 3, 4, 7, 8 and so on.
        k += k % 2 == 1 ? 1 : 3;
    }
    return out;
}

// Each target draws its delay and colour before the 0.66 check. That check draws only when there
// are 8 or more targets, so the number of draws depends on the board.
std::vector<TRainDrop> RainDrops(const TLevel& level) {
    struct TTarget {
        int32_t Layer, Frag, Piece;
    };
    std::vector<TTarget> targets;
    for (size_t li = 0; li < level.Layers.size(); ++li) {
        const TLayer& l = level.Layers[li];
        if (!l.Open) continue;
        TIntegers seen;
        // Occupied and OccupiedPieces are read as parallel lists, and only their common length is
        // used.
        const size_t n = std::min(l.Occupied.size(), l.OccupiedPieces.size());
        for (size_t i = 0; i < n; ++i) {
            const int32_t p = l.OccupiedPieces[i];
            // A piece covering several frags of the layer gets one drop, at the first of its frags
            // in Occupied.
            if (std::find(seen.begin(), seen.end(), p) != seen.end()) continue;
            seen.push_back(p);
            targets.push_back({static_cast<int32_t>(li), l.Occupied[i], p});
        }
    }
    // The count covers the distinct pieces of all open layers together, not each layer on its own.
    const bool small = targets.size() < 8;
    std::vector<TRainDrop> drops;
    for (const TTarget& t : targets) {
        TRainDrop d;
        d.Layer = t.Layer;
        d.Frag = t.Frag;
        d.Piece = t.Piece;
        d.Delay = KovRandom(10) * 100;
        d.Colour = KovRandom(2) + 1;
        if (small || KovRandomFloat() < 0.66) drops.push_back(d);
    }
    return drops;
}

std::string RainDropText(const TRainDrop& drop) {
    return std::to_string(drop.Layer) + " " + std::to_string(drop.Frag) + " " +
           std::to_string(drop.Colour);
}

// Adds d to each set stamp. ShiftLevelTimeStamps covers the level's own stamps, and the rest are
// listed here, so a new stamp needs a line here or it will not move with the others.
void ShiftPlayTimeStamps(TPlayContext& play, int32_t d) {
    TGame& game = play.Game;
    TLevel& level = play.Level;
    ShiftLevelTimeStamps(level, d);
    auto shift = [d](int32_t& stamp) {
        if (stamp != -1) stamp += d;
    };
    for (TBonus& b : level.Bonuses) shift(b.BirthTime);
    shift(game.NextBonusCheck);
    shift(level.CatMindTime);
    shift(level.NoNewPieceUntil);
    shift(level.RecolourTime);
    shift(level.FreeDiscardUntil);
    shift(game.Cat.PendingTime);
    for (TFishka& f : play.Fishkas) shift(f.MoveEndTime);
    shift(level.ScrollStartTime);
    shift(level.StepTime);
    shift(game.ReadyTime);
    shift(game.SparkleEnd);
    shift(game.LevelDoneTime);
    shift(game.AlertTime);
    shift(game.DelayedRedrawTime);
    shift(game.DelayedInvalidateTime);
}
