// The title picture "Title.jpg" (800 x 600): a bright morning by the sea. The game's name sits in
// the sky, where the title effect twinkles; a brook comes down from the shore through the meadow
// to the lower middle, where the title's fish swim up it in two rows (from about (390, 550) and
// (420, 575) up to (576, 400) and (606, 425), their pictures' top-left corners), and the walking
// cat stands on a flat stone in the brook at (500, 450). The left and right of the meadow stay
// calm for the menu buttons.
#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "scenery/SceneryPaint.h"

namespace zv::scenery {

namespace {

constexpr double W = kTitleWidth;
constexpr double H = kTitleHeight;
constexpr double kHorizon = 252;
constexpr double kShore = 318;

struct Pt {
    double x, y;
};

// The middle of the brook, from below the bottom edge up to where it meets the sea. The straight
// part carries the fish: the middle between the two rows' pictures.
const std::vector<Pt>& BrookLine() {
    static const std::vector<Pt> line = [] {
        std::vector<Pt> p = {{330, 680}, {432, 592}, {618, 440},
                             {664, 394}, {690, 356}, {698, kShore - 4}};
        // Rounded corners: cut each corner a few times.
        for (int pass = 0; pass < 4; ++pass) {
            std::vector<Pt> q = {p.front()};
            for (size_t i = 0; i + 1 < p.size(); ++i) {
                const Pt a = p[i], b = p[i + 1];
                q.push_back({0.75 * a.x + 0.25 * b.x, 0.75 * a.y + 0.25 * b.y});
                q.push_back({0.25 * a.x + 0.75 * b.x, 0.25 * a.y + 0.75 * b.y});
            }
            q.push_back(p.back());
            p = q;
        }
        return p;
    }();
    return line;
}

// Half the brook's width: full where the fish swim, narrowing gently up to the shore.
double HalfWidth(double y) {
    const double t = std::clamp((y - 330) / (450 - 330), 0.0, 1.0);
    return 34 + (62 - 34) * t * t * (3 - 2 * t);
}

// The brook's outline, widened by extra on both sides.
void BrookPath(cairo_t* cr, double extra) {
    const std::vector<Pt>& p = BrookLine();
    std::vector<Pt> left, right;
    for (size_t i = 0; i < p.size(); ++i) {
        const Pt a = p[i == 0 ? 0 : i - 1], b = p[i + 1 < p.size() ? i + 1 : i];
        const double len = std::max(1e-6, std::hypot(b.x - a.x, b.y - a.y));
        const Pt n{-(b.y - a.y) / len, (b.x - a.x) / len};
        const double w = HalfWidth(p[i].y) + extra;
        left.push_back({p[i].x + n.x * w, p[i].y + n.y * w});
        right.push_back({p[i].x - n.x * w, p[i].y - n.y * w});
    }
    cairo_new_path(cr);
    cairo_move_to(cr, left[0].x, left[0].y);
    for (const Pt& q : left) cairo_line_to(cr, q.x, q.y);
    for (size_t i = right.size(); i-- > 0;) cairo_line_to(cr, right[i].x, right[i].y);
    cairo_close_path(cr);
}

// The brook: banks, water deepening toward the viewer, light on the water, ripples, pebbles.
void Brook(cairo_t* cr, Rng& rng) {
    // Where it meets the sea the shore stays sand: nothing is drawn above it.
    cairo_save(cr);
    cairo_rectangle(cr, 0, kShore, W, H - kShore);
    cairo_clip(cr);
    BrookPath(cr, 14);
    Source(cr, Hex(0xB8A57C));  // wet sand and pebbles of the banks
    cairo_fill(cr);
    BrookPath(cr, 5);
    Source(cr, Hex(0x8FB07A), 0.5);  // grass hanging over the edge
    cairo_fill(cr);
    BrookPath(cr, 0);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, kShore, 0, H);
    Stop(g, 0, Hex(0x8CBCD2));
    Stop(g, 1, Hex(0x5A96B8));
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    BrookPath(cr, -20);
    Source(cr, Hex(0xA8D4E4), 0.45);  // the shallow light middle
    cairo_fill(cr);
    cairo_restore(cr);
    // Ripples along the flow: short light dashes slanting with the brook.
    const std::vector<Pt>& line = BrookLine();
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 90; ++i) {
        const size_t k =
            1 + static_cast<size_t>(rng.Range(0, static_cast<double>(line.size() - 2)));
        const Pt a = line[k - 1], b = line[k];
        if (a.y < kShore + 8) continue;
        const double len = std::max(1e-6, std::hypot(b.x - a.x, b.y - a.y));
        const Pt dir{(b.x - a.x) / len, (b.y - a.y) / len}, across{-dir.y, dir.x};
        const double s = rng.Range(-0.8, 0.8) * HalfWidth(a.y);
        const double x = a.x + across.x * s, y = a.y + across.y * s;
        const double l = rng.Range(6, 16) * (0.5 + 0.5 * HalfWidth(a.y) / 62);
        Source(cr, Hex(0xEAF6FA), rng.Range(0.35, 0.7));
        cairo_set_line_width(cr, rng.Range(1.0, 2.0));
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + dir.x * l, y + dir.y * l);
        cairo_stroke(cr);
    }
    // Pebbles on the banks.
    for (int i = 0; i < 110; ++i) {
        const size_t k =
            1 + static_cast<size_t>(rng.Range(0, static_cast<double>(line.size() - 2)));
        const Pt a = line[k - 1], b = line[k];
        if (a.y < kShore + 8) continue;
        const double len = std::max(1e-6, std::hypot(b.x - a.x, b.y - a.y));
        const Pt across{-(b.y - a.y) / len, (b.x - a.x) / len};
        const double side = rng.Next() < 0.5 ? -1 : 1;
        const double s = side * (HalfWidth(a.y) + rng.Range(2, 13));
        cairo_save(cr);
        cairo_translate(cr, a.x + across.x * s, a.y + across.y * s);
        cairo_scale(cr, 1.5, 1);
        cairo_arc(cr, 0, 0, rng.Range(1.5, 3.5), 0, 2 * kPi);
        cairo_restore(cr);
        Source(cr, Mix(Hex(0x9A8E78), rng.Next() < 0.5 ? Hex(0xFFFFFF) : Hex(0x4A4038),
                       rng.Range(0.05, 0.35)));
        cairo_fill(cr);
    }
}

// The flat stone in the brook the cat walks on: its feet are about 30 pixels below its point.
void CatStone(cairo_t* cr) {
    const double cx = 502, cy = 500;
    // Water rings round it.
    for (int i = 0; i < 2; ++i) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy + 6);
        cairo_scale(cr, 1, 0.32);
        cairo_arc(cr, 0, 0, 74 + 12 * i, 0, 2 * kPi);
        cairo_restore(cr);
        Source(cr, Hex(0xEAF6FA), 0.45 - 0.2 * i);
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
    }
    // Its side, then its top.
    cairo_save(cr);
    cairo_translate(cr, cx, cy + 6);
    cairo_scale(cr, 1, 0.3);
    cairo_arc(cr, 0, 0, 66, 0, 2 * kPi);
    cairo_restore(cr);
    Source(cr, Hex(0x7C766C));
    cairo_fill(cr);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, 1, 0.28);
    cairo_arc(cr, 0, 0, 64, 0, 2 * kPi);
    cairo_restore(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(cx - 60, cy - 16, cx + 60, cy + 16);
    Stop(g, 0, Hex(0xD8D2C4));
    Stop(g, 1, Hex(0xA8A090));
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // A little moss at its back edge.
    cairo_save(cr);
    cairo_translate(cr, cx - 30, cy - 10);
    cairo_scale(cr, 1, 0.3);
    cairo_arc(cr, 0, 0, 20, 0, 2 * kPi);
    cairo_restore(cr);
    Source(cr, Hex(0x8AAE6A), 0.7);
    cairo_fill(cr);
}

void Flowers(cairo_t* cr, double x0, double x1, double y0, double y1, Rng& rng, int count) {
    const Rgb colours[] = {Hex(0xFFFFFF), Hex(0xF6D46A), Hex(0xF0A0A8), Hex(0xC8B0E8)};
    for (int i = 0; i < count; ++i) {
        const double x = rng.Range(x0, x1), y = rng.Range(y0, y1);
        const double r = 1.4 + 2.2 * (y - y0) / (y1 - y0 + 1);
        const Rgb c = colours[static_cast<int>(rng.Range(0, 4)) % 4];
        for (int k = 0; k < 5; ++k) {
            const double a = k * 2 * kPi / 5;
            cairo_arc(cr, x + std::cos(a) * r, y + std::sin(a) * r * 0.7, r * 0.7, 0, 2 * kPi);
            Source(cr, c, 0.9);
            cairo_fill(cr);
        }
        cairo_arc(cr, x, y, r * 0.5, 0, 2 * kPi);
        Source(cr, Hex(0xE8A040));
        cairo_fill(cr);
    }
}

// The game's name in a rounded face, white with a sea-blue rim and a soft shadow, centred on x.
void Name(cairo_t* cr, const char* text, double x, double baseline, double size) {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0) throw std::runtime_error("FreeType does not start");
    if (FT_New_Face(library, kTitleFontFile, 0, &face) != 0) {
        FT_Done_FreeType(library);
        throw std::runtime_error(std::string(kTitleFontFile) + ": cannot be read");
    }
    cairo_font_face_t* font = cairo_ft_font_face_create_for_ft_face(face, 0);
    cairo_save(cr);
    cairo_set_font_face(cr, font);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text, &ext);
    const double left = x - ext.width / 2 - ext.x_bearing;
    // Shadow, rim, then the letters with a warm light from above.
    cairo_new_path(cr);
    cairo_move_to(cr, left + 3, baseline + 5);
    cairo_text_path(cr, text);
    Source(cr, Hex(0x2A4A64), 0.25);
    cairo_set_line_width(cr, 12);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, left, baseline);
    cairo_text_path(cr, text);
    Source(cr, Hex(0x2F6F96));
    cairo_set_line_width(cr, 9);
    cairo_stroke_preserve(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, baseline - size * 0.75, 0, baseline);
    Stop(g, 0, Hex(0xFFFFFF));
    Stop(g, 1, Hex(0xFFE8B8));
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
    cairo_font_face_destroy(font);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

}  // namespace

Surface PaintTitle() {
    Surface s = NewSurface(kTitleWidth, kTitleHeight);
    cairo_t* cr = cairo_create(s.get());
    Rng rng(1601);
    Source(cr, Hex(0xC8C4B8));
    cairo_paint(cr);
    // Sky, sun and a few clouds clear of the name.
    Sky(cr, W, kHorizon, Hex(0x86BEE6), Hex(0xF6ECDA));
    SunGlow(cr, 690, 96, 24, Hex(0xFFF8E0), Hex(0xFFE6B4), 120);
    Cloud(cr, 110, 78, 0.9, rng, Hex(0xFFFFFF), Hex(0xDCE6F0));
    Cloud(cr, 700, 200, 0.7, rng, Hex(0xFFFFFF), Hex(0xDCE6F0));
    Cloud(cr, 150, 214, 0.55, rng, Hex(0xFFFFFF), Hex(0xDCE6F0), 0.85);
    Gull(cr, 610, 170, 1.0, Hex(0x6A7280));
    Gull(cr, 636, 186, 0.8, Hex(0x6A7280));
    // Far coast with a lighthouse and a village on the left.
    Ridge(cr, 300, kHorizon - 4, 22, kHorizon + 2, rng, Hex(0xAEC4BC), Hex(0xBCCEC6), 1.5);
    for (int i = 0; i < 6; ++i)
        House(cr, 22 + i * 30 + rng.Range(-3, 3), kHorizon, 22, rng.Range(14, 22),
              Mix(Hex(0xF3E6D0), Hex(0xBCCEC6), 0.35), Mix(Hex(0xC0705A), Hex(0xBCCEC6), 0.4), rng);
    Lighthouse(cr, 250, kHorizon - 6, 54);
    // The sea with the sun's glitter, two boats far out.
    Sea(cr, W, kHorizon, kShore + 4, Hex(0x94BCD0), Hex(0x6A9EBC), rng, 690, Hex(0xFFF4DA));
    Boat(cr, 430, 282, 0.8, Hex(0x3F6E9A), Hex(0xF7F1E4));
    Boat(cr, 560, 270, 0.6, Hex(0xC05A48), Hex(0xF3EAD8));
    // Foam and sand along the shore.
    cairo_rectangle(cr, 0, kShore, W, 4);
    Source(cr, Hex(0xFFFFFF), 0.7);
    cairo_fill(cr);
    cairo_rectangle(cr, 0, kShore + 4, W, 40);
    cairo_pattern_t* sand = cairo_pattern_create_linear(0, kShore, 0, kShore + 44);
    Stop(sand, 0, Hex(0xEEDDB8));
    Stop(sand, 1, Hex(0xE4D2A4));
    cairo_set_source(cr, sand);
    cairo_fill(cr);
    cairo_pattern_destroy(sand);
    // The meadow, rolling gently down toward the viewer.
    {
        const double p = rng.Range(0, 6);
        cairo_move_to(cr, 0, H);
        for (double x = 0; x <= W; x += 5)
            cairo_line_to(cr, x, 352 + 6 * std::sin(x / 120 + p) + 3 * std::sin(x / 37));
        cairo_line_to(cr, W, H);
        cairo_close_path(cr);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 346, 0, H);
        Stop(g, 0, Hex(0xB8D48E));
        Stop(g, 1, Hex(0x86B068));
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
    // Soft lighter patches keep large areas alive.
    for (int i = 0; i < 14; ++i) {
        cairo_save(cr);
        cairo_translate(cr, rng.Range(0, W), rng.Range(380, 590));
        cairo_scale(cr, 2.4, 1);
        cairo_arc(cr, 0, 0, rng.Range(20, 50), 0, 2 * kPi);
        cairo_restore(cr);
        Source(cr, Hex(0xD8EAA8), 0.18);
        cairo_fill(cr);
    }
    Brook(cr, rng);
    CatStone(cr);
    // Grass and flowers at the meadow's edges and along the brook, none where the fish swim.
    GrassTufts(cr, 0, 330, 362, rng, Hex(0x78A05A), 14);
    GrassTufts(cr, 740, 800, 362, rng, Hex(0x78A05A), 14);
    GrassTufts(cr, 20, 300, 590, rng, Hex(0x6A9450), 26);
    GrassTufts(cr, 680, 790, 594, rng, Hex(0x6A9450), 26);
    Flowers(cr, 20, 330, 400, 580, rng, 22);
    Flowers(cr, 690, 790, 400, 580, rng, 12);
    // A bush on either side, at the far ends.
    for (const Pt at : {Pt{40, 420}, Pt{770, 470}}) {
        for (int k = 0; k < 5; ++k) {
            cairo_arc(cr, at.x + rng.Range(-22, 22), at.y + rng.Range(-10, 6), rng.Range(14, 22), 0,
                      2 * kPi);
            Source(cr, Mix(Hex(0x5E8E4E), Hex(0x9CC27A), rng.Range(0, 0.6)));
            cairo_fill(cr);
        }
    }
    Name(cr, "Zorvan One", W / 2, 132, 84);
    Finish(cr, W, H, Hex(0xF4F0E8), 0.06, 1601);
    cairo_destroy(cr);
    return s;
}

}  // namespace zv::scenery
