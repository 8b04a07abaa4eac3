// The main form's stack of waiting pieces: dealing a new piece, closing gaps, the glides of the
// pieces to their slots, the bomb, the end-of-level help and the hit test of the stack's cells.
#include <algorithm>

#include "data/KovLog.h"
#include "data/SFunctions.h"
#include "game/Layers.h"
#include "game/Stack.h"
#include "shell/KovGameEngine.h"

namespace {
TPoint Plus(TPoint a, TPoint b) {
    return {a.X + b.X, a.Y + b.Y};
}
}  // namespace

// Returns the position unchanged unless a surface engine exists and the piece is a normal one of a
// known type whose catalogue Count is above 1. Otherwise X is lowered so that the picture's right
// edge stays inside the scene, whose Right is inclusive. With Right 799 and a picture 120 wide, X
// is at most 680.
TPoint TKovGameEngine::FitInSteck(TPoint at, const TFishka& piece) const {
    if (!SurfEngine || piece.Kind != fkNormal ||
        piece.FishType >= Catalogue.CompFishkaTypes.size() ||
        Catalogue.CompFishkaTypes[piece.FishType].Count <= 1)
        return at;
    const TPoint size = SurfEngine->GetSurfaceSize(FishkaPictureName(Catalogue, piece));
    at.X = std::min(at.X, kSceneArea.Right + 1 - size.X);
    return at;
}

// Gives the half size of the piece type's picture. It gives a zero point for an index outside
// Fishkas or a type the catalogue lacks.
TPoint TKovGameEngine::FishkaGrip(int32_t piece) const {
    if (piece < 0 || static_cast<size_t>(piece) >= Fishkas.size()) return {};
    const uint8_t type = Fishkas[static_cast<size_t>(piece)].FishType;
    if (type >= Catalogue.CompFishkaTypes.size()) return {};
    return PictureHalfSize(Catalogue.CompFishkaTypes[type].Image + ".png");
}

// The piece index must be valid, because it is not checked here. A bomb uses the bomb move
// template and any other piece uses the plain one. Without a template no glide is added. The copy
// of the template runs from FrameNow along the stack path; EndTime -1 leaves its end to the
// effect.
void TKovGameEngine::AddSteckGlide(int32_t piece, TPoint from, TPoint to, bool withinSteck) {
    const TFishka& f = Fishkas[static_cast<size_t>(piece)];
    const TKovParticleEffect* tmpl =
        f.Kind == fkBomb ? Game.BombMoveEffect.get() : Game.MoveEffect.get();
    if (!tmpl) return;
    TPartEffect& e = Game.ScreenEffects.emplace_back();
    e.Picture = FishkaPictureName(Catalogue, f);
    e.Active = 1;
    e.EndTime = -1;
    e.Effect = std::make_unique<TKovParticleEffect>();
    e.Effect->Assign(tmpl);
    SetEffectPath(e, SteckGlidePath(from, to, withinSteck));
    e.Effect->StartEffect(FrameNow);
    e.Effect->Init();
}

// The burst is centred on the piece's "_1" picture. For a type the catalogue lacks it stays at the
// piece's top-left corner.
void TKovGameEngine::AddBreakFishkaEffect(int32_t piece, int32_t startTime) {
    const TFishka& f = Fishkas[static_cast<size_t>(piece)];
    TPoint centre{f.X, f.Y};
    if (f.FishType < Catalogue.CompFishkaTypes.size())
        centre =
            Plus(centre, PictureHalfSize(Catalogue.CompFishkaTypes[f.FishType].Image + "_1.png"));
    CreateEffectFromTemplate("BombFishka", Game.BreakFishkaEffect.get(), centre.X, centre.Y,
                             startTime, std::string(), false, nullptr, false, true, 0);
}

bool TKovGameEngine::NewFishkaInSteck(int32_t fishType, int32_t number, int32_t kind) {
    // The same as dealing with no glide origin, so the piece flies in from its default offset.
    return NewFishkaInSteck(fishType, number, kind, std::nullopt);
}

bool TKovGameEngine::NewFishkaInSteck(int32_t fishType, int32_t number, int32_t kind,
                                      const std::optional<TPoint>& glideFrom) {
    return KovGuard("Exception error in TKovGameEngine.NewFishkaInSteck!", [&] {
        // While the tutorial holds the stack, nothing is dealt, yet the call still reports
        // success.
        if (Game.TutorialLock) return true;
        // A full stack takes no piece. The call fails only in Mode 2.
        if (SteckFull(Steck)) return Game.Mode != 2;
        // -1 asks the end-of-level help for a type. If the help also gives -1, the type is drawn
        // at random below.
        if (fishType == -1) fishType = CheckCloseToFinishHelp();

        TFishka p;
        p.State = fsSteck;
        p.Kind = fkNormal;
        p.Number = number == -1 ? RandomWeightedIndex(Level.ColorWeights) : number;
        // The working weights are recomputed on every deal from the pieces already on the board
        // and in the stack.
        Game.WorkWeights = ReducedWeights(Level.Weights, Fishkas, Steck);
        const auto typeCount = static_cast<int32_t>(Catalogue.CompFishkaTypes.size());
        if (fishType == -1)
            fishType = RandomWeightedIndex(Game.WorkWeights);
        else
            p.Kind = static_cast<uint8_t>(kind);
        // Two indices past the catalogue stand for the special pieces. With 5 types, 5 deals a
        // star and 6 deals a bomb, and both use type 0.
        if (fishType == typeCount) {
            fishType = 0;
            p.Kind = fkStar;
        } else if (fishType == typeCount + 1) {
            fishType = 0;
            p.Kind = fkBomb;
            p.Number = 0;
        }
        // A type the catalogue lacks can not be drawn or laid: it becomes the plain piece.
        if (fishType < 0 || fishType >= typeCount) {
            WriteLog("NewFishkaInSteck: there is no piece type " + std::to_string(fishType));
            fishType = 0;
        }
        p.FishType = static_cast<uint8_t>(fishType);
        Fishkas.push_back(p);
        // The new piece is the last record, and the stack refers to it by this index.
        const auto index = static_cast<int32_t>(Fishkas.size()) - 1;
        const int32_t cells = PieceCells(Catalogue, Fishkas, index);

        // The reference is taken only after push_back and nothing is pushed later, so it stays
        // valid through the rest of the call.
        TFishka& piece = Fishkas.back();
        if (cells == 1) {
            // If SlotForSinglePiece returns the stack's size, the piece is appended. Any other
            // slot is a hole that it fills.
            const int32_t slot = SlotForSinglePiece(Steck);
            if (slot == static_cast<int32_t>(Steck.size()))
                Steck.push_back(index);
            else
                Steck[static_cast<size_t>(slot)] = index;
            // Resorting can move the new piece, so its position is read from wherever its first
            // slot ends up.
            ResortSteck(false);
            const TPoint at = SlotPosition(FirstSlotOf(Steck, index));
            piece.X = at.X;
            piece.Y = at.Y;
        } else {
            // A multi-cell piece starts on an even slot. With 3 entries, a -1 hole is added and
            // the piece takes slots 4 onwards.
            if (Steck.size() % 2 != 0) Steck.push_back(-1);
            const TPoint at = FitInSteck(
                Plus(SlotPosition(static_cast<int32_t>(Steck.size())), kComplexSteckOffset), piece);
            piece.X = at.X;
            piece.Y = at.Y;
            // The piece fills as many consecutive entries as it has cells, and each entry holds
            // the same index.
            Steck.insert(Steck.end(), static_cast<size_t>(cells), index);
        }

        InvalidateWholeScreen();
        // The contact sound is timed to the end of the glide, so it plays as the piece lands.
        piece.MoveEndTime = static_cast<int32_t>(FrameNow) + kSteckGlideTime;
        AddSoundEffect("FishkaContact.ogg", static_cast<int32_t>(FrameNow) + kSteckGlideTime, 0, 0,
                       0, 0);
        // The piece flies in from the upper right to the centre of its picture at its slot.
        const TPoint half = piece.Kind == fkBomb
                                ? TPoint{25, 20}
                                : PictureHalfSize(FishkaPictureName(Catalogue, piece));
        // A bomb's picture is not looked up; its centre uses a fixed half size of 25 by 20.
        const TPoint to{piece.X + half.X, piece.Y + half.Y};
        AddSteckGlide(index, glideFrom ? *glideFrom : Plus(to, kSteckGlideFrom), to, false);
        if (DemoRecording) RecordDemoEvent("<NewFishkaInSteck>");
        return true;
    });
}

void TKovGameEngine::ResortSteck(bool animate) {
    KovGuard("Exception error in TKovGameEngine.ResortSteck!", [&] {
        // This only reorders the stack's entries. Piece positions change only through the
        // animation call.
        ResortSteckSlots(Catalogue, Fishkas, Steck);
        if (animate) CreateMoveSteckEffect();
    });
}

void TKovGameEngine::CreateMoveSteckEffect() {
    KovGuard("Exception error in TKovGameEngine.CreateMoveSteckEffect", [&] {
        bool moved = false;
        // Holes advance the walk by one entry, and a piece advances it by its cell count, so each
        // piece is visited once, at its first slot.
        for (size_t k = 0; k < Steck.size();) {
            const int32_t index = Steck[k];
            if (index < 0 || static_cast<size_t>(index) >= Fishkas.size()) {
                ++k;
                continue;
            }
            TFishka& piece = Fishkas[static_cast<size_t>(index)];
            const TPoint slot =
                FitInSteck(SteckPiecePosition(Catalogue, piece, static_cast<int32_t>(k)), piece);
            // A piece still gliding is left alone. It is caught by a later call once its
            // MoveEndTime has passed.
            if (piece.MoveEndTime < static_cast<int32_t>(FrameNow) &&
                (piece.X != slot.X || piece.Y != slot.Y)) {
                piece.MoveEndTime = static_cast<int32_t>(FrameNow) + kSteckGlideTime;
                const TPoint half = piece.Kind == fkBomb
                                        ? TPoint{25, 20}
                                        : PictureHalfSize(FishkaPictureName(Catalogue, piece));
                AddSteckGlide(index, {piece.X + half.X, piece.Y + half.Y},
                              {slot.X + half.X, slot.Y + half.Y}, true);
                // The position jumps to the slot at once while the effect shows the glide, so the
                // next call finds nothing left to move.
                piece.X = slot.X;
                piece.Y = slot.Y;
                moved = true;
            }
            k += static_cast<size_t>(PieceCells(Catalogue, Fishkas, index));
        }
        // One sound plays however many pieces moved. A shown help hint is removed because the
        // layout it pointed at has changed.
        if (moved) {
            PlaySound("FishkaContact.ogg");
            DeleteAllScreenEffectByName(Game.ScreenEffects, "HelpHint");
        }
    });
}

void TKovGameEngine::BombFishkaInSteck(int32_t slot) {
    KovGuard("Exception error in TKovGameEngine.BombFishkaInSteck!", [&] {
        // Every stack entry of the piece goes before the record itself.
        auto remove = [this](int32_t at, bool explode) {
            // Slots outside the stack and holes are skipped. A neighbour that belonged to a
            // multi-cell piece already removed therefore does nothing.
            if (at < 0 || static_cast<size_t>(at) >= Steck.size()) return;
            const int32_t piece = Steck[static_cast<size_t>(at)];
            if (piece < 0 || static_cast<size_t>(piece) >= Fishkas.size()) return;
            for (int32_t& s : Steck)
                if (s == piece) s = -1;
            if (explode) AddBreakFishkaEffect(piece, -1);
            DeleteFishka(piece);
        };
        // The size is taken before any removal, so the pattern is computed for the stack as it
        // stood when the bomb went off.
        const auto size = static_cast<int32_t>(Steck.size());
        remove(slot, true);
        const TBombPattern pattern = BombNeighbours(slot, size);
        for (int32_t s : pattern.Exploding) remove(s, true);
        // The vanishing neighbour goes without a burst effect.
        remove(pattern.Vanishing, false);
        // Resorting with animation makes the remaining pieces glide into the gaps.
        ResortSteck(true);
        InvalidateWholeScreen();
    });
}

int32_t TKovGameEngine::CheckCloseToFinishHelp() {
    return KovGuard("Exception error in TKovGameEngine.CheckCloseToFinishHelp!", [&] {
        // The result is a piece type, or -1 when the help offers none, as NewFishkaInSteck reads
        // it.
        return CloseToFinishHelp(Catalogue, Level, Fishkas, Steck, Game.HelpRequested);
    });
}

// Returns the entry of the first slot whose cell holds the point: a piece index, or -1 for a hole.
// With a slot at (100,50) and a point at (110,60), the mask pixel read is row 10, column 10.
int32_t TKovGameEngine::StackItemAt(int32_t x, int32_t y) const {
    const TSurface* mask = SurfEngine ? SurfEngine->GetSurface(kSteckMask) : nullptr;
    for (size_t i = 0; i < Steck.size(); ++i) {
        const TPoint s = SlotPosition(static_cast<int32_t>(i));
        const int32_t dx = x - s.X, dy = y - s.Y;
        if (dx < 0 || dx >= kSteckCellWidth || dy < 0 || dy >= kSteckCellHeight) continue;
        // Without the mask (or its alpha plane) the whole cell counts.
        if (mask && mask->Alpha && dx < mask->Width && dy < mask->Height &&
            mask->Alpha[static_cast<size_t>(dy) * static_cast<size_t>(mask->Width) +
                        static_cast<size_t>(dx)] == 0)
            continue;
        // When a mask is present, any part of the cell beyond the mask's size counts as a miss.
        if (mask && mask->Alpha && (dx >= mask->Width || dy >= mask->Height)) continue;
        return Steck[i];
    }
    // A point outside every cell gives -1, the same value as a hole.
    return -1;
}

int32_t TKovGameEngine::CountFreeTopSlots() const {
    return ::CountFreeTopSlots(Steck);
}
