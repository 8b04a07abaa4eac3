/*
 * Gives the blit tests pixel layouts and surfaces whose writes can be checked. A TestSurface keeps
 * all pixels in one byte vector, filled first with kGuard. The vector holds kGuardRows extra rows
 * before and after the picture and kGuardBytes extra at the end of each row. View hands blits a
 * TBlitSurface that starts at the first real row and carries a pitch that includes the row guard,
 * so kernels step over it. GuardIntact then finds any byte changed outside the picture. The alpha
 * plane is a separate width by height array, present only when requested.
 */
#pragma once
// Surfaces for the blit tests: pixel rows with a guard band around them (extra bytes at the end
// of each row and whole rows before and after), so that a write outside the surface shows up.
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "render/Blits.h"

struct TestFormat {
    const char* Name;
    int32_t BitCount;
    uint32_t RMask, GMask, BMask;
    // The default screen of 800 by 600 is larger than any test surface, so clipping there only
    // happens when a test passes a smaller size.
    TBlitFormat Format(int32_t screenWidth = 800, int32_t screenHeight = 600) const {
        return TBlitFormat::Make(BitCount, RMask, GMask, BMask, screenWidth, screenHeight);
    }
};

// The display's two modes and two other layouts, which move the bytes the blits must keep.
inline const TestFormat kFormats[] = {
    {"B8G8R8", 32, 0x00FF0000, 0x0000FF00, 0x000000FF},
    {"B5G6R5", 16, 0xF800, 0x07E0, 0x001F},
    {"R8G8B8x", 32, 0x0000FF00, 0x00FF0000, 0xFF000000},
    {"B5G5R5", 16, 0x7C00, 0x03E0, 0x001F},
};

class TestSurface {
  public:
    static constexpr int32_t kGuardBytes = 12;
    static constexpr int32_t kGuardRows = 2;
    static constexpr uint8_t kGuard = 0xA5;

    TestSurface(int32_t width, int32_t height, int32_t bitCount, bool withAlpha)
        : width_(width), height_(height), bpp_(bitCount / 8) {
        // For example, a 10-pixel 32-bit surface has a pitch of 10 * 4 + 12 = 52 bytes.
        pitch_ = width * bpp_ + kGuardBytes;
        pixels_.assign(static_cast<size_t>(pitch_) * (height + 2 * kGuardRows), kGuard);
        if (withAlpha) alpha_.assign(static_cast<size_t>(width) * height, 0);
        // Only each real row's pixel bytes are zeroed; the row-end bytes and the outer rows keep
        // kGuard.
        for (int32_t y = 0; y < height; ++y)
            std::memset(Row(y), 0, static_cast<size_t>(width * bpp_));
    }

    TBlitSurface View() {
        // A surface built without alpha passes nullptr as its alpha plane.
        return {Row(0), pitch_, width_, height_, alpha_.empty() ? nullptr : alpha_.data()};
    }
    uint8_t* Row(int32_t y) {
        // Adding kGuardRows skips the leading guard rows, so row 0 is the first real row.
        return pixels_.data() + static_cast<ptrdiff_t>(y + kGuardRows) * pitch_;
    }
    uint8_t* Pixel(int32_t x, int32_t y) { return Row(y) + x * bpp_; }
    uint32_t Get(int32_t x, int32_t y) {
        uint32_t v = 0;
        // Only bpp bytes are copied into a zeroed value, so the upper two bytes of a 16-bit pixel
        // read as 0.
        std::memcpy(&v, Pixel(x, y), static_cast<size_t>(bpp_));
        return v;
    }
    void Set(int32_t x, int32_t y, uint32_t v) {
        std::memcpy(Pixel(x, y), &v, static_cast<size_t>(bpp_));
    }
    // The alpha plane is row-major with no padding: (x, y) is at y * width + x.
    uint8_t& Alpha(int32_t x, int32_t y) { return alpha_[static_cast<size_t>(y * width_ + x)]; }

    void Randomize(std::mt19937& rng) {
        for (int32_t y = 0; y < height_; ++y)
            for (int32_t i = 0; i < width_ * bpp_; ++i) Row(y)[i] = static_cast<uint8_t>(rng());
    }
    // Alpha bytes drawn from a mix: mostly 0 and 255 in runs, some in between.
    void RandomAlpha(std::mt19937& rng) {
        // One mix is chosen per call and used for the whole plane: any byte, mostly 255, mostly 0
        // with some 0 to 2 values, or thirds of 0, 255 and any byte.
        int kind = static_cast<int>(rng() % 4);
        for (uint8_t& a : alpha_) {
            uint32_t r = rng() % 100;
            if (kind == 0)
                a = static_cast<uint8_t>(rng());
            else if (kind == 1)
                a = r < 80 ? 255 : r < 95 ? 0 : static_cast<uint8_t>(rng());
            else if (kind == 2)
                a = r < 50 ? 0 : r < 60 ? static_cast<uint8_t>(rng() % 3) : 255;
            else
                a = static_cast<uint8_t>(r < 33 ? 0 : r < 66 ? 255 : rng());
        }
    }
    bool GuardIntact() const {
        for (int32_t y = 0; y < height_ + 2 * kGuardRows; ++y)
            for (int32_t i = 0; i < pitch_; ++i) {
                // A byte counts as picture only in a real row and within the first width * bpp
                // bytes; everything else must still hold kGuard.
                bool inside = y >= kGuardRows && y < height_ + kGuardRows && i < width_ * bpp_;
                if (!inside && pixels_[static_cast<size_t>(y * pitch_ + i)] != kGuard) return false;
            }
        return true;
    }
    const std::vector<uint8_t>& Bytes() const { return pixels_; }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }

  private:
    int32_t width_, height_, bpp_, pitch_;
    std::vector<uint8_t> pixels_;
    std::vector<uint8_t> alpha_;
};
