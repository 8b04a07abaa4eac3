// The main form's level loading: fetching and deciphering the level file, the level's effects,
// timed sounds, pictures and music.
#include <algorithm>
#include <cmath>

#include "data/KovCrypt.h"
#include "data/KovLog.h"
#include "data/KovParser.h"
#include "data/KovStrings.h"
#include "game/LevelFile.h"
#include "game/Placement.h"
#include "shell/KovGameEngine.h"

// Clears the level records and then every screen effect, including the game-wide ones in
// Game.ScreenEffects as well as the level's own. Each list is walked from its last index down, so
// removing an entry never shifts an index the loop has still to visit. LevelFaults and the last
// placement warning are emptied as well, so nothing from a previous level is reported again.
void TKovGameEngine::ClearLevel() {
    ClearLevelRecords(Catalogue, Play);
    for (int32_t i = static_cast<int32_t>(Game.ScreenEffects.size()) - 1; i >= 0; --i)
        DeleteKovScreenEffect(Game.ScreenEffects, i);
    for (int32_t i = static_cast<int32_t>(Level.LevelEffects.size()) - 1; i >= 0; --i)
        DeleteKovScreenEffect(Level.LevelEffects, i);
    LevelFaults.clear();
    LastPlacementWarning.clear();
}

// Fetches the named entry from Folder and parses it as XML. The entry may be plain text or
// enciphered with LevelKey. A missing or unreadable entry is logged and returns false, but text
// that parses to no tags at all throws. On true the parser holds at least one tag, so callers may
// use TagAt(0) directly.
bool TKovGameEngine::ReadLevelKeyedXml(const std::string& name, const std::string& what,
                                       TKovParser& parser) {
    TMemoryStream* entry = Folder ? Folder->Fetch(name) : nullptr;
    if (!entry) {
        WriteLog(what + " " + name + " is not in the archive");
        return false;
    }
    std::string text(entry->View());
    // Only one deciphering is tried: if the text is still not plain after CryptStream with
    // LevelKey, the entry is rejected.
    if (!IsPlainText(text)) {
        TMemoryStream source(text), plain;
        CryptStream(source, plain, LevelKey);
        if (!IsPlainText(plain)) {
            WriteLog(what + " " + name +
                     " is neither plain text nor enciphered with the level key");
            return false;
        }
        text.assign(plain.View());
    }
    parser.LoadFromText(text);
    if (parser.TagCount() == 0) throw KovException(name + "XML file does not has tags!");
    return true;
}

bool TKovGameEngine::LoadLevelFromXML(const std::string& fileName) {
    TKovParser parser;
    if (!ReadLevelKeyedXml(fileName, "Level", parser)) return false;

    // The previous level's picture list is copied before the level is cleared and reread, so the
    // cleanup below can compare old against new.
    std::vector<std::string> oldPictures = Level.LevelPictures;
    ClearLevel();
    TLevelFileResult result =
        ReadLevel(Catalogue, *parser.TagAt(0), fileName, FrameNow, Level, Fishkas);
    // Faults are logged and kept in LevelFaults even when the level is accepted.
    for (const std::string& line : result.Faults) WriteLog(line);
    LevelFaults = result.Faults;
    // A refused level is cleared a second time so no partly read level remains. LevelFaults is
    // then set again because ClearLevel empties it.
    if (result.Refused) {
        WriteLog("Level " + fileName + " refused");
        ClearLevel();
        LevelFaults = result.Faults;
        return false;
    }

    // Each effect entry runs under its own guard, whose message carries the file name, inside the
    // guard for the whole LevelEffects group.
    KovGuard("Exception error in TKovGameEngine.LoadLevelFromXML!", [&] {
        KovGuard("LevelEffects tag error!", [&] {
            for (const TLevelEffectSpec& e : result.Effects)
                KovGuard("Error in LevelEffects tag in " + fileName, [&] {
                    CreateKovEffectFromFile(Level.LevelEffects, e.Name, e.FileName, e.X, e.Y, -1,
                                            std::string(), false, &kLevelEffectBounds, e.Scrollable,
                                            std::string(), -1, e.Visible, e.Period);
                    // The last entry of LevelEffects is taken as the effect just made. Each of its
                    // particle systems' resources that is not yet listed is appended to
                    // LevelPictures, so effect pictures are loaded in the same pass as the level's
                    // own pictures.
                    const TPartEffect& made = Level.LevelEffects.back();
                    if (made.Effect)
                        for (int32_t s = 0; s < made.Effect->SystemCount(); ++s)
                            if (const TKovParticleSystem* sys = made.Effect->System(s))
                                if (!sys->Resource.empty() &&
                                    std::find(Level.LevelPictures.begin(),
                                              Level.LevelPictures.end(),
                                              sys->Resource) == Level.LevelPictures.end())
                                    Level.LevelPictures.push_back(sys->Resource);
                });
        });
        // Every timed sound starts its schedule at the current frame time.
        for (const TLevelSoundSpec& s : result.Sounds)
            AddSoundEffect(s.Name, static_cast<int32_t>(FrameNow), 1, s.Period, s.WorkPeriod,
                           s.PausePeriod);

        // Pictures both levels need stay; those only the old one needed go, unless kept for
        // the whole run.
        const size_t n = Level.LevelPictures.size();
        for (size_t i = 0; i < n; ++i) {
            const std::string& name = Level.LevelPictures[i];
            oldPictures.erase(std::remove(oldPictures.begin(), oldPictures.end(), name),
                              oldPictures.end());
            // A picture already held as a surface is not loaded again; this is what lets pictures
            // shared with the old level stay.
            if (!SurfEngine || SurfEngine->FindSurface(name) < 0) LoadLevelPicture(name);
            // One picture is the whole of the work.
            LevelLoadingProgress(n > 1 ? static_cast<int32_t>(std::lrint(static_cast<double>(i) *
                                                                         100.0 / double(n - 1)))
                                       : 100);
        }
        // Old pictures the new level does not use are deleted, except names in Game.SurfaceNames.
        for (const std::string& name : oldPictures) {
            if (std::find(Game.SurfaceNames.begin(), Game.SurfaceNames.end(), name) !=
                Game.SurfaceNames.end())
                continue;
            if (SurfEngine) SurfEngine->DeleteSurface(name);
        }
        LoadCatSurfaces();
        for (int32_t l = 0; l < static_cast<int32_t>(Level.Layers.size()); ++l)
            RemaleLayerLights(l);
        ChangeMusic(Level.PlayMusic, 1000, 1000, 0, 0);
        SetInterfaceProperty("WGame_LLevelCount", "Caption", std::to_string(Game.LevelIndex));
        ReopenWorkingArchive();
        SetCatRects(Level);
        Game.Cat.X = Level.CatPoint.X;
        Game.Cat.Y = Level.CatPoint.Y;
        // Setting the last action 2000 ms ahead delays the idle hint, which TickGamePlayTimer
        // raises 7000 ms after LastActionTime.
        Level.LastActionTime = static_cast<int32_t>(FrameNow + 2000);
    });
    return true;
}

// Halves the surface's width and height with integer division, for example 101 by 60 gives 50 by
// 30. Without a surface engine it gives a zero point.
TPoint TKovGameEngine::PictureHalfSize(const std::string& name) const {
    if (!SurfEngine) return {};
    const TPoint size = SurfEngine->GetSurfaceSize(name);
    return {size.X / 2, size.Y / 2};
}

// Any name ending in "png", in any letter case, goes to the PNG loader and every other name to the
// JPG loader. The surface takes the file name as its name, which is what FindSurface and
// DeleteSurface look up.
void TKovGameEngine::LoadLevelPicture(const std::string& name) {
    if (!SurfEngine || !Folder) return;
    if (Folder->IndexOf(name) < 0) {
        WriteLog("Level picture " + name + " is not in the archive");
        return;
    }
    if (LowerCase(name).ends_with("png"))
        SurfEngine->LoadPNGFromFolder(Folder.get(), name, name);
    else
        SurfEngine->LoadJPGFromFolder(Folder.get(), name, name);
}
