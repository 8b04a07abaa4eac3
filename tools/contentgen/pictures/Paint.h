// The piece pictures and the board's field pictures, drawn with cairo in one style: glazed
// hexagonal tiles with a visible edge, water channels that run from the centre through every
// connected border, so that neighbouring pieces visibly join.
#pragma once

#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

#include "board/Board.h"
#include "paint/CairoKit.h"

namespace zv::pictures {

using paint::Surface;
using paint::WritePng;

Surface NewSurface(int width, int height);

// Thickness of a tile's visible side below its top face.
inline constexpr int kDepth = 4;

// Piece colours: 0 normal, 1 yellow, 2 green.
inline constexpr int kColours = 3;

class Painter {
  public:
    explicit Painter(const board::Description& d) : d_(d) {}

    int TileWidth() const { return d_.width; }
    int TileHeight() const { return d_.height + kDepth; }

    // A simple piece: one tile with channels through the given borders.
    Surface Simple(const std::vector<int>& borders, int colour) const;
    // A cross of four cells; its top-left is the left cell's anchor moved up by half a field.
    Surface Complex(const board::ComplexType& type, int colour) const;
    Surface Star(int colour) const;
    Surface Bomb() const;
    // The empty field of an open layer, in three textures.
    Surface Plate(int variant) const;
    // A field lit in piece colour 1 or 2 (colour groups).
    Surface PlateColour(int colour) const;
    // A glow around a field, drawn under the plates of an open layer.
    Surface Oreol() const;
    // A soft shadow on the ground under a layer's blocks.
    Surface ShadowOreol() const;
    // Light on one border of a free field into which a neighbour's channel arrives.
    Surface HelpLine(int border) const;
    // A block of a finished layer: a hexagonal prism one altitude step (25 pixels) high.
    Surface Block() const;

  private:
    const board::Description& d_;
};

}  // namespace zv::pictures
