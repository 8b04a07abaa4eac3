// The main form's bonus operations: a sign is born, collected (it flies to the cat, which reacts,
// and scores) and removed.
#include <algorithm>

#include "data/KovLog.h"
#include "game/Bonuses.h"
#include "game/Catalogue.h"
#include "game/Layers.h"
#include "game/Placement.h"
#include "shell/KovGameEngine.h"

void TKovGameEngine::BornBonus() {
    KovGuard("Exception error in TKovGameEngine.BornBonus!", [&] {
        // A sign may or may not be born, by Game.BonusBornProb; the screen is redrawn either way.
        TryBornBonus(Level, Game.BonusBornProb, static_cast<int32_t>(FrameNow));
        InvalidateWholeScreen();
    });
}

void TKovGameEngine::DeleteBonus(int32_t index) {
    KovGuard("Exception error in TKovGameEngine.DeleteBonus!", [&] {
        // An index outside the list is ignored; later signs move down one place.
        if (index < 0 || static_cast<size_t>(index) >= Level.Bonuses.size()) return;
        Level.Bonuses.erase(Level.Bonuses.begin() + index);
        InvalidateWholeScreen();
    });
}

bool TKovGameEngine::BonusOnFrag(int32_t frag) const {
    return ::BonusOnFrag(Level, frag);
}

void TKovGameEngine::CheckBonusPresent(int32_t layer, int32_t frag) {
    KovGuard("Exception error in TKovGameEngine.CheckBonusPresent!", [&] {
        const int32_t index = BonusAt(Level, layer, frag);
        // Nothing happens without a sign on this layer and fragment; a negative layer becomes a
        // huge size_t and fails the size check.
        if (index < 0 || static_cast<size_t>(layer) >= Level.Layers.size() || frag < 0 ||
            static_cast<size_t>(frag) >= Catalogue.Frags.size())
            return;
        const int32_t kind = Level.Bonuses[static_cast<size_t>(index)].Kind;
        const TBonusKindInfo* info = BonusKindInfo(kind);
        // An unknown kind still scores and clears all signs, only without flight, sound or mood.
        if (info) {
            const TPoint a = FragAnchor(Catalogue, frag);
            const TPoint half = PictureHalfSize(info->Sign);
            const int32_t altitude = Level.Layers[static_cast<size_t>(layer)].Altitude;
            // The flight starts at the sign's centre: the fragment anchor plus half the picture,
            // lifted by the layer's altitude steps and 25 more pixels, e.g. anchor (100, 300) with
            // half size (20, 20) at altitude 0 gives (120, 295).
            CreateMoveBonusEffect(a.X + half.X, a.Y - altitude * kAltitudeStep - 25 + half.Y, kind);
            const auto now = static_cast<int32_t>(FrameNow);
            // Each reaction sound is queued for this frame's time plus a delay in ms.
            auto sound = [&](const char* name, int32_t delay) {
                AddSoundEffect(name, now + delay, 0, 0, 0, 0);
            };
            switch (kind) {
                case bkFlake:
                    sound("CatJump.ogg", 1200);
                    break;
                case bkSun:
                    sound("CatPlay.ogg", 1200);
                    sound("CatPlay.ogg", 5440);
                    break;
                case bkWater:
                    try {
                        // The splash sits on the cat in screen terms, its X less the scroll, and
                        // starts a second later.
                        CreateKovEffectFromFile(Game.ScreenEffects, "CatWater", "efMachiKota.xml",
                                                Game.Cat.X - Level.ScrollEnd, Game.Cat.Y,
                                                now + 1000, std::string(), false, nullptr, false,
                                                std::string(), -1, true, 0);
                    } catch (const KovException&) {
                        // Only decoration; already logged.
                    }
                    sound("DropBlast.ogg", 1000);
                    sound("CatShake.ogg", 1800);
                    break;
                default:
                    sound("CatScared.ogg", 1000);
                    break;
            }
            // With a MoodDelay other than -1 the mood only becomes pending and is entered that
            // many ms later.
            SetCatMood(info->Mood, info->MoodDelay);
        }
        KovDecoration([&] {
            CreateKovEffectFromFile(Game.ScreenEffects, "ScoreUp", "efScoreUp.xml", MousePos.X,
                                    MousePos.Y, -1, "+100", true, nullptr, false, "ArtistikDigits",
                                    -1, true, 0);
        });
        Game.Score += kBonusScore;
        PlaySound("CatBonus.ogg");
        UpdateScoreLabel();
        // Every sign goes, not only the collected one.
        Level.Bonuses.clear();
        InvalidateWholeScreen();
    });
}

void TKovGameEngine::CreateMoveBonusEffect(int32_t x, int32_t y, int32_t kind) {
    KovGuard("Exception error in TKovGameEngine.CreateMoveBonusEffect!", [&] {
        const TBonusKindInfo* info = BonusKindInfo(kind);
        if (!info) return;
        const TKovParticleEffect* tmpl = nullptr;
        std::string picture;
        // Sun and boom fly their own particle effects with no picture; every other kind flies its
        // sign picture on the common move effect.
        switch (kind) {
            case bkSun:
                tmpl = Game.BlickMoveEffect.get();
                break;
            case bkBoom:
                tmpl = Game.FireBallMoveEffect.get();
                break;
            default:
                tmpl = Game.MoveEffect.get();
                picture = info->Sign;
                break;
        }
        // Beside a cat near the edge of the scene the flight still ends, and bursts, inside it.
        constexpr int32_t kMargin = 40;
        // The target is the cat's point in screen coordinates plus the kind's offset, kept 40
        // pixels inside the scene: a raw X 10 pixels right of the area's left edge becomes 40
        // pixels right of it.
        const int32_t targetX =
            std::clamp(Level.CatPoint.X - Level.ScrollEnd + info->TargetOffset.X,
                       kSceneArea.Left + kMargin, kSceneArea.Right - kMargin);
        const int32_t targetY = std::clamp(Level.CatPoint.Y + info->TargetOffset.Y,
                                           kSceneArea.Top + kMargin, kSceneArea.Bottom - kMargin);
        TPartEffect& e = Game.ScreenEffects.emplace_back();
        e.Picture = picture;
        e.X = x;
        e.Y = y;
        e.Active = 1;
        // No fixed end time; the one-second lifetime set below bounds the flight.
        e.EndTime = -1;
        e.Effect = std::make_unique<TKovParticleEffect>();
        // A missing template leaves the new effect as default-constructed.
        if (tmpl) e.Effect->Assign(tmpl);
        SetEffectPath(e, BonusFlightPath(x, y, targetX, targetY));
        e.Effect->StartEffect(FrameNow);
        e.Effect->SetLifetime(1000);
        e.Effect->Init();
    });
}
