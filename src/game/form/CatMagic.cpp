// The cat's magic: choosing the next offer and casting it when the player clicks the idle cat.
#include <algorithm>
#include <sstream>

#include "data/KovLog.h"
#include "data/KovRandom.h"
#include "game/Bonuses.h"
#include "game/Layers.h"
#include "game/Placement.h"
#include "shell/KovGameEngine.h"

void TKovGameEngine::changeCatMind() {
    KovGuard("Exception error in TKovGameEngine.changeCatMind!", [&] {
        // Never the same twice in a row, also when the last offer was cast or lapsed.
        Game.CatMind = NextCatMind(Game.CatMind != -1 ? Game.CatMind : Game.LastCatMind);
        // LastCatMind keeps the choice even when the checks below clear CatMind, so the next call
        // still avoids it.
        Game.LastCatMind = Game.CatMind;
        // The time of the new offer is kept whether or not it survives the checks.
        Level.CatMindTime = static_cast<int32_t>(FrameNow);
        // No offer that could not be cast: after the level, or once the game is over.
        if (Level.LevelDone || (Game.State != gsPlay && Game.State != gsLayerFall))
            Game.CatMind = -1;
    });
}

void TKovGameEngine::MakeCatMind() {
    KovGuard("Exception error in TKovGameEngine.MakeCatMind!", [&] {
        // In the second tutorial level's steps 1 and 2 a click on the cat is ignored and the offer
        // stays.
        if (TutorialLevel(Game, 1) && (Game.TutorialStep == 1 || Game.TutorialStep == 2)) return;
        if (Game.CatMind == -1) {
            PlaySound("ClickTitleCat.ogg");
            return;
        }
        switch (Game.CatMind) {
            case cmgBomb:
                CastBombMagic();
                break;
            case cmgColors:
                CastColorsMagic();
                break;
            case cmgDropSection:
                CastDropSectionMagic();
                break;
            case cmgScore:
                CastScoreMagic();
                break;
            case cmgStar:
                CastStarMagic();
                break;
            case cmgRain:
                CastRainMagic();
                break;
            default:
                break;
        }
        // Any offer, known or not, is used up by the click.
        Game.CatMind = -1;
    });
}

void TKovGameEngine::CastBombMagic() {
    const auto now = static_cast<int32_t>(FrameNow);
    // From the top slot down, one explosion every 70 ms.
    int32_t r = 0;
    // A piece spanning consecutive slots is handled once per run: for Steck [3, 3, 5] piece 5 (r
    // 0) blows at now, then the run of 3 found from k 1 down to first 0 blows at now + 70, and k
    // becomes -1.
    for (int32_t k = static_cast<int32_t>(Steck.size()) - 1; k >= 0;) {
        const int32_t p = Steck[static_cast<size_t>(k)];
        // Emptied (-1) or unknown slots are passed over without using a time step.
        if (p < 0 || static_cast<size_t>(p) >= Fishkas.size()) {
            --k;
            continue;
        }
        int32_t first = k;
        while (first > 0 && Steck[static_cast<size_t>(first - 1)] == p) --first;
        const int32_t reached = first - 1;
        const TFishka piece = Fishkas[static_cast<size_t>(p)];
        const std::string picture = FishkaPictureName(Catalogue, piece);
        const TPoint half = PictureHalfSize(picture);
        const int32_t cx = piece.X + half.X, cy = piece.Y + half.Y;
        const int32_t at = now + r * 70;
        // The piece stays in its place until its explosion.
        if (Game.MoveEffect && r > 0) {
            TPartEffect& e = Game.ScreenEffects.emplace_back();
            e.Name = "Fishka";
            e.Picture = picture;
            e.Active = 1;
            e.EndTime = at;
            e.Effect = std::make_unique<TKovParticleEffect>();
            e.Effect->Assign(Game.MoveEffect.get());
            SetEffectPath(e, "Set Linear; Set Timing " + std::to_string(r * 0.07) + "; Path (" +
                                 std::to_string(cx) + "," + std::to_string(cy) + ") (" +
                                 std::to_string(cx) + "," + std::to_string(cy) + "); Ending Stop;");
            e.Effect->StartEffect(FrameNow);
            e.Effect->Init();
        }
        // The explosion draws its own sparks; the piece's picture is the "Fishka"
        // entry's above.
        CreateEffectFromTemplate("BombFishka", Game.BreakFishkaEffect.get(), cx, cy, at,
                                 std::string(), false, nullptr, false, true, 0);
        // The sound plays only where the slot just below the run is a multiple of 4; a run
        // reaching the bottom has none.
        if (reached >= 0 && reached % 4 == 0) AddSoundEffect("CatMagicBomb.ogg", at, 0, 0, 0, 0);
        // Every slot naming this piece, also outside the run, is emptied before it is deleted, so
        // the walk further down skips them.
        for (int32_t& slot : Steck)
            if (slot == p) slot = -1;
        DeleteFishka(p);
        ++r;
        k = reached;
    }
    Steck.clear();
    Level.NoNewPieceUntil = now + 1000;
    InvalidateWholeScreen();
}

void TKovGameEngine::CastColorsMagic() {
    const auto now = static_cast<int32_t>(FrameNow);
    KovDecoration([&] {
        CreateKovEffectFromFile(Game.ScreenEffects, "FishkaColors", "efKraska.xml", 0, 0, -1,
                                std::string(), false, nullptr, false, std::string(), -1, true, 0);
    });
    // The recolouring is only scheduled, 1200 ms after the cast.
    Level.RecolourTime = now + 1200;
    PlaySound("CatMagicColor.ogg");
}

void TKovGameEngine::CastDropSectionMagic() {
    const auto now = static_cast<int32_t>(FrameNow);
    // Any running portal effect is removed first, so casting again leaves just one.
    DeleteAllScreenEffectByName(Game.ScreenEffects, "AccelerateDP");
    KovDecoration([&] {
        CreateKovEffectFromFile(Game.ScreenEffects, "AccelerateDP", "efAccelerationDP.xml", 0, 0,
                                -1, std::string(), false, nullptr, false, std::string(), -1, true,
                                0);
    });
    // A discard that is not cooling down is ready at once; one cooling keeps its ready time, and
    // free discards last 20 s either way.
    if (!Level.DiscardCooling) Level.DiscardReadyTime = now;
    Level.FreeDiscardUntil = now + 20000;
    PlaySound("CatMagicPortal.ogg");
}

void TKovGameEngine::CastScoreMagic() {
    // The same value goes to the floating text and the score, always a multiple of 100.
    const int32_t v = (KovRandom(3) + 1) * 100;
    KovDecoration([&] {
        CreateKovEffectFromFile(Game.ScreenEffects, "ScoreUp", "efScoreUp.xml", MousePos.X,
                                MousePos.Y, -1, "+" + std::to_string(v), true, nullptr, false,
                                "ArtistikDigits", -1, true, 0);
    });
    Game.Score += v;
    PlaySound("CatMagicMoney.ogg");
    UpdateScoreLabel();
}

void TKovGameEngine::CastStarMagic() {
    for (int32_t p : StarMagicPieces(Catalogue, Steck, Fishkas)) {
        TFishka& piece = Fishkas[static_cast<size_t>(p)];
        // Each chosen piece becomes a star at once; the sparkle is drawn at its position offset by
        // 27, 25.
        piece.Kind = fkStar;
        KovDecoration([&] {
            CreateKovEffectFromFile(Game.ScreenEffects, "Star", "efStarFishka.xml", piece.X + 27,
                                    piece.Y + 25, -1, std::string(), false, nullptr, false,
                                    std::string(), -1, true, 0);
        });
    }
    PlaySound("CatMagicStar.ogg");
    InvalidateWholeScreen();
}

void TKovGameEngine::CastRainMagic() {
    const auto now = static_cast<int32_t>(FrameNow);
    // Each drop lands on its piece's centre, lifted by the layer's altitude, after its own delay;
    // colour 2 falls green, any other yellow.
    for (const TRainDrop& d : RainDrops(Level)) {
        const TFishka& piece = Fishkas[static_cast<size_t>(d.Piece)];
        const TPoint half = PictureHalfSize(FishkaPictureName(Catalogue, piece));
        const int32_t altitude = Level.Layers[static_cast<size_t>(d.Layer)].Altitude;
        KovDecoration([&] {
            CreateKovEffectFromFile(
                Game.ScreenEffects, "Star", d.Colour == 2 ? "efGreenDrop.xml" : "efYellowDrop.xml",
                piece.X + half.X, piece.Y - altitude * kAltitudeStep + half.Y, now + d.Delay,
                std::string(), false, nullptr, false, std::string(), -1, true, 0, RainDropText(d),
                [this](const std::string& text) { SetFishkaNumberCallback(text); });
        });
    }
    PlaySound("CatMagicRain.ogg");
}

void TKovGameEngine::SetFishkaNumberCallback(const std::string& text) {
    // A drop may land after its piece was taken or its layer fell: nothing to colour then.
    try {
        std::istringstream in(text);
        int32_t layer = -1, frag = -1, colour = 0;
        // The text is three integers, layer, fragment and colour; any other text is ignored.
        if (!(in >> layer >> frag >> colour)) return;
        if (layer < 0 || static_cast<size_t>(layer) >= Level.Layers.size()) return;
        const TLayer& l = Level.Layers[static_cast<size_t>(layer)];
        // The piece is looked up again by fragment, so the colour goes to whatever piece lies
        // there when the drop lands.
        const int32_t at = OccupiedIndex(l, frag);
        if (at < 0) return;
        const int32_t p = l.OccupiedPieces[static_cast<size_t>(at)];
        if (p < 0 || static_cast<size_t>(p) >= Fishkas.size()) return;
        // Number holds the piece's colour, which CheckColorFishka reads for its bonus.
        Fishkas[static_cast<size_t>(p)].Number = colour;
        DrawGameStateBackground();
        InvalidateWholeScreen();
    } catch (...) {
    }
}
