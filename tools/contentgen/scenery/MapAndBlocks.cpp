// The map of the trip, the block pictures of finished layers and the scenery's contact sheet.
#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>

#include "scenery/SceneryPaint.h"

namespace zv::scenery {

namespace {

using PointF = std::pair<double, double>;

// A smooth closed or open curve through the points (Catmull-Rom turned into Bezier pieces).
void SmoothPath(cairo_t* cr, const std::vector<PointF>& p, bool closed) {
    const size_t n = p.size();
    // at() picks the neighbour for index i. A closed curve wraps around, so -1 is the last point
    // and n is the first. An open curve clamps to the ends, so the first and last pieces reuse the
    // end point as their outer neighbour. At least one point is required, because p[0] is read
    // unconditionally.
    auto at = [&](long i) -> PointF {
        // With n = 6 and i = -1 this gives (-1 + 6) % 6 = 5, the last point. With i = 7 it gives
        // 1.
        if (closed) return p[static_cast<size_t>((i % static_cast<long>(n) + n) % n)];
        return p[static_cast<size_t>(std::clamp(i, 0L, static_cast<long>(n) - 1))];
    };
    cairo_move_to(cr, p[0].first, p[0].second);
    // A closed curve needs n pieces, the last one running from the final point back to the first.
    // An open curve needs n - 1 pieces.
    long pieces = static_cast<long>(closed ? n : n - 1);
    for (long i = 0; i < pieces; ++i) {
        PointF p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
        // The Catmull-Rom tangent at p1 is (p2 - p0) / 2, and one third of it gives the Bezier
        // control offset, hence the / 6. For collinear points (0,0), (10,0), (20,0), (30,0), the
        // controls come out at x 13.33 and 16.67, so the line stays straight.
        cairo_curve_to(cr, p1.first + (p2.first - p0.first) / 6,
                       p1.second + (p2.second - p0.second) / 6,
                       p2.first - (p3.first - p1.first) / 6,
                       p2.second - (p3.second - p1.second) / 6, p2.first, p2.second);
    }
    if (closed) cairo_close_path(cr);
}

const Rgb kInk = Hex(0x5A4430);

// The little picture of each scene inside its spot on the map, about 20 pixels across.
void SpotIcon(cairo_t* cr, int scene, double x, double y) {
    // The save/restore pair keeps the translation, case 2's scale and the round caps and joins
    // from leaking into the rest of the map.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Seeding with the scene number makes the randomised house details come out the same on every
    // run. A scene number outside 1 to 12 matches no case and draws nothing.
    Rng rng(static_cast<uint32_t>(scene));
    switch (scene) {
        case 1:  // harbour: an anchor
            Source(cr, Hex(0x35506A));
            cairo_set_line_width(cr, 2.2);
            cairo_move_to(cr, 0, -8);
            cairo_line_to(cr, 0, 8);
            cairo_move_to(cr, -5, -4);
            cairo_line_to(cr, 5, -4);
            cairo_move_to(cr, -8, 2);
            cairo_curve_to(cr, -7, 8, 7, 8, 8, 2);
            cairo_stroke(cr);
            cairo_arc(cr, 0, -9, 2.2, 0, 2 * kPi);
            cairo_stroke(cr);
            break;
        case 2:
            // Stretches what Lighthouse draws to 1.8 times its width. Only this case scales, and
            // the restore at the end undoes it.
            cairo_scale(cr, 1.8, 1);
            Lighthouse(cr, 0, 11, 21);
            break;
        case 3:
            House(cr, -9, 9, 12, 10, Hex(0xF4E6D0), Hex(0xC8644E), rng);
            House(cr, 1, 9, 10, 14, Hex(0xF1CFA8), Hex(0xB85A4A), rng);
            break;
        case 4:
            cairo_move_to(cr, -10, 9);
            cairo_line_to(cr, -10, -6);
            cairo_line_to(cr, 6, -8);
            cairo_line_to(cr, 4, 9);
            cairo_close_path(cr);
            Source(cr, Hex(0xF2EEE6));
            // The fill keeps the wall shape so the same outline can be stroked in grey afterwards.
            cairo_fill_preserve(cr);
            Source(cr, Hex(0x8E8A84));
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
            cairo_rectangle(cr, -10, -9, 16, 4);
            Source(cr, Hex(0x7EA466));
            cairo_fill(cr);
            break;
        case 5:  // a beach parasol
            Source(cr, Hex(0x8A6A4A));
            cairo_set_line_width(cr, 1.6);
            cairo_move_to(cr, 0, -6);
            cairo_line_to(cr, 2, 9);
            cairo_stroke(cr);
            cairo_move_to(cr, -10, -2);
            cairo_curve_to(cr, -8, -12, 8, -12, 10, -2);
            cairo_close_path(cr);
            Source(cr, Hex(0xE46E5E));
            cairo_fill(cr);
            break;
        case 6:
            Awning(cr, -10, -6, 20, 6, Hex(0xE26A5A), Hex(0xF8F2E8));
            cairo_rectangle(cr, -9, 2, 18, 7);
            Source(cr, Hex(0xA8825A));
            cairo_fill(cr);
            break;
        case 7:  // the pier
            cairo_rectangle(cr, -10, -2, 20, 3);
            Source(cr, Hex(0x9A7C5C));
            cairo_fill(cr);
            // The five legs sit at x = -9, -4.5, 0, 4.5 and 9. The single fill after the loop
            // paints them all in the deck colour, since the source is not changed.
            for (int i = 0; i < 5; ++i) cairo_rectangle(cr, -9 + i * 4.5, 1, 1.5, 7);
            cairo_fill(cr);
            cairo_arc(cr, 8, -4, 4, kPi, 2 * kPi);
            Source(cr, Hex(0x6A9AB8));
            cairo_fill(cr);
            break;
        case 8:  // an island with a chapel
            cairo_move_to(cr, -11, 6);
            cairo_curve_to(cr, -6, -6, 6, -6, 11, 6);
            cairo_close_path(cr);
            Source(cr, Hex(0x8DB27A));
            cairo_fill(cr);
            cairo_rectangle(cr, -2, -5, 5, 5);
            Source(cr, Hex(0xF6F2EA));
            cairo_fill(cr);
            break;
        case 9:  // the rock arch
            cairo_move_to(cr, -10, 9);
            cairo_line_to(cr, -9, -6);
            cairo_curve_to(cr, -4, -11, 6, -11, 10, -4);
            cairo_line_to(cr, 10, 9);
            cairo_line_to(cr, 5, 9);
            cairo_curve_to(cr, 5, 0, -4, 0, -4, 9);
            cairo_close_path(cr);
            Source(cr, Hex(0xB08E72));
            cairo_fill(cr);
            break;
        case 10:
            Windmill(cr, 0, 10, 14, 0.4);
            break;
        case 11:  // the sun going down into the sea
            // In cairo's y-down space, the angles pi to 2 pi sweep over the top, so this is the
            // upper half disc sitting on the water lines.
            cairo_arc(cr, 0, 2, 8, kPi, 2 * kPi);
            Source(cr, Hex(0xF29A58));
            cairo_fill(cr);
            Source(cr, Hex(0x5E6A94));
            cairo_set_line_width(cr, 1.6);
            for (int i = 0; i < 3; ++i) {
                cairo_move_to(cr, -9 + i * 2, 4 + i * 3);
                cairo_line_to(cr, 9 - i * 2, 4 + i * 3);
            }
            cairo_stroke(cr);
            break;
        case 12:  // a firework
            for (int i = 0; i < 10; ++i) {
                // There are ten rays 36 degrees apart, alternating two colours. Each ray is
                // stroked on its own because the colour changes between rays.
                double a = i * kPi / 5;
                Source(cr, i % 2 ? Hex(0xF2B84A) : Hex(0xE06A7A));
                cairo_set_line_width(cr, 1.6);
                cairo_move_to(cr, std::cos(a) * 3, std::sin(a) * 3);
                cairo_line_to(cr, std::cos(a) * 9, std::sin(a) * 9);
                cairo_stroke(cr);
            }
            break;
    }
    cairo_restore(cr);
}

void CompassRose(cairo_t* cr, double x, double y, double r) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // A ring at 0.72 of the radius, drawn under the points.
    cairo_arc(cr, 0, 0, r * 0.72, 0, 2 * kPi);
    Source(cr, kInk, 0.6);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    for (int i = 0; i < 8; ++i) {
        // There are eight points starting at -pi/2, which is straight up in y-down space. Even i
        // gives a full-length point of r, and odd i gives a shorter one of 0.55 r.
        double a = i * kPi / 4 - kPi / 2;
        double len = i % 2 ? r * 0.55 : r;
        // Each point is two triangles made of the centre, the tip and a base corner 0.12 r to one
        // side, perpendicular to the point. One half is filled dark and the other light, giving
        // the ridged look.
        double side = a + kPi / 2;
        for (int half = 0; half < 2; ++half) {
            double s = half ? -1 : 1;
            cairo_move_to(cr, 0, 0);
            cairo_line_to(cr, std::cos(a) * len, std::sin(a) * len);
            cairo_line_to(cr, std::cos(side) * r * 0.12 * s, std::sin(side) * r * 0.12 * s);
            cairo_close_path(cr);
            // i == 0 is the upward point, so the north point's dark half is red instead of ink.
            Source(cr, half ? Hex(0xF6EBD2) : (i == 0 ? Hex(0xB8503E) : kInk));
            cairo_fill_preserve(cr);
            Source(cr, kInk);
            cairo_set_line_width(cr, 0.8);
            cairo_stroke(cr);
        }
    }
    cairo_restore(cr);
}

}  // namespace

Surface PaintMap(const std::vector<Place>& places) {
    // A hand-drawn sea chart: a bay ringed by the coast, a second small bay on the right, the
    // island in the middle; the route runs round the bay from the harbour at the lower left to
    // the harbour lights at the top right (the spots are listed in Places()).
    Surface s = NewSurface(kMapWidth, kMapHeight);
    cairo_t* cr = cairo_create(s.get());
    // The fixed seed makes the map identical on every run. The draws happen in order: 24 blobs, 40
    // waves, then 14 trees. Changing any count or the order moves everything drawn after it.
    Rng rng(2024);
    const double w = kMapWidth, h = kMapHeight;
    // Land: warm parchment with green lowlands.
    cairo_pattern_t* land = cairo_pattern_create_radial(400, 300, 100, 400, 300, 520);
    Stop(land, 0, Hex(0xEEE2C0));
    Stop(land, 1, Hex(0xD8C49A));
    cairo_set_source(cr, land);
    cairo_paint(cr);
    cairo_pattern_destroy(land);
    // Translucent green patches scattered over the whole parchment make the lowlands.
    for (int i = 0; i < 24; ++i) {
        double x = rng.Range(0, w), y = rng.Range(0, h);
        cairo_arc(cr, x, y, rng.Range(30, 80), 0, 2 * kPi);
        Source(cr, Hex(0xB8CC8E), 0.25);
        cairo_fill(cr);
    }
    // The sea: the bay opening to the ocean along the bottom, and the small bay on the right.
    const std::vector<PointF> bay = {{-40, 640}, {-40, 560}, {70, 548},  {150, 486}, {176, 430},
                                     {196, 360}, {210, 290}, {270, 246}, {352, 206}, {430, 236},
                                     {500, 270}, {540, 300}, {590, 350}, {610, 410}, {640, 470},
                                     {700, 480}, {760, 520}, {840, 540}, {840, 640}};
    const std::vector<PointF> eastBay = {{840, 210}, {760, 220}, {720, 260},
                                         {730, 320}, {770, 350}, {840, 360}};
    // Each bay gets a shore line, a water fill and a shallows band, then its ink coast on top.
    for (const auto* shape : {&bay, &eastBay}) {
        // A light shallow band along the shore, then the deeper water.
        for (int pass = 0; pass < 3; ++pass) {
            cairo_new_path(cr);
            SmoothPath(cr, *shape, true);
            // Pass 0 strokes a 6 px brown line centred on the coast. The later water paint covers
            // its inner half, so a 3 px shore band stays visible on the land side.
            if (pass == 0) {
                Source(cr, Hex(0xA89A7A), 0.8);
                cairo_set_line_width(cr, 6);
                cairo_stroke(cr);
            } else if (pass == 1) {
                Source(cr, Hex(0xB9DCE2));
                cairo_fill(cr);
            } else {
                cairo_save(cr);
                // cairo_clip consumes the path, so the coast is rebuilt before the fill and again
                // before the shallows stroke.
                SmoothPath(cr, *shape, true);
                cairo_clip(cr);
                cairo_new_path(cr);
                SmoothPath(cr, *shape, true);
                Source(cr, Hex(0x8FC0D0));
                cairo_set_line_width(cr, 1);
                cairo_fill(cr);
                // Shallows: the coast's line widened in the light colour.
                cairo_new_path(cr);
                SmoothPath(cr, *shape, true);
                Source(cr, Hex(0xB9DCE2));
                // Because of the clip, only the inner 13 px of this 26 px stroke land on the
                // water, giving a light band along the shore over the deeper fill.
                cairo_set_line_width(cr, 26);
                cairo_stroke(cr);
                cairo_restore(cr);
            }
        }
        // The ink coastline is drawn last, so it sits over both the shore band and the shallows.
        cairo_new_path(cr);
        SmoothPath(cr, *shape, true);
        Source(cr, kInk, 0.75);
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
    }
    // Wave marks on the open water.
    cairo_save(cr);
    cairo_new_path(cr);
    SmoothPath(cr, bay, true);
    // Waves are scattered over x 180 to 780 and y 300 to 590, and the bay clip cuts off any that
    // fall on land. The east bay gets no waves.
    cairo_clip(cr);
    Source(cr, Hex(0x4E86A2), 0.55);
    cairo_set_line_width(cr, 1.2);
    for (int i = 0; i < 40; ++i) {
        double x = rng.Range(180, 780), y = rng.Range(300, 590);
        cairo_move_to(cr, x, y);
        // Each mark is two humps, each 12 px wide and 4 px high, for 24 px in all. A single stroke
        // after the loop draws all 40.
        cairo_curve_to(cr, x + 4, y - 4, x + 8, y - 4, x + 12, y);
        cairo_curve_to(cr, x + 16, y - 4, x + 20, y - 4, x + 24, y);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
    // The island.
    const std::vector<PointF> island = {{420, 418}, {452, 404}, {486, 420},
                                        {480, 452}, {444, 462}, {418, 446}};
    cairo_new_path(cr);
    SmoothPath(cr, island, true);
    Source(cr, Hex(0xCFDCA8));
    cairo_fill_preserve(cr);
    Source(cr, kInk, 0.75);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    // Hills and woods as little ink marks on the land.
    Source(cr, kInk, 0.45);
    cairo_set_line_width(cr, 1.2);
    const double hills[][2] = {{60, 150},  {90, 130},  {120, 160}, {300, 90}, {330, 80},
                               {560, 120}, {590, 100}, {720, 560}, {40, 380}, {70, 420}};
    // Each hill is a 24 px wide arch that rises about 9 px above its base point. All the hills
    // share one stroke.
    for (const auto& hp : hills) {
        cairo_move_to(cr, hp[0] - 12, hp[1]);
        cairo_curve_to(cr, hp[0] - 6, hp[1] - 12, hp[0] + 6, hp[1] - 12, hp[0] + 12, hp[1]);
    }
    cairo_stroke(cr);
    // Fourteen round tree crowns, 4.5 px in radius, are scattered in the upper-left region x 20 to
    // 180 and y 40 to 260.
    for (int i = 0; i < 14; ++i) {
        double x = rng.Range(20, 180), y = rng.Range(40, 260);
        cairo_move_to(cr, x, y + 6);
        cairo_line_to(cr, x, y + 10);
        cairo_arc(cr, x, y + 2, 4.5, 0, 2 * kPi);
        Source(cr, Hex(0x7E9E62), 0.8);
        cairo_fill(cr);
    }
    CompassRose(cr, 96, 88, 36);
    // The route: a dotted trail along the spots (by boat over the water to the island and back).
    std::vector<PointF> route;
    // SmoothPath needs at least one point, so places must not be empty.
    for (const Place& p : places) route.emplace_back(p.MapX, p.MapY);
    // On past the last spot, three quarters of the last leg further the same way: the last
    // scene's levels have their path points there.
    if (places.size() >= 2) {
        // With the last two spots from Places(), (694,300) and (640,150), the leg is (-54,-150).
        // The route then ends at (640 - 40.5, 150 - 112.5) = (599.5, 37.5).
        const Place& a = places[places.size() - 2];
        const Place& b = places.back();
        route.emplace_back(b.MapX + (b.MapX - a.MapX) * 0.75, b.MapY + (b.MapY - a.MapY) * 0.75);
    }
    cairo_new_path(cr);
    SmoothPath(cr, route, false);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    Source(cr, Hex(0xFFF8E6), 0.9);
    cairo_set_line_width(cr, 7);
    // The same route is stroked twice: first a 7 px pale band (kept with stroke_preserve), then
    // the red dots along its middle.
    cairo_stroke_preserve(cr);
    // With round caps, each 0.1 px dash becomes a round dot as wide as the 4 px line, repeating
    // every 9.1 px along the route.
    double dots[] = {0.1, 9};
    cairo_set_dash(cr, dots, 2, 0);
    Source(cr, Hex(0xA8402E));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // Clearing the dash keeps the medallion rims and tags below solid.
    cairo_set_dash(cr, nullptr, 0, 0);
    // The spots: a medallion with the scene's little picture, numbered in the order of the trip.
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 10);
    for (size_t i = 0; i < places.size(); ++i) {
        double x = places[i].MapX, y = places[i].MapY;
        // A 20 % black disc offset by (1.5, 2) gives the medallion its shadow.
        cairo_arc(cr, x + 1.5, y + 2, 17, 0, 2 * kPi);
        Source(cr, Hex(0x000000), 0.2);
        cairo_fill(cr);
        cairo_arc(cr, x, y, 17, 0, 2 * kPi);
        // The highlight's centre sits up and left of the disc centre, so the light falls from the
        // upper left.
        cairo_pattern_t* g = cairo_pattern_create_radial(x - 5, y - 6, 2, x, y, 17);
        Stop(g, 0, Hex(0xFFFDF4));
        Stop(g, 1, Hex(0xF0E2C2));
        cairo_set_source(cr, g);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g);
        Source(cr, kInk);
        cairo_set_line_width(cr, 1.8);
        cairo_stroke(cr);
        // Spot i gets icon i + 1, so the first twelve places line up with SpotIcon's cases 1 to
        // 12. Any further places get an empty medallion.
        SpotIcon(cr, static_cast<int>(i) + 1, x, y);
        // The number on a small tag at the lower right.
        std::string n = std::to_string(i + 1);
        cairo_arc(cr, x + 14, y + 13, 7.5, 0, 2 * kPi);
        Source(cr, Hex(0xA8402E));
        cairo_fill(cr);
        cairo_text_extents_t e;
        cairo_text_extents(cr, n.c_str(), &e);
        // Subtracting half the ink width and height plus the bearings centres the digits' ink box
        // on the tag centre (x + 14, y + 13), whatever the glyph shapes.
        cairo_move_to(cr, x + 14 - e.width / 2 - e.x_bearing, y + 13 - e.height / 2 - e.y_bearing);
        Source(cr, Hex(0xFFF8E6));
        cairo_show_text(cr, n.c_str());
    }
    // A worn edge.
    cairo_rectangle(cr, 0, 0, w, h);
    // The edge is transparent within 300 px of (400,300) and darkens to 35 % brown at 560 px,
    // browning the corners most.
    cairo_pattern_t* edge = cairo_pattern_create_radial(400, 300, 300, 400, 300, 560);
    Stop(edge, 0, Hex(0x6A4A20), 0);
    Stop(edge, 1, Hex(0x6A4A20), 0.35);
    cairo_set_source(cr, edge);
    cairo_fill(cr);
    cairo_pattern_destroy(edge);
    Finish(cr, w, h, Hex(0xF4ECDA), 0.04, 99);
    // The status is read before the context is destroyed. Any drawing error then throws instead of
    // returning a half-painted map.
    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    if (status != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cairo failed painting the map");
    return s;
}

const std::vector<BlockStyle>& BlockStyles() {
    // Built once on first use. The entry order is the order blocks appear in on the contact sheet
    // and the cycle they follow on scene previews. Each Name is also the file name
    // RunSceneryCommand writes.
    static const std::vector<BlockStyle> styles = {
        {"BlockStone.png", Hex(0xD4D8DC), Hex(0x98A0AA), Hex(0x8A929C), Hex(0x5C6470),
         Hex(0x4A525C), 0},
        {"BlockSand.png", Hex(0xF4E2BC), Hex(0xD2B486), Hex(0xC4A274), Hex(0x9A7A50), Hex(0x7E6240),
         0},
        {"BlockBrick.png", Hex(0xF0B49A), Hex(0xC8765C), Hex(0xB8664E), Hex(0x8A4636),
         Hex(0x6E3A2C), 1},
        {"BlockWood.png", Hex(0xE2C49A), Hex(0xB08A5E), Hex(0x9C7650), Hex(0x6E5034), Hex(0x5A4028),
         2},
        {"BlockMoss.png", Hex(0xC4D8A4), Hex(0x8EAE74), Hex(0x8A9488), Hex(0x5E685C), Hex(0x4A5448),
         3},
    };
    return styles;
}

Surface PaintBlock(const board::Description& d, const BlockStyle& b) {
    // The top face is a field; the three sides facing the viewer reach one altitude step (25
    // pixels) down, as the board draws a finished layer's blocks.
    const int step = 25;
    // The surface is one altitude step taller than the hexagon so the side faces hanging below it
    // fit.
    Surface s = NewSurface(d.width, d.height + step);
    cairo_t* cr = cairo_create(s.get());
    std::vector<PointF> hex;
    for (const board::Point& p : board::HexOutline(d)) hex.emplace_back(p.x, p.y);
    // vertex() wraps indices modulo 6, so border 5's pair is outline vertices 4 and 5.
    auto vertex = [&](int i) { return hex[static_cast<size_t>(i % 6)]; };
    // The three edges are vertices 4 to 5, 3 to 4 and 2 to 3. Each one is pushed straight down by
    // step into a four-sided face, darkened toward black by 0.12, 0 or 0.3 respectively.
    for (int border : {5, 4, 3}) {
        PointF q1 = vertex(border - 1), q2 = vertex(border);
        double shade = border == 5 ? 0.12 : border == 4 ? 0.0 : 0.3;
        cairo_new_path(cr);
        cairo_move_to(cr, q1.first, q1.second);
        cairo_line_to(cr, q2.first, q2.second);
        cairo_line_to(cr, q2.first, q2.second + step);
        cairo_line_to(cr, q1.first, q1.second + step);
        cairo_close_path(cr);
        // The gradient runs from the edge's higher end to its lower end plus step, so a slanted
        // edge still gets the full SideTop to SideBottom range.
        cairo_pattern_t* g = cairo_pattern_create_linear(0, std::min(q1.second, q2.second), 0,
                                                         std::max(q1.second, q2.second) + step);
        Stop(g, 0, Mix(b.SideTop, Hex(0x000000), shade));
        Stop(g, 1, Mix(b.SideBottom, Hex(0x000000), shade));
        cairo_set_source(cr, g);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g);
        cairo_save(cr);
        // Clipping to the face keeps the rim stroke, course lines and moss from spilling onto the
        // neighbouring faces. Only the inner half of the 1 px rim shows.
        cairo_clip_preserve(cr);
        Source(cr, b.Rim, 0.6);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        // Courses of stone or brick, planks, or moss hanging down.
        cairo_set_source_rgba(cr, 0, 0, 0, b.Pattern == 2 ? 0.22 : 0.14);
        // Course lines run parallel to the top edge: at y = 8, 16 and 24 for most patterns, or at
        // 6, 12, 18 and 24 for brick. All stay under step = 25.
        for (double y = b.Pattern == 1 ? 6 : 8; y < step; y += b.Pattern == 1 ? 6 : 8) {
            cairo_move_to(cr, q1.first, q1.second + y);
            cairo_line_to(cr, q2.first, q2.second + y);
            if (b.Pattern == 1) {
                // Brick joints alternate positions. At y = 6, fmod gives 6, so the joint goes at
                // 0.66. At y = 12 it gives 0, so 0.33. Then 0.66 again at 18 and 0.33 at 24,
                // making a staggered bond. Each joint runs 6 px down to the next course.
                double mid = std::fmod(y, 12) < 6 ? 0.33 : 0.66;
                double mx = q1.first + (q2.first - q1.first) * mid;
                double my = q1.second + (q2.second - q1.second) * mid + y;
                cairo_move_to(cr, mx, my);
                cairo_line_to(cr, mx, my + 6);
            }
        }
        cairo_stroke(cr);
        if (b.Pattern == 3) {
            // Five drops sit at t = 0.1, 0.3, 0.5, 0.7 and 0.9 along the edge. The arc from 0 to
            // pi is the lower half in y-down space, so each drop hangs down from 3 px below the
            // top edge.
            for (double t = 0.1; t < 1; t += 0.2) {
                double x = q1.first + (q2.first - q1.first) * t;
                double y = q1.second + (q2.second - q1.second) * t;
                cairo_arc(cr, x, y + 3, 3.5, 0, kPi);
                Source(cr, Hex(0x6E9A54), 0.9);
                cairo_fill(cr);
            }
        }
        cairo_restore(cr);
    }
    // The top face: a gradient toward the light, a bevel and the rim.
    cairo_new_path(cr);
    // With no current point, cairo's first line_to acts as move_to, so the loop alone builds the
    // closed hexagon.
    for (const PointF& p : hex) cairo_line_to(cr, p.first, p.second);
    cairo_close_path(cr);
    // A diagonal gradient puts Light at the top-left corner and Dark toward the bottom right.
    cairo_pattern_t* top = cairo_pattern_create_linear(0, 0, d.width * 0.9, d.height);
    Stop(top, 0, b.Light);
    Stop(top, 1, b.Dark);
    cairo_set_source(cr, top);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(top);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    if (b.Pattern == 2) {
        cairo_set_source_rgba(cr, 0, 0, 0, 0.18);
        cairo_set_line_width(cr, 1);
        for (double y = 8; y < d.height; y += 8) {
            cairo_move_to(cr, 0, y);
            cairo_line_to(cr, d.width, y);
        }
        cairo_stroke(cr);
    } else if (b.Pattern == 3) {
        // The fixed seed gives every moss block the same nine patches on every run.
        Rng rng(7);
        for (int i = 0; i < 9; ++i) {
            cairo_arc(cr, rng.Range(4, d.width - 4), rng.Range(4, d.height - 4), rng.Range(3, 7), 0,
                      2 * kPi);
            Source(cr, Hex(0x7EA85E), 0.55);
            cairo_fill(cr);
        }
    }
    cairo_new_path(cr);
    for (const PointF& p : hex) cairo_line_to(cr, p.first, p.second);
    cairo_close_path(cr);
    // Clipped to the hexagon, this 3 px stroke shows only a 1.5 px inner band: white at the top,
    // fading by the middle, and shading dark at the bottom.
    cairo_pattern_t* bevel = cairo_pattern_create_linear(0, 0, 0, d.height);
    cairo_pattern_add_color_stop_rgba(bevel, 0, 1, 1, 1, 0.7);
    cairo_pattern_add_color_stop_rgba(bevel, 0.5, 1, 1, 1, 0.05);
    cairo_pattern_add_color_stop_rgba(bevel, 1, 0, 0, 0, 0.3);
    cairo_set_source(cr, bevel);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_pattern_destroy(bevel);
    // Restoring drops the clip, so the final rim is stroked across the full outline.
    cairo_restore(cr);
    cairo_new_path(cr);
    for (const PointF& p : hex) cairo_line_to(cr, p.first, p.second);
    cairo_close_path(cr);
    Source(cr, b.Rim, 0.9);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    if (status != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cairo failed painting a block");
    return s;
}

void WriteSceneSheet(const board::Description& d, const std::vector<Surface>& scenes,
                     const Surface& map, const std::vector<Surface>& blocks,
                     const std::vector<Place>& places, const std::string& path) {
    // The panoramas at half size, two to a row, each with the play window at its first position
    // outlined and a little wall of blocks where a board would stand; then the map and blocks.
    const double scale = 0.5;
    const int margin = 12, label = 16;
    // Each cell is half a scene in size, truncated to whole pixels.
    const int cellW = static_cast<int>(kSceneWidth * scale),
              cellH = static_cast<int>(kSceneHeight * scale);
    // Rows round up, so 12 scenes give 6 rows and 11 scenes also give 6.
    const int rows = static_cast<int>((scenes.size() + 1) / 2);
    const int width = 2 * cellW + 3 * margin;
    // The height stacks the scene rows, then a label plus the map plus a margin, then a label plus
    // a block (d.height + 25 step) plus two margins.
    const int height = rows * (cellH + label + margin) + margin + label + kMapHeight + margin +
                       label + d.height + 25 + 2 * margin;
    Surface sheet = NewSurface(width, height);
    cairo_t* cr = cairo_create(sheet.get());
    Source(cr, Hex(0xD8CDB4));
    cairo_paint(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 11);
    for (size_t i = 0; i < scenes.size(); ++i) {
        // i % 2 picks the column and i / 2 the row. For example, i = 3 lands in column 1, row 1.
        double x = margin + static_cast<double>(i % 2) * (cellW + margin);
        double y = margin + static_cast<double>(i / 2) * (cellH + label + margin);
        Source(cr, Hex(0x3A2A1A));
        cairo_move_to(cr, x, y + 11);
        // places needs at least as many entries as scenes.
        std::string text = "Scene" + std::to_string(i + 1) + ".jpg  " + places[i].Title;
        cairo_show_text(cr, text.c_str());
        cairo_save(cr);
        cairo_translate(cr, x, y + label);
        // After this scale, the panorama, block wall and window outline are all placed in
        // full-size scene pixels.
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, scenes[i].get(), 0, 0);
        cairo_paint(cr);
        // Blocks of a small finished layer in the middle of the play window.
        for (int k = 0; k < 7; ++k) {
            // k 0 to 3 form a front row one columnStep apart, with odd k sitting half a block
            // lower. k 4 to 6 form a row one block height higher, shifted half a column. For k =
            // 5, bx = 300 + 1.5 columnStep and by = 330 - d.height / 2.
            double bx = 300 + (k % 4) * d.columnStep + (k / 4) * d.columnStep / 2.0;
            double by = 330 + (k % 2) * d.height / 2.0 - (k / 4) * d.height;
            // Styles cycle, shifted by the scene index so that neighbouring scenes start on
            // different blocks. blocks must not be empty, since the index is taken modulo its
            // size.
            cairo_set_source_surface(cr, blocks[(i + k) % blocks.size()].get(), bx, by);
            cairo_paint(cr);
        }
        cairo_rectangle(cr, 0, 25, 790, 565);
        Source(cr, Hex(0xFFFFFF), 0.8);
        // At half scale this 3 px line comes out 1.5 px wide on the sheet.
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    // y starts just below the last scene row.
    double y = margin + rows * (cellH + label + margin);
    Source(cr, Hex(0x3A2A1A));
    cairo_move_to(cr, margin, y + 11);
    cairo_show_text(cr, "map.jpg");
    cairo_set_source_surface(cr, map.get(), margin, y + label);
    cairo_paint(cr);
    y += label + kMapHeight + margin;
    cairo_move_to(cr, margin, y + 11);
    Source(cr, Hex(0x3A2A1A));
    cairo_show_text(cr, "blocks");
    // Blocks are laid left to right, d.width + 12 apart, in BlockStyles order.
    for (size_t i = 0; i < blocks.size(); ++i) {
        cairo_set_source_surface(cr, blocks[i].get(),
                                 margin + static_cast<double>(i) * (d.width + 12), y + label);
        cairo_paint(cr);
    }
    cairo_destroy(cr);
    WritePng(sheet.get(), path);
}

}  // namespace zv::scenery
