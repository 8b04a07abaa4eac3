// The screen-effect lists of the main form: creating entries from effect files or from copies of
// the persistent effects, advancing, restarting and removing them, and the persistent effects.
#include <algorithm>

#include "data/KovLog.h"
#include "game/Layers.h"
#include "game/ScreenEffectList.h"
#include "game/Stack.h"
#include "shell/KovGameEngine.h"

namespace {
// A startTime of -1 means "now". For example, (-1, 5000) gives 5000 and (1200, 5000) gives 1200.
uint32_t StartOf(int32_t startTime, uint32_t frameNow) {
    return startTime == -1 ? frameNow : static_cast<uint32_t>(startTime);
}

// The persistent effects in the order they are loaded, with the field each one fills.
struct TPersistentEffect {
    const char* FileName;
    // A pointer to the TGame member that owns the loaded effect; LoadGameEffects assigns through
    // it.
    std::unique_ptr<TKovParticleEffect> TGame::*Field;
};
// LoadGameEffects walks this table in order, and each load replaces whatever its field held
// before.
constexpr TPersistentEffect kPersistentEffects[] = {
    {"efBreakFishka.xml", &TGame::BreakFishkaEffect},
    {"efMove.xml", &TGame::MoveEffect},
    {"efColorBonus1.xml", &TGame::ColorBonus1Effect},
    {"efColorBonus2.xml", &TGame::ColorBonus2Effect},
    {"efBlickMove.xml", &TGame::BlickMoveEffect},
    {"efMap.xml", &TGame::MapEffect},
    {"efMapCat.xml", &TGame::MapCatEffect},
    {"efBombMove.xml", &TGame::BombMoveEffect},
    {"efBomb.xml", &TGame::BombEffect},
    {"efFireBallMove.xml", &TGame::FireBallMoveEffect},
    {"efAlphaNul.xml", &TGame::AlphaNulEffect},
    {"efColorRed.xml", &TGame::ColorRedEffect},
    {"efSparkle.xml", &TGame::SparkleEffect},
    {"efDropSection.xml", &TGame::DropSectionEffect},
    {"efTitle.xml", &TGame::TitleEffect},
};
}  // namespace

int32_t TKovGameEngine::FindScreenEffect(const TScreenEffects& list,
                                         const std::string& name) const {
    // Forwards to the free function of the same name through the global scope.
    return ::FindScreenEffect(list, name);
}

// The effect's name and FileName are both set to the file name. A load that throws is not caught
// here; CreateKovEffectFromFile catches it.
std::unique_ptr<TKovParticleEffect> TKovGameEngine::LoadEffectFile(const std::string& fileName) {
    auto effect = std::make_unique<TKovParticleEffect>();
    effect->SetName(fileName);
    effect->LoadFromStream(&GetFolderStream(Folder.get(), fileName));
    effect->FileName = fileName;
    return effect;
}

void TKovGameEngine::CreateKovEffectFromFile(
    TScreenEffects& list, const std::string& name, const std::string& fileName, int32_t x,
    int32_t y, int32_t startTime, const std::string& picture, bool isText, const TRect* bounds,
    bool scrollable, const std::string& fontName, int32_t color, bool active, int32_t repeatDelay,
    const std::string& callbackData, TPartEffectCallback callback) {
    KovGuard("Exception error in TKovGameEngine.CreateKovEffectFromFile " + name, [&] {
        // The entry is appended before the font and picture checks. If one of them throws, the
        // entry stays in the list without an Effect, and TickScreenEffects passes over entries
        // that have none.
        list.emplace_back();
        // Later steps reach the entry by index; the reference e lives only inside the block below.
        const size_t index = list.size() - 1;
        {
            TPartEffect& e = list[index];
            e.Picture = picture;
            e.Name = name;
            e.IsText = isText;
            e.Color = color;
            e.Active = active;
            e.RepeatDelay = repeatDelay;
            // -1 means no forced end. ShiftPlayEffects moves only positive times, so -1 stays
            // unset.
            e.EndTime = -1;
            e.CallbackData = callbackData;
            e.Callback = std::move(callback);
            if (isText) {
                // Without a FontEngine the index is -1, and the same "Can not find font" error
                // follows.
                e.FontIndex = FontEngine ? FontEngine->IndexOfObject(fontName) : -1;
                if (e.FontIndex == -1)
                    throw KovException("Can not find font " + fontName + " in Effect " + name +
                                       "!");
            } else if (!picture.empty() && (!SurfEngine || SurfEngine->FindSurface(picture) < 0)) {
                throw KovException("Can not find surface " + picture + " in Effect " + name + "!");
            }
            // A null bounds pointer falls back to kScreenEffectBounds.
            e.Bounds = bounds ? *bounds : kScreenEffectBounds;
            e.Scrollable = scrollable;
            e.X = x;
            e.Y = y;
        }
        try {
            // catch (...) takes any exception from the load, leaves an empty effect in place and
            // throws a KovException instead.
            list[index].Effect = LoadEffectFile(fileName);
        } catch (...) {
            // What a broken file built is dropped: the entry keeps an empty effect that never
            // makes a particle.
            list[index].Effect = std::make_unique<TKovParticleEffect>();
            throw KovException(
                "Error in CTKovGameEngine.CreateKovEffectFromFile. Could not LoadFromStream");
        }
        TKovParticleEffect& effect = *list[index].Effect;
        // Every entry is started here, active or not; only active entries are also initialised.
        effect.StartEffect(StartOf(startTime, FrameNow));
        if (active) effect.Init();
    });
}

void TKovGameEngine::CreateEffectFromTemplate(const std::string& name,
                                              const TKovParticleEffect* tmpl, int32_t x, int32_t y,
                                              int32_t startTime, const std::string& picture,
                                              bool isText, const TRect* bounds, bool scrollable,
                                              bool active, int32_t repeatDelay) {
    // A null template adds nothing. Otherwise the entry always goes to Game.ScreenEffects, with no
    // font or picture check and no callback.
    if (!tmpl) return;
    TPartEffect& e = Game.ScreenEffects.emplace_back();
    e.Picture = picture;
    e.Name = name;
    e.IsText = isText;
    e.Active = active;
    e.EndTime = -1;
    e.RepeatDelay = repeatDelay;
    e.Bounds = bounds ? *bounds : kScreenEffectBounds;
    e.Scrollable = scrollable;
    e.X = x;
    e.Y = y;
    e.Effect = std::make_unique<TKovParticleEffect>();
    // The entry owns a fresh effect set up from tmpl; tmpl itself is neither started nor
    // initialised here.
    e.Effect->Assign(tmpl);
    e.Effect->StartEffect(StartOf(startTime, FrameNow));
    if (active) e.Effect->Init();
}

void TKovGameEngine::DeleteKovScreenEffect(TScreenEffects& list, int32_t index) {
    KovGuard("Exception error in DeleteKovScreenEffect", [&] {
        // An out-of-range index throws inside the guard, so the list is left untouched.
        if (index < 0 || index >= static_cast<int32_t>(list.size()))
            throw KovException("Screen effect " + std::to_string(index) + " does not exist");
        // The entry leaves the list before its routine runs: the routine may add or remove
        // entries of the same list without pulling the ground from under this call.
        TPartEffect gone = std::move(list[static_cast<size_t>(index)]);
        list.erase(list.begin() + index);
        if (gone.Callback) gone.Callback(gone.CallbackData);
        // The effect is destroyed only after the routine has run. Each removal invalidates the
        // whole screen.
        gone.Effect.reset();
        InvalidateWholeScreen();
    });
}

// Stops emission. If no particles are left, the entry is deleted at once and index is left
// unchanged, so the next entry slides into that place. Otherwise the entry stays to draw its
// remaining particles, and the caller's index moves past it.
void TKovGameEngine::RetireScreenEffect(TScreenEffects& list, size_t& index) {
    TPartEffect& e = list[index];
    e.Effect->StopEmission();
    if (e.Effect->ParticleCount() == 0) {
        DeleteKovScreenEffect(list, static_cast<int32_t>(index));
        return;
    }
    // For the rules the entry is gone: its routine runs now and nothing finds it by name.
    TPartEffectCallback callback = std::move(e.Callback);
    // Both are moved out before the entry is cleared, so the routine still gets its data, and it
    // runs only once.
    const std::string data = std::move(e.CallbackData);
    e.Callback = nullptr;
    e.Name.clear();
    // Retiring entries are only advanced by TickScreenEffects until their last particle is gone.
    e.Retiring = true;
    ++index;
    if (callback) callback(data);
}

void TKovGameEngine::DeleteKovScreenEffectByName(TScreenEffects& list, const std::string& name) {
    KovGuard("Exception error in DeleteKovScreenEffectByName", [&] {
        int32_t index = ::FindScreenEffect(list, name);
        // Only the first match is removed; nothing happens when none matches.
        if (index >= 0) DeleteKovScreenEffect(list, index);
    });
}

void TKovGameEngine::DeleteAllScreenEffectByName(TScreenEffects& list, const std::string& name) {
    KovGuard("Exception error in DeleteAllScreenEffectByName", [&] {
        for (size_t i = 0; i < list.size();) {
            // After a removal, i stays put, because the next entry has moved into place i.
            if (list[i].Name == name)
                DeleteKovScreenEffect(list, static_cast<int32_t>(i));  // look at i again
            else
                ++i;
        }
    });
}

void TKovGameEngine::TickScreenEffects(TScreenEffects& list, uint32_t now) {
    // The list's length is read again at every step: removal moves the later entries down.
    for (size_t i = 0; i < list.size();) {
        TPartEffect& e = list[i];
        // Inactive or effect-less entries are skipped in this pass; the restart pass below handles
        // inactive ones.
        if (e.Effect && e.Active) {
            e.Effect->UpdateEffect(now);
            if (e.Retiring) {
                if (e.Effect->ParticleCount() == 0)
                    DeleteKovScreenEffect(list, static_cast<int32_t>(i));
                else
                    ++i;
                continue;
            }
            // timeOver means the effect ended by its own lifetime rather than by a forced EndTime.
            const bool timeOver = e.Effect->Finished && e.Effect->HasLifetime() &&
                                  e.Effect->Age() >= e.Effect->Lifetime();
            bool finished = e.Effect->Finished || DueIfSet(e.EndTime, FrameNow);
            // With no repeat, an effect that ran out its lifetime retires so that its particles
            // can fade. An effect ended by a due EndTime, or finished any other way, is deleted
            // outright.
            if (finished && e.RepeatDelay <= 0) {
                if (timeOver && !DueIfSet(e.EndTime, FrameNow))
                    RetireScreenEffect(list, i);
                else
                    DeleteKovScreenEffect(list, static_cast<int32_t>(i));
                continue;
            }
            if (finished) {
                e.Active = 0;
                // Example: an effect started at 10000 with a RepeatDelay of 3000 gets RestartTime
                // 13000 and is restarted by the pass below once 13000 is due.
                e.RestartTime = static_cast<int32_t>(e.Effect->StartTime()) + e.RepeatDelay;
            }
        }
        ++i;
    }
    for (TPartEffect& e : list) {
        // This pass uses FrameNow rather than now, and each restart starts at FrameNow.
        if (e.Active || !e.Effect || !DueIfSet(e.RestartTime, FrameNow)) continue;
        e.Effect->StartEffect(FrameNow);
        e.Active = 1;
        e.RestartTime = -1;
        e.Effect->Init();
    }
}

void TKovGameEngine::TickEffectsTimer(uint32_t now) {
    KovGuard("Exception error in TickEffectsTimer", [&] {
        // The cursor effect keeps moving even while the game is paused.
        if (Game.CursorEffect) Game.CursorEffect->UpdateEffect(now);
        // The play's effects stand still during a pause (see ShiftPlayEffects).
        if (GamePaused) return;
        TickScreenEffects(Game.ScreenEffects, now);
        TickScreenEffects(Level.LevelEffects, now);
        TickCatMoods(now);
        // The drop-section and bomb effects advance only in the play, layer-fall and window
        // states, and the two map effects only on the map; the title effect is not advanced here.
        if (Game.State == gsPlay || Game.State == gsLayerFall || Game.State == gsWindow) {
            if (Game.DropSectionEffect) Game.DropSectionEffect->UpdateEffect(now);
            if (Game.BombEffect) Game.BombEffect->UpdateEffect(now);
        }
        if (Game.State == gsMap) {
            if (Game.MapEffect) Game.MapEffect->UpdateEffect(now);
            if (Game.MapCatEffect) Game.MapCatEffect->UpdateEffect(now);
        }
    });
}

// Moves every play clock forward by the pause length, so paused time does not count. Example:
// RestartTime 13000 after a 2000 ms pause becomes 15000. Unset times (-1) are left alone.
void TKovGameEngine::ShiftPlayEffects(uint32_t ms) {
    const auto d = static_cast<int32_t>(ms);
    for (TScreenEffects* list : {&Game.ScreenEffects, &Level.LevelEffects})
        for (TPartEffect& e : *list) {
            if (e.Effect) e.Effect->ShiftClock(ms);
            if (e.EndTime > 0) e.EndTime += d;
            if (e.RestartTime > 0) e.RestartTime += d;
        }
    for (auto& mood : Game.Cat.Moods)
        if (mood) mood->ShiftClock(ms);
    for (TKovParticleEffect* effect : {Game.DropSectionEffect.get(), Game.BombEffect.get()})
        if (effect) effect->ShiftClock(ms);
}

void TKovGameEngine::LoadGameEffects() {
    KovGuard("Exception error in TKovGameEngine.LoadGameEffects!", [&] {
        // All fifteen table entries are loaded in order. A load that throws ends the loop inside
        // the guard.
        for (const TPersistentEffect& p : kPersistentEffects)
            Game.*p.Field = LoadEffectFile(p.FileName);
        // Only these five are started. The other ten stay unstarted; MoveEffect, for one, serves
        // as the pattern that the glides copy.
        for (TKovParticleEffect* effect :
             {Game.DropSectionEffect.get(), Game.TitleEffect.get(), Game.BombEffect.get(),
              Game.MapEffect.get(), Game.MapCatEffect.get()}) {
            // These pointers are used without a null check; the loop above must have filled all
            // five.
            effect->StartEffect(FrameNow);
            effect->Init();
        }
    });
}

void TKovGameEngine::CreateGamePlayElemetsEffect(bool leaving) {
    KovGuard("Exception error in TKovGameEngine.CreateGamePlayElemetsEffect!", [&] {
        // A picture gliding along the path for a second, a copy of the move effect.
        auto glideOf = [this](const std::string& picture, const std::string& script) {
            // Glide entries have no name, so no name lookup or delete-by-name ever finds them.
            TPartEffect& e = Game.ScreenEffects.emplace_back();
            e.Picture = picture;
            e.Active = 1;
            e.EndTime = -1;
            e.Effect = std::make_unique<TKovParticleEffect>();
            // Without a loaded MoveEffect, the glide runs a blank effect that follows only the
            // path set below.
            if (Game.MoveEffect) e.Effect->Assign(Game.MoveEffect.get());
            SetEffectPath(e, script);
            e.Effect->StartEffect(FrameNow);
            // The lifetime is set after start, giving one second; TickScreenEffects then retires
            // or deletes the entry.
            e.Effect->SetLifetime(1000);
            e.Effect->Init();
        };
        for (const TPlayElementGlide& glide : kPlayElementGlides)
            glideOf(glide.Picture, leaving ? glide.LeaveScript : glide.EnterScript);
        if (!leaving) return;
        DeleteKovScreenEffectByName(Game.ScreenEffects, "AccelerateDP");
        // The waiting pieces leave with their holder, each from its own place.
        for (size_t k = 0; k < Steck.size();) {
            const int32_t p = Steck[k];
            if (p < 0 || static_cast<size_t>(p) >= Fishkas.size()) {
                ++k;
                continue;
            }
            const TFishka& f = Fishkas[static_cast<size_t>(p)];
            const std::string picture = FishkaPictureName(Catalogue, f);
            const TPoint half = PictureHalfSize(picture);
            // The glide starts at the piece's centre and runs kStackLeaves pixels to the right on
            // the same row.
            const int32_t x = f.X + half.X, y = f.Y + half.Y;
            glideOf(picture, "Set Linear; Set Timing 1; Path (" + std::to_string(x) + "," +
                                 std::to_string(y) + ") (" + std::to_string(x + kStackLeaves) +
                                 "," + std::to_string(y) + "); Ending Stop;");
            // Skips the slots the rest of the same piece takes, and at least one, so the loop
            // always advances.
            k += static_cast<size_t>(std::max(1, PieceCells(Catalogue, Fishkas, p)));
        }
    });
}
