#include "data/JpegPNG.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace {
bool SavePng(const std::string& fileName, int32_t width, int32_t height, const uint8_t* pixels,
             png_uint_32 format, std::string& error) {
    if (width <= 0 || height <= 0 || !pixels) {
        error = "Empty picture for " + fileName;
        return false;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = format;
    // Written beside the target and renamed, so a reader never sees half a picture.
    std::string temp = fileName + ".tmp";
    if (!png_image_write_to_file(&image, temp.c_str(), 0, pixels, 0, nullptr)) {
        error = "Can not write " + fileName + ": " + image.message;
        std::remove(temp.c_str());
        return false;
    }
    if (std::rename(temp.c_str(), fileName.c_str()) != 0) {
        error = "Can not write " + fileName;
        std::remove(temp.c_str());
        return false;
    }
    return true;
}
}  // namespace

bool SavePngRgb(const std::string& fileName, int32_t width, int32_t height, const uint8_t* rgb,
                std::string& error) {
    return SavePng(fileName, width, height, rgb, PNG_FORMAT_RGB, error);
}

bool SavePngRgba(const std::string& fileName, int32_t width, int32_t height, const uint8_t* rgba,
                 std::string& error) {
    return SavePng(fileName, width, height, rgba, PNG_FORMAT_RGBA, error);
}
