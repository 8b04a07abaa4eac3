// The thought bubble and the pictures of the six kinds of magic the cat offers.
#include <cmath>

#include "cat/CatPaint.h"

namespace zv::cat {

// Paints the thought bubble on a kMindWidth x kMindHeight surface. The cloud fills the upper part,
// and the trailing puffs reach down to (6, 80) at the lower left, so the surface has to be at
// least that tall.
Surface PaintBubble() {
    Surface s = NewSurface(kMindWidth, kMindHeight);
    Context c(cairo_create(s.get()));
    cairo_t* cr = c.get();
    // A cloud of overlapping puffs round the thought, and two small puffs trailing down to the
    // cat's head at the lower left.
    const double puffs[][3] = {{41, 30, 25}, {19, 28, 15}, {63, 28, 15}, {29, 13, 11}, {53, 13, 11},
                               {41, 12, 10}, {27, 45, 13}, {55, 45, 13}, {41, 49, 12}};
    // Each puff becomes a PathFn lambda that copies x, y and r by value, since the loop variables
    // are gone by the time the callback runs. cairo_new_sub_path keeps each circle separate, so
    // cairo_arc draws no line joining it to the previous circle's end point.
    std::vector<PathFn> shapes;
    for (const auto& p : puffs) {
        double x = p[0], y = p[1], r = p[2];
        shapes.push_back([=](cairo_t* ctx) {
            cairo_new_sub_path(ctx);
            cairo_arc(ctx, x, y, r, 0, 2 * kPi);
        });
    }
    // A vertical gradient from white at y = 0 to pale blue at y = 64. It is destroyed right after
    // Silhouette because this function created it and owns that reference.
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, 0, 64);
    Stop(fill, 0, Hex(0xFFFFFF));
    Stop(fill, 1, Hex(0xE3EEF6));
    Silhouette(cr, shapes, fill, 1.3);
    cairo_pattern_destroy(fill);
    // The two trail puffs are painted after the cloud, so they lie over its outline. Their radii
    // shrink from 5.5 to 3.6 toward the cat's head. fill_preserve keeps each circle's path so the
    // same path can then be stroked, and the stroke clears it before the next puff.
    const double trail[][3] = {{14, 67, 5.5}, {6, 80, 3.6}};
    for (const auto& t : trail) {
        cairo_arc(cr, t[0], t[1], t[2], 0, 2 * kPi);
        Source(cr, Hex(0xF4F8FB));
        cairo_fill_preserve(cr);
        Source(cr, kLine);
        cairo_set_line_width(cr, 1.3);
        cairo_stroke(cr);
    }
    // A soft gloss at the top left.
    cairo_pattern_t* gloss = cairo_pattern_create_radial(26, 14, 1, 26, 14, 16);
    // The white fades from 0.9 alpha at the centre to fully transparent at radius 16. That matches
    // the radius of the filled circle, so the gloss shows no hard edge.
    cairo_pattern_add_color_stop_rgba(gloss, 0, 1, 1, 1, 0.9);
    cairo_pattern_add_color_stop_rgba(gloss, 1, 1, 1, 1, 0);
    cairo_set_source(cr, gloss);
    cairo_arc(cr, 26, 14, 16, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(gloss);
    return s;
}

namespace {

// Moves the body 2 left and 3 down to leave room for the cap, fuse and spark at the upper right.
// For 46 x 44 this gives cx = 21 and cy = 25, the cap top at y = 11 and the spark at (38, 3),
// which stays inside the surface. The gradient's inner circle sits up and to the left, so the ball
// looks lit from there.
void Bomb(cairo_t* cr, double w, double h) {
    double cx = w / 2 - 2, cy = h / 2 + 3, r = 13;
    cairo_pattern_t* g = cairo_pattern_create_radial(cx - 4, cy - 5, 1, cx, cy, r);
    Stop(g, 0, Hex(0x7C8796));
    Stop(g, 1, Hex(0x1D222B));
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    Source(cr, Hex(0x0E1014));
    cairo_set_line_width(cr, 1.3);
    cairo_stroke(cr);
    cairo_rectangle(cr, cx + 5, cy - r - 1, 7, 6);
    Source(cr, Hex(0x545C68));
    cairo_fill(cr);
    // The round cap stays set on this context, but every thought gets a fresh context from
    // PaintThought, so the setting never reaches another picture.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, cx + 9, cy - r - 1);
    cairo_curve_to(cr, cx + 11, cy - r - 6, cx + 15, cy - r - 4, cx + 16, cy - r - 7);
    Source(cr, Hex(0x8A6A3A));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // Two sparkles share a centre: the larger orange one is drawn first and the smaller pale one
    // over it, giving a bright core.
    Sparkle(cr, cx + 17, cy - r - 8, 6, Hex(0xFFB22A), 1);
    Sparkle(cr, cx + 17, cy - r - 8, 3, Hex(0xFFF4B0), 1);
}

// Each blob is a drop shape. It runs from its tip at (x, y - 12) along a curve to the right side,
// then around the lower half circle (angles 0 to pi run through the bottom, since y grows
// downward), then along a curve back to the tip. The green blob is drawn second, so it overlaps
// the yellow one.
void Colors(cairo_t* cr, double w, double h) {
    // Two paint blobs, yellow and green, and a brush across them.
    const Rgb blobs[][2] = {{Hex(0xFFE066), Hex(0xD99A10)}, {Hex(0xB6E27A), Hex(0x4E9A22)}};
    const double at[][2] = {{w / 2 - 9, h / 2 + 5}, {w / 2 + 9, h / 2 + 6}};
    for (int i = 0; i < 2; ++i) {
        double x = at[i][0], y = at[i][1];
        cairo_move_to(cr, x, y - 12);
        cairo_curve_to(cr, x + 6, y - 4, x + 10, y, x + 10, y + 4);
        cairo_arc(cr, x, y + 4, 10, 0, kPi);
        cairo_curve_to(cr, x - 10, y, x - 6, y - 4, x, y - 12);
        cairo_pattern_t* g = cairo_pattern_create_radial(x - 3, y, 1, x, y + 3, 12);
        Stop(g, 0, blobs[i][0]);
        Stop(g, 1, blobs[i][1]);
        cairo_set_source(cr, g);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g);
        Source(cr, Mix(blobs[i][1], kLine, 0.5));
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
    }
    // save and restore bracket the translate and rotate, so the brush is laid out in local units.
    // The handle runs from -16 to 0, the ferrule from 0 to 4, and the tip from 4 to 11 along local
    // y.
    cairo_save(cr);
    cairo_translate(cr, w / 2 + 2, h / 2 - 6);
    cairo_rotate(cr, -0.7);
    cairo_rectangle(cr, -2.5, -16, 5, 16);
    Source(cr, Hex(0xA0522D));
    cairo_fill(cr);
    cairo_rectangle(cr, -3, 0, 6, 4);
    Source(cr, Hex(0xBFC7D2));
    cairo_fill(cr);
    cairo_move_to(cr, -3, 4);
    cairo_line_to(cr, 3, 4);
    cairo_line_to(cr, 0, 11);
    cairo_close_path(cr);
    Source(cr, Hex(0xF2B52A));
    cairo_fill(cr);
    cairo_restore(cr);
}

void DropSectionThought(cairo_t* cr, double w, double h) {
    // The discard slot as a swirling portal with an arrow diving in and a flash of speed.
    double cx = w / 2, cy = h / 2 + 6;
    // The scale squashes the 19-radius circle into an ellipse 38 wide and about 17 tall. The swirl
    // arcs are stroked before the restore, so they and their line width are flattened too.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, 1, 0.45);
    cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 1, 0, 0, 19);
    Stop(g, 0, Hex(0x10204A));
    Stop(g, 0.6, Hex(0x3B5FC8));
    Stop(g, 1, Hex(0x9FD0FF));
    cairo_arc(cr, 0, 0, 19, 0, 2 * kPi);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    Source(cr, Hex(0xE6F4FF), 0.8);
    cairo_set_line_width(cr, 1.6);
    // Three arcs of radius 6, 11 and 16, starting at 0, 1.5 and 3.0 radians and each spanning 2.4
    // radians. They are kept as separate sub-paths and stroked together in one call.
    for (int i = 0; i < 3; ++i) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0, 0, 6 + i * 5, i * 1.5, i * 1.5 + 2.4);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
    // Arrow.
    cairo_move_to(cr, cx - 4, cy - 22);
    cairo_line_to(cr, cx + 4, cy - 22);
    cairo_line_to(cr, cx + 4, cy - 10);
    cairo_line_to(cr, cx + 9, cy - 10);
    cairo_line_to(cr, cx, cy - 1);
    cairo_line_to(cr, cx - 9, cy - 10);
    cairo_line_to(cr, cx - 4, cy - 10);
    cairo_close_path(cr);
    Source(cr, Hex(0x5ACB4E));
    cairo_fill_preserve(cr);
    Source(cr, Hex(0x2A6A22));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // Speed marks.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    Source(cr, Hex(0xF3A81E));
    cairo_set_line_width(cr, 2);
    // Pass i = 0 puts a dash at cy - 20 on each side. Pass i = 1 puts a pair 7 lower and 3 further
    // out. One stroke draws all four dashes.
    for (int i = 0; i < 2; ++i) {
        cairo_move_to(cr, cx - 16 - i * 3, cy - 20 + i * 7);
        cairo_line_to(cr, cx - 9 - i * 3, cy - 20 + i * 7);
        cairo_move_to(cr, cx + 11 + i * 3, cy - 20 + i * 7);
        cairo_line_to(cr, cx + 18 + i * 3, cy - 20 + i * 7);
    }
    cairo_stroke(cr);
}

// A coin of radius r seen edge-on, flattened to 0.42 of its height. The darker copy 3.5 units
// lower shows about 1.5 pixels below the face as the coin's edge. The restore happens before the
// stroke, so the preserved outline is stroked with an even, unflattened 1-pixel line.
void Coin(cairo_t* cr, double x, double y, double r) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, 1, 0.42);
    cairo_arc(cr, 0, 3.5, r, 0, 2 * kPi);
    Source(cr, Hex(0xB27A12));
    cairo_fill(cr);
    cairo_arc(cr, 0, 0, r, 0, 2 * kPi);
    cairo_pattern_t* g = cairo_pattern_create_linear(-r, -r, r, r);
    Stop(g, 0, Hex(0xFFF1A0));
    Stop(g, 1, Hex(0xE7A92A));
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
    Source(cr, Hex(0x8A5A08));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

void Score(cairo_t* cr, double w, double h) {
    // A stack of gold coins and a big plus.
    double x = w / 2 + 5, y = h / 2 + 12;
    // Each coin is 4.2 pixels above the one before, while a face is about 9.2 pixels tall. The
    // coins therefore overlap, and the one painted last is on top.
    for (int i = 0; i < 4; ++i) Coin(cr, x, y - i * 4.2, 11);
    Coin(cr, x - 15, y + 1, 8);
    Sparkle(cr, x + 9, y - 21, 5, Hex(0xFFFBE0), 1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    double px = w / 2 - 12, py = h / 2 - 9;
    // Pass 0 strokes a dark plus 6.2 wide, and pass 1 strokes a green one 3.6 wide over it. This
    // leaves a dark rim of 1.3 pixels on each side.
    for (int pass = 0; pass < 2; ++pass) {
        Source(cr, pass ? Hex(0x62C94A) : Hex(0x24601A));
        cairo_set_line_width(cr, pass ? 3.6 : 6.2);
        cairo_move_to(cr, px - 7, py);
        cairo_line_to(cr, px + 7, py);
        cairo_move_to(cr, px, py - 7);
        cairo_line_to(cr, px, py + 7);
        cairo_stroke(cr);
    }
}

void Star(cairo_t* cr, double w, double h) {
    double cx = w / 2, cy = h / 2 + 1, r = 17, ri = 7.5;
    cairo_move_to(cr, cx, cy - r);
    // Ten corners, 36 degrees apart, starting at the top (the move_to at i = 0). Odd i uses the
    // inner radius 7.5 and even i the outer radius 17. For example, i = 1 at -54 degrees is an
    // inner corner, and close_path returns to the top point.
    for (int i = 1; i < 10; ++i) {
        double a = -kPi / 2 + i * kPi / 5;
        double rr = (i % 2) ? ri : r;
        cairo_line_to(cr, cx + std::cos(a) * rr, cy + std::sin(a) * rr);
    }
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_radial(cx - 4, cy - 5, 1, cx, cy, r);
    Stop(g, 0, Hex(0xFFF8C8));
    Stop(g, 0.5, Hex(0xFFD43A));
    Stop(g, 1, Hex(0xE39A12));
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    Source(cr, Hex(0x9A5C06));
    cairo_set_line_width(cr, 1.3);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    Sparkle(cr, cx + 14, cy - 12, 4.5, Hex(0xFFFFFF), 1);
}

void Rain(cairo_t* cr, double w, double h) {
    // A small cloud dropping yellow and green drops.
    double cx = w / 2, cy = h / 2 - 6;
    const double puffs[][3] = {{-9, 2, 8}, {0, -3, 10}, {10, 2, 8}, {0, 4, 8}};
    std::vector<PathFn> shapes;
    for (const auto& p : puffs)
        shapes.push_back([=](cairo_t* ctx) {
            cairo_new_sub_path(ctx);
            cairo_arc(ctx, cx + p[0], cy + p[1], p[2], 0, 2 * kPi);
        });
    // The gradient spans cy - 12 to cy + 12, which roughly covers the puffs from the top of the
    // 10-radius one at cy - 13 down to cy + 12.
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, cy - 12, 0, cy + 12);
    Stop(fill, 0, Hex(0xC9D6E2));
    Stop(fill, 1, Hex(0x7D8FA3));
    Silhouette(cr, shapes, fill, 0.9);
    cairo_pattern_destroy(fill);
    const double drops[][3] = {{-10, 20, 1}, {-2, 25, 2}, {7, 19, 1}, {14, 26, 2}};
    for (const auto& d : drops) {
        double x = cx + d[0], y = cy + d[1];
        // The third number only selects the colour: 1 gives yellow and 2 gives green.
        Rgb c = d[2] == 1 ? Hex(0xF6C62A) : Hex(0x5DBB3A);
        cairo_move_to(cr, x, y - 6);
        cairo_curve_to(cr, x + 2, y - 3, x + 3.4, y - 1, x + 3.4, y + 1);
        cairo_arc(cr, x, y + 1, 3.4, 0, kPi);
        cairo_curve_to(cr, x - 3.4, y - 1, x - 2, y - 3, x, y - 6);
        Source(cr, c);
        cairo_fill_preserve(cr);
        Source(cr, Mix(c, kLine, 0.6));
        cairo_set_line_width(cr, 0.9);
        cairo_stroke(cr);
    }
}

}  // namespace

// Each entry pairs a file name with its canvas size and painter. The painters lay out everything
// from w / 2 and h / 2, so the drawing stays centred whatever the size.
const Thought kThoughts[kThoughtCount] = {
    {"CatMindBomb.png", 46, 44, Bomb},
    {"CatMindColors.png", 46, 42, Colors},
    {"CatMindDropSection.png", 48, 42, DropSectionThought},
    {"CatMindScore.png", 48, 44, Score},
    {"CatMindStar.png", 42, 40, Star},
    {"CatMindRain.png", 46, 46, Rain},
};

// The painter gets exactly the surface's own width and height, which its centring depends on.
Surface PaintThought(const Thought& t) {
    Surface s = NewSurface(t.w, t.h);
    Context c(cairo_create(s.get()));
    t.paint(c.get(), t.w, t.h);
    return s;
}

}  // namespace zv::cat
