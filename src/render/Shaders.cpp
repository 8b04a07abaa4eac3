// Shaders: a picture whose every pixel encodes a 3 x 3 filter kernel, drawn over a part of the
// frame for distortion and blur (the shader particles of the effects). Bump maps and lights are
// data types with a few operations; the game makes none of them.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "data/FileFolder.h"
#include "data/JpegPNG.h"
#include "data/KovLog.h"
#include "render/SurfEngine.h"

// Turns one shader pixel into a 3 x 3 kernel: red and green place a point on a grid whose columns
// and rows sit at 0, 128 and 255, and each weight falls off linearly with half the Manhattan
// distance from that point. Example red 128, green 128, blue 128: the slope is tan(3π/4) = -1, the
// centre gets f 1 (255), the four edge cells 0.5 (128), the corners 0; scaled by their sum 767
// they become 85 and 43.
TShaderKernel MakeShaderKernel(uint8_t red, uint8_t green, uint8_t blue) {
    static constexpr int32_t kGrid[3] = {0, 128, 255};
    // Blue maps to an angle from π/2 to just under π, so the slope is negative and f = 1 - d /
    // (128 · |slope|); blue 0 gives a slope so large that all nine weights are equal, a box blur.
    const double slope = std::tan(blue * std::numbers::pi / 512 + std::numbers::pi / 2);
    std::array<double, 9> w{};
    double sum = 0;
    for (int32_t k = 0; k < 9; ++k) {
        const int32_t d = (std::abs(kGrid[k % 3] - red) + std::abs(kGrid[k / 3] - green)) / 2;
        double f = (d / 128.0) / slope + 1;
        if (f < 0) f = 0;
        w[static_cast<size_t>(k)] = std::nearbyint(f * 255);
        sum += w[static_cast<size_t>(k)];
    }
    TShaderKernel kernel{};
    // When every weight is 0, as when the point lies between grid cells and blue is high, the
    // kernel keeps the pixel: centre 255, the rest 0.
    if (sum <= 0.1) {
        kernel[4] = 255;
        return kernel;
    }
    for (size_t k = 0; k < 9; ++k)
        kernel[k] = static_cast<uint8_t>(std::min(255.0, std::nearbyint(w[k] * 255 / sum)));
    return kernel;
}

// Kernels are stored row by row, one per pixel, from the first three bytes of each pixel of
// channels bytes, in the order ShadeArea indexes them (row · Width + col). A name already held is
// still added, but FindShader returns the first.
void TSurfEngine::AddShaderFromPNG(const std::string& name, int32_t width, int32_t height,
                                   int32_t channels, const uint8_t* pixels) {
    TSurfaceShader shader;
    shader.Name = name;
    shader.Width = width;
    shader.Height = height;
    const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
    shader.Kernels.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* p = pixels + i * static_cast<size_t>(channels);
        shader.Kernels[i] = MakeShaderKernel(p[0], p[1], p[2]);
    }
    Shaders.push_back(std::move(shader));
}

// Returns false for no folder, no such entry, or a decode error whose text starts with "not a ";
// any other decode error, and a picture outside 1 to kMaxShaderSide on either side, throw
// std::runtime_error.
bool TSurfEngine::LoadShaderFromFolder(TFileFolder* folder, const std::string& name) {
    TMemoryStream* stream = folder ? folder->Fetch(name) : nullptr;
    if (!stream) return false;
    TImagePixels picture;
    std::string error;
    if (!DecodePngPixels(*stream, picture, error)) {
        if (error.starts_with("not a ")) return false;
        throw std::runtime_error(error);
    }
    if (picture.Width <= 0 || picture.Height <= 0 || picture.Width > kMaxShaderSide ||
        picture.Height > kMaxShaderSide)
        throw std::runtime_error("a shader of " + std::to_string(picture.Width) + " x " +
                                 std::to_string(picture.Height) + " pixels is not taken");
    AddShaderFromPNG(name, picture.Width, picture.Height, picture.Channels, picture.Pixels.data());
    return true;
}

void TSurfEngine::LoadAllShadersFromFolder(TFileFolder* folder) {
    KovGuard("Exception error in TSurfEngine.LoadAllShadersFromFolder", [&] {
        if (!folder) return;
        for (int32_t i = 0; i < folder->Count(); ++i) {
            const std::string name = folder->EntryName(i);
            // Names are compared case-sensitively.
            if (!name.starts_with("Shader") || !name.ends_with(".png")) continue;
            // One bad picture costs its own shader, not the others or the start.
            try {
                if (LoadShaderFromFolder(folder, name))
                    WriteLog("Shader " + name + " loaded.");
                else
                    WriteLog("Shader " + name + " is no PNG picture, skipped.");
            } catch (const std::exception& e) {
                WriteLog("Shader " + name + " can not be loaded (" + e.what() + "), skipped.");
            }
        }
    });
}

// A linear search by exact name; -1 when no shader has it.
int32_t TSurfEngine::FindShader(const std::string& name) const {
    for (size_t i = 0; i < Shaders.size(); ++i)
        if (Shaders[i].Name == name) return static_cast<int32_t>(i);
    return -1;
}

namespace {

// The filtered value of one pixel from its 3 x 3 neighbourhood (rows of the source at row - 1,
// row, row + 1, each pointing at the pixel's column), per channel clamped to its mask.
template <class Pixel>
Pixel Filter(const TShaderKernel& w, const Pixel* const rows[3], int32_t x, const uint32_t masks[3],
             const int32_t shifts[3]) {
    // Each neighbour is read once; most kernels have only a few weights that are not 0.
    uint32_t sum[3] = {0, 0, 0};
    // Weights of 0 skip their neighbour; rows[k / 3] picks the row and k % 3 - 1 the column
    // offset, the row-major order MakeShaderKernel fills.
    for (int32_t k = 0; k < 9; ++k) {
        const uint32_t weight = w[static_cast<size_t>(k)];
        if (weight == 0) continue;
        const uint32_t n = rows[k / 3][x + k % 3 - 1];
        // Each channel is masked, weighted and shifted down to its own value, so channels add up
        // apart; with weights up to 255 and 8-bit channels the products fit in 32 bits.
        for (int32_t c = 0; c < 3; ++c) sum[c] += (weight * (n & masks[c])) >> shifts[c];
    }
    uint32_t out = 0;
    for (int32_t c = 0; c < 3; ++c)
        out |= (std::min(sum[c] >> 8, masks[c] >> shifts[c]) << shifts[c]) & masks[c];
    return static_cast<Pixel>(out);
}

template <class Pixel>
void ShadeArea(const TSurfaceShader& shader, const TSurface& src, TSurface& dest, int32_t x,
               int32_t y, const TRect& d, const uint32_t masks[3], const int32_t shifts[3],
               uint32_t keep) {
    // Rows run from d.Top + 1 to d.Bottom - 2 and columns likewise, so every neighbour a kernel
    // reads lies inside d.
    for (int32_t row = d.Top + 1; row <= d.Bottom - 2; ++row) {
        const int32_t j = row - d.Top;
        const Pixel* rows[3];
        for (int32_t r = 0; r < 3; ++r)
            rows[r] = reinterpret_cast<const Pixel*>(
                src.Bits + static_cast<ptrdiff_t>(y + j + r - 1) * src.Pitch);
        auto* out =
            reinterpret_cast<Pixel*>(dest.Bits + static_cast<ptrdiff_t>(y + j) * dest.Pitch);
        for (int32_t col = d.Left + 1; col <= d.Right - 2; ++col) {
            // Kernel (row, col) of the shader draws the pixel at (x + col - d.Left, y + row -
            // d.Top); source and destination use the same position.
            const TShaderKernel& w =
                shader.Kernels[static_cast<size_t>(row) * static_cast<size_t>(shader.Width) +
                               static_cast<size_t>(col)];
            // A centre weight of 250 or more leaves the destination pixel unchanged, which
            // includes the identity kernel.
            if (w[4] >= 250) continue;
            const int32_t i = col - d.Left;
            // Bits in keep come from the destination pixel, the others from the filtered source.
            out[x + i] = static_cast<Pixel>((Filter(w, rows, x + i, masks, shifts) & ~keep) |
                                            (out[x + i] & keep));
        }
    }
}

}  // namespace

void TSurfEngine::DrawShader(const std::string& dest, const std::string& shader,
                             const std::string& src, int32_t x, int32_t y, const TRect* rect) {
    try {
        // Off-screen or negative positions, an unknown shader and missing surfaces draw nothing;
        // surfaces without pixels throw.
        if (x > ScreenWidth || y > ScreenHeight) return;
        const int32_t index = FindShader(shader);
        TSurface* d = GetSurface(dest);
        const TSurface* s = GetSurface(src);
        if (index < 0 || !d || !s) return;
        if (x < 0 || y < 0) return;
        if (!d->Bits || !s->Bits) throw std::runtime_error("a surface has no pixels");
        const TSurfaceShader& sh = Shaders[static_cast<size_t>(index)];
        // The kernels read lie inside the shader.
        TRect k = rect ? *rect : TRect{0, 0, sh.Width - 1, sh.Height - 1};
        k.Left = std::max(k.Left, 0);
        k.Top = std::max(k.Top, 0);
        k.Right = std::min(k.Right, sh.Width - 1);
        k.Bottom = std::min(k.Bottom, sh.Height - 1);
        // The pixels touched lie inside the screen and both surfaces.
        const int32_t width = std::min({ScreenWidth, d->Width, s->Width});
        const int32_t height = std::min({ScreenHeight, d->Height, s->Height});
        // Cuts the area so it ends before width; int64 keeps x plus the span from overflowing.
        // Example: width 640, x 600, kernels 0 to 99 give 699 >= 640, so Right becomes 39 and the
        // area ends at column 639.
        if (int64_t{x} + k.Right - k.Left >= width) k.Right = k.Left + width - x - 1;
        if (int64_t{y} + k.Bottom - k.Top >= height) k.Bottom = k.Top + height - y - 1;
        // A strip under three kernels wide or tall has no interior kernel to draw.
        if (k.Right - k.Left < 2 || k.Bottom - k.Top < 2) return;
        if (BitCount == 16) {
            const uint32_t masks[3] = {RMask, GMask, BMask};
            const int32_t shifts[3] = {RShift, GShift, BShift};
            ShadeArea<uint16_t>(sh, *s, *d, x, y, k, masks, shifts, 0);
        } else {
            // Blue, green and red bytes; the fourth byte is left as it is.
            const uint32_t masks[3] = {0xFF0000, 0xFF00, 0xFF};
            const int32_t shifts[3] = {16, 8, 0};
            ShadeArea<uint32_t>(sh, *s, *d, x, y, k, masks, shifts, 0xFF000000);
        }
    } catch (...) {
        // Any failure, the std::runtime_error above included, is raised again as a KovException
        // naming the shader, both surfaces and the position.
        throw KovException("Exception Error in TSurfEngine.DrawShader.  stShader: " + shader +
                           " stDest: " + dest + " stSrc: " + src + " x: " + std::to_string(x) +
                           " y: " + std::to_string(y));
    }
}

// ---- Bump maps ----

int32_t TSurfEngine::FindBump(const std::string& name) const {
    for (size_t i = 0; i < Bumps.size(); ++i)
        if (Bumps[i].Name == name) return static_cast<int32_t>(i);
    return -1;
}

namespace {

// The rectangle (whole bump: none) cut to the bump; false when nothing is left.
bool BumpRect(const TBump& bump, const TRect* rect, TRect& r) {
    // The rectangle is inclusive; example: {-5, 0, 10, 3} on an 8 x 4 bump becomes {0, 0, 7, 3}.
    r = rect ? *rect : TRect{0, 0, bump.Width - 1, bump.Height - 1};
    r.Left = std::max(r.Left, 0);
    r.Top = std::max(r.Top, 0);
    r.Right = std::min(r.Right, bump.Width - 1);
    r.Bottom = std::min(r.Bottom, bump.Height - 1);
    return r.Left <= r.Right && r.Top <= r.Bottom;
}

}  // namespace

// Each bump entry is two signed bytes, x then y offset, at Rows[y][x * 2]. Source entry (x, y)
// goes to (left + x - r.Left, top + y - r.Top); destination positions outside the bump are skipped
// one by one.
void TSurfEngine::CopyBump(const std::string& src, const std::string& dest, const TRect* rect,
                           int32_t top, int32_t left) {
    const int32_t si = FindBump(src), di = FindBump(dest);
    if (si < 0 || di < 0) return;
    const TBump& s = Bumps[static_cast<size_t>(si)];
    TBump& d = Bumps[static_cast<size_t>(di)];
    TRect r;
    if (!BumpRect(s, rect, r)) return;
    for (int32_t y = r.Top; y <= r.Bottom; ++y) {
        const int64_t dy = int64_t{top} + y - r.Top;
        if (dy < 0 || dy >= d.Height) continue;
        for (int32_t x = r.Left; x <= r.Right; ++x) {
            const int64_t dx = int64_t{left} + x - r.Left;
            if (dx < 0 || dx >= d.Width) continue;
            const int8_t* e = &s.Rows[static_cast<size_t>(y)][static_cast<size_t>(x) * 2];
            // An entry with -128 in either byte is not copied, so the destination keeps its own.
            if (e[0] == -128 || e[1] == -128) continue;
            int8_t* o = &d.Rows[static_cast<size_t>(dy)][static_cast<size_t>(dx) * 2];
            o[0] = e[0];
            o[1] = e[1];
        }
    }
}

// Sets every entry of the cut rectangle to the same offset; an unknown name or empty rectangle
// changes nothing.
void TSurfEngine::FillBump(const std::string& name, int8_t offsetX, int8_t offsetY,
                           const TRect* rect) {
    const int32_t i = FindBump(name);
    if (i < 0) return;
    TBump& b = Bumps[static_cast<size_t>(i)];
    TRect r;
    if (!BumpRect(b, rect, r)) return;
    for (int32_t y = r.Top; y <= r.Bottom; ++y)
        for (int32_t x = r.Left; x <= r.Right; ++x) {
            b.Rows[static_cast<size_t>(y)][static_cast<size_t>(x) * 2] = offsetX;
            b.Rows[static_cast<size_t>(y)][static_cast<size_t>(x) * 2 + 1] = offsetY;
        }
}

void TSurfEngine::ClearBumpUnderAlpha(const std::string& name, const std::string& surface,
                                      const TRect* rect) {
    const int32_t i = FindBump(name);
    const TSurface* s = GetSurface(surface);
    // Needs the surface's alpha plane; AlphaWidth -1 or no plane leaves the bump as it is.
    if (i < 0 || !s || s->AlphaWidth == -1 || !s->Alpha) return;
    TBump& b = Bumps[static_cast<size_t>(i)];
    TRect r;
    if (!BumpRect(b, rect, r)) return;
    // Each entry looks at the alpha of the pixel at its own position.
    r.Right = std::min(r.Right, s->Width - 1);
    r.Bottom = std::min(r.Bottom, s->Height - 1);
    for (int32_t y = r.Top; y <= r.Bottom; ++y)
        for (int32_t x = r.Left; x <= r.Right; ++x)
            if (s->Alpha[static_cast<size_t>(y) * static_cast<size_t>(s->Width) +
                         static_cast<size_t>(x)] > 10) {
                // Alpha above 10, indexed y · Width + x, clears the entry to offset (0, 0).
                b.Rows[static_cast<size_t>(y)][static_cast<size_t>(x) * 2] = 0;
                b.Rows[static_cast<size_t>(y)][static_cast<size_t>(x) * 2 + 1] = 0;
            }
}
