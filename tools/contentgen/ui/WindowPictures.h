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

}  // namespace zv::ui
