/*
 * Implements the placement rules over the level records. Points are hit-tested against frag
 * outlines, a simple type's connections are checked against its layer's occupied neighbours, and a
 * whole piece is tested at the pointer layer by layer. CanPutFishka ties these together, calling
 * FragAt for each component and InspectConnects for its type. A layer's Occupied, OccupiedTypes
 * and OccupiedPieces are parallel lists indexed by the position OccupiedIndex returns.
 * TakePieceFromLayer removes from all three together, and DeleteFishka renumbers the piece indices
 * stored in them.
 */
#include "game/Placement.h"

#include <algorithm>

#include "game/Catalogue.h"

std::string PlacementWarningHint(int32_t warning) {
    if (warning == pwNoPartner) return "WGame_HWarning1";
    if (warning == pwOutsideLayer) return "WGame_HWarning2";
    return {};
}

bool PointInFrag(const TPoints& polygon, int32_t x, int32_t y) {
    const size_t n = polygon.size();
    if (n < 3) return false;
    // The cast turns a negative coordinate such as -1 into 65535, beyond any frag.
    const int64_t px = static_cast<uint16_t>(x);
    const int64_t py = static_cast<uint16_t>(y);
    for (size_t i = 0; i < n; ++i) {
        const TPoint& a = polygon[i];
        const TPoint& b = polygon[(i + 1) % n];
        // The sign of the cross product of edge a→b with a→point tells which side the point lies
        // on. A negative value on any edge puts the point outside; zero, meaning on the edge, does
        // not.
        if ((py - a.Y) * (int64_t(b.X) - a.X) - (px - a.X) * (int64_t(b.Y) - a.Y) < 0) return false;
    }
    return true;
}

int32_t FragAt(const TCatalogue& catalogue, const TLayer& layer, int32_t x, int32_t y) {
    for (int32_t f : layer.Frags) {
        if (f < 0 || static_cast<size_t>(f) >= catalogue.Frags.size()) continue;
        const int32_t ay = FragAnchor(catalogue, f).Y;
        // A cheap band test before the polygon: the point must lie strictly below the anchor and
        // less than 60 pixels under it. For example, anchor y 100 admits y 101 to 159.
        if (!(ay < y && y < ay + 60)) continue;
        if (PointInFrag(FragPolygon(catalogue, f), x, y)) return f;
    }
    return -1;
}

int32_t OccupiedIndex(const TLayer& layer, int32_t frag) {
    auto it = std::find(layer.Occupied.begin(), layer.Occupied.end(), frag);
    return it == layer.Occupied.end() ? -1 : static_cast<int32_t>(it - layer.Occupied.begin());
}

bool IsFragInLayer(const TLayer& layer, int32_t frag) {
    return std::find(layer.Frags.begin(), layer.Frags.end(), frag) != layer.Frags.end();
}

bool TypeHasBorder(const TCatalogue& catalogue, int32_t fishType, int32_t border) {
    if (fishType < 0 || static_cast<size_t>(fishType) >= catalogue.FishkasTypes.size())
        return false;
    // The border is searched for as its decimal text within the name, so a type outside the
    // catalogue has no border at all.
    const std::string digits = std::to_string(border);
    return catalogue.FishkasTypes[static_cast<size_t>(fishType)].Name.find(digits) !=
           std::string::npos;
}

TConnectCheck InspectConnects(const TCatalogue& catalogue, const TLayer& layer, int32_t frag,
                              int32_t fishType) {
    TConnectCheck r;
    TIntegers borders;
    for (const TConnect& c : catalogue.Connects) {
        // Scanning the two sides stops once a failure is recorded; the check after the inner loop
        // then returns it.
        for (int s = 0; s < 2 && r.Ok; ++s) {
            if (c.Sides[static_cast<size_t>(s)].Frag != frag) continue;
            const int32_t b = c.Sides[static_cast<size_t>(s)].Border;
            const int32_t n = c.Sides[static_cast<size_t>(1 - s)].Frag;
            const int32_t nb = c.Sides[static_cast<size_t>(1 - s)].Border;
            borders.push_back(b);
            const bool has = TypeHasBorder(catalogue, fishType, b);
            const int32_t at = OccupiedIndex(layer, n);
            // A free neighbour inside the layer may still be filled later, so it raises nothing.
            // Only an open border towards a frag outside the layer fails.
            if (at < 0) {
                if (has && !IsFragInLayer(layer, n)) {
                    r = {false, pwOutsideLayer, b, false};
                }
                continue;
            }
            const int32_t other = layer.OccupiedTypes[static_cast<size_t>(at)];
            const bool otherHas = TypeHasBorder(catalogue, other, nb);
            // The two cases differ only in OwnConnectionRefused. It is true when this piece
            // reaches out and the neighbour does not answer. It is false when the neighbour
            // reaches in and this piece lacks that border.
            if (has && !otherHas)
                r = {false, pwNoPartner, b, true};
            else if (!has && otherHas)
                r = {false, pwNoPartner, b, false};
        }
        if (!r.Ok) return r;
    }
    if (fishType < 0 || static_cast<size_t>(fishType) >= catalogue.FishkasTypes.size())
        return {false, pwNone, 0, false};
    const std::string& name = catalogue.FishkasTypes[static_cast<size_t>(fishType)].Name;
    if (name == "0") return r;
    // Each digit of the name must be a border with some connection from the frag. For example,
    // "12" on a frag that connects only through border 1 fails, with Border 0.
    for (char ch : name) {
        if (std::find(borders.begin(), borders.end(), ch - '0') == borders.end())
            return {false, pwNoPartner, 0, false};
    }
    return r;
}

TPlacement CanPutFishka(const TCatalogue& catalogue, const TLevel& level, int32_t compType,
                        TPoint mouse) {
    TPlacement out;
    if (compType < 0 || static_cast<size_t>(compType) >= catalogue.CompFishkaTypes.size())
        return out;
    const TComplexFishkaType& type = catalogue.CompFishkaTypes[static_cast<size_t>(compType)];
    // Count is clamped to 0..kMaxComponents before Components is indexed with it.
    const int32_t count = std::clamp(type.Count, 0, kMaxComponents);
    for (size_t li = 0; li < level.Layers.size(); ++li) {
        const TLayer& layer = level.Layers[li];
        if (!layer.Open) continue;
        TPoint topLeft{10000, 10000};
        TIntegers frags(static_cast<size_t>(count), -1);
        bool ok = true;
        for (int32_t j = 0; j < count; ++j) {
            const TFishkaComponent& comp = type.Components[static_cast<size_t>(j)];
            // A single-cell piece tests the pointer itself; a complex piece tests the cross
            // offsets, e.g. component 1 at 27 pixels left.
            const TPoint offset = count == 1 ? TPoint{0, 0} : kCrossOffsets[j % 4];
            const int32_t f = FragAt(catalogue, layer, mouse.X + offset.X,
                                     mouse.Y + offset.Y + layer.Altitude * kAltitudeStep);
            if (f < 0) {
                ok = false;
                break;
            }
            // Two components over the same frag fail the layer, but the loop goes on, still
            // recording that frag and any warnings.
            if (std::find(frags.begin(), frags.begin() + j, f) != frags.begin() + j) ok = false;
            if (OccupiedIndex(layer, f) >= 0) {
                ok = false;
                break;
            }
            const TConnectCheck check = InspectConnects(catalogue, layer, f, comp.FishType);
            if (!check.Ok) {
                ok = false;
                if (check.Warning != pwNone) out.Warning = check.Warning;
                // A connection of this component refused by its neighbour ends the test unless
                // the border joins the piece's own cells (those are checked for the warning).
                if (check.OwnConnectionRefused &&
                    std::find(comp.ConnectedBorders.begin(), comp.ConnectedBorders.end(),
                              check.Border) == comp.ConnectedBorders.end())
                    break;
            }
            // A component that failed the connection test without a refusal still contributes its
            // anchor and its frag.
            const TPoint a = FragAnchor(catalogue, f);
            topLeft = {std::min(topLeft.X, a.X), std::min(topLeft.Y, a.Y)};
            frags[static_cast<size_t>(j)] = f;
        }
        // TopLeft and Frags are overwritten for every layer tried, so a failed test reports those
        // of the last open layer. Warning keeps the latest one raised on any layer.
        out.TopLeft = {static_cast<int16_t>(topLeft.X), static_cast<int16_t>(topLeft.Y)};
        out.Frags = frags;
        if (ok) {
            out.Ok = true;
            out.Layer = static_cast<int32_t>(li);
            return out;
        }
    }
    return out;
}

int32_t TakePieceFromLayer(TLayer& layer, int32_t frag) {
    const int32_t at = OccupiedIndex(layer, frag);
    if (at < 0) return -1;
    const int32_t piece = layer.OccupiedPieces[static_cast<size_t>(at)];
    // Walks backwards so that erasing an entry never shifts one still to be visited; the three
    // lists stay aligned index by index.
    for (size_t i = layer.Occupied.size(); i-- > 0;) {
        if (layer.OccupiedPieces[i] != piece) continue;
        layer.Occupied.erase(layer.Occupied.begin() + static_cast<std::ptrdiff_t>(i));
        layer.OccupiedTypes.erase(layer.OccupiedTypes.begin() + static_cast<std::ptrdiff_t>(i));
        layer.OccupiedPieces.erase(layer.OccupiedPieces.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return piece;
}

bool DeleteFishka(TPlayContext& play, int32_t piece) {
    if (piece < 0 || static_cast<size_t>(piece) >= play.Fishkas.size()) return false;
    play.Fishkas.erase(play.Fishkas.begin() + piece);
    // Indices above the deleted one move down, e.g. deleting 3 turns 5 into 4. Lower indices, -1,
    // and an index equal to it stay as they are.
    auto shift = [piece](int32_t& index) {
        if (index > piece) --index;
    };
    shift(play.DraggedFishka);
    for (int32_t& s : play.Steck) shift(s);
    for (TLayer& layer : play.Level.Layers)
        for (int32_t& p : layer.OccupiedPieces) shift(p);
    return true;
}

int32_t NeededFishInLayerFrag(const TCatalogue& catalogue, const TLayer& layer, int32_t frag) {
    // A border is wanted only when an occupied neighbour's type has the matching border across.
    // For example, neighbours reaching in through this frag's borders 2 and 4 give the name "24".
    if (frag == -1 || OccupiedIndex(layer, frag) >= 0) return 0;
    bool wanted[kBorderCount + 1] = {};
    for (const TConnect& c : catalogue.Connects) {
        for (size_t s = 0; s < 2; ++s) {
            if (c.Sides[s].Frag != frag) continue;
            const int32_t at = OccupiedIndex(layer, c.Sides[1 - s].Frag);
            if (at < 0) continue;
            const int32_t b = c.Sides[s].Border;
            // Borders outside 1..kBorderCount are ignored.
            if (b >= 1 && b <= kBorderCount &&
                TypeHasBorder(catalogue, layer.OccupiedTypes[static_cast<size_t>(at)],
                              c.Sides[1 - s].Border))
                wanted[b] = true;
        }
    }
    std::string name;
    for (int32_t b = 1; b <= kBorderCount; ++b)
        if (wanted[b]) name += static_cast<char>('0' + b);
    return FindFishkaType(catalogue, name.empty() ? "0" : name);
}
