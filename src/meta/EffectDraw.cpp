// Putting particles on a surface: the running screen-effect lists, single effects owned by the
// game (discard slot, bomb, map, cat) and the pointer. Every particle is placed at its position,
// takes its picture or a frame of a picture strip, its alpha, colour and tint, is blended
// normally or additively, is clipped to its bounds, and widens the box that the frame copies to
// the screen.
#include "meta/EffectDraw.h"

#include <algorithm>
#include <cmath>

#include "data/KovLog.h"
#include "data/KovStrings.h"
#include "shell/FrameSurfaces.h"
#include "shell/KovGameEngine.h"

namespace {

constexpr TRect kNoBox{1000, 1000, -1000, -1000};

// A value of a particle rounded to the nearest (halves to even) and cut to a range: effect
// values may be anything.
int32_t RoundClamped(double v, int32_t lo, int32_t hi) {
    if (!(v >= lo)) return lo;  // NaN too
    if (v > hi) return hi;
    return static_cast<int32_t>(std::lrint(v));
}

double Clamped(double v, double lo, double hi) {
    if (!(v >= lo)) return lo;
    return v > hi ? hi : v;
}

// How one call draws its particles.
struct TParticleCall {
    const std::string* Target = nullptr;
    double X = 0, Y = 0;  // the base every particle position is added to
    TRect Bounds = kScreenRectInclusive;
    bool Real = false;                   // sub-pixel positions
    int32_t Alpha = 255;                 // below 255: every particle's alpha is scaled by it
    int32_t Color = 0;                   // with Highlight: the colour of every particle
    uint8_t Highlight = 0;               // the tint of every particle; 0 the particles' own colours
    const TPartEffect* Entry = nullptr;  // a list entry: its picture, text and colour
    bool ClampToScreen = false;      // single effects and the pointer keep their box on the screen
    bool OneRow = false;             // the pointer's strips are one row of frames
    const TRect* AddClip = nullptr;  // the additive blend's clip
};

}  // namespace

TRect ParticleFrameRect(TPoint size, int32_t frames, int32_t frame, int32_t perLine) {
    if (frames < 2) return {0, 0, size.X - 1, size.Y - 1};
    frame = std::clamp(frame, 0, frames - 1);
    if (perLine < 1) {
        const int32_t fw = size.X / frames;
        return {frame * fw, 0, (frame + 1) * fw - 1, size.Y - 1};
    }
    const int32_t rows = frames / perLine + (frames % perLine != 0 ? 1 : 0);
    const int32_t fw = size.X / perLine, fh = size.Y / rows;
    const int32_t column = frame % perLine, row = frame / perLine;
    return {column * fw, row * fh, (column + 1) * fw - 1, (row + 1) * fh - 1};
}

namespace {

// One axis of ClipToBounds: the source runs first..last (inclusive) and lands at pos; the bounds
// run low..high (inclusive). False when nothing of it lands inside.
bool ClipAxis(int32_t& first, int32_t& last, int32_t& pos, int32_t low, int32_t high) {
    const int32_t n = last - first + 1;
    if (pos > high || int64_t{pos} + n <= low) return false;
    if (int64_t{pos} + n - 1 > high) last -= pos + n - 1 - high;
    if (pos < low) {
        first += low - pos;
        pos = low;
    }
    return true;
}

}  // namespace

bool ClipToBounds(TRect& source, int32_t& x, int32_t& y, const TRect& bounds) {
    // Inclusive source rectangle; the bounds include their right and bottom edges.
    if (source.Bottom < source.Top || source.Right < source.Left) return false;
    if (!ClipAxis(source.Top, source.Bottom, y, bounds.Top, bounds.Bottom) ||
        !ClipAxis(source.Left, source.Right, x, bounds.Left, bounds.Right))
        return false;
    return source.Right >= source.Left && source.Bottom >= source.Top;
}

void TKovGameEngine::DrawwithClipper(const std::string& picture, const std::string& target,
                                     const TRect* srcRect, uint8_t colorAlpha, int32_t color,
                                     uint8_t alpha, const TRect& bounds, int32_t height,
                                     int32_t width, int32_t y, int32_t x) {
    TRect source = srcRect ? *srcRect : TRect{0, 0, width - 1, height - 1};
    if (!ClipToBounds(source, x, y, bounds)) return;
    SurfEngine->DrawWithAlphaChannel(picture, target, x, y, alpha, &source, color, colorAlpha);
}

void TKovGameEngine::DrawwithClipperInReal(const std::string& picture, const std::string& target,
                                           const TRect* srcRect, uint8_t colorAlpha, int32_t color,
                                           uint8_t alpha, const TRect& bounds, int32_t height,
                                           int32_t width, double y, double x) {
    TRect source = srcRect ? *srcRect : TRect{0, 0, width - 1, height - 1};
    // The cuts use the rounded position; the picture keeps its fraction.
    int32_t ix = RoundClamped(x, -1000000, 1000000), iy = RoundClamped(y, -1000000, 1000000);
    const int32_t ox = ix, oy = iy;
    if (!ClipToBounds(source, ix, iy, bounds)) return;
    SurfEngine->DrawWithAlphaChannelInReal(picture, target, x + (ix - ox), y + (iy - oy), alpha,
                                           &source, color, colorAlpha);
}

namespace {

// Draws every particle of the effect and widens box (left, top, right, bottom) by each one.
// Returns whether any particle was placed.
bool DrawParticles(TKovGameEngine& engine, const TKovParticleEffect& effect,
                   const TParticleCall& call, TRect& box) {
    TSurfEngine& surfaces = *engine.SurfEngine;
    const std::string& target = *call.Target;
    const TPartEffect* entry = call.Entry;
    const bool isText = entry && entry->IsText;
    TKovFont* font = nullptr;
    std::u16string text;
    if (isText) {
        if (engine.FontEngine && entry->FontIndex >= 0 &&
            static_cast<size_t>(entry->FontIndex) < engine.FontEngine->Objects.size())
            font = engine.FontEngine->Objects[static_cast<size_t>(entry->FontIndex)].get();
        if (!font) return false;
        text = Utf8ToUtf16(entry->Picture);
    }
    bool drawn = false;
    for (int32_t s = 0; s < effect.SystemCount(); ++s) {
        const TKovParticleSystem* system = effect.System(s);
        if (!system) continue;
        const std::string& picture =
            entry && !isText && !entry->Picture.empty() ? entry->Picture : system->Resource;
        // Shader particles take their size from the shader the picture names.
        const bool shaded = system->OutputMode == 2 && !isText;
        const int32_t shader = shaded ? surfaces.FindShader(picture) : -1;
        if (shaded && shader < 0) continue;
        TPoint size{};
        if (shaded) {
            const TSurfaceShader& sh = surfaces.Shaders[static_cast<size_t>(shader)];
            size = {sh.Width, sh.Height};
        } else if (!isText) {
            size = surfaces.GetSurfaceSize(picture);
            if (size.X <= 0 || size.Y <= 0) continue;  // unknown picture: nothing to draw
        }
        for (const auto& particle : system->Particles()) {
            try {
                const TKovParticle& p = *particle;
                TRect frame{};
                int32_t hw, hh;
                if (isText) {
                    // A text is centred on its particle as a picture is.
                    hw = font->TextWidth(text) / 2;
                    hh = font->Height / 2;
                } else {
                    int32_t perLine = -1;
                    if (!call.OneRow) {
                        const int32_t at = p.IndexOfParam("FramePerLine");
                        if (at >= 0) perLine = RoundClamped(p.Value(at).X, 0, 4096);
                    }
                    frame = ParticleFrameRect(size, shaded ? 1 : system->FrameCount, p.Frame(),
                                              perLine);
                    hw = (frame.Right - frame.Left + 1) / 2;
                    hh = (frame.Bottom - frame.Top + 1) / 2;
                }
                const TVector3 at = p.Position();
                const double px = Clamped(at.X, -1e6, 1e6), py = Clamped(at.Y, -1e6, 1e6);
                int32_t alpha = RoundClamped(p.Alpha() * 255.0, 0, 255);
                if (call.Alpha < 255) alpha = (call.Alpha * alpha) >> 8;
                int32_t color;
                uint8_t colorAlpha;
                if (call.Highlight != 0) {
                    color = call.Color;
                    colorAlpha = call.Highlight;
                } else {
                    const TVector3 c = p.Color();
                    color = RoundClamped(c.X, 0, 255) | RoundClamped(c.Y, 0, 255) << 8 |
                            RoundClamped(c.Z, 0, 255) << 16;
                    const double tint = p.ColorValue();
                    colorAlpha = tint == 0 ? 0
                                           : static_cast<uint8_t>(std::max(
                                                 1, RoundClamped((1 - tint) * 255.0, 0, 255)));
                }
                const double rx = px + call.X - hw, ry = py + call.Y - hh;
                const int32_t x = RoundClamped(px, -1000000, 1000000) +
                                  static_cast<int32_t>(std::lrint(call.X)) - hw;
                const int32_t y = RoundClamped(py, -1000000, 1000000) +
                                  static_cast<int32_t>(std::lrint(call.Y)) - hh;
                if (isText) {
                    const int32_t textColor = entry->Color != -1 ? entry->Color : color;
                    // The glyph list is filled without the interface's drawing and then drawn
                    // onto this call's own target.
                    IKovGraphic* graphic = engine.FontEngine->Graphic;
                    engine.FontEngine->Graphic = nullptr;
                    font->DrawText(x, y, text, static_cast<uint8_t>(alpha), textColor);
                    engine.FontEngine->Graphic = graphic;
                    const int32_t count = static_cast<int32_t>(
                        std::min(text.size(), engine.FontEngine->CharsRects.size()));
                    if (alpha > 0)
                        surfaces.DrawCharsRects(font->Picture, target, count,
                                                engine.FontEngine->CharsRects);
                } else if (shaded) {
                    // The frame under the shader goes to the scratch surface, and is filtered
                    // from there back into the target.
                    const TRect area{std::max(x, 0), std::max(y, 0),
                                     std::min(x + 2 * hw, kScreenWidth),
                                     std::min(y + 2 * hh, kScreenHeight)};
                    if (area.Left < area.Right && area.Top < area.Bottom)
                        surfaces.CopyRect(target, kScratch, area);
                    if (size.Y + y < call.Bounds.Bottom && size.X + x < call.Bounds.Right)
                        surfaces.DrawShader(target, picture, kScratch, x, y);
                } else if (alpha > 0) {
                    const auto a8 = static_cast<uint8_t>(alpha);
                    if (system->OutputMode == 1) {
                        // Additive: the particle alone on the scratch surface, then added.
                        const TRect area{std::max(x, 0), std::max(y, 0),
                                         std::min(x + 2 * hw, kScreenWidth),
                                         std::min(y + 2 * hh, kScreenHeight)};
                        surfaces.FillRect(kScratch, 0, area);
                        if (call.Real)
                            engine.DrawwithClipperInReal(picture, kScratch, &frame, colorAlpha,
                                                         color, a8, call.Bounds, size.Y, size.X, ry,
                                                         rx);
                        else
                            engine.DrawwithClipper(picture, kScratch, &frame, colorAlpha, color, a8,
                                                   call.Bounds, size.Y, size.X, y, x);
                        surfaces.AddBlend(target, kScratch, target, &area, &area, call.AddClip);
                    } else if (call.Real) {
                        engine.DrawwithClipperInReal(picture, target, &frame, colorAlpha, color, a8,
                                                     call.Bounds, size.Y, size.X, ry, rx);
                    } else {
                        engine.DrawwithClipper(picture, target, &frame, colorAlpha, color, a8,
                                               call.Bounds, size.Y, size.X, y, x);
                    }
                }
                // The box counts every particle, also one drawn with alpha 0.
                box.Left = std::min(box.Left, std::max(x, call.Bounds.Left));
                box.Right = std::max(box.Right, std::min(2 * hw + x + 1, call.Bounds.Right));
                box.Top = std::min(box.Top, std::max(y, call.Bounds.Top));
                box.Bottom = std::max(box.Bottom, std::min(2 * hh + y + 1, call.Bounds.Bottom));
                drawn = true;
            } catch (...) {
                // One broken particle does not stop the others.
            }
        }
    }
    if (call.ClampToScreen) {
        box.Left = std::max(box.Left, 0);
        box.Top = std::max(box.Top, 0);
        box.Right = std::min(box.Right, kScreenWidth);
        box.Bottom = std::min(box.Bottom, kScreenHeight);
    }
    return drawn;
}

// The stack holder and the discard slot gliding in or out belong to the frame and may cover it.
bool IsPlayElementGlide(const TPartEffect& entry) {
    for (const TPlayElementGlide& glide : kPlayElementGlides)
        if (entry.Picture == glide.Picture) return true;
    return false;
}

bool Started(uint32_t start, uint32_t now) {
    return static_cast<int32_t>(now - start) >= 0;
}

}  // namespace

int32_t TKovGameEngine::SceneScroll() const {
    return Game.State == gsSceneFinish ? Level.ScrollEnd : Level.ScrollX;
}

void TKovGameEngine::DrawKovScreenEffects(const std::string& target, TScreenEffects& list) {
    try {
        // Over the board the effects stay inside the scene; elsewhere (title, map) the whole
        // screen is theirs.
        const int32_t state = Game.State;
        const bool board = state != gsTitle && state != gsMap && state != gsNone;
        TRect box = kNoBox;
        bool drawn = false;
        for (const TPartEffect& entry : list) {
            if (!entry.Effect || !entry.Active || !Started(entry.Effect->StartTime(), FrameNow))
                continue;
            TParticleCall call;
            call.Target = &target;
            call.X = entry.X - (entry.Scrollable ? SceneScroll() : 0);
            call.Y = entry.Y;
            call.Bounds = entry.Bounds;
            if (board && entry.Bounds == kScreenEffectBounds && !IsPlayElementGlide(entry))
                call.Bounds = kSceneArea;
            call.Entry = &entry;
            call.AddClip = &call.Bounds;
            drawn |= DrawParticles(*this, *entry.Effect, call, box);
        }
        // Each list remembers its own area: the area it drew last frame is refreshed with this
        // frame's, so that a moving particle leaves nothing behind.
        TDrawnArea& remembered = &list == &Level.LevelEffects   ? Drawn.LevelEffects
                                 : &list == &Game.ScreenEffects ? Drawn.GameEffects
                                                                : Drawn.OtherEffects;
        if (!drawn) {
            remembered.Nothing(InvalidRects);
            return;
        }
        remembered.Drawn(
            {std::max(box.Left, 0), std::max(box.Top, 0), std::min(box.Right, kScreenWidth - 1) + 1,
             std::min(box.Bottom, kScreenHeight - 1) + 1},
            InvalidRects);
    } catch (...) {
        throw KovException("Exception error it TKovGameEngine.DrawKovScreenEffects!");
    }
}

void TKovGameEngine::DrawKovParticleEffect(TKovParticleEffect* effect, const std::string& target,
                                           int32_t x, int32_t y, TDrawnArea& area,
                                           const TRect* bounds, uint8_t alpha, int32_t color,
                                           uint8_t highlight) {
    area.Update(DrawSingleEffect(effect, target, x, y, false, bounds, alpha, color, highlight),
                InvalidRects);
}

void TKovGameEngine::DrawKovParticleEffectInReal(TKovParticleEffect* effect,
                                                 const std::string& target, double x, double y,
                                                 TDrawnArea& area, const TRect* bounds,
                                                 uint8_t alpha, int32_t color, uint8_t highlight) {
    area.Update(DrawSingleEffect(effect, target, x, y, true, bounds, alpha, color, highlight),
                InvalidRects);
}

std::optional<TRect> TKovGameEngine::DrawSingleEffect(TKovParticleEffect* effect,
                                                      const std::string& target, double x, double y,
                                                      bool real, const TRect* bounds, uint8_t alpha,
                                                      int32_t color, uint8_t highlight) {
    try {
        // Gone, or not started yet.
        if (!effect || static_cast<int32_t>(FrameNow - effect->StartTime()) <= 0)
            return std::nullopt;
        TParticleCall call;
        call.Target = &target;
        call.X = x;
        call.Y = y;
        call.Real = real;
        call.Bounds = bounds ? *bounds : kScreenRectInclusive;
        call.Alpha = alpha;
        call.Color = color;
        call.Highlight = highlight;
        call.ClampToScreen = true;
        TRect own = kNoBox;
        if (!DrawParticles(*this, *effect, call, own)) return std::nullopt;
        return TRect{own.Left, own.Top, own.Right + 1, own.Bottom + 1};
    } catch (...) {
        throw KovException("Exception error in TKovGameEngine.DrawKovParticleEffect!");
    }
}

void TKovGameEngine::DrawCursor(const std::string& target) {
    KovGuard("Exception error in TKovGameEngine.DrawCursor!", [&] {
        TKovParticleEffect* effect = Game.CursorEffect.get();
        if (!effect || !Started(effect->StartTime(), FrameNow)) return;
        TParticleCall call;
        call.Target = &target;
        call.X = MousePos.X + CursorHotSpot.X;
        call.Y = MousePos.Y + CursorHotSpot.Y;
        call.ClampToScreen = true;
        call.OneRow = true;
        TRect box = kNoBox;
        if (!DrawParticles(*this, *effect, call, box)) return;
        // The next frame refreshes where the pointer is now and where it was before.
        TRects both;
        Drawn.Cursor.Drawn(box, both);
        CursorRect = both.front();
    });
}
