// The painting behind the scenery command: shared elements of the seaside (sky, sea, hills,
// houses, boats, ...), the twelve scenes, the map, the blocks and the contact sheet.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/Board.h"
#include "paint/CairoKit.h"
#include "scenery/Scenery.h"

namespace zv::scenery {

using paint::Hex;
using paint::kPi;
using paint::Mix;
using paint::Rgb;
using paint::Source;
using paint::Stop;
using paint::Surface;
using paint::WritePng;

Surface NewSurface(int width, int height);

// A small deterministic generator, so the same sources give the same pictures.
class Rng {
  public:
    explicit Rng(uint32_t seed) : s_(seed * 2654435761u + 12345u) {}
    double Next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return (s_ & 0xFFFFFF) / double(0x1000000);
    }
    double Range(double a, double b) { return a + (b - a) * Next(); }

  private:
    uint32_t s_;
};

// ---- Elements -------------------------------------------------------------------------------

void Sky(cairo_t* cr, double w, double horizon, Rgb top, Rgb bottom);
void SunGlow(cairo_t* cr, double x, double y, double r, Rgb core, Rgb glow, double glowR);
void Cloud(cairo_t* cr, double x, double y, double scale, Rng& rng, Rgb light, Rgb shade,
           double alpha = 1.0);
// The sea from the horizon down to bottom, with ripples and an optional glitter path at sunX.
void Sea(cairo_t* cr, double w, double horizon, double bottom, Rgb far, Rgb near, Rng& rng,
         double sunX = -1, Rgb glitter = Hex(0xFFFFFF));
// A hill line: y = base - amplitude * (smooth noise); filled down to bottom.
void Ridge(cairo_t* cr, double w, double base, double amplitude, double bottom, Rng& rng, Rgb top,
           Rgb low, double waves = 3);
void House(cairo_t* cr, double x, double base, double w, double h, Rgb wall, Rgb roof, Rng& rng,
           bool lit = false);
void Lighthouse(cairo_t* cr, double x, double base, double h, bool night = false);
void Boat(cairo_t* cr, double x, double y, double s, Rgb hull, Rgb sail, bool mast = true);
void Gull(cairo_t* cr, double x, double y, double s, Rgb c);
void GrassTufts(cairo_t* cr, double x0, double x1, double y, Rng& rng, Rgb c, double height);
void Rock(cairo_t* cr, double x, double base, double w, double h, Rng& rng, Rgb light, Rgb dark);
void Awning(cairo_t* cr, double x, double y, double w, double h, Rgb a, Rgb b);
void Bunting(cairo_t* cr, double x0, double y0, double x1, double y1, double sag, Rng& rng);
void Windmill(cairo_t* cr, double x, double base, double h, double turn);
void Stars(cairo_t* cr, double w, double h, Rng& rng);
// A soft veil over the whole picture, and a little grain so large areas do not band.
void Finish(cairo_t* cr, double w, double h, Rgb veil, double amount, uint32_t seed);

// Ground in front of a panorama: a band from y down with a soft top edge; pebbles; paving.
void Ground(cairo_t* cr, double y, double wobble, Rng& rng, Rgb top, Rgb bottom);
void Pebbles(cairo_t* cr, double y0, double y1, Rng& rng, Rgb c, int count);
void Paving(cairo_t* cr, double y0, Rgb light, Rgb joint, Rng& rng);

// The first six scenes, along the open shore (the other six are painted beside PaintScene).
void Scene1Harbour(cairo_t* cr, Rng& rng);
void Scene2Lighthouse(cairo_t* cr, Rng& rng);
void Scene3Village(cairo_t* cr, Rng& rng);
void Scene4Cliffs(cairo_t* cr, Rng& rng);
void Scene5Dunes(cairo_t* cr, Rng& rng);
void Scene6Market(cairo_t* cr, Rng& rng);

// ---- Pictures -------------------------------------------------------------------------------

Surface PaintScene(int number);
Surface PaintMap(const std::vector<Place>& places);

// The title picture, with the game's name in the rounded face of the menus.
inline constexpr int kTitleWidth = 800;
inline constexpr int kTitleHeight = 600;
inline constexpr const char* kTitleFontFile =
    "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";
Surface PaintTitle();

struct BlockStyle {
    const char* Name;
    Rgb Light, Dark, SideTop, SideBottom, Rim;
    int Pattern;  // 0 plain stone, 1 bricks, 2 planks, 3 moss
};
const std::vector<BlockStyle>& BlockStyles();
Surface PaintBlock(const board::Description& d, const BlockStyle& style);

// Every panorama with the play window's two ends marked and a piece of board of blocks on it,
// the map and the blocks.
void WriteSceneSheet(const board::Description& d, const std::vector<Surface>& scenes,
                     const Surface& map, const std::vector<Surface>& blocks,
                     const std::vector<Place>& places, const std::string& path);

}  // namespace zv::scenery
