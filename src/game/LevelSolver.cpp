/*
 * Checks that a level can be finished by filling its layers one at a time, in the order play opens
 * them. SolveLevel takes the first open, incomplete layer of a working copy. A LayerSearch first
 * vets the pieces already lying on that layer, then backtracks over its free frags. The filling is
 * recorded, the layer is marked complete, and at most one higher layer is opened, one whose lower
 * overlapping layers are all complete. It stops at the first layer that cannot be filled; once no
 * open layer is left, it reports any layer that never opened.
 */
#include "game/LevelSolver.h"

#include <algorithm>
#include <map>

#include "game/Placement.h"

// A type counts only if both the catalogue's types and the weights reach its index: 10 types with
// 6 weights test only types 0 to 5.
TIntegers DealableSimpleTypes(const TCatalogue& catalogue, const TLevel& level) {
    TIntegers out;
    for (size_t t = 0; t < catalogue.FishkasTypes.size() && t < level.Weights.size(); ++t)
        if (level.Weights[t] > 0) out.push_back(static_cast<int32_t>(t));
    return out;
}

namespace {

// One connection as seen from a frag: the frag's own border, the frag across, and that frag's
// border.
struct Side {
    int32_t Border, Other, OtherBorder;
};

// Backtracking over the free frags of one layer in frag order.
class LayerSearch {
  public:
    // Splits the layer's frags into those already holding a type and the free ones to search.
    // Every connection is indexed under both of its frags, so Fits can walk a frag's sides
    // directly.
    LayerSearch(const TCatalogue& c, const TLayer& layer, const TIntegers& types, int64_t steps)
        : c_(c), layer_(layer), types_(types), steps_(steps) {
        for (int32_t f : layer.Frags) {
            const int32_t at = OccupiedIndex(layer, f);
            if (at >= 0)
                fixed_[f] = layer.OccupiedTypes[static_cast<size_t>(at)];
            else
                free_.push_back(f);
        }
        for (const TConnect& k : c.Connects)
            for (size_t s = 0; s < 2; ++s)
                sides_[k.Sides[s].Frag].push_back(
                    {k.Sides[s].Border, k.Sides[1 - s].Frag, k.Sides[1 - s].Border});
    }

    // Fills the free frags in free_ order and, on success, appends (frag, type) pairs to out in
    // that order; nothing is appended on failure.
    bool Run(TPoints& out) {
        if (!Step(0)) return false;
        for (size_t i = 0; i < free_.size(); ++i) out.push_back({free_[i], chosen_[free_[i]]});
        return true;
    }

    // A fixed piece that connects out of the layer, or to nobody, can never be matched.
    bool FixedPiecesSound(std::string& why) const {
        // Fixed pieces are checked only against each other: chosen_ is still empty here, and
        // onlyFixed ignores it anyway.
        for (const auto& [f, t] : fixed_)
            if (!Fits(f, t, true)) {
                why = "the piece already lying on frag " + std::to_string(f) + " cannot be matched";
                return false;
            }
        return true;
    }

  private:
    // Type t on frag f against the layer and the neighbours chosen so far (all, when final).
    bool Fits(int32_t f, int32_t t, bool onlyFixed) const {
        const std::string& name = c_.FishkasTypes[static_cast<size_t>(t)].Name;
        TIntegers borders;
        auto it = sides_.find(f);
        if (it != sides_.end())
            for (const Side& s : it->second) {
                borders.push_back(s.Border);
                const bool has = TypeHasBorder(c_, t, s.Border);
                // A border pointing out of the layer must stay closed, since no frag there can
                // connect back.
                if (!IsFragInLayer(layer_, s.Other)) {
                    if (has) return false;
                    continue;
                }
                int32_t other = -1;
                if (auto fx = fixed_.find(s.Other); fx != fixed_.end())
                    other = fx->second;
                else if (!onlyFixed)
                    if (auto ch = chosen_.find(s.Other); ch != chosen_.end()) other = ch->second;
                // A neighbour not yet chosen is left for its own turn. Its own Fits checks this
                // side back once it is placed, so each pair is compared once both ends are known.
                if (other < 0) continue;
                if (has != TypeHasBorder(c_, other, s.OtherBorder)) return false;
            }
        // Every border digit of the name needs some connection from this frag; "0" has none to
        // prove. For example, name "13" needs connections through borders 1 and 3.
        if (name == "0") return true;
        for (char ch : name)
            if (std::find(borders.begin(), borders.end(), ch - '0') == borders.end()) return false;
        return true;
    }

    // Depth-first over free_: tries each dealable type in order on frag i, keeps the first that
    // fits and recurses, and backtracks when a later frag finds none.
    bool Step(size_t i) {
        if (i == free_.size()) return true;
        const int32_t f = free_[i];
        for (int32_t t : types_) {
            // The step budget is shared by the whole search of this layer. Once it runs out, every
            // pending level of the recursion also returns false.
            if (--steps_ < 0) return false;
            if (!Fits(f, t, false)) continue;
            chosen_[f] = t;
            if (Step(i + 1)) return true;
            // Undone so that later tries, and Fits on the following frags, do not see a stale
            // choice.
            chosen_.erase(f);
        }
        return false;
    }

    const TCatalogue& c_;
    const TLayer& layer_;
    const TIntegers& types_;
    int64_t steps_;
    TIntegers free_;
    std::map<int32_t, int32_t> fixed_, chosen_;
    std::map<int32_t, std::vector<Side>> sides_;
};

// True when no other incomplete layer below layer l's altitude shares one of its frags; layers at
// the same or a higher altitude never block it.
bool AllFragsUnderLayerComplete(const std::vector<TLayer>& layers, size_t l) {
    for (size_t m = 0; m < layers.size(); ++m) {
        if (m == l || layers[m].Complete || layers[m].Altitude >= layers[l].Altitude) continue;
        for (int32_t f : layers[l].Frags)
            if (IsFragInLayer(layers[m], f)) return false;
    }
    return true;
}

}  // namespace

TLevelSolution SolveLevel(const TCatalogue& catalogue, const TLevel& level, int64_t searchSteps) {
    TLevelSolution out;
    // Completion and opening are tracked on this copy, leaving the level's own layers untouched.
    std::vector<TLayer> layers = level.Layers;
    const TIntegers types = DealableSimpleTypes(catalogue, level);
    if (layers.empty()) {
        out.Reason = "the level has no layers";
        return out;
    }
    if (types.empty()) {
        out.Reason = "the weights deal no simple piece";
        return out;
    }
    for (;;) {
        size_t i = 0;
        while (i < layers.size() && !(layers[i].Open && !layers[i].Complete)) ++i;
        // No open, incomplete layer is left: either every layer is done or the rest never opened,
        // which the final loop tells apart.
        if (i == layers.size()) break;
        LayerSearch search(catalogue, layers[i], types, searchSteps);
        TLevelSolution::TLayerFill fill;
        fill.Layer = static_cast<int32_t>(i);
        if (!search.FixedPiecesSound(out.Reason) || !search.Run(fill.Pieces)) {
            // A failing Run leaves Reason empty and gets the generic message, which also covers a
            // search that ran out of steps. An unsound fixed piece keeps its own reason, prefixed
            // with the layer index.
            if (out.Reason.empty())
                out.Reason =
                    "layer " + std::to_string(i) + " cannot be filled with the pieces dealt";
            else
                out.Reason = "layer " + std::to_string(i) + ": " + out.Reason;
            return out;
        }
        out.Fills.push_back(fill);
        layers[i].Complete = true;
        layers[i].Open = false;
        // At most one layer opens per completed layer, as in play.
        for (size_t j = 0; j < layers.size(); ++j)
            if (!layers[j].Open && !layers[j].Complete && layers[j].Altitude > layers[i].Altitude &&
                AllFragsUnderLayerComplete(layers, j)) {
                layers[j].Open = true;
                break;
            }
    }
    // A layer still incomplete here was never opened by any completion, so the level cannot be
    // finished.
    for (size_t i = 0; i < layers.size(); ++i)
        if (!layers[i].Complete) {
            out.Reason = "layer " + std::to_string(i) + " never opens";
            return out;
        }
    out.Solved = true;
    return out;
}
