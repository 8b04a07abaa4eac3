// The first six panoramas of the trip, along the open shore: harbour, lighthouse, village,
// cliffs, dunes and market. Each is 1200 x 590: the play window shows 790 x 565 of it (the top 25
// rows lie under the frame), the board stands in the middle and the cat sits on the ground at the
// lower left, so the middle stays calm (sea, sand, soft hills) and the detail lives at the edges
// and on the horizon.
#include <cmath>
#include <functional>
#include <stdexcept>

#include "scenery/SceneryPaint.h"

namespace zv::scenery {

// W and H are doubles with internal linkage, like the identical pair in the bay file. The two
// files therefore agree without clashing.
constexpr double W = kSceneWidth;
constexpr double H = kSceneHeight;

// Ground in front: a band from y to the bottom with a soft top edge.
void Ground(cairo_t* cr, double y, double wobble, Rng& rng, Rgb top, Rgb bottom) {
    // A random phase per call makes each ground edge different. The edge is y + w * sin(x / 170 +
    // p) + 0.4w * sin(x / 53), so it strays up to 1.4 * wobble from y. With wobble 10 at y = 498,
    // it lies between 484 and 512.
    double p = rng.Range(0, 6);
    // The path starts at the bottom-left and samples the edge every 6 px, 201 points from 0 to
    // 1200. It then drops to the bottom-right, and close_path returns along the bottom.
    cairo_move_to(cr, 0, H);
    for (double x = 0; x <= W; x += 6)
        cairo_line_to(cr, x, y + wobble * std::sin(x / 170 + p) + wobble * 0.4 * std::sin(x / 53));
    cairo_line_to(cr, W, H);
    cairo_close_path(cr);
    // The gradient starts at y - wobble. Peaks up to 0.4 * wobble higher take the top colour,
    // because cairo pads linear gradients by default.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y - wobble, 0, H);
    Stop(g, 0, top);
    Stop(g, 1, bottom);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void Pebbles(cairo_t* cr, double y0, double y1, Rng& rng, Rgb c, int count) {
    for (int i = 0; i < count; ++i) {
        // Each pebble takes five Rng values: x, y, radius, the white-or-black choice and the mix
        // amount.
        double x = rng.Range(0, W), y = rng.Range(y0, y1);
        // The size factor grows from 0.6 at y0 toward 1.6 at y1, so nearer pebbles look larger.
        // With y0 = 480 and y1 = 585, a pebble at 585 gets 0.6 + 105 / 106, about 1.59. The +1
        // keeps the division finite if y0 equals y1.
        double r = rng.Range(1, 3.5) * (0.6 + (y - y0) / (y1 - y0 + 1));
        cairo_save(cr);
        cairo_translate(cr, x, y);
        // scale(1.5, 1) widens each circle into a flat ellipse. Restoring before the fill leaves
        // later drawing unscaled.
        cairo_scale(cr, 1.5, 1);
        cairo_arc(cr, 0, 0, r, 0, 2 * kPi);
        cairo_restore(cr);
        Source(cr, Mix(c, rng.Next() < 0.5 ? Hex(0xFFFFFF) : Hex(0x000000), rng.Range(0, 0.25)),
               0.7);
        cairo_fill(cr);
    }
}

// Stone paving of a quay or a square.
void Paving(cairo_t* cr, double y0, Rgb light, Rgb joint, Rng& rng) {
    // The base fill shows through the 2 px gaps between slabs as joints.
    cairo_rectangle(cr, 0, y0, W, H - y0);
    Source(cr, light);
    cairo_fill(cr);
    double row = 12;
    for (double y = y0; y < H; y += row) {
        // The row height grows 12% per row before use, so the first row is 13.44 high, then 15.05,
        // and so on down the picture, giving perspective. Slabs are 2.4 times the row height wide;
        // the first row's are about 32.3.
        row *= 1.12;
        // The random offset of 0 to 30 staggers the joints row to row. Starting at -off keeps the
        // left edge covered.
        double off = rng.Range(0, 30);
        for (double x = -off; x < W; x += row * 2.4) {
            cairo_rectangle(cr, x + 1, y + 1, row * 2.4 - 2, row - 2);
            Source(cr, Mix(light, rng.Next() < 0.5 ? Hex(0xFFFFFF) : joint, rng.Range(0.02, 0.14)));
            cairo_fill(cr);
        }
    }
    // A 3 px half-transparent joint-coloured line marks the paving's top edge.
    cairo_rectangle(cr, 0, y0, W, 3);
    Source(cr, joint, 0.5);
    cairo_fill(cr);
}

void Scene1Harbour(cairo_t* cr, Rng& rng) {
    Sky(cr, W, 250, Hex(0x9CC6E6), Hex(0xF2E4D2));
    SunGlow(cr, 980, 120, 26, Hex(0xFFF6DC), Hex(0xFFE2B0), 140);
    Cloud(cr, 240, 110, 1.1, rng, Hex(0xFFFFFF), Hex(0xDCE4EE));
    Cloud(cr, 640, 80, 0.8, rng, Hex(0xFFFFFF), Hex(0xDCE4EE));
    // The far shore ridge ends at 252. The houses stand on it at 250, and the sea painted after
    // them from the 250 horizon hides whatever lies below.
    Ridge(cr, W, 246, 40, 252, rng, Hex(0xA9BFB8), Hex(0xB9CBC2), 2);
    // Houses across the water.
    for (int i = 0; i < 14; ++i) {
        // There are fourteen houses every 30 px from x = 40, jittered by 4. Walls are mixed 30%
        // and roofs 35% toward the ridge colour, so they fade into the haze.
        double x = 40 + i * 30 + rng.Range(-4, 4);
        const Rgb walls[] = {Hex(0xF3E6D0), Hex(0xE8C9B0), Hex(0xD8E2E4), Hex(0xF0D8A8)};
        House(cr, x, 250, 24, rng.Range(18, 30), Mix(walls[i % 4], Hex(0xB9CBC2), 0.3),
              Mix(Hex(0xC0705A), Hex(0xB9CBC2), 0.35), rng);
    }
    Lighthouse(cr, 1120, 252, 70);
    // The glitter path at x = 980 lies under the sun painted at x = 980.
    Sea(cr, W, 250, 454, Hex(0x8FB4C8), Hex(0x5F8FAE), rng, 980, Hex(0xFFF4DA));
    Boat(cr, 300, 380, 1.2, Hex(0x3F6E9A), Hex(0xF7F1E4));
    Boat(cr, 760, 330, 0.8, Hex(0xC05A48), Hex(0xF3EAD8));
    Boat(cr, 1040, 420, 1.4, Hex(0x2E7A6A), Hex(0xF3EAD8), false);
    Gull(cr, 520, 150, 1.2, Hex(0x6A7280));
    Gull(cr, 560, 170, 0.9, Hex(0x6A7280));
    // A fishing boat moored along the quay, its rope on a bollard.
    Boat(cr, 640, 446, 1.5, Hex(0xB8503E), Hex(0xF3EAD8), false);
    Source(cr, Hex(0x6A5440));
    cairo_set_line_width(cr, 1.5);
    cairo_move_to(cr, 600, 434);
    cairo_curve_to(cr, 560, 452, 500, 452, 460, 446);
    cairo_stroke(cr);
    // The quay in front: its wall face over the water, then the paving with bollards and a crate.
    cairo_rectangle(cr, 0, 452, W, 14);
    Source(cr, Hex(0x8E8578));
    cairo_fill(cr);
    Source(cr, Hex(0x6E665C), 0.7);
    cairo_set_line_width(cr, 1);
    for (double x = 0; x < W; x += 38) {
        cairo_move_to(cr, x, 452);
        cairo_line_to(cr, x, 466);
    }
    cairo_stroke(cr);
    Paving(cr, 466, Hex(0xC9BFAF), Hex(0x8E8374), rng);
    for (double x : {60.0, 460.0, 860.0, 1150.0}) {
        // Each bollard body spans 450 to 470. Its cap, a radius-10 circle scaled 0.4 vertically,
        // is a 20 by 8 ellipse on top.
        cairo_rectangle(cr, x - 7, 450, 14, 20);
        Source(cr, Hex(0x4A4E58));
        cairo_fill(cr);
        cairo_save(cr);
        cairo_translate(cr, x, 450);
        cairo_scale(cr, 1, 0.4);
        cairo_arc(cr, 0, 0, 10, 0, 2 * kPi);
        cairo_restore(cr);
        Source(cr, Hex(0x5C606C));
        cairo_fill(cr);
    }
    // The crate is 60 by 44. The outline inset by 2 px and the middle plank at y = 502 share one
    // stroke.
    cairo_rectangle(cr, 1020, 480, 60, 44);
    Source(cr, Hex(0xB08A5E));
    cairo_fill(cr);
    Source(cr, Hex(0x7C5E3C));
    cairo_set_line_width(cr, 2);
    cairo_rectangle(cr, 1022, 482, 56, 40);
    cairo_move_to(cr, 1022, 502);
    cairo_line_to(cr, 1078, 502);
    cairo_stroke(cr);
}

void Scene2Lighthouse(cairo_t* cr, Rng& rng) {
    Sky(cr, W, 260, Hex(0x8DBBE0), Hex(0xE6EEF0));
    Cloud(cr, 180, 90, 1.3, rng, Hex(0xFFFFFF), Hex(0xD6E0EA));
    Cloud(cr, 560, 130, 0.7, rng, Hex(0xFFFFFF), Hex(0xD6E0EA));
    Sea(cr, W, 262, 520, Hex(0x86AFC8), Hex(0x4F86AA), rng);
    // The headland on the right with the lighthouse on it.
    cairo_move_to(cr, 470, 520);
    cairo_curve_to(cr, 540, 330, 600, 300, 680, 292);
    cairo_line_to(cr, W, 290);
    cairo_line_to(cr, W, 520);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(470, 0, W, 0);
    Stop(g, 0, Hex(0x7E7A80));
    Stop(g, 1, Hex(0xA59F9A));
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // The grass band over the headland's top runs from x = 580 to the right edge, between about
    // 282 and 318.
    cairo_move_to(cr, 580, 305);
    cairo_curve_to(cr, 620, 290, 680, 284, W, 282);
    cairo_line_to(cr, W, 300);
    cairo_curve_to(cr, 700, 302, 630, 310, 580, 318);
    cairo_close_path(cr);
    Source(cr, Hex(0x8FB070));
    cairo_fill(cr);
    Lighthouse(cr, 720, 292, 200);
    // The keeper's house stands beside the lighthouse, 750 to 796 wide, with its roof apex at
    // (773, 254).
    cairo_rectangle(cr, 750, 270, 46, 24);
    Source(cr, Hex(0xF3EEE6));
    cairo_fill(cr);
    cairo_move_to(cr, 746, 270);
    cairo_line_to(cr, 773, 254);
    cairo_line_to(cr, 800, 270);
    cairo_close_path(cr);
    Source(cr, Hex(0xB44A40));
    cairo_fill(cr);
    // Surf round the rocks at its foot.
    for (int i = 0; i < 6; ++i)
        Rock(cr, 450 + i * 45, 520, 60, 40 + i * 6, rng, Hex(0x9A948E), Hex(0x5E5A5C));
    Source(cr, Hex(0xFFFFFF), 0.7);
    cairo_set_line_width(cr, 2);
    // Ten surf arcs every 34 px from x = 440 share one stroke.
    for (int i = 0; i < 10; ++i) {
        double x = 440 + i * 34;
        cairo_move_to(cr, x, 522);
        cairo_curve_to(cr, x + 8, 512, x + 18, 512, x + 26, 522);
    }
    cairo_stroke(cr);
    Boat(cr, 200, 340, 0.9, Hex(0xF3EEE4), Hex(0xE9E3D8));
    Boat(cr, 1000, 380, 1.1, Hex(0x3F6E9A), Hex(0xF6EFE2));
    Rock(cr, 1080, 420, 70, 60, rng, Hex(0x9A948E), Hex(0x5E5A5C));
    Gull(cr, 520, 170, 1.3, Hex(0x5A6270));
    Gull(cr, 570, 140, 1.0, Hex(0x5A6270));
    // Grassy cliff top in front.
    Ground(cr, 498, 10, rng, Hex(0x9CBF7A), Hex(0x6E9A58));
    GrassTufts(cr, 0, W, 520, rng, Hex(0x5F8E48), 16);
    for (int i = 0; i < 40; ++i) {
        cairo_arc(cr, rng.Range(0, W), rng.Range(520, 585), 2.2, 0, 2 * kPi);
        // i % 3 makes every third flower pink (i = 0, 3, 6, ...) and the others cream.
        Source(cr, i % 3 ? Hex(0xFFF6D0) : Hex(0xF2A7B8));
        cairo_fill(cr);
    }
}

void Scene3Village(cairo_t* cr, Rng& rng) {
    Sky(cr, W, 300, Hex(0xA6CDE6), Hex(0xF4EADA));
    Cloud(cr, 820, 100, 1.0, rng, Hex(0xFFFFFF), Hex(0xE0E6EE));
    Cloud(cr, 300, 70, 0.7, rng, Hex(0xFFFFFF), Hex(0xE0E6EE));
    // Sea on the left, a green hill rising to the right with the village on it.
    Sea(cr, W, 300, 500, Hex(0x92B8CC), Hex(0x6A98B4), rng);
    // The hill rises from (300, 500) to (1200, 150), then runs down the right edge to 500.
    cairo_move_to(cr, 300, 500);
    cairo_curve_to(cr, 500, 300, 700, 180, 1200, 150);
    cairo_line_to(cr, W, 500);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 150, 0, 470);
    Stop(g, 0, Hex(0xA8C88E));
    Stop(g, 1, Hex(0x8DB27A));
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    const Rgb walls[] = {Hex(0xF6EAD4), Hex(0xF1CFA8), Hex(0xE4D6E8), Hex(0xD6E8E4), Hex(0xF4E2A8)};
    const Rgb roofs[] = {Hex(0xC8644E), Hex(0xB85A4A), Hex(0x9A5A48), Hex(0xD07A58)};
    // Rows of houses climbing the hill, back to front.
    for (int row = 0; row < 4; ++row) {
        for (int i = 0; i < 9; ++i) {
            // Houses sit 70 px apart, each row shifted 30 px right. Positions past W - 20 are
            // skipped, though their jitter value is still drawn from the Rng.
            double x = 560 + row * 30 + i * 70 + rng.Range(-8, 8);
            if (x > W - 20) continue;
            // A straight line stands in for the hill's slope. Row 0 at x = 560 gets 470 - 78 - 30
            // = 362, and at x = 1120 it gets 194. Each later row sits 40 px lower.
            double hillY = 470 - (x - 300) * 0.3 - 30;
            // The cap at 455 keeps the lowest rows above the lane at 480. For example, row 3 at x
            // = 650 would get 335 + 120 = 455.
            double base = std::min(455.0, hillY + row * 40);
            // The colour indices (i + row) % 5 and (3i + row) % 4 make neighbours in a row and in
            // the next row differ.
            House(cr, x, base, rng.Range(36, 50), rng.Range(30, 46), walls[(i + row) % 5],
                  roofs[(i * 3 + row) % 4], rng);
        }
    }
    // A church tower at the top.
    cairo_rectangle(cr, 1080, 140, 34, 90);
    Source(cr, Hex(0xEDE4D6));
    cairo_fill(cr);
    cairo_move_to(cr, 1076, 140);
    cairo_line_to(cr, 1097, 96);
    cairo_line_to(cr, 1118, 140);
    cairo_close_path(cr);
    Source(cr, Hex(0x5E7A8A));
    cairo_fill(cr);
    cairo_arc(cr, 1097, 165, 7, 0, 2 * kPi);
    Source(cr, Hex(0xF4D27A));
    cairo_fill(cr);
    Boat(cr, 150, 400, 0.9, Hex(0xC05A48), Hex(0xF6EFE2));
    // A lane of sand-coloured stone in front, with flower pots.
    Ground(cr, 480, 6, rng, Hex(0xE2D3B6), Hex(0xCDB894));
    Pebbles(cr, 500, 590, rng, Hex(0xB8A382), 160);
    for (double x : {330.0, 1000.0, 1130.0}) {
        // Each pot is a trapezoid 28 wide at the top and 20 at the bottom, from 500 to 526. Its
        // six blooms alternate pink and green leaves.
        cairo_move_to(cr, x - 14, 500);
        cairo_line_to(cr, x + 14, 500);
        cairo_line_to(cr, x + 10, 526);
        cairo_line_to(cr, x - 10, 526);
        cairo_close_path(cr);
        Source(cr, Hex(0xC4704E));
        cairo_fill(cr);
        for (int i = 0; i < 6; ++i) {
            cairo_arc(cr, x + rng.Range(-12, 12), 494 + rng.Range(-10, 4), 4, 0, 2 * kPi);
            Source(cr, i % 2 ? Hex(0xE8607A) : Hex(0x6EA84E));
            cairo_fill(cr);
        }
    }
}

void Scene4Cliffs(cairo_t* cr, Rng& rng) {
    Sky(cr, W, 280, Hex(0x9EC4E4), Hex(0xEAF0F2));
    Cloud(cr, 500, 90, 1.2, rng, Hex(0xFFFFFF), Hex(0xDDE4EC));
    Cloud(cr, 1000, 120, 0.8, rng, Hex(0xFFFFFF), Hex(0xDDE4EC));
    Sea(cr, W, 282, 560, Hex(0x8AB4CA), Hex(0x4C86A6), rng);
    // White cliffs receding along the coast to the left, each nearer one larger.
    for (int i = 3; i >= 0; --i) {
        double x0 = -40 + i * 140, top = 282 - 30 - (3 - i) * 45, foot = 282 + (3 - i) * 55;
        double w = 180 + (3 - i) * 90;
        Rgb face = Mix(Hex(0xF2EEE6), Hex(0xB8CCD6), i * 0.18);
        // The left side is vertical and the right side slants in to 0.92 of the width at the foot.
        cairo_move_to(cr, x0, foot);
        cairo_line_to(cr, x0, top);
        cairo_curve_to(cr, x0 + w * 0.4, top - 8, x0 + w * 0.8, top + 4, x0 + w, top + 14);
        cairo_line_to(cr, x0 + w * 0.92, foot);
        cairo_close_path(cr);
        // The shading runs across the cliff's width: darker at the left edge, the plain face at
        // 35%, greyer at the right.
        cairo_pattern_t* shade = cairo_pattern_create_linear(x0, 0, x0 + w, 0);
        Stop(shade, 0, Mix(face, Hex(0x8A8C9A), 0.25));
        Stop(shade, 0.35, face);
        Stop(shade, 1, Mix(face, Hex(0xA8A4A8), 0.35));
        cairo_set_source(cr, shade);
        cairo_fill(cr);
        cairo_pattern_destroy(shade);
        // Grass on the top and shade lines down the face.
        cairo_move_to(cr, x0, top);
        cairo_curve_to(cr, x0 + w * 0.4, top - 8, x0 + w * 0.8, top + 4, x0 + w, top + 14);
        cairo_line_to(cr, x0 + w, top + 22);
        cairo_curve_to(cr, x0 + w * 0.8, top + 12, x0 + w * 0.4, top, x0, top + 8);
        cairo_close_path(cr);
        Source(cr, Mix(Hex(0x88B070), Hex(0xB8CCD6), i * 0.18));
        cairo_fill(cr);
        Source(cr, Mix(Hex(0xA8A49E), Hex(0xB8CCD6), i * 0.18), 0.6);
        cairo_set_line_width(cr, 2.2);
        // Eight shade lines at 0.1 to 0.8 of the width slant 6 px left from top + 24 to foot - 4,
        // in one stroke per cliff.
        for (int k = 0; k < 8; ++k) {
            double x = x0 + w * (0.1 + k * 0.1);
            cairo_move_to(cr, x, top + 24);
            cairo_line_to(cr, x - 6, foot - 4);
        }
        cairo_stroke(cr);
    }
    for (int i = 0; i < 5; ++i)
        Gull(cr, 700 + i * 60 + rng.Range(-10, 10), 150 + rng.Range(-40, 40), rng.Range(0.8, 1.4),
             Hex(0x5A6270));
    Boat(cr, 900, 360, 0.8, Hex(0x3F6E9A), Hex(0xF6EFE2));
    // A chalk path and short grass in front.
    Ground(cr, 500, 8, rng, Hex(0xA6C486), Hex(0x7EA466));
    GrassTufts(cr, 0, W, 512, rng, Hex(0x648F4C), 14);
}

void Scene5Dunes(cairo_t* cr, Rng& rng) {
    Sky(cr, W, 240, Hex(0x88C0E6), Hex(0xEFF3EC));
    SunGlow(cr, 260, 90, 24, Hex(0xFFFCEA), Hex(0xFFF0C0), 120);
    Cloud(cr, 760, 100, 0.9, rng, Hex(0xFFFFFF), Hex(0xDCE6EE));
    Sea(cr, W, 242, 340, Hex(0x86BCD0), Hex(0x6AAAC4), rng, 260, Hex(0xFFFAE8));
    // Wet sand and the foam line, then the beach.
    cairo_rectangle(cr, 0, 336, W, 30);
    Source(cr, Hex(0xD8CBB0));
    cairo_fill(cr);
    Source(cr, Hex(0xFFFFFF), 0.8);
    cairo_set_line_width(cr, 2.5);
    cairo_move_to(cr, 0, 340);
    for (double x = 0; x <= W; x += 20) cairo_line_to(cr, x, 340 + 3 * std::sin(x / 37));
    cairo_stroke(cr);
    Ground(cr, 356, 4, rng, Hex(0xF2E4C4), Hex(0xE6D1A6));
    // Beach huts on the right.
    const Rgb huts[] = {Hex(0x6FA6D6), Hex(0xE77C6C), Hex(0xF2C95A), Hex(0x7CC3A0), Hex(0xB69ADA)};
    for (int i = 0; i < 5; ++i) {
        // The five huts stand every 58 px from x = 900 on base 400. Each is a white body with four
        // coloured 6 px stripes every 12 px. The roof is the hut colour mixed 25% with black and
        // the door 35%.
        double x = 900 + i * 58, base = 400;
        cairo_rectangle(cr, x, base - 56, 48, 56);
        Source(cr, Hex(0xFBF6EC));
        cairo_fill(cr);
        for (int s = 0; s < 4; ++s) {
            cairo_rectangle(cr, x + s * 12, base - 56, 6, 56);
            Source(cr, huts[i]);
            cairo_fill(cr);
        }
        cairo_move_to(cr, x - 5, base - 56);
        cairo_line_to(cr, x + 24, base - 76);
        cairo_line_to(cr, x + 53, base - 56);
        cairo_close_path(cr);
        Source(cr, Mix(huts[i], Hex(0x000000), 0.25));
        cairo_fill(cr);
        cairo_rectangle(cr, x + 16, base - 36, 16, 36);
        Source(cr, Mix(huts[i], Hex(0x000000), 0.35));
        cairo_fill(cr);
    }
    // A parasol on the left.
    cairo_set_line_width(cr, 3);
    Source(cr, Hex(0x8A6A4A));
    // The pole leans from (120, 470) to its tip at (136, 380).
    cairo_move_to(cr, 120, 470);
    cairo_line_to(cr, 136, 380);
    cairo_stroke(cr);
    for (int i = 0; i < 6; ++i) {
        // Six 30 degree wedges from pi to 2 pi cover the upper half circle around (136, 392). Each
        // fans out from the pole tip 12 px above that centre, so the canopy peaks. Even wedges are
        // red.
        double a0 = kPi + i * kPi / 6, a1 = a0 + kPi / 6;
        cairo_move_to(cr, 136, 380);
        cairo_arc(cr, 136, 392, 56, a0, a1);
        cairo_close_path(cr);
        Source(cr, i % 2 ? Hex(0xF6F0E6) : Hex(0xE46E5E));
        cairo_fill(cr);
    }
    // Dunes with marram grass at the bottom.
    Ridge(cr, W, 540, 70, H, rng, Hex(0xEEDDB8), Hex(0xDCC596), 2);
    // The marram grass grows only at the two ends, 0 to 300 and 880 to W, leaving the middle calm.
    GrassTufts(cr, 0, 300, 520, rng, Hex(0x8CA45E), 34);
    GrassTufts(cr, 880, W, 514, rng, Hex(0x8CA45E), 34);
    Gull(cr, 600, 160, 1.2, Hex(0x5A6270));
}

void Scene6Market(cairo_t* cr, Rng& rng) {
    Sky(cr, W, 360, Hex(0xA8D0EA), Hex(0xF4EEDE));
    Cloud(cr, 600, 80, 1.0, rng, Hex(0xFFFFFF), Hex(0xE0E6EE));
    // Tall houses round the square.
    const Rgb walls[] = {Hex(0xF3E3C6), Hex(0xE9C4A6), Hex(0xD6E2D8), Hex(0xF2D89A), Hex(0xE6D6E6)};
    for (int i = 0; i < 16; ++i) {
        // Sixteen 72-wide houses every 76 px from x = -10 span -10 to 1222, covering the width
        // with 4 px gaps. Their heights of 150 to 220 above the 360 base are random.
        double x = i * 76 - 10, h = rng.Range(150, 220);
        House(cr, x, 360, 72, h, walls[i % 5], i % 2 ? Hex(0x9E5A48) : Hex(0xB86A50), rng);
    }
    Paving(cr, 360, Hex(0xD8CCB6), Hex(0x9A8C78), rng);
    // The two strings meet at (600, 180).
    Bunting(cr, 0, 170, 600, 180, 50, rng);
    Bunting(cr, 600, 180, W, 160, 50, rng);
    // Stalls with striped awnings and crates.
    const Rgb stripes[][2] = {{Hex(0xE26A5A), Hex(0xF8F2E8)},
                              {Hex(0x4E8EC6), Hex(0xF8F2E8)},
                              {Hex(0x6AB06A), Hex(0xF8F2E8)},
                              {Hex(0xF0B840), Hex(0xF8F2E8)}};
    const double stallX[] = {20, 190, 880, 1040};
    for (int i = 0; i < 4; ++i) {
        // Each stall is 130 wide. Its posts run 330 to 430, the awning overhangs 6 px each side at
        // 318, and the counter spans 398 to 432.
        double x = stallX[i], w = 130;
        cairo_set_line_width(cr, 4);
        Source(cr, Hex(0x7A5A40));
        cairo_move_to(cr, x + 6, 330);
        cairo_line_to(cr, x + 6, 430);
        cairo_move_to(cr, x + w - 6, 330);
        cairo_line_to(cr, x + w - 6, 430);
        cairo_stroke(cr);
        Awning(cr, x - 6, 318, w + 12, 22, stripes[i][0], stripes[i][1]);
        cairo_rectangle(cr, x, 398, w, 34);
        Source(cr, Hex(0xA8825A));
        cairo_fill(cr);
        // Goods: fish, lemons, apples, loaves.
        for (int k = 0; k < 7; ++k) {
            double gx = x + 12 + k * 16, gy = 394;
            const Rgb goods[] = {Hex(0xA8B8C6), Hex(0xF2D24A), Hex(0xD24A3A), Hex(0xD8A060)};
            cairo_save(cr);
            cairo_translate(cr, gx, gy);
            // goods[i] gives one kind per stall, seven items each. Only stall 0's items are
            // stretched 1.8 times wide.
            cairo_scale(cr, i == 0 ? 1.8 : 1.0, 1);
            cairo_arc(cr, 0, 0, 6, 0, 2 * kPi);
            cairo_restore(cr);
            Source(cr, goods[i]);
            cairo_fill(cr);
        }
    }
    // Baskets in front.
    for (double x : {60.0, 1120.0}) {
        cairo_save(cr);
        cairo_translate(cr, x, 540);
        cairo_scale(cr, 1, 0.5);
        // In cairo's y-down space, the arc from 0 to pi passes below the centre. So with the 0.5
        // scale, it is a bowl 68 wide and 17 deep under y = 540, topped by six fruits.
        cairo_arc(cr, 0, 0, 34, 0, kPi);
        cairo_restore(cr);
        Source(cr, Hex(0xB88A52));
        cairo_fill(cr);
        for (int k = 0; k < 6; ++k) {
            cairo_arc(cr, x - 20 + k * 8, 536 - (k % 2) * 4, 7, 0, 2 * kPi);
            Source(cr, k % 2 ? Hex(0xE0573E) : Hex(0xF0B030));
            cairo_fill(cr);
        }
    }
}

}  // namespace zv::scenery
