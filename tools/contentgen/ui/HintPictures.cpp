// The balloons share the cat's note's materials: cream paper lit from above, a soft shadow and a
// thin dark gold edge. The body and its tail are one outline, so no seam shows where they meet.
#include "ui/HintPictures.h"

#include "paint/CairoKit.h"

namespace zv::ui {
namespace {

using paint::Hex;
using paint::kPi;
using paint::Source;
using paint::Stop;

constexpr double kBodyHeight = 126, kRadius = 16, kTailBase = 30;

// The body (x, y, w, h) with the tail from the base on its bottom (or top) edge to the tip.
void BalloonPath(cairo_t* cr, double x, double y, double w, double h, double tipX, double tipY,
                 bool tailDown) {
    // The tail leans towards the middle of the body, so that the tip can sit near a corner.
    const double lean = tipX < x + w / 2 ? 0.8 : 0.2;
    const double baseLeft = tipX - kTailBase * (1 - lean), baseRight = tipX + kTailBase * lean;
    const double r = kRadius;
    cairo_new_path(cr);
    cairo_move_to(cr, x + r, y);
    if (!tailDown) {
        cairo_line_to(cr, baseLeft, y);
        cairo_line_to(cr, tipX, tipY);
        cairo_line_to(cr, baseRight, y);
    }
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    if (tailDown) {
        cairo_line_to(cr, baseRight, y + h);
        cairo_line_to(cr, tipX, tipY);
        cairo_line_to(cr, baseLeft, y + h);
    }
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

}  // namespace

void PaintHintBalloon(cairo_t* cr, int tipX, int tipY) {
    const double w = kBalloonWidth, h = kBalloonHeight;
    const bool tailDown = tipY > h / 2;
    // The middle of the tip pixel; the body keeps a pixel free around it and room for the shadow.
    const double tx = tipX + 0.5, ty = tipY + 0.5;
    const double bodyTop = tailDown ? 1.5 : h - kBodyHeight - 3.5;
    const double bodyWidth = w - 6;
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);

    cairo_save(cr);
    cairo_translate(cr, 2, 3);
    BalloonPath(cr, 1.5, bodyTop, bodyWidth, kBodyHeight, tx, ty, tailDown);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.22);
    cairo_fill(cr);
    cairo_restore(cr);

    BalloonPath(cr, 1.5, bodyTop, bodyWidth, kBodyHeight, tx, ty, tailDown);
    cairo_pattern_t* paper = cairo_pattern_create_linear(0, bodyTop, 0, bodyTop + kBodyHeight);
    Stop(paper, 0, Hex(0xFFF8E6), 0.97);
    Stop(paper, 1, Hex(0xF1E2BE), 0.97);
    cairo_set_source(cr, paper);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(paper);
    cairo_set_line_width(cr, 1.5);
    Source(cr, Hex(0x9A6B12), 0.9);
    cairo_stroke(cr);

    // A gold hairline inside the edge of the body, as on the windows' panels.
    const double inset = 5;
    cairo_new_path(cr);
    const double x0 = 1.5 + inset, y0 = bodyTop + inset;
    const double iw = bodyWidth - 2 * inset, ih = kBodyHeight - 2 * inset, r = kRadius - inset;
    cairo_arc(cr, x0 + iw - r, y0 + r, r, -kPi / 2, 0);
    cairo_arc(cr, x0 + iw - r, y0 + ih - r, r, 0, kPi / 2);
    cairo_arc(cr, x0 + r, y0 + ih - r, r, kPi / 2, kPi);
    cairo_arc(cr, x0 + r, y0 + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
    cairo_set_line_width(cr, 1);
    Source(cr, Hex(0xF3C64B), 0.55);
    cairo_stroke(cr);
}

}  // namespace zv::ui
