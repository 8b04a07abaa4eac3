#pragma once
// The placement rules: which frag lies under a point, whether a piece's connections match its
// neighbours, where a piece may be laid, taking a piece back from the board, removing a piece
// record and the simple type that would fit a free frag. Plain functions over the records; the
// main form's operations (game/PlacementEngine.cpp) add sounds, hints and redraws.
#include <cstdint>
#include <string>

#include "data/KovTypes.h"
#include "game/GameTypes.h"

// A layer of altitude a is drawn this many pixels higher per unit, so hit-tests move the
// pointer down by as much.
inline constexpr int32_t kAltitudeStep = 25;
// Highest altitude a layer may have: the board reaches the bottom of the play area up to it.
inline constexpr int32_t kMaxAltitude = 4;

// Offsets of the four cells of a complex piece from the pointer: a cross.
inline constexpr TPoint kCrossOffsets[4] = {{0, -22}, {-27, 0}, {27, 0}, {0, 23}};

// The hint a refused connection explains to a new player.
enum TPlacementWarning : int32_t {
    pwNone = 0,
    pwNoPartner = 1,    // a neighbour does not connect back, or a border has no neighbour frag
    pwOutsideLayer = 2  // a connection points at a frag that is not part of the layer
};
// The hint balloon of a warning ("WGame_HWarning1" ...), empty for none.
std::string PlacementWarningHint(int32_t warning);

// True when the convex polygon (clockwise on the screen) holds the point; a point on an edge is
// inside. The point's coordinates are taken as unsigned 16-bit values, so points left of or above
// the screen lie in no frag. Fewer than three vertices hold nothing.
bool PointInFrag(const TPoints& polygon, int32_t x, int32_t y);

// The first frag of the layer, in its order, whose anchor lies less than 60 pixels above y and
// whose outline holds the point; -1 if none. The caller shifts y by the altitude. Frags outside
// the catalogue are skipped.
int32_t FragAt(const TCatalogue& catalogue, const TLayer& layer, int32_t x, int32_t y);

// Position of frag in the layer's Occupied, -1 when free (a frag outside the layer is free).
int32_t OccupiedIndex(const TLayer& layer, int32_t frag);
bool IsFragInLayer(const TLayer& layer, int32_t frag);
// The simple type has border b: the digit of b occurs in its name.
bool TypeHasBorder(const TCatalogue& catalogue, int32_t fishType, int32_t border);

struct TConnectCheck {
    bool Ok = true;
    int32_t Warning = pwNone;
    // The failing border of the frag, 0 for none or for the rule on the name's borders.
    int32_t Border = 0;
    // The failure was a connection of the piece through Border that its neighbour does not
    // return.
    bool OwnConnectionRefused = false;
};
// The connection test of one simple type (index into FishkasTypes) on one frag of the layer.
TConnectCheck InspectConnects(const TCatalogue& catalogue, const TLayer& layer, int32_t frag,
                              int32_t fishType);

struct TPlacement {
    bool Ok = false;
    TPoint TopLeft{10000, 10000};
    TIntegers Frags;      // per component, the frag under it
    int32_t Layer = -1;   // the accepting layer
    int32_t Warning = 0;  // the last warning raised while testing, pwNone if none
};
// The placement test of a piece of the given type (index into CompFishkaTypes) held at the
// pointer: the first open layer, in layer order, on which every component lies over a free frag
// of its own and every connection matches.
TPlacement CanPutFishka(const TCatalogue& catalogue, const TLevel& level, int32_t compType,
                        TPoint mouse);

// Removes every entry of the piece lying on frag of the layer (all components of a complex
// piece) from the three occupation lists and returns the piece, -1 when the frag is free.
int32_t TakePieceFromLayer(TLayer& layer, int32_t frag);

// Removes the piece record and moves every stored piece index above it down by one: the hand,
// the stack and every layer's OccupiedPieces. The caller clears references to the piece itself
// first. A piece outside the list changes nothing and returns false.
bool DeleteFishka(TPlayContext& play, int32_t piece);

// The simple type that fits a free frag of the layer: the borders through which occupied
// neighbours connect into it, as increasing digits ("0" if none), looked up by name; 0 for -1 or
// an occupied frag, -1 when the catalogue has no such type.
int32_t NeededFishInLayerFrag(const TCatalogue& catalogue, const TLayer& layer, int32_t frag);
