// Buttons and panels in the materials of the frame: dark teal glaze with a gold inlay, lighter
// and gold-rimmed under the pointer, darker and sunk while pressed.
#include "ui/WindowPictures.h"

#include "paint/CairoKit.h"

namespace zv::ui {
namespace {

using paint::Hex;
using paint::kPi;
using paint::Mix;
using paint::Rgb;
using paint::Source;
using paint::Stop;

// Traces a closed outline with rounded corners, starting a new sub-path so it never joins a line
// already on the path. It goes clockwise from the top-right corner in cairo's y-down space. The
// corners meet cleanly only while r is at most half of w and of h.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

// The three teal tones run from light to deep, and the two golds from bright to dark; every
// painter below takes its colours from these five.
const Rgb kTealLight = Hex(0x4A8C83), kTealDark = Hex(0x1B3A3A), kTealDeep = Hex(0x102424);
const Rgb kGold = Hex(0xF3C64B), kGoldDark = Hex(0x9A6B12);

}  // namespace

// The caller fills the path it leaves, so each step sets a fresh path and source before drawing.
void PaintButton(cairo_t* cr, int width, int height, ButtonState state) {
    const double w = width, h = height;
    // While pressed, the face moves 1.5 px down and the shadow is dropped, so the button seems to
    // sink into the place the shadow held.
    const double sink = state == ButtonState::Down ? 1.5 : 0.0;
    // For h = 40 the radius is 15.2, just under half the face height of 36, so the ends are almost
    // fully round.
    const double r = h * 0.38;
    // The shadow under the button (none while it is pressed down onto its place).
    if (state != ButtonState::Down) {
        // The shadow is the face's own shape moved 1 px right and 2 px down, so it shows along the
        // lower right edge.
        RoundedRect(cr, 2, 3, w - 3, h - 4, r);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
        cairo_fill(cr);
    }
    Rgb light = kTealLight, dark = kTealDark;
    // Pointing lightens only the top colour of the face; pressing darkens both ends of the
    // gradient.
    if (state == ButtonState::Over) light = Mix(kTealLight, Hex(0xFFFFFF), 0.18);
    if (state == ButtonState::Down) light = Mix(kTealLight, kTealDeep, 0.35), dark = kTealDeep;
    // The face leaves 2 px on the right and 3 px at the bottom for the shadow; with sink 1.5 its
    // bottom edge reaches h - 1.5.
    RoundedRect(cr, 1, 1 + sink, w - 3, h - 4, r);
    // The gradient spans the face's own height and moves with sink, so the colours stay fixed to
    // the face.
    cairo_pattern_t* face = cairo_pattern_create_linear(0, 1 + sink, 0, h - 3 + sink);
    Stop(face, 0, light);
    Stop(face, 1, dark);
    cairo_set_source(cr, face);
    // fill_preserve keeps the outline so the rim below strokes the same shape. Destroying the
    // pattern right after use is fine because cairo holds its own reference while the pattern is
    // the source.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(face);
    // The rim: gold under the pointer, dark otherwise.
    cairo_set_line_width(cr, state == ButtonState::Over ? 2.0 : 1.5);
    Source(cr, state == ButtonState::Over ? kGold : kGoldDark, 0.95);
    cairo_stroke(cr);
    // Gloss on the upper half.
    if (state != ButtonState::Down) {
        // The gloss is inset from the face and has a smaller radius so it stays inside the rim. It
        // is drawn only when not pressed, so sink is 0 here.
        RoundedRect(cr, 4, 3 + sink, w - 9, (h - 4) * 0.45, r * 0.8);
        cairo_pattern_t* gloss = cairo_pattern_create_linear(0, 3, 0, 3 + (h - 4) * 0.45);
        // White fading from 30% to 4% opacity down the gloss, so the gloss brightens the top of
        // the face and lets the teal show through below.
        cairo_pattern_add_color_stop_rgba(gloss, 0, 1, 1, 1, 0.30);
        cairo_pattern_add_color_stop_rgba(gloss, 1, 1, 1, 1, 0.04);
        cairo_set_source(cr, gloss);
        cairo_fill(cr);
        cairo_pattern_destroy(gloss);
    }
}

void PaintPanel(cairo_t* cr, int width, int height) {
    const double w = width, h = height, r = 18;
    // Shadow 2 px right and 4 px down from the face at (1,1); both are the same size, w-5 by h-6.
    RoundedRect(cr, 3, 5, w - 6, h - 7, r);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
    cairo_fill(cr);
    RoundedRect(cr, 1, 1, w - 5, h - 6, r);
    cairo_pattern_t* face = cairo_pattern_create_linear(0, 0, 0, h);
    Stop(face, 0, Mix(kTealDark, kTealLight, 0.35));
    Stop(face, 1, kTealDeep);
    cairo_set_source(cr, face);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(face);
    cairo_set_line_width(cr, 2);
    Source(cr, kGoldDark);
    cairo_stroke(cr);
    // The gold inlay a little inside the edge, and the head line's band.
    RoundedRect(cr, 8, 8, w - 19, h - 20, r - 6);
    cairo_set_line_width(cr, 1.2);
    Source(cr, kGold, 0.8);
    cairo_stroke(cr);
    // The head line is at a fixed y of 44 whatever the height, so it lies inside the inlay only
    // while the height is above 56.
    cairo_move_to(cr, 24, 44);
    cairo_line_to(cr, w - 28, 44);
    Source(cr, kGold, 0.5);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

void PaintLoadingTrack(cairo_t* cr, int width, int height) {
    // r = h/2 gives the groove round ends like a pill.
    const double w = width, h = height, r = h / 2;
    RoundedRect(cr, 1, 1, w - 2, h - 2, r);
    cairo_pattern_t* groove = cairo_pattern_create_linear(0, 0, 0, h);
    // Darker at the top, like a groove in shadow; the 0.95 opacity lets a little of what lies
    // below show through.
    Stop(groove, 0, kTealDeep, 0.95);
    Stop(groove, 1, Mix(kTealDark, kTealLight, 0.25), 0.95);
    cairo_set_source(cr, groove);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(groove);
    cairo_set_line_width(cr, 1.5);
    Source(cr, kGold, 0.85);
    cairo_stroke(cr);
}

void PaintLoadingStep(cairo_t* cr, int width, int height) {
    const double w = width, h = height;
    // One gold cell of the bar, a hair of groove on either side, lit from above.
    cairo_rectangle(cr, 1, 0, w - 2, h);
    cairo_pattern_t* face = cairo_pattern_create_linear(0, 0, 0, h);
    Stop(face, 0, Mix(kGold, Hex(0xFFFFFF), 0.45));
    Stop(face, 0.5, kGold);
    Stop(face, 1, kGoldDark);
    cairo_set_source(cr, face);
    cairo_fill(cr);
    cairo_pattern_destroy(face);
}

void PaintThinkFrame(cairo_t* cr, int width, int height) {
    const double w = width, h = height, r = 16;
    // A note of cream paper with a soft shadow and a thin gold edge, for the cat's words.
    RoundedRect(cr, 3, 4, w - 5, h - 5, r);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.22);
    cairo_fill(cr);
    RoundedRect(cr, 1, 1, w - 5, h - 5, r);
    cairo_pattern_t* paper = cairo_pattern_create_linear(0, 0, 0, h);
    // Slightly translucent paper; its bottom colour is the colour the tail is filled with.
    Stop(paper, 0, Hex(0xFFF8E6), 0.97);
    Stop(paper, 1, Hex(0xF1E2BE), 0.97);
    cairo_set_source(cr, paper);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(paper);
    cairo_set_line_width(cr, 1.5);
    Source(cr, kGoldDark, 0.9);
    cairo_stroke(cr);
}

void PaintThinkArrow(cairo_t* cr, int width, int height) {
    const double w = width, h = height;
    // The note's tail, pointing down and left towards the cat.
    cairo_move_to(cr, w * 0.35, 0);
    cairo_line_to(cr, w - 1, 0);
    cairo_line_to(cr, 1, h - 1);
    cairo_close_path(cr);
    Source(cr, Hex(0xF1E2BE), 0.97);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.5);
    Source(cr, kGoldDark, 0.9);
    cairo_stroke(cr);
}

namespace {

// A small round teal button with its gold rim, lighter under the pointer and darker pressed: the
// face of the close cross and the slider's arrows. Answers its centre and radius.
void RoundButtonFace(cairo_t* cr, int size, ButtonState state, double& c, double& r) {
    // The centre and radius are returned through c and r so callers can draw the cross or arrow on
    // the face. For size 24, c = 12 and r = 10.5; the 1.5 px margin keeps the 1.2 px rim inside
    // the canvas.
    c = size / 2.0;
    r = size / 2.0 - 1.5;
    cairo_arc(cr, c, c, r, 0, 2 * kPi);
    Source(cr, state == ButtonState::Over   ? Mix(kTealLight, Hex(0xFFFFFF), 0.18)
               : state == ButtonState::Down ? kTealDeep
                                            : kTealDark);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.2);
    Source(cr, state == ButtonState::Over ? kGold : kGoldDark);
    cairo_stroke(cr);
}

}  // namespace

void PaintCloseButton(cairo_t* cr, int size, ButtonState state) {
    double c = 0, r = 0;
    RoundButtonFace(cr, size, state, c, r);
    // For r = 10.5, d is about 4.7, so each stroke of the cross spans about 9.5 px. The two
    // strokes are separate sub-paths, stroked once with round caps.
    const double d = r * 0.45;
    cairo_move_to(cr, c - d, c - d);
    cairo_line_to(cr, c + d, c + d);
    cairo_move_to(cr, c + d, c - d);
    cairo_line_to(cr, c - d, c + d);
    cairo_set_line_width(cr, 2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    Source(cr, Hex(0xFFF8E6));
    cairo_stroke(cr);
}

namespace {

// A groove sunk into the panel: dark at the top edge where the light does not reach.
void Sunken(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Near-black at the top, deep teal from a quarter of the way down, and a little lighter at the
    // bottom: an inner shadow. The edit field, grid well, check box and slider track all use it.
    RoundedRect(cr, x, y, w, h, r);
    cairo_pattern_t* well = cairo_pattern_create_linear(0, y, 0, y + h);
    Stop(well, 0, Hex(0x0A1818), 0.95);
    Stop(well, 0.25, kTealDeep, 0.92);
    Stop(well, 1, Mix(kTealDeep, kTealDark, 0.6), 0.92);
    cairo_set_source(cr, well);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(well);
    cairo_set_line_width(cr, 1.2);
    Source(cr, kGoldDark, 0.9);
    cairo_stroke(cr);
}

}  // namespace

void PaintEditField(cairo_t* cr, int width, int height) {
    Sunken(cr, 1, 1, width - 2, height - 2, 7);
    // A thin light line along the bottom: the lip of the groove.
    cairo_move_to(cr, 8, height - 2.5);
    cairo_line_to(cr, width - 8, height - 2.5);
    Source(cr, kGold, 0.35);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

void PaintCaret(cairo_t* cr, int width, int height) {
    // The caret fills its whole canvas, lighter at the top.
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_pattern_t* face = cairo_pattern_create_linear(0, 0, 0, height);
    Stop(face, 0, Mix(kGold, Hex(0xFFFFFF), 0.4));
    Stop(face, 1, kGold);
    cairo_set_source(cr, face);
    cairo_fill(cr);
    cairo_pattern_destroy(face);
}

void PaintGridWell(cairo_t* cr, int width, int height) {
    Sunken(cr, 1, 1, width - 2, height - 2, 8);
}

void PaintGridCursor(cairo_t* cr, int width, int height) {
    // A band of gold light across the row, brightest in the middle, with a rim.
    RoundedRect(cr, 1, 1, width - 2, height - 2, height / 2.0 - 1);
    cairo_pattern_t* band = cairo_pattern_create_linear(0, 0, 0, height);
    // The colour is kGold written out as components; only the opacity changes, from 0.20 at the
    // edges to 0.42 in the middle.
    cairo_pattern_add_color_stop_rgba(band, 0, 0.95, 0.78, 0.29, 0.20);
    cairo_pattern_add_color_stop_rgba(band, 0.5, 0.95, 0.78, 0.29, 0.42);
    cairo_pattern_add_color_stop_rgba(band, 1, 0.95, 0.78, 0.29, 0.20);
    cairo_set_source(cr, band);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(band);
    cairo_set_line_width(cr, 1);
    Source(cr, kGold, 0.8);
    cairo_stroke(cr);
}

void PaintCheckBox(cairo_t* cr, int size, bool checked, bool over) {
    const double s = size;
    Sunken(cr, 2, 2, s - 4, s - 4, 5);
    // Pointing draws a gold rim over the groove's dark one on the same outline.
    if (over) {
        RoundedRect(cr, 2, 2, s - 4, s - 4, 5);
        cairo_set_line_width(cr, 1.6);
        Source(cr, kGold);
        cairo_stroke(cr);
    }
    // An unticked box is just the groove, with the gold rim when pointed at.
    if (!checked) return;
    // A hand-drawn tick in gold, overshooting the box a little.
    cairo_move_to(cr, s * 0.22, s * 0.52);
    cairo_line_to(cr, s * 0.43, s * 0.74);
    cairo_line_to(cr, s * 0.86, s * 0.16);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, s * 0.15);
    Source(cr, kGoldDark);
    // The same path is stroked twice: a wide dark line first, then a narrower light one on top.
    // For size 20 these are 3 px and 1.8 px wide, leaving a 0.6 px dark edge on each side of the
    // tick.
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, s * 0.09);
    Source(cr, Mix(kGold, Hex(0xFFFFFF), 0.25));
    cairo_stroke(cr);
}

void PaintRadioButton(cairo_t* cr, int size, bool checked, bool over) {
    const double c = size / 2.0, r = size / 2.0 - 2;
    cairo_arc(cr, c, c, r, 0, 2 * kPi);
    // The well's gradient spans the circle's own height, from c - r to c + r.
    cairo_pattern_t* well = cairo_pattern_create_linear(0, c - r, 0, c + r);
    Stop(well, 0, Hex(0x0A1818), 0.95);
    Stop(well, 1, Mix(kTealDeep, kTealDark, 0.6), 0.92);
    cairo_set_source(cr, well);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(well);
    cairo_set_line_width(cr, over ? 1.6 : 1.2);
    Source(cr, over ? kGold : kGoldDark);
    cairo_stroke(cr);
    if (!checked) return;
    // A gold pearl with a highlight.
    const double p = r * 0.55;
    cairo_arc(cr, c, c, p, 0, 2 * kPi);
    cairo_pattern_t* pearl =
        cairo_pattern_create_radial(c - p * 0.35, c - p * 0.35, p * 0.1, c, c, p);
    Stop(pearl, 0, Mix(kGold, Hex(0xFFFFFF), 0.6));
    Stop(pearl, 0.6, kGold);
    Stop(pearl, 1, kGoldDark);
    cairo_set_source(cr, pearl);
    cairo_fill(cr);
    cairo_pattern_destroy(pearl);
}

void PaintSliderTrack(cairo_t* cr, int width, int height) {
    // The groove is always 8 px high and centred; for a height of 20 it starts at y = 6.
    const double h = 8, y = (height - h) / 2.0;
    Sunken(cr, 1, y, width - 2, h, h / 2);
}

void PaintSliderGrip(cairo_t* cr, int width, int height, bool over) {
    const double w = width, h = height;
    RoundedRect(cr, 2, 3, w - 3, h - 4, 5);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
    cairo_fill(cr);
    RoundedRect(cr, 1, 1, w - 3, h - 4, 5);
    // A horizontal gradient, so the grip is lit from the left; pointing raises the white share
    // from 0.35 to 0.55.
    cairo_pattern_t* face = cairo_pattern_create_linear(0, 0, w, 0);
    Stop(face, 0, Mix(kGold, Hex(0xFFFFFF), over ? 0.55 : 0.35));
    Stop(face, 0.6, kGold);
    Stop(face, 1, kGoldDark);
    cairo_set_source(cr, face);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(face);
    cairo_set_line_width(cr, 1);
    Source(cr, Hex(0x5A3E08));
    cairo_stroke(cr);
    // Three grooves to take hold of.
    for (int i = -1; i <= 1; ++i) {
        cairo_move_to(cr, w / 2 - 1 + i * 3, h * 0.3);
        cairo_line_to(cr, w / 2 - 1 + i * 3, h * 0.65);
    }
    Source(cr, Hex(0x5A3E08), 0.7);
    cairo_stroke(cr);
}

void PaintSliderArrow(cairo_t* cr, int size, bool right, ButtonState state) {
    double c = 0, r = 0;
    RoundButtonFace(cr, size, state, c, r);
    // s flips the triangle to point left or right. For size 24 (r = 10.5, d ≈ 4.4), pointing right
    // puts the base at x ≈ 9.4 and the tip at x ≈ 15.5.
    const double d = r * 0.42, s = right ? 1 : -1;
    cairo_move_to(cr, c - s * d * 0.6, c - d);
    cairo_line_to(cr, c + s * d * 0.8, c);
    cairo_line_to(cr, c - s * d * 0.6, c + d);
    cairo_close_path(cr);
    Source(cr, Hex(0xFFF8E6));
    cairo_fill(cr);
}

}  // namespace zv::ui
