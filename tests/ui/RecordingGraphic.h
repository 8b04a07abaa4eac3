#pragma once
// A drawing interface for the widget tests: it draws nothing, knows the sizes of the pictures it
// is told about, and records every call as a line of text (the shared fake of tests/support
// records nothing).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "render/KovGraphic.h"

class TRecordingGraphic : public IKovGraphic {
  public:
    std::map<std::string, std::pair<int32_t, int32_t>> Sizes;  // picture -> width, height
    int32_t ScreenWidth = 800, ScreenHeight = 600;
    std::vector<std::string> Calls;   // every drawing call, in order
    std::vector<std::string> Sounds;  // PlaySound
    std::vector<std::string> Posts;   // PostFormDraw

    void Draw(const std::string& picture, const std::string&, TBlendingMode, int32_t x, int32_t y,
              uint8_t alpha, const TRect* srcRect) override {
        std::string call = "Draw " + picture + " " + std::to_string(x) + "," + std::to_string(y);
        if (alpha != 255) call += " alpha " + std::to_string(alpha);
        if (srcRect)
            call += " from " + std::to_string(srcRect->Left) + "," + std::to_string(srcRect->Top) +
                    "-" + std::to_string(srcRect->Right) + "," + std::to_string(srcRect->Bottom);
        Calls.push_back(call);
    }
    void DrawBumpMap(const std::string&, const std::string&, int32_t, int32_t) override {}
    void DrawRect(const std::string&, const TRect&, int32_t, uint8_t, uint8_t) override {
        Calls.push_back("DrawRect");
    }
    void ExtDraw(const std::string& picture, int32_t count) override {
        Calls.push_back("Text " + picture + " " + std::to_string(count));
    }
    void DrawColoredAlpha(const std::string& picture, const std::string&, int32_t, int32_t, int32_t,
                          uint8_t) override {
        Calls.push_back("DrawColoredAlpha " + picture);
    }
    void GetPictureSize(int32_t& width, int32_t& height, const std::string& picture) override {
        auto it = Sizes.find(picture);
        width = it == Sizes.end() ? 0 : it->second.first;
        height = it == Sizes.end() ? 0 : it->second.second;
    }
    void GetScreenSize(int32_t& width, int32_t& height) override {
        width = ScreenWidth;
        height = ScreenHeight;
    }
    void PlaySound(const std::string& sound) override { Sounds.push_back(sound); }
    void PostFormDraw(const std::string& formName) override { Posts.push_back(formName); }
    void LowExtDraw(const std::string&, const TRect&, const std::string&, int32_t, int32_t, int32_t,
                    uint8_t) override {}
};
