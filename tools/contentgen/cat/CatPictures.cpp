// The cat's six animation strips, frame by frame, the contact sheet and the "cat" subcommand.
#include "cat/CatPictures.h"

#include <cairo.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "cat/CatPaint.h"

namespace zv::cat {

namespace {

// ---- The moods, frame by frame -----------------------------------------------------------

using FramePainter = std::function<void(cairo_t*, int frame, int frames)>;

// Frames are read by absolute number, so a loop shorter than 22 frames never blinks. The blink
// covers frames 17 to 21, the ear twitch frames 7 and 8, and the glance to the right frames 10 to
// 14, at half strength on its first and last frames.
void IdleFrame(cairo_t* cr, int f, int n) {
    Pose p = IdlePose(f, n);
    // A slow blink, and an ear that twitches once.
    const double blink[] = {1, 0.55, 0.1, 0.1, 0.6};
    if (f >= 17 && f < 22) p.eyeOpen = blink[f - 17];
    if (f == 7 || f == 8) p.earTwitch = 0.35;
    if (f >= 10 && f < 15) p.lookX = (f == 10 || f == 14) ? 0.5 : 1;
    DrawSittingCat(cr, p);
}

void FlakeFrame(cairo_t* cr, int f, int n) {
    Pose p = IdlePose(f, n);
    p.tail = 0.8 * std::sin(f * 1.3);
    // Each motion is a pulse made from one eased rise minus a later eased fall. For example, f=4
    // gives crouch=0.5 and so squash=0.95; f=8 gives jump=1, lifting the cat 26 px.
    double crouch = Ease(f, 3, 5) - Ease(f, 5, 6);
    double jump = Ease(f, 5, 8) - Ease(f, 8, 11);
    double land = Ease(f, 10, 11) - Ease(f, 11, 13);
    double hold = Ease(f, 8, 10) - Ease(f, 15, 18);
    p.dy = -26 * jump;
    p.squash = 1 - 0.1 * crouch + 0.08 * jump - 0.08 * land;
    // The flake drifts down, is caught at the top of the jump and melts between the paws.
    double fx, fy;
    // Before frame 8 the flake drifts from (−30, −86) toward the cat with a sideways wobble. From
    // frame 8 on it is held and rides along with the cat's jump offset.
    if (f < 8) {
        double t = f / 8.0;
        fx = -30 + 22 * t + 5 * std::sin(f * 1.1);
        fy = -86 + 10 * t;
    } else {
        fx = -4;
        fy = p.dy + 8;
    }
    if (f < 8) {
        // The pupils follow the flake leftward. At fx=−30, (30−4)/20 clamps to 1 and gives
        // lookX=−1; as fx nears −4, lookX nears 0.
        p.lookX = Clamp01((-fx - 4) / 20) * -1;
        p.lookY = -1;
        p.headTilt = -0.12;
        p.mouth = f >= 4 ? Mouth::Open : Mouth::Smile;
    }
    // While reaching (frames 5 to 8) the paw targets go high to y=−50. Once holding takes over,
    // the paws come down to y=10 and move closer together.
    double reach = Ease(f, 5, 7) - Ease(f, 8, 9);
    p.left.raise = p.right.raise = std::max(reach, hold);
    double ry = reach > hold ? -50 : 10;
    p.left.x = 5;
    p.right.x = -13;
    p.left.y = p.right.y = ry;
    if (hold > 0.5) {
        p.left.x = 2;
        p.right.x = -10;
        p.lookY = 1;
        p.headDy = 2;
        p.eyes = f >= 12 ? Eyes::Happy : Eyes::Open;
        p.mouth = Mouth::Grin;
    }
    DrawSittingCat(cr, p);
    // After frame 12 the flake fades over three frames and shrinks 1.5 px a frame. At f=14 it is
    // at a third of its alpha and size 6.
    double flakeAlpha = f < 12 ? 1.0 : Clamp01(1 - (f - 12) / 3.0);
    double size = f < 12 ? 9 : 9 - (f - 12) * 1.5;
    // The flake is drawn after the cat so it shows in front of the paws. Once caught, it is lifted
    // 6 px.
    Snowflake(cr, fx, fy - (f >= 8 ? 6 : 0), size, f * 0.35, flakeAlpha);
    if (f >= 8 && f < 15) {
        for (int i = 0; i < 3; ++i) {
            double a = f * 0.9 + i * 2.1;
            Sparkle(cr, fx + std::cos(a) * 16, fy - 6 + std::sin(a) * 12, 3.5, Hex(0xE8F8FF),
                    0.9 * flakeAlpha + 0.3);
        }
    }
}

// spotX and spotY are read directly by frame number and hold 20 entries each, so this painter
// needs f below 20. The spot is drawn before the cat so it lies under the paws.
void PlayFrame(cairo_t* cr, int f, int n) {
    Pose p = IdlePose(f, n);
    // The sunbeam's spot hops about in front of the cat; the cat swipes at it three times.
    const double spotX[] = {44, 43, 42, 40, 36, -40, -42, -44, -42, -38,
                            44, 40, 32, 40, 44, 44,  44,  44,  44,  44};
    const double spotY[] = {50, 48, 50, 49, 50, 50, 48, 50, 49, 50,
                            46, 52, 50, 49, 50, 50, 50, 50, 50, 50};
    double sx = spotX[f], sy = spotY[f];
    // The spot fades in over frames 0 and 1 (0.5, then 0.75) and fades out from frame 14, reaching
    // 0 at frame 17.
    double spotAlpha = f < 2 ? 0.5 + 0.25 * f : (f >= 14 ? Clamp01(1 - (f - 14) / 3.0) : 1.0);
    SunSpot(cr, sx, sy, spotAlpha, f * 0.7);
    // Gaze, head shift and tilt follow the spot, each clamped. At sx=44, lookX=1, headDx=3 and
    // headTilt=0.12.
    p.lookX = std::clamp(sx / 30.0, -1.0, 1.0);
    p.lookY = 0.8;
    p.headDx = std::clamp(sx / 10.0, -3.0, 3.0);
    p.headTilt = std::clamp(sx / 300.0, -0.12, 0.12);
    p.tail = (f % 2) ? 0.9 : -0.6;
    // A swipe: the paw goes up one frame before it comes down on the spot.
    auto swipe = [&](Paw& paw, int at, double x, double y) {
        if (f == at - 1) {
            paw.raise = 1;
            paw.x = x * 0.55;
            paw.y = 2;
        } else if (f == at) {
            paw.raise = 1;
            paw.x = x;
            paw.y = y;
        }
    };
    swipe(p.left, 4, 34, 46);
    swipe(p.right, 8, -36, 46);
    swipe(p.left, 12, 26, 46);
    if (f == 4 || f == 8 || f == 12) {
        // The cat leans toward the swiping side: +0.08 for the left-paw swipes at frames 4 and 12,
        // −0.08 for the right-paw swipe at frame 8.
        p.lean = f == 8 ? -0.08 : 0.08;
        p.mouth = Mouth::Open;
    }
    if (f >= 13 && f < 17) {
        p.eyes = Eyes::Happy;
        p.mouth = Mouth::Grin;
        p.lookX = 0;
        p.headDx = 0;
        p.headTilt = 0.05;
    }
    DrawSittingCat(cr, p);
}

void OtrahFrame(cairo_t* cr, int f, int n) {
    Pose p = IdlePose(f, n);
    // A splash of water lands on the cat; it squeezes its eyes, shakes itself dry and fluffs up.
    double wet = Ease(f, 0, 2) - Ease(f, 9, 11);
    p.wet = wet;
    bool shaking = f >= 4 && f <= 10;
    if (f >= 1 && f <= 11) {
        p.eyes = Eyes::Squint;
        p.earFlat = 0.7 * wet + (shaking ? 0.3 : 0);
        p.mouth = Mouth::Frown;
        p.tail = -0.3;
    }
    if (shaking) {
        // Odd frames shake to one side and even frames to the other, flipping the head, lean and
        // tail each frame.
        double side = (f % 2) ? 1 : -1;
        p.headTilt = 0.38 * side;
        p.lean = 0.1 * side;
        p.headDx = 4 * side;
        p.tail = side;
    }
    if (f >= 11 && f <= 13) {
        // Fluff decays from 0.55 at frame 11 to about 0.41 at frame 12 (Ease gives 7/27 there).
        // The eyes half-open on frame 12.
        p.fluff = 0.55 * (1 - Ease(f, 11, 14));
        p.eyes = f == 11 ? Eyes::Squint : Eyes::Open;
        p.eyeOpen = f == 12 ? 0.5 : 1;
        p.mouth = Mouth::Smile;
    }
    DrawSittingCat(cr, p);
    // The splash is drawn over the cat on frames 0 to 2. Six drops fall 18 px a frame, staggered
    // in x and y.
    if (f < 3) {
        // The splash falls from above.
        for (int i = 0; i < 6; ++i) {
            double x = -26 + i * 10 + (i % 2) * 3;
            double y = -70 + f * 18 + (i % 3) * 7;
            Drop(cr, x, y, 3.2, 0, 1);
        }
    }
    if (shaking) {
        double side = (f % 2) ? 1 : -1;
        // Motion arcs beside the head and drops flung outward.
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        Source(cr, kLine, 0.6);
        cairo_set_line_width(cr, 1.6);
        // One arc is drawn on each side of the head centre at (−5, −16), and the arc on the
        // shaking side is 4 px wider. new_sub_path keeps cairo from joining the two arcs with a
        // line.
        for (int s = -1; s <= 1; s += 2) {
            cairo_new_sub_path(cr);
            cairo_arc(cr, -5, -16, 33 + (s == side ? 4 : 0), s < 0 ? kPi * 0.85 : -kPi * 0.15,
                      s < 0 ? kPi * 1.15 : kPi * 0.15);
        }
        cairo_stroke(cr);
        for (int i = 0; i < 7; ++i) {
            // Seven drops fan out around straight up, 0.45 rad apart. Their distance varies from
            // 38 to 48 with i and f. Rotating each drop by a+π/2 points its tip outward.
            double a = -kPi / 2 + (i - 3) * 0.45 + side * 0.2 + (f - 4) * 0.5;
            double r = 38 + ((i * 7 + f * 3) % 11);
            Drop(cr, -5 + std::cos(a) * r, 0 + std::sin(a) * r * 0.9, 2.6, a + kPi / 2, 0.95);
        }
    }
}

void ScaredFrame(cairo_t* cr, int f, int n) {
    Pose p = IdlePose(f, n);
    // A fireball shoots in from the left and bursts; the cat puffs up, hops back and trembles.
    double puff = Ease(f, 2, 4) - Ease(f, 10, 13);
    double hop = Ease(f, 3, 4) - Ease(f, 5, 7);
    p.fluff = puff;
    p.tailUp = puff;
    p.earFlat = puff;
    p.dy = -9 * hop;
    // The cat shifts 6 px right as it puffs up. It trembles ±1.5 px on alternate frames 6 to 10.
    p.dx = 6 * puff + ((f >= 6 && f <= 10) ? ((f % 2) ? 1.5 : -1.5) : 0);
    p.lean = 0.1 * puff;
    if (f < 3) {
        p.eyes = Eyes::Wide;
        p.lookX = -1;
        p.mouth = Mouth::Open;
    } else if (puff > 0.3) {
        p.eyes = Eyes::Wide;
        p.lookX = -0.7;
        p.mouth = Mouth::Open;
        p.squash = 1.05;
    }
    if (f >= 13) p.lookX = 0;
    // The fireball advances 13 px a frame from x=−80 and is shown on frames 0 to 3. From frame 4 a
    // burst near x=−40 grows and fades as t goes from 0 toward 5/6.
    double ballX = -80 + f * 13, ballY = -10 + f * 2;
    if (f < 4) Fireball(cr, ballX, ballY, 11, 1);
    if (f >= 4 && f < 10) {
        double t = (f - 4) / 6.0;
        Puff(cr, -40 - t * 6, 0 - t * 12, 12 + t * 8, 1 - t * 0.8);
        for (int i = 0; i < 4; ++i) {
            double a = i * 1.6 + f;
            Sparkle(cr, -40 + std::cos(a) * (10 + t * 22), -2 + std::sin(a) * (8 + t * 16),
                    4 * (1 - t) + 1, Hex(0xFFC040), 1 - t);
        }
    }
    DrawSittingCat(cr, p);
    // The fright marks are drawn over the head and shift with the cat's dx and dy.
    if (puff > 0.5 && f >= 4 && f <= 10) {
        // Fright marks over the head.
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        Source(cr, kLine, 0.8);
        cairo_set_line_width(cr, 2.0);
        for (int i = -1; i <= 1; ++i) {
            double x = p.dx - 5 + i * 12;
            cairo_move_to(cr, x + i * 2, -56 + p.dy + std::abs(i) * 4);
            cairo_line_to(cr, x + i * 4, -64 + p.dy + std::abs(i) * 4);
        }
        cairo_stroke(cr);
    }
}

struct StripPainter {
    Strip strip;
    FramePainter paint;
};

// The table is built once. Its order sets the order of CatStrips, of the files written and of the
// contact sheet.
const std::vector<StripPainter>& Painters() {
    static const std::vector<StripPainter> painters = {
        {{"cat_idle1.png", 24, 6, 102, 114, 40, 60, 3.0, true}, IdleFrame},
        {{"cat_walking1.png", 8, 4, 118, 88, 52, 54, 0.8, true}, DrawWalkingCat},
        {{"cat_flake1.png", 20, 5, 102, 152, 40, 98, 2.8, false}, FlakeFrame},
        {{"cat_play1.png", 20, 5, 128, 118, 64, 60, 3.0, false}, PlayFrame},
        {{"cat_otrah1.png", 16, 4, 116, 124, 58, 70, 2.4, false}, OtrahFrame},
        {{"cat_scared1.png", 16, 4, 168, 130, 98, 76, 2.6, false}, ScaredFrame},
    };
    return painters;
}

Surface PaintStrip(const StripPainter& sp) {
    const Strip& s = sp.strip;
    // Frames are laid out row-major, FramePerLine to a row. For example, frame 7 with 6 a line
    // sits at column 1, row 1.
    Surface surface = NewSurface(s.Width(), s.Height());
    Context cr(cairo_create(surface.get()));
    for (int f = 0; f < s.FrameCount; ++f) {
        int col = f % s.FramePerLine, row = f / s.FramePerLine;
        cairo_save(cr.get());
        cairo_rectangle(cr.get(), col * s.FrameWidth, row * s.FrameHeight, s.FrameWidth,
                        s.FrameHeight);
        // Clipping to the cell keeps any frame from painting into its neighbours. The translation
        // puts the seat at the origin that the painters draw around. The save and restore reset
        // the clip, transform and line settings for every frame.
        cairo_clip(cr.get());
        cairo_translate(cr.get(), col * s.FrameWidth + s.SeatX, row * s.FrameHeight + s.SeatY);
        sp.paint(cr.get(), f, s.FrameCount);
        cairo_restore(cr.get());
    }
    // Cairo errors are sticky on the context, so one check after all frames catches a failure in
    // any of them.
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cairo failed painting " + s.Name);
    return surface;
}

// ---- The contact sheet --------------------------------------------------------------------

void WriteSheet(const std::string& path) {
    // Every strip on a sand-coloured ground with its frames numbered, then the bubble with each
    // thought put where the game puts it.
    const int margin = 12, label = 16;
    int width = 0, height = margin;
    for (const StripPainter& sp : Painters()) {
        width = std::max(width, sp.strip.Width() + 2 * margin);
        height += label + sp.strip.Height() + margin;
    }
    height += label + kMindHeight + margin;
    // Room is left for a row of six bubbles: 12 + 6·(86+12) = 600 px.
    width = std::max(width, margin + 6 * (kMindWidth + margin));
    Surface sheet = NewSurface(width, height);
    Context c(cairo_create(sheet.get()));
    cairo_t* cr = c.get();
    Source(cr, Hex(0xD8CDB4));
    cairo_paint(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 11);
    int y = margin;
    for (const StripPainter& sp : Painters()) {
        const Strip& s = sp.strip;
        Source(cr, Hex(0x3A2A1A));
        cairo_move_to(cr, margin, y + 11);
        std::string text = s.Name + "  " + std::to_string(s.FrameCount) + " frames of " +
                           std::to_string(s.FrameWidth) + "x" + std::to_string(s.FrameHeight) +
                           ", " + std::to_string(s.FramePerLine) + " a line";
        cairo_show_text(cr, text.c_str());
        y += label;
        Surface strip = PaintStrip(sp);
        cairo_set_source_surface(cr, strip.get(), margin, y);
        cairo_paint(cr);
        // The frame borders are offset 0.5 px so that 1-px lines land on whole pixels. The frame
        // numbers and seat dots share the same faint black.
        Source(cr, Hex(0x000000), 0.18);
        cairo_set_line_width(cr, 1);
        for (int f = 0; f < s.FrameCount; ++f) {
            double fx = margin + (f % s.FramePerLine) * s.FrameWidth + 0.5;
            double fy = y + (f / s.FramePerLine) * s.FrameHeight + 0.5;
            cairo_rectangle(cr, fx, fy, s.FrameWidth - 1, s.FrameHeight - 1);
            // The stroke clears the path, so the frame number's move_to starts a new path.
            cairo_stroke(cr);
            cairo_move_to(cr, fx + 3, fy + 11);
            cairo_show_text(cr, std::to_string(f).c_str());
            // The seat.
            cairo_arc(cr, fx + s.SeatX, fy + s.SeatY, 1.5, 0, 2 * kPi);
            cairo_fill(cr);
        }
        y += s.Height() + margin;
    }
    y += label;
    Surface bubble = PaintBubble();
    int x = margin;
    for (const Thought& t : kThoughts) {
        cairo_set_source_surface(cr, bubble.get(), x, y);
        cairo_paint(cr);
        Surface thought = PaintThought(t);
        // The thought is centred at (kMindX, kMindY) of the bubble, using integer halves of its
        // size.
        cairo_set_source_surface(cr, thought.get(), x + kMindX - t.w / 2, y + kMindY - t.h / 2);
        cairo_paint(cr);
        x += kMindWidth + margin;
    }
    WritePng(sheet.get(), path);
}

}  // namespace

const std::vector<Strip>& CatStrips() {
    // The layouts are copied once from Painters() on first use, so strip data has a single source.
    static const std::vector<Strip> strips = [] {
        std::vector<Strip> out;
        for (const StripPainter& sp : Painters()) out.push_back(sp.strip);
        return out;
    }();
    return strips;
}

std::vector<std::string> CatMindNames() {
    // The bubble comes first, followed by the thought names in table order. These are the file
    // names RunCatCommand writes.
    std::vector<std::string> names{"CatMind.png"};
    for (const Thought& t : kThoughts) names.emplace_back(t.name);
    return names;
}

std::string PictureStamp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    // The whole file is read, and its CRC-32 is taken with zlib and returned as 8 lowercase hex
    // digits.
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08lx", static_cast<unsigned long>(crc & 0xFFFFFFFFUL));
    return hex;
}

int RunCatCommand(const std::vector<std::string>& args) {
    std::string out, sheet;
    // Arguments come in flag/value pairs. An unknown flag, or a flag with no value after it,
    // throws.
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--out" && i + 1 < args.size())
            out = args[++i];
        else if (args[i] == "--sheet" && i + 1 < args.size())
            sheet = args[++i];
        else
            throw std::runtime_error("unknown argument " + args[i]);
    }
    if (out.empty()) throw std::runtime_error("--out DIR is missing");
    // The table the game names its raw picture caches by: a changed strip gets a new stamp, a
    // resized one a new size, so an old cache is never read for it.
    std::ostringstream table;
    table << "# name width height crc32\n";
    for (const StripPainter& sp : Painters()) {
        Surface s = PaintStrip(sp);
        const std::string path = out + "/" + sp.strip.Name;
        // The stamp is taken from the PNG as written, so it must come after WritePng.
        WritePng(s.get(), path);
        table << sp.strip.Name << ' ' << sp.strip.Width() << ' ' << sp.strip.Height() << ' '
              << PictureStamp(path) << '\n';
    }
    WriteFileSafely(out + "/" + kCatPictureTable, table.str());
    Surface bubble = PaintBubble();
    WritePng(bubble.get(), out + "/CatMind.png");
    for (const Thought& t : kThoughts) {
        Surface s = PaintThought(t);
        WritePng(s.get(), out + "/" + t.name);
    }
    // The sheet repaints every strip rather than reusing the surfaces painted above.
    if (!sheet.empty()) WriteSheet(sheet);
    // Every failure is thrown, so reaching this line means success.
    return 0;
}

}  // namespace zv::cat
