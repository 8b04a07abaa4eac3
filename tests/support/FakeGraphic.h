#pragma once
// The drawing interface for tests, benchmarks and fuzz targets: every call does nothing unless
// the test says what ExtDraw (the font engine's glyph list) should do, and the screen has the
// logical 800 x 600 pixels unless set otherwise.
#include <cstdint>
#include <functional>
#include <string>

#include "render/KovFontEngine.h"
#include "render/KovGraphic.h"
#include "render/SurfEngine.h"

class TFakeGraphic : public IKovGraphic {
  public:
    // Called with the glyph picture and the count of the font engine's glyph list entries.
    std::function<void(const std::string& picture, int32_t count)> OnExtDraw;
    int32_t ScreenWidth = 800, ScreenHeight = 600;

    // A fake that blits the glyph list as the main form does: from the glyph picture onto the
    // surface target of the surface engine.
    static TFakeGraphic DrawingGlyphs(TSurfEngine& surfaces, TKovFontEngine& fonts,
                                      std::string target) {
        TFakeGraphic graphic;
        graphic.OnExtDraw = [&surfaces, &fonts, target](const std::string& picture, int32_t count) {
            surfaces.DrawCharsRects(picture, target, count, fonts.CharsRects);
        };
        return graphic;
    }

    void ExtDraw(const std::string& picture, int32_t count) override {
        if (OnExtDraw) OnExtDraw(picture, count);
    }
    void Draw(const std::string&, const std::string&, TBlendingMode, int32_t, int32_t, uint8_t,
              const TRect*) override {}
    void DrawBumpMap(const std::string&, const std::string&, int32_t, int32_t) override {}
    void DrawRect(const std::string&, const TRect&, int32_t, uint8_t, uint8_t) override {}
    void DrawColoredAlpha(const std::string&, const std::string&, int32_t, int32_t, int32_t,
                          uint8_t) override {}
    void GetPictureSize(int32_t& w, int32_t& h, const std::string&) override { w = h = 0; }
    void GetScreenSize(int32_t& w, int32_t& h) override {
        w = ScreenWidth;
        h = ScreenHeight;
    }
    void PlaySound(const std::string&) override {}
    void PostFormDraw(const std::string&) override {}
    void LowExtDraw(const std::string&, const TRect&, const std::string&, int32_t, int32_t, int32_t,
                    uint8_t) override {}
};
