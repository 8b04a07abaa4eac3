#pragma once
// The drawing interface for tests, benchmarks and fuzz targets. It draws nothing by itself; a test
// says what it should know and do:
//   - the screen's size (the logical 800 x 600 pixels unless set) and the pictures' sizes (Sizes,
//     or SizeOf for every name; an unknown picture is 0 x 0),
//   - what Draw and ExtDraw (the font engine's glyph list) do besides (OnDraw, OnExtDraw;
//     DrawingGlyphs blits the glyphs as the main form does),
//   - whether it records every call as a line of text (Record; Calls, Sounds, Posts).
// Drawn counts the pictures drawn and the glyphs handed over, for benchmarks.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "render/KovFontEngine.h"
#include "render/KovGraphic.h"
#include "render/SurfEngine.h"

class TFakeGraphic : public IKovGraphic {
  public:
    int32_t ScreenWidth = 800, ScreenHeight = 600;
    std::map<std::string, std::pair<int32_t, int32_t>> Sizes;  // picture -> width, height
    std::function<std::pair<int32_t, int32_t>(const std::string& picture)> SizeOf;
    std::function<void(const std::string& picture, int32_t x, int32_t y, const TRect* srcRect)>
        OnDraw;
    std::function<void(const std::string& picture, int32_t count)> OnExtDraw;
    bool Record = false;
    std::vector<std::string> Calls;   // every drawing call, in order
    std::vector<std::string> Sounds;  // PlaySound
    std::vector<std::string> Posts;   // PostFormDraw
    int64_t Drawn = 0;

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

    void Draw(const std::string& picture, const std::string&, TBlendingMode, int32_t x, int32_t y,
              uint8_t alpha, const TRect* srcRect) override {
        ++Drawn;
        if (OnDraw) OnDraw(picture, x, y, srcRect);
        if (!Record) return;
        std::string call = "Draw " + picture + " " + std::to_string(x) + "," + std::to_string(y);
        if (alpha != 255) call += " alpha " + std::to_string(alpha);
        if (srcRect)
            call += " from " + std::to_string(srcRect->Left) + "," + std::to_string(srcRect->Top) +
                    "-" + std::to_string(srcRect->Right) + "," + std::to_string(srcRect->Bottom);
        Calls.push_back(call);
    }
    void DrawBumpMap(const std::string&, const std::string&, int32_t, int32_t) override {}
    void DrawRect(const std::string&, const TRect&, int32_t, uint8_t, uint8_t) override {
        if (Record) Calls.push_back("DrawRect");
    }
    void ExtDraw(const std::string& picture, int32_t count) override {
        Drawn += count;
        if (OnExtDraw) OnExtDraw(picture, count);
        if (Record) Calls.push_back("Text " + picture + " " + std::to_string(count));
    }
    void DrawColoredAlpha(const std::string& picture, const std::string&, int32_t, int32_t, int32_t,
                          uint8_t) override {
        if (Record) Calls.push_back("DrawColoredAlpha " + picture);
    }
    void GetPictureSize(int32_t& width, int32_t& height, const std::string& picture) override {
        std::pair<int32_t, int32_t> size{0, 0};
        if (SizeOf) {
            size = SizeOf(picture);
        } else if (auto it = Sizes.find(picture); it != Sizes.end()) {
            size = it->second;
        }
        width = size.first;
        height = size.second;
    }
    void GetScreenSize(int32_t& width, int32_t& height) override {
        width = ScreenWidth;
        height = ScreenHeight;
    }
    void PlaySound(const std::string& sound) override {
        if (Record) Sounds.push_back(sound);
    }
    void PostFormDraw(const std::string& formName) override {
        if (Record) Posts.push_back(formName);
    }
    void LowExtDraw(const std::string&, const TRect&, const std::string&, int32_t, int32_t, int32_t,
                    uint8_t) override {}
};
