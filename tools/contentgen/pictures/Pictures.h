// The pictures of the catalogue: every piece type in its three colours, the star, the bomb and
// the board's field pictures; and a contact sheet that shows them all with a piece of board.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "board/Board.h"
#include "pictures/Paint.h"

namespace zv::pictures {

struct Picture {
    std::string name;  // archive entry name
    std::function<Surface()> paint;
};

// In the order they are written. Pieces first (Image + ".png", "_1.png", "_2.png" for every type,
// simple then complex), then the pictures kept for the whole run.
std::vector<Picture> CataloguePictures(const board::Description& d, const board::PieceSet& set,
                                       const Painter& painter);
// The names of the pictures kept for the whole run (the list behind "surfaces.dat").
std::vector<std::string> RunPictureNames();

// One PNG with every piece in its colours, the field pictures, a stack and two pieces of board
// drawn by the game's rules.
void WriteContactSheet(const board::Description& d, const board::Geometry& g,
                       const board::PieceSet& set, const Painter& painter, const std::string& path);

// The board at its real size on the 800 x 600 screen with every frag's number, for whoever lays
// out levels: the play area, the part a layer at altitude 4 reaches, and the frags.
void WriteBoardMap(const board::Description& d, const board::Geometry& g, const std::string& path);

// contentgen pictures DESCRIPTION.txt --out DIR [--sheet SHEET.png] [--board-map MAP.png]
int RunPicturesCommand(const std::vector<std::string>& args);

}  // namespace zv::pictures
