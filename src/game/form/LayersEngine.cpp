// The main form's layer operations: closing a full layer with its sparkle and fall, opening the
// next one, the end of a level and the reveal of the finished building, the layer lights, colour
// groups and the score.
#include <algorithm>

#include "data/KovLog.h"
#include "data/KovRandom.h"
#include "game/Catalogue.h"
#include "game/Layers.h"
#include "game/Placement.h"
#include "shell/KovGameEngine.h"

bool TKovGameEngine::AllFragsUnderLayerComplete(int32_t layer) const {
    return KovGuard("Exception error in TKovGameEngine.AllFragsUnderLayerComplete!",
                    [&] { return ::AllFragsUnderLayerComplete(Level, layer); });
}

void TKovGameEngine::CheckLevelComplete() {
    KovGuard("Exception error in TKovGameEngine.CheckLevelComplete!", [&] {
        // Layers are checked in index order; if several close in one call, FallingLayer ends at
        // the last of them.
        for (size_t i = 0; i < Level.Layers.size(); ++i) {
            TLayer& layer = Level.Layers[i];
            // Only an open layer that is full and not yet complete closes.
            if (!layer.Open || layer.Complete || !LayerFull(layer)) continue;
            CompleteLayer(layer);
            Game.State = gsLayerFall;
            Level.FallingLayer = static_cast<int32_t>(i);
            // Signs on the board are dropped when a layer closes.
            Level.Bonuses.clear();
            CreateLayerSparkleFishEffect(static_cast<int32_t>(i));
            PlaySound("LayerComplete.ogg");
            DeleteAllScreenEffectByName(Game.ScreenEffects, "HelpHint");
            // JustOpenedLayer changes only when a next layer really opens;
            // TutorialStepAfterLayerFall reads it after the fall.
            const int32_t opened = OpenNextLayer(Level, static_cast<int32_t>(i));
            if (opened >= 0) Level.JustOpenedLayer = opened;
            DrawGameStateBackground();
            InvalidateWholeScreen();
        }
    });
}

void TKovGameEngine::CreateLayerSparkleFishEffect(int32_t layer) {
    KovGuard("Exception error in TKovGameEngine.CreateLayerSparkleFishEffect!", [&] {
        if (layer < 0 || static_cast<size_t>(layer) >= Level.Layers.size()) return;
        const TLayer& l = Level.Layers[static_cast<size_t>(layer)];
        // A piece covering several fragments is listed once per fragment; seen gives it a single
        // sparkle.
        TIntegers seen;
        for (int32_t p : l.OccupiedPieces) {
            if (p < 0 || static_cast<size_t>(p) >= Fishkas.size()) continue;
            if (std::find(seen.begin(), seen.end(), p) != seen.end()) continue;
            seen.push_back(p);
            const TFishka& piece = Fishkas[static_cast<size_t>(p)];
            const std::string picture = FishkaPictureName(Catalogue, piece);
            const TPoint half = PictureHalfSize(picture);
            // Started up to a second ago, so that the sparkles do not all begin together.
            const int32_t start =
                std::max<int32_t>(0, static_cast<int32_t>(FrameNow) - KovRandom(1000));
            KovDecoration([&] {
                CreateKovEffectFromFile(Game.ScreenEffects, "SparkleLayer", "efSparkle.xml",
                                        piece.X + half.X,
                                        piece.Y - l.Altitude * kAltitudeStep + half.Y, start,
                                        picture, false, nullptr, false, std::string(), -1, true, 0);
            });
        }
    });
}

void TKovGameEngine::TickLayerFallTimer(uint32_t now) {
    KovGuard("Exception error in TKovGameEngine.TickLayerFallTimer!", [&] {
        // The fall advances in ticks kLayerFallStep ms apart.
        if (!Due(Level.StepTime, FrameNow)) return;
        Level.StepTime = static_cast<int32_t>(FrameNow) + kLayerFallStep;
        const int32_t falling = Level.FallingLayer;
        if (falling >= 0 && static_cast<size_t>(falling) < Level.Layers.size()) {
            bool still = false;
            // StepLayerFall moves the layer on one step, reports whether it is still moving, and
            // returns how many pieces landed, each getting its own thud.
            const int32_t landed = StepLayerFall(Level.Layers[static_cast<size_t>(falling)], still);
            for (int32_t k = 0; k < landed; ++k) PlaySound("BlockDown.ogg");
            if (still) {
                DrawGameStateBackground();
                InvalidateWholeScreen();
                return;
            }
        }
        // Also reached when the falling index is out of range: the fall is then treated as
        // finished.
        if (falling != -1) {
            // Everything has landed: the sparkle ends a little later.
            Game.SparkleEnd = static_cast<int32_t>(FrameNow) + kSparkleAfterFall;
            DeleteAllScreenEffectByName(Game.ScreenEffects, "SparkleLayer");
            Level.FallingLayer = -1;
            DrawGameStateBackground();
            InvalidateWholeScreen();
            return;
        }
        // A third phase: with the fall over, play resumes only once SparkleEnd has passed.
        if (Game.SparkleEnd != -1 && !Due(Game.SparkleEnd, FrameNow)) return;
        Game.SparkleEnd = -1;
        Game.State = gsPlay;
        // Must run before JustOpenedLayer is reset below, since the next tutorial step depends on
        // it.
        TutorialStepAfterLayerFall();
        Level.JustOpenedLayer = -1;
        // The next piece is timed from the tick's now, the other times from FrameNow.
        Level.NextFishkaTime = static_cast<int32_t>(now) + Level.NewFishkaPeriod;
        Level.LastActionTime = static_cast<int32_t>(FrameNow);
        if (!AllLayersComplete(Level)) {
            // The falling state's background has no board: play gets its own again.
            DrawGameStateBackground();
            InvalidateWholeScreen();
            return;
        }

        // Every layer is complete: the level counts as done and LevelIndex already points at the
        // next level file.
        Level.LevelDone = true;
        Game.LevelIndex += 1;
        Game.LevelsDone += 1;
        DrawGameStateBackground();
        Game.State = gsLevelDone;
        // -2 makes the first reveal tick land on layer 0: max(-2 + 1, 0) is 0.
        Game.RevealLayer = -2;
        // The reveal begins three seconds after the level ends.
        Game.LevelDoneTime = static_cast<int32_t>(FrameNow) + 3000;
        InvalidateWholeScreen();
        ShowInterfaceWindow("WLevelComplete");
        CreateGamePlayElemetsEffect(true);
        SetInterfaceProperty("WGame_BGenerateFish", "Visible", "false");
        // No cat offer remains once the level is over.
        Game.CatMind = -1;
        if (Audio) StopMusic(*Audio, Music.List, true);
        PlaySound("LevelComplete.ogg");
    });
}

void TKovGameEngine::TutorialStepAfterLayerFall() {
    // Maps the state after a fall to a tutorial step: in level 0, step 5 goes to 6, else opening
    // layer 2 gives 7; in level 1 the opened layer 1 or 2 gives that step; in level 2, step 1 goes
    // to 2.
    const int32_t step = Game.TutorialStep;
    const int32_t opened = Level.JustOpenedLayer;
    int32_t next = -1;
    if (TutorialLevel(Game, 0)) {
        if (step == 5)
            next = 6;
        else if (opened == 2)
            next = 7;
    } else if (TutorialLevel(Game, 1)) {
        if (opened == 1)
            next = 1;
        else if (opened == 2)
            next = 2;
    } else if (TutorialLevel(Game, 2) && step == 1) {
        next = 2;
    }
    // With no match the step stays and DoNexttutorialStep is not called.
    if (next == -1) return;
    Game.TutorialStep = next;
    DoNexttutorialStep();
}

void TKovGameEngine::TickLevelCompleteTimer(uint32_t) {
    KovGuard("Exception error in TKovGameEngine.TickLevelCompleteTimer!", [&] {
        // LevelDoneTime -1 stops this timer.
        if (Game.LevelDoneTime == -1 || !Due(Game.LevelDoneTime, FrameNow)) return;
        // The building is rebuilt from its first layer up, once: from the whole building shown
        // at the end straight to its first layer, and it stays whole while the scene has levels
        // left.
        Game.RevealLayer = std::max(Game.RevealLayer + 1, 0);
        bool passed = false;
        // LevelIndex was already advanced when the level ended, so this asks whether a further
        // level file exists.
        const bool levelsLeft = Game.LevelIndex < static_cast<int32_t>(Game.LevelFiles.size());
        // With 3 layers the ticks show 0, 1, 2, 500 ms apart; the fourth finds 3 beyond the top:
        // with levels left it rests on 2 and stops the timer, otherwise the scene finishes.
        if (Game.RevealLayer > static_cast<int32_t>(Level.Layers.size()) - 1) {
            if (levelsLeft) {
                Game.RevealLayer = static_cast<int32_t>(Level.Layers.size()) - 1;
                Game.LevelDoneTime = -1;
                return;
            }
            // The last level: the scene background and effects are made, the stack's pieces are
            // deleted and the music changes.
            Game.RevealLayer = -1;
            passed = true;
            Game.State = gsSceneFinish;
            MakeSceneBack();
            MakeSceneEffects();
            EmptySteckRecords();
            ChangeMusic("vibe-bgm.mo3", 1000, 1000, KovRandom(24), 0);
        }
        DrawLevelRevealBackground();
        InvalidateWholeScreen();
        // The next step comes a second after the scene finishes, half a second otherwise.
        Game.LevelDoneTime = static_cast<int32_t>(FrameNow) + (passed ? 1000 : 500);
    });
}

void TKovGameEngine::EmptySteckRecords() {
    // Each piece once, since a piece may fill several slots; empty slots (negative) are skipped.
    TIntegers pieces;
    for (int32_t p : Steck)
        if (p >= 0 && std::find(pieces.begin(), pieces.end(), p) == pieces.end())
            pieces.push_back(p);
    Steck.clear();
    // Highest first, so that the indices still to delete do not move.
    std::sort(pieces.rbegin(), pieces.rend());
    for (int32_t p : pieces) DeleteFishka(p);
}

void TKovGameEngine::RemaleLayerLights(int32_t layer) {
    KovGuard("Exception error in TKovGameEngine.RemaleLayerLights!", [&] {
        if (layer < 0 || static_cast<size_t>(layer) >= Level.Layers.size()) return;
        TLayer& l = Level.Layers[static_cast<size_t>(layer)];
        // The lights are recomputed from the catalogue and the layer.
        l.Lights = LayerLights(Catalogue, l);
    });
}

void TKovGameEngine::CheckColorFishka(int32_t layer, int32_t frag) {
    KovGuard("Exception error in TKovGameEngine.CheckColorFishka!", [&] {
        if (layer < 0 || static_cast<size_t>(layer) >= Level.Layers.size()) return;
        const TLayer& l = Level.Layers[static_cast<size_t>(layer)];
        const TIntegers group = ColorGroup(Catalogue, l, Fishkas, frag);
        const auto n = static_cast<int32_t>(group.size());
        // Fewer than three pieces in a colour group earn nothing and keep their colour.
        if (n < 3) return;
        // The group's colour is read from its first piece before every member is reset to 0.
        const int32_t colour = Fishkas[static_cast<size_t>(group.front())].Number;
        for (int32_t p : group) Fishkas[static_cast<size_t>(p)].Number = 0;

        const TPoint plate = PictureHalfSize("CubicPlate0.png");
        const TKovParticleEffect* tmpl =
            colour == 1 ? Game.ColorBonus1Effect.get() : Game.ColorBonus2Effect.get();
        const std::string picture = "CubicPlateColor" + std::to_string(colour) + ".png";
        // Effects go per fragment, so a group piece spanning two fragments gets two plates;
        // fragments of other pieces are skipped.
        for (int32_t f : l.Frags) {
            const int32_t at = OccupiedIndex(l, f);
            if (at < 0) continue;
            const int32_t p = l.OccupiedPieces[static_cast<size_t>(at)];
            if (std::find(group.begin(), group.end(), p) == group.end()) continue;
            const TPoint a = FragAnchor(Catalogue, f);
            CreateEffectFromTemplate("ColorBonus", tmpl, a.X + plate.X,
                                     a.Y - l.Altitude * kAltitudeStep + plate.Y, -1, picture, false,
                                     nullptr, false, true, 0);
        }
        KovDecoration([&] {
            CreateKovEffectFromFile(Game.ScreenEffects, "ScoreColorUp", ColorBonusScoreFile(n),
                                    MousePos.X, MousePos.Y, -1,
                                    "+" + std::to_string(n * kColorPieceScore), true, nullptr,
                                    false, "ArtistikDigits", -1, true, 0);
        });
        // Each group piece earns kColorPieceScore: a group of 4 gives 4 times it, the same number
        // shown in the floating text.
        Game.Score += n * kColorPieceScore;
        PlaySound("ColorBonus.ogg");
        UpdateScoreLabel();
    });
}

void TKovGameEngine::AddFishkaScore(int32_t piece) {
    if (piece < 0 || static_cast<size_t>(piece) >= Fishkas.size()) return;
    TFishka& f = Fishkas[static_cast<size_t>(piece)];
    const int32_t v = FishkaScore(Catalogue, f);
    // LaidScore remembers this exact amount for SubtractFishkaScore.
    f.LaidScore = v;
    Game.Score += v;
    Level.LevelScore += v;
    UpdateScoreLabel();
}

void TKovGameEngine::SubtractFishkaScore(int32_t piece) {
    if (piece < 0 || static_cast<size_t>(piece) >= Fishkas.size()) return;
    // Exactly what laying it gave: nothing for a star or a piece the level file laid.
    TFishka& f = Fishkas[static_cast<size_t>(piece)];
    Game.Score -= f.LaidScore;
    Level.LevelScore -= f.LaidScore;
    // Zeroed so a second subtraction takes nothing more.
    f.LaidScore = 0;
    UpdateScoreLabel();
}

void TKovGameEngine::SaveLevelStartValues() {
    // Both totals are recorded as they are at the start of the level.
    Game.ScoreAtLevelStart = Game.Score;
    Level.LevelScoreAtStart = Level.LevelScore;
}

void TKovGameEngine::UpdateScoreLabel() {
    // The text is kept in ScoreLabelText as well as sent to the label.
    ScoreLabelText = std::to_string(Game.Score);
    SetInterfaceProperty("WGame_LScoreCount", "Caption", ScoreLabelText);
}
