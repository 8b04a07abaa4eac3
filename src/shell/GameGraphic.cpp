// The main form's drawing interface on the surface engine.
#include "shell/GameGraphic.h"

#include "shell/FrameSurfaces.h"
#include "shell/KovGameEngine.h"

// Composes onto kBufer, the frame being built. Colour 0 and flag 0 are passed, where
// DrawColoredAlpha and LowExtDraw pass their colour and flag 1.
void TKovGameGraphic::Draw(const std::string& picture, const std::string&, TBlendingMode, int32_t x,
                           int32_t y, uint8_t alpha, const TRect* srcRect) {
    // SurfEngine exists only from FormCreate until FormDestroy resets it; outside that span every
    // drawing call here returns without drawing.
    if (!engine_.SurfEngine) return;
    // The blit may rewrite the rectangle it is given; the caller's stays as it was.
    TRect copy = srcRect ? *srcRect : TRect{};
    engine_.SurfEngine->DrawWithAlphaChannel(picture, kBufer, x, y, alpha,
                                             srcRect ? &copy : nullptr, 0, 0);
}

// The picture name and the last flag are ignored: the rectangle is filled on kBufer with the given
// colour and alpha.
void TKovGameGraphic::DrawRect(const std::string&, const TRect& rect, int32_t color, uint8_t alpha,
                               uint8_t) {
    if (engine_.SurfEngine) engine_.SurfEngine->DrawRect(kBufer, rect, color, alpha);
}

// Blits the first count character rectangles the font engine laid out into CharsRects, so it needs
// both engines.
void TKovGameGraphic::ExtDraw(const std::string& picture, int32_t count) {
    if (engine_.SurfEngine && engine_.FontEngine)
        engine_.SurfEngine->DrawCharsRects(picture, kBufer, count, engine_.FontEngine->CharsRects);
}

// The second picture is ignored; the whole picture goes to kBufer with the colour and flag 1.
void TKovGameGraphic::DrawColoredAlpha(const std::string& picture, const std::string&, int32_t x,
                                       int32_t y, int32_t color, uint8_t alpha) {
    if (engine_.SurfEngine)
        engine_.SurfEngine->DrawWithAlphaChannel(picture, kBufer, x, y, alpha, nullptr, color, 1);
}

void TKovGameGraphic::GetPictureSize(int32_t& width, int32_t& height, const std::string& picture) {
    const TPoint size = engine_.SurfEngine ? engine_.SurfEngine->GetSurfaceSize(picture) : TPoint{};
    width = size.X;
    height = size.Y;
}

// Both axes fall back together: a screen width of 0 with a height of 600 still reports
// kScreenWidth and kScreenHeight.
void TKovGameGraphic::GetScreenSize(int32_t& width, int32_t& height) {
    // Before the display is attached the logical screen is the one the game is made for.
    const bool attached = engine_.SurfEngine && engine_.SurfEngine->ScreenWidth > 0 &&
                          engine_.SurfEngine->ScreenHeight > 0;
    width = attached ? engine_.SurfEngine->ScreenWidth : kScreenWidth;
    height = attached ? engine_.SurfEngine->ScreenHeight : kScreenHeight;
}

void TKovGameGraphic::PlaySound(const std::string& sound) {
    engine_.PlaySound(sound);
}

void TKovGameGraphic::PostFormDraw(const std::string& formName) {
    engine_.PostFormDraw(formName);
}

// Unlike Draw, a source rectangle is always given, and it is copied for the same reason Draw
// copies it.
void TKovGameGraphic::LowExtDraw(const std::string& picture, const TRect& srcRect,
                                 const std::string&, int32_t x, int32_t y, int32_t color,
                                 uint8_t alpha) {
    if (!engine_.SurfEngine) return;
    TRect copy = srcRect;
    engine_.SurfEngine->DrawWithAlphaChannel(picture, kBufer, x, y, alpha, &copy, color, 1);
}
