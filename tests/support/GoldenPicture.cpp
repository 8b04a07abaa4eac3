/*
 * Compares a drawn PNG with a stored one through libpng's simplified API, decoding both to 8-bit
 * RGB so that only colours are compared. ExpectGoldenPicture may first overwrite the stored
 * picture, then reads both pictures. It stops fatally on a missing or unreadable file or a size
 * mismatch. On differences it writes a marked copy of the stored picture beside the shot.
 */
#include "support/GoldenPicture.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

bool ReadRgbPng(const std::string& path, TRgbPicture& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // The format is set after begin_read so that libpng converts whatever the file holds to 3-byte
    // RGB, and PNG_IMAGE_SIZE then gives width * height * 3.
    image.format = PNG_FORMAT_RGB;
    out.Width = image.width;
    out.Height = image.height;
    out.Pixels.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, out.Pixels.data(), 0, nullptr) != 0;
}

namespace {

bool WriteRgbPng(const std::string& path, const TRgbPicture& picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = picture.Width;
    image.height = picture.Height;
    image.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&image, path.c_str(), 0, picture.Pixels.data(), 0, nullptr) != 0;
}

}  // namespace

void ExpectGoldenPicture(const std::string& shot, const std::string& golden) {
    // Only the variable's presence is tested, so even an empty value switches to updating.
    if (std::getenv("ZV_UPDATE_GOLDEN")) {
        std::filesystem::create_directories(std::filesystem::path(golden).parent_path());
        std::filesystem::copy_file(shot, golden, std::filesystem::copy_options::overwrite_existing);
    }
    TRgbPicture want, got;
    ASSERT_TRUE(ReadRgbPng(golden, want)) << golden << " is missing: run with ZV_UPDATE_GOLDEN=1";
    ASSERT_TRUE(ReadRgbPng(shot, got)) << shot << " cannot be read";
    ASSERT_EQ(got.Width, want.Width) << shot << " and " << golden << " differ in width";
    ASSERT_EQ(got.Height, want.Height) << shot << " and " << golden << " differ in height";
    size_t differing = 0;
    // The box starts inverted (left = width, right = 0), so the first differing pixel sets all
    // four sides.
    uint32_t left = got.Width, top = got.Height, right = 0, bottom = 0;
    TRgbPicture diff = want;
    for (uint32_t y = 0; y < got.Height; ++y)
        for (uint32_t x = 0; x < got.Width; ++x) {
            const size_t at = (size_t{y} * got.Width + x) * 3;
            uint8_t* mark = &diff.Pixels[at];
            // Matching pixels are dimmed to a quarter, so 90 becomes 22 and the red marks stand
            // out.
            if (std::equal(&got.Pixels[at], &got.Pixels[at] + 3, &want.Pixels[at])) {
                for (int k = 0; k < 3; ++k) mark[k] = static_cast<uint8_t>(mark[k] / 4);
                continue;
            }
            ++differing;
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x);
            bottom = std::max(bottom, y);
            mark[0] = 255;
            mark[1] = mark[2] = 0;
        }
    if (differing == 0) return;
    const std::string diffName = shot + ".diff.png";
    const bool written = WriteRgbPng(diffName, diff);
    ADD_FAILURE() << shot << " differs from " << golden << " in " << differing << " pixels within ("
                  << left << ", " << top << ")-(" << right << ", " << bottom << ") inclusive; "
                  << (written ? "the differing pixels are red in " + diffName
                              : "no difference picture could be written to " + diffName)
                  << " (after a deliberate change: ZV_UPDATE_GOLDEN=1, then look)";
}
