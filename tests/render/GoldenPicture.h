#pragma once
// A stored golden picture read back as 8-bit RGB rows, for comparing a drawn picture with it
// pixel by pixel.
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

struct TRgbPicture {
    uint32_t Width = 0, Height = 0;
    std::vector<uint8_t> Pixels;
};

inline bool ReadRgbPng(const std::string& path, TRgbPicture& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    out.Width = image.width;
    out.Height = image.height;
    out.Pixels.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, out.Pixels.data(), 0, nullptr) != 0;
}
