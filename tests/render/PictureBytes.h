/*
 * Encodes pictures for the loader tests entirely in memory. TestPattern fills a TTestPicture's
 * RGBA bytes, and both encoders read it pixel by pixel through At. MakePng writes it through
 * libpng into a byte vector, in the colour type, depth, interlacing and tRNS chosen by
 * TPngOptions. MakeJpeg writes only its RGB part through libjpeg's memory destination, so alpha is
 * dropped. cstdio stays above jpeglib.h, which uses FILE without including it.
 */
#pragma once
// Pictures made in memory for the loader tests: PNGs of any colour type, depth and interlacing,
// and JPEGs, from 8-bit RGBA pixels.
// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on
#include <png.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

struct TTestPicture {
    int32_t Width = 0, Height = 0;
    std::vector<uint8_t> Rgba;  // rows of Width pixels, 4 bytes each

    // No bounds check is made: x must lie in 0..Width - 1 and y in 0..Height - 1. The size_t cast
    // keeps y * Width from overflowing int.
    const uint8_t* At(int32_t x, int32_t y) const {
        return Rgba.data() + (static_cast<size_t>(y) * Width + x) * 4;
    }
};

// A picture whose every pixel differs from its neighbours, with alpha running across.
inline TTestPicture TestPattern(int32_t width, int32_t height) {
    // Each channel wraps modulo 256 through the cast. For width 4, pixel (1, 0) is (37, 5, 242,
    // 85). At width 1 the divisor is 1, so the single column gets alpha 0.
    TTestPicture p{width, height, {}};
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            p.Rgba.push_back(static_cast<uint8_t>(x * 37 + y * 11));
            p.Rgba.push_back(static_cast<uint8_t>(x * 5 + y * 71));
            p.Rgba.push_back(static_cast<uint8_t>(255 - x * 13 - y * 3));
            p.Rgba.push_back(static_cast<uint8_t>((x * 255) / (width > 1 ? width - 1 : 1)));
        }
    return p;
}

struct TPngOptions {
    int ColorType = PNG_COLOR_TYPE_RGB_ALPHA;  // RGB, RGB_ALPHA, GRAY, GRAY_ALPHA, PALETTE
    int Depth = 8;                             // 8 or 16 (palette: 8)
    bool Interlaced = false;
    bool Transparency = false;  // a tRNS chunk: palette entry 0 / colour of pixel (0, 0) clear
};

inline std::vector<uint8_t> MakePng(const TTestPicture& p, const TPngOptions& o = {}) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng jumps back here on any later error. Both structs are then freed and the failure
    // becomes an exception, so a half-written out is never returned.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("MakePng failed");
    }
    // Each piece of output libpng produces is appended to out, reached through the io pointer; no
    // flush function is needed for a vector.
    png_set_write_fn(
        png, &out,
        [](png_structp s, png_bytep data, size_t n) {
            auto* v = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(s));
            v->insert(v->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, p.Width, p.Height, o.Depth, o.ColorType,
                 o.Interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    if (o.ColorType == PNG_COLOR_TYPE_PALETTE) {
        // Palette entry i is the colour of pixel i (pictures of at most 256 pixels).
        for (size_t i = 0; i < p.Rgba.size() / 4; ++i)
            palette.push_back({p.Rgba[i * 4], p.Rgba[i * 4 + 1], p.Rgba[i * 4 + 2]});
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    }
    png_byte clear = 0;
    png_color_16 clearColour{};
    // In the palette case, one alpha entry of 0 makes index 0, the colour of pixel (0, 0),
    // transparent. Otherwise the colour of pixel (0, 0) is the transparent one, with red standing
    // for grey.
    if (o.Transparency) {
        if (o.ColorType == PNG_COLOR_TYPE_PALETTE) {
            png_set_tRNS(png, info, &clear, 1, nullptr);
        } else {
            clearColour.red = p.Rgba[0];
            clearColour.green = p.Rgba[1];
            clearColour.blue = p.Rgba[2];
            clearColour.gray = p.Rgba[0];
            png_set_tRNS(png, info, nullptr, 0, &clearColour);
        }
    }
    png_write_info(png, info);
    // Palette indices and grey both take one sample per pixel.
    const int channels = o.ColorType == PNG_COLOR_TYPE_RGB_ALPHA    ? 4
                         : o.ColorType == PNG_COLOR_TYPE_RGB        ? 3
                         : o.ColorType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                    : 1;
    const int bytes = o.Depth / 8;
    std::vector<std::vector<uint8_t>> rows(static_cast<size_t>(p.Height));
    for (int32_t y = 0; y < p.Height; ++y) {
        std::vector<uint8_t>& row = rows[static_cast<size_t>(y)];
        for (int32_t x = 0; x < p.Width; ++x) {
            const uint8_t* c = p.At(x, y);
            uint8_t values[4];
            int n = 0;
            // Palette is tested first because PNG_COLOR_TYPE_PALETTE also carries
            // PNG_COLOR_MASK_COLOR. The index y * Width + x matches the palette built above.
            if (o.ColorType == PNG_COLOR_TYPE_PALETTE) {
                values[n++] = static_cast<uint8_t>(y * p.Width + x);
            } else if (o.ColorType & PNG_COLOR_MASK_COLOR) {
                values[n++] = c[0];
                values[n++] = c[1];
                values[n++] = c[2];
            } else {
                // Grey pictures take the red channel.
                values[n++] = c[0];
            }
            if (o.ColorType & PNG_COLOR_MASK_ALPHA) values[n++] = c[3];
            // At 16 bits each value is written twice, high byte first, so 200 becomes 0xC8C8.
            for (int i = 0; i < channels; ++i) {
                // A 16-bit sample v * 257 scales back to exactly v.
                if (bytes == 2) row.push_back(values[i]);
                row.push_back(values[i]);
            }
        }
    }
    std::vector<png_bytep> pointers;
    for (auto& row : rows) pointers.push_back(row.data());
    // png_write_image writes every row and, for Adam7, runs the interlace passes itself.
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// quality is libjpeg's 0..100 scale. Passing TRUE keeps the quantization tables within baseline
// values.
inline std::vector<uint8_t> MakeJpeg(const TTestPicture& p, int quality = 95) {
    jpeg_compress_struct info{};
    jpeg_error_mgr err{};
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates and grows buffer itself and sets buffer and size once compression
    // finishes. That is why out is copied only after jpeg_finish_compress, and buffer is freed
    // with free afterwards.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(p.Width);
    info.image_height = static_cast<JDIMENSION>(p.Height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(p.Width) * 3);
    // Each jpeg_write_scanlines call advances next_scanline by the one row given, so the loop ends
    // after the last row.
    while (info.next_scanline < info.image_height) {
        for (int32_t x = 0; x < p.Width; ++x)
            for (int c = 0; c < 3; ++c)
                row[static_cast<size_t>(x) * 3 + c] =
                    p.At(x, static_cast<int32_t>(info.next_scanline))[c];
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&info, &r, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}
