// Shared elements of the seaside scenes, in one soft painted style: flat shapes with gentle
// gradients, a darker line only where it helps to read the shape.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "scenery/SceneryPaint.h"

namespace zv::scenery {

// Cairo reports a failed image surface through its status rather than a null pointer, so the
// status is checked and the failure turned into an exception.
Surface NewSurface(int width, int height) {
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot make a picture");
    return s;
}

void Sky(cairo_t* cr, double w, double horizon, Rgb top, Rgb bottom) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, horizon);
    Stop(g, 0, top);
    Stop(g, 1, bottom);
    // The sky reaches 2 pixels below the horizon, so a sea drawn from the horizon down leaves no
    // gap.
    cairo_rectangle(cr, 0, 0, w, horizon + 2);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void SunGlow(cairo_t* cr, double x, double y, double r, Rgb core, Rgb glow, double glowR) {
    // The glow fades from 0.7 alpha at half the core radius to nothing at glowR. The solid core
    // disc is painted over it afterwards, and the core colour is used only for that disc.
    cairo_pattern_t* g = cairo_pattern_create_radial(x, y, r * 0.5, x, y, glowR);
    Stop(g, 0, glow, 0.7);
    Stop(g, 1, glow, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, x, y, glowR, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    Source(cr, core);
    cairo_fill(cr);
}

void Cloud(cairo_t* cr, double x, double y, double scale, Rng& rng, Rgb light, Rgb shade,
           double alpha) {
    // A flat-bottomed heap of puffs, lit from above.
    const int n = 6;
    // Puff centres span 120 * scale. Radii follow a sine bump of 14 to 30, plus up to 3 of jitter,
    // times scale: the middle puffs at t = 5/12 are about 29.5. Centres rise by 0.45 r, so each
    // puff hangs 0.55 r below y until the clip cuts it.
    double px[n], py[n], pr[n];
    for (int i = 0; i < n; ++i) {
        double t = (i + 0.5) / n;
        px[i] = x + (t - 0.5) * 120 * scale;
        pr[i] = (14 + 16 * std::sin(t * kPi) + rng.Range(-3, 3)) * scale;
        py[i] = y - pr[i] * 0.45;
    }
    cairo_save(cr);
    // The clip ends 1 pixel below y, which gives the flat bottom; save and restore keep it from
    // reaching later drawing.
    cairo_rectangle(cr, x - 200 * scale, y - 100 * scale, 400 * scale, 100 * scale + 1);
    cairo_clip(cr);
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < n; ++i) {
            // The second, light pass uses puffs 0.86 times as large, raised by 0.12 r and moved
            // left by 0.08 r. The shade from the first pass stays visible along the bottom and
            // right.
            double dy = pass ? -pr[i] * 0.12 : 0;
            double r = pass ? pr[i] * 0.86 : pr[i];
            // Separate sub-paths keep the arcs from being joined by lines. One fill per pass
            // paints their union, so overlapping puffs do not add up their alpha.
            cairo_new_sub_path(cr);
            cairo_arc(cr, px[i] - (pass ? r * 0.08 : 0), py[i] + dy, r, 0, 2 * kPi);
        }
        Source(cr, pass ? light : shade, alpha);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void Sea(cairo_t* cr, double w, double horizon, double bottom, Rgb far, Rgb near, Rng& rng,
         double sunX, Rgb glitter) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, horizon, 0, bottom);
    Stop(g, 0, far);
    Stop(g, 1, near);
    cairo_rectangle(cr, 0, horizon, w, bottom - horizon);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // Ripples: short light and dark dashes, longer and further apart toward the viewer.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Rows get further apart with distance below the horizon: the step is 2 plus 5 percent of it,
    // so the first row at horizon + 3 is followed by one 2.15 lower.
    for (double y = horizon + 3; y < bottom; y += 2 + (y - horizon) * 0.05) {
        // max(1.0, ...) avoids dividing by zero when bottom equals horizon.
        double depth = (y - horizon) / std::max(1.0, bottom - horizon);
        // On an 800-pixel-wide sea a row holds 26 dashes at the horizon and 8 at the bottom.
        int count = static_cast<int>(w / (30 + 60 * depth));
        for (int i = 0; i < count; ++i) {
            double x = rng.Range(0, w);
            double len = (6 + 30 * depth) * rng.Range(0.5, 1.2);
            bool light = rng.Next() < 0.55;
            Source(cr, light ? Mix(near, Hex(0xFFFFFF), 0.45) : Mix(far, Hex(0x000000), 0.12),
                   0.35 + 0.2 * depth);
            cairo_set_line_width(cr, 0.8 + 1.4 * depth);
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x + len, y);
            cairo_stroke(cr);
        }
    }
    // A negative sunX leaves out the glitter path.
    if (sunX >= 0) {
        for (double y = horizon + 2; y < bottom; y += 3 + (y - horizon) * 0.04) {
            double depth = (y - horizon) / std::max(1.0, bottom - horizon);
            double spread = 14 + 90 * depth;
            for (int i = 0; i < 3; ++i) {
                double x = sunX + rng.Range(-spread, spread);
                double len = (4 + 22 * depth) * rng.Range(0.4, 1.0);
                // Alpha falls with distance from sunX; the + 1 keeps it above zero even at the
                // edge of the spread.
                Source(cr, glitter, 0.55 * (1 - std::fabs(x - sunX) / (spread + 1)));
                cairo_set_line_width(cr, 1 + 1.5 * depth);
                cairo_move_to(cr, x - len / 2, y);
                cairo_line_to(cr, x + len / 2, y);
                cairo_stroke(cr);
            }
        }
    }
}

void Ridge(cairo_t* cr, double w, double base, double amplitude, double bottom, Rng& rng, Rgb top,
           Rgb low, double waves) {
    // Each call draws three random phases, from 0 to 6.3, so every ridge has its own profile.
    double p1 = rng.Range(0, 6.3), p2 = rng.Range(0, 6.3), p3 = rng.Range(0, 6.3);
    cairo_move_to(cr, 0, bottom);
    for (double x = 0; x <= w; x += 4) {
        double t = x / w;
        // The weights add up to 1, so v lies in [-1, 1] and the outline stays between base -
        // amplitude and base.
        double v = 0.55 * std::sin(t * waves * kPi + p1) +
                   0.3 * std::sin(t * waves * 2.3 * kPi + p2) +
                   0.15 * std::sin(t * waves * 5.1 * kPi + p3);
        cairo_line_to(cr, x, base - amplitude * (0.5 + 0.5 * v));
    }
    cairo_line_to(cr, w, bottom);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, base - amplitude, 0, bottom);
    Stop(g, 0, top);
    Stop(g, 1, low);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void House(cairo_t* cr, double x, double base, double w, double h, Rgb wall, Rgb roof, Rng& rng,
           bool lit) {
    // The roof is 0.42 of the width high and hangs 8 percent over each wall.
    double roofH = w * 0.42;
    Rgb line = Mix(wall, Hex(0x2A2018), 0.55);
    // Walls with a shaded side.
    cairo_rectangle(cr, x, base - h, w, h);
    Source(cr, wall);
    cairo_fill(cr);
    cairo_rectangle(cr, x + w * 0.72, base - h, w * 0.28, h);
    Source(cr, Mix(wall, Hex(0x30283A), 0.18));
    cairo_fill(cr);
    // Chimney and roof.
    if (rng.Next() < 0.6) {
        cairo_rectangle(cr, x + w * 0.66, base - h - roofH * 0.9, w * 0.1, roofH * 0.6);
        Source(cr, Mix(roof, Hex(0x3A2A20), 0.3));
        cairo_fill(cr);
    }
    cairo_move_to(cr, x - w * 0.08, base - h);
    cairo_line_to(cr, x + w * 0.5, base - h - roofH);
    cairo_line_to(cr, x + w * 1.08, base - h);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(x, 0, x + w, 0);
    Stop(g, 0, Mix(roof, Hex(0xFFFFFF), 0.12));
    Stop(g, 1, Mix(roof, Hex(0x000000), 0.18));
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    Source(cr, line, 0.5);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // Windows and a door.
    int cols = std::max(1, static_cast<int>(w / 16));
    int rows = std::max(1, static_cast<int>((h - 14) / 18));
    Rgb glass = lit ? Hex(0xFFD27A) : Hex(0x5C7890);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            double wx = x + (c + 0.5) * w / cols - 3.5, wy = base - h + 6 + r * 18;
            if (r == rows - 1 && c == cols / 2) continue;
            cairo_rectangle(cr, wx, wy, 7, 9);
            // When lit is false the short-circuit skips rng.Next, so lit and unlit houses take
            // different amounts from rng.
            Source(cr, lit && rng.Next() < 0.35 ? Hex(0x4A5870) : glass);
            cairo_fill_preserve(cr);
            Source(cr, Hex(0xFFFFFF), 0.6);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
        }
    cairo_rectangle(cr, x + w / 2 - 4, base - 13, 8, 13);
    Source(cr, Mix(roof, Hex(0x2A1A10), 0.4));
    cairo_fill(cr);
}

void Lighthouse(cairo_t* cr, double x, double base, double h, bool night) {
    // The tower is 0.16 h wide at the foot and 0.1 h at the top.
    double bw = h * 0.16, tw = h * 0.1;
    // Tapered tower with red bands.
    cairo_save(cr);
    cairo_move_to(cr, x - bw / 2, base);
    cairo_line_to(cr, x - tw / 2, base - h);
    cairo_line_to(cr, x + tw / 2, base - h);
    cairo_line_to(cr, x + bw / 2, base);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(x - bw / 2, 0, x + bw / 2, 0);
    Stop(g, 0, Hex(0xFFFFFF));
    Stop(g, 0.6, Hex(0xF1ECE4));
    Stop(g, 1, Hex(0xB8B4C2));
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    // The tower outline kept by fill_preserve becomes the clip. The three bands, each 0.12 h high
    // and wider than the tower, are cut to its taper; restore lifts the clip again.
    cairo_clip(cr);
    for (int i = 0; i < 3; ++i) {
        double y = base - h * (0.18 + i * 0.28);
        cairo_rectangle(cr, x - bw, y - h * 0.12, bw * 2, h * 0.12);
    }
    cairo_pattern_t* red = cairo_pattern_create_linear(x - bw / 2, 0, x + bw / 2, 0);
    Stop(red, 0, Hex(0xE26A5A));
    Stop(red, 1, Hex(0x9A3A36));
    cairo_set_source(cr, red);
    cairo_fill(cr);
    cairo_pattern_destroy(red);
    cairo_restore(cr);
    // Gallery, lantern and cap.
    double ly = base - h;
    cairo_rectangle(cr, x - tw * 0.8, ly - 3, tw * 1.6, 4);
    Source(cr, Hex(0x3E4450));
    cairo_fill(cr);
    cairo_rectangle(cr, x - tw * 0.45, ly - 3 - tw * 0.9, tw * 0.9, tw * 0.9);
    Source(cr, night ? Hex(0xFFF2B0) : Hex(0xE9F4F8));
    cairo_fill(cr);
    cairo_move_to(cr, x - tw * 0.6, ly - 3 - tw * 0.9);
    cairo_line_to(cr, x, ly - 3 - tw * 1.6);
    cairo_line_to(cr, x + tw * 0.6, ly - 3 - tw * 0.9);
    cairo_close_path(cr);
    Source(cr, Hex(0xB44A40));
    cairo_fill(cr);
    // At night a beam fades over 260 pixels to the left of the lantern, and a glow is drawn on the
    // lamp.
    if (night) {
        double cy = ly - 3 - tw * 0.45;
        cairo_move_to(cr, x, cy);
        cairo_line_to(cr, x - 260, cy - 50);
        cairo_line_to(cr, x - 260, cy + 40);
        cairo_close_path(cr);
        cairo_pattern_t* beam = cairo_pattern_create_linear(x, cy, x - 260, cy);
        Stop(beam, 0, Hex(0xFFF4C0), 0.5);
        Stop(beam, 1, Hex(0xFFF4C0), 0);
        cairo_set_source(cr, beam);
        cairo_fill(cr);
        cairo_pattern_destroy(beam);
        SunGlow(cr, x, cy, tw * 0.3, Hex(0xFFFBE0), Hex(0xFFE9A0), tw * 2.2);
    }
}

void Boat(cairo_t* cr, double x, double y, double s, Rgb hull, Rgb sail, bool mast) {
    // y is the waterline.
    cairo_move_to(cr, x - 30 * s, y - 9 * s);
    cairo_line_to(cr, x + 32 * s, y - 9 * s);
    cairo_curve_to(cr, x + 26 * s, y, x + 18 * s, y + 2 * s, x + 10 * s, y + 2 * s);
    cairo_line_to(cr, x - 20 * s, y + 2 * s);
    cairo_curve_to(cr, x - 26 * s, y + 1 * s, x - 29 * s, y - 4 * s, x - 30 * s, y - 9 * s);
    cairo_close_path(cr);
    Source(cr, hull);
    cairo_fill(cr);
    cairo_rectangle(cr, x - 30 * s, y - 9 * s, 62 * s, 2.2 * s);
    Source(cr, Mix(hull, Hex(0xFFFFFF), 0.6));
    cairo_fill(cr);
    // Its reflection.
    cairo_rectangle(cr, x - 22 * s, y + 3 * s, 40 * s, 2 * s);
    Source(cr, Mix(hull, Hex(0x000000), 0.2), 0.25);
    cairo_fill(cr);
    // Without a mast the boat gets a cabin with two windows and the function returns; the rest
    // draws mast, mainsail and jib.
    if (!mast) {
        cairo_rectangle(cr, x - 8 * s, y - 19 * s, 16 * s, 10 * s);
        Source(cr, Mix(sail, Hex(0x000000), 0.05));
        cairo_fill(cr);
        cairo_rectangle(cr, x - 5 * s, y - 16 * s, 4 * s, 4 * s);
        cairo_rectangle(cr, x + 1 * s, y - 16 * s, 4 * s, 4 * s);
        Source(cr, Hex(0x5C7890));
        cairo_fill(cr);
        return;
    }
    cairo_set_line_width(cr, 1.6 * s);
    Source(cr, Hex(0x5A4636));
    cairo_move_to(cr, x, y - 9 * s);
    cairo_line_to(cr, x, y - 62 * s);
    cairo_stroke(cr);
    cairo_move_to(cr, x + 2 * s, y - 60 * s);
    cairo_curve_to(cr, x + 22 * s, y - 44 * s, x + 26 * s, y - 26 * s, x + 24 * s, y - 13 * s);
    cairo_line_to(cr, x + 2 * s, y - 13 * s);
    cairo_close_path(cr);
    Source(cr, sail);
    cairo_fill(cr);
    cairo_move_to(cr, x - 2 * s, y - 54 * s);
    cairo_line_to(cr, x - 2 * s, y - 13 * s);
    cairo_line_to(cr, x - 20 * s, y - 13 * s);
    cairo_close_path(cr);
    Source(cr, Mix(sail, Hex(0x606A80), 0.2));
    cairo_fill(cr);
}

void Gull(cairo_t* cr, double x, double y, double s, Rgb c) {
    // The round cap stays set on the context after the call.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 1.6 * s);
    Source(cr, c);
    cairo_move_to(cr, x - 8 * s, y - 2 * s);
    cairo_curve_to(cr, x - 5 * s, y - 5 * s, x - 2 * s, y - 4 * s, x, y);
    cairo_curve_to(cr, x + 2 * s, y - 4 * s, x + 5 * s, y - 5 * s, x + 8 * s, y - 2 * s);
    cairo_stroke(cr);
}

void GrassTufts(cairo_t* cr, double x0, double x1, double y, Rng& rng, Rgb c, double height) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Tufts are 5 to 14 pixels apart; the blades of a tuft start 1.5 pixels apart and bend by up
    // to 0.6 of their height.
    for (double x = x0; x < x1; x += rng.Range(5, 14)) {
        int blades = 3 + static_cast<int>(rng.Range(0, 4));
        for (int i = 0; i < blades; ++i) {
            double lean = rng.Range(-0.6, 0.6);
            double h = height * rng.Range(0.5, 1.1);
            Source(cr, Mix(c, Hex(0xFFFFE0), rng.Range(0, 0.3)), 0.9);
            cairo_set_line_width(cr, 1.2);
            cairo_move_to(cr, x + i * 1.5, y);
            cairo_curve_to(cr, x + i * 1.5, y - h * 0.5, x + i * 1.5 + lean * h * 0.4, y - h * 0.8,
                           x + i * 1.5 + lean * h, y - h);
            cairo_stroke(cr);
        }
    }
}

void Rock(cairo_t* cr, double x, double base, double w, double h, Rng& rng, Rgb light, Rgb dark) {
    const int n = 9;
    // The outline runs over a half ellipse from angle π to 0 with ten jittered points and closes
    // back to (x, base).
    cairo_move_to(cr, x, base);
    for (int i = 0; i <= n; ++i) {
        double t = static_cast<double>(i) / n;
        double a = kPi * (1 - t);
        double r = rng.Range(0.82, 1.05);
        cairo_line_to(cr, x + w / 2 + std::cos(a) * w / 2 * r, base - std::sin(a) * h * r);
    }
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(x, base - h, x + w, base);
    Stop(g, 0, light);
    Stop(g, 1, dark);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // A crack or two.
    Source(cr, Mix(dark, Hex(0x000000), 0.2), 0.4);
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, x + w * rng.Range(0.3, 0.6), base - h * 0.8);
    cairo_line_to(cr, x + w * rng.Range(0.4, 0.7), base - h * 0.3);
    cairo_stroke(cr);
}

void Awning(cairo_t* cr, double x, double y, double w, double h, Rgb a, Rgb b) {
    // Stripes are about 12 pixels wide, with at least two; a 60-pixel awning has five. Each leans
    // 2 pixels right at its foot and ends in a curve that bulges 5 pixels down.
    int stripes = std::max(2, static_cast<int>(w / 12));
    for (int i = 0; i < stripes; ++i) {
        double sx = x + w * i / stripes, ex = x + w * (i + 1) / stripes;
        cairo_move_to(cr, sx, y);
        cairo_line_to(cr, ex, y);
        cairo_line_to(cr, ex + 2, y + h);
        cairo_curve_to(cr, ex, y + h + 5, sx + 2, y + h + 5, sx + 2, y + h);
        cairo_close_path(cr);
        Source(cr, i % 2 ? b : a);
        cairo_fill(cr);
    }
}

void Bunting(cairo_t* cr, double x0, double y0, double x1, double y1, double sag, Rng& rng) {
    const Rgb colours[] = {Hex(0xE36B5E), Hex(0xF3C04C), Hex(0x5FA8D8), Hex(0x7CC36A),
                           Hex(0xF4F0E8)};
    // The added term sag * 4t(1 - t) is zero at both ends and exactly sag at the middle.
    auto at = [&](double t, double& x, double& y) {
        x = x0 + (x1 - x0) * t;
        y = y0 + (y1 - y0) * t + sag * 4 * t * (1 - t);
    };
    Source(cr, Hex(0x5A4A3A), 0.8);
    cairo_set_line_width(cr, 1);
    // The bound 1.001 lets the accumulated steps of 0.02 still reach t = 1; only the first step
    // has t exactly 0.
    for (double t = 0; t <= 1.001; t += 0.02) {
        double x, y;
        at(t, x, y);
        if (t == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_stroke(cr);
    // One flag per 16 pixels of straight length, leaving out both ends; a line shorter than 32
    // pixels gets no flags.
    int n = static_cast<int>(std::hypot(x1 - x0, y1 - y0) / 16);
    for (int i = 1; i < n; ++i) {
        double x, y;
        at(static_cast<double>(i) / n, x, y);
        cairo_move_to(cr, x - 5, y);
        cairo_line_to(cr, x + 5, y);
        cairo_line_to(cr, x, y + 11);
        cairo_close_path(cr);
        // Truncating a value from 0 to 4.99 picks one of the five colours.
        Source(cr, colours[static_cast<int>(rng.Range(0, 4.99))]);
        cairo_fill(cr);
    }
}

void Windmill(cairo_t* cr, double x, double base, double h, double turn) {
    double bw = h * 0.42, tw = h * 0.24;
    cairo_move_to(cr, x - bw / 2, base);
    cairo_line_to(cr, x - tw / 2, base - h);
    cairo_line_to(cr, x + tw / 2, base - h);
    cairo_line_to(cr, x + bw / 2, base);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(x - bw / 2, 0, x + bw / 2, 0);
    Stop(g, 0, Hex(0xF7F1E6));
    Stop(g, 1, Hex(0xC9BFB2));
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_move_to(cr, x - tw * 0.7, base - h);
    cairo_curve_to(cr, x - tw * 0.6, base - h - tw * 0.9, x + tw * 0.6, base - h - tw * 0.9,
                   x + tw * 0.7, base - h);
    cairo_close_path(cr);
    Source(cr, Hex(0x7A5A48));
    cairo_fill(cr);
    cairo_rectangle(cr, x - 5, base - 16, 10, 16);
    cairo_rectangle(cr, x - 3, base - h * 0.6, 6, 8);
    Source(cr, Hex(0x6A5444));
    cairo_fill(cr);
    double hx = x, hy = base - h - tw * 0.2;
    // Four arms 90 degrees apart, all turned by turn around the hub; save and restore stop the
    // translation and rotation of one arm from reaching the next.
    for (int i = 0; i < 4; ++i) {
        double a = turn + i * kPi / 2;
        double len = h * 0.75;
        cairo_save(cr);
        cairo_translate(cr, hx, hy);
        cairo_rotate(cr, a);
        cairo_rectangle(cr, 0, -1.5, len, 3);
        Source(cr, Hex(0x5A4636));
        cairo_fill(cr);
        cairo_rectangle(cr, len * 0.25, 1.5, len * 0.75, len * 0.16);
        Source(cr, Hex(0xF4EEE2), 0.95);
        cairo_fill_preserve(cr);
        Source(cr, Hex(0x8A7A6A), 0.8);
        cairo_set_line_width(cr, 0.8);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    cairo_arc(cr, hx, hy, 3.5, 0, 2 * kPi);
    Source(cr, Hex(0x4A3A2E));
    cairo_fill(cr);
}

void Stars(cairo_t* cr, double w, double h, Rng& rng) {
    for (int i = 0; i < 160; ++i) {
        double x = rng.Range(0, w), y = rng.Range(0, h);
        double r = rng.Range(0.4, 1.4);
        // Stars fade toward the bottom of the area, down to 0.4 of their alpha at y = h.
        Source(cr, Hex(0xFFFBEA), rng.Range(0.35, 0.95) * (1 - y / h * 0.6));
        cairo_arc(cr, x, y, r, 0, 2 * kPi);
        cairo_fill(cr);
    }
}

void Finish(cairo_t* cr, double w, double h, Rgb veil, double amount, uint32_t seed) {
    cairo_rectangle(cr, 0, 0, w, h);
    Source(cr, veil, amount);
    cairo_fill(cr);
    // Grain: faint light and dark specks.
    Rng rng(seed);
    // One speck per 90 pixels of area: 800 x 600 gives 5333 specks.
    for (int i = 0; i < static_cast<int>(w * h / 90); ++i) {
        double x = rng.Range(0, w), y = rng.Range(0, h);
        bool light = rng.Next() < 0.5;
        cairo_rectangle(cr, x, y, 1, 1);
        cairo_set_source_rgba(cr, light ? 1 : 0, light ? 1 : 0, light ? 1 : 0, 0.05);
        cairo_fill(cr);
    }
}

}  // namespace zv::scenery
