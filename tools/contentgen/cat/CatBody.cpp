// The cat itself: sitting, in any pose of its moods, and walking seen from the side.
#include <algorithm>
#include <cmath>

#include "cat/CatPaint.h"

namespace zv::cat {

namespace {

constexpr double kGround = 50;  // the paws' lower edge, below the seat

// DrawSittingCat calls this first, so the body covers the root of the tail. p.tail swings the
// curve, and p.tailUp blends it from lying (0) to standing (1).
void DrawTail(cairo_t* cr, const Pose& p, double wet) {
    double s = p.tail, up = p.tailUp;
    // Relaxed: lying round the right side, the tip swinging; up: a bristled mast.
    double x0 = 16, y0 = 44;
    // With up at 0, the tip sits at (37 + 9s, 14 - 8s): s = 1 gives (46, 6) and s = -1 gives (28,
    // 22).
    double x1 = 36 + 4 * s, y1 = 50 - 2 * s;
    double x2 = 46 + 3 * s, y2 = 30 - 6 * s;
    double x3 = 37 + 9 * s, y3 = 14 - 8 * s;
    double ux1 = 44, uy1 = 34, ux2 = 20, uy2 = -2, ux3 = 36 + 4 * s, uy3 = -26;
    // A linear blend of each lying coordinate toward its raised one by p.tailUp; a value outside
    // 0..1 extrapolates past either shape.
    auto lerp = [&](double a, double b) { return a + (b - a) * up; };
    // The path is kept as a value so the same curve can be traced three times: for the limb, the
    // rings and the bristles.
    PathFn path = [=](cairo_t* c) {
        cairo_move_to(c, x0, y0);
        cairo_curve_to(c, lerp(x1, ux1), lerp(y1, uy1), lerp(x2, ux2), lerp(y2, uy2), lerp(x3, ux3),
                       lerp(y3, uy3));
    };
    // The tail thickens from 9 to 15 as fluff goes from 0 to 1.
    double width = 9 + 6 * p.fluff;
    Limb(cr, path, width, Mix(Mix(kFurLight, kFurDark, 0.6), Hex(0x8F8A86), wet * 0.45));
    // Rings on the tail and a darker tip.
    cairo_save(cr);
    // Clears any leftover path, so the stroke below follows only the tail curve.
    cairo_new_path(cr);
    path(cr);
    // Butt caps cut each dash square across the tail, so the dashes read as rings. The pattern is
    // 3.5 on and 6.5 off, starting 2 units into it.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    double dashes[] = {3.5, 6.5};
    cairo_set_dash(cr, dashes, 2, 2);
    // The rings fade as the fur bristles: opacity 0.8 at fluff 0 and 0.35 at fluff 1.
    Source(cr, kStripe, 0.8 - 0.45 * p.fluff);
    // One unit narrower than the width given to Limb, so the rings sit inside the tail.
    cairo_set_line_width(cr, width - 1);
    cairo_stroke(cr);
    // Restoring drops the dash and cap, so later strokes are solid.
    cairo_restore(cr);
    // Bristles are drawn only above fluff 0.05, at opacity 0.35 times fluff.
    if (p.fluff > 0.05) {
        // Bristles along the tail.
        cairo_save(cr);
        cairo_new_path(cr);
        path(cr);
        double d2[] = {1.2, 3.0};
        cairo_set_dash(cr, d2, 2, 0);
        Source(cr, kLine, 0.35 * p.fluff);
        // Five units wider than the tail, so the short dashes stick out 2.5 units on each side.
        cairo_set_line_width(cr, width + 5);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
}

// Draws a front leg from a shoulder at (shoulderX, 14) down to the paw. paw.raise moves the paw
// from its ground spot toward (paw.x, paw.y).
void DrawLeg(cairo_t* cr, double shoulderX, const Paw& paw, Rgb fur) {
    double sx = shoulderX, sy = 14;
    // The ground spot lies a little inward of the shoulder: shoulderX -9 gives x -7.65, at y 47.
    double gx = shoulderX * 0.85, gy = kGround - 3;
    // Example: raise 0.5 puts the paw halfway between the ground spot and (paw.x, paw.y).
    double tx = gx + (paw.x - gx) * paw.raise, ty = gy + (paw.y - gy) * paw.raise;
    // Below 0.02 the leg counts as standing and is drawn straight.
    if (paw.raise < 0.02) {
        // A standing front leg: a straight column from the chest to the paw.
        Limb(
            cr,
            [=](cairo_t* c) {
                cairo_move_to(c, sx * 0.9, sy + 8);
                cairo_line_to(c, gx, gy - 4);
            },
            10, fur);
    } else {
        Limb(
            cr,
            [=](cairo_t* c) {
                cairo_move_to(c, sx, sy + 6);
                // The control points sag by 14 and 8 times (1 - raise). A slightly raised leg bows
                // downward, and a fully raised one runs almost straight to the paw.
                cairo_curve_to(c, sx + (tx - sx) * 0.2, sy + 14 * (1 - paw.raise),
                               tx + (sx - tx) * 0.2, ty + 8 * (1 - paw.raise), tx, ty);
            },
            9.5, fur);
    }
    // A standing paw is set half a unit lower.
    OutlinedEllipse(cr, tx, ty + (paw.raise < 0.02 ? 0.5 : 0), 6.8, 4.6, kCream);
    // Toes.
    Source(cr, kLine, 0.7);
    cairo_set_line_width(cr, 0.9);
    for (int i = -1; i <= 1; i += 2) {
        cairo_move_to(cr, tx + i * 2.2, ty - 1.5);
        cairo_line_to(cr, tx + i * 2.2, ty + 2.5);
    }
    cairo_stroke(cr);
}

// side is -1 for the eye on the image's left and 1 for the one on the right. Happy, Squint and
// nearly closed eyes return early, each restoring the saved state first.
void DrawEye(cairo_t* cr, double x, double y, const Pose& p, double side) {
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    Source(cr, kLine);
    if (p.eyes == Eyes::Happy) {
        cairo_set_line_width(cr, 2.2);
        cairo_move_to(cr, x - 5, y + 2);
        // An upward arc, drawn in place of the open eye.
        cairo_curve_to(cr, x - 3, y - 4, x + 3, y - 4, x + 5, y + 2);
        cairo_stroke(cr);
        cairo_restore(cr);
        return;
    }
    if (p.eyes == Eyes::Squint) {
        cairo_set_line_width(cr, 2.2);
        // A chevron whose point lies toward side, away from the face centre for both eyes.
        cairo_move_to(cr, x - 5 * side, y - 3);
        cairo_line_to(cr, x + 4 * side, y);
        cairo_line_to(cr, x - 5 * side, y + 3);
        cairo_stroke(cr);
        cairo_restore(cr);
        return;
    }
    double open = p.eyeOpen;
    // Below 0.18 open, the eye is drawn as a lid line curving downward instead of a thin sliver.
    if (open < 0.18) {
        cairo_set_line_width(cr, 2.0);
        cairo_move_to(cr, x - 5.5, y + 0.5);
        cairo_curve_to(cr, x - 2, y + 3.5, x + 2, y + 3.5, x + 5.5, y + 0.5);
        cairo_stroke(cr);
        cairo_restore(cr);
        return;
    }
    bool wide = p.eyes == Eyes::Wide;
    // The height scales with openness: a normal eye at open 0.5 is 6.2 wide and 3.8 tall.
    double rx = wide ? 7.2 : 6.2, ry = (wide ? 8.6 : 7.6) * open;
    EllipsePath(cr, x, y, rx, ry);
    Source(cr, Hex(0xFFFFFF));
    cairo_fill_preserve(cr);
    // Clipping to the eye white keeps the iris, pupil and highlight inside it when the eye is half
    // shut or the gaze reaches its edge.
    cairo_clip_preserve(cr);
    // lookX and lookY shift the iris; at ±1 it moves 2.2 across or 2.6 up or down.
    double px = x + p.lookX * 2.2, py = y + p.lookY * 2.6;
    // Wide eyes get a smaller iris and a rounder, smaller pupil than the tall slit of a normal
    // eye.
    double ir = wide ? 4.0 : 5.2;
    cairo_new_path(cr);
    cairo_arc(cr, px, py, ir, 0, 2 * kPi);
    // A radial gradient from a small circle 2 units below the iris centre out to the iris rim.
    cairo_pattern_t* iris = cairo_pattern_create_radial(px, py + 2, 0.5, px, py, ir);
    Stop(iris, 0, Mix(kIris, Hex(0xFFFFA0), 0.4));
    Stop(iris, 1, Mix(kIris, Hex(0x2E6A1A), 0.45));
    cairo_set_source(cr, iris);
    cairo_fill(cr);
    // cairo holds its own reference while the pattern is the source, so releasing this one after
    // the fill is enough.
    cairo_pattern_destroy(iris);
    EllipsePath(cr, px, py, wide ? 1.6 : 2.0, wide ? 2.0 : 4.0);
    Source(cr, kPupil);
    cairo_fill(cr);
    // The highlight sits up and to the left of the pupil in both eyes.
    cairo_arc(cr, px - 1.8, py - 2.3, 1.5, 0, 2 * kPi);
    Source(cr, Hex(0xFFFFFF));
    cairo_fill(cr);
    // The clip is lifted before outlining, so the full stroke width around the eye shows.
    cairo_reset_clip(cr);
    EllipsePath(cr, x, y, rx, ry);
    Source(cr, kLine);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // The upper lid comes down as the eye closes.
    if (open < 0.95) {
        // The lid's ends sit 0.2 of the height above the centre, and its control points just over
        // the top, so the curve sweeps across the upper part of the eye.
        cairo_move_to(cr, x - rx, y - ry * 0.2);
        cairo_curve_to(cr, x - rx * 0.5, y - ry * 1.05, x + rx * 0.5, y - ry * 1.05, x + rx,
                       y - ry * 0.2);
        cairo_set_line_width(cr, 2.0);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

// side mirrors the ear: -1 places each point at hx - x and 1 at hx + x. The caller owns fur and
// releases it.
void DrawEar(cairo_t* cr, double hx, double hy, double side, const Pose& p, cairo_pattern_t* fur) {
    // earTwitch adds only to the ear on the negative side, and the sum is clamped to 0..1.
    double flat = Clamp01(p.earFlat + (side < 0 ? p.earTwitch : 0));
    double baseIn = 6, baseOut = 22;
    // Flattening moves the tip outward and down: flat 0 puts it 19 across and 36 above the head
    // centre, flat 1 puts it 34 across and 18 above.
    double tipX = 19 + 15 * flat, tipY = -36 + 18 * flat;
    auto pt = [&](double x, double y) { return std::make_pair(hx + side * x, hy + y); };
    auto [ax, ay] = pt(baseIn, -17);
    auto [bx, by] = pt(baseOut, -8 + 2 * flat);
    auto [tx, ty] = pt(tipX, tipY);
    cairo_move_to(cr, ax, ay);
    cairo_curve_to(cr, ax + (tx - ax) * 0.5, ay + (ty - ay) * 0.5 - 1, tx - side * 2, ty + 1, tx,
                   ty);
    cairo_curve_to(cr, tx + side * 1.5, ty + 3, bx + (tx - bx) * 0.2, by + (ty - by) * 0.4, bx, by);
    cairo_close_path(cr);
    cairo_set_source(cr, fur);
    cairo_fill_preserve(cr);
    Source(cr, kLine);
    cairo_set_line_width(cr, kLineWidth);
    cairo_stroke(cr);
    // Pink inside.
    auto [ix, iy] = pt(baseIn + 3.5, -15);
    auto [jx, jy] = pt(baseOut - 4, -10 + 2 * flat);
    // The pink triangle's tip follows the outer tip, pulled in a little further as flat grows.
    auto [kx, ky] = pt(tipX - 1.5 - 1.5 * flat, tipY + 6);
    cairo_move_to(cr, ix, iy);
    cairo_line_to(cr, kx, ky);
    cairo_line_to(cr, jx, jy);
    cairo_close_path(cr);
    Source(cr, kPink, 0.9);
    cairo_fill(cr);
}

void DrawHead(cairo_t* cr, const Pose& p) {
    double hx = -5 + p.headDx, hy = -16 + p.headDy;
    cairo_save(cr);
    // Translate, rotate, then translate back, so headTilt turns the head about its own centre
    // rather than the origin.
    cairo_translate(cr, hx, hy);
    cairo_rotate(cr, p.headTilt);
    cairo_translate(cr, -hx, -hy);
    // One fur gradient spans from 30 above to 20 below the head centre. The ears are painted
    // first, so the head covers their bases.
    cairo_pattern_t* fur = FurPattern(hy - 30, hy + 20, p.wet);
    DrawEar(cr, hx, hy, -1, p, fur);
    DrawEar(cr, hx, hy, 1, p, fur);
    // Wet fur adds to the spikiness of the outline at 0.6 of the wet value.
    double spikes = p.fluff + p.wet * 0.6;
    Silhouette(cr,
               {[=](cairo_t* c) { EllipsePath(c, hx, hy, 25, 20.5, 0, spikes); },
                [=](cairo_t* c) { EllipsePath(c, hx - 17, hy + 8, 10, 8, 0.3, spikes); },
                [=](cairo_t* c) { EllipsePath(c, hx + 17, hy + 8, 10, 8, -0.3, spikes); }},
               fur);
    // Released once the silhouette is painted; nothing later in the head uses it.
    cairo_pattern_destroy(fur);
    // Forehead stripes.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    Source(cr, kStripe, 0.85);
    cairo_set_line_width(cr, 2.4);
    cairo_move_to(cr, hx, hy - 19);
    cairo_line_to(cr, hx, hy - 11);
    cairo_move_to(cr, hx - 6, hy - 18);
    cairo_line_to(cr, hx - 4.5, hy - 12);
    cairo_move_to(cr, hx + 6, hy - 18);
    cairo_line_to(cr, hx + 4.5, hy - 12);
    cairo_stroke(cr);
    // Cream muzzle.
    EllipsePath(cr, hx - 4.6, hy + 9, 7.2, 5.6);
    EllipsePath(cr, hx + 4.6, hy + 9, 7.2, 5.6);
    Source(cr, kCream);
    cairo_fill(cr);
    DrawEye(cr, hx - 10, hy - 1, p, -1);
    DrawEye(cr, hx + 10, hy - 1, p, 1);
    // Nose.
    cairo_move_to(cr, hx - 3.2, hy + 4);
    cairo_line_to(cr, hx + 3.2, hy + 4);
    cairo_line_to(cr, hx, hy + 7.2);
    cairo_close_path(cr);
    Source(cr, kPink);
    cairo_fill_preserve(cr);
    Source(cr, kLine);
    cairo_set_line_width(cr, 1.1);
    cairo_stroke(cr);
    // Mouth.
    cairo_set_line_width(cr, 1.4);
    // Open and Grin share the short line under the nose. Each then fills its own shape and
    // outlines it.
    switch (p.mouth) {
        case Mouth::Smile:
            cairo_move_to(cr, hx, hy + 7.2);
            cairo_line_to(cr, hx, hy + 9);
            cairo_move_to(cr, hx - 5, hy + 9.5);
            cairo_curve_to(cr, hx - 3.5, hy + 12, hx - 0.5, hy + 11.5, hx, hy + 9);
            cairo_curve_to(cr, hx + 0.5, hy + 11.5, hx + 3.5, hy + 12, hx + 5, hy + 9.5);
            cairo_stroke(cr);
            break;
        case Mouth::Frown:
            cairo_move_to(cr, hx, hy + 7.2);
            cairo_line_to(cr, hx, hy + 9.5);
            cairo_move_to(cr, hx - 4.5, hy + 12.5);
            cairo_curve_to(cr, hx - 3, hy + 9.5, hx + 3, hy + 9.5, hx + 4.5, hy + 12.5);
            cairo_stroke(cr);
            break;
        case Mouth::Open:
        case Mouth::Grin: {
            bool grin = p.mouth == Mouth::Grin;
            cairo_move_to(cr, hx, hy + 7.2);
            cairo_line_to(cr, hx, hy + 9);
            cairo_stroke(cr);
            if (grin) {
                cairo_move_to(cr, hx - 5.5, hy + 9);
                cairo_curve_to(cr, hx - 4, hy + 16, hx + 4, hy + 16, hx + 5.5, hy + 9);
                cairo_close_path(cr);
            } else {
                EllipsePath(cr, hx, hy + 12.2, 3.4, 3.6);
            }
            Source(cr, Hex(0x8E2E2E));
            cairo_fill_preserve(cr);
            Source(cr, kLine);
            cairo_stroke(cr);
            break;
        }
    }
    // Whiskers.
    Source(cr, kLine, 0.75);
    cairo_set_line_width(cr, 0.9);
    // Wet whiskers droop: at wet 1 their outer ends sit 5 units lower.
    double droop = p.wet * 5;
    for (int side = -1; side <= 1; side += 2) {
        for (int i = 0; i < 3; ++i) {
            cairo_move_to(cr, hx + side * 10, hy + 8 + i * 2);
            cairo_line_to(cr, hx + side * 31, hy + 3 + i * 5 + droop);
        }
    }
    cairo_stroke(cr);
    // Ends the head tilt and the line caps set inside the head.
    cairo_restore(cr);
}

}  // namespace

// The drawing order is tail, body, chest, low legs, head, raised legs, then drops, so each later
// part overlaps the earlier ones.
void DrawSittingCat(cairo_t* cr, const Pose& p) {
    cairo_save(cr);
    // Together with the translate back below, this makes lean and squash pivot on the ground line
    // at x 0, so the paws stay on the ground. With squash 1.012, a point 50 above the ground ends
    // up 50.6 above it.
    cairo_translate(cr, p.dx, p.dy + kGround);
    cairo_rotate(cr, p.lean);
    cairo_scale(cr, 1, p.squash);
    cairo_translate(cr, 0, -kGround);

    DrawTail(cr, p, p.wet);
    // A fur gradient from just above the seat down to the ground, released after the stripes.
    cairo_pattern_t* fur = FurPattern(-5, kGround, p.wet);
    double spikes = p.fluff + p.wet * 0.4;
    // The body, the haunches and the back of the front legs' shoulders.
    Silhouette(cr,
               {[=](cairo_t* c) { EllipsePath(c, 0, 24, 22, 25, 0, spikes); },
                [=](cairo_t* c) { EllipsePath(c, -17, 38, 13, 11.5, 0.2, spikes * 0.6); },
                [=](cairo_t* c) { EllipsePath(c, 17, 38, 13, 11.5, -0.2, spikes * 0.6); }},
               fur);
    // Hind paws peeping out at the sides.
    OutlinedEllipse(cr, -25, kGround - 3, 7, 4, kCream);
    OutlinedEllipse(cr, 25, kGround - 3, 7, 4, kCream);
    // Cream chest.
    cairo_save(cr);
    EllipsePath(cr, 0, 24, 22, 25);
    // The chest and stripes are clipped to the body ellipse, so their spikes and stroke ends never
    // show outside it.
    cairo_clip(cr);
    EllipsePath(cr, 0, 20, 11.5, 17, 0, spikes * 0.8);
    Source(cr, kCream);
    cairo_fill(cr);
    // Side stripes.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    Source(cr, kStripe, 0.75);
    cairo_set_line_width(cr, 2.6);
    for (int side = -1; side <= 1; side += 2)
        for (int i = 0; i < 2; ++i) {
            double y = 18 + i * 9;
            cairo_move_to(cr, side * 22, y);
            cairo_curve_to(cr, side * 18, y + 1, side * 16, y + 3, side * 15.5, y + 5);
        }
    cairo_stroke(cr);
    cairo_restore(cr);
    cairo_pattern_destroy(fur);

    Rgb legFur = Mix(kFurLight, Hex(0x8F8A86), p.wet * 0.45);
    // A paw raised above the shoulders reaches up in front of the head.
    auto high = [](const Paw& paw) { return paw.raise > 0.3 && paw.y < 0; };
    // Low paws are drawn before the head so it covers their tops. p.right is placed at x -9, on
    // the image's left.
    if (!high(p.right)) DrawLeg(cr, -9, p.right, legFur);
    if (!high(p.left)) DrawLeg(cr, 9, p.left, legFur);
    DrawHead(cr, p);
    // Only the high paws are drawn after the head, on top of it.
    if (high(p.right)) DrawLeg(cr, -9, p.right, legFur);
    if (high(p.left)) DrawLeg(cr, 9, p.left, legFur);
    // Drops are drawn at five fixed spots once wet passes 0.05, with wet passed on to each.
    if (p.wet > 0.05) {
        // Drops running off the fur.
        const double drops[][2] = {{-22, -2}, {14, -30}, {20, 20}, {-15, 30}, {6, 42}};
        for (const auto& d : drops) Drop(cr, d[0], d[1], 2.1, 0, p.wet);
    }
    cairo_restore(cr);
}

// One idle cycle spans frames frames, and f may be fractional. The tail swings twice per cycle,
// the height breathes by ±1.2%, and the head rocks by ±0.04 radians, 0.6 radians ahead of the
// breathing.
Pose IdlePose(double f, int frames) {
    Pose p;
    // Example: f = frames / 4 gives a = π/2, a tail of sin π = 0 and a squash of 1.012.
    double a = 2 * kPi * f / frames;
    p.tail = std::sin(2 * a);
    p.squash = 1 + 0.012 * std::sin(a);
    p.headTilt = 0.04 * std::sin(a + 0.6);
    return p;
}

// The walking cat, seen from the side.
void DrawWalkingCat(cairo_t* cr, int frame, int frames) {
    double a = 2 * kPi * frame / frames;
    // |sin a| peaks twice per cycle, once per step, lifting the body by up to 1.5 units, since
    // negative y is up.
    double bob = -1.5 * std::fabs(std::sin(a));
    cairo_save(cr);
    cairo_translate(cr, 0, bob);
    cairo_pattern_t* fur = FurPattern(-20, 20, 0);
    Rgb farFur = Mix(kFurDark, kLine, 0.25);
    auto leg = [&](double hipX, double phase, Rgb colour, bool front) {
        double s = std::sin(a + phase), c = std::cos(a + phase);
        // Subtracting bob cancels the translate above, so the feet stay at y 30 while the body
        // bobs. A foot lifts by up to 5 units while cos is positive.
        double footX = hipX + 9 * s, footY = 30 - bob - std::max(0.0, c) * 5;
        // Front knees sit 2 units ahead of the hip line and hind knees 3 units behind it.
        double kneeX = hipX + 4 * s + (front ? 2 : -3), kneeY = 17 - bob * 0.5;
        Limb(
            cr,
            [=](cairo_t* ctx) {
                cairo_move_to(ctx, hipX, 4);
                cairo_curve_to(ctx, kneeX, kneeY - 4, kneeX, kneeY + 2, footX, footY - 2);
            },
            8, colour);
        OutlinedEllipse(cr, footX + 1.5, footY, 5.5, 3.4, kCream);
    };
    // Far legs behind the body.
    leg(-20, kPi, farFur, false);
    leg(18, 0, farFur, true);
    // The tail, held up with a curl at its tip.
    double sway = std::sin(a);
    Limb(
        cr,
        [=](cairo_t* c) {
            cairo_move_to(c, -26, -4);
            cairo_curve_to(c, -40, -8, -44, -24 + 2 * sway, -38 + 3 * sway, -36);
        },
        8.5, kFurDark);
    // The body is built from three ellipses: the torso, the haunch at the back and the chest at
    // the front.
    Silhouette(cr,
               {[](cairo_t* c) { EllipsePath(c, -1, 0, 30, 14.5); },
                [](cairo_t* c) { EllipsePath(c, -20, 3, 12, 12); },
                [](cairo_t* c) { EllipsePath(c, 17, 1, 12, 12.5); }},
               fur);
    cairo_save(cr);
    // The cream belly and the stripes are clipped to the torso.
    EllipsePath(cr, -1, 0, 30, 14.5);
    cairo_clip(cr);
    EllipsePath(cr, 8, 12, 20, 6);
    Source(cr, kCream);
    cairo_fill(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    Source(cr, kStripe, 0.8);
    cairo_set_line_width(cr, 2.8);
    // Three back stripes, 10 units apart, each slanting backward as it runs down.
    for (int i = 0; i < 3; ++i) {
        double x = -16 + i * 10;
        cairo_move_to(cr, x, -14);
        cairo_curve_to(cr, x - 2, -8, x - 1, -4, x - 3, 0);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
    // Near legs in front.
    leg(-18, 0, kFurLight, false);
    leg(20, kPi, kFurLight, true);
    // The head, turned toward the viewer a little.
    double hx = 34, hy = -14 + 0.8 * std::sin(2 * a);
    // A default pose except for lookX 0.6, so the eyes glance toward the walking direction while
    // DrawEar and DrawEye use their default shapes.
    Pose face;
    face.lookX = 0.6;
    cairo_pattern_t* headFur = FurPattern(hy - 25, hy + 16, 0);
    // The ear bases are moved 2 units toward each other.
    DrawEar(cr, hx + 2, hy + 2, -1, face, headFur);
    DrawEar(cr, hx - 2, hy + 2, 1, face, headFur);
    Silhouette(cr,
               {[=](cairo_t* c) { EllipsePath(c, hx, hy, 19, 16); },
                [=](cairo_t* c) { EllipsePath(c, hx + 9, hy + 6, 10, 7.5, -0.2); }},
               headFur);
    cairo_pattern_destroy(headFur);
    EllipsePath(cr, hx + 9, hy + 8, 8, 5.2);
    Source(cr, kCream);
    cairo_fill(cr);
    cairo_save(cr);
    // Scaling by 0.8 and dividing the centres by 0.8 keeps the eyes at (hx - 1, hy - 2) and (hx +
    // 13, hy - 2) while shrinking them to 80%.
    cairo_scale(cr, 0.8, 0.8);
    DrawEye(cr, (hx - 1) / 0.8, (hy - 2) / 0.8, face, -1);
    DrawEye(cr, (hx + 13) / 0.8, (hy - 2) / 0.8, face, 1);
    cairo_restore(cr);
    // The nose, mouth and whiskers are drawn only on the right, the side the head faces.
    cairo_move_to(cr, hx + 12, hy + 4);
    cairo_line_to(cr, hx + 17, hy + 4);
    cairo_line_to(cr, hx + 14.5, hy + 7);
    cairo_close_path(cr);
    Source(cr, kPink);
    cairo_fill(cr);
    Source(cr, kLine);
    cairo_set_line_width(cr, 1.3);
    cairo_move_to(cr, hx + 10, hy + 9);
    cairo_curve_to(cr, hx + 11.5, hy + 11.5, hx + 14, hy + 11, hx + 14.5, hy + 8.5);
    cairo_stroke(cr);
    Source(cr, kLine, 0.7);
    cairo_set_line_width(cr, 0.9);
    for (int i = 0; i < 3; ++i) {
        cairo_move_to(cr, hx + 16, hy + 8 + i * 2);
        cairo_line_to(cr, hx + 31, hy + 4 + i * 4);
    }
    cairo_stroke(cr);
    // The body gradient is released only here, after its last use by the body silhouette.
    cairo_pattern_destroy(fur);
    cairo_restore(cr);
}

}  // namespace zv::cat
