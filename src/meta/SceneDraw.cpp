// Composing the frame: the order in which scene, board, stack, effects, interface, the piece in
// the hand and the pointer are laid over one another in each game state, where each of them goes,
// and which rectangles of the frame travel to the visible surface.
#include <algorithm>

#include "data/KovLog.h"
#include "data/SFunctions.h"
#include "game/Catalogue.h"
#include "game/Layers.h"
#include "game/Placement.h"
#include "shell/FrameSurfaces.h"
#include "shell/KovGameEngine.h"

namespace {

// The same surface name as in the scene builder; the two must stay in step.
const std::string kSceneBack = "SceneBack";
const std::string kStack = "Stack.png";
const std::string kDropSection = "DropSection.png";
const std::string kProgress = "GProgress.png";
const std::string kProgressGreen = "GProgressGreen.png";
const std::string kProgressRed = "GProgressRed.png";
const std::string kLevelComplete = "WLevelComplete";

// Fixed positions on the frame for the stack picture, the discard slot and the progress bar.
constexpr TPoint kStackAt{459, 191};
constexpr TPoint kDropSectionAt{675, 500};
constexpr TPoint kProgressAt{789, 254};
// The bar's area, invalidated on every bar draw so that its segments are refreshed.
constexpr TRect kProgressRect{789, 254, 799, 291};
// Segment i of the bar lies at y = kSegmentBase - kSegmentStep * i.
constexpr int32_t kSegmentBase = 290;
constexpr int32_t kSegmentStep = 6;
// The frame holds six segments; the next piece comes as the seventh would.
constexpr int32_t kSegments = 6;
// Slot 0 of the stack; DrawSteck steps the other slots out from here.
constexpr TPoint kStackSlotOrigin{520, 540};
// A piece of several cells is drawn half a field above its first cell.
constexpr int32_t kHalfField = 23;

// The picture of a bonus kind; empty for a kind without one.
const std::string& BonusPicture(int32_t kind) {
    // The list is indexed by kind - bkFlake, with four pictures for bkFlake through bkBoom. Any
    // other kind gets the empty fifth entry.
    static const std::string names[] = {"BonusSignFlake.png", "BonusSignSun.png",
                                        "BonusSignWater.png", "BonusSignBoom.png", ""};
    return kind >= bkFlake && kind <= bkBoom ? names[kind - bkFlake] : names[4];
}

}  // namespace

// An out-of-range piece gives an empty name.
std::string TKovGameEngine::PiecePictureName(int32_t piece) const {
    if (piece < 0 || static_cast<size_t>(piece) >= Fishkas.size()) return {};
    return FishkaPictureName(Catalogue, Fishkas[static_cast<size_t>(piece)]);
}

// On false, anchor is left untouched; callers skip the frag.
bool TKovGameEngine::FragAnchorAt(int32_t frag, TPoint& anchor) const {
    if (frag < 0 || static_cast<size_t>(frag) >= Catalogue.Frags.size()) return false;
    anchor = FragAnchor(Catalogue, frag);
    return true;
}

// Every picture drawn through here uses PictureAlpha, so a fade set in DrawScene applies to all of
// them until it is reset.
void TKovGameEngine::DrawPicture(const std::string& picture, const std::string& target, int32_t x,
                                 int32_t y) {
    SurfEngine->DrawWithAlphaChannel(picture, target, x, y, PictureAlpha);
}

// ---- The frame ----

void TKovGameEngine::DrawScene() {
    // Each state begins with UpdateCursorRect, so the pointer's old and new areas are invalidated
    // before anything is composed. Each state ends with PresentFrame.
    KovGuard("Exception error in TKovGameEngine.DrawScene!", [&] {
        // The harness can ask for every frame to be drawn whole, to compare with the changed
        // rectangles alone.
        if (FullRedrawEveryFrame) InvalidRects.push_back(kScreenRect);
        const int32_t state = Game.State;
        switch (state) {
            case gsPlay:
            case gsSceneFinish: {
                UpdateCursorRect();
                // kBackground holds the static board prepared by DrawGameStateBackground; the
                // moving parts go over it every frame.
                SurfEngine->CopyRect(kBackground, kBufer, kScreenRect);
                DrawBonuses(kBufer);
                DrawKovScreenEffects(kBufer, Level.LevelEffects);
                DrawCat(kBufer);
                // The stack is left out while the scene swings. The drop pulse and the bar appear
                // only in play.
                if (state != gsSceneFinish) DrawPicture(kStack, kBufer, kStackAt.X, kStackAt.Y);
                if (state == gsPlay) {
                    DrawDropSectionEffect();
                    DrawProgressBar(false);
                }
                DrawSteck(kBufer);
                DrawKovScreenEffects(kBufer, Game.ScreenEffects);
                CollectAndDrawInterface();
                // In play the hand piece comes after the interface and lies over it; in gsWindow
                // it is drawn before, so the window covers it.
                DrawHandPiece();
                PresentFrame(true);
                break;
            }
            case gsLayerFall: {
                UpdateCursorRect();
                // For this state the background holds no pieces, so DrawFrags runs here every
                // frame, followed by the falling layer's plates and its blocks.
                SurfEngine->CopyRect(kBackground, kBufer, kScreenRect);
                DrawDropSectionEffect();
                DrawProgressBar(true);
                DrawKovScreenEffects(kBufer, Level.LevelEffects);
                DrawPicture(kStack, kBufer, kStackAt.X, kStackAt.Y);
                DrawSteck(kBufer);
                DrawFrags(kBufer);
                DrawOnlyLayerFrags(kBufer, Level.FallingLayer);
                DrawKovScreenEffects(kBufer, Game.ScreenEffects);
                DrawCat(kBufer);
                DrawPicMap(kBufer, Level.FallingLayer);
                CollectAndDrawInterface();
                PresentFrame(true);
                break;
            }
            case gsLevelDone: {
                UpdateCursorRect();
                SurfEngine->CopyRect(kBackground, kBufer, kScreenRect);
                DrawKovScreenEffects(kBufer, Level.LevelEffects);
                DrawCat(kBufer);
                DrawKovScreenEffects(kBufer, Game.ScreenEffects);
                CollectAndDrawInterface();
                PresentFrame(true);
                break;
            }
            case gsWindow: {
                // A window covers only part of the board: around it play stays as it was, with
                // the bonuses, the stack, the bar and the piece in the hand (the discard slot is
                // in the background). After the level the stack and the slot have left.
                UpdateCursorRect();
                SurfEngine->CopyRect(kBackground, kBufer, kScreenRect);
                // After the level ends, the bonuses, stack, slot pulse and bar are all left out.
                const bool board = !LevelCompleteShown();
                if (board) DrawBonuses(kBufer);
                DrawKovScreenEffects(kBufer, Level.LevelEffects);
                DrawCat(kBufer);
                if (board) {
                    DrawPicture(kStack, kBufer, kStackAt.X, kStackAt.Y);
                    DrawDropSectionEffect();
                    DrawProgressBar(false);
                    DrawSteck(kBufer);
                }
                DrawKovScreenEffects(kBufer, Game.ScreenEffects);
                DrawHandPiece();
                CollectAndDrawInterface();
                PresentFrame(true);
                break;
            }
            case gsMap: {
                UpdateCursorRect();
                // The map is composed from its own picture rather than from kBackground.
                SurfEngine->CopyRect("map.jpg", kBufer, kScreenRect);
                DrawMapEffects();
                TRects changed = CollectRedrawRects();
                // Changed interface areas go straight into RedrawRects. Later, InvalidRects is
                // split into RedrawRects only when it is not empty.
                if (!changed.empty()) SplitRects(RedrawRects, changed);
                DrawInterface();
                // The walking cat and its path are redrawn in every frame; so is what was
                // invalidated (the whole map when it opens, the pointer, the effects).
                RedrawRects.push_back({200, 100, 450, 450});
                if (!InvalidRects.empty()) SplitRects(RedrawRects, InvalidRects);
                PresentFrame(true);
                break;
            }
            case gsTitle: {
                UpdateCursorRect();
                TRects changed = CollectRedrawRects();
                // Here the interface areas join InvalidRects before both are drawn, and the title
                // goes over the interface.
                InvalidRects.insert(InvalidRects.end(), changed.begin(), changed.end());
                DrawInterface();
                DrawTitleWithoutWindows();
                if (!InvalidRects.empty()) SplitRects(RedrawRects, InvalidRects);
                PresentFrame(true);
                break;
            }
            case gsLevelIntro:
            case gsLevelReady: {
                UpdateCursorRect();
                const int32_t s = Level.ScrollX;
                // Copies straight from SceneBack at ScrollX, not from kBackground, and places the
                // copy at (5, 30) on the buffer.
                SurfEngine->CopyRect(kSceneBack, kBufer, {s, 25, s + 790, 590}, {5, 30});
                if (state == gsLevelReady) {
                    // The board fades in while the stack and the slot glide in.
                    const int32_t t =
                        kReadyPause - (Game.ReadyTime - static_cast<int32_t>(FrameNow));
                    PictureAlpha = static_cast<uint8_t>(std::clamp(t * 255 / kReadyPause, 0, 255));
                    DrawFrags(kBufer);
                    // Resetting the alpha keeps everything after the fade opaque.
                    PictureAlpha = 255;
                    InvalidateWholeScreen();
                }
                DrawCat(kBufer);
                DrawGamePlayFrame(kBufer);
                DrawKovScreenEffects(kBufer, Level.LevelEffects);
                DrawKovScreenEffects(kBufer, Game.ScreenEffects);
                CollectAndDrawInterface();
                PresentFrame(true);
                break;
            }
            default: {
                // Before start-up has finished: whatever was asked to be shown.
                DrawScriptPictures();
                FoldInvalidRects();
                PresentFrame(true);
                break;
            }
        }
        // Frames are counted in every state, including the default one.
        ++Stats.FrameCount;
    });
}

// InvalidRects is split into RedrawRects only when RedrawRects is still empty; otherwise it is
// left as is.
void TKovGameEngine::FoldInvalidRects() {
    if (!InvalidRects.empty() && RedrawRects.empty()) SplitRects(RedrawRects, InvalidRects);
}

void TKovGameEngine::CollectAndDrawInterface() {
    TRects changed = CollectRedrawRects();
    InvalidRects.insert(InvalidRects.end(), changed.begin(), changed.end());
    FoldInvalidRects();
    DrawInterface();
}

// Drawn at the piece's own X, Y; with no piece in the hand, nothing is drawn.
void TKovGameEngine::DrawHandPiece() {
    if (DraggedFishka < 0 || static_cast<size_t>(DraggedFishka) >= Fishkas.size()) return;
    const TFishka& f = Fishkas[static_cast<size_t>(DraggedFishka)];
    DrawPicture(PiecePictureName(DraggedFishka), kBufer, f.X, f.Y);
}

void TKovGameEngine::PresentFrame(bool withCursor) {
    // Pictures the harness shows lie over the composed frame.
    DrawScriptPictures();
    // Each rectangle is clamped to the screen's top-left. A right or bottom edge at or past the
    // last pixel is widened to the full size; for example, with a width of 800, a Right of 799
    // becomes 800.
    for (TRect& r : RedrawRects) {
        r.Left = std::max(r.Left, 0);
        r.Top = std::max(r.Top, 0);
        // A whole-screen rectangle names the last pixel, which the copy leaves out: take the
        // edge with it, or the last column and row would never be refreshed.
        r.Right = r.Right >= kScreenWidth - 1 ? kScreenWidth : r.Right;
        r.Bottom = r.Bottom >= kScreenHeight - 1 ? kScreenHeight : r.Bottom;
        SurfEngine->CopyRect(kBufer, kShown, r);
    }
    // The effect view and the pointer go to kShown directly, after the copy, so they lie over the
    // frame.
    DrawEffectView();
    if (withCursor) DrawCursor(kShown);
}

// Grows CursorRect to cover both the old pointer area and the new one, keeping its width and
// height. For example, {100,100,132,132} with the mouse at (150,120) becomes {100,100,182,152}.
// While a piece is dragged, the rectangle also spans half the piece's size plus 1 around both the
// current and the previous mouse position.
void TKovGameEngine::UpdateCursorRect() {
    TRect r = CursorRect;
    const int32_t w = r.Right - r.Left, h = r.Bottom - r.Top;
    r.Left = std::min(MousePos.X, r.Left);
    r.Top = std::min(MousePos.Y, r.Top);
    r.Right = std::max(MousePos.X + w, r.Right);
    r.Bottom = std::max(MousePos.Y + h, r.Bottom);
    if (DraggedFishka >= 0) {
        const TPoint size = SurfEngine->GetSurfaceSize(PiecePictureName(DraggedFishka));
        if (size.X > 0 && size.Y > 0) {
            const int32_t hw = size.X / 2 + 1, hh = size.Y / 2 + 1;
            r.Right = std::max({MousePos.X + hw, r.Right, PrevMousePos.X + hw});
            r.Left = std::min({MousePos.X - hw, r.Left, PrevMousePos.X - hw});
            r.Bottom = std::max({MousePos.Y + hh, r.Bottom, PrevMousePos.Y + hh});
            r.Top = std::min({MousePos.Y - hh, r.Top, PrevMousePos.Y - hh});
        }
    }
    CursorRect = r;
    InvalidRects.push_back(r);
}

// ---- The static board ----

void TKovGameEngine::DrawGameStateBackground() {
    KovGuard("Exception error in TKovGameEngine.DrawGameStateBackground!", [&] {
        // Without surfaces (the rules' own tests) there is nothing to draw on.
        if (!SurfEngine) {
            InvalidRects.assign(1, kScreenRect);
            return;
        }
        const int32_t state = Game.State;
        const int32_t s = Level.ScrollEnd;
        // In these states the board's pieces are baked into the background. The slot is left out
        // while the scene swings or once the level is complete.
        if (state == gsPlay || state == gsWindow || state == gsSceneFinish) {
            SurfEngine->CopyRect(kSceneBack, kBackground, {s, 0, s + 790, 590}, {5, 5});
            DrawFrags(kBackground);
            DrawGamePlayFrame(kBackground);
            if (state != gsSceneFinish && !LevelCompleteShown())
                DrawPicture(kDropSection, kBackground, kDropSectionAt.X, kDropSectionAt.Y);
        } else if (state == gsLayerFall) {
            SurfEngine->CopyRect(kSceneBack, kBackground, {s, 0, s + 790, 590}, {5, 5});
            DrawGamePlayFrame(kBackground);
            DrawPicture(kDropSection, kBackground, kDropSectionAt.X, kDropSectionAt.Y);
            DrawPicture(kProgress, kBackground, kProgressAt.X, kProgressAt.Y);
        }
        InvalidRects.assign(1, kScreenRect);
    });
}

// True once the level is done or the level-complete window is on top.
bool TKovGameEngine::LevelCompleteShown() const {
    // The slot glides away as the level ends, before its window opens.
    return Level.LevelDone || TopWindowName() == kLevelComplete;
}

void TKovGameEngine::DrawLevelRevealBackground() {
    KovGuard("Exception error in TKovGameEngine.DrawLevelRevealBackground!", [&] {
        if (!SurfEngine) return;
        const int32_t s = Level.ScrollEnd;
        SurfEngine->CopyRect(kSceneBack, kBackground, {s, 0, s + 790, 590}, {5, 5});
        DrawGamePlayFrame(kBackground);
        // Layers 0 through min(RevealLayer, count - 1) are drawn: RevealLayer 5 with 3 layers
        // draws 0 to 2, and a negative RevealLayer or no layers draws none. Ground layers get
        // their shadows before their blocks.
        const int32_t last =
            std::min(Game.RevealLayer, static_cast<int32_t>(Level.Layers.size()) - 1);
        for (int32_t li = 0; li <= last; ++li) {
            if (Level.Layers[static_cast<size_t>(li)].Altitude == 0)
                DrawLayerShadows(kBackground, li);
            DrawPicMap(kBackground, li);
        }
    });
}

void TKovGameEngine::DrawGamePlayFrame(const std::string& target) {
    KovGuard("Exception error in TKovGameEngine.DrawGamePlayFrame!", [&] {
        // The frame is drawn bottom, left, top, then right; where the pieces overlap, the later
        // one is on top.
        DrawPicture("GamePlay_Bottom.png", target, 0, 595);
        DrawPicture("GamePlay_Left.png", target, 0, 30);
        DrawPicture("GamePlay_Top.png", target, 0, 0);
        DrawPicture("GamePlay_Right.png", target, 795, 30);
    });
}

void TKovGameEngine::DrawFrags(const std::string& target) {
    KovGuard("Exception error in TKovGameEngine.DrawFrags!", [&] {
        const int32_t state = Game.State;
        const int32_t shiftUp = Game.FishkaShiftYUp;
        // Open layers show plates and lights unless complete or just opened, and their pieces
        // unless complete or just opened during a fall. Closed layers show ground shadows (not
        // while the scene swings) and, once complete, their blocks, except the layer that is
        // falling.
        for (int32_t li = 0; li < static_cast<int32_t>(Level.Layers.size()); ++li) {
            const TLayer& layer = Level.Layers[static_cast<size_t>(li)];
            const int32_t lift = kAltitudeStep * layer.Altitude;
            if (layer.Open) {
                if (!layer.Complete && li != Level.JustOpenedLayer) {
                    DrawLayerPlates(target, li);
                    DrawLayerLights(target, li);
                }
                if (layer.Complete || (state == gsLayerFall && li == Level.JustOpenedLayer))
                    continue;
                const size_t n = layer.Frags.size();
                for (size_t j = 0; j < n; ++j) {
                    const int32_t frag = layer.Frags[j];
                    const int32_t piece = OccupantOf(layer, frag);
                    TPoint at;
                    if (piece < 0 || !FragAnchorAt(frag, at)) continue;
                    const TFishka& f = Fishkas[static_cast<size_t>(piece)];
                    // A star, a type the catalogue does not know, or a type of one cell counts as
                    // one cell and is drawn at its own frag.
                    const bool oneCell = f.Kind == fkStar ||
                                         f.FishType >= Catalogue.CompFishkaTypes.size() ||
                                         Catalogue.CompFishkaTypes[f.FishType].Count <= 1;
                    if (oneCell) {
                        DrawPicture(PiecePictureName(piece), target, at.X, at.Y - lift - shiftUp);
                    } else if (j + 1 < n && layer.Frags[j + 1] == frag + 1 &&
                               OccupantOf(layer, layer.Frags[j + 1]) == piece) {
                        // A piece of several cells is drawn once, at the first of two
                        // neighbouring cells it covers.
                        DrawPicture(PiecePictureName(piece), target, at.X,
                                    at.Y - lift - shiftUp - kHalfField);
                    }
                }
            } else {
                if (layer.Altitude == 0 && state != gsSceneFinish) DrawLayerShadows(target, li);
                if (layer.Complete && !(state == gsLayerFall && li == Level.FallingLayer))
                    DrawPicMap(target, li);
            }
        }
    });
}

// Searches Occupied and OccupiedPieces in step, up to the shorter of the two. The first match
// wins; no match, or a piece index outside Fishkas, gives -1.
int32_t TKovGameEngine::OccupantOf(const TLayer& layer, int32_t frag) const {
    const size_t n = std::min(layer.Occupied.size(), layer.OccupiedPieces.size());
    for (size_t k = 0; k < n; ++k) {
        if (layer.Occupied[k] != frag) continue;
        const int32_t piece = layer.OccupiedPieces[k];
        return piece >= 0 && static_cast<size_t>(piece) < Fishkas.size() ? piece : -1;
    }
    return -1;
}

// layerIndex must be valid, and every caller checks it. Shadows take no altitude lift, because
// they lie on the ground.
void TKovGameEngine::DrawLayerShadows(const std::string& target, int32_t layerIndex) {
    const TLayer& layer = Level.Layers[static_cast<size_t>(layerIndex)];
    for (int32_t frag : layer.Frags) {
        TPoint at;
        if (FragAnchorAt(frag, at))
            DrawPicture("ShadowOreol.png", target, at.X - ShadowOffset.X, at.Y - ShadowOffset.Y);
    }
}

// All halos are drawn before any plate, so no halo covers a plate. A frag without a plate variant
// uses variant 0.
void TKovGameEngine::DrawLayerPlates(const std::string& target, int32_t layerIndex) {
    const TLayer& layer = Level.Layers[static_cast<size_t>(layerIndex)];
    const int32_t lift = kAltitudeStep * layer.Altitude;
    for (int32_t frag : layer.Frags) {
        TPoint at;
        if (FragAnchorAt(frag, at))
            DrawPicture("CubicOreol.png", target, at.X - OreolOffset.X,
                        at.Y - OreolOffset.Y - lift);
    }
    for (size_t i = 0; i < layer.Frags.size(); ++i) {
        TPoint at;
        if (!FragAnchorAt(layer.Frags[i], at)) continue;
        const int32_t variant = i < layer.PlateVariants.size() ? layer.PlateVariants[i] : 0;
        DrawPicture("CubicPlate" + std::to_string(variant) + ".png", target, at.X, at.Y - lift);
    }
}

void TKovGameEngine::DrawOnlyLayerFrags(const std::string& target, int32_t layerIndex) {
    KovGuard("Exception error in TKovGameEngine.DrawOnlyLayerFrags!", [&] {
        // Draws nothing while no layer is falling.
        if (Level.FallingLayer < 0 || layerIndex < 0 ||
            static_cast<size_t>(layerIndex) >= Level.Layers.size())
            return;
        if (Level.Layers[static_cast<size_t>(layerIndex)].Altitude == 0)
            DrawLayerShadows(target, layerIndex);
        DrawLayerPlates(target, layerIndex);
    });
}

// Each PictureMap entry holds a frag in X and a picture index in Y. The block's y uses the same
// lift-plus-kAltitudeStep rule as the scene builder; while its layer falls, it is raised further
// by that block's fall offset.
void TKovGameEngine::DrawPicMap(const std::string& target, int32_t layerIndex) {
    KovGuard("Exception error in TKovGameEngine.DrawPicMap!", [&] {
        if (Game.State == gsSceneFinish || layerIndex < 0 ||
            static_cast<size_t>(layerIndex) >= Level.Layers.size())
            return;
        const TLayer& layer = Level.Layers[static_cast<size_t>(layerIndex)];
        const int32_t lift = kAltitudeStep * layer.Altitude;
        const bool falling = Game.State == gsLayerFall && layerIndex == Level.FallingLayer;
        for (size_t i = 0; i < layer.PictureMap.size(); ++i) {
            const TPoint entry = layer.PictureMap[i];
            TPoint at;
            if (entry.Y < 0 || static_cast<size_t>(entry.Y) >= Level.PictureNames.size() ||
                !FragAnchorAt(entry.X, at))
                continue;
            const size_t p = static_cast<size_t>(entry.Y);
            const TPoint offset =
                p < Level.PictureMapOffsets.size() ? Level.PictureMapOffsets[p] : TPoint{};
            const int32_t fall = falling && i < layer.FallOffsets.size() ? layer.FallOffsets[i] : 0;
            const std::string& picture = Level.PictureNames[p];
            const int32_t x = at.X - offset.X, y = at.Y - lift - fall - offset.Y - kAltitudeStep;
            if (fall == 0) {
                DrawPicture(picture, target, x, y);
                continue;
            }
            // A falling block comes down from under the top of the frame, not over it.
            const TPoint size = SurfEngine->GetSurfaceSize(picture);
            // For example, with kSceneArea.Top 30, y = 10 and a picture 50 high, hidden is 20: the
            // top 20 rows are cut and the rest starts at y 30. When hidden is at least the height,
            // nothing shows.
            const int32_t hidden = kSceneArea.Top - y;
            if (size.Y <= 0 || hidden >= size.Y) continue;
            TRect part{0, std::max(hidden, 0), size.X - 1, size.Y - 1};
            SurfEngine->DrawWithAlphaChannel(picture, target, x, y + part.Top, 255, &part);
        }
    });
}

void TKovGameEngine::DrawLayerLights(const std::string& target, int32_t layerIndex) {
    KovGuard("Exception error in TKovGameEngine.DrawLayerLights!", [&] {
        if (layerIndex < 0 || static_cast<size_t>(layerIndex) >= Level.Layers.size()) return;
        const TLayer& layer = Level.Layers[static_cast<size_t>(layerIndex)];
        const int32_t lift = kAltitudeStep * layer.Altitude;
        for (const TLayerLight& light : layer.Lights) {
            TPoint at;
            if (FragAnchorAt(light.Frag, at))
                DrawPicture("HelpShadowLine" + std::to_string(light.Border) + ".png", target, at.X,
                            at.Y - lift);
        }
    });
}

void TKovGameEngine::DrawBonuses(const std::string& target) {
    KovGuard("Exception error in TKovGameEngine.DrawBonuses!", [&] {
        for (const TBonus& b : Level.Bonuses) {
            TPoint at;
            // A bonus whose layer or frag is invalid is skipped. A kind without a picture is
            // passed an empty name.
            if (b.Layer < 0 || static_cast<size_t>(b.Layer) >= Level.Layers.size() ||
                !FragAnchorAt(b.Frag, at))
                continue;
            const int32_t lift =
                kAltitudeStep * Level.Layers[static_cast<size_t>(b.Layer)].Altitude;
            DrawPicture(BonusPicture(b.Kind), target, at.X, at.Y - lift);
        }
    });
}

void TKovGameEngine::DrawSteck(const std::string& target) {
    KovGuard("Exception error in TKovGameEngine.DrawSteck", [&] {
        const int32_t now = static_cast<int32_t>(FrameNow);
        // The bombs' sparks of the last frame are refreshed with this frame's, so a spark that
        // moved or a bomb that went off leaves nothing behind.
        std::optional<TRect> bombs;
        // Walks the stack from the top slot down. For example, slot 0 is at (520, 540), slot 1 at
        // (489, 515), slot 2 at (551, 515) and slot 3 at (520, 490).
        int32_t a = static_cast<int32_t>(Steck.size()) - 1;
        while (a >= 0) {
            const int32_t piece = Steck[static_cast<size_t>(a)];
            if (piece < 0 || static_cast<size_t>(piece) >= Fishkas.size() ||
                !(Fishkas[static_cast<size_t>(piece)].MoveEndTime < now)) {
                --a;  // empty, or the piece is still flying in
                continue;
            }
            const TFishka& f = Fishkas[static_cast<size_t>(piece)];
            const int32_t x = kStackSlotOrigin.X + 31 * (a / 2) - 31 * (a % 2);
            const int32_t y = kStackSlotOrigin.Y - 25 * (a % 2) - 25 * (a / 2);
            if (f.Kind == fkBomb) {
                // The bomb itself, and its fuse burning on it.
                DrawPicture(PiecePictureName(piece), target, x, y);
                // Only fuses that were actually drawn add to the bombs' area.
                if (auto fuse = DrawSingleEffect(Game.BombEffect.get(), target, x + 27, y + 21,
                                                 false, nullptr, 255, 0, 0))
                    bombs = bombs ? UnionRect(*bombs, *fuse) : *fuse;
                --a;
            } else if (f.Kind == fkStar || f.FishType >= Catalogue.CompFishkaTypes.size() ||
                       Catalogue.CompFishkaTypes[f.FishType].Count <= 1) {
                DrawPicture(PiecePictureName(piece), target, x, y);
                --a;
            } else {
                const TPoint at = FitInSteck({x - 25, y + 4}, f);
                DrawPicture(PiecePictureName(piece), target, at.X, at.Y);
                // A piece of several cells is fitted into the stack from slot a, and the walk
                // skips the slots below it.
                a -= 4;  // a piece of four cells fills four slots
            }
        }
        // Called even when no bomb was drawn, with an empty area, so last frame's sparks are still
        // refreshed.
        Drawn.Bombs.Update(bombs, InvalidRects);
    });
}

void TKovGameEngine::DrawProgressBar(bool layerFall) {
    KovGuard("Exception error in TKovGameEngine.DrawProgressBar!", [&] {
        DrawPicture(kProgress, kBufer, kProgressAt.X, kProgressAt.Y);
        bool red;
        if (layerFall) {
            // During a fall, 16 or more entries make the bar red. In play, entry 14 must also be
            // filled and the mode must be 2, and only play updates Game.Danger.
            red = Steck.size() >= 16;
        } else {
            red = Steck.size() >= 16 && Steck[14] != -1 && Game.Mode == 2;
            Game.Danger = red;
        }
        const std::string& segment = red ? kProgressRed : kProgressGreen;
        const int32_t period = Level.NewFishkaPeriod;
        const int32_t step = period / 7;
        int64_t n = 0;
        // Behind a window that pauses the game the bar stands where the pause began.
        const int32_t now = GamePaused ? Game.PauseStart : static_cast<int32_t>(FrameNow);
        // For example, a period of 700 gives a step of 100; with now 350 before NextFishkaTime, n
        // = (700 - 350) / 100 = 3. A period under 7 gives a step of 0 and an empty bar.
        if (step > 0) n = (int64_t{period} + now - Level.NextFishkaTime) / step;
        // A full bar stays full while the piece can not come (a layer falling, a stack that
        // waits): segments above its frame would float over the scene.
        n = std::clamp<int64_t>(n, 0, kSegments);
        // Segment 1 is at y 284 and segment 6 at y 254, the top of the bar picture.
        for (int32_t i = 1; i <= n; ++i)
            DrawPicture(segment, kBufer, kProgressAt.X, kSegmentBase - kSegmentStep * i);
        InvalidRects.push_back(kProgressRect);
    });
}

void TKovGameEngine::DrawDropSectionEffect() {
    // The pulse's area of the last frame is refreshed with this one's, so a ring that shrank or
    // faded leaves nothing behind.
    DrawKovParticleEffect(Game.DropSectionEffect.get(), kBufer, 0, 0, Drawn.DropSection, nullptr,
                          255, 0, 0);
}
