#pragma once
// The stack of waiting pieces: where its slots lie, when it is full, how its gaps close, which
// slots a bomb takes with it, and the weights a new piece is drawn with. Plain functions over the
// records; the main form's operations (game/StackEngine.cpp) add the glides, sounds and redraws.
#include <cstdint>
#include <string>

#include "data/KovTypes.h"
#include "game/GameTypes.h"

// The stack's origin: slot 0's picture lies here, the others climb to the upper right in two
// columns (even slots on the right, odd slots one step up and to the left).
inline constexpr TPoint kSteckOrigin{520, 540};
// A four-cell piece is drawn this far from its first slot's position.
inline constexpr TPoint kComplexSteckOffset{-25, -46};
// The stack is full once it has this many slots and slot kFullSlot holds a piece.
inline constexpr int32_t kFullSteckSize = 16;
inline constexpr int32_t kFullSlot = 14;
// A stack cell for the pointer: its hit mask picture and size.
inline constexpr const char* kSteckMask = "3.png";
inline constexpr int32_t kSteckCellWidth = 46, kSteckCellHeight = 50;
// A glide into or within the stack lasts this long.
inline constexpr int32_t kSteckGlideTime = 300;
// New pieces fly in from this far to the upper right.
inline constexpr TPoint kSteckGlideFrom{200, -184};

// The picture position of slot i.
TPoint SlotPosition(int32_t slot);
// Where a piece whose first slot is slot belongs: a four-cell piece sits above and left of it.
TPoint SteckPiecePosition(const TCatalogue& catalogue, const TFishka& piece, int32_t slot);
bool SteckFull(const TIntegers& steck);
// Cells of a piece's type (1 for a type outside the catalogue).
int32_t PieceCells(const TCatalogue& catalogue, const TFishkas& fishkas, int32_t piece);
// The slot holds a piece of one cell.
bool HoldsSinglePiece(const TCatalogue& catalogue, const TFishkas& fishkas, const TIntegers& steck,
                      int32_t slot);
// The first slot holding the piece, -1 if none.
int32_t FirstSlotOf(const TIntegers& steck, int32_t piece);

// Closes the stack's gaps: single pieces fall down their column, empty slots at the top and empty
// slots under single pieces go, and empty rows under four-cell pieces go whole (so such a piece
// keeps starting at an even slot).
void ResortSteckSlots(const TCatalogue& catalogue, const TFishkas& fishkas, TIntegers& steck);

// The slot a new single piece takes: the lowest free odd slot of the unbroken run of free odd
// slots at the top of the stack; the new slot at the end (the stack's size) when the top odd slot
// is taken or there is none.
int32_t SlotForSinglePiece(const TIntegers& steck);

// The slots a bomb in slot takes with it, in the order they go: first with an explosion each,
// then the one that simply goes. Slots outside the stack are left out.
struct TBombPattern {
    TIntegers Exploding;
    int32_t Vanishing = -1;
};
TBombPattern BombNeighbours(int32_t slot, int32_t steckSize);

// Empty odd slots counted from the top down to the first taken one, plus the same for the even
// slots.
int32_t CountFreeTopSlots(const TIntegers& steck);

// The weights of the next piece's type: the level's, with the weight of each type already waiting
// in the stack cut once to 70 % (rounded halves to even), however many pieces of it wait.
TIntegers ReducedWeights(const TIntegers& weights, const TFishkas& fishkas, const TIntegers& steck);

// The type that would fill the last open layer's first free frag when the open layers have at
// most two free frags left (or help was asked for), unless a normal piece of that type or of one
// of its turns already waits; -1 otherwise. Clears helpRequested once a fitting type was looked
// for.
int32_t CloseToFinishHelp(const TCatalogue& catalogue, const TLevel& level, const TFishkas& fishkas,
                          const TIntegers& steck, bool& helpRequested);

// The glide path of a piece's centre, as the effect's path function reads it.
std::string SteckGlidePath(TPoint from, TPoint to, bool withinSteck);
