#pragma once
// Image file helpers on libpng and libjpeg.
#include <cstdint>
#include <string>

// Writes width x height RGB pixels (3 bytes each, rows packed) as a PNG file.
// False with a reason in error on failure.
bool SavePngRgb(const std::string& fileName, int32_t width, int32_t height, const uint8_t* rgb,
                std::string& error);
// The same for RGBA pixels (4 bytes each, not premultiplied).
bool SavePngRgba(const std::string& fileName, int32_t width, int32_t height, const uint8_t* rgba,
                 std::string& error);
