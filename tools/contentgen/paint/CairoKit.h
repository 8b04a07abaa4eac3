// What every cairo painter of the content generator shares: owning handles, colours and the PNG
// writer.
#pragma once

#include <cairo.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/SafeFile.h"

namespace zv::paint {

inline constexpr double kPi = 3.14159265358979323846;

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
struct ContextDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using Context = std::unique_ptr<cairo_t, ContextDeleter>;

struct Rgb {
    double r, g, b;
};

constexpr Rgb Hex(unsigned v) {
    return {((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0};
}

inline Rgb Mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

inline void Source(cairo_t* cr, Rgb c, double a = 1.0) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, a);
}

inline void Stop(cairo_pattern_t* p, double at, Rgb c, double a = 1.0) {
    cairo_pattern_add_color_stop_rgba(p, at, c.r, c.g, c.b, a);
}

// Writes an ARGB surface as a PNG with straight alpha (cairo's own encoder), through the
// crash-safe writer: an interrupted run leaves no broken picture.
inline void WritePng(cairo_surface_t* surface, const std::string& path) {
    cairo_surface_flush(surface);
    std::string bytes;
    auto append = [](void* closure, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
    };
    if (cairo_surface_write_to_png_stream(surface, append, &bytes) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error(path + ": cannot be written");
    WriteFileSafely(path, bytes);
}

// A picture of a painter's list: its archive entry name, its size and what paints it on a clear
// canvas of that size.
struct NamedPicture {
    const char* Name;
    int Width, Height;
    std::function<void(cairo_t*)> Paint;
};

// Paints the picture on a new transparent canvas; throws when cairo fails.
inline Surface PaintPicture(const NamedPicture& picture) {
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.Width, picture.Height));
    {
        Context cr(cairo_create(surface.get()));
        cairo_set_antialias(cr.get(), CAIRO_ANTIALIAS_GOOD);
        picture.Paint(cr.get());
        if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS)
            throw std::runtime_error(std::string("cairo failed painting ") + picture.Name);
    }
    cairo_surface_flush(surface.get());
    return surface;
}

// The picture of that name in the list; throws "no <what> picture is called <name>" otherwise.
inline const NamedPicture& FindPicture(const std::vector<NamedPicture>& pictures,
                                       const std::string& name, const std::string& what) {
    for (const NamedPicture& p : pictures)
        if (name == p.Name) return p;
    throw std::runtime_error("no " + what + " picture is called " + name);
}

}  // namespace zv::paint
