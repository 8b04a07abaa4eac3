/*
 * Runs picture scripts line by line and holds the pixel operations they call. RunImageScript scans
 * each line for command tags and reads integer attributes through Required and Optional. It loads
 * pictures from the folder as TScriptImage and changes one working image in place through the
 * Script* functions. Across lines it keeps four pieces of state: the working image; the last
 * rectangle, which comes from AddImage or CropImage and is the default for a later crop; a first
 * flag that makes the first AddImage overwrite instead of blend; and an autosize flag that sizes
 * the image from that first part. CheckSize guards every picture made by Black or FromPng and
 * every ScriptScale target, so a size out of range throws EImageScriptError.
 */
#include "data/ImageScript.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>

#include "data/FileFolder.h"
#include "data/JpegPNG.h"
#include "data/KovStrings.h"
#include "data/MemoryStream.h"
#include "data/SFunctions.h"

namespace {

// The side test runs first, so the product is at most 8192 x 8192 and cannot overflow int64. Sides
// within the cap can still be refused by the pixel cap: 8192 x 8192 = 67,108,864 exceeds
// 32,000,000.
void CheckSize(int64_t width, int64_t height, const char* what) {
    if (width <= 0 || height <= 0 || width > kMaxScriptSide || height > kMaxScriptSide ||
        width * height > kMaxScriptPixels)
        throw EImageScriptError(std::string(what) + ": the size " + std::to_string(width) + " x " +
                                std::to_string(height) + " is not between 1 x 1 and " +
                                std::to_string(kMaxScriptSide) + " a side (" +
                                std::to_string(kMaxScriptPixels) + " pixels)");
}

uint8_t Byte(double v) {
    // The negated test sends NaN and every value of 0 or below to 0. Other values are truncated,
    // not rounded, so 254.9 gives 254.
    if (!(v > 0)) return 0;
    return v >= 255 ? 255 : static_cast<uint8_t>(v);
}

// A decimal integer, blanks around it allowed; anything else is the script's fault.
int32_t ScriptInt(const std::string& text) {
    int32_t value = 0;
    if (ParseTrimmedInteger(text, value)) return value;
    throw EImageScriptError("'" + text + "' is not a valid integer value");
}

// An attribute that must be there.
int32_t Required(const std::string& line, const char* name) {
    return ScriptInt(GetAttr(line, name));
}

int32_t Optional(const std::string& line, const char* name, int32_t fallback) {
    // An attribute that is absent or empty gives fallback. One that is present but is no integer
    // throws instead of falling back.
    const std::string text = GetAttr(line, name);
    return text.empty() ? fallback : ScriptInt(text);
}

// The rectangle cut to a picture of width x height; false when nothing is left.
bool CutRect(TScriptRect& r, int32_t width, int32_t height) {
    // Example: {-5, 2, 120, 50} on a 100 x 40 picture becomes {0, 2, 99, 39}. A rectangle wholly
    // right of the picture, such as L = 150, ends with L > R and returns false.
    r.L = std::max(r.L, 0);
    r.T = std::max(r.T, 0);
    r.R = std::min(r.R, width - 1);
    r.B = std::min(r.B, height - 1);
    return r.L <= r.R && r.T <= r.B;
}

size_t At(const TScriptImage& image, int32_t x, int32_t y) {
    // The product is taken in size_t, so a large row index cannot overflow int32. x and y must
    // already lie inside the picture.
    return static_cast<size_t>(y) * static_cast<size_t>(image.Width) + static_cast<size_t>(x);
}

// Resampling by source position: (xs, ys) of every destination pixel from where. Positions
// outside the source give black, transparent pixels; inside, the four neighbours are mixed.
template <class Where>
TScriptImage Resample(const TScriptImage& src, int32_t width, int32_t height, Where where) {
    // The destination starts black, and its alpha plane (made only when the source has one) starts
    // at 0, so every skipped position stays black and transparent.
    TScriptImage out = TScriptImage::Black(width, height);
    if (src.HasAlpha()) out.Alpha.assign(out.Bgr.size() / 3, 0);
    const int32_t w = src.Width, h = src.Height;
    for (int32_t i = 0; i < height; ++i)
        for (int32_t j = 0; j < width; ++j) {
            double xs, ys;
            where(j, i, xs, ys);
            // Written as a negated conjunction, so a NaN position is skipped as well.
            if (!(xs >= 0 && ys >= 0 && xs <= w - 1 && ys <= h - 1)) continue;
            const auto x0 = static_cast<int32_t>(xs), y0 = static_cast<int32_t>(ys);
            // Example: xs = 2.25, ys = 1.5 gives x0 = 2, dx = 0.25, y0 = 1, dy = 0.5. Each plane
            // is mixed down the two columns by dy, then across by dx.
            const double dx = xs - x0, dy = ys - y0;
            // On the last column or row the neighbour is the pixel itself, so a position exactly
            // on the edge (xs = w - 1, dx = 0) reads nothing past the picture.
            const int32_t x1 = x0 + 1 < w ? x0 + 1 : x0, y1 = y0 + 1 < h ? y0 + 1 : y0;
            auto mix = [&](const std::vector<uint8_t>& plane, size_t stride, size_t k) {
                auto v = [&](int32_t x, int32_t y) {
                    // Stride 3 with k picks one colour byte from Bgr; stride 1 with k = 0 reads
                    // Alpha.
                    return static_cast<double>(plane[At(src, x, y) * stride + k]);
                };
                const double left = v(x0, y0) + (v(x0, y1) - v(x0, y0)) * dy;
                const double right = v(x1, y0) + (v(x1, y1) - v(x1, y0)) * dy;
                return left + (right - left) * dx;
            };
            const size_t d = At(out, j, i);
            out.Bgr[d * 3] = Byte(std::nearbyint(mix(src.Bgr, 3, 0)));
            out.Bgr[d * 3 + 1] = Byte(mix(src.Bgr, 3, 1));
            out.Bgr[d * 3 + 2] = Byte(mix(src.Bgr, 3, 2));
            if (src.HasAlpha()) out.Alpha[d] = Byte(mix(src.Alpha, 1, 0));
        }
    return out;
}

// One axis of scaling down: source index -> destination index (-1: beyond the last) and its
// weight.
void AxisMap(int32_t from, int32_t to, int32_t zeroWeight, std::vector<int32_t>& target,
             std::vector<int32_t>& weight) {
    // Each source index k maps to round(k * to / from). The distance from that rounding, in
    // hundredths, is its weight, and an exact hit takes zeroWeight instead.
    target.resize(static_cast<size_t>(from));
    weight.resize(static_cast<size_t>(from));
    for (int32_t k = 0; k < from; ++k) {
        const double pos = static_cast<double>(k) * to / from;
        const double nearest = std::nearbyint(pos);
        // Example, with from = 4 and to = 2 in the default rounding mode (halves to even):
        // positions 0, 0.5, 1, 1.5 give targets 0, 0, 1, -1 and weights zeroWeight, 50,
        // zeroWeight, 50. Index 3 rounds to 2, which is past the last destination.
        target[static_cast<size_t>(k)] = nearest < to ? static_cast<int32_t>(nearest) : -1;
        const auto w = static_cast<int32_t>(std::nearbyint(std::fabs(pos - nearest) * 100));
        weight[static_cast<size_t>(k)] = w == 0 ? zeroWeight : w;
    }
}

// Scaling down by weighted averages of the source pixels that belong to each destination pixel.
// A destination row or column that no source pixel belongs to (an axis that grows) takes the
// nearest source pixel.
TScriptImage ScaleDown(const TScriptImage& src, int32_t width, int32_t height) {
    const int32_t w = src.Width, h = src.Height;
    std::vector<int32_t> colTo, colWeight, rowTo, rowWeight;
    // An exactly placed source column counts 100 against at most 50 for any other column, while an
    // exactly placed source row counts only 1.
    AxisMap(w, width, 100, colTo, colWeight);
    AxisMap(h, height, 1, rowTo, rowWeight);
    // These invert the two maps: for each destination row or column, they list the source rows or
    // columns that round to it.
    std::vector<std::vector<int32_t>> rowsOf(static_cast<size_t>(height)),
        colsOf(static_cast<size_t>(width));
    for (int32_t r = 0; r < h; ++r) {
        const int32_t i = rowTo[static_cast<size_t>(r)];
        if (i < 0) continue;
        auto& rows = rowsOf[static_cast<size_t>(i)];
        // The last destination row takes only the first source row that belongs to it.
        if (i == height - 1 && !rows.empty()) continue;
        rows.push_back(r);
    }
    // Unlike rows, every source column that rounds to the last destination column is kept.
    for (int32_t k = 0; k < w; ++k)
        if (colTo[static_cast<size_t>(k)] >= 0)
            colsOf[static_cast<size_t>(colTo[static_cast<size_t>(k)])].push_back(k);

    TScriptImage out = TScriptImage::Black(width, height);
    if (src.HasAlpha()) out.Alpha.assign(out.Bgr.size() / 3, 0);
    // Alpha is handled as a fourth plane through the value lambda, so it is averaged exactly like
    // the colours.
    const int32_t planes = src.HasAlpha() ? 4 : 3;
    for (int32_t i = 0; i < height; ++i)
        for (int32_t j = 0; j < width; ++j) {
            const auto& rows = rowsOf[static_cast<size_t>(i)];
            const auto& cols = colsOf[static_cast<size_t>(j)];
            const size_t d = At(out, j, i);
            for (int32_t c = 0; c < planes; ++c) {
                auto value = [&](int32_t x, int32_t y) -> double {
                    return c < 3 ? src.Bgr[At(src, x, y) * 3 + static_cast<size_t>(c)]
                                 : src.Alpha[At(src, x, y)];
                };
                double v;
                // This happens, for example, on an axis that grows, where there are fewer source
                // indices than destination ones.
                if (rows.empty() || cols.empty()) {
                    // Samples at the destination pixel's centre. With w = 3 and width = 5, column
                    // j = 4 reads min(2, trunc(4.5 * 3 / 5 = 2.7)) = 2.
                    const int32_t x = std::min(w - 1, static_cast<int32_t>((j + 0.5) * w / width));
                    const int32_t y = std::min(h - 1, static_cast<int32_t>((i + 0.5) * h / height));
                    v = value(x, y);
                } else {
                    double rowSum = 0, rowWeights = 0;
                    for (int32_t r : rows) {
                        double sum = 0, weights = 0;
                        for (int32_t k : cols) {
                            const int32_t wk = colWeight[static_cast<size_t>(k)];
                            sum += wk * value(k, r);
                            weights += wk;
                        }
                        const int32_t wr = rowWeight[static_cast<size_t>(r)];
                        // Each row's column average is rounded before the row weights apply. No
                        // weight is 0 because no zeroWeight is, and rows and cols are both
                        // non-empty here, so both divisions are defined.
                        rowSum += wr * std::nearbyint(sum / weights);
                        rowWeights += wr;
                    }
                    v = std::nearbyint(rowSum / rowWeights);
                }
                if (c < 3)
                    out.Bgr[d * 3 + static_cast<size_t>(c)] = Byte(v);
                else
                    out.Alpha[d] = Byte(v);
            }
        }
    return out;
}

// ---- The HLS change, on the scale 0..240 ----

double Hls(double h, double m1, double m2) {
    // Hue is moved by at most one turn of 240, which brings inputs between -240 and 480 into
    // 0..240.
    if (h < 0) h += 240;
    if (h > 240) h -= 240;
    // Piecewise on the 0..240 circle: rising on 0..40, flat at m2 up to 120, falling up to 160,
    // and flat at m1 after that. The + 20 adds half a step of 40 as a rounding bias.
    if (h < 40) return m1 + ((m2 - m1) * h + 20) / 40;
    if (h < 120) return m2;
    if (h < 160) return m1 + ((m2 - m1) * (160 - h) + 20) / 40;
    return m1;
}

void ChangePixel(uint8_t* bgr, int64_t hue, int64_t saturation, int64_t lightness) {
    // The blue byte is the red input and the red byte the blue input, both ways.
    const int32_t r = bgr[0], g = bgr[1], b = bgr[2];
    const int32_t mx = std::max({r, g, b}), mn = std::min({r, g, b});
    // Lightness on 0..240, with + 255 (half of 510) as a rounding bias. Example: a blue byte of
    // 255 with the others 0 gives mx = 255, mn = 0, l = nearbyint(61455 / 510 = 120.5) = 120 in
    // the default mode.
    double l = std::nearbyint(((mx + mn) * 240.0 + 255) / 510);
    double s, h;
    // A grey pixel has no hue. It is given hue 160 and saturation 0, so it stays grey below unless
    // the saturation shift raises s.
    if (mx == mn) {
        s = 0;
        h = 160;
    } else {
        const double span = mx - mn;
        // Saturation divides by the sum or by its complement to 510, depending on which side of
        // the middle lightness lies. Neither is 0 here because mx > mn.
        if (l <= 120)
            s = std::nearbyint((span * 240 + (mx + mn) / 2.0) / (mx + mn));
        else
            s = std::nearbyint((span * 240 + (510 - mx - mn) / 2.0) / (510 - mx - mn));
        const double rd = ((mx - r) * 40 + span / 2) / span;
        const double gd = ((mx - g) * 40 + span / 2) / span;
        const double bd = ((mx - b) * 40 + span / 2) / span;
        // For the same pixel r == mx, rd = 0.5 and gd = bd = 40.5, so h = 0. Red input sits at hue
        // 0, green at 80 and blue at 160.
        h = std::nearbyint(r == mx ? bd - gd : g == mx ? 80 + rd - bd : 160 + gd - rd);
        if (h < 0) h += 240;
        if (h > 240) h -= 240;
        s = std::clamp(s, 0.0, 240.0);
        l = std::clamp(l, 0.0, 240.0);
    }
    // The shifts are added without clamping. An l or s outside 0..240 goes into m1 and m2 as it
    // is, and only the result bytes are clamped, by Byte.
    h += static_cast<double>(hue);
    s += static_cast<double>(saturation);
    l += static_cast<double>(lightness);
    double outR, outG, outB;
    if (s == 0) {
        // With saturation exactly 0 the pixel stays grey; lightness 240 gives 255.
        outR = outG = outB = std::nearbyint(l * 255 / 240);
    } else {
        // m2 and m1 are the upper and lower channel levels on 0..240. The red output reads hue +
        // 80 and the blue output hue - 80, a third of the circle away on each side.
        const double m2 = l <= 120 ? (l * (240 + s) + 120) / 240 : l + s - (l * s + 120) / 240;
        const double m1 = 2 * l - m2;
        outR = std::nearbyint((Hls(h + 80, m1, m2) * 255 + 120) / 240);
        outG = std::nearbyint((Hls(h, m1, m2) * 255 + 120) / 240);
        outB = std::nearbyint((Hls(h - 80, m1, m2) * 255 + 120) / 240);
    }
    bgr[0] = Byte(outR);
    bgr[1] = Byte(outG);
    bgr[2] = Byte(outB);
}

// Calls visit(source index, destination index) for every pixel of the source rectangle (already
// cut to the source) that lands inside the destination when its corner is put at (left, top).
template <typename Visit>
void ForEachPlaced(const TScriptImage& dst, const TScriptImage& src, const TScriptRect& rect,
                   int32_t left, int32_t top, Visit&& visit) {
    for (int32_t y = rect.T; y <= rect.B; ++y) {
        // The offsets are built in int64, so left or top near the int32 limits cannot overflow.
        // Pixels that land outside dst are skipped one by one, so any placement, even one wholly
        // off the picture, is allowed.
        const int64_t dy = int64_t{top} + y - rect.T;
        if (dy < 0 || dy >= dst.Height) continue;
        for (int32_t x = rect.L; x <= rect.R; ++x) {
            const int64_t dx = int64_t{left} + x - rect.L;
            if (dx < 0 || dx >= dst.Width) continue;
            visit(At(src, x, y), At(dst, static_cast<int32_t>(dx), static_cast<int32_t>(dy)));
        }
    }
}

}  // namespace

TScriptImage TScriptImage::Black(int32_t width, int32_t height) {
    // The size is checked before the allocation, so no more than kMaxScriptPixels times 3 bytes
    // are ever requested here.
    CheckSize(width, height, "picture");
    TScriptImage image;
    image.Width = width;
    image.Height = height;
    image.Bgr.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, 0);
    return image;
}

TScriptImage TScriptImage::FromPng(const TMemoryStream& png, const std::string& name) {
    TImagePixels pixels;
    std::string error;
    if (!DecodePngPixels(png, pixels, error))
        throw EImageScriptError("The picture " + name + " can not be read: " + error);
    // The caps are checked on the decoded dimensions, and the error names the entry.
    CheckSize(pixels.Width, pixels.Height, name.c_str());
    TScriptImage image;
    image.Width = pixels.Width;
    image.Height = pixels.Height;
    const size_t n = static_cast<size_t>(pixels.Width) * static_cast<size_t>(pixels.Height);
    const auto c = static_cast<size_t>(pixels.Channels);
    image.Bgr.resize(n * 3);
    if (c == 4) image.Alpha.resize(n);
    for (size_t i = 0; i < n; ++i) {
        // The decoder's bytes come red first. They are reversed into blue, green, red, and when
        // Channels is 4 the fourth byte of each pixel goes to the alpha plane.
        image.Bgr[i * 3] = pixels.Pixels[i * c + 2];
        image.Bgr[i * 3 + 1] = pixels.Pixels[i * c + 1];
        image.Bgr[i * 3 + 2] = pixels.Pixels[i * c];
        if (c == 4) image.Alpha[i] = pixels.Pixels[i * c + 3];
    }
    return image;
}

void TScriptImage::ToPng(TMemoryStream& out) const {
    TImagePixels pixels;
    pixels.Width = Width;
    pixels.Height = Height;
    pixels.Channels = HasAlpha() ? 4 : 3;
    const size_t n = static_cast<size_t>(Width) * static_cast<size_t>(Height);
    const auto c = static_cast<size_t>(pixels.Channels);
    pixels.Pixels.resize(n * c);
    for (size_t i = 0; i < n; ++i) {
        // Reverses the blue-first storage back to red first, the same byte order FromPng reads.
        pixels.Pixels[i * c] = Bgr[i * 3 + 2];
        pixels.Pixels[i * c + 1] = Bgr[i * 3 + 1];
        pixels.Pixels[i * c + 2] = Bgr[i * 3];
        if (c == 4) pixels.Pixels[i * c + 3] = Alpha[i];
    }
    std::string error;
    if (!EncodePng(pixels, out, true, error))
        throw EImageScriptError("The picture can not be written: " + error);
}

void ScriptDrawImage(TScriptImage& dst, const TScriptImage& src, bool first, int32_t colorValue,
                     const uint8_t color[3], TScriptRect rect, int32_t alfa, int32_t left,
                     int32_t top) {
    // A rectangle that misses src draws nothing. Otherwise colorValue and alfa are clamped to
    // 0..255 before any pixel is touched.
    if (!CutRect(rect, src.Width, src.Height)) return;
    colorValue = std::clamp(colorValue, 0, 255);
    alfa = std::clamp(alfa, 0, 255);
    ForEachPlaced(dst, src, rect, left, top, [&](size_t s, size_t d) {
        const int32_t a = src.HasAlpha() ? src.Alpha[s] : 255;
        // A fully transparent source pixel leaves dst unchanged, even for the first image.
        if (a == 0) return;
        // The exact copy is needed because the blend below weights the source by at most 255 * 255
        // >> 8 = 254. An opaque pixel would otherwise keep a trace of what lay under it.
        if (a == 255 && alfa == 255 && colorValue == 0) {
            for (size_t k = 0; k < 3; ++k) dst.Bgr[d * 3 + k] = src.Bgr[s * 3 + k];
            return;
        }
        // l is the source weight from both alphas. For example, alfa = 255 and a = 128 give l =
        // 127 and m = 128.
        const int32_t l = (alfa * a) >> 8, m = 255 - l;
        for (size_t k = 0; k < 3; ++k) {
            const int32_t sv = src.Bgr[s * 3 + k];
            int32_t t = sv;
            if (colorValue != 0) {
                const int32_t c = color[k];
                // t moves from color toward the source byte as colorValue grows: with color 0, sv
                // = 200 and colorValue = 128, t = 100. A colorValue of 0 skips the tint.
                t = c + ((colorValue * (sv - c)) >> 8);
            }
            // For the first image the tinted byte replaces dst whatever l is, so partly
            // transparent pixels are written at full strength. Later images blend by l and m.
            const int32_t v = first ? t : (m * dst.Bgr[d * 3 + k] + l * t) >> 8;
            dst.Bgr[d * 3 + k] = static_cast<uint8_t>(std::clamp(v, 0, 255));
        }
    });
}

void ScriptMergeAlpha(TScriptImage& dst, const TScriptImage& src, int32_t alfa, bool first,
                      TScriptRect rect, int32_t left, int32_t top) {
    const size_t n = static_cast<size_t>(dst.Width) * static_cast<size_t>(dst.Height);
    // first clears the whole alpha plane, so only the places the first image covers gain opacity.
    if (first)
        dst.Alpha.assign(n, 0);
    else if (!dst.HasAlpha())
        // What was drawn so far was opaque; it stays so under what comes.
        dst.Alpha.assign(n, 255);
    // dst's alpha is set up above even when src has no alpha or rect misses it; nothing is merged
    // in those cases.
    if (!src.HasAlpha() || !CutRect(rect, src.Width, src.Height)) return;
    alfa = std::clamp(alfa, 0, 255);
    ForEachPlaced(dst, src, rect, left, top, [&](size_t s, size_t d) {
        int32_t h = src.Alpha[s];
        // alfa scales the source alpha; for example, 255 with alfa 128 gives 127.
        if (alfa != 255) h = (h * alfa) >> 8;
        uint8_t& g = dst.Alpha[d];
        // Opacities combine as 255 - (255 - g)(255 - h) / 256; g = h = 128 gives 255 - (16129 >>
        // 8) = 192. The test for two zeros keeps them at 0, where the formula alone would give 1.
        g = g == 0 && h == 0 ? 0 : static_cast<uint8_t>(255 - (((255 - g) * (255 - h)) >> 8));
    });
}

void ScriptFlipRows(TScriptImage& image) {
    const auto w = static_cast<size_t>(image.Width);
    // Row i swaps with its mirror row j. The loop stops at the middle, so with an odd height the
    // middle row stays in place.
    for (int32_t i = 0, j = image.Height - 1; i < j; ++i, --j) {
        std::swap_ranges(image.Bgr.begin() + static_cast<ptrdiff_t>(At(image, 0, i) * 3),
                         image.Bgr.begin() + static_cast<ptrdiff_t>((At(image, 0, i) + w) * 3),
                         image.Bgr.begin() + static_cast<ptrdiff_t>(At(image, 0, j) * 3));
        if (image.HasAlpha())
            std::swap_ranges(image.Alpha.begin() + static_cast<ptrdiff_t>(At(image, 0, i)),
                             image.Alpha.begin() + static_cast<ptrdiff_t>(At(image, 0, i) + w),
                             image.Alpha.begin() + static_cast<ptrdiff_t>(At(image, 0, j)));
    }
}

void ScriptFlipColumns(TScriptImage& image) {
    for (int32_t y = 0; y < image.Height; ++y)
        for (int32_t i = 0, j = image.Width - 1; i < j; ++i, --j) {
            // The same mirroring within each row, swapping the three colour bytes and the alpha
            // byte of the pair.
            const size_t a = At(image, i, y), b = At(image, j, y);
            for (size_t k = 0; k < 3; ++k) std::swap(image.Bgr[a * 3 + k], image.Bgr[b * 3 + k]);
            if (image.HasAlpha()) std::swap(image.Alpha[a], image.Alpha[b]);
        }
}

void ScriptHueChange(TScriptImage& image, int32_t hue, int32_t saturation, int32_t lightness) {
    // The test i + 2 < size stops at the last whole triple.
    for (size_t i = 0; i + 2 < image.Bgr.size(); i += 3)
        ChangePixel(&image.Bgr[i], hue, saturation, lightness);
}

void ScriptRotate(TScriptImage& image, int32_t cx, int32_t cy, int32_t angle) {
    // An empty picture is left as it is, because Resample builds its result through Black, which
    // refuses size 0.
    if (image.Width <= 0 || image.Height <= 0) return;
    const double theta = angle * std::numbers::pi / 180;
    const double c = std::cos(theta), s = std::sin(theta);
    // Each destination pixel takes the source position found by turning it about (cx, cy). The
    // size stays the same, and areas that turn in from outside become black, and transparent when
    // there is alpha.
    image = Resample(image, image.Width, image.Height,
                     [&](int32_t j, int32_t i, double& xs, double& ys) {
                         const double x = j, y = i;
                         xs = c * (x - cx) - s * (y - cy) + cx;
                         ys = s * (x - cx) + c * (y - cy) + cy;
                     });
}

void ScriptScale(TScriptImage& image, int32_t width, int32_t height) {
    // The target size is checked against the caps before any work, and an empty source throws
    // instead of being scaled.
    CheckSize(width, height, "ScaleImage");
    if (image.Width <= 0 || image.Height <= 0)
        throw EImageScriptError("ScaleImage: there is no picture to scale");
    // Bilinear sampling is used only when neither axis shrinks. A shrink on either axis, even with
    // growth on the other, goes through ScaleDown.
    if (width >= image.Width && height >= image.Height) {
        const double fx = static_cast<double>(image.Width) / width;
        const double fy = static_cast<double>(image.Height) / height;
        image = Resample(image, width, height, [&](int32_t j, int32_t i, double& xs, double& ys) {
            // fx is the source width divided by the target width. Doubling a 100-pixel row gives
            // fx = 0.5, so destination column 10 samples source position 5.
            xs = j * fx;
            ys = i * fy;
        });
    } else {
        image = ScaleDown(image, width, height);
    }
}

void ScriptCrop(TScriptImage& image, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    // right and bottom are exclusive, so the sizes are right - left and bottom - top. They are
    // taken in int64 so that extreme values cannot overflow.
    if (int64_t{right} - left <= 0 || int64_t{bottom} - top <= 0)
        throw EImageScriptError("CropImage: the size " + std::to_string(int64_t{right} - left) +
                                " x " + std::to_string(int64_t{bottom} - top) + " is empty");
    // Turned into an inclusive rectangle, then cut to the picture; a rectangle partly outside is
    // shrunk, and one wholly outside throws.
    TScriptRect r{left, top, right - 1, bottom - 1};
    if (!CutRect(r, image.Width, image.Height))
        throw EImageScriptError("CropImage: the rectangle lies outside the picture");
    // The cut rectangle lies inside the source, so this size never exceeds the source size and
    // holds at least one pixel.
    TScriptImage out = TScriptImage::Black(r.R - r.L + 1, r.B - r.T + 1);
    if (image.HasAlpha()) out.Alpha.resize(out.Bgr.size() / 3);
    for (int32_t y = 0; y < out.Height; ++y)
        for (int32_t x = 0; x < out.Width; ++x) {
            const size_t s = At(image, r.L + x, r.T + y), d = At(out, x, y);
            for (size_t k = 0; k < 3; ++k) out.Bgr[d * 3 + k] = image.Bgr[s * 3 + k];
            if (image.HasAlpha()) out.Alpha[d] = image.Alpha[s];
        }
    image = std::move(out);
}

void RunImageScript(const std::string& script, TFileFolder& folder, std::string& outputName,
                    TScriptImage& out) {
    // The image starts at 0 x 0. Commands that come before AutoImage or an autosized AddImage find
    // no pixels, and ScaleImage and CropImage throw on it.
    TScriptImage image;
    TScriptRect rect;  // the current rectangle (L, T, R, B)
    bool first = true, autosize = false;
    outputName.clear();
    std::istringstream lines(script);
    std::string line;
    // Each line is tested against every command in turn, so a line that carries several tags runs
    // them all in this fixed order.
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // AutoImage needs '>' on the same line. Without autosize, width and height are required,
        // and a new black picture replaces anything drawn so far.
        if (line.find("<AutoImage ") != std::string::npos && line.find('>') != std::string::npos) {
            outputName = GetAttr(line, "name");
            autosize = SameText(GetAttr(line, "autosize"), "true");
            if (!autosize)
                image = TScriptImage::Black(Required(line, "width"), Required(line, "height"));
        }
        if (line.find("<AddImage ") != std::string::npos && line.find("/>") != std::string::npos) {
            const std::string name = GetAttr(line, "name");
            // Fetch is reached only for names that IndexOf finds, so a missing entry throws with
            // its name.
            TMemoryStream* stream = folder.IndexOf(name) >= 0 ? folder.Fetch(name) : nullptr;
            if (!stream)
                throw EImageScriptError("File " + name + " does not exist in File Folder!");
            TScriptImage source = TScriptImage::FromPng(*stream, name);
            int32_t left = Required(line, "left"), top = Required(line, "top");
            TScriptRect part{0, 0, source.Width - 1, source.Height - 1};
            const std::string srcRect = GetAttr(line, "srcrect");
            // srcrect is four words, left, top, right and bottom, read as an inclusive rectangle
            // since CutRect treats R and B as the last pixel.
            if (!srcRect.empty())
                part = {ScriptInt(GetWord(srcRect, 1)), ScriptInt(GetWord(srcRect, 2)),
                        ScriptInt(GetWord(srcRect, 3)), ScriptInt(GetWord(srcRect, 4))};
            // Only the part that lies in the picture is read.
            if (!CutRect(part, source.Width, source.Height))
                throw EImageScriptError("AddImage: srcrect \"" + srcRect + "\" lies outside " +
                                        name);
            // Remembered as the default for a later CropImage.
            rect = part;
            if (autosize) {
                // Autosize makes the picture exactly the part's size and puts the part at its
                // corner, ignoring left and top. It applies to this one AddImage only.
                image = TScriptImage::Black(part.R - part.L + 1, part.B - part.T + 1);
                left = top = 0;
            }
            const int32_t colorValue = Optional(line, "colorvalue", 0);
            uint8_t color[3] = {255, 255, 255};  // blue, green, red
            const std::string colorText = GetAttr(line, "color");
            // The words are red, green and blue. They are stored reversed to match the blue-first
            // bytes, each clamped to 0..255.
            if (!colorText.empty())
                for (int32_t k = 0; k < 3; ++k)
                    color[2 - k] = static_cast<uint8_t>(
                        std::clamp(ScriptInt(GetWord(colorText, k + 1)), 0, 255));
            const int32_t alfa = Optional(line, "alfa", 255);
            const std::string rotate = GetAttr(line, "Rotate");
            // A rotated source is turned about its own centre and drawn without tint and with full
            // alfa; alfa still reaches the alpha merge below.
            if (!rotate.empty()) {
                ScriptRotate(source, source.Width / 2, source.Height / 2, ScriptInt(rotate));
                ScriptDrawImage(image, source, first, 0, color, part, 255, left, top);
            } else {
                ScriptDrawImage(image, source, first, colorValue, color, part, alfa, left, top);
            }
            // Alpha is merged only for sources that have it, so a script made only of opaque
            // pictures gives a result without alpha.
            if (source.HasAlpha()) ScriptMergeAlpha(image, source, alfa, first, part, left, top);
            first = false;
            autosize = false;
        }
        if (line.find("<FlipImageHorizontal/>") != std::string::npos) ScriptFlipRows(image);
        if (line.find("<FlipImageVertical/>") != std::string::npos) ScriptFlipColumns(image);
        if (line.find("<ImageHueChange ") != std::string::npos &&
            line.find("/>") != std::string::npos)
            ScriptHueChange(image, Optional(line, "hue", 0), Optional(line, "saturation", 0),
                            Optional(line, "lightness", 0));
        if (line.find("<RotateImage ") != std::string::npos && line.find("/>") != std::string::npos)
            ScriptRotate(image, Optional(line, "x", image.Width / 2),
                         Optional(line, "y", image.Height / 2), Optional(line, "angle", 0));
        if (line.find("<ScaleImage ") != std::string::npos && line.find("/>") != std::string::npos)
            ScriptScale(image, Optional(line, "width", image.Width),
                        Optional(line, "height", image.Height));
        if (line.find("<CropImage ") != std::string::npos && line.find("/>") != std::string::npos) {
            // Starts from the last rectangle, so any attribute left out keeps its value.
            TScriptRect r{rect.L, rect.T, rect.R, rect.B};
            const std::string l = GetAttr(line, "left"), t = GetAttr(line, "top");
            const std::string w = GetAttr(line, "width"), h = GetAttr(line, "height");
            if (!l.empty()) r.L = ScriptInt(l);
            if (!t.empty()) r.T = ScriptInt(t);
            if (!w.empty()) {
                const int32_t width = ScriptInt(w);
                if (width <= 0) throw EImageScriptError("CropImage: width " + w + " is empty");
                // width is added to left to give an exclusive right end, as ScriptCrop expects.
                // The int64 sum is capped at INT32_MAX.
                r.R = static_cast<int32_t>(std::min<int64_t>(int64_t{r.L} + width, INT32_MAX));
            }
            if (!h.empty()) {
                const int32_t height = ScriptInt(h);
                if (height <= 0) throw EImageScriptError("CropImage: height " + h + " is empty");
                r.B = static_cast<int32_t>(std::min<int64_t>(int64_t{r.T} + height, INT32_MAX));
            }
            // The crop becomes the current rectangle for any later CropImage.
            rect = r;
            ScriptCrop(image, r.L, r.T, r.R, r.B);
        }
    }
    // Both checks run after the last line. A script that names no output, or never makes a picture
    // (autosize with no AddImage), throws.
    if (outputName.empty()) throw EImageScriptError("The script names no picture (AutoImage)");
    if (image.Width <= 0 || image.Height <= 0)
        throw EImageScriptError("The script " + outputName + " draws no picture");
    out = std::move(image);
}
