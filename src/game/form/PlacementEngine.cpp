// The main form's placement operations: the placement rules of game/Placement.h applied to the
// level being played, with their sounds, hints and redraws, and taking a piece back from the
// board.
#include "data/KovLog.h"
#include "game/Placement.h"
#include "shell/KovGameEngine.h"

// An out-of-range layer gives -1, the same value as "no frag here", so callers handle both cases
// alike.
int32_t TKovGameEngine::FragAt(int32_t x, int32_t y, int32_t layer) const {
    if (layer < 0 || static_cast<size_t>(layer) >= Level.Layers.size()) return -1;
    return ::FragAt(Catalogue, Level.Layers[static_cast<size_t>(layer)], x, y);
}

// A layer index outside Level.Layers fails without a warning. A failed check shows the rule's
// balloon only when warn is set.
bool TKovGameEngine::InspectConnects(int32_t frag, int32_t fishType, int32_t layer, bool warn) {
    return KovGuard("Exception error in TKovGameEngine.InspectConnects!", [&] {
        if (layer < 0 || static_cast<size_t>(layer) >= Level.Layers.size()) return false;
        const TConnectCheck r =
            ::InspectConnects(Catalogue, Level.Layers[static_cast<size_t>(layer)], frag, fishType);
        if (!r.Ok && warn) ShowPlacementWarning(r.Warning);
        return r.Ok;
    });
}

// The warning's hint text is kept in LastPlacementWarning and shown 23 pixels above the mouse.
void TKovGameEngine::ShowPlacementWarning(int32_t warning) {
    // The balloons explain the rule to a new player: only in the first scene.
    if (warning == pwNone || Game.Scene != 1) return;
    LastPlacementWarning = PlacementWarningHint(warning);
    ShowGameHint(LastPlacementWarning, MousePos.X, MousePos.Y - 23, -1);
}

// Placement is judged at MousePos, not at a passed-in point. topLeft and fragsOut are written
// whenever the piece index is valid, but layerOut only on success, so a caller's starting value
// (-1 in DropHeldFishka) survives a failure.
bool TKovGameEngine::CanPutFishka(int32_t piece, TPoint& topLeft, TIntegers& fragsOut,
                                  int32_t& layerOut) {
    return KovGuard("Exception error in TKovGameEngine.CanPutFishka!", [&] {
        if (piece < 0 || static_cast<size_t>(piece) >= Fishkas.size()) return false;
        const TPlacement p = ::CanPutFishka(Catalogue, Level,
                                            Fishkas[static_cast<size_t>(piece)].FishType, MousePos);
        ShowPlacementWarning(p.Warning);
        topLeft = p.TopLeft;
        fragsOut = p.Frags;
        if (p.Ok) layerOut = p.Layer;
        return p.Ok;
    });
}

// Layers are searched in order, and the first open layer with a frag under the point wins. The y
// coordinate is shifted by the layer's altitude to match where that layer is drawn. At most one
// piece is taken per click.
void TKovGameEngine::TakeFishkaFromLevel(int32_t x, int32_t y) {
    KovGuard("Exception error in TKovGameEngine.TakeFishkaFromLevel!", [&] {
        // The first level of the tutorial keeps its pieces until the first layer is done.
        if (TutorialLevel(Game, 0) && !(!Level.Layers.empty() && Level.Layers[0].Complete)) return;
        for (size_t li = 0; li < Level.Layers.size(); ++li) {
            TLayer& layer = Level.Layers[li];
            if (!layer.Open) continue;
            const int32_t f = ::FragAt(Catalogue, layer, x, y + layer.Altitude * kAltitudeStep);
            if (f == -1) continue;
            const int32_t p = TakePieceFromLayer(layer, f);
            // If the layer gives back no valid piece, the search stops here rather than trying
            // later layers.
            if (p < 0 || static_cast<size_t>(p) >= Fishkas.size()) return;
            DraggedFishka = p;
            TFishka& piece = Fishkas[static_cast<size_t>(p)];
            piece.State = fsHand;
            // When the piece's type is outside the catalogue, half stays zero and the piece's
            // top-left corner sits at the cursor.
            TPoint half;
            if (piece.FishType < Catalogue.CompFishkaTypes.size())
                half = PictureHalfSize(Catalogue.CompFishkaTypes[piece.FishType].Image + ".png");
            piece.X = x - half.X;
            piece.Y = y - half.Y;
            PlaySound("GetFishka.ogg");
            RemaleLayerLights(static_cast<int32_t>(li));
            SubtractFishkaScore(p);
            DrawGameStateBackground();
            InvalidateWholeScreen();
            Level.LastActionTime = static_cast<int32_t>(FrameNow);
            return;
        }
    });
}

void TKovGameEngine::DeleteFishka(int32_t piece) {
    KovGuard("Exception error in TKovGameEngine.DeleteFishka!",
             [&] { ::DeleteFishka(Play, piece); });
}

int32_t TKovGameEngine::NeededFishInLayerFrag(int32_t layer, int32_t frag) const {
    return KovGuard("Exception error in TKovGameEngine.NeededFishInLayerFrag!", [&] {
        // An invalid layer answers 0.
        if (layer < 0 || static_cast<size_t>(layer) >= Level.Layers.size()) return 0;
        return ::NeededFishInLayerFrag(Catalogue, Level.Layers[static_cast<size_t>(layer)], frag);
    });
}
