#pragma once
// Small pictures for the converter, script and archive build tests.
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/JpegPNG.h"
#include "data/MemoryStream.h"

// The largest difference of a colour byte after a trip through JPEG at quality 90; the game's own
// pictures, with sharp coloured outlines, stay within it too (the end-to-end test compares them).
inline constexpr int32_t kJpegColourBound = 64;

// A smooth picture of 3 (RGB) or 4 (RGBA) channels with every alpha level somewhere.
inline TImagePixels TestPicture(int32_t width, int32_t height, int32_t channels) {
    TImagePixels p;
    p.Width = width;
    p.Height = height;
    p.Channels = channels;
    p.ColorType = channels == 4 ? 6 : 2;
    p.Pixels.resize(static_cast<size_t>(width) * height * channels);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* px = &p.Pixels[(static_cast<size_t>(y) * width + x) * channels];
            px[0] = static_cast<uint8_t>(40 + x * 150 / std::max(1, width - 1));
            px[1] = static_cast<uint8_t>(200 - y * 120 / std::max(1, height - 1));
            px[2] = static_cast<uint8_t>(90 + (x + y) * 60 / std::max(1, width + height - 2));
            if (channels == 4) px[3] = static_cast<uint8_t>((x * 37 + y * 101) % 256);
        }
    return p;
}

// An RGBA picture written with a PNG format of libpng's simplified interface (grey formats take
// the red byte as their level and alpha from the fourth byte; the 16-bit linear grey stores the
// level times 257, which the game's decoder scales back to the level).
inline TMemoryStream WritePng(const TImagePixels& picture, png_uint_32 format) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.Width);
    image.height = static_cast<png_uint_32>(picture.Height);
    image.format = format;
    const size_t n = static_cast<size_t>(picture.Width) * picture.Height;
    const size_t in = static_cast<size_t>(picture.Channels);
    const size_t out = PNG_IMAGE_SAMPLE_CHANNELS(format);
    std::vector<uint16_t> wide;
    std::vector<uint8_t> bytes;
    auto sample = [&](size_t i, size_t k) -> uint8_t {
        if (out < 3) {
            // Grey: the level; grey with alpha: level then alpha.
            if (k == 0) return picture.Pixels[i * in];
            return in == 4 ? picture.Pixels[i * in + 3] : 255;
        }
        if (k < 3) return picture.Pixels[i * in + k];
        return in == 4 ? picture.Pixels[i * in + 3] : 255;
    };
    const void* buffer;
    if (format & PNG_FORMAT_FLAG_LINEAR) {
        wide.resize(n * out);
        for (size_t i = 0; i < n; ++i)
            for (size_t k = 0; k < out; ++k) wide[i * out + k] = sample(i, k) * 257;
        buffer = wide.data();
    } else {
        bytes.resize(n * out);
        for (size_t i = 0; i < n; ++i)
            for (size_t k = 0; k < out; ++k) bytes[i * out + k] = sample(i, k);
        buffer = bytes.data();
    }
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, buffer, 0, nullptr);
    TMemoryStream stream;
    stream.SetSize(size);
    if (!png_image_write_to_memory(&image, stream.Memory(), &size, 0, buffer, 0, nullptr))
        std::abort();
    stream.SetSize(size);
    return stream;
}

// The largest difference of a colour byte between two pictures of one size.
inline int32_t MaxColourError(const TImagePixels& a, const TImagePixels& b) {
    int32_t worst = 0;
    const size_t n = static_cast<size_t>(a.Width) * a.Height;
    for (size_t i = 0; i < n; ++i)
        for (size_t k = 0; k < 3; ++k)
            worst = std::max(worst,
                             std::abs(a.Pixels[i * a.Channels + k] - b.Pixels[i * b.Channels + k]));
    return worst;
}
