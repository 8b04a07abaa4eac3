/*
 * Paints tile, piece and marker pictures for the board as cairo ARGB32 image surfaces, one Painter
 * method per kind of picture. Most methods follow the same path: NewSurface makes the surface,
 * Context wraps it, Tiles turns the board description into field polygons, DrawSlab paints the
 * raised tile, and DrawChannels or DrawClosedMark add the water. Complex first merges its cells'
 * hexes with UnionOutline so the piece is drawn as one slab. Oreol and ShadowOreol instead write
 * pixels directly through Halo. The methods that open a context destroy it before returning the
 * surface.
 */
#include "pictures/Paint.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

namespace zv::pictures {

using board::Point;

// cairo reports a bad size, such as a negative width, through an error surface rather than a null
// pointer, so the status check is what turns that into an exception for the caller.
Surface NewSurface(int width, int height) {
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot make a " + std::to_string(width) + "x" +
                                 std::to_string(height) + " picture");
    return s;
}

namespace {

using paint::Hex;
using paint::Mix;
using paint::Rgb;
using paint::Source;
using paint::Stop;

// One tile's colours: the two ends of the face gradient, the two ends of the side gradient, and
// the outline stroked round the face.
struct TilePalette {
    Rgb faceLight, faceDark, sideTop, sideBottom, rim;
};

// Sand for the normal colour, then yellow and green: each carries the blue channels well.
const TilePalette kTiles[kColours] = {
    {Hex(0xFBF3E2), Hex(0xD9C29A), Hex(0xB39468), Hex(0x7E6443), Hex(0x6E5637)},
    {Hex(0xFFF1A6), Hex(0xF1BE2C), Hex(0xC98E12), Hex(0x8C5F06), Hex(0x8A5E08)},
    {Hex(0xDDF6B4), Hex(0x86C94E), Hex(0x5E9E2E), Hex(0x3C6C1A), Hex(0x3C6A1C)},
};
// Plate copies this palette and tints the copy per variant; it is never used as it stands.
const TilePalette kPlateTile = {Hex(0xAEBCCA), Hex(0x7B8C9D), Hex(0x5F6F80), Hex(0x3E4B58),
                                Hex(0x3A4754)};
// Used only by Block, for its three visible sides and its top face.
const TilePalette kBlockTile = {Hex(0xA9DDD2), Hex(0x6CAA9F), Hex(0x5E9C92), Hex(0x3E7068),
                                Hex(0x2F5A53)};

// The water of the channels, the same on every tile.
const Rgb kChannelEdge = Hex(0x153A63);
// Used in DrawChannels, DrawClosedMark and Star, and mixed with kChannelLight and kChannelEdge for
// the middle tones.
const Rgb kChannelWater = Hex(0x2C84D2);
const Rgb kChannelLight = Hex(0xBFE9FF);
// Only the inner edge of Complex pieces uses this; kGlow below is the colour of Oreol and the
// fading end of the HelpLine fan.
const Rgb kGold = Hex(0xF3C64B);
const Rgb kGlow = Hex(0xFFF4CF);

// Coordinates are doubles so shifted, scaled and half-pixel shapes keep their precision;
// board::Point values are converted on the way in.
struct PointF {
    double x, y;
};

using Polygon = std::vector<PointF>;

// A closed path through the corners, each corner rounded off over radius pixels.
void RoundedPath(cairo_t* cr, const Polygon& poly, double radius) {
    const size_t n = poly.size();
    // Steps d pixels from a corner toward a neighbour but never past half the edge, so two
    // roundings on a short edge meet at its middle instead of crossing. For an edge of 4 pixels
    // and radius 3, t = min(0.75, 0.5) = 0.5, a 2-pixel step. A zero-length edge leaves the point
    // where it is.
    auto along = [](PointF from, PointF to, double d) {
        double dx = to.x - from.x, dy = to.y - from.y, len = std::hypot(dx, dy);
        double t = len > 0 ? std::min(d / len, 0.5) : 0;
        return PointF{from.x + dx * t, from.y + dy * t};
    };
    cairo_new_sub_path(cr);
    for (size_t i = 0; i < n; ++i) {
        PointF prev = poly[(i + n - 1) % n], at = poly[i], next = poly[(i + 1) % n];
        PointF a = along(at, prev, radius), b = along(at, next, radius);
        // Each later corner's line_to draws the straight stretch of the edge from the previous
        // rounding to this one; close_path draws the last stretch back to the first point.
        if (i == 0) {
            cairo_move_to(cr, a.x, a.y);
        } else {
            cairo_line_to(cr, a.x, a.y);
        }
        // With both control points on the corner itself, the curve bends toward the corner without
        // reaching it.
        cairo_curve_to(cr, at.x, at.y, at.x, at.y, b.x, b.y);
    }
    cairo_close_path(cr);
}

Polygon Shifted(const Polygon& poly, double dx, double dy) {
    Polygon out = poly;
    for (PointF& p : out) p = {p.x + dx, p.y + dy};
    return out;
}

// The outline of a set of fields sharing edges: the edges that only one field has, chained.
Polygon UnionOutline(const std::vector<Polygon>& cells) {
    // next maps the start of each outer edge to its end. Keys are coordinates doubled and rounded,
    // so corners of neighbouring cells that differ only by floating error still match, while
    // half-pixel positions stay distinct.
    std::map<std::pair<long, long>, std::pair<long, long>> next;
    auto key = [](PointF p) { return std::make_pair(std::lround(p.x * 2), std::lround(p.y * 2)); };
    std::vector<std::pair<PointF, PointF>> edges;
    for (const Polygon& c : cells)
        for (size_t i = 0; i < c.size(); ++i) edges.emplace_back(c[i], c[(i + 1) % c.size()]);
    for (const auto& [a, b] : edges) {
        bool shared = false;
        // An edge is inner when some edge runs between the same two points in the opposite
        // direction, which is how two cells traced with the same winding meet on their common
        // border. Every edge is compared with every other, so four six-sided cells mean 24 × 24
        // checks.
        for (const auto& [c, d] : edges) shared = shared || (key(c) == key(b) && key(d) == key(a));
        if (!shared) next[key(a)] = key(b);
    }
    Polygon out;
    // The map is ordered, so the walk starts at the corner with the smallest x, and among those
    // the smallest y.
    auto start = next.begin()->first;
    auto at = start;
    do {
        out.push_back({at.first / 2.0, at.second / 2.0});
        at = next.at(at);
    } while (at != start && out.size() <= next.size());
    return out;
}

// Holds the field outline from board::HexOutline and answers positions for a field whose outline
// origin is placed at (x, y). It keeps a reference to the description, so it must not outlive it;
// here each Tiles lives inside one Painter method.
class Tiles {
  public:
    explicit Tiles(const board::Description& d) : d_(d) {
        for (const Point& p : board::HexOutline(d)) hex_.push_back({double(p.x), double(p.y)});
    }

    Polygon HexAt(double x, double y) const { return Shifted(hex_, x, y); }
    PointF Centre(double x, double y) const { return {x + d_.width / 2.0, y + d_.height / 2.0}; }
    // The middle of border b of the field anchored at (x, y).
    PointF BorderMiddle(double x, double y, int b) const {
        // Border b runs from outline corner b-1 to corner b, with b % 6 wrapping border 6 back to
        // corner 0, so b must be 1 to 6 and the outline must have six corners.
        PointF p = hex_[static_cast<size_t>(b - 1)], q = hex_[static_cast<size_t>(b % 6)];
        return {x + (p.x + q.x) / 2, y + (p.y + q.y) / 2};
    }
    // The same two corners as BorderMiddle, returned as end points in outline order; the seams in
    // Complex, HelpLine and Block all use them.
    std::pair<PointF, PointF> Edge(double x, double y, int b) const {
        PointF p = hex_[static_cast<size_t>(b - 1)], q = hex_[static_cast<size_t>(b % 6)];
        return {{x + p.x, y + p.y}, {x + q.x, y + q.y}};
    }

  private:
    const board::Description& d_;
    Polygon hex_;
};

// The rounding radius of every tile face path, so the slab, clip, rim and gold edge all line up.
constexpr double kCorner = 3.0;

// The slab: its side below the top face, then the face with a soft gloss, a bevel and the rim.
void DrawSlab(cairo_t* cr, const Polygon& face, const TilePalette& p, double depth) {
    // The face's bounding box; every gradient on the slab is placed by it.
    double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
    for (const PointF& q : face) {
        minX = std::min(minX, q.x), maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y), maxY = std::max(maxY, q.y);
    }
    // The side: the face swept down by the depth.
    cairo_pattern_t* side = cairo_pattern_create_linear(0, minY + depth, 0, maxY + depth);
    Stop(side, 0, p.sideTop);
    Stop(side, 1, p.sideBottom);
    cairo_set_source(cr, side);
    // Stacks copies of the face every half pixel from 0.5 down to depth, so the side is the face
    // swept downward. The 0.01 keeps the last step when repeated addition leaves t just above
    // depth. With depth 0 nothing is drawn, which Block uses to paint only the face.
    for (double t = 0.5; t <= depth + 0.01; t += 0.5) {
        RoundedPath(cr, Shifted(face, 0, t), kCorner);
        cairo_fill(cr);
    }
    cairo_pattern_destroy(side);

    cairo_save(cr);
    RoundedPath(cr, face, kCorner);
    cairo_pattern_t* fill = cairo_pattern_create_linear(minX, minY, maxX * 0.9, maxY);
    Stop(fill, 0, p.faceLight);
    Stop(fill, 1, p.faceDark);
    cairo_set_source(cr, fill);
    // The face path is kept after filling and becomes the clip, so the gloss paint and the bevel
    // stroke stay inside the face.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(fill);
    cairo_clip(cr);
    // Gloss toward the light at the upper left.
    double gx = minX + (maxX - minX) * 0.32, gy = minY + (maxY - minY) * 0.25;
    cairo_pattern_t* gloss =
        cairo_pattern_create_radial(gx, gy, 1, gx, gy, std::max(maxX - minX, maxY - minY) * 0.5);
    cairo_pattern_add_color_stop_rgba(gloss, 0, 1, 1, 1, 0.55);
    cairo_pattern_add_color_stop_rgba(gloss, 1, 1, 1, 1, 0);
    cairo_set_source(cr, gloss);
    cairo_paint(cr);
    cairo_pattern_destroy(gloss);
    // Bevel: light on the upper edges, shade on the lower ones.
    RoundedPath(cr, face, kCorner);
    cairo_pattern_t* bevel = cairo_pattern_create_linear(0, minY, 0, maxY);
    cairo_pattern_add_color_stop_rgba(bevel, 0, 1, 1, 1, 0.85);
    cairo_pattern_add_color_stop_rgba(bevel, 0.5, 1, 1, 1, 0.1);
    cairo_pattern_add_color_stop_rgba(bevel, 0.55, 0, 0, 0, 0.05);
    cairo_pattern_add_color_stop_rgba(bevel, 1, 0, 0, 0, 0.35);
    cairo_set_source(cr, bevel);
    // Under the clip only the inner half of this 3.2-pixel stroke shows, a band 1.6 pixels wide
    // just inside the edge.
    cairo_set_line_width(cr, 3.2);
    cairo_stroke(cr);
    cairo_pattern_destroy(bevel);
    // Restoring drops the clip, so the rim below is centred on the edge and reaches half a pixel
    // outside.
    cairo_restore(cr);

    RoundedPath(cr, face, kCorner);
    Source(cr, p.rim, 0.9);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
}

struct Channel {
    PointF from, to;  // centre of the field, a little beyond the border's middle
};

// Water channels from each field's centre through its borders, clipped to the face, with a bead
// at every centre from which one leaves. Edges first, then water, then light, so that channels
// meeting at a centre merge into one.
void DrawChannels(cairo_t* cr, const Polygon& clip, const std::vector<Channel>& channels,
                  const std::vector<PointF>& hubs) {
    cairo_save(cr);
    RoundedPath(cr, clip, kCorner);
    cairo_clip(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Each call strokes all channels in one path with one width and colour, so channels meeting at
    // a hub overlap without seams. offset moves the line sideways along its normal.
    auto strokeAll = [&](double width, Rgb c, double a, double offset) {
        Source(cr, c, a);
        cairo_set_line_width(cr, width);
        for (const Channel& ch : channels) {
            double dx = ch.to.x - ch.from.x, dy = ch.to.y - ch.from.y, len = std::hypot(dx, dy);
            // The light runs along the side facing the upper left.
            double nx = dy / len, ny = -dx / len;
            if (nx + ny > 0) nx = -nx, ny = -ny;
            cairo_move_to(cr, ch.from.x + nx * offset, ch.from.y + ny * offset);
            cairo_line_to(cr, ch.to.x + nx * offset, ch.to.y + ny * offset);
        }
        cairo_stroke(cr);
    };
    // The negative offset puts this shadow toward the lower right.
    strokeAll(12.5, Hex(0x000000), 0.16, -1.2);  // a soft shadow into the glaze
    strokeAll(10.5, kChannelEdge, 0.95, 0);
    strokeAll(7.0, kChannelWater, 1.0, 0);
    strokeAll(3.0, Mix(kChannelWater, kChannelLight, 0.55), 0.9, 1.3);
    strokeAll(1.3, kChannelLight, 0.95, 1.8);
    // Beads come after all strokes so they cover the round channel ends at each centre. A dark
    // disc of 8.6 under a 7.0 shaded disc leaves a 1.6-pixel edge ring, and a white dot at the
    // upper left gives the highlight.
    for (const PointF& h : hubs) {
        cairo_arc(cr, h.x, h.y, 8.6, 0, 2 * M_PI);
        Source(cr, kChannelEdge);
        cairo_fill(cr);
        cairo_pattern_t* bead =
            cairo_pattern_create_radial(h.x - 2.2, h.y - 2.6, 0.5, h.x, h.y, 7.2);
        Stop(bead, 0, kChannelLight);
        Stop(bead, 0.45, Mix(kChannelWater, kChannelLight, 0.3));
        Stop(bead, 1, Mix(kChannelWater, kChannelEdge, 0.3));
        cairo_set_source(cr, bead);
        cairo_arc(cr, h.x, h.y, 7.0, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_pattern_destroy(bead);
        cairo_arc(cr, h.x - 2.4, h.y - 2.8, 1.7, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// A piece without connections: a still pool set into the glaze, its rim closed all round.
void DrawClosedMark(cairo_t* cr, PointF c, const TilePalette& p) {
    // A white disc 0.8 pixels lower, then the rim disc on top, leaves a light crescent along the
    // lower edge. The 6.4 pool inside the 8.8 rim leaves a rim ring 2.4 pixels wide.
    cairo_arc(cr, c.x, c.y + 0.8, 8.8, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
    cairo_fill(cr);
    cairo_arc(cr, c.x, c.y, 8.8, 0, 2 * M_PI);
    Source(cr, p.rim, 0.85);
    cairo_fill(cr);
    cairo_pattern_t* pool = cairo_pattern_create_radial(c.x - 1.8, c.y - 2.2, 0.5, c.x, c.y, 6.6);
    Stop(pool, 0, kChannelLight);
    Stop(pool, 0.5, Mix(kChannelWater, kChannelLight, 0.25));
    Stop(pool, 1, Mix(kChannelWater, kChannelEdge, 0.35));
    cairo_set_source(cr, pool);
    cairo_arc(cr, c.x, c.y, 6.4, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(pool);
    cairo_arc(cr, c.x - 2.2, c.y - 2.5, 1.6, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_fill(cr);
}

std::vector<Channel> ChannelsOf(const Tiles& t, double x, double y,
                                const std::vector<int>& borders) {
    std::vector<Channel> out;
    PointF c = t.Centre(x, y);
    for (int b : borders) {
        PointF m = t.BorderMiddle(x, y, b);
        // Past the border, so that the clip cuts the channel exactly on it.
        out.push_back({c, {m.x + (m.x - c.x) * 0.3, m.y + (m.y - c.y) * 0.3}});
    }
    return out;
}

// A distance field around the tile's outline: full strength inside, fading over reach pixels.
Surface Halo(const board::Description& d, int margin, double reach, Rgb colour, double strength,
             double dropY) {
    // The surface exceeds the tile by margin on every side, plus kDepth in height to hold the
    // side.
    const int w = d.width + 2 * margin, h = d.height + kDepth + 2 * margin;
    Surface s = NewSurface(w, h);
    Polygon outline;
    for (const Point& p : board::HexOutline(d)) outline.push_back({double(p.x), double(p.y)});
    // The silhouette: the face together with its side.
    Polygon shape = {outline[0],
                     outline[1],
                     outline[2],
                     {outline[2].x, outline[2].y + kDepth},
                     {outline[3].x, outline[3].y + kDepth},
                     {outline[4].x, outline[4].y + kDepth},
                     {outline[5].x, outline[5].y + kDepth},
                     outline[5]};
    // dropY lowers the shape within the surface, which is how ShadowOreol sits below the tile.
    shape = Shifted(shape, margin, margin + dropY);
    // Direct pixel access needs pending drawing flushed first, and mark_dirty afterwards tells
    // cairo the data changed behind its back.
    cairo_surface_flush(s.get());
    unsigned char* data = cairo_image_surface_get_data(s.get());
    const int stride = cairo_image_surface_get_stride(s.get());
    // Each pixel centre is tested against every edge of the silhouette: a cross-product sign for
    // inside, and the clamped projection onto the segment for the nearest distance. The cost is
    // one pass over all eight edges per pixel.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double px = x + 0.5, py = y + 0.5;
            bool inside = true;
            double best = 1e9;
            for (size_t i = 0; i < shape.size(); ++i) {
                PointF a = shape[i], b = shape[(i + 1) % shape.size()];
                double ex = b.x - a.x, ey = b.y - a.y;
                // Clockwise on the screen: inside lies to the right of every edge.
                if ((py - a.y) * ex - (px - a.x) * ey < 0) inside = false;
                double t =
                    std::clamp(((px - a.x) * ex + (py - a.y) * ey) / (ex * ex + ey * ey), 0.0, 1.0);
                best = std::min(best, std::hypot(px - (a.x + t * ex), py - (a.y + t * ey)));
            }
            // Outside, strength falls linearly to zero at reach and is then squared. For Oreol, 5
            // pixels out with reach 10 gives f = 0.5, a = 0.9 × 0.25 = 0.225 and alpha
            // lround(57.375) = 57.
            double f = inside ? 1.0 : std::max(0.0, 1.0 - best / reach);
            double a = strength * f * f;
            uint32_t alpha = static_cast<uint32_t>(std::lround(a * 255));
            // cairo's ARGB32 is premultiplied, so each colour channel, taken as 0 to 1, is scaled
            // by the alpha byte rather than by 255. The pixel is written as one native 32-bit
            // word, the layout cairo uses for this format.
            auto channel = [&](double c) { return static_cast<uint32_t>(std::lround(c * alpha)); };
            uint32_t pixel =
                alpha << 24 | channel(colour.r) << 16 | channel(colour.g) << 8 | channel(colour.b);
            *reinterpret_cast<uint32_t*>(data + y * stride + x * 4) = pixel;
        }
    cairo_surface_mark_dirty(s.get());
    return s;
}

// A small deterministic generator for textures: the same picture every run.
struct Speckle {
    uint32_t state;
    double Next() {
        // A linear congruential step; unsigned overflow wraps modulo 2^32. The top 24 bits divided
        // by 2^24 give a value in [0, 1).
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / 16777216.0;
    }
};

// The caller owns the returned context and must cairo_destroy it.
cairo_t* Context(const Surface& s) {
    cairo_t* cr = cairo_create(s.get());
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_BEST);
    return cr;
}

}  // namespace

Surface Painter::Simple(const std::vector<int>& borders, int colour) const {
    Surface s = NewSurface(TileWidth(), TileHeight());
    cairo_t* cr = Context(s);
    Tiles t(d_);
    // colour indexes kTiles, so it must be below kColours.
    const TilePalette& p = kTiles[colour];
    Polygon face = t.HexAt(0, 0);
    DrawSlab(cr, face, p, kDepth);
    if (borders.empty()) {
        DrawClosedMark(cr, t.Centre(0, 0), p);
    } else {
        DrawChannels(cr, face, ChannelsOf(t, 0, 0, borders), {t.Centre(0, 0)});
    }
    cairo_destroy(cr);
    return s;
}

Surface Painter::Complex(const board::ComplexType& type, int colour) const {
    const auto offsets = board::CellOffsets(d_);
    // The picture spans to the right edge of the cell at kRight and the bottom of the cell at
    // kBottom, plus the slab's depth.
    const int w = offsets[board::kRight].x + d_.width;
    const int h = offsets[board::kBottom].y + d_.height + kDepth;
    Surface s = NewSurface(w, h);
    cairo_t* cr = Context(s);
    Tiles t(d_);
    const TilePalette& p = kTiles[colour];
    std::vector<Polygon> cells;
    for (const Point& o : offsets) cells.push_back(t.HexAt(o.x, o.y));
    Polygon outline = UnionOutline(cells);
    DrawSlab(cr, outline, p, kDepth);

    // Seams between the cells: a groove with a light lip, so that the four cells read as such.
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    // Each seam is drawn once: the inner loop only runs for c > a, so a border is found from the
    // lower-indexed cell, matching the other cell's edge in reverse within half a pixel. A light
    // lip 0.8 pixels lower is stroked before the darker groove.
    for (size_t a = 0; a < cells.size(); ++a)
        for (int b = 1; b <= board::kBorders; ++b) {
            auto [p1, p2] = t.Edge(offsets[a].x, offsets[a].y, b);
            bool shared = false;
            for (size_t c = 0; c < cells.size(); ++c)
                for (int e = 1; e <= board::kBorders && c > a; ++e) {
                    auto [q1, q2] = t.Edge(offsets[c].x, offsets[c].y, e);
                    shared = shared || (std::hypot(q1.x - p2.x, q1.y - p2.y) < 0.5 &&
                                        std::hypot(q2.x - p1.x, q2.y - p1.y) < 0.5);
                }
            if (!shared) continue;
            cairo_move_to(cr, p1.x, p1.y + 0.8);
            cairo_line_to(cr, p2.x, p2.y + 0.8);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
            cairo_set_line_width(cr, 1.2);
            cairo_stroke(cr);
            cairo_move_to(cr, p1.x, p1.y);
            cairo_line_to(cr, p2.x, p2.y);
            Source(cr, p.rim, 0.55);
            cairo_set_line_width(cr, 1.1);
            cairo_stroke(cr);
        }
    cairo_restore(cr);

    // A gilded inner edge marks the big pieces.
    cairo_save(cr);
    RoundedPath(cr, outline, kCorner);
    // Stroking under a clip of the same path shows only the inner 2.5 pixels of the 5-pixel gold
    // band. The rim that follows is stroked with the clip removed.
    cairo_clip_preserve(cr);
    Source(cr, kGold, 0.8);
    cairo_set_line_width(cr, 5.0);
    cairo_stroke(cr);
    cairo_restore(cr);
    RoundedPath(cr, outline, kCorner);
    Source(cr, p.rim, 0.9);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);

    // All cells' channels go into a single DrawChannels call, so channels from different cells
    // merge in the same strokes. Only cells with borders get a hub; empty cells get a closed mark
    // drawn afterwards. type.borders needs one entry per cell offset.
    std::vector<Channel> channels;
    std::vector<PointF> hubs;
    for (size_t c = 0; c < offsets.size(); ++c) {
        auto more = ChannelsOf(t, offsets[c].x, offsets[c].y, type.borders[c]);
        channels.insert(channels.end(), more.begin(), more.end());
        if (!type.borders[c].empty()) hubs.push_back(t.Centre(offsets[c].x, offsets[c].y));
    }
    DrawChannels(cr, outline, channels, hubs);
    for (size_t c = 0; c < offsets.size(); ++c)
        if (type.borders[c].empty()) DrawClosedMark(cr, t.Centre(offsets[c].x, offsets[c].y), p);
    cairo_destroy(cr);
    return s;
}

Surface Painter::Star(int colour) const {
    Surface s = NewSurface(TileWidth(), TileHeight());
    cairo_t* cr = Context(s);
    Tiles t(d_);
    const TilePalette& p = kTiles[colour];
    Polygon face = t.HexAt(0, 0);
    DrawSlab(cr, face, p, kDepth);
    PointF c = t.Centre(0, 0);
    // Faint channels toward every border: the star takes whatever its neighbours bring.
    cairo_save(cr);
    RoundedPath(cr, face, kCorner);
    cairo_clip(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int b = 1; b <= board::kBorders; ++b) {
        PointF m = t.BorderMiddle(0, 0, b);
        // Each faint channel starts 55% of the way from the centre and reaches the border middle.
        cairo_move_to(cr, c.x + (m.x - c.x) * 0.55, c.y + (m.y - c.y) * 0.55);
        cairo_line_to(cr, m.x, m.y);
        Source(cr, kChannelWater, 0.35);
        cairo_set_line_width(cr, 4.0);
        cairo_stroke(cr);
    }
    cairo_pattern_t* glow = cairo_pattern_create_radial(c.x, c.y, 2, c.x, c.y, 19);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 0.9, 0.95);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 1, 0.9, 0);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
    cairo_restore(cr);

    cairo_new_path(cr);
    // Ten points at 36° steps from straight up, alternating radius 14.5 and 6.2, give a
    // five-pointed star set 1 pixel below the centre. On the empty path the first line_to acts as
    // a move_to.
    for (int i = 0; i < 10; ++i) {
        double r = i % 2 == 0 ? 14.5 : 6.2;
        double a = -M_PI / 2 + i * M_PI / 5;
        cairo_line_to(cr, c.x + r * std::cos(a), c.y + 1 + r * std::sin(a));
    }
    cairo_close_path(cr);
    cairo_pattern_t* gold = cairo_pattern_create_radial(c.x - 3, c.y - 4, 1, c.x, c.y, 15);
    cairo_pattern_add_color_stop_rgba(gold, 0, 1, 1, 0.92, 1);
    Stop(gold, 0.45, Hex(0xFFD54A));
    Stop(gold, 1, Hex(0xF08A1C));
    cairo_set_source(cr, gold);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(gold);
    Source(cr, Hex(0x8E4300), 0.95);
    cairo_set_line_width(cr, 1.2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    cairo_destroy(cr);
    return s;
}

Surface Painter::Bomb() const {
    // 50 x 40: the stack and the glide effect count a bomb as that size.
    Surface s = NewSurface(50, 40);
    cairo_t* cr = Context(s);
    // The ball's centre and radius are fixed pixels within the 50 × 40 picture.
    const double cx = 21, cy = 23, r = 15.5;
    // Fuse from the cap to the spark.
    cairo_move_to(cr, 33, 10);
    cairo_curve_to(cr, 36, 4, 41, 3, 43.5, 6.5);
    cairo_set_source_rgba(cr, 0.55, 0.36, 0.17, 1);
    cairo_set_line_width(cr, 2.4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    // The ball.
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_pattern_t* ball = cairo_pattern_create_radial(cx - 5, cy - 6, 1, cx, cy, r);
    Stop(ball, 0, Hex(0x6A7683));
    Stop(ball, 0.5, Hex(0x262B31));
    Stop(ball, 1, Hex(0x08090B));
    cairo_set_source(cr, ball);
    cairo_fill(cr);
    cairo_pattern_destroy(ball);
    cairo_save(cr);
    // The arc is added under the scale and the restore comes before the fill, so the path keeps
    // its stretched shape: a highlight 1.4 times wider than tall.
    cairo_translate(cr, cx - 6, cy - 7);
    cairo_scale(cr, 1.4, 1);
    cairo_arc(cr, 0, 0, 3.2, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.75);
    cairo_fill(cr);
    // The cap where the fuse goes in.
    cairo_save(cr);
    // The cap rectangle is centred on (31, 12) and turned by 45°.
    cairo_translate(cr, 31, 12);
    cairo_rotate(cr, M_PI / 4);
    cairo_rectangle(cr, -4.5, -3.5, 9, 7);
    cairo_pattern_t* cap = cairo_pattern_create_linear(0, -3.5, 0, 3.5);
    Stop(cap, 0, Hex(0xB4BBC3));
    Stop(cap, 1, Hex(0x4A5058));
    cairo_set_source(cr, cap);
    cairo_fill(cr);
    cairo_pattern_destroy(cap);
    cairo_restore(cr);
    // The spark.
    const double sx = 44.5, sy = 6.5;
    cairo_pattern_t* glow = cairo_pattern_create_radial(sx, sy, 0.5, sx, sy, 6);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 0.85, 1);
    cairo_pattern_add_color_stop_rgba(glow, 0.4, 1, 0.78, 0.2, 0.9);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.45, 0.05, 0);
    cairo_set_source(cr, glow);
    cairo_arc(cr, sx, sy, 6, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    cairo_set_source_rgba(cr, 1, 0.95, 0.6, 1);
    cairo_set_line_width(cr, 1.0);
    // Eight rays, alternately 5.3 and 3.5 pixels long, start 1.5 pixels from the spark and are
    // turned by 0.2 radians; all are stroked together.
    for (int i = 0; i < 8; ++i) {
        double a = i * M_PI / 4 + 0.2, len = i % 2 ? 3.5 : 5.3;
        cairo_move_to(cr, sx + 1.5 * std::cos(a), sy + 1.5 * std::sin(a));
        cairo_line_to(cr, sx + len * std::cos(a), sy + len * std::sin(a));
    }
    cairo_stroke(cr);
    cairo_destroy(cr);
    return s;
}

Surface Painter::Plate(int variant) const {
    Surface s = NewSurface(TileWidth(), TileHeight());
    cairo_t* cr = Context(s);
    Tiles t(d_);
    // Each variant its own slight tint, so a board does not look printed.
    const double tint[3] = {0.0, 0.05, -0.04};
    TilePalette p = kPlateTile;
    p.faceLight = Mix(p.faceLight, tint[variant] > 0 ? Hex(0xD9C9A8) : Hex(0x9DB6D4),
                      std::abs(tint[variant]) * 4);
    p.faceDark = Mix(p.faceDark, tint[variant] > 0 ? Hex(0x8E8069) : Hex(0x627C98),
                     std::abs(tint[variant]) * 4);
    Polygon face = t.HexAt(0, 0);
    DrawSlab(cr, face, p, kDepth);
    cairo_save(cr);
    RoundedPath(cr, face, kCorner);
    cairo_clip(cr);
    // The seed differs per variant, so each variant has its own speckles, the same on every run.
    // Each dot draws five values in a fixed order; changing the number of Next calls moves every
    // later dot.
    Speckle rnd{static_cast<uint32_t>(17 + variant * 7919)};
    for (int i = 0; i < 70; ++i) {
        double x = rnd.Next() * d_.width, y = rnd.Next() * d_.height, r = 0.4 + rnd.Next() * 0.9;
        bool light = rnd.Next() < 0.5;
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
        // The bool becomes 0 or 1 in every channel, so each speckle is black or white.
        cairo_set_source_rgba(cr, light, light, light, 0.10 + rnd.Next() * 0.12);
        cairo_fill(cr);
    }
    // A shallow socket: shade under its upper rim, light on its lower one.
    PointF c = t.Centre(0, 0);
    Polygon socket;
    // The socket is the face scaled to 74% about the centre.
    for (const PointF& q : face)
        socket.push_back({c.x + (q.x - c.x) * 0.74, c.y + (q.y - c.y) * 0.74});
    RoundedPath(cr, socket, 2.0);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.08);
    cairo_fill_preserve(cr);
    // The gradient spans 34 pixels centred on the socket: dark at the top, clear in the middle,
    // light at the bottom, applied as a stroke of the kept socket path.
    cairo_pattern_t* rim = cairo_pattern_create_linear(0, c.y - 17, 0, c.y + 17);
    cairo_pattern_add_color_stop_rgba(rim, 0, 0, 0, 0, 0.35);
    cairo_pattern_add_color_stop_rgba(rim, 0.5, 0, 0, 0, 0.0);
    cairo_pattern_add_color_stop_rgba(rim, 1, 1, 1, 1, 0.45);
    cairo_set_source(cr, rim);
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
    cairo_pattern_destroy(rim);
    cairo_restore(cr);
    cairo_destroy(cr);
    return s;
}

Surface Painter::PlateColour(int colour) const {
    Surface s = NewSurface(TileWidth(), TileHeight());
    cairo_t* cr = Context(s);
    Tiles t(d_);
    const TilePalette& p = kTiles[colour];
    Polygon face = t.HexAt(0, 0);
    PointF c = t.Centre(0, 0);
    RoundedPath(cr, face, kCorner);
    // No slab here: the face is filled from a pale centre out to the palette's face colours at 30
    // pixels, then outlined with a pale 2-pixel stroke.
    cairo_pattern_t* fill = cairo_pattern_create_radial(c.x, c.y, 2, c.x, c.y, 30);
    cairo_pattern_add_color_stop_rgba(fill, 0, 1, 1, 0.95, 0.95);
    Stop(fill, 0.45, p.faceLight, 0.85);
    Stop(fill, 1, p.faceDark, 0.8);
    cairo_set_source(cr, fill);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(fill);
    cairo_set_source_rgba(cr, 1, 1, 0.9, 0.95);
    cairo_set_line_width(cr, 2.0);
    cairo_stroke(cr);
    cairo_destroy(cr);
    return s;
}

Surface Painter::Oreol() const {
    // Margin 10, fade over 10 pixels, strength 0.9, not lowered.
    return Halo(d_, 10, 10.0, kGlow, 0.9, 0);
}

Surface Painter::ShadowOreol() const {
    // A weaker black halo with a slightly shorter fade, lowered by 3 pixels so it falls below the
    // tile.
    return Halo(d_, 10, 9.0, Hex(0x000000), 0.5, 3);
}

Surface Painter::HelpLine(int border) const {
    Surface s = NewSurface(TileWidth(), TileHeight());
    cairo_t* cr = Context(s);
    Tiles t(d_);
    Polygon face = t.HexAt(0, 0);
    PointF c = t.Centre(0, 0);
    auto [a, b] = t.Edge(0, 0, border);
    PointF m = t.BorderMiddle(0, 0, border);
    // dx and dy become the unit direction from the border middle toward the centre.
    double dx = c.x - m.x, dy = c.y - m.y, len = std::hypot(dx, dy);
    dx /= len, dy /= len;
    cairo_save(cr);
    RoundedPath(cr, face, kCorner);
    cairo_clip(cr);
    // Light falls in through the border and fades toward the centre.
    cairo_move_to(cr, a.x, a.y);
    cairo_line_to(cr, b.x, b.y);
    cairo_line_to(cr, b.x + (c.x - b.x) * 0.7, b.y + (c.y - b.y) * 0.7);
    cairo_line_to(cr, a.x + (c.x - a.x) * 0.7, a.y + (c.y - a.y) * 0.7);
    cairo_close_path(cr);
    cairo_pattern_t* fan =
        cairo_pattern_create_linear(m.x, m.y, m.x + dx * len * 0.75, m.y + dy * len * 0.75);
    Stop(fan, 0, Hex(0xFFE9A0), 0.95);
    Stop(fan, 1, kGlow, 0);
    cairo_set_source(cr, fan);
    cairo_fill(cr);
    cairo_pattern_destroy(fan);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The line lies a little inside the border: pieces on the neighbouring fields are lifted
    // above their plates and would hide the border itself.
    const double in = 5.0;
    // Both ends move 12% toward the centre, which shortens the line, and then 5 pixels inward
    // along the border's normal.
    PointF a2 = {a.x + (c.x - a.x) * 0.12 + dx * in, a.y + (c.y - a.y) * 0.12 + dy * in};
    PointF b2 = {b.x + (c.x - b.x) * 0.12 + dx * in, b.y + (c.y - b.y) * 0.12 + dy * in};
    const double widths[] = {9, 5, 2.2};
    const double alphas[] = {0.45, 0.8, 1.0};
    // Three strokes on the same line, widest and faintest first, leave a white core inside a
    // yellow glow.
    for (int i = 0; i < 3; ++i) {
        cairo_move_to(cr, a2.x, a2.y);
        cairo_line_to(cr, b2.x, b2.y);
        Source(cr, i == 2 ? Hex(0xFFFFFF) : Hex(0xFFE27A), alphas[i]);
        cairo_set_line_width(cr, widths[i]);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    // A chevron pointing inward: the channel goes on here.
    PointF tip = {m.x + dx * 19, m.y + dy * 19};
    PointF base = {m.x + dx * 12, m.y + dy * 12};
    cairo_move_to(cr, base.x - dy * 5.5, base.y + dx * 5.5);
    cairo_line_to(cr, tip.x, tip.y);
    cairo_line_to(cr, base.x + dy * 5.5, base.y - dx * 5.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    Source(cr, Hex(0x8A5A00), 0.35);
    cairo_set_line_width(cr, 4.5);
    cairo_stroke_preserve(cr);
    cairo_set_source_rgba(cr, 1, 1, 0.92, 1);
    cairo_set_line_width(cr, 2.2);
    cairo_stroke(cr);
    cairo_destroy(cr);
    return s;
}

Surface Painter::Block() const {
    // The top face is a field; the sides reach one altitude step (25 pixels) down.
    const int step = 25;
    Surface s = NewSurface(TileWidth(), d_.height + step);
    cairo_t* cr = Context(s);
    Tiles t(d_);
    Polygon face = t.HexAt(0, 0);
    const TilePalette& p = kBlockTile;
    // The three sides that face the viewer: lower left, front and lower right.
    for (int b : {5, 4, 3}) {
        auto [q1, q2] = t.Edge(0, 0, b);
        Polygon side = {q1, q2, {q2.x, q2.y + step}, {q1.x, q1.y + step}};
        // Border 3 is shaded most toward black, border 5 less, and border 4, the front, not at
        // all.
        double shade = b == 5 ? 0.15 : b == 4 ? 0.0 : 0.35;
        cairo_pattern_t* g =
            cairo_pattern_create_linear(0, std::min(q1.y, q2.y), 0, std::max(q1.y, q2.y) + step);
        Stop(g, 0, Mix(p.sideTop, Hex(0x000000), shade));
        Stop(g, 1, Mix(p.sideBottom, Hex(0x000000), shade));
        cairo_new_path(cr);
        for (const PointF& q : side) cairo_line_to(cr, q.x, q.y);
        cairo_close_path(cr);
        cairo_set_source(cr, g);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g);
        Source(cr, p.rim, 0.5);
        cairo_set_line_width(cr, 0.8);
        cairo_stroke(cr);
        // Layers in the stone.
        cairo_save(cr);
        cairo_new_path(cr);
        for (const PointF& q : side) cairo_line_to(cr, q.x, q.y);
        cairo_close_path(cr);
        cairo_clip(cr);
        // Lines at 8, 16 and 24 pixels below the top edge, each parallel to it and clipped to the
        // side.
        for (double y = 8; y < step; y += 8) {
            cairo_move_to(cr, q1.x, q1.y + y);
            cairo_line_to(cr, q2.x, q2.y + y);
        }
        cairo_set_source_rgba(cr, 0, 0, 0, 0.12);
        cairo_set_line_width(cr, 1.0);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    // Depth 0 paints only the face, and doing it last lets the face cover the upper edges of the
    // sides.
    DrawSlab(cr, face, p, 0);
    cairo_destroy(cr);
    return s;
}

}  // namespace zv::pictures
