// The cat's painting, shared by its strips, its thoughts and the contact sheet: the palette, a few
// cairo helpers, the things the cat meets and the cat itself in any pose.
#pragma once

#include <cairo.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "paint/CairoKit.h"

namespace zv::cat {

using paint::Context;
using paint::Hex;
using paint::kPi;
using paint::Mix;
using paint::Rgb;
using paint::Source;
using paint::Stop;
using paint::Surface;
using paint::WritePng;

Surface NewSurface(int w, int h);

// The cat's palette: ginger fur with cream muzzle, chest and paws, dark brown lines.
inline constexpr Rgb kLine = Hex(0x5A3214);
inline constexpr Rgb kFurLight = Hex(0xFBB868);
inline constexpr Rgb kFurDark = Hex(0xE27E2C);
inline constexpr Rgb kStripe = Hex(0xC4611C);
inline constexpr Rgb kCream = Hex(0xFFF3DF);
inline constexpr Rgb kPink = Hex(0xF39A9A);
inline constexpr Rgb kIris = Hex(0x86C84E);
inline constexpr Rgb kPupil = Hex(0x1E140C);
inline constexpr Rgb kWater = Hex(0x3C94DA);
inline constexpr Rgb kWaterLight = Hex(0xCDEEFF);

inline constexpr double kLineWidth = 1.7;

double Clamp01(double v);
// Smooth step between two frame numbers.
double Ease(double f, double from, double to);

// An ellipse as a path; spikes > 0 makes a bristled outline.
void EllipsePath(cairo_t* cr, double cx, double cy, double rx, double ry, double angle = 0,
                 double spikes = 0);
using PathFn = std::function<void(cairo_t*)>;
// Shapes that make one outlined silhouette.
void Silhouette(cairo_t* cr, const std::vector<PathFn>& shapes, cairo_pattern_t* fill,
                double line = kLineWidth);
cairo_pattern_t* FurPattern(double top, double bottom, double wet);
// A thick limb or tail: an outlined round-capped stroke along the path.
void Limb(cairo_t* cr, const PathFn& path, double width, Rgb fill);
void OutlinedEllipse(cairo_t* cr, double cx, double cy, double rx, double ry, Rgb fill,
                     double angle = 0);

// Things the cat meets.
void Snowflake(cairo_t* cr, double x, double y, double r, double turn, double alpha);
void Sparkle(cairo_t* cr, double x, double y, double r, Rgb c, double alpha);
void SunSpot(cairo_t* cr, double x, double y, double alpha, double phase);
void Drop(cairo_t* cr, double x, double y, double size, double angle, double alpha);
void Fireball(cairo_t* cr, double x, double y, double r, double alpha);
void Puff(cairo_t* cr, double x, double y, double r, double alpha);

// The sitting cat. The origin is its seat, the middle of its body; its paws stand 50 below.
enum class Eyes { Open, Wide, Happy, Squint };
enum class Mouth { Smile, Open, Grin, Frown };

struct Paw {
    double raise = 0;  // 0 on the ground, 1 at the target
    double x = 0, y = 0;
};

struct Pose {
    double dx = 0, dy = 0;  // the whole cat moved
    double squash = 1;      // vertical scale about the ground line
    double lean = 0;        // rotation about the ground line
    double headDx = 0, headDy = 0, headTilt = 0;
    double eyeOpen = 1;
    Eyes eyes = Eyes::Open;
    double lookX = 0, lookY = 0;  // pupils, -1 .. 1
    Mouth mouth = Mouth::Smile;
    double earFlat = 0;  // 0 upright, 1 flat to the sides
    double earTwitch = 0;
    double tail = 0;    // sway, -1 .. 1
    double tailUp = 0;  // 0 curled on the ground, 1 standing up
    double fluff = 0;   // bristled fur
    double wet = 0;
    Paw left, right;  // the cat's right paw is on the picture's left
};

void DrawSittingCat(cairo_t* cr, const Pose& p);
// The idle cat at frame f of a loop of the given length: breathing, the tail swinging.
Pose IdlePose(double f, int frames);
// The walking cat seen from the side, facing right, at frame f of its loop.
void DrawWalkingCat(cairo_t* cr, int frame, int frames);

// The thought bubble and the thoughts, drawn with their centres at (kMindX, kMindY) of it.
inline constexpr int kMindWidth = 86, kMindHeight = 90;
inline constexpr double kMindX = 41, kMindY = 28;

struct Thought {
    const char* name;
    int w, h;
    void (*paint)(cairo_t*, double, double);
};
inline constexpr int kThoughtCount = 6;
extern const Thought kThoughts[kThoughtCount];

Surface PaintBubble();
Surface PaintThought(const Thought& t);

}  // namespace zv::cat
