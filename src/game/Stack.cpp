/*
 * Computes the stack's layout and upkeep over a plain list of slots, each holding a piece index or
 * -1 for empty. A four-cell piece can take several slots, and is located by the first one. Slots
 * alternate between two columns by parity, which SlotPosition, ResortSteckSlots,
 * SlotForSinglePiece, BombNeighbours and CountFreeTopSlots all rely on. The functions also cut the
 * weights for the next piece by the types already waiting, and pick a fitting type when the open
 * layers are nearly full.
 */
#include "game/Stack.h"

#include <algorithm>
#include <cmath>

#include "game/Catalogue.h"
#include "game/Placement.h"

TPoint SlotPosition(int32_t slot) {
    // Each pair of slots forms a row 31 right and 25 up from the one below. The odd slot sits 31
    // left and 25 up of its even partner, e.g. slot 2 is at (551, 515) and slot 3 at (520, 490).
    const int32_t row = slot / 2, left = slot % 2;
    return {kSteckOrigin.X + row * 31 - left * 31, kSteckOrigin.Y - row * 25 - left * 25};
}

int32_t PieceCells(const TCatalogue& catalogue, const TFishkas& fishkas, int32_t piece) {
    if (piece < 0 || static_cast<size_t>(piece) >= fishkas.size()) return 1;
    const uint8_t type = fishkas[static_cast<size_t>(piece)].FishType;
    // A Count below 1 still counts as one cell.
    if (type >= catalogue.CompFishkaTypes.size()) return 1;
    return std::max(1, catalogue.CompFishkaTypes[type].Count);
}

TPoint SteckPiecePosition(const TCatalogue& catalogue, const TFishka& piece, int32_t slot) {
    TPoint p = SlotPosition(slot);
    if (piece.FishType < catalogue.CompFishkaTypes.size() &&
        catalogue.CompFishkaTypes[piece.FishType].Count > 1)
        p = {p.X + kComplexSteckOffset.X, p.Y + kComplexSteckOffset.Y};
    return p;
}

bool SteckFull(const TIntegers& steck) {
    // Both conditions are needed: a stack of 16 slots with slot 14 empty is not full.
    return steck.size() >= static_cast<size_t>(kFullSteckSize) && steck[kFullSlot] != -1;
}

bool HoldsSinglePiece(const TCatalogue& catalogue, const TFishkas& fishkas, const TIntegers& steck,
                      int32_t slot) {
    if (slot < 0 || static_cast<size_t>(slot) >= steck.size()) return false;
    const int32_t piece = steck[static_cast<size_t>(slot)];
    return piece != -1 && PieceCells(catalogue, fishkas, piece) == 1;
}

int32_t FirstSlotOf(const TIntegers& steck, int32_t piece) {
    auto it = std::find(steck.begin(), steck.end(), piece);
    return it == steck.end() ? -1 : static_cast<int32_t>(it - steck.begin());
}

void ResortSteckSlots(const TCatalogue& catalogue, const TFishkas& fishkas, TIntegers& steck) {
    // Single pieces fall down their column until nothing moves.
    for (bool moved = true; moved;) {
        moved = false;
        // Slot i+2 is the next slot up in the same column. One pass moves a piece one place down;
        // the outer loop repeats until nothing moves.
        for (size_t i = 0; i + 2 < steck.size(); ++i) {
            if (steck[i] != -1 || !HoldsSinglePiece(catalogue, fishkas, steck, int32_t(i + 2)))
                continue;
            steck[i] = steck[i + 2];
            steck[i + 2] = -1;
            moved = true;
        }
    }
    // Walks from the top down removing empty slots. Each erase shortens the list, so a is pulled
    // back to the new top before use.
    for (int32_t a = static_cast<int32_t>(steck.size()) - 1; a >= 0;) {
        const auto size = static_cast<int32_t>(steck.size());
        if (a >= size) {
            a = size - 1;
            continue;
        }
        if (steck[static_cast<size_t>(a)] != -1) {
            --a;
            continue;
        }
        // Nothing lies above in this column, or a single piece does, so the slot itself can go;
        // the second-highest slot is kept.
        if (a + 2 >= size || HoldsSinglePiece(catalogue, fishkas, steck, a + 2)) {
            // The slots above move down one place each, to the neighbouring place of the zigzag.
            if (a != size - 2) steck.erase(steck.begin() + a);
            --a;
            continue;
        }
        // Above lies an empty slot or a four-cell piece: only a whole empty row may go, so that
        // the columns keep their sides.
        if (a % 2 == 0 && a + 1 < size - 1 && steck[static_cast<size_t>(a + 1)] == -1) {
            steck.erase(steck.begin() + a, steck.begin() + a + 2);
            continue;
        }
        --a;
    }
}

int32_t SlotForSinglePiece(const TIntegers& steck) {
    const auto size = static_cast<int32_t>(steck.size());
    int32_t top = size - 1;
    if (top % 2 == 0) --top;  // the highest odd slot
    int32_t slot = -1;
    // Walks down the odd column while slots are empty. For example, size 6 with slots 5 and 3
    // empty and slot 1 taken gives 3, and an empty list gives 0.
    for (int32_t i = top; i >= 1 && steck[static_cast<size_t>(i)] == -1; i -= 2) slot = i;
    return slot == -1 ? size : slot;
}

TBombPattern BombNeighbours(int32_t slot, int32_t steckSize) {
    TBombPattern out;
    const bool odd = slot % 2 != 0;
    // For example, slot 5 of 8 explodes 7, 3, 2 and 6 and lets 4 vanish, while even slot 4
    // explodes 6, 2, 7 and 3 and lets 5 vanish.
    const int32_t candidates[] = {slot + 2, slot - 2, odd ? slot - 3 : slot + 3,
                                  odd ? slot + 1 : slot - 1};
    for (int32_t s : candidates)
        if (s >= 0 && s < steckSize) out.Exploding.push_back(s);
    const int32_t quiet = odd ? slot - 1 : slot + 1;
    if (quiet >= 0 && quiet < steckSize) out.Vanishing = quiet;
    return out;
}

int32_t CountFreeTopSlots(const TIntegers& steck) {
    int32_t count = 0;
    for (int32_t parity = 0; parity < 2; ++parity) {
        int32_t i = static_cast<int32_t>(steck.size()) - 1;
        // Starts at the highest index of this parity, e.g. size 5 with parity 1 starts at 3.
        if (i >= 0 && i % 2 != parity) --i;
        for (; i >= 0 && steck[static_cast<size_t>(i)] == -1; i -= 2) ++count;
    }
    return count;
}

TIntegers ReducedWeights(const TIntegers& weights, const TFishkas& fishkas,
                         const TIntegers& steck) {
    TIntegers work = weights;
    std::vector<bool> reduced(work.size(), false);
    for (int32_t piece : steck) {
        if (piece < 0 || static_cast<size_t>(piece) >= fishkas.size()) continue;
        const size_t type = fishkas[static_cast<size_t>(piece)].FishType;
        if (type >= work.size() || reduced[type] || work[type] <= 0) continue;
        reduced[type] = true;
        // Under the default rounding mode, a weight of 5 gives 3.5, which becomes 4, and 10 gives
        // 7. The reduced flag stops a second piece of the same type from cutting again.
        work[type] = static_cast<int32_t>(std::lrint(work[type] * 0.7));
    }
    return work;
}

int32_t CloseToFinishHelp(const TCatalogue& catalogue, const TLevel& level, const TFishkas& fishkas,
                          const TIntegers& steck, bool& helpRequested) {
    int32_t free = 0;
    const TLayer* last = nullptr;
    int32_t lastIndex = -1;
    for (size_t i = 0; i < level.Layers.size(); ++i) {
        const TLayer& l = level.Layers[i];
        if (!l.Open) continue;
        free += static_cast<int32_t>(l.Frags.size()) - static_cast<int32_t>(l.Occupied.size());
        // Sums the open layers in index order and gives up as soon as more than two frags are
        // free, unless help was asked for.
        if (free > 2 && !helpRequested) return -1;
        last = &l;
        lastIndex = static_cast<int32_t>(i);
    }
    if (!last || lastIndex < 0) return -1;
    int32_t frag = -1;
    for (int32_t f : last->Frags)
        if (OccupiedIndex(*last, f) < 0) {
            frag = f;
            break;
        }
    // With no free frag in the last open layer, helpRequested stays set.
    if (frag == -1) return -1;
    const int32_t t = NeededFishInLayerFrag(catalogue, *last, frag);
    helpRequested = false;
    if (t < 0) return -1;
    // The type and its turns: a waiting normal piece of any of them already fits.
    TIntegers candidates{t};
    // RotatedForward is followed until it returns to t or repeats a type, so a cycle that skips t
    // cannot loop forever.
    for (int32_t r = RotatedForward(catalogue, t);
         r != t && std::find(candidates.begin(), candidates.end(), r) == candidates.end();
         r = RotatedForward(catalogue, r))
        candidates.push_back(r);
    for (int32_t piece : steck) {
        if (piece < 0 || static_cast<size_t>(piece) >= fishkas.size()) continue;
        const TFishka& f = fishkas[static_cast<size_t>(piece)];
        if (f.Kind == fkNormal &&
            std::find(candidates.begin(), candidates.end(), f.FishType) != candidates.end())
            return -1;
    }
    return t;
}

std::string SteckGlidePath(TPoint from, TPoint to, bool withinSteck) {
    // withinSteck only adds a space before the semicolon. From (10,20) to (30,40) this gives "Set
    // Linear; Set Timing 0.3; Path (10,20) (30,40); Ending Stop;", with "0.3 ;" instead within the
    // stack.
    return std::string("Set Linear; Set Timing 0.3") + (withinSteck ? " ;" : ";") + " Path (" +
           std::to_string(from.X) + "," + std::to_string(from.Y) + ") (" + std::to_string(to.X) +
           "," + std::to_string(to.Y) + "); Ending Stop;";
}
