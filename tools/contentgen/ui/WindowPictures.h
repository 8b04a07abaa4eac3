// Plain pictures of the interface's windows until their finished art arrives: a button in its
// three states (normal, pointer over, pressed) in two sizes, and a window panel.
#pragma once

#include <cairo.h>

namespace zv::ui {

enum class ButtonState { Normal, Over, Down };

// A rounded glazed button filling the canvas of width x height, with room for a caption.
void PaintButton(cairo_t* cr, int width, int height, ButtonState state);
// A rounded panel with a gold inlay along its edge.
void PaintPanel(cairo_t* cr, int width, int height);
// The groove of a loading bar, and one of the gold cells that fill it.
void PaintLoadingTrack(cairo_t* cr, int width, int height);
void PaintLoadingStep(cairo_t* cr, int width, int height);
// The map's note with the cat's words, its tail, and the round button that closes it.
void PaintThinkFrame(cairo_t* cr, int width, int height);
void PaintThinkArrow(cairo_t* cr, int width, int height);
void PaintCloseButton(cairo_t* cr, int size, ButtonState state);
// The options' check box, empty or ticked, and the volume slider's groove and its knob.
void PaintCheckBox(cairo_t* cr, int size, bool ticked);
void PaintSliderTrack(cairo_t* cr, int width, int height);
void PaintSliderKnob(cairo_t* cr, int width, int height, ButtonState state);

}  // namespace zv::ui
