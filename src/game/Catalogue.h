#pragma once
// The piece catalogue: the five binary board and type files, the complex piece types, the
// combinations, the checks that make the catalogue safe to index, and turning a piece type along
// its rotation chain. Plain functions over TCatalogue; the main form's loader
// (game/CatalogueLoad.cpp) fetches the files from the archive and calls them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/GameTypes.h"

class TKovXMLTag;

// Record sizes of the binary files: plain little-endian records without a header.
inline constexpr size_t kFragsTypeRecordSize = 78;
inline constexpr size_t kPointRecordSize = 4;
inline constexpr size_t kFragRecordSize = 22;
inline constexpr size_t kConnectRecordSize = 8;
inline constexpr size_t kFishkaTypeRecordSize = 126;
// Byte offsets inside the records.
inline constexpr size_t kAnchorXOffset = 42;
inline constexpr size_t kAnchorYOffset = 43;
inline constexpr size_t kNextRotateNameOffset = 33;

// Readers of the binary files. Each reads as many whole records as the bytes hold; a trailing
// partial record is ignored. Faults of the data (a name longer than its field) are appended to
// faults when given.
TFragsTypes ReadFragsTypes(std::string_view bytes);
TPoints ReadPoints(std::string_view bytes);
TFrags ReadFrags(std::string_view bytes);
TConnects ReadConnects(std::string_view bytes);
TFishkasTypes ReadFishkasTypes(std::string_view bytes, std::vector<std::string>* faults = nullptr);

// CompFishkaTypes := one entry per simple type, in order (a 1 x 1 piece of one component).
void AddSimpleComplexTypes(TCatalogue& catalogue);
// Appends the "FishkaType" children of root when it is "ComplexFishkaTypes"; any other root adds
// nothing. A "FishIn" without "Frag" or "Type" takes the last value given in the file, and a
// "Type" that names no simple type gives simple type 0.
void AddComplexFishkaTypes(TCatalogue& catalogue, const TKovXMLTag& root);

// The lines of "FishCombinations.dat". A stamp or item with no combination or stamp to go into
// is skipped, with a line in faults.
TFishCombinations ReadFishCombinations(std::string_view text, std::vector<std::string>& faults);

// Index of the first type with exactly this name, -1 if none.
int32_t FindFishkaType(const TCatalogue& catalogue, std::string_view name);
int32_t FindComplexType(const TCatalogue& catalogue, std::string_view name);

// Checks every index the catalogue holds and every rotation chain, and repairs what would let
// later code index out of range: vertex counts above 10 and anchor slots outside the ten are
// cut, unknown frag types and point indices become 0, connects naming a missing frag or a border
// outside 1 .. 6 are dropped, complex types without components (or beyond the 256 a piece can
// name) are dropped, and a type whose chain does not come back to it, names a missing type or
// mixes pieces of different sizes does not turn. Fills RotatePrev and RotateNext. Returns one
// log line per fault (empty for a sound catalogue).
std::vector<std::string> CheckCatalogue(TCatalogue& catalogue);

// The type a piece of the given type becomes when turned one step backwards (the turn of
// RotateFishka) or forwards (to the type its NextRotateName names). A type outside the catalogue
// is returned unchanged.
int32_t RotatedBack(const TCatalogue& catalogue, int32_t type);
int32_t RotatedForward(const TCatalogue& catalogue, int32_t type);

// The frag's anchor, the top-left corner of the pictures drawn on it: x of the point in slot
// AnchorX, y of the point in slot AnchorY.
TPoint FragAnchor(const TCatalogue& catalogue, int32_t frag);
// The frag's outline, VertexCount points clockwise on the screen (so that a point inside lies to
// the right of every edge). An outline of fewer than three points contains nothing.
TPoints FragPolygon(const TCatalogue& catalogue, int32_t frag);

// Catalogue figures for the log and the harness: "Points: n, Frags: n, ...".
std::string CatalogueSummary(const TCatalogue& catalogue, const TFishCombinations& combinations);
