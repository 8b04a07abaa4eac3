/*
 * Turns a board description into the game's picture files and, on request, into two overview
 * pictures. CataloguePictures lists every picture as a name plus a lambda that paints it only when
 * called. RunPicturesCommand calls each lambda and writes the result to the output directory.
 * WriteContactSheet paints the whole catalogue into a map first, so the piece pictures can be laid
 * out in labelled sections. It then builds two BoardScenes from the board geometry; FillScene must
 * run before DrawScene, which looks up every picture by name. WriteBoardMap draws each frag's
 * outline and number at its screen position.
 */
#include "pictures/Pictures.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>

namespace zv::pictures {

using board::ComplexType;
using board::Description;
using board::Geometry;
using board::PieceSet;

namespace {

// Colour 0 keeps the plain name and the others get a suffix, so ("FishStar", 0) gives
// "FishStar.png" and ("FishStar", 2) gives "FishStar_2.png".
std::string ColourName(const std::string& image, int colour) {
    return colour == 0 ? image + ".png" : image + "_" + std::to_string(colour) + ".png";
}

// How the game lifts a piece above its plate ("FishkaShiftYUp" of the game parameters).
constexpr int kShiftUp = 5;
// One altitude step of a layer.
constexpr int kAltitudeStep = 25;

}  // namespace

// The lambdas capture the painter and the elements of set.simple and set.complex by reference.
// Both must outlive the returned vector, and the set must not be resized before every paint has
// been called.
std::vector<Picture> CataloguePictures(const Description& d, const PieceSet& set,
                                       const Painter& painter) {
    std::vector<Picture> out;
    for (const board::SimpleType& t : set.simple)
        for (int c = 0; c < kColours; ++c)
            out.push_back({ColourName(t.name, c),
                           [&painter, &t, c] { return painter.Simple(t.borders, c); }});
    for (const ComplexType& t : set.complex)
        for (int c = 0; c < kColours; ++c)
            out.push_back(
                {ColourName(t.name, c), [&painter, &t, c] { return painter.Complex(t, c); }});
    for (int c = 0; c < kColours; ++c)
        out.push_back({ColourName("FishStar", c), [&painter, c] { return painter.Star(c); }});
    out.push_back({"FishBomb.png", [&painter] { return painter.Bomb(); }});
    // Three plate textures, numbered 0 to 2, which DrawScene cycles through.
    for (int v = 0; v < 3; ++v)
        out.push_back({"CubicPlate" + std::to_string(v) + ".png",
                       [&painter, v] { return painter.Plate(v); }});
    // Only colours 1 and 2 get a lit plate; colour 0 is the plain plate.
    for (int c = 1; c < kColours; ++c)
        out.push_back({"CubicPlateColor" + std::to_string(c) + ".png",
                       [&painter, c] { return painter.PlateColour(c); }});
    out.push_back({"CubicOreol.png", [&painter] { return painter.Oreol(); }});
    out.push_back({"ShadowOreol.png", [&painter] { return painter.ShadowOreol(); }});
    // One light per border number, from 1 through kBorders.
    for (int b = 1; b <= board::kBorders; ++b)
        out.push_back({"HelpShadowLine" + std::to_string(b) + ".png",
                       [&painter, b] { return painter.HelpLine(b); }});
    out.push_back({"CubicColor2.png", [&painter] { return painter.Block(); }});
    (void)d;
    return out;
}

// Repeats, in the same order, the names CataloguePictures gives after the pieces. A picture added
// to one list must be added to the other, since WriteContactSheet looks each name up with pics.at,
// which throws std::out_of_range for a missing one.
std::vector<std::string> RunPictureNames() {
    std::vector<std::string> names = {
        "FishStar.png",         "FishStar_1.png",  "FishStar_2.png",  "FishBomb.png",
        "CubicPlate0.png",      "CubicPlate1.png", "CubicPlate2.png", "CubicPlateColor1.png",
        "CubicPlateColor2.png", "CubicOreol.png",  "ShadowOreol.png"};
    for (int b = 1; b <= board::kBorders; ++b)
        names.push_back("HelpShadowLine" + std::to_string(b) + ".png");
    names.push_back("CubicColor2.png");
    return names;
}

namespace {

// Owns the sheet's surface and one cairo context on it. Copying is deleted because two copies
// would both destroy cr_. The destructor frees the context before the member surface_ is released.
class Sheet {
  public:
    Sheet(int width, int height) : surface_(NewSurface(width, height)) {
        cr_ = cairo_create(surface_.get());
        // A vertical gradient, from lighter at the top to darker at the bottom, fills the whole
        // sheet before anything is put on it.
        cairo_pattern_t* bg = cairo_pattern_create_linear(0, 0, 0, height);
        cairo_pattern_add_color_stop_rgb(bg, 0, 0.20, 0.25, 0.31);
        cairo_pattern_add_color_stop_rgb(bg, 1, 0.13, 0.16, 0.21);
        cairo_set_source(cr_, bg);
        cairo_paint(cr_);
        cairo_pattern_destroy(bg);
        cairo_select_font_face(cr_, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                               CAIRO_FONT_WEIGHT_NORMAL);
    }
    ~Sheet() { cairo_destroy(cr_); }
    Sheet(const Sheet&) = delete;
    Sheet& operator=(const Sheet&) = delete;

    // Paints the whole surface with its top-left corner at (x, y), over what is already there, so
    // the order of Put calls decides what covers what.
    void Put(const Surface& s, double x, double y) {
        cairo_set_source_surface(cr_, s.get(), x, y);
        cairo_paint(cr_);
    }
    // (x, y) is the start of the text's baseline, not its top. The face is selected again on every
    // call because bold is chosen per text.
    void Text(const std::string& text, double x, double y, double size, double alpha = 0.85,
              bool bold = false) {
        cairo_select_font_face(cr_, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                               bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr_, size);
        cairo_set_source_rgba(cr_, 0.93, 0.95, 0.98, alpha);
        cairo_move_to(cr_, x, y);
        cairo_show_text(cr_, text.c_str());
    }
    void Panel(double x, double y, double w, double h) {
        cairo_rectangle(cr_, x, y, w, h);
        cairo_set_source_rgba(cr_, 1, 1, 1, 0.05);
        cairo_fill(cr_);
    }
    cairo_surface_t* Get() { return surface_.get(); }
    cairo_t* Context() { return cr_; }

  private:
    Surface surface_;
    cairo_t* cr_;
};

// Pieces that fit one another over a patch of the board, with the pictures the game would draw
// and where: glow and plates of the open layer, the lights of free fields, then every piece in
// frag order at its anchor lifted by the game's shift, a cross once at its left cell.
struct BoardScene {
    std::vector<int> frags;                  // the layer, in frag order
    // Besides simple pieces, FillScene stores under the negative key -1 - f the borders where a
    // free frag f receives a channel; frag 0 uses key -1. The two kinds of entry therefore never
    // collide.
    std::map<int, std::vector<int>> pieces;  // frag -> borders of the simple piece on it
    std::vector<int> cross;                  // top, left, right, bottom frags of a cross
    // Null means the scene has no cross; cross is then ignored.
    const ComplexType* crossType = nullptr;
    // At 0 the layer lies on the ground. At n > 0 shadows and blocks are drawn below it, and
    // everything on the layer is lifted by n * kAltitudeStep pixels.
    int altitude = 0;
};

// Linear search over all frags; returns -1 when no frag sits at that cell.
int FragAtCell(const Geometry& g, int column, int halfRow) {
    for (size_t i = 0; i < g.frags.size(); ++i)
        if (g.frags[i].column == column && g.frags[i].halfRow == halfRow)
            return static_cast<int>(i);
    return -1;
}

// Connections chosen at random between occupied neighbours, none leaving the layer: the
// pieces of the scene all fit, and the free fields show where channels arrive.
void FillScene(const Geometry& g, BoardScene& s, const std::set<int>& free, uint32_t seed) {
    // Only connects with both ends in the layer are considered, so no channel leads off the patch.
    std::set<int> layer(s.frags.begin(), s.frags.end());
    std::set<int> crossCells(s.cross.begin(), s.cross.end());
    std::map<int, std::set<int>> borders;
    // The cross's four cells get their borders from the type, index c of cross pairing with index
    // c of crossType->borders.
    if (s.crossType)
        for (size_t c = 0; c < s.cross.size(); ++c)
            for (int b : s.crossType->borders[c]) borders[s.cross[c]].insert(b);
    uint32_t state = seed;
    // A linear congruential step modulo 2^32 through uint32_t wraparound. The top 24 bits over
    // 2^24 give a number in [0, 1), so a fixed seed always yields the same scene for the same
    // connect order.
    auto coin = [&state](double p) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / 16777216.0 < p;
    };
    for (const board::Connect& c : g.connects) {
        int a = c.a.frag, b = c.b.frag;
        if (!layer.count(a) || !layer.count(b)) continue;
        bool aCross = crossCells.count(a) > 0, bCross = crossCells.count(b) > 0;
        // Joints inside the cross already come from its type.
        if (aCross && bCross) continue;
        bool join;
        // A neighbour of the cross joins exactly when the cross has a channel on that border, so
        // the two always fit.
        if (aCross) {
            join = borders[a].count(c.a.border) > 0;
        } else if (bCross) {
            join = borders[b].count(c.b.border) > 0;
        } else {
            // A pair involving a free field joins with probability 0.45, other pairs with 0.55.
            join = coin(free.count(a) || free.count(b) ? 0.45 : 0.55);
        }
        // Both ends get the border, which keeps every joint two-sided. This is also how a free
        // field learns where a neighbour's channel arrives.
        if (join) {
            borders[a].insert(c.a.border);
            borders[b].insert(c.b.border);
        }
    }
    // Cross cells and free fields get no simple piece. A frag with no joins still gets an entry,
    // an empty border list, because borders[f] inserts one.
    for (int f : s.frags)
        if (!crossCells.count(f) && !free.count(f))
            s.pieces[f] = std::vector<int>(borders[f].begin(), borders[f].end());
    // Lights: a free field gets a light on each border a neighbour's channel comes through.
    for (int f : free) {
        // Every free field gets a light entry, even when it has no borders.
        std::vector<int>& lights = s.pieces[-1 - f];
        for (int b : borders[f]) lights.push_back(b);
    }
}

// Layers from the bottom up: shadows and blocks when altitude > 0, then glows, plates, lights, and
// finally pieces and the cross. (ox, oy) is added to every frag anchor.
void DrawScene(Sheet& sheet, const Geometry& g, const BoardScene& s, const Painter& painter,
               const std::map<std::string, Surface>& pics, double ox, double oy) {
    // Altitude 1 lifts the layer by 25 pixels.
    const int lift = s.altitude * kAltitudeStep;
    auto anchor = [&](int f) {
        const board::Frag& fr = g.frags[static_cast<size_t>(f)];
        return std::make_pair(ox + fr.anchor.x, oy + fr.anchor.y);
    };
    const Surface& oreol = pics.at("CubicOreol.png");
    // Centres the glow over a tile, rounding down; a glow 10 pixels wider than the tile gives odx
    // = 5.
    const int odx = (cairo_image_surface_get_width(oreol.get()) - painter.TileWidth()) / 2;
    const int ody = (cairo_image_surface_get_height(oreol.get()) - painter.TileHeight()) / 2;
    if (s.altitude > 0) {
        // The finished layer below: shadows on the ground, then its blocks.
        for (int f : s.frags) {
            auto [x, y] = anchor(f);
            sheet.Put(pics.at("ShadowOreol.png"), x - odx, y - ody);
        }
        for (int f : s.frags) {
            auto [x, y] = anchor(f);
            // Blocks are always drawn one altitude step above the anchor.
            sheet.Put(pics.at("CubicColor2.png"), x, y - kAltitudeStep);
        }
    }
    for (int f : s.frags) {
        auto [x, y] = anchor(f);
        sheet.Put(oreol, x - odx, y - ody - lift);
    }
    // The texture follows the position in the frag list, not the frag number: the 1st, 4th, 7th
    // frags get plate 0.
    int v = 0;
    for (int f : s.frags) {
        auto [x, y] = anchor(f);
        sheet.Put(pics.at("CubicPlate" + std::to_string(v++ % 3) + ".png"), x, y - lift);
    }
    // The map is ordered by key, so the negative light keys come first; the loop stops at the
    // first key of 0 or more.
    for (const auto& [key, borders] : s.pieces) {
        if (key >= 0) continue;
        auto [x, y] = anchor(-1 - key);
        for (int b : borders)
            sheet.Put(pics.at("HelpShadowLine" + std::to_string(b) + ".png"), x, y - lift);
    }
    // Pieces are drawn in frag order, so a later frag's piece covers the lower part of an earlier
    // one.
    for (size_t j = 0; j < s.frags.size(); ++j) {
        int f = s.frags[j];
        auto [x, y] = anchor(f);
        auto it = s.pieces.find(f);
        if (it != s.pieces.end()) {
            std::string name = board::BorderName(it->second);
            // (f * 7) % 5 spreads the colours over the frags: f = 5 gives 35 % 5 = 0, yellow (1);
            // f = 3 gives 21 % 5 = 1, green (2); f = 2 gives 4, normal (0).
            int colour = (f * 7) % 5 == 0 ? 1 : (f * 7) % 5 == 1 ? 2 : 0;
            sheet.Put(pics.at(ColourName(name, colour)), x, y - lift - kShiftUp);
        }
        // The game's rule: a piece of several cells is drawn where the next frag of the list is
        // the next number and holds the same piece.
        if (s.crossType && j + 1 < s.frags.size() && f == s.cross[board::kLeft] &&
            s.frags[j + 1] == f + 1 && f + 1 == s.cross[board::kRight])
            sheet.Put(pics.at(ColourName(s.crossType->name, 0)), x, y - lift - kShiftUp - 23);
    }
}

}  // namespace

// All catalogue pictures are painted once into pics; for a duplicate name emplace keeps the first.
// Each section's height is computed before the Sheet is made, because the sheet's height depends
// on them. The scenes and the stack index set.complex.front() and set.complex[2] and simple type
// 13, so the set needs at least three complex and fourteen simple types.
void WriteContactSheet(const Description& d, const Geometry& g, const PieceSet& set,
                       const Painter& painter, const std::string& path) {
    std::map<std::string, Surface> pics;
    for (Picture& p : CataloguePictures(d, set, painter)) pics.emplace(p.name, p.paint());

    const int width = 1340;
    // A simple cell holds three tiles with 4-pixel gaps, plus 10 pixels.
    const int simpleCell = 3 * (painter.TileWidth() + 4) + 10,
              simpleRow = painter.TileHeight() + 26;
    // With a 50-pixel tile, simpleCell is 172 and perRow is 1310 / 172 = 7. Fifteen simple types
    // then need (15 + 6) / 7 = 3 rows.
    const int perRow = (width - 30) / simpleCell;
    const int simpleRows = (static_cast<int>(set.simple.size()) + perRow - 1) / perRow;
    // Complex cells are sized from the first complex type's picture.
    const Surface& anyComplex = pics.at(ColourName(set.complex.front().name, 0));
    const int cw = cairo_image_surface_get_width(anyComplex.get());
    const int ch = cairo_image_surface_get_height(anyComplex.get());
    const int complexCell = 3 * (cw + 6) + 14, complexPerRow = (width - 30) / complexCell;
    const int complexRows =
        (static_cast<int>(set.complex.size()) + complexPerRow - 1) / complexPerRow;

    // Each section starts 30 pixels below the previous one: 20 pixels of gap plus 10 above the
    // section's top. The extras take 110 pixels and the board scenes 370.
    int y = 50;
    const int simpleTop = y + 10;
    y = simpleTop + simpleRows * simpleRow + 20;
    const int complexTop = y + 10;
    y = complexTop + complexRows * (ch + 26) + 20;
    const int extrasTop = y + 10;
    y = extrasTop + 110 + 20;
    const int boardTop = y + 10;
    const int height = boardTop + 370;

    Sheet sheet(width, height);
    sheet.Text(d.prefix + " piece set: " + std::to_string(set.simple.size()) + " simple and " +
                   std::to_string(set.complex.size()) + " complex types in colours 0, 1, 2; " +
                   std::to_string(g.frags.size()) + " frags, " + std::to_string(g.connects.size()) +
                   " connects",
               15, 30, 17, 0.95, true);

    sheet.Text("Simple types (index and name; the title shows 0-14, the tutorial deals 6 and 13)",
               15, simpleTop - 8, 13);
    for (size_t i = 0; i < set.simple.size(); ++i) {
        double x = 15 + static_cast<double>(i % static_cast<size_t>(perRow)) * simpleCell;
        double top = simpleTop + static_cast<double>(i / static_cast<size_t>(perRow)) * simpleRow;
        sheet.Panel(x - 4, top + 4, simpleCell - 6, simpleRow - 4);
        for (int c = 0; c < kColours; ++c)
            sheet.Put(pics.at(ColourName(set.simple[i].name, c)), x + c * (painter.TileWidth() + 4),
                      top + 8);
        sheet.Text(
            std::to_string(i) + ":  " + set.simple[i].name + "  \u2192 " + set.simple[i].next, x,
            top + painter.TileHeight() + 20, 11);
    }

    sheet.Text("Complex types (turning gives the named type)", 15, complexTop - 8, 13);
    for (size_t i = 0; i < set.complex.size(); ++i) {
        double x = 15 + static_cast<double>(i % static_cast<size_t>(complexPerRow)) * complexCell;
        double top =
            complexTop + static_cast<double>(i / static_cast<size_t>(complexPerRow)) * (ch + 26);
        sheet.Panel(x - 4, top + 4, complexCell - 8, ch + 22);
        for (int c = 0; c < kColours; ++c)
            sheet.Put(pics.at(ColourName(set.complex[i].name, c)), x + c * (cw + 6), top + 6);
        // Complex indices continue after the simple ones.
        sheet.Text(std::to_string(set.simple.size() + i) + ":  " + set.complex[i].name +
                       "  \u2192 " + set.complex[i].next,
                   x, top + ch + 20, 11);
    }

    sheet.Text("Star, bomb, plates, plate colours, glow, shadow, lights 1-6, block", 15,
               extrasTop - 8, 13);
    double x = 15;
    int n = 0;
    // The extras run left to right; each advances by its width, at least 52 pixels, plus 10.
    for (const std::string& name : RunPictureNames()) {
        const Surface& s = pics.at(name);
        int w = cairo_image_surface_get_width(s.get());
        sheet.Put(s, x, extrasTop + 8);
        // Labels alternate between two lines so that long names do not overlap.
        sheet.Text(name.substr(0, name.size() - 4), x, extrasTop + 92 + 13 * (n++ % 2), 9);
        x += std::max(w, 52) + 10;
    }

    sheet.Text(
        "The board as the game draws it: an open layer with lights on its free fields and "
        "a cross; a layer at altitude 1 on blocks; the stack",
        15, boardTop - 8, 13);
    // Scene 1: columns 1..11, half-rows 2..11 of the board, with a cross and free fields.
    BoardScene open;
    // The patch keeps the geometry's frag order, which DrawScene and the cross rule depend on.
    for (size_t f = 0; f < g.frags.size(); ++f)
        if (g.frags[f].column >= 1 && g.frags[f].column <= 11 && g.frags[f].halfRow >= 2 &&
            g.frags[f].halfRow <= 11)
            open.frags.push_back(static_cast<int>(f));
    // Cells in the order top, left, right, bottom; DrawScene picks the left and right cells by
    // kLeft and kRight.
    open.cross = {FragAtCell(g, 5, 5), FragAtCell(g, 4, 6), FragAtCell(g, 6, 6),
                  FragAtCell(g, 5, 7)};
    open.crossType = &set.complex.front();
    std::set<int> free = {FragAtCell(g, 9, 3), FragAtCell(g, 2, 8), FragAtCell(g, 7, 9),
                          FragAtCell(g, 10, 6), FragAtCell(g, 3, 11)};
    // A fixed seed keeps the sheet the same from run to run.
    FillScene(g, open, free, 7);
    const board::Frag& first = g.frags[static_cast<size_t>(open.frags.front())];
    // Puts the patch's first frag anchor at x = 65, 40 pixels below boardTop.
    DrawScene(sheet, g, open, painter, pics, 25 - first.anchor.x + 40,
              boardTop + 40 - first.anchor.y);

    BoardScene high;
    high.altitude = 1;
    for (size_t f = 0; f < g.frags.size(); ++f)
        if (g.frags[f].column >= 1 && g.frags[f].column <= 6 && g.frags[f].halfRow >= 2 &&
            g.frags[f].halfRow <= 8)
            high.frags.push_back(static_cast<int>(f));
    // A single free field and no cross, with its own seed.
    FillScene(g, high, {FragAtCell(g, 3, 5)}, 11);
    DrawScene(sheet, g, high, painter, pics, 600 - first.anchor.x, boardTop + 70 - first.anchor.y);

    // The stack: slot i at (520 + 31 (i div 2) - 31 (i mod 2), 540 - 25 (i div 2) - 25 (i mod 2)),
    // drawn from the top slot down; a cross fills four slots and is drawn once from its top one.
    const double sx = 1010 - 489, sy = boardTop + 250 - 540;
    const int names[] = {0, 5, 6, 13};
    // From slot 7 down: a >= 4 draws complex type 2 in colour 2 once and skips four slots, to a =
    // 3. Slots 3 to 0 then draw simple types 13, 6, 5, 0 in colours 0, 2, 1, 0. Slot 3 lands at
    // (sx + 520, sy + 490).
    for (int a = 7; a >= 0;) {
        double px = sx + 520 + 31 * (a / 2) - 31 * (a % 2);
        double py = sy + 540 - 25 * (a / 2) - 25 * (a % 2);
        if (a >= 4) {
            sheet.Put(pics.at(ColourName(set.complex[2].name, 2)), px - 25, py + 4);
            a -= 4;
            continue;
        }
        sheet.Put(pics.at(ColourName(set.simple[static_cast<size_t>(names[a])].name, a % 3)), px,
                  py);
        --a;
    }
    x = 1200;
    sheet.Put(pics.at("FishBomb.png"), x, boardTop + 60);
    sheet.Put(pics.at("FishStar_1.png"), x + 60, boardTop + 50);
    (void)d;
    WritePng(sheet.Get(), path);
}

// The bounds start as the 800 x 600 screen, so the whole screen always shows, and grow to every
// board point.
void WriteBoardMap(const Description& d, const Geometry& g, const std::string& path) {
    // Everything the board covers, with a margin.
    int minX = 0, minY = 0, maxX = 800, maxY = 600;
    for (const board::Point& p : g.points) {
        minX = std::min(minX, p.x), minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x), maxY = std::max(maxY, p.y);
    }
    const int margin = 20, top = 34;
    Sheet sheet(maxX - minX + 2 * margin, maxY - minY + 2 * margin + top);
    sheet.Text(d.prefix + " board: frag numbers at their places on the 800 x 600 screen", margin,
               22, 14, 0.95, true);
    cairo_t* cr = sheet.Context();
    // Moves board coordinates so minX lands at the margin; minX = -10 shifts x by 30.
    cairo_translate(cr, margin - minX, margin + top - minY);
    // The screen, the play area, and how far down a layer at altitude 4 reaches.
    cairo_rectangle(cr, 0, 0, 800, 600);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.06);
    cairo_fill(cr);
    cairo_rectangle(cr, 5, 30, 790, 566);
    cairo_set_source_rgba(cr, 0.55, 0.85, 1, 0.12);
    cairo_fill(cr);
    cairo_rectangle(cr, 5, 596, 790, 100);
    cairo_set_source_rgba(cr, 1, 0.8, 0.4, 0.08);
    cairo_fill(cr);
    for (size_t f = 0; f < g.frags.size(); ++f) {
        const board::Frag& frag = g.frags[f];
        // The outline joins the frag's point indices in order and closes back to the first.
        for (size_t v = 0; v < frag.points.size(); ++v) {
            const board::Point& p = g.points[static_cast<size_t>(frag.points[v])];
            if (v == 0) {
                cairo_move_to(cr, p.x, p.y);
            } else {
                cairo_line_to(cr, p.x, p.y);
            }
        }
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, 0.8, 0.88, 1, 0.55);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        std::string number = std::to_string(f);
        cairo_set_font_size(cr, 12);
        cairo_text_extents_t e;
        cairo_text_extents(cr, number.c_str(), &e);
        // Centres the number in the frag's width x height box: half the text width and the x
        // bearing are subtracted, and the baseline sits half the text height below the box's
        // centre.
        cairo_move_to(cr, frag.anchor.x + d.width / 2.0 - e.width / 2 - e.x_bearing,
                      frag.anchor.y + d.height / 2.0 + e.height / 2);
        // Frags on odd half-rows get a dimmer number, so neighbouring rows are easier to tell
        // apart.
        cairo_set_source_rgba(cr, 1, 1, 1, frag.halfRow % 2 ? 0.75 : 0.95);
        cairo_show_text(cr, number.c_str());
    }
    cairo_identity_matrix(cr);
    WritePng(sheet.Get(), path);
}

// args[0] is the description file, and each further option takes the value that follows it; a
// repeated option keeps its last value.
int RunPicturesCommand(const std::vector<std::string>& args) {
    if (args.empty()) throw std::runtime_error("the description file is missing");
    std::string out, sheetPath, mapPath;
    for (size_t i = 1; i < args.size(); i += 2) {
        // An option in the last position has no value.
        if (i + 1 >= args.size()) throw std::runtime_error(args[i] + " needs a value");
        if (args[i] == "--out") {
            out = args[i + 1];
        } else if (args[i] == "--sheet") {
            sheetPath = args[i + 1];
        } else if (args[i] == "--board-map") {
            mapPath = args[i + 1];
        } else {
            throw std::runtime_error("unexpected argument \"" + args[i] + "\"");
        }
    }
    if (out.empty()) throw std::runtime_error("--out DIR is missing");
    Description d = board::LoadDescription(args[0]);
    PieceSet set = board::BuildPieces(d);
    Painter painter(d);
    std::filesystem::create_directories(out);
    size_t count = 0;
    // Each picture is painted, written and released in turn, so only one surface exists at a time.
    for (Picture& p : CataloguePictures(d, set, painter)) {
        Surface s = p.paint();
        std::string path = (std::filesystem::path(out) / p.name).string();
        WritePng(s.get(), path);
        ++count;
    }
    if (!sheetPath.empty()) {
        std::filesystem::create_directories(std::filesystem::path(sheetPath).parent_path());
        // The board is built separately for each sheet that is asked for.
        WriteContactSheet(d, board::BuildBoard(d), set, painter, sheetPath);
    }
    if (!mapPath.empty()) {
        std::filesystem::create_directories(std::filesystem::path(mapPath).parent_path());
        WriteBoardMap(d, board::BuildBoard(d), mapPath);
    }
    // The sheets' text leaves caches in cairo and fontconfig; give them back so that a leak
    // checker sees a clean exit.
    cairo_debug_reset_static_data();
    FcFini();
    std::printf("contentgen pictures: %zu pictures in %s\n", count, out.c_str());
    return 0;
}

}  // namespace zv::pictures
