#pragma once
// The drawing interface: widgets and fonts reach pictures, rectangles, text and sound only
// through it. The main form implements it on the surface engine, drawing into the frame.
#include <cstdint>
#include <string>

#include "data/KovTypes.h"

// How a widget asks to be blended; every value currently draws like bmNormal.
enum TBlendingMode : uint8_t {
    bmNormal,
    bmAddBlend,
    bmMulBlend,
    bmAvrBlend,
    bmAddBump,
    bmMulBump,
    bmAvrBump,
};

class IKovGraphic {
  public:
    virtual ~IKovGraphic() = default;

    // The picture with its alpha plane at (x, y); srcRect (inclusive) may be none.
    virtual void Draw(const std::string& picture, const std::string& bumpMapPicture,
                      TBlendingMode blendingMode, int32_t x, int32_t y, uint8_t alpha,
                      const TRect* srcRect) = 0;
    virtual void DrawBumpMap(const std::string& picture, const std::string& bumpMapPicture,
                             int32_t x, int32_t y) = 0;
    // A translucent rectangle (right and bottom excluded).
    virtual void DrawRect(const std::string& picture, const TRect& rect, int32_t color,
                          uint8_t alpha, uint8_t flag) = 0;
    // The first count entries of the font engine's glyph list, from the glyph picture.
    virtual void ExtDraw(const std::string& picture, int32_t count) = 0;
    // The picture's shape in one colour.
    virtual void DrawColoredAlpha(const std::string& picture, const std::string& second, int32_t x,
                                  int32_t y, int32_t color, uint8_t alpha) = 0;
    // (0, 0) for an unknown picture.
    virtual void GetPictureSize(int32_t& width, int32_t& height, const std::string& picture) = 0;
    virtual void GetScreenSize(int32_t& width, int32_t& height) = 0;
    virtual void PlaySound(const std::string& sound) = 0;
    // Called after a form has been drawn.
    virtual void PostFormDraw(const std::string& formName) = 0;
    virtual void LowExtDraw(const std::string& picture, const TRect& srcRect,
                            const std::string& second, int32_t x, int32_t y, int32_t color,
                            uint8_t alpha) = 0;
};
