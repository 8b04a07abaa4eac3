// The pictures around the board. They share the pieces' materials: slate-blue glaze for what
// holds pieces (the stack holder, the discard basin), a dark teal glaze with a gold inlay for the
// frame, the channels' water blue, gold for what is precious. Sizes follow the places the game
// draws them at: the frame fills the screen's edges, the holder's sockets lie exactly under the
// stack's slots, the bar's segments are 6 pixels apart.
#include "ui/UiPictures.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>

#include "paint/CairoKit.h"
#include "ui/WindowPictures.h"

namespace zv::ui {
namespace {

using paint::Context;
using paint::Hex;
using paint::kPi;
using paint::Mix;
using paint::Rgb;
using paint::Source;
using paint::Stop;
using paint::Surface;

// The pieces' materials.
const Rgb kSlateLight = Hex(0xAEBCCA), kSlateDark = Hex(0x7B8C9D), kSlateSide = Hex(0x4E5E6E),
          kSlateRim = Hex(0x33404C);
// The three teal shades run from the frame band's lit outer edge to its deep edge beside the board
// (see FrameBand); the deepest also fills the progress frame's glass.
const Rgb kTealLight = Hex(0x3E7A72), kTealDark = Hex(0x1B3A3A), kTealDeep = Hex(0x102424);
// Gold and the warm glow serve the frame's inlay, the holder's end beads and the finished map
// point; the dark gold is the outline colour of the gold pieces.
const Rgb kGold = Hex(0xF3C64B), kGoldDark = Hex(0x9A6B12), kGlow = Hex(0xFFF4CF);
// The water colours shade the discard hole, the sockets' inner mix, the flake and drop signs and
// the current map point.
const Rgb kWaterEdge = Hex(0x153A63), kWater = Hex(0x2C84D2), kWaterLight = Hex(0xBFE9FF);

// A point in the picture's own pixels, y growing downward.
struct PointF {
    double x, y;
};
using Polygon = std::vector<PointF>;

// The field of the board: a flat-topped hexagon 54 x 46, anchored at its box's top-left.
Polygon Field(double x, double y, double scale = 1.0, double cx = 27, double cy = 23) {
    // Corners in the 54 x 46 box; the top and bottom edges are the 26-pixel spans from x 14 to 40.
    const PointF corners[] = {{14, 0}, {40, 0}, {54, 23}, {40, 46}, {14, 46}, {0, 23}};
    Polygon out;
    for (PointF p : corners)
        out.push_back({x + cx + (p.x - cx) * scale, y + cy + (p.y - cy) * scale});
    return out;
}

void PolygonPath(cairo_t* cr, const Polygon& poly) {
    // A new sub-path adds to whatever path is current, so several polygons can be filled together;
    // callers that need a lone polygon start after a fill or stroke has cleared the path.
    cairo_new_sub_path(cr);
    for (size_t i = 0; i < poly.size(); ++i) {
        if (i == 0)
            cairo_move_to(cr, poly[i].x, poly[i].y);
        else
            cairo_line_to(cr, poly[i].x, poly[i].y);
    }
    cairo_close_path(cr);
}

// The input is left as it is; the offset applies to a copy.
Polygon Shifted(const Polygon& poly, double dx, double dy) {
    Polygon out = poly;
    for (PointF& p : out) p = {p.x + dx, p.y + dy};
    return out;
}

// Convex hull, clockwise on the screen.
Polygon Hull(Polygon points) {
    // Sorting by x, then y, makes the first and last points the leftmost and rightmost, where the
    // lower and upper chains start and end.
    std::sort(points.begin(), points.end(),
              [](PointF a, PointF b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    auto cross = [](PointF o, PointF a, PointF b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    // Room for both chains in one buffer: the upper chain is appended after the lower one.
    Polygon h(points.size() * 2);
    size_t k = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && cross(h[k - 2], h[k - 1], points[i]) <= 0) --k;
        h[k++] = points[i];
    }
    // t marks where the upper chain begins, so its pops never eat into the finished lower chain.
    for (size_t i = points.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(h[k - 2], h[k - 1], points[i - 1]) <= 0) --k;
        h[k++] = points[i - 1];
    }
    // The upper chain ends on the first sorted point, already stored in h[0], so the copy at the
    // end is cut off.
    h.resize(k - 1);
    return h;
}

// A glazed slab: the outline (grown by round joins of the given margin), its side below, the
// face with gloss and bevel, a rim.
void Slab(cairo_t* cr, const Polygon& outline, double margin, double depth, Rgb light, Rgb dark,
          Rgb side, Rgb rim) {
    // The box of the outline grown by the margin, which is how far the round-joined stroke of
    // width 2 * margin reaches past each corner; the gradients are placed on it.
    double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
    for (const PointF& q : outline) {
        minX = std::min(minX, q.x - margin), maxX = std::max(maxX, q.x + margin);
        minY = std::min(minY, q.y - margin), maxY = std::max(maxY, q.y + margin);
    }
    cairo_save(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Fill plus a 2 * margin round-joined stroke in the same source paints the outline grown by
    // margin with rounded corners, moved down by dy.
    auto shape = [&](double dy) {
        PolygonPath(cr, Shifted(outline, 0, dy));
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 2 * margin);
        cairo_stroke(cr);
    };
    // A soft shadow, then the side.
    for (int i = 4; i >= 1; --i) {
        // Four layers at 0.07 each, their strokes shrinking from margin + 4 to margin + 1 on each
        // side: the middle gets all four coats, about 0.25 opacity, and the outer ring only one,
        // so the shadow softens toward its edge.
        cairo_set_source_rgba(cr, 0, 0, 0, 0.07);
        cairo_set_line_width(cr, 2 * margin + 2 * i);
        PolygonPath(cr, Shifted(outline, 1.5, depth + 2));
        cairo_fill_preserve(cr);
        cairo_stroke(cr);
    }
    // The side is the grown outline stacked every half pixel from depth down to the face; each
    // later copy covers the one below, leaving only a thin lower edge of each, so the colour ramps
    // from 40% rim at the bottom toward plain side colour. With depth 9 that is the copy at 9 and
    // seventeen more, from 8.5 down to 0.5.
    Source(cr, Mix(side, rim, 0.4));
    shape(depth);
    for (double t = depth - 0.5; t > 0; t -= 0.5) {
        Source(cr, Mix(side, rim, 0.4 * t / depth));
        shape(t);
    }
    // The face.
    cairo_pattern_t* fill = cairo_pattern_create_linear(minX, minY, maxX * 0.8, maxY);
    Stop(fill, 0, light);
    Stop(fill, 1, dark);
    cairo_set_source(cr, fill);
    // The face at dy = 0 covers the stack, leaving only the bottom depth pixels of the side
    // showing.
    shape(0);
    cairo_pattern_destroy(fill);
    // Gloss toward the upper left.
    cairo_save(cr);
    PolygonPath(cr, outline);
    cairo_set_line_width(cr, 2 * margin);
    cairo_stroke_preserve(cr);
    cairo_fill_preserve(cr);
    cairo_new_path(cr);
    // The gloss centre sits 30% across and 25% down the grown box; a 100 x 80 box at the origin
    // gives (30, 20) and a radius of 60.
    const double gx = minX + (maxX - minX) * 0.3, gy = minY + (maxY - minY) * 0.25;
    cairo_pattern_t* gloss =
        cairo_pattern_create_radial(gx, gy, 1, gx, gy, std::max(maxX - minX, maxY - minY) * 0.6);
    cairo_pattern_add_color_stop_rgba(gloss, 0, 1, 1, 1, 0.35);
    cairo_pattern_add_color_stop_rgba(gloss, 1, 1, 1, 1, 0);
    // The gloss covers the same grown area as the face, fill plus stroke, fading from white at
    // 0.35 to nothing.
    PolygonPath(cr, outline);
    cairo_set_line_width(cr, 2 * margin);
    cairo_set_source(cr, gloss);
    cairo_fill_preserve(cr);
    cairo_stroke(cr);
    cairo_pattern_destroy(gloss);
    cairo_restore(cr);
    // Rim: a dark line round the grown outline, a light one just inside it at the top.
    PolygonPath(cr, outline);
    // This stroke reaches 0.75 past the grown edge; the face stroke below covers its inner part,
    // leaving a thin dark ring.
    cairo_set_line_width(cr, 2 * margin + 1.5);
    Source(cr, rim, 0.9);
    cairo_stroke(cr);
    PolygonPath(cr, outline);
    cairo_set_line_width(cr, 2 * margin);
    cairo_pattern_t* bevel = cairo_pattern_create_linear(0, minY, 0, maxY);
    cairo_pattern_add_color_stop_rgba(bevel, 0, 1, 1, 1, 0.0);
    cairo_pattern_add_color_stop_rgba(bevel, 1, 1, 1, 1, 0.0);
    cairo_set_source(cr, bevel);
    cairo_stroke(cr);
    cairo_pattern_destroy(bevel);
    // Grown face once more over the rim's inner half, then a highlight along the edge.
    cairo_set_line_width(cr, 2 * margin - 1.5);
    cairo_pattern_t* face = cairo_pattern_create_linear(minX, minY, maxX * 0.8, maxY);
    Stop(face, 0, light);
    Stop(face, 1, dark);
    cairo_set_source(cr, face);
    PolygonPath(cr, outline);
    cairo_stroke(cr);
    cairo_pattern_destroy(face);
    cairo_pattern_t* edge = cairo_pattern_create_linear(0, minY, 0, maxY);
    cairo_pattern_add_color_stop_rgba(edge, 0, 1, 1, 1, 0.7);
    cairo_pattern_add_color_stop_rgba(edge, 0.5, 1, 1, 1, 0.08);
    cairo_pattern_add_color_stop_rgba(edge, 1, 0, 0, 0, 0.25);
    cairo_set_source(cr, edge);
    cairo_set_line_width(cr, 1.6);
    PolygonPath(cr, outline);
    // This width is the one in effect at the stroke: the shading covers a band margin − 1.25 to
    // each side of the outline (4.75 for margin 6), lit at the top, dimming through the middle and
    // shaded at the bottom.
    cairo_set_line_width(cr, 2 * margin - 2.5);
    cairo_stroke(cr);
    // Matches the save at the top, so line join, widths and source do not leak into the caller's
    // drawing.
    cairo_restore(cr);
}

// A recess in a glazed face: darker inside, shaded at the top, lit at the bottom edge.
void Recess(cairo_t* cr, const Polygon& poly, Rgb inner, double alpha = 1.0) {
    // Only the vertical extent matters: every gradient here runs top to bottom.
    double minY = 1e9, maxY = -1e9;
    for (const PointF& q : poly) minY = std::min(minY, q.y), maxY = std::max(maxY, q.y);
    PolygonPath(cr, poly);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, minY, 0, maxY);
    // alpha scales every layer of the recess, so a faint recess keeps the same shading in
    // proportion.
    Stop(p, 0, Mix(inner, Hex(0x000000), 0.35), alpha);
    Stop(p, 1, Mix(inner, Hex(0xFFFFFF), 0.1), alpha);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_save(cr);
    PolygonPath(cr, poly);
    // Clipped to the recess: the copy shifted 2.5 down puts its top edges' 4-pixel stroke 0.5 to
    // 4.5 pixels inside the top, while its bottom edges fall outside and are cut off, so only the
    // top is shaded.
    cairo_clip(cr);
    PolygonPath(cr, Shifted(poly, 0, 2.5));
    cairo_set_line_width(cr, 4);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.3 * alpha);
    cairo_stroke(cr);
    cairo_restore(cr);
    PolygonPath(cr, poly);
    cairo_set_line_width(cr, 1);
    // A 1-pixel rim, dark at the top and light at the bottom edge.
    cairo_pattern_t* rim = cairo_pattern_create_linear(0, minY, 0, maxY);
    cairo_pattern_add_color_stop_rgba(rim, 0, 0, 0, 0, 0.45 * alpha);
    cairo_pattern_add_color_stop_rgba(rim, 1, 1, 1, 1, 0.55 * alpha);
    cairo_set_source(cr, rim);
    cairo_stroke(cr);
    cairo_pattern_destroy(rim);
}

// A round glow that fades to nothing at the radius.
void Glow(cairo_t* cr, double cx, double cy, double radius, Rgb c, double peak) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
    // Thirteen stops follow peak · exp(−3.5t²) · (1 − t²): about 0.31 · peak at t = 0.5, and the
    // (1 − t²) factor makes the alpha exactly zero at t = 1, so the filled disc has no visible
    // edge.
    for (int i = 0; i <= 12; ++i) {
        const double t = i / 12.0;
        Stop(p, t, c, peak * std::exp(-3.5 * t * t) * (1 - t * t));
    }
    cairo_set_source(cr, p);
    cairo_arc(cr, cx, cy, radius, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// A glossy bead: a disc with a radial gradient and a white glint.
void Bead(cairo_t* cr, double cx, double cy, double r, Rgb light, Rgb mid, Rgb dark) {
    // A disc one pixel larger in the dark colour, darkened further, leaves a 1-pixel outline round
    // the gradient disc.
    cairo_arc(cr, cx, cy, r + 1, 0, 2 * kPi);
    Source(cr, Mix(dark, Hex(0x000000), 0.4), 0.9);
    cairo_fill(cr);
    cairo_pattern_t* p =
        cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.4, r * 0.1, cx, cy, r);
    Stop(p, 0, light);
    Stop(p, 0.5, mid);
    Stop(p, 1, dark);
    cairo_set_source(cr, p);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // The glint keeps at least a 1-pixel radius; a bead of radius 3 would give 0.66 without the
    // floor.
    cairo_arc(cr, cx - r * 0.35, cy - r * 0.4, std::max(1.0, r * 0.22), 0, 2 * kPi);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
    cairo_fill(cr);
}

// ---- The frame ----

// The band of the frame across its thickness t in [0, 1] from the outer edge to the board.
void FrameBand(cairo_t* cr, double x0, double y0, double x1, double y1, bool horizontal,
               bool innerAtEnd) {
    // A horizontal band shades along y, a vertical one along x, so the shading always runs across
    // the band's thickness.
    cairo_pattern_t* p = horizontal ? cairo_pattern_create_linear(0, y0, 0, y1)
                                    : cairo_pattern_create_linear(x0, 0, x1, 0);
    // innerAtEnd puts the deep, board-side colour at the gradient's end and the lit outer colour
    // at its start; otherwise the two swap. With innerAtEnd false, the lit colour is at 1, the
    // light teal at 2/3, the dark at 1/3 and the deep at 0; cairo orders the stops by offset.
    const double a = innerAtEnd ? 0 : 1, b = innerAtEnd ? 1 : 0;
    Stop(p, a, Mix(kTealLight, kGlow, 0.15));
    Stop(p, (a * 2 + b) / 3, kTealLight);
    Stop(p, (a + b * 2) / 3, kTealDark);
    Stop(p, b, kTealDeep);
    cairo_set_source(cr, p);
    cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void FrameTop(cairo_t* cr) {
    // The top band is lit at the screen edge and deep at y 30, where the board begins.
    FrameBand(cr, 0, 0, 800, 30, true, true);
    // A light edge at the top, the gold inlay and a dark line where the board begins.
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_rectangle(cr, 0, 0, 800, 1);
    cairo_fill(cr);
    Source(cr, kGoldDark);
    cairo_rectangle(cr, 0, 25, 800, 3);
    cairo_fill(cr);
    Source(cr, kGold);
    cairo_rectangle(cr, 0, 25.5, 800, 1.2);
    cairo_fill(cr);
    Source(cr, kTealDeep);
    cairo_rectangle(cr, 0, 28, 800, 2);
    cairo_fill(cr);
    // Embossed fields along the band, as the board's own: a row of small hexagons.
    for (int i = 0; i < 20; ++i) {
        // The boxes start at 11 + 40i; each hexagon at scale 0.34 is about 18.4 x 15.6, so its
        // centre falls close to x = 20 + 40i and its bottom near y 19, clear of the inlay at 25.
        const double x = 20 + 40 * i - 9, y = 3.5;
        Polygon hex = Field(x, y, 0.34, 0, 0);
        Recess(cr, Shifted(hex, 0, 0), kTealDark, 0.8);
        // At scale 0.24 the inner hexagon is about 13 x 11; the 2.6 and 2.2 offsets put its centre
        // within a tenth of a pixel of the outer one's.
        Polygon inner = Field(x + 2.6, y + 2.2, 0.24, 0, 0);
        PolygonPath(cr, inner);
        // i % 5 == 2 picks fields 2, 7, 12 and 17: four gold ones among the twenty.
        Source(cr, i % 5 == 2 ? kGold : Mix(kTealLight, kWaterLight, 0.35), 0.75);
        cairo_fill(cr);
    }
}

void FrameBottom(cairo_t* cr) {
    // The board lies above the bottom band, so its deep colour is at y 0 and the gold line sits
    // next to the board.
    FrameBand(cr, 0, 0, 800, 5, true, false);
    Source(cr, kGold, 0.9);
    cairo_rectangle(cr, 0, 0.5, 800, 1);
    cairo_fill(cr);
}

void FrameSide(cairo_t* cr, bool left) {
    // 565 rows fill the gap between the top band's 30 and the bottom band at 595 of a 600-pixel
    // screen; the gold line goes on the board's side, x 3.5 on the left piece and 0.5 on the
    // right.
    FrameBand(cr, 0, 0, 5, 565, false, left);
    Source(cr, kGold, 0.9);
    cairo_rectangle(cr, left ? 3.5 : 0.5, 0, 1, 565);
    cairo_fill(cr);
}

// ---- The stack holder ----

// Slot a of the stack: where the game draws its piece, in the holder's own coordinates (the
// holder is drawn at (459, 191), slots count from (520, 540)).
PointF StackSlot(int a) {
    // Each pair of slots climbs 25 pixels and moves 31 right; odd slots step back 31 left and 25
    // up. Slot 0 is at (61, 349), slot 1 at (30, 324), slot 2 at (92, 324), slot 15 at (247, 149).
    return {520.0 + 31 * (a / 2) - 31 * (a % 2) - 459, 540.0 - 25 * (a % 2) - 25 * (a / 2) - 191};
}

void StackHolder(cairo_t* cr) {
    Polygon corners;
    // All 96 corners of the 16 fields; their hull is one outline round the whole stack.
    for (int a = 0; a < 16; ++a) {
        PointF s = StackSlot(a);
        for (PointF p : Field(s.x, s.y)) corners.push_back(p);
    }
    const Polygon hull = Hull(corners);
    // The lowest field ends at y 395; the shadow's shift of depth + 2 = 11 and its widest
    // half-stroke of margin + 4 = 10 reach 416, the picture's height.
    Slab(cr, hull, 6, 9, kSlateLight, kSlateDark, kSlateSide, kSlateRim);
    // Two grooves that lead the pieces up the holder.
    // Sockets, the highest two warm: a piece there fills the stack.
    for (int a = 15; a >= 0; --a) {
        // Sockets are drawn from the top slot down, so the lower ones come last; each is shrunk to
        // 0.86 about its centre and set 3 pixels lower. Slots 14 and 15 get the warm inner colour.
        PointF s = StackSlot(a);
        Polygon socket = Field(s.x, s.y + 3, 0.86);
        Rgb inner = a >= 14 ? Hex(0x8A3B2E) : Mix(kSlateSide, kWaterEdge, 0.35);
        Recess(cr, socket, inner, 0.9);
    }
    // A gold band at the holder's head and foot.
    for (int a : {0, 15}) {
        PointF s = StackSlot(a);
        // Beads sit on each field's centre column: 60 below slot 0's box top (y 409, under its
        // bottom at 395) and 8 above slot 15's (y 141).
        const double cx = s.x + 27, cy = a == 0 ? s.y + 60 : s.y - 8;
        Bead(cr, cx, cy, 4.2, kGlow, kGold, kGoldDark);
    }
}

// ---- The discard slot ----

void DropSection(cairo_t* cr) {
    // Scale 2 about the centre (62, 48) makes the basin about 108 x 92, from (8, 2) to (116, 94)
    // in the 124 x 100 picture.
    const Polygon basin = Field(62 - 27, 48 - 23, 2.0);
    Slab(cr, basin, 2, 6, kSlateLight, kSlateDark, kSlateSide, kSlateRim);
    // The hole at scale 1.45 spans about 78 x 67 on the same centre.
    const Polygon hole = Field(62 - 27, 48 - 23, 1.45);
    Recess(cr, hole, kWaterEdge);
    // Dark water turning into the depth.
    cairo_save(cr);
    PolygonPath(cr, hole);
    // Clipped to the hole, the paint and the swirl stay inside it.
    cairo_clip(cr);
    // The depth's centre sits 2 pixels below the hole's centre, with a radius of 36.
    cairo_pattern_t* deep = cairo_pattern_create_radial(62, 50, 2, 62, 50, 36);
    Stop(deep, 0, Hex(0x02060C));
    Stop(deep, 0.45, kWaterEdge);
    Stop(deep, 1, Mix(kWater, kWaterEdge, 0.4));
    cairo_set_source(cr, deep);
    cairo_paint(cr);
    cairo_pattern_destroy(deep);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int arm = 0; arm < 3; ++arm) {
        cairo_new_path(cr);
        for (int i = 0; i <= 40; ++i) {
            const double t = i / 40.0;
            // Three arms 120° apart, each turning 4.2 radians while its radius grows from 6 to 36
            // over 41 points; y is squashed to 0.8 so the swirl lies flat.
            const double angle = arm * 2 * kPi / 3 + t * 4.2;
            const double r = 6 + 30 * t;
            const double x = 62 + r * std::cos(angle), y = 50 + r * 0.8 * std::sin(angle);
            if (i == 0)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
        }
        cairo_set_line_width(cr, 2.2);
        Source(cr, kWaterLight, 0.35);
        cairo_stroke(cr);
    }
    // Drops the clip and round caps before the hole's outline.
    cairo_restore(cr);
    Recess(cr, hole, kWaterEdge, 0.0);
    PolygonPath(cr, hole);
    cairo_set_line_width(cr, 1.2);
    // A gold line round the hole's edge over its rim.
    Source(cr, kGold, 0.8);
    cairo_stroke(cr);
}

// ---- The progress bar ----

void ProgressFrame(cairo_t* cr) {
    // The glass is darkest at both sides and lightest in the middle column, like a tube.
    cairo_rectangle(cr, 0, 0, 10, 37);
    cairo_pattern_t* glass = cairo_pattern_create_linear(0, 0, 10, 0);
    Stop(glass, 0, kTealDeep);
    Stop(glass, 0.5, Mix(kTealDeep, kTealDark, 0.6));
    Stop(glass, 1, kTealDeep);
    cairo_set_source(cr, glass);
    cairo_fill(cr);
    cairo_pattern_destroy(glass);
    // Half-pixel coordinates put the 1-pixel gold border on whole pixels round the 10 x 37 frame.
    cairo_rectangle(cr, 0.5, 0.5, 9, 36);
    cairo_set_line_width(cr, 1);
    Source(cr, kGold, 0.9);
    cairo_stroke(cr);
    cairo_rectangle(cr, 1.5, 1.5, 1, 34);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.18);
    cairo_fill(cr);
}

void ProgressSegment(cairo_t* cr, Rgb light, Rgb mid, Rgb dark) {
    // Five rows of colour and a gap, so that the segments read one by one.
    cairo_rectangle(cr, 1, 0, 8, 5);
    cairo_pattern_t* p = cairo_pattern_create_linear(1, 0, 9, 0);
    Stop(p, 0, dark);
    Stop(p, 0.35, light);
    Stop(p, 1, mid);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // Row 4 is darkened to close each segment off at the bottom.
    cairo_rectangle(cr, 1, 4, 8, 1);
    Source(cr, dark, 0.8);
    cairo_fill(cr);
    cairo_rectangle(cr, 2, 0.5, 3, 1);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
    cairo_fill(cr);
}

// ---- Bonus signs, centred on a field's face ----

constexpr double kSignX = 27, kSignY = 23;

void SignBase(cairo_t* cr, Rgb glow) {
    // The glow is centred on the field's face at (27, 23) and reaches 24 pixels, nearly the
    // picture's width.
    Glow(cr, kSignX, kSignY, 24, glow, 0.75);
}

void Flake(cairo_t* cr) {
    SignBase(cr, Hex(0xCFEFFF));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int pass = 0; pass < 2; ++pass) {
        // The same path is stroked twice, dark and wide, then light and narrow, so every line
        // keeps a 1-pixel dark border on each side.
        Source(cr, pass == 0 ? kWaterEdge : Hex(0xF4FCFF), pass == 0 ? 0.85 : 1.0);
        cairo_set_line_width(cr, pass == 0 ? 4.2 : 2.2);
        for (int i = 0; i < 6; ++i) {
            // Six arms of length 14 at 30° + 60°k, each with two pairs of 4-pixel branches at 7.5
            // and 11 along it, leaning π/3.2 to each side.
            const double a = i * kPi / 3 + kPi / 6;
            const double dx = std::cos(a), dy = std::sin(a);
            cairo_move_to(cr, kSignX, kSignY);
            cairo_line_to(cr, kSignX + 14 * dx, kSignY + 14 * dy);
            for (double at : {7.5, 11.0}) {
                const double bx = kSignX + at * dx, by = kSignY + at * dy;
                for (int side : {-1, 1}) {
                    const double b = a + side * kPi / 3.2;
                    cairo_move_to(cr, bx, by);
                    cairo_line_to(cr, bx + 4 * std::cos(b), by + 4 * std::sin(b));
                }
            }
        }
        cairo_stroke(cr);
    }
    Bead(cr, kSignX, kSignY, 3, Hex(0xFFFFFF), Hex(0xBFE9FF), kWater);
}

void Sun(cairo_t* cr) {
    SignBase(cr, Hex(0xFFE7A0));
    for (int i = 0; i < 12; ++i) {
        const double a = i * kPi / 6;
        // Rays alternate long (17, even i) and short (14, odd i), each a triangle from radius 9 at
        // ±0.2 radians to its tip; the bead of radius 9 covers their bases.
        const double r0 = 9, r1 = i % 2 ? 14 : 17;
        cairo_move_to(cr, kSignX + r0 * std::cos(a - 0.2), kSignY + r0 * std::sin(a - 0.2));
        cairo_line_to(cr, kSignX + r1 * std::cos(a), kSignY + r1 * std::sin(a));
        cairo_line_to(cr, kSignX + r0 * std::cos(a + 0.2), kSignY + r0 * std::sin(a + 0.2));
        cairo_close_path(cr);
    }
    Source(cr, Hex(0xF09A1A));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 0.8);
    Source(cr, kGoldDark);
    cairo_stroke(cr);
    Bead(cr, kSignX, kSignY, 9, Hex(0xFFFBE0), kGold, Hex(0xD07A10));
}

void WaterSign(cairo_t* cr) {
    SignBase(cr, kWaterLight);
    // A teardrop: the point at the top, curves out to the sides and the bottom half-circle centred
    // 5 below the sign's centre; inset shrinks it all round and lowers the point by 1.6 times as
    // much.
    auto drop = [&](double inset) {
        cairo_new_path(cr);
        cairo_move_to(cr, kSignX, kSignY - 15 + inset * 1.6);
        cairo_curve_to(cr, kSignX + 4, kSignY - 7, kSignX + 11 - inset, kSignY - 1,
                       kSignX + 11 - inset, kSignY + 5);
        cairo_arc(cr, kSignX, kSignY + 5, 11 - inset, 0, kPi);
        cairo_curve_to(cr, kSignX - 11 + inset, kSignY - 1, kSignX - 4, kSignY - 7, kSignX,
                       kSignY - 15 + inset * 1.6);
        cairo_close_path(cr);
    };
    drop(0);
    Source(cr, kWaterEdge);
    cairo_fill(cr);
    // The body, inset 1.4, leaves the dark drop as a rim about 1.4 pixels at the sides and 2.2 at
    // the point.
    drop(1.4);
    cairo_pattern_t* p = cairo_pattern_create_radial(kSignX - 3, kSignY, 1, kSignX, kSignY + 4, 12);
    Stop(p, 0, kWaterLight);
    Stop(p, 0.5, kWater);
    Stop(p, 1, Mix(kWater, kWaterEdge, 0.5));
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // A highlight on the drop's lower left.
    cairo_arc(cr, kSignX - 4, kSignY + 3, 2.4, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
    cairo_fill(cr);
}

void Boom(cairo_t* cr) {
    SignBase(cr, Hex(0xFFB27A));
    // A burst behind the bomb.
    cairo_new_path(cr);
    for (int i = 0; i < 16; ++i) {
        const double a = i * kPi / 8 + 0.1;
        // Sixteen points alternating 18 and 9 from the centre make eight spikes, turned 0.1
        // radians.
        const double r = i % 2 ? 9 : 18;
        const double x = kSignX + r * std::cos(a), y = kSignY + r * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    Source(cr, Hex(0xF2641C));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    Source(cr, Hex(0x8C2A08));
    cairo_stroke(cr);
    // The bomb sits 1 left and 2 down from the burst's centre, so the fuse leaves from its upper
    // right.
    Bead(cr, kSignX - 1, kSignY + 2, 9, Hex(0x8A8FA0), Hex(0x3A3F4C), Hex(0x101218));
    // The fuse and its spark.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, kSignX + 5, kSignY - 5);
    cairo_curve_to(cr, kSignX + 8, kSignY - 10, kSignX + 11, kSignY - 9, kSignX + 12, kSignY - 13);
    cairo_set_line_width(cr, 2);
    Source(cr, Hex(0x6B4A22));
    cairo_stroke(cr);
    // The spark's glow is centred on the fuse's end point.
    Glow(cr, kSignX + 12, kSignY - 13, 6, Hex(0xFFF2A0), 1.0);
}

// ---- Map points ----

void MapPoint(cairo_t* cr) {
    // A dark glow filling the 16 x 16 picture serves as the shadow under the bead.
    Glow(cr, 8, 8, 8, Hex(0x000000), 0.35);
    Bead(cr, 8, 8, 4.5, Hex(0xD8E0E8), Hex(0x8896A4), Hex(0x46525E));
}

void MapPointDone(cairo_t* cr) {
    Glow(cr, 11, 11, 11, kGlow, 0.6);
    Bead(cr, 11, 11, 6.5, kGlow, kGold, kGoldDark);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // A check mark on the gold bead.
    cairo_move_to(cr, 8, 11.5);
    cairo_line_to(cr, 10.5, 14);
    cairo_line_to(cr, 14.5, 8.5);
    cairo_set_line_width(cr, 1.8);
    Source(cr, Hex(0x5A3A06));
    cairo_stroke(cr);
}

void MapPointNow(cairo_t* cr) {
    Glow(cr, 16, 16, 16, kWaterLight, 0.9);
    // The dark 3-pixel ring and the gold 1.6-pixel one share the circle, leaving a dark border 0.7
    // wide on each side of the gold.
    cairo_arc(cr, 16, 16, 10, 0, 2 * kPi);
    cairo_set_line_width(cr, 3);
    Source(cr, kWaterEdge);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 1.6);
    Source(cr, kGold);
    cairo_stroke(cr);
    Bead(cr, 16, 16, 6, kWaterLight, kWater, kWaterEdge);
}

using Picture = paint::NamedPicture;

// Built once on the first call; the name, size and painter go together, and the painters assume
// the sizes given here.
const std::vector<Picture>& Pictures() {
    static const std::vector<Picture> pictures = {
        {"GamePlay_Top.png", 800, 30, FrameTop},
        {"GamePlay_Bottom.png", 800, 5, FrameBottom},
        {"GamePlay_Left.png", 5, 565, [](cairo_t* cr) { FrameSide(cr, true); }},
        {"GamePlay_Right.png", 5, 565, [](cairo_t* cr) { FrameSide(cr, false); }},
        {"Stack.png", 340, 416, StackHolder},
        {"DropSection.png", 124, 100, DropSection},
        {"GProgress.png", 10, 37, ProgressFrame},
        {"GProgressGreen.png", 10, 6,
         [](cairo_t* cr) { ProgressSegment(cr, Hex(0xC8F59A), Hex(0x5DB02E), Hex(0x2E6A14)); }},
        {"GProgressRed.png", 10, 6,
         [](cairo_t* cr) { ProgressSegment(cr, Hex(0xFFB0A0), Hex(0xD8402A), Hex(0x7A1408)); }},
        {"BonusSignFlake.png", 54, 50, Flake},
        {"BonusSignSun.png", 54, 50, Sun},
        {"BonusSignWater.png", 54, 50, WaterSign},
        {"BonusSignBoom.png", 54, 50, Boom},
        {"MapPoint.png", 16, 16, MapPoint},
        {"MapPointGold.png", 22, 22, MapPointDone},
        {"MapPointNow.png", 32, 32, MapPointNow},
        // The interface's windows, plain until their finished art arrives.
        {"Button.png", 190, 42, [](cairo_t* cr) { PaintButton(cr, 190, 42, ButtonState::Normal); }},
        {"ButtonOver.png", 190, 42,
         [](cairo_t* cr) { PaintButton(cr, 190, 42, ButtonState::Over); }},
        {"ButtonDown.png", 190, 42,
         [](cairo_t* cr) { PaintButton(cr, 190, 42, ButtonState::Down); }},
        {"ButtonSmall.png", 96, 26,
         [](cairo_t* cr) { PaintButton(cr, 96, 26, ButtonState::Normal); }},
        {"ButtonSmallOver.png", 96, 26,
         [](cairo_t* cr) { PaintButton(cr, 96, 26, ButtonState::Over); }},
        {"ButtonSmallDown.png", 96, 26,
         [](cairo_t* cr) { PaintButton(cr, 96, 26, ButtonState::Down); }},
        {"Panel.png", 400, 300, [](cairo_t* cr) { PaintPanel(cr, 400, 300); }},
        {"LoadingTrack.png", 408, 24, [](cairo_t* cr) { PaintLoadingTrack(cr, 408, 24); }},
        {"LoadingStep.png", 8, 14, [](cairo_t* cr) { PaintLoadingStep(cr, 8, 14); }},
        {"ThinkFrame.png", 300, 140, [](cairo_t* cr) { PaintThinkFrame(cr, 300, 140); }},
        {"ThinkArrow.png", 40, 34, [](cairo_t* cr) { PaintThinkArrow(cr, 40, 34); }},
        {"Close.png", 22, 22, [](cairo_t* cr) { PaintCloseButton(cr, 22, ButtonState::Normal); }},
        {"CloseOver.png", 22, 22, [](cairo_t* cr) { PaintCloseButton(cr, 22, ButtonState::Over); }},
        {"CloseDown.png", 22, 22, [](cairo_t* cr) { PaintCloseButton(cr, 22, ButtonState::Down); }},
        {"CheckBox.png", 24, 24, [](cairo_t* cr) { PaintCheckBox(cr, 24, false); }},
        {"CheckBoxOn.png", 24, 24, [](cairo_t* cr) { PaintCheckBox(cr, 24, true); }},
        {"SliderTrack.png", 200, 24, [](cairo_t* cr) { PaintSliderTrack(cr, 200, 24); }},
        {"SliderKnob.png", 14, 24,
         [](cairo_t* cr) { PaintSliderKnob(cr, 14, 24, ButtonState::Normal); }},
        {"SliderKnobOver.png", 14, 24,
         [](cairo_t* cr) { PaintSliderKnob(cr, 14, 24, ButtonState::Over); }},
    };
    return pictures;
}

// Everything where the game draws it, over a plain scene, for a person to look at.
void WriteSheet(const std::string& path) {
    // An 800 x 600 scene; the frame's four pieces cover its edges.
    Surface sheet(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 800, 600));
    Context cr(cairo_create(sheet.get()));
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, 600);
    Stop(sky, 0, Hex(0x9CC8E0));
    Stop(sky, 0.6, Hex(0xE7D9B4));
    Stop(sky, 1, Hex(0xB59A6A));
    cairo_set_source(cr.get(), sky);
    cairo_paint(cr.get());
    cairo_pattern_destroy(sky);
    // Each placement looks the picture up by name and paints it afresh; a name not in the table
    // draws nothing.
    auto place = [&](const char* name, double x, double y) {
        for (const Picture& p : Pictures()) {
            if (std::string(name) != p.Name) continue;
            Surface s = paint::PaintPicture(p);
            cairo_set_source_surface(cr.get(), s.get(), x, y);
            cairo_paint(cr.get());
        }
    };
    // The same offset StackSlot subtracts, so the sockets land on the game's slot positions.
    place("Stack.png", 459, 191);
    place("DropSection.png", 675, 500);
    place("GProgress.png", 789, 254);
    // Segments step 6 pixels upward from y 284, four green and then five red.
    for (int i = 1; i <= 4; ++i) place("GProgressGreen.png", 789, 290 - 6 * i);
    for (int i = 5; i <= 9; ++i) place("GProgressRed.png", 789, 290 - 6 * i);
    const char* signs[] = {"BonusSignFlake.png", "BonusSignSun.png", "BonusSignWater.png",
                           "BonusSignBoom.png"};
    for (int i = 0; i < 4; ++i) place(signs[i], 80 + 70 * i, 120);
    place("MapPoint.png", 80, 220);
    place("MapPointGold.png", 120, 217);
    place("MapPointNow.png", 160, 212);
    // The frame pieces go on last, over anything near the screen's edges.
    place("GamePlay_Bottom.png", 0, 595);
    place("GamePlay_Left.png", 0, 30);
    place("GamePlay_Top.png", 0, 0);
    place("GamePlay_Right.png", 795, 30);
    paint::WritePng(sheet.get(), path);
}

}  // namespace

// The names in the table's order.
std::vector<std::string> UiPictureNames() {
    std::vector<std::string> names;
    for (const Picture& p : Pictures()) names.emplace_back(p.Name);
    return names;
}

// --out and --sheet take the following argument; anything else, including a final --out with
// nothing after it, counts as a picture name. Given {"--out", "gfx", "Stack.png"}, out is "gfx"
// and the one name is "Stack.png".
int RunUiCommand(const std::vector<std::string>& args) {
    std::string out, sheet;
    std::vector<std::string> names;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--out" && i + 1 < args.size())
            out = args[++i];
        else if (args[i] == "--sheet" && i + 1 < args.size())
            sheet = args[++i];
        else
            names.push_back(args[i]);
    }
    // An output folder is required even when only a sheet is asked for.
    if (out.empty()) throw std::runtime_error("--out DIR is missing");
    // Each named picture is painted and written as out/name.
    for (const std::string& name : names)
        paint::WritePng(
            paint::PaintPicture(paint::FindPicture(Pictures(), name, "interface")).get(),
            out + "/" + name);
    // The sheet is written after the named pictures and only when asked for; failures leave by
    // exceptions, so the result is 0 whenever the function returns.
    if (!sheet.empty()) WriteSheet(sheet);
    return 0;
}

}  // namespace zv::ui
