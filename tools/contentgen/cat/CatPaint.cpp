// The cat's drawing helpers and the things it meets: snowflakes, sunlight, water, fire.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "cat/CatPaint.h"

namespace zv::cat {

Surface NewSurface(int w, int h) {
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot make a picture");
    return s;
}

double Clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}

// Smooth step between two frame numbers.
double Ease(double f, double from, double to) {
    // The fraction t of the way from `from` to `to` is clamped to 0..1, so frames before `from`
    // give 0 and frames after `to` give 1. For example, f=4 with from=3 and to=5 gives t=0.5 and a
    // result of 0.5.
    double t = Clamp01((f - from) / (to - from));
    // 3t²−2t³ has zero slope at both ends, so a motion eases in and out instead of starting and
    // stopping abruptly.
    return t * t * (3 - 2 * t);
}

// An ellipse as a path; spikes > 0 makes a bristled outline.
void EllipsePath(cairo_t* cr, double cx, double cy, double rx, double ry, double angle,
                 double spikes) {
    // The transform is saved and restored so that only this path is rotated and scaled. Cairo
    // keeps path points in device space, so the shape survives the restore while the caller's
    // matrix and later line widths are left undistorted.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    if (spikes <= 0) {
        // A unit circle under a non-uniform scale becomes an rx by ry ellipse.
        cairo_scale(cr, rx, ry);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
        cairo_close_path(cr);
    } else {
        // There are 26 vertices, and every odd one is pushed outward by 1+0.16·spikes. With
        // spikes=1 the odd points sit at 1.16 of the radius, giving 13 bristles.
        const int n = 26;
        cairo_new_sub_path(cr);
        for (int i = 0; i < n; ++i) {
            double a = 2 * kPi * i / n;
            double k = (i % 2) ? 1.0 + 0.16 * spikes : 1.0;
            double x = std::cos(a) * rx * k, y = std::sin(a) * ry * k;
            if (i == 0)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
        }
        cairo_close_path(cr);
    }
    cairo_restore(cr);
}

// Shapes that make one outlined silhouette: every shape's outline is stroked wide first, then
// all are filled, so where they overlap no inner line shows.
void Silhouette(cairo_t* cr, const std::vector<PathFn>& shapes, cairo_pattern_t* fill,
                double line) {
    // Each outline is stroked at twice `line`. Half of that stroke lies inside the shape and is
    // covered by the later fill, so `line` shows outside. The pattern stays owned by the caller,
    // and the round join stays set on cr afterwards.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (const PathFn& s : shapes) {
        cairo_new_path(cr);
        s(cr);
        Source(cr, kLine);
        cairo_set_line_width(cr, 2 * line);
        cairo_stroke(cr);
    }
    for (const PathFn& s : shapes) {
        cairo_new_path(cr);
        s(cr);
        cairo_set_source(cr, fill);
        cairo_fill(cr);
    }
}

// Returns a new vertical gradient from top to bottom that the caller must destroy. Both stops are
// mixed toward grey with weight wet·0.45, so a fully wet cat (wet=1) gets 0.45.
cairo_pattern_t* FurPattern(double top, double bottom, double wet) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, top, 0, bottom);
    Rgb grey = Hex(0x8F8A86);
    Stop(p, 0, Mix(kFurLight, grey, wet * 0.45));
    Stop(p, 1, Mix(kFurDark, grey, wet * 0.45));
    return p;
}

// A thick limb or tail: an outlined round-capped stroke along the current path.
void Limb(cairo_t* cr, const PathFn& path, double width, Rgb fill) {
    // The path is built twice: first stroked in the line colour, kLineWidth wider on each side,
    // then stroked in the fill colour at `width`. This leaves an outline of kLineWidth around the
    // limb. The cap and join settings stay on cr.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_new_path(cr);
    path(cr);
    Source(cr, kLine);
    cairo_set_line_width(cr, width + 2 * kLineWidth);
    cairo_stroke(cr);
    cairo_new_path(cr);
    path(cr);
    Source(cr, fill);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

void OutlinedEllipse(cairo_t* cr, double cx, double cy, double rx, double ry, Rgb fill,
                     double angle) {
    EllipsePath(cr, cx, cy, rx, ry, angle);
    Source(cr, fill);
    // fill_preserve keeps the ellipse path so the same shape can be stroked as its outline.
    cairo_fill_preserve(cr);
    Source(cr, kLine);
    cairo_set_line_width(cr, kLineWidth);
    cairo_stroke(cr);
}

void Snowflake(cairo_t* cr, double x, double y, double r, double turn, double alpha) {
    // A fully transparent flake draws nothing, and the early return skips the save and restore
    // entirely.
    if (alpha <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, turn);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // In two passes, a wide dark-blue stroke under a thin pale stroke gives every arm an edge.
    // Each pass strokes all six arms and their branches at once.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 0)
            Source(cr, Hex(0x4A8CC8), alpha);
        else
            Source(cr, Hex(0xF4FBFF), alpha);
        cairo_set_line_width(cr, pass == 0 ? 3.6 : 1.8);
        for (int i = 0; i < 6; ++i) {
            double a = i * kPi / 3;
            double cx = std::cos(a), sy = std::sin(a);
            cairo_move_to(cr, 0, 0);
            cairo_line_to(cr, cx * r, sy * r);
            // Two little branches on every arm.
            double bx = cx * r * 0.55, by = sy * r * 0.55;
            for (int side = -1; side <= 1; side += 2) {
                double b = a + side * 0.7;
                cairo_move_to(cr, bx, by);
                cairo_line_to(cr, bx + std::cos(b) * r * 0.35, by + std::sin(b) * r * 0.35);
            }
        }
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

void Sparkle(cairo_t* cr, double x, double y, double r, Rgb c, double alpha) {
    if (alpha <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_move_to(cr, 0, -r);
    // The four curves meet at the tips (±r, 0) and (0, ±r). Their control points at 0.2r pull the
    // sides toward the centre, giving a four-pointed star.
    cairo_curve_to(cr, 0, -r * 0.2, r * 0.2, 0, r, 0);
    cairo_curve_to(cr, r * 0.2, 0, 0, r * 0.2, 0, r);
    cairo_curve_to(cr, 0, r * 0.2, -r * 0.2, 0, -r, 0);
    cairo_curve_to(cr, -r * 0.2, 0, 0, -r * 0.2, 0, -r);
    cairo_close_path(cr);
    Source(cr, c, alpha);
    cairo_fill(cr);
    cairo_restore(cr);
}

// A patch of sunlight on the ground with a few glints.
void SunSpot(cairo_t* cr, double x, double y, double alpha, double phase) {
    // The spot sits at (x, y). The beam reaches 110 px up and to the left of it.
    if (alpha <= 0) return;
    // The beam: a soft wedge of light coming down from the upper left, fading out upward.
    cairo_move_to(cr, x - 10, y);
    cairo_line_to(cr, x - 34, y - 110);
    cairo_line_to(cr, x - 8, y - 110);
    cairo_line_to(cr, x + 12, y);
    cairo_close_path(cr);
    // The gradient runs from the spot upward, so the beam is brightest at the ground and clear at
    // its top.
    cairo_pattern_t* beam = cairo_pattern_create_linear(x, y, x - 20, y - 105);
    Stop(beam, 0, Hex(0xFFF2A0), 0.55 * alpha);
    Stop(beam, 1, Hex(0xFFF2A0), 0);
    cairo_set_source(cr, beam);
    cairo_fill(cr);
    // The source keeps its own reference to the pattern, so the pattern can be released right
    // after the fill.
    cairo_pattern_destroy(beam);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // The y scale of 0.42 flattens the radius-18 glow into a ground patch about 36 wide and 15
    // tall.
    cairo_scale(cr, 1, 0.42);
    cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 1, 0, 0, 18);
    Stop(g, 0, Hex(0xFFFFF0), alpha);
    Stop(g, 0.5, Hex(0xFFE04A), 0.95 * alpha);
    Stop(g, 0.8, Hex(0xFFB82A), 0.6 * alpha);
    Stop(g, 1, Hex(0xFFA020), 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, 0, 0, 18, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
    // The three glints sit 2.1 rad apart around the spot and rise 6 to 14 px above it. Changing
    // phase from frame to frame moves them.
    for (int i = 0; i < 3; ++i) {
        double a = phase + i * 2.1;
        Sparkle(cr, x + std::cos(a) * 12, y - 6 - std::fabs(std::sin(a)) * 8, 3.6, Hex(0xFFF0A0),
                alpha);
    }
}

void Drop(cairo_t* cr, double x, double y, double size, double angle, double alpha) {
    if (alpha <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    // The drop's point is 1.6·size above the origin. Its round bottom is a half circle of radius
    // `size` centred 0.35·size below; the arc from 0 to π passes through the lowest point because
    // y grows downward.
    cairo_move_to(cr, 0, -size * 1.6);
    cairo_curve_to(cr, size * 0.5, -size * 0.6, size, -size * 0.1, size, size * 0.35);
    cairo_arc(cr, 0, size * 0.35, size, 0, kPi);
    cairo_curve_to(cr, -size, -size * 0.1, -size * 0.5, -size * 0.6, 0, -size * 1.6);
    cairo_close_path(cr);
    Source(cr, kWater, alpha);
    cairo_fill_preserve(cr);
    Source(cr, Hex(0x1D5A92), alpha);
    cairo_set_line_width(cr, 0.9);
    cairo_stroke(cr);
    // The stroke cleared the path, so the highlight circle starts a fresh path offset to the upper
    // left.
    cairo_arc(cr, -size * 0.35, 0, size * 0.3, 0, 2 * kPi);
    Source(cr, kWaterLight, alpha);
    cairo_fill(cr);
    cairo_restore(cr);
}

void Fireball(cairo_t* cr, double x, double y, double r, double alpha) {
    if (alpha <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // A flame tail streaming back to the left.
    cairo_move_to(cr, 0, -r);
    cairo_curve_to(cr, -r * 1.5, -r * 1.1, -r * 2.2, -r * 0.3, -r * 3.0, -r * 0.6);
    cairo_curve_to(cr, -r * 2.2, r * 0.2, -r * 1.6, r * 0.9, 0, r);
    cairo_close_path(cr);
    cairo_pattern_t* tail = cairo_pattern_create_linear(0, 0, -r * 3, 0);
    Stop(tail, 0, Hex(0xFF8A1E), 0.95 * alpha);
    Stop(tail, 1, Hex(0xFFD23C), 0);
    cairo_set_source(cr, tail);
    cairo_fill(cr);
    cairo_pattern_destroy(tail);
    // The inner circle of the radial gradient is offset to the upper left, so the hot white core
    // sits off-centre within the r·1.25 glow.
    cairo_pattern_t* g = cairo_pattern_create_radial(-r * 0.25, -r * 0.25, 0.5, 0, 0, r * 1.25);
    Stop(g, 0, Hex(0xFFFBD8), alpha);
    Stop(g, 0.35, Hex(0xFFD84A), alpha);
    Stop(g, 0.75, Hex(0xF3761C), alpha);
    Stop(g, 1, Hex(0xC8380E), 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, 0, 0, r * 1.25, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

void Puff(cairo_t* cr, double x, double y, double r, double alpha) {
    if (alpha <= 0) return;
    // Each row holds an x offset, a y offset and a radius, all in units of r. The four overlapping
    // balls form one cloud.
    const double parts[][3] = {{0, 0, 1}, {-0.7, 0.2, 0.7}, {0.7, 0.25, 0.75}, {0.1, -0.6, 0.7}};
    for (const auto& p : parts) {
        double cx = x + p[0] * r, cy = y + p[1] * r, pr = p[2] * r;
        // The offset inner point lights each ball from the upper left.
        cairo_pattern_t* g =
            cairo_pattern_create_radial(cx - pr * 0.3, cy - pr * 0.3, 0, cx, cy, pr);
        Stop(g, 0, Hex(0xF2EEE8), 0.9 * alpha);
        Stop(g, 1, Hex(0x9C958E), 0.55 * alpha);
        cairo_set_source(cr, g);
        cairo_arc(cr, cx, cy, pr, 0, 2 * kPi);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
}

}  // namespace zv::cat
