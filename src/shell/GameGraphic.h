#pragma once
// The main form's drawing interface: what fonts and widgets draw goes through it onto the frame
// being composed ("MemoryBufer"), with the surface engine's blits; sounds go to the game's sound
// player, and the end of each form's drawing to the form's hook (the title's effects).
#include <string>

#include "render/KovGraphic.h"

class TKovGameEngine;

class TKovGameGraphic : public IKovGraphic {
  public:
    explicit TKovGameGraphic(TKovGameEngine& engine) : engine_(engine) {}

    // The bump map picture and the blending mode are not used: every mode draws as bmNormal.
    void Draw(const std::string& picture, const std::string& bumpMapPicture,
              TBlendingMode blendingMode, int32_t x, int32_t y, uint8_t alpha,
              const TRect* srcRect) override;
    // The game makes no bump map, so there is nothing to write into.
    void DrawBumpMap(const std::string&, const std::string&, int32_t, int32_t) override {}
    void DrawRect(const std::string& picture, const TRect& rect, int32_t color, uint8_t alpha,
                  uint8_t flag) override;
    void ExtDraw(const std::string& picture, int32_t count) override;
    void DrawColoredAlpha(const std::string& picture, const std::string& second, int32_t x,
                          int32_t y, int32_t color, uint8_t alpha) override;
    void GetPictureSize(int32_t& width, int32_t& height, const std::string& picture) override;
    void GetScreenSize(int32_t& width, int32_t& height) override;
    void PlaySound(const std::string& sound) override;
    void PostFormDraw(const std::string& formName) override;
    void LowExtDraw(const std::string& picture, const TRect& srcRect, const std::string& second,
                    int32_t x, int32_t y, int32_t color, uint8_t alpha) override;

  private:
    TKovGameEngine& engine_;
};
