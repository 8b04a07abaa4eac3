// The last six panoramas of the trip, round the bay: pier, island, rock arch, windmill, sunset and
// the harbour lights at night; and PaintScene, which gives each the same calming veil.
#include <cmath>
#include <functional>
#include <stdexcept>

#include "scenery/SceneryPaint.h"

namespace zv::scenery {

// W and H are doubles, so scene coordinates divide and scale without integer truncation. Being
// const at namespace scope, they have internal linkage, so the same names in the shore file do not
// clash.
constexpr double W = kSceneWidth;
constexpr double H = kSceneHeight;

namespace {

// Layers are painted back to front: sky, sun, clouds, sea, then pier, boats and the strip in
// front. The scene's Rng is consumed in call order (clouds, sea ripples, pebbles), so reordering
// or adding a random call changes every later random shape in this scene.
void Scene7Pier(cairo_t* cr, Rng& rng) {
    Sky(cr, W, 250, Hex(0x9CC2E2), Hex(0xF6E6D4));
    SunGlow(cr, 700, 140, 24, Hex(0xFFF6DC), Hex(0xFFE4B8), 130);
    Cloud(cr, 250, 100, 1.0, rng, Hex(0xFFFFFF), Hex(0xE2E2EA));
    Cloud(cr, 1050, 80, 0.9, rng, Hex(0xFFFFFF), Hex(0xE2E2EA));
    Sea(cr, W, 252, H, Hex(0x94B8CA), Hex(0x5C90B0), rng, 700, Hex(0xFFF2D8));
    // The pier runs from the lower right out to a pavilion on the horizon.
    for (int i = 0; i < 26; ++i) {
        // The 26 piles recede along t from 0 to 1. At i = 25, t = 1 gives x = 700, y = 264, height
        // 10 and width 1.5. At t = 0 they are 4 wide and 40 high at (1178, 560). That is the
        // perspective of the pier.
        double t = i / 25.0;
        double x = 1180 - t * 480, y = 560 - t * 296;
        double hgt = 40 - t * 30;
        cairo_rectangle(cr, x - 2 + t, y, 4 - 2.5 * t, hgt);
        Source(cr, Hex(0x5A4838));
        cairo_fill(cr);
    }
    // The deck is a quad from the right edge (y 500 to 540) tapering to 700 to 740 at y 262, just
    // below the horizon. It is painted after the piles, so it hides their tops.
    cairo_move_to(cr, 1200, 540);
    cairo_line_to(cr, 700, 262);
    cairo_line_to(cr, 740, 262);
    cairo_line_to(cr, 1200, 500);
    cairo_close_path(cr);
    // The gradient runs horizontally over the deck's span, from x = 700 to the right edge.
    cairo_pattern_t* deck = cairo_pattern_create_linear(700, 0, W, 0);
    Stop(deck, 0, Hex(0xB89E80));
    Stop(deck, 1, Hex(0x9A7C5C));
    cairo_set_source(cr, deck);
    cairo_fill(cr);
    cairo_pattern_destroy(deck);
    // The pavilion.
    cairo_rectangle(cr, 690, 232, 60, 30);
    Source(cr, Hex(0xF4EEE4));
    cairo_fill(cr);
    // The angles run from pi to 2 pi through 3 pi / 2, which points up in cairo's y-down space. So
    // the dome is the upper half circle sitting on the pavilion's top at y = 232. Its crown at 208
    // is where the flagpole starts.
    cairo_arc(cr, 720, 232, 24, kPi, 2 * kPi);
    Source(cr, Hex(0x6A9AB8));
    cairo_fill(cr);
    cairo_move_to(cr, 720, 208);
    cairo_line_to(cr, 720, 196);
    Source(cr, Hex(0x5A4838));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // Lamp posts along the pier.
    for (int i = 0; i < 5; ++i) {
        // The five lamps sit at t = 0.1, 0.3 up to 0.9 along the same line as the piles. Post
        // height 70 * (1 - 0.8t) shrinks from 64.4 to 19.6, and the stroke width and lamp radius
        // shrink the same way.
        double t = 0.1 + i * 0.2;
        double x = 1180 - t * 480, y = 520 - t * 270, hh = 70 * (1 - t * 0.8);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x, y - hh);
        Source(cr, Hex(0x3E4656));
        cairo_set_line_width(cr, 3 * (1 - t * 0.7));
        cairo_stroke(cr);
        cairo_arc(cr, x, y - hh, 5 * (1 - t * 0.6), 0, 2 * kPi);
        Source(cr, Hex(0xFFF2C8));
        cairo_fill(cr);
    }
    Boat(cr, 260, 360, 1.0, Hex(0xF4EEE4), Hex(0xE9E2D4));
    Boat(cr, 480, 300, 0.6, Hex(0xC05A48), Hex(0xF6EFE2));
    // i % 2 alternates the gulls between y = 180 and y = 210.
    for (int i = 0; i < 4; ++i) Gull(cr, 300 + i * 80, 180 + (i % 2) * 30, 1.1, Hex(0x5A6270));
    // A sandy strip with a few pebbles on the left, where the cat sits.
    cairo_move_to(cr, 0, 470);
    cairo_curve_to(cr, 160, 462, 320, 480, 420, H);
    cairo_line_to(cr, 0, H);
    cairo_close_path(cr);
    Source(cr, Hex(0xE8D8B8));
    cairo_fill(cr);
    // Pebbles scatters x over the whole width W, so the 60 pebbles fall anywhere in rows 480 to
    // 585, not only on the strip.
    Pebbles(cr, 480, 585, rng, Hex(0xB8A888), 60);
}

// The island is painted after the sea, so it sits on the water. Its rocks, chapel and pines are
// each painted after the slope they rest on.
void Scene8Island(cairo_t* cr, Rng& rng) {
    Sky(cr, W, 270, Hex(0x94C4E4), Hex(0xEEF2EC));
    Cloud(cr, 300, 90, 1.1, rng, Hex(0xFFFFFF), Hex(0xDAE4EE));
    Cloud(cr, 950, 60, 0.8, rng, Hex(0xFFFFFF), Hex(0xDAE4EE));
    Sea(cr, W, 272, H, Hex(0x80BCCC), Hex(0x3F8EA8), rng);
    // The island: rocks, green slopes, a chapel and a few pines.
    cairo_move_to(cr, 410, 300);
    cairo_curve_to(cr, 470, 210, 590, 180, 670, 190);
    cairo_curve_to(cr, 750, 200, 830, 250, 890, 300);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 180, 0, 300);
    Stop(g, 0, Hex(0x9CC080));
    Stop(g, 1, Hex(0x7AA66A));
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // Eight rocks every 60 px from x = 400, based at 306, cover the island's straight base edge.
    for (int i = 0; i < 8; ++i)
        Rock(cr, 400 + i * 60, 306, 70, 22, rng, Hex(0xA8A29A), Hex(0x6E6A6C));
    // The chapel's body is 630 to 670, its roof apex is at (650, 140) and the door is 644 to 656.
    cairo_rectangle(cr, 630, 160, 40, 36);
    Source(cr, Hex(0xF6F2EA));
    cairo_fill(cr);
    cairo_move_to(cr, 624, 160);
    cairo_line_to(cr, 650, 140);
    cairo_line_to(cr, 676, 160);
    cairo_close_path(cr);
    Source(cr, Hex(0x5A7E96));
    cairo_fill(cr);
    cairo_rectangle(cr, 644, 176, 12, 20);
    Source(cr, Hex(0x7A5A48));
    cairo_fill(cr);
    for (double x : {530.0, 560.0, 730.0, 770.0, 800.0}) {
        // The pines left of the chapel stand 2 px higher than those right of it.
        double base = x < 670 ? 230 : 232;
        cairo_move_to(cr, x - 10, base);
        cairo_line_to(cr, x, base - 42);
        cairo_line_to(cr, x + 10, base);
        cairo_close_path(cr);
        Source(cr, Hex(0x4E7A5A));
        cairo_fill(cr);
    }
    // Sailing boats, a lighthouse on a far rock and a small island far away.
    Rock(cr, 1060, 300, 60, 20, rng, Hex(0xA8A29A), Hex(0x6E6A6C));
    Lighthouse(cr, 1090, 292, 50);
    // A width of 260 instead of W keeps this low ridge to the first 260 pixels, as a small far
    // island. Its bottom at 274 lies just under the 272 horizon.
    Ridge(cr, 260, 272, 14, 274, rng, Hex(0xA8C4C4), Hex(0xA8C4C4), 1);
    Boat(cr, 230, 350, 1.0, Hex(0x3F6E9A), Hex(0xF8F2E6));
    Boat(cr, 1000, 310, 0.6, Hex(0xC05A48), Hex(0xF8F2E6));
    // Rocks and a tide pool in the front left, where the cat sits.
    cairo_move_to(cr, 0, 470);
    cairo_curve_to(cr, 120, 450, 260, 470, 330, H);
    cairo_line_to(cr, 0, H);
    cairo_close_path(cr);
    Source(cr, Hex(0xA29C94));
    cairo_fill(cr);
    for (int i = 0; i < 6; ++i)
        Rock(cr, -20 + i * 60, 500 + (i % 2) * 30, 80, 40, rng, Hex(0xB6B0A8), Hex(0x7C7674));
    // The heights cycle 60, 80, 100 by i % 3 for these rocks on the lower right, all based on the
    // bottom edge.
    for (int i = 0; i < 5; ++i)
        Rock(cr, 1000 + i * 50, 590, 70, 60 + (i % 3) * 20, rng, Hex(0xA8A29A), Hex(0x6E6A6C));
    Gull(cr, 500, 160, 1.2, Hex(0x5A6270));
}

// The sea stops at 500 because the sand from 490 covers its lower edge.
void Scene9RockArch(cairo_t* cr, Rng& rng) {
    Sky(cr, W, 260, Hex(0x9AC0DE), Hex(0xF0E8DE));
    Cloud(cr, 700, 100, 1.2, rng, Hex(0xFFFFFF), Hex(0xE2E2EA));
    Sea(cr, W, 262, 500, Hex(0x8CB6C8), Hex(0x4E8AA8), rng);
    // A great rock arch standing in the sea on the left, a stack beside it.
    cairo_move_to(cr, 40, 470);
    cairo_line_to(cr, 60, 200);
    cairo_curve_to(cr, 120, 140, 300, 140, 380, 220);
    cairo_line_to(cr, 400, 470);
    cairo_line_to(cr, 330, 470);
    cairo_curve_to(cr, 320, 340, 280, 290, 230, 290);
    cairo_curve_to(cr, 180, 290, 140, 340, 130, 470);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(40, 0, 400, 0);
    Stop(g, 0, Hex(0xC8A888));
    Stop(g, 1, Hex(0x8C6E5C));
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    Source(cr, Hex(0x7A5E50), 0.5);
    cairo_set_line_width(cr, 1.2);
    // The nine strata lines run y = 210 to 434 in one path. For i up to 3 (y at most 294), they
    // reach x = 370 across the span above the opening. From i = 4 (y = 322) on, they stop at x =
    // 130 on the left pillar.
    for (int i = 0; i < 9; ++i) {
        double y = 210 + i * 28;
        cairo_move_to(cr, 60, y);
        cairo_line_to(cr, 130 + (i > 3 ? 0 : 240), y + 4);
    }
    cairo_stroke(cr);
    // The grass cap reuses the arch's top curve and returns along a lower curve to (60, 212),
    // giving a band about 12 px thick.
    cairo_move_to(cr, 60, 200);
    cairo_curve_to(cr, 120, 140, 300, 140, 380, 220);
    cairo_curve_to(cr, 300, 165, 130, 165, 60, 212);
    cairo_close_path(cr);
    Source(cr, Hex(0x8EB072));
    cairo_fill(cr);
    // A 90 by 200 Rock on the waterline stands in for the sea stack.
    Rock(cr, 1040, 470, 90, 200, rng, Hex(0xC8A888), Hex(0x8C6E5C));
    Gull(cr, 1080, 240, 1.0, Hex(0x5A6270));
    Gull(cr, 600, 170, 1.2, Hex(0x5A6270));
    // Foam at the rocks' feet.
    Source(cr, Hex(0xFFFFFF), 0.6);
    cairo_set_line_width(cr, 2);
    // Thirteen small arcs every 30 px from x = 30 to 390 are collected and stroked once.
    for (double x = 30; x < 420; x += 30) {
        cairo_move_to(cr, x, 472);
        cairo_curve_to(cr, x + 8, 465, x + 18, 465, x + 26, 472);
    }
    cairo_stroke(cr);
    // Sand with tide pools and shells in front.
    Ground(cr, 490, 8, rng, Hex(0xE6D4B2), Hex(0xD4BC92));
    for (double x : {200.0, 900.0}) {
        cairo_save(cr);
        cairo_translate(cr, x, 545);
        // scale(3, 1) turns the radius-22 circle into a 132 by 44 ellipse. The path keeps that
        // shape after restore, and restoring before the fill keeps later drawing unscaled.
        cairo_scale(cr, 3, 1);
        cairo_arc(cr, 0, 0, 22, 0, 2 * kPi);
        cairo_restore(cr);
        Source(cr, Hex(0x7EB0C4), 0.85);
        cairo_fill(cr);
    }
    for (int i = 0; i < 14; ++i) {
        double x = rng.Range(0, W), y = rng.Range(510, 585);
        // The move to the centre plus the arc from pi to 2 pi, then close, give a half disc: the
        // shell. Colours alternate by i % 2.
        cairo_move_to(cr, x, y);
        cairo_arc(cr, x, y, 4, kPi, 2 * kPi);
        cairo_close_path(cr);
        Source(cr, i % 2 ? Hex(0xF6D8C8) : Hex(0xFFF2E0));
        cairo_fill(cr);
    }
}

void Scene10Windmill(cairo_t* cr, Rng& rng) {
    Sky(cr, W, 300, Hex(0x96C2E4), Hex(0xF0F0E4));
    Cloud(cr, 200, 110, 1.0, rng, Hex(0xFFFFFF), Hex(0xDDE4EC));
    Cloud(cr, 620, 70, 1.3, rng, Hex(0xFFFFFF), Hex(0xDDE4EC));
    // The sea is only 300 to 380 deep, because the meadows below cover the rest.
    Sea(cr, W, 300, 380, Hex(0x94BCCC), Hex(0x7AAEC2), rng);
    // Meadows rolling down to the sea, the mill on the rise at the right.
    Ridge(cr, W, 360, 60, H, rng, Hex(0xB4D08E), Hex(0x98BC78), 2);
    Ridge(cr, W, 470, 50, H, rng, Hex(0xA6C884), Hex(0x86B26C), 1.5);
    // The near mill is 150 high at x = 660. The far one is 70 high at x = 1080, with a different
    // sail turn so they do not match.
    Windmill(cr, 660, 330, 150, 0.4);
    Windmill(cr, 1080, 300, 70, 1.1);
    House(cr, 740, 345, 50, 30, Hex(0xF4EEE2), Hex(0xB86A50), rng);
    // Flowers and hedges.
    for (int i = 0; i < 260; ++i) {
        double x = rng.Range(0, W), y = rng.Range(440, 588);
        cairo_arc(cr, x, y, rng.Range(1.2, 2.6), 0, 2 * kPi);
        const Rgb c[] = {Hex(0xFFF6D8), Hex(0xF2C44A), Hex(0xE88AA0), Hex(0xB4A0E0)};
        Source(cr, c[i % 4], 0.9);
        cairo_fill(cr);
    }
    GrassTufts(cr, 0, W, 588, rng, Hex(0x6C9A54), 20);
    // A wooden fence on the left.
    Source(cr, Hex(0x8A6A4E));
    cairo_set_line_width(cr, 3);
    // Post i runs from 520 - 6i up to 480 - 6i, rising 6 px per 50 px. The rails from x = 20 to
    // 270 fall 30 over 250, which is the same slope, so they meet every post. Posts and rails
    // share one stroke.
    for (int i = 0; i < 6; ++i) {
        double x = 20 + i * 50;
        cairo_move_to(cr, x, 520 - i * 6);
        cairo_line_to(cr, x, 480 - i * 6);
    }
    cairo_move_to(cr, 20, 490);
    cairo_line_to(cr, 270, 460);
    cairo_move_to(cr, 20, 506);
    cairo_line_to(cr, 270, 476);
    cairo_stroke(cr);
    Boat(cr, 380, 338, 0.6, Hex(0x3F6E9A), Hex(0xF8F2E6));
}

void Scene11SunsetBay(cairo_t* cr, Rng& rng) {
    Sky(cr, W, 270, Hex(0x6E7EB0), Hex(0xF6C9A0));
    SunGlow(cr, 600, 248, 34, Hex(0xFFE8B8), Hex(0xFFB880), 220);
    Cloud(cr, 300, 120, 1.1, rng, Hex(0xF6C6B0), Hex(0xB88AA0), 0.85);
    Cloud(cr, 900, 90, 1.0, rng, Hex(0xF6C6B0), Hex(0xB88AA0), 0.85);
    // The bay's arms as dark hills left and right.
    Ridge(cr, 360, 270, 60, 272, rng, Hex(0x5E5A7A), Hex(0x6E6682), 1);
    cairo_save(cr);
    cairo_translate(cr, 840, 0);
    Ridge(cr, 360, 270, 70, 272, rng, Hex(0x5E5A7A), Hex(0x6E6682), 1);
    cairo_restore(cr);
    // The sea is painted after the arms, from the 270 horizon down, over their lower edge at 272.
    // The glitter at x = 600 lies under the sun at x = 600.
    Sea(cr, W, 270, 500, Hex(0xC69AA0), Hex(0x5E6A94), rng, 600, Hex(0xFFE0B0));
    Boat(cr, 380, 330, 0.9, Hex(0x3A3450), Hex(0xF0C8B0));
    Boat(cr, 820, 300, 0.6, Hex(0x3A3450), Hex(0xF0C8B0));
    for (int i = 0; i < 4; ++i) Gull(cr, 650 + i * 45, 160 + (i % 2) * 20, 1.1, Hex(0x4A4060));
    // The beach in the evening light.
    Ground(cr, 494, 6, rng, Hex(0xE8BE9C), Hex(0xB88A7A));
    Pebbles(cr, 510, 588, rng, Hex(0xA07A70), 90);
    // A small fire of driftwood on the right.
    cairo_set_line_width(cr, 4);
    Source(cr, Hex(0x6A4A3A));
    // The two logs cross near (1060, 531). The glow sits just above the crossing at y = 520.
    cairo_move_to(cr, 1040, 540);
    cairo_line_to(cr, 1080, 522);
    cairo_move_to(cr, 1040, 522);
    cairo_line_to(cr, 1080, 540);
    cairo_stroke(cr);
    SunGlow(cr, 1060, 520, 8, Hex(0xFFE080), Hex(0xFF9A40), 40);
}

void Scene12HarbourLights(cairo_t* cr, Rng& rng) {
    Sky(cr, W, 260, Hex(0x1E2A50), Hex(0x5A6A98));
    // Stars are kept to the top 230 rows, above the 260 horizon.
    Stars(cr, W, 230, rng);
    // SunGlow with a pale blue halo serves as the moon. The sea's glitter path at x = 200 matches
    // it.
    SunGlow(cr, 200, 90, 22, Hex(0xFFF8E0), Hex(0xC8D0F0), 90);
    Ridge(cr, W, 262, 40, 264, rng, Hex(0x2E3658), Hex(0x343C60), 2);
    Sea(cr, W, 262, 470, Hex(0x3E4C7A), Hex(0x24305A), rng, 200, Hex(0xF0E8C8));
    // The harbour town with lit windows, and fireworks over it.
    const Rgb walls[] = {Hex(0x6A6A8A), Hex(0x7A6A80), Hex(0x5E7088)};
    for (int i = 0; i < 12; ++i)
        House(cr, 640 + i * 46, 262, 42, rng.Range(40, 80), walls[i % 3], Hex(0x4A3E58), rng, true);
    Lighthouse(cr, 560, 262, 110, true);
    for (int k = 0; k < 3; ++k) {
        double fx = 800 + k * 150, fy = 90 + (k % 2) * 40;
        const Rgb c[] = {Hex(0xFFD060), Hex(0x80D0FF), Hex(0xFF8AA0)};
        // The round cap stays set on cr for the rest of this scene, since no save/restore
        // surrounds it.
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        for (int i = 0; i < 18; ++i) {
            // Each burst is 18 rays at 20 degree steps, stroked from radius 10 to 34 with a dot at
            // 38. The bursts sit at x = 800, 950, 1100, and y alternates 90, 130, 90.
            double a = i * 2 * kPi / 18;
            Source(cr, c[k], 0.85);
            cairo_set_line_width(cr, 2);
            cairo_move_to(cr, fx + std::cos(a) * 10, fy + std::sin(a) * 10);
            cairo_line_to(cr, fx + std::cos(a) * 34, fy + std::sin(a) * 34);
            cairo_stroke(cr);
            cairo_arc(cr, fx + std::cos(a) * 38, fy + std::sin(a) * 38, 2, 0, 2 * kPi);
            cairo_fill(cr);
        }
    }
    // Boats with lanterns.
    Boat(cr, 300, 380, 1.1, Hex(0x2A2E48), Hex(0xB8B8D0));
    // This lantern glow sits near the mast top of the boat at (300, 380).
    SunGlow(cr, 330, 355, 3, Hex(0xFFF0B0), Hex(0xFFC060), 18);
    Boat(cr, 1000, 410, 1.2, Hex(0x2A2E48), Hex(0xB8B8D0), false);
    // The quay in front with a string of lanterns.
    Paving(cr, 466, Hex(0x5A5870), Hex(0x3A3850), rng);
    // The string starts 20 px left of the picture, so it enters from off-canvas.
    Bunting(cr, -20, 420, 420, 430, 40, rng);
    for (int i = 0; i < 9; ++i) {
        // The lanterns run from x = 620 to 1180. y swings 420 plus 30 * sin(0.7 i): i = 0 gives
        // 420 and i = 2 gives about 449.6.
        double x = 620 + i * 70, y = 420 + 30 * std::sin(i * 0.7);
        SunGlow(cr, x, y, 4, Hex(0xFFF0B8), Hex(0xFFB860), 20);
    }
}

}  // namespace

Surface PaintScene(int number) {
    // The static table is built once, on the first call. Slot number - 1 holds scene number, so
    // its order must match the trip order.
    static const std::function<void(cairo_t*, Rng&)> scenes[] = {
        Scene1Harbour,  Scene2Lighthouse, Scene3Village,    Scene4Cliffs,
        Scene5Dunes,    Scene6Market,     Scene7Pier,       Scene8Island,
        Scene9RockArch, Scene10Windmill,  Scene11SunsetBay, Scene12HarbourLights,
    };
    // The range check comes before any surface is made, so a bad number allocates nothing.
    if (number < 1 || number > 12) throw std::runtime_error("there are twelve scenes");
    Surface s = NewSurface(kSceneWidth, kSceneHeight);
    cairo_t* cr = cairo_create(s.get());
    // Each scene gets its own fixed seed, for example 3 * 7919 = 23757 for scene 3, so a scene
    // repaints identically across runs.
    Rng rng(static_cast<uint32_t>(number) * 7919u);
    // A ground colour under everything, so that no seam between two shapes shows black.
    Source(cr, Hex(0xC8C4B8));
    cairo_paint(cr);
    scenes[number - 1](cr, rng);
    // The veil keeps the scene behind the pieces: a little lighter and calmer in every scene,
    // darker for the night.
    Rgb veil = number == 12 ? Hex(0x202850) : number == 11 ? Hex(0xF0D8C8) : Hex(0xF4F0E8);
    Finish(cr, W, H, veil, number == 12 ? 0.08 : 0.14, static_cast<uint32_t>(number));
    // The status is read before cairo_destroy, because cr is unusable afterwards. cairo's error
    // state is sticky, so this one check reports a failure from any earlier call in the scene.
    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    if (status != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cairo failed painting scene " + std::to_string(number));
    return s;
}

}  // namespace zv::scenery
