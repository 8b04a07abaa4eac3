#pragma once
// The image store: named surfaces in the display's pixel format, each a plain memory block.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/KovTypes.h"

struct TSurface {
    std::string Name;         // compared exactly
    std::string FileName;     // where the picture came from; empty for blank surfaces
    int32_t AlphaWidth = -1;  // Width when the surface has an alpha plane, -1 otherwise
    int32_t Width = 0, Height = 0;
    uint8_t* Alpha = nullptr;  // Width x Height opacity bytes, or none
    uint8_t* Bits = nullptr;   // first pixel row; valid for the surface's life
    int32_t Pitch = 0;         // bytes from one row to the next
    // Owners of the two blocks above; moving a TSurface keeps Bits and Alpha valid.
    std::unique_ptr<uint8_t[]> PixelBlock;
    std::unique_ptr<uint8_t[]> AlphaBlock;
};

class TSurfEngine {
  public:
    // Pixel format of the display.
    int32_t BitCount = 0;
    uint32_t RMask = 0, GMask = 0, BMask = 0;
    int32_t RShift = 0, GShift = 0, BShift = 0;
    int32_t RBits = 0, GBits = 0, BBits = 0;
    std::string FormatName;
    int32_t ScreenWidth = 0, ScreenHeight = 0;
    std::function<void(int32_t)> Progress;

    // Stores the screen size and derives shifts, channel widths and FormatName from the masks.
    void AttachDisplay(int32_t bitCount, uint32_t rMask, uint32_t gMask, uint32_t bMask,
                       int32_t width, int32_t height);

    int32_t FindSurface(const std::string& name) const;
    TSurface* GetSurface(const std::string& name);
    const TSurface* GetSurface(const std::string& name) const;
    TPoint GetSurfaceSize(const std::string& name) const;
    bool AddEmptySurface(const std::string& name, int32_t width, int32_t height);
    void DeleteSurface(const std::string& name);
    void FillSurface(const std::string& name, uint8_t value);
    // Copies src's rectangle (right and bottom excluded) to the same place in dst; a rectangle
    // that leaves either surface is skipped.
    void CopyRect(const std::string& src, const std::string& dst, const TRect& rect);
    size_t SurfaceCount() const { return surfaces_.size(); }

    // Writes a surface as an RGB PNG (what a screenshot shows). Throws on failure.
    void SaveSurfaceAsPng(const std::string& name, const std::string& fileName) const;

  private:
    std::vector<std::unique_ptr<TSurface>> surfaces_;
};
