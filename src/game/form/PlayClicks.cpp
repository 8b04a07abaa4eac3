// The clicks of play and the game-play timer: taking a piece from the stack or the board, laying
// it, throwing it into the discard slot, putting it back, the star, the cat's areas; and the
// per-frame dealing, game over, bonus and magic timers.
#include <algorithm>

#include "data/KovLog.h"
#include "data/KovRandom.h"
#include "data/SFunctions.h"
#include "game/Bonuses.h"
#include "game/Layers.h"
#include "game/Placement.h"
#include "game/Stack.h"
#include "game/Tutorial.h"
#include "shell/KovGameEngine.h"

namespace {
// Areas of the play screen; edges belong to them.
constexpr TRect kDiscardSlot{675, 500, 795, 595};
// Drops outside this rectangle leave the piece in the hand.
constexpr TRect kPlayArea{5, 30, 794, 595};
// The stack area is the lower right corner cut by a diagonal: (700, 400) is inside since 1100 >
// 1030, while (500, 500) is outside since 1000 is not.
bool InSteckArea(int32_t x, int32_t y) {
    return x > 490 && x + y > 1030;
}
// The discard slot's particle timing while it is ready: it pulses.
constexpr uint32_t kDiscardReadyTiming = 800;

}  // namespace

// The cat and its bubble answer clicks only while the cat is idle.
bool TKovGameEngine::CatClickable(int32_t x, int32_t y) const {
    return Game.Cat.CatMood == cmIdle &&
           (PointInRect(Level.CatRect, {x, y}) || PointInRect(Level.CatBubbleRect, {x, y}));
}

// The order of the tests matters. A held piece is always dropped first, so a click while holding
// never picks anything up. After that, the stack area is tried before the cat, and the board comes
// last.
void TKovGameEngine::LeftMouseDownInGamePlay(int32_t x, int32_t y) {
    KovGuard("Exception error in TKovGameEngine.LeftMouseDownInGamePlay!", [&] {
        if (DraggedFishka != -1) {
            DropHeldFishka(x, y);
        } else if (InSteckArea(x, y)) {
            TakeFishkaFromSteck(x, y);
        } else if (CatClickable(x, y)) {
            MakeCatMind();
        } else {
            TakeFishkaFromLevel(x, y);
        }
    });
}

// Takes the piece at the clicked stack slot into the hand, after the tutorial gate, which is told
// whether the piece sits in slot 0 or slot 1.
void TKovGameEngine::TakeFishkaFromSteck(int32_t x, int32_t y) {
    const int32_t p = StackItemAt(x, y);
    if (p < 0 || static_cast<size_t>(p) >= Fishkas.size()) return;
    // The first scene's tutorial says which piece to take.
    const TTutorialTake gate =
        TutorialTakeGate(Game, !Steck.empty() && Steck[0] == p, Steck.size() > 1 && Steck[1] == p);
    if (!gate.Allowed) return;
    if (gate.HideHints) HideGameHints();
    if (gate.NextStep != -1) Game.TutorialStep = gate.NextStep;
    if (gate.Unlock) Game.TutorialLock = false;
    const int32_t k = FirstSlotOf(Steck, p);
    const int32_t cells = PieceCells(Catalogue, Fishkas, p);
    // A one-cell piece leaves an empty slot (-1) behind, while a larger piece's slots are erased.
    // For example, k = 3 with cells = 2 erases slots 3 and 4, clipped to the stack's end, and the
    // stack shrinks by two.
    if (cells == 1) {
        if (Fishkas[static_cast<size_t>(p)].Kind == fkBomb) {
            // A bomb can not be held: it goes off where it waits.
            BombFishkaInSteck(k);
            PlaySound("Bomb.ogg");
            return;
        }
        Steck[static_cast<size_t>(k)] = -1;
    } else {
        const auto end = std::min(Steck.size(), static_cast<size_t>(k + cells));
        Steck.erase(Steck.begin() + k, Steck.begin() + static_cast<std::ptrdiff_t>(end));
    }
    ResortSteck(true);
    DraggedFishka = p;
    TFishka& piece = Fishkas[static_cast<size_t>(p)];
    piece.State = fsHand;
    // The grip offset keeps the piece where it was under the cursor instead of jumping to its
    // corner.
    const TPoint grip = FishkaGrip(p);
    piece.X = x - grip.X;
    piece.Y = y - grip.Y;
    PlaySound("GetFishka.ogg");
    InvalidateWholeScreen();
}

void TKovGameEngine::DropHeldFishka(int32_t x, int32_t y) {
    // While the tutorial lock holds, neither the discard slot nor the return to the stack is
    // offered.
    if (!Game.TutorialLock) {
        if (PointInRect(kDiscardSlot, {x, y})) {
            PutfishkaInOtboynic();
            return;
        }
        // The held piece is copied, so its fields stay readable while the stack gains a new piece
        // and the held one is deleted.
        const TFishka held = Fishkas[static_cast<size_t>(DraggedFishka)];
        const bool single = PieceCells(Catalogue, Fishkas, DraggedFishka) == 1;
        // A piece goes back when the stack has fewer than 15 slots, or when it is full with
        // kFullSlot empty and the piece is a single cell.
        if (InSteckArea(x, y) && (Steck.size() < 15 || (Steck.size() == kFullSteckSize &&
                                                        Steck[kFullSlot] == -1 && single))) {
            // Back into the stack as a new piece of the same type, colour and kind, gliding
            // from where the hand let it go.
            const TPoint half = PictureHalfSize(FishkaPictureName(Catalogue, held));
            NewFishkaInSteck(held.FishType, held.Number, held.Kind,
                             TPoint{held.X + half.X, held.Y + half.Y});
            // The hand is emptied before the piece is deleted.
            const int32_t gone = DraggedFishka;
            DraggedFishka = -1;
            DeleteFishka(gone);
            PlaySound("ThrowFishka.ogg");
            return;
        }
    }
    // Outside the play area the drop is ignored and the piece stays in the hand.
    if (!PointInRect(kPlayArea, {x, y})) return;
    if (Fishkas[static_cast<size_t>(DraggedFishka)].Kind == fkStar) {
        PutStarFishka();
        return;
    }
    TPoint topLeft;
    TIntegers frags;
    int32_t layer = -1;
    if (CanPutFishka(DraggedFishka, topLeft, frags, layer)) {
        if (TutorialLevel(Game, 0) && Game.TutorialStep < 6) ++Game.TutorialStep;
        const TComplexFishkaType& type =
            Catalogue.CompFishkaTypes[Fishkas[static_cast<size_t>(DraggedFishka)].FishType];
        TIntegers types;
        // Frag j takes the type of the piece type's component j.
        for (size_t j = 0; j < frags.size(); ++j) types.push_back(type.Components[j].FishType);
        LayFishka(DraggedFishka, layer, frags, types, topLeft, lyPiece);
    } else if (CatClickable(x, y)) {
        MakeCatMind();
    } else {
        PlaySound("Error.ogg");
    }
}

// Places a held piece or a star onto the given frags of a layer, then scores it, plays its sound
// and checks the level.
void TKovGameEngine::LayFishka(int32_t p, int32_t layer, const TIntegers& frags,
                               const TIntegers& types, TPoint topLeft, TLaying laying) {
    TFishka& piece = Fishkas[static_cast<size_t>(p)];
    piece.X = topLeft.X;
    piece.Y = topLeft.Y;
    piece.State = fsBoard;
    TLayer& l = Level.Layers[static_cast<size_t>(layer)];
    // Frags and types are paired up to the shorter of the two lists.
    for (size_t j = 0; j < frags.size() && j < types.size(); ++j) l.Occupy(frags[j], types[j], p);
    for (int32_t f : frags) CheckBonusPresent(layer, f);
    // The colour group is checked from the first frag only, so at least one frag is required.
    CheckColorFishka(layer, frags.front());
    // A star scores only through the colour group it completes.
    if (laying == lyPiece) AddFishkaScore(p);
    PlaySound(laying == lyStar    ? "PutStar.ogg"
              : frags.size() == 1 ? "PutFishka.ogg"
                                  : "PutBigFishka.ogg");
    // The hand is emptied only if the laid piece is the one being held.
    if (DraggedFishka == p) DraggedFishka = -1;
    CheckLevelComplete();
    RemaleLayerLights(layer);
    DrawGameStateBackground();
    InvalidateWholeScreen();
    // Only a real piece counts as a player action: it resets the idle hint timer and removes the
    // HelpHint effects, while a star does neither.
    if (laying == lyPiece) {
        Level.LastActionTime = static_cast<int32_t>(FrameNow);
        DeleteAllScreenEffectByName(Game.ScreenEffects, "HelpHint");
    }
}

void TKovGameEngine::PutfishkaInOtboynic() {
    KovGuard("Exception error in TKovGameEngine.PutfishkaInOtboynic!", [&] {
        if (DraggedFishka < 0) return;
        // While the slot cools, the piece stays in the hand; the warning balloon appears only in
        // the first scene.
        if (Level.DiscardCooling) {
            if (Game.Scene == 1) ShowGameHint("WGame_HWarning3", MousePos.X, MousePos.Y - 23, -1);
            return;
        }
        // The picture name is read before the piece is deleted, because the drop effect needs it.
        const std::string picture =
            FishkaPictureName(Catalogue, Fishkas[static_cast<size_t>(DraggedFishka)]);
        const int32_t gone = DraggedFishka;
        DraggedFishka = -1;
        DeleteFishka(gone);
        PlaySound("ThrowFishka.ogg");
        InvalidateWholeScreen();
        // During the cat's magic the slot takes pieces without cooling.
        if (!(Level.FreeDiscardUntil > static_cast<int32_t>(FrameNow))) {
            if (Game.DropSectionEffect)
                Game.DropSectionEffect->SetTimingValue(
                    static_cast<uint32_t>(std::max(0, Level.DropSectionRegeneration)));
            Level.DiscardCooling = true;
            Level.DiscardReadyTime = static_cast<int32_t>(FrameNow) + Level.DropSectionRegeneration;
        }
        CreateKovEffectFromFile(Game.ScreenEffects, "DropFishka", "efDropFishka.xml", 725, 530, -1,
                                picture, false, nullptr, false, std::string(), 0, true, 0);
    });
}

void TKovGameEngine::PutStarFishka() {
    KovGuard("Exception error in TKovGameEngine.PutStarFishka!", [&] {
        if (DraggedFishka < 0) return;
        // The star is laid at MousePos. If that point is over an idle cat, the magic is cast and
        // the star is still laid.
        const TPoint at = MousePos;
        if (CatClickable(at.X, at.Y)) MakeCatMind();
        for (size_t li = 0; li < Level.Layers.size(); ++li) {
            TLayer& l = Level.Layers[li];
            if (!l.Open) continue;
            const int32_t f = ::FragAt(Catalogue, l, at.X, at.Y + l.Altitude * kAltitudeStep);
            if (f == -1) continue;
            // An occupied frag ends the search: the star stays in the hand silently and deeper
            // layers are not tried. The same happens when no open layer has a frag under the
            // point.
            if (OccupiedIndex(l, f) >= 0) return;
            const int32_t type = ::NeededFishInLayerFrag(Catalogue, l, f);
            // A frag whose neighbours ask for a type the catalogue lacks takes no star.
            if (type < 0 || static_cast<size_t>(type) >= Catalogue.CompFishkaTypes.size()) {
                PlaySound("Error.ogg");
                return;
            }
            // The star becomes a piece of the type the frag needs.
            TFishka& star = Fishkas[static_cast<size_t>(DraggedFishka)];
            star.Kind = fkNormal;
            // The narrowing to uint8_t follows the bounds check above.
            star.FishType = static_cast<uint8_t>(type);
            LayFishka(DraggedFishka, static_cast<int32_t>(li), {f}, {type},
                      FragAnchor(Catalogue, f), lyStar);
            return;
        }
    });
}

// Runs once per game-play frame. The order is: the discard slot's cooling, dealing (and game
// over), delayed redraws, bonuses, the cat's magic, the idle hint, the danger alert, and
// recolouring.
void TKovGameEngine::TickGamePlayTimer(uint32_t now) {
    KovGuard("Exception error in TKovGameEngine.TickGamePlayTimer!", [&] {
        const auto nowStamp = static_cast<int32_t>(now);
        const bool firstLevel = TutorialLevel(Game, 0);
        if (Level.DiscardCooling && Due(Level.DiscardReadyTime, now)) {
            Level.DiscardCooling = false;
            if (Game.DropSectionEffect) Game.DropSectionEffect->SetTimingValue(kDiscardReadyTiming);
        }

        const int32_t highestSlot = static_cast<int32_t>(Steck.size()) - 1;
        // Dealing is due when its timer has passed or when the stack is short. For example, with 5
        // slots and CountFreeTopSlots() at 0, the highest slot is 4, and 4 < 6 deals at once.
        const bool due = nowStamp >= Level.NextFishkaTime || highestSlot < CountFreeTopSlots() + 6;
        // Nothing is dealt once the level is done, during a demo, or while NoNewPieceUntil is set
        // (any value but -1) and not yet reached.
        if (due && !Level.LevelDone && !DemoPlaying &&
            (Level.NoNewPieceUntil == -1 || Due(Level.NoNewPieceUntil, now))) {
            // A failed deal means the stack could take no piece, which ends the game unless the
            // forgiveness below applies.
            if (!NewFishkaInSteck(-1, -1, 0)) {
                if (Game.Scene == 1 && !Game.FullStackWarned) {
                    // The first full stack of the game is forgiven once, with a word why.
                    ShowGameHint("WGame_HWarning4", 700, 300, -1);
                    // Bombing slot 12 makes room. The return skips the rest of this frame,
                    // including rescheduling, so the deal is tried again on the next tick.
                    BombFishkaInSteck(12);
                    PlaySound("Bomb.ogg");
                    Game.FullStackWarned = true;
                    return;
                }
                ShowInterfaceWindow("WGameOver");
                StopMusic(*Audio, Music.List, true);
                Game.SoundEffects.clear();
                Music.PendingTime = -1;
                PlaySound("GameOver.ogg");
                // No magic can be cast any more.
                Game.CatMind = -1;
                Level.CatMindTime = -1;
                Game.State = gsWindow;
                DrawGameStateBackground();
                InvalidateWholeScreen();
            }
            // The next deal is scheduled even after a game over.
            Level.NextFishkaTime = nowStamp + Level.NewFishkaPeriod;
            // In the first tutorial level, step 1 advances once the stack has more than six slots.
            if (firstLevel && Game.TutorialStep == 1 && static_cast<int32_t>(Steck.size()) - 1 > 5)
                DoNexttutorialStep();
        }

        // A delayed time of -1 means nothing is pending; each delay fires once and is then
        // cleared.
        if (Game.DelayedRedrawTime != -1 && Due(Game.DelayedRedrawTime, FrameNow)) {
            DrawGameStateBackground();
            InvalidateWholeScreen();
            Game.DelayedRedrawTime = -1;
        }
        if (Game.DelayedInvalidateTime != -1 && Due(Game.DelayedInvalidateTime, FrameNow)) {
            InvalidateWholeScreen();
            Game.DelayedInvalidateTime = -1;
        }

        // Bonuses are born only while the cat is idle; otherwise the check stays due and is
        // retried every frame. The first level reschedules the check but never gets a bonus.
        if (Due(Game.NextBonusCheck, FrameNow) && Game.Cat.CatMood == cmIdle) {
            if (!firstLevel) BornBonus();
            Game.NextBonusCheck = static_cast<int32_t>(FrameNow) + Game.CheckBornBonusTime;
        }
        // Expired bonuses are removed from the last index down, so removals do not shift the ones
        // still to be checked.
        if (!firstLevel)
            for (int32_t i = static_cast<int32_t>(Level.Bonuses.size()) - 1; i >= 0; --i)
                if (Due(Level.Bonuses[static_cast<size_t>(i)].BirthTime + Game.BonusLifeTime,
                        FrameNow))
                    DeleteBonus(i);

        if (Level.CatMindTime > 0 && Due(Level.CatMindTime + kCatMindLifetime, FrameNow)) {
            Game.CatMind = -1;
            Level.CatMindTime = -1;
        }
        // Once due, the hint is made on every tick until an action moves LastActionTime forward.
        if (Due(Level.LastActionTime + 7000, FrameNow)) MakeGameHint();
        // While in danger the alert repeats every 1000 ms.
        if (Game.Danger && Due(Game.AlertTime, FrameNow)) {
            PlaySound("Alert.ogg");
            Game.AlertTime = static_cast<int32_t>(FrameNow) + 1000;
        }

        // A one-shot recolouring of the stack, walked piece by piece. Empty slots advance by one,
        // and a piece advances by its cell count, so a multi-cell piece is recoloured once.
        // Single-cell pieces alternate by slot: even slots get 2 and odd slots get 1.
        if (Level.RecolourTime > 0 && Due(Level.RecolourTime, FrameNow)) {
            for (size_t k = 0; k < Steck.size();) {
                const int32_t p = Steck[k];
                if (p < 0 || static_cast<size_t>(p) >= Fishkas.size()) {
                    ++k;
                    continue;
                }
                const int32_t cells = PieceCells(Catalogue, Fishkas, p);
                Fishkas[static_cast<size_t>(p)].Number =
                    cells > 1 ? 1 + KovRandom(2) : (k % 2 == 0 ? 2 : 1);
                k += static_cast<size_t>(cells);
            }
            Level.RecolourTime = -1;
            InvalidateWholeScreen();
        }
    });
}
