// The effect view of the harness: the script command "effect NAME X Y" starts the archive's effect
// file NAME as a screen effect at (X, Y), and every frame draws its particles over what the frame
// shows, so that a script of waits and screenshots films it. The drawing is the view's own, a
// particle's picture (or strip frame) at its position with its alpha, tint and additive mode, laid
// over the finished frame like the pointer; text entries are not drawn here.
#include <algorithm>
#include <cmath>

#include "data/KovLog.h"
#include "fx/PiecewiseFunc.h"
#include "shell/FrameSurfaces.h"
#include "shell/KovGameEngine.h"

namespace {
// A value rounded to the nearest and cut to a range: effect values may be anything.
int32_t RoundClamped(double v, int32_t lo, int32_t hi) {
    if (!(v >= lo)) return lo;  // NaN too
    if (v > hi) return hi;
    return static_cast<int32_t>(std::lrint(v));
}

// The picture's frame for a particle: a whole picture, a strip of frames side by side, or rows of
// "FramePerLine" frames. Inclusive, as the alpha blit takes it.
TRect FrameRect(TPoint size, int32_t frames, int32_t frame, int32_t perLine) {
    if (frames < 2) return {0, 0, size.X - 1, size.Y - 1};
    frame = std::clamp(frame, 0, frames - 1);
    if (perLine < 1) perLine = frames;
    int32_t rows = frames / perLine + (frames % perLine != 0 ? 1 : 0);
    int32_t w = size.X / perLine, h = size.Y / rows;
    int32_t column = frame % perLine, row = frame / perLine;
    return {column * w, row * h, (column + 1) * w - 1, (row + 1) * h - 1};
}
}  // namespace

void TKovGameEngine::ScriptEffect(const std::string& name, int32_t x, int32_t y) {
    try {
        CreateKovEffectFromFile(Game.ScreenEffects, kEffectViewName, name, x, y, -1, "", false,
                                nullptr, false, "", -1, false, 0);
        TPartEffect& entry = Game.ScreenEffects.back();
        // A glide effect waits for the game's path: it glides in as a piece into the stack does.
        auto* path = dynamic_cast<TKovPiecewiseFunc*>(
            entry.Effect->Function(entry.Effect->IndexOfFunction("FContour")));
        if (path && path->Pieces.empty())
            SetEffectPath(entry, "Set Linear; Set Timing 0.3; Path (200,-184) (0,0); Ending Stop;");
        entry.Active = 1;
        entry.Effect->Init();
    } catch (const std::exception& e) {
        // The failed entry draws nothing; the chain of messages is in the log already.
        WriteLog("Script: can not start the effect " + name + ": " + e.what());
    }
}

void TKovGameEngine::DrawEffectView() {
    if (!SurfEngine || !SurfEngine->GetSurface(kShown)) return;
    const std::string target = kShown;
    // Last frame's particles are covered again with the frame's own picture.
    if (const auto last = Drawn.EffectView.Last()) {
        SurfEngine->CopyRect(kBufer, target, *last);
        Drawn.EffectView.Nothing(RedrawRects);
    }
    TRect box{kScreenWidth, kScreenHeight, 0, 0};
    for (const TPartEffect& entry : Game.ScreenEffects) {
        if (entry.Name != kEffectViewName || !entry.Active || !entry.Effect || entry.IsText)
            continue;
        const TKovParticleEffect& effect = *entry.Effect;
        if (static_cast<int32_t>(FrameNow - effect.StartTime()) < 0) continue;
        for (int32_t s = 0; s < effect.SystemCount(); ++s) {
            const TKovParticleSystem& system = *effect.System(s);
            const std::string& picture = entry.Picture.empty() ? system.Resource : entry.Picture;
            TPoint size = SurfEngine->GetSurfaceSize(picture);
            if (size.X <= 0 || size.Y <= 0) continue;
            for (const auto& p : system.Particles()) {
                int32_t perLine = -1;
                int32_t perLineIndex = p->IndexOfParam("FramePerLine");
                if (perLineIndex >= 0) perLine = RoundClamped(p->Value(perLineIndex).X, 0, 4096);
                TRect frame = FrameRect(size, system.FrameCount, p->Frame(), perLine);
                int32_t w = frame.Right - frame.Left + 1, h = frame.Bottom - frame.Top + 1;
                TVector3 at = p->Position();
                int32_t x = RoundClamped(at.X, -100000, 100000) + entry.X - w / 2;
                int32_t y = RoundClamped(at.Y, -100000, 100000) + entry.Y - h / 2;
                TRect area{std::max(x, 0), std::max(y, 0), std::min(x + w, kScreenWidth),
                           std::min(y + h, kScreenHeight)};
                if (area.Right <= area.Left || area.Bottom <= area.Top) continue;
                auto alpha = static_cast<uint8_t>(RoundClamped(p->Alpha() * 255.0, 0, 255));
                TVector3 c = p->Color();
                int32_t color = RoundClamped(c.X, 0, 255) | RoundClamped(c.Y, 0, 255) << 8 |
                                RoundClamped(c.Z, 0, 255) << 16;
                double tint = p->ColorValue();
                uint8_t colorAlpha = tint <= 0 ? 0
                                               : static_cast<uint8_t>(std::max(
                                                     1, RoundClamped((1 - tint) * 255.0, 0, 255)));
                if (system.OutputMode == 1) {
                    // Additive: the particle alone on the scratch surface, then added.
                    SurfEngine->FillRect(kScratch, 0, area);
                    SurfEngine->DrawWithAlphaChannel(picture, kScratch, x, y, alpha, &frame, color,
                                                     colorAlpha);
                    SurfEngine->AddBlend(target, kScratch, target, &area, &area);
                } else {
                    SurfEngine->DrawWithAlphaChannel(picture, target, x, y, alpha, &frame, color,
                                                     colorAlpha);
                }
                box = {std::min(box.Left, area.Left), std::min(box.Top, area.Top),
                       std::max(box.Right, area.Right), std::max(box.Bottom, area.Bottom)};
            }
        }
    }
    if (box.Right > box.Left && box.Bottom > box.Top) Drawn.EffectView.Drawn(box, RedrawRects);
}
