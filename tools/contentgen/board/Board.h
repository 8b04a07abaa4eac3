// The board geometry and the piece set, built from a short description (content/catalogue/):
// flat-topped hexagonal fields in columns, every second column half a field lower; simple piece
// types for every set of borders; cross-shaped complex pieces of four cells.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zv::board {

class DescriptionError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The four cells of a cross, in the order the placement rules give their offsets from the
// pointer: top (0,-22), left (-27,0), right (27,0), bottom (0,23).
enum Cell { kTop = 0, kLeft = 1, kRight = 2, kBottom = 3 };
inline constexpr int kCells = 4;

// Borders are numbered 1 to 6 clockwise from the top edge.
inline constexpr int kBorders = 6;
int OppositeBorder(int border);
// One sixth of a turn clockwise.
int TurnedBorder(int border);

struct ComplexSpec {
    std::string name;
    std::string turned;                     // the piece turned half round; empty: looks the same
    std::vector<std::array<int, 2>> links;  // pairs of cells joined inside the piece
    std::vector<std::array<int, 2>> outs;   // (cell, border) connections through the outline
    int line = 0;
};

struct Description {
    std::string path;
    std::string prefix = "Romb";
    int width = 54, height = 46;  // of a field's box
    int columnStep = 40;          // from one column to the next
    int left = 13, top = 30;      // anchor of the first field
    int columns = 19, halfRows = 30;
    std::vector<std::string> firstTypes;  // simple types at the head of the type file
    std::vector<ComplexSpec> complexes;
};

Description ParseDescription(std::string_view text, const std::string& path);
Description LoadDescription(const std::string& path);

struct Point {
    int x = 0, y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// The outline of a field relative to its anchor (the top-left of its box), clockwise from the
// top-left corner: vertex b-1 to vertex b is border b.
std::array<Point, 6> HexOutline(const Description& d);
// Where the cells of a cross lie relative to the piece's top-left (the left cell's anchor moved
// up by half a field).
std::array<Point, kCells> CellOffsets(const Description& d);

struct Frag {
    int column = 0, halfRow = 0;
    Point anchor;
    std::array<int, 6> points{};  // indices into Geometry::points, in outline order
};

struct ConnectSide {
    int frag = 0, border = 0;
};
struct Connect {
    ConnectSide a, b;
};

struct Geometry {
    std::vector<Point> points;
    std::vector<Frag> frags;  // numbered along the half-rows, top to bottom, left to right
    std::vector<Connect> connects;
};

// Fields numbered along the half-rows of equal height: a cross's left and right cells then have
// consecutive numbers and no other pair of its cells does.
Geometry BuildBoard(const Description& d);

struct SimpleType {
    std::string name;  // connected borders as increasing digits, "0" for none
    std::string next;  // one sixth of a turn clockwise
    std::vector<int> borders;
};

struct ComplexType {
    std::string name, next;
    std::array<std::vector<int>, kCells> borders;   // every connection of each cell
    std::array<std::vector<int>, kCells> internal;  // those joining other cells of the piece
};

struct PieceSet {
    std::vector<SimpleType> simple;  // in file order: the description's first types, then the rest
    std::vector<ComplexType> complex;
};

std::string BorderName(const std::vector<int>& borders);
PieceSet BuildPieces(const Description& d);
int FindSimple(const PieceSet& set, const std::string& name);

// The catalogue files: prefix + "_FragsTypes.dat", "_Points.dat", "_Frags.dat",
// "_Connects.dat", "_FishkasTypes.dat", "ComplexFishkaTypes.xml", "FishCombinations.dat".
std::vector<std::string> CatalogueFileNames(const Description& d);
// Writes them into dir (created when missing).
void WriteCatalogue(const Description& d, const Geometry& g, const PieceSet& set,
                    const std::string& dir);

// contentgen catalogue DESCRIPTION.txt --out DIR
int RunCatalogueCommand(const std::vector<std::string>& args);

}  // namespace zv::board
