// Particle pictures. Most are white or pale so that an effect can tint them (a particle's colour
// with its colour value); glows fade to full transparency at their edge because they are drawn
// additively. Strips hold their frames side by side, as the effect drawing expects.
#include "particles/ParticlePictures.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>

#include "paint/CairoKit.h"

namespace zv::particles {
namespace {

using paint::Context;
using paint::kPi;
using paint::Mix;
using paint::Rgb;
using paint::Surface;

void SetSource(cairo_t* cr, Rgb c, double a) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, a);
}

// A round glow whose opacity falls off smoothly to nothing at the radius.
void Glow(cairo_t* cr, double cx, double cy, double radius, Rgb core, Rgb edge, double peak,
          double sharpness = 4.0) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
    for (int i = 0; i <= 16; ++i) {
        double t = i / 16.0;
        double a = peak * std::exp(-sharpness * t * t) * (1 - t * t);
        Rgb c = Mix(core, edge, t);
        cairo_pattern_add_color_stop_rgba(p, t, c.r, c.g, c.b, a);
    }
    cairo_set_source(cr, p);
    cairo_arc(cr, cx, cy, radius, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// A thin diamond ray from the centre, brightest in the middle.
void Ray(cairo_t* cr, double cx, double cy, double length, double width, double angle, Rgb c) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, length);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, 1);
    cairo_pattern_add_color_stop_rgba(p, 0.5, c.r, c.g, c.b, 0.55);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, p);
    cairo_move_to(cr, -length, 0);
    cairo_line_to(cr, 0, -width);
    cairo_line_to(cr, length, 0);
    cairo_line_to(cr, 0, width);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

void StarPath(cairo_t* cr, double cx, double cy, double outer, double inner, double turn) {
    for (int i = 0; i < 10; ++i) {
        double r = i % 2 == 0 ? outer : inner;
        double a = turn - kPi / 2 + i * kPi / 5;
        double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

const Rgb kWhite{1, 1, 1};

void Spark(cairo_t* cr) {
    Glow(cr, 8, 8, 8, kWhite, {1, 0.8, 0.35}, 1.0, 3.0);
    Ray(cr, 8, 8, 7.5, 0.9, 0, kWhite);
    Ray(cr, 8, 8, 7.5, 0.9, kPi / 2, kWhite);
    SetSource(cr, kWhite, 1);
    cairo_arc(cr, 8, 8, 1.6, 0, 2 * kPi);
    cairo_fill(cr);
}

void SoftGlow(cairo_t* cr) {
    Glow(cr, 32, 32, 32, kWhite, kWhite, 0.95, 3.5);
}

void Mote(cairo_t* cr) {
    Glow(cr, 6, 6, 6, {1, 1, 0.9}, {1, 0.85, 0.45}, 1.0, 2.5);
}

void Twinkle(cairo_t* cr) {
    Glow(cr, 16, 16, 9, kWhite, {0.85, 0.9, 1}, 0.8, 3.0);
    Ray(cr, 16, 16, 15.5, 1.8, 0, kWhite);
    Ray(cr, 16, 16, 15.5, 1.8, kPi / 2, kWhite);
    Ray(cr, 16, 16, 8, 1.2, kPi / 4, kWhite);
    Ray(cr, 16, 16, 8, 1.2, -kPi / 4, kWhite);
}

// A golden five-pointed star turning by a ninth of its symmetry per frame.
void SpinningStar(cairo_t* cr, int frame) {
    const double cx = 20 + 40 * frame, cy = 20;
    Glow(cr, cx, cy, 19, {1, 0.95, 0.6}, {1, 0.8, 0.3}, 0.45, 3.0);
    StarPath(cr, cx, cy, 16, 7, frame * (2 * kPi / 5) / 8);
    cairo_pattern_t* p = cairo_pattern_create_radial(cx - 3, cy - 4, 1, cx, cy, 16);
    cairo_pattern_add_color_stop_rgb(p, 0, 1, 1, 0.8);
    cairo_pattern_add_color_stop_rgb(p, 0.5, 1, 0.85, 0.25);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.95, 0.6, 0.08);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    cairo_set_source_rgba(cr, 0.55, 0.3, 0.02, 0.9);
    cairo_set_line_width(cr, 1.3);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// A falling drop: a point above, round below, a light glint on its left.
void Drop(cairo_t* cr, Rgb light, Rgb deep, Rgb outline) {
    cairo_move_to(cr, 8, 1.5);
    cairo_curve_to(cr, 9.5, 7, 14, 10.5, 14, 16);
    cairo_arc(cr, 8, 16, 6, 0, kPi);
    cairo_curve_to(cr, 2, 10.5, 6.5, 7, 8, 1.5);
    cairo_close_path(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(3, 4, 13, 22);
    cairo_pattern_add_color_stop_rgba(p, 0, light.r, light.g, light.b, 0.95);
    cairo_pattern_add_color_stop_rgba(p, 1, deep.r, deep.g, deep.b, 0.95);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    SetSource(cr, outline, 0.85);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, 5.8, 15.5);
    cairo_scale(cr, 1.2, 2.2);
    SetSource(cr, kWhite, 0.85);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_restore(cr);
}

void Smoke(cairo_t* cr) {
    // Overlapping soft puffs make an uneven cloud.
    const double puffs[][3] = {{24, 24, 17}, {17, 20, 11}, {31, 19, 11},
                               {20, 30, 10}, {30, 30, 11}, {24, 15, 9}};
    for (const auto& p : puffs)
        Glow(cr, p[0], p[1], p[2], {0.82, 0.82, 0.85}, {0.6, 0.6, 0.65}, 0.5, 2.0);
}

// An expanding ring in eight frames: wider and fainter from frame to frame.
void Ring(cairo_t* cr, int frame) {
    const double cx = 32 + 64 * frame, cy = 32;
    const double radius = 7 + frame * 3.4;
    const double fade = 1.0 - frame * 0.09;
    cairo_set_line_width(cr, 7 - frame * 0.55);
    SetSource(cr, kWhite, 0.35 * fade);
    cairo_arc(cr, cx, cy, radius, 0, 2 * kPi);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 2.6 - frame * 0.2);
    SetSource(cr, kWhite, 0.95 * fade);
    cairo_arc(cr, cx, cy, radius, 0, 2 * kPi);
    cairo_stroke(cr);
}

// A golden arrow pointing down at the place to click.
void Arrow(cairo_t* cr) {
    cairo_move_to(cr, 12, 2);
    cairo_line_to(cr, 24, 2);
    cairo_line_to(cr, 24, 20);
    cairo_line_to(cr, 33, 20);
    cairo_line_to(cr, 18, 41);
    cairo_line_to(cr, 3, 20);
    cairo_line_to(cr, 12, 20);
    cairo_close_path(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 36, 44);
    cairo_pattern_add_color_stop_rgb(p, 0, 1, 0.97, 0.7);
    cairo_pattern_add_color_stop_rgb(p, 0.45, 1, 0.82, 0.2);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.9, 0.5, 0.05);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    cairo_set_source_rgba(cr, 0.4, 0.2, 0.02, 1);
    cairo_set_line_width(cr, 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, 15, 5);
    cairo_line_to(cr, 15, 22);
    cairo_stroke(cr);
}

// The pointer: its tip is the picture's top-left corner, which the cursor effect puts on the
// mouse position.
void Pointer(cairo_t* cr) {
    auto outline = [cr](double dx, double dy) {
        cairo_move_to(cr, 1 + dx, 1 + dy);
        cairo_line_to(cr, 1 + dx, 30 + dy);
        cairo_line_to(cr, 8 + dx, 23.5 + dy);
        cairo_line_to(cr, 13 + dx, 35 + dy);
        cairo_line_to(cr, 18 + dx, 33 + dy);
        cairo_line_to(cr, 13 + dx, 21.5 + dy);
        cairo_line_to(cr, 22 + dx, 21.5 + dy);
        cairo_close_path(cr);
    };
    outline(2, 2);
    cairo_set_source_rgba(cr, 0, 0, 0.1, 0.3);
    cairo_fill(cr);
    outline(0, 0);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 20, 34);
    cairo_pattern_add_color_stop_rgb(p, 0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.75, 0.88, 1);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    cairo_set_source_rgb(cr, 0.08, 0.15, 0.35);
    cairo_set_line_width(cr, 1.5);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void Bubble(cairo_t* cr) {
    Glow(cr, 10, 10, 9, {0.7, 0.85, 1}, {0.85, 0.95, 1}, 0.25, 1.0);
    cairo_set_line_width(cr, 1.2);
    cairo_set_source_rgba(cr, 0.9, 0.97, 1, 0.8);
    cairo_arc(cr, 10, 10, 8, 0, 2 * kPi);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 1.6);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
    cairo_arc(cr, 10, 10, 5.5, kPi * 1.1, kPi * 1.45);
    cairo_stroke(cr);
}

void Flame(cairo_t* cr) {
    cairo_pattern_t* p = cairo_pattern_create_radial(20, 20, 0, 20, 20, 20);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 0.9, 1);
    cairo_pattern_add_color_stop_rgba(p, 0.2, 1, 0.92, 0.45, 0.95);
    cairo_pattern_add_color_stop_rgba(p, 0.5, 1, 0.55, 0.08, 0.6);
    cairo_pattern_add_color_stop_rgba(p, 0.8, 0.85, 0.2, 0.02, 0.18);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.6, 0.1, 0, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, 20, 20, 20, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// A white splat of paint that the effect tints.
void Paint(cairo_t* cr) {
    const double blobs[][3] = {{12, 12, 7.5}, {5, 9, 2.5},  {19.5, 8, 2.2}, {18, 19, 2.8},
                               {6, 18.5, 2},  {12, 3, 1.6}, {21.5, 14, 1.5}};
    for (const auto& b : blobs) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, b[0], b[1], b[2], 0, 2 * kPi);
        cairo_close_path(cr);
    }
    cairo_pattern_t* p = cairo_pattern_create_radial(10, 9, 1, 12, 12, 11);
    cairo_pattern_add_color_stop_rgb(p, 0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.82, 0.82, 0.82);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// The heat shimmer over a burning fuse: a shader, not a picture to look at. Every pixel is a
// filter kernel (red and green: where the pixel takes its colour from, 128 being itself; blue:
// how sharply), so the values are written straight into the surface. Waves of sideways pull rise
// through the middle; at the rim blue is 255 and red and green 128, which leaves the frame as it
// is, so the shimmer has no visible edge.
void HeatShader(cairo_t* cr) {
    cairo_surface_t* target = cairo_get_target(cr);
    cairo_surface_flush(target);
    unsigned char* data = cairo_image_surface_get_data(target);
    const int width = cairo_image_surface_get_width(target);
    const int height = cairo_image_surface_get_height(target);
    const int stride = cairo_image_surface_get_stride(target);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double u = (x + 0.5) / width, v = (y + 0.5) / height;
            // Strongest in the middle and low down, where the air is hottest.
            const double envelope = std::sin(kPi * u) * std::sin(kPi * v) * (1.2 - 0.5 * v);
            const double wave = std::sin(2 * kPi * (v * 3.5 + u * 0.6));
            const double lift = std::cos(2 * kPi * (v * 2.5 - u * 0.4));
            const auto red = static_cast<uint32_t>(std::lround(128 + 110 * envelope * wave));
            const auto green = static_cast<uint32_t>(std::lround(128 + 50 * envelope * lift));
            const auto blue =
                static_cast<uint32_t>(std::lround(255 - 110 * std::min(1.0, envelope)));
            auto* pixel = reinterpret_cast<uint32_t*>(data + y * stride) + x;
            *pixel = 0xFF000000u | std::min(red, 255u) << 16 | std::min(green, 255u) << 8 |
                     std::min(blue, 255u);
        }
    cairo_surface_mark_dirty(target);
}

using Picture = paint::NamedPicture;

const std::vector<Picture>& Pictures() {
    static const std::vector<Picture> pictures = {
        {"PartSpark.png", 16, 16, Spark},
        {"PartGlow.png", 64, 64, SoftGlow},
        {"PartMote.png", 12, 12, Mote},
        {"PartStar.png", 32, 32, Twinkle},
        {"PartStarSpin.png", 320, 40,
         [](cairo_t* cr) {
             for (int f = 0; f < 8; ++f) SpinningStar(cr, f);
         }},
        {"PartDrop.png", 16, 24,
         [](cairo_t* cr) {
             Drop(cr, {0.8, 0.93, 1}, {0.25, 0.55, 0.95}, {0.08, 0.3, 0.7});
         }},
        {"PartDropGreen.png", 16, 24,
         [](cairo_t* cr) {
             Drop(cr, {0.8, 1, 0.75}, {0.15, 0.7, 0.2}, {0.05, 0.38, 0.08});
         }},
        {"PartDropYellow.png", 16, 24,
         [](cairo_t* cr) {
             Drop(cr, {1, 1, 0.75}, {0.97, 0.75, 0.1}, {0.55, 0.35, 0});
         }},
        {"PartSmoke.png", 48, 48, Smoke},
        {"PartRing.png", 512, 64,
         [](cairo_t* cr) {
             for (int f = 0; f < 8; ++f) Ring(cr, f);
         }},
        {"PartArrow.png", 36, 44, Arrow},
        {"PartCursor.png", 30, 42, Pointer},
        {"PartBubble.png", 20, 20, Bubble},
        {"PartFlame.png", 40, 40, Flame},
        {"PartPaint.png", 24, 24, Paint},
        {"ShaderHeat.png", 32, 48, HeatShader},
    };
    return pictures;
}

}  // namespace

std::vector<std::string> ParticlePictureNames() {
    std::vector<std::string> names;
    for (const Picture& p : Pictures()) names.emplace_back(p.Name);
    return names;
}

int RunParticlesCommand(const std::vector<std::string>& args) {
    std::string out;
    std::vector<std::string> names;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--out" && i + 1 < args.size())
            out = args[++i];
        else
            names.push_back(args[i]);
    }
    if (out.empty()) throw std::runtime_error("--out DIR is missing");
    for (const std::string& name : names)
        paint::WritePng(paint::PaintPicture(paint::FindPicture(Pictures(), name, "particle")).get(),
                        out + "/" + name);
    return 0;
}

}  // namespace zv::particles
