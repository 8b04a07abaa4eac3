// The scene behind the board and the map between levels: every level of a scene finished before
// the current one leaves its blocks, shadows and background effects on the scene picture
// "SceneBack"; a finished level swings the scene to and fro; the map shows the trip's path
// points, done, current and to come.
#include <algorithm>

#include "data/KovLog.h"
#include "data/KovParser.h"
#include "data/SFunctions.h"
#include "game/Catalogue.h"
#include "game/LevelFile.h"
#include "game/Placement.h"
#include "shell/FrameSurfaces.h"
#include "shell/KovGameEngine.h"

namespace {

// The name of the surface that MakeSceneBack builds and that the scene drawing copies from. The
// drawing code spells it the same way, so both places must stay in step.
const std::string kSceneBack = "SceneBack";

// The attribute's text, or none.
const std::string* Attr(const TKovXMLTag& tag, std::string_view name) {
    const TKovParserAttribute* a = tag.FindAttribute(name);
    return a ? &a->Value : nullptr;
}

// Falls back to otherwise only when the attribute is missing. Text that is present but not a
// number still goes through StrToIntLoose as it stands.
int32_t IntAttr(const TKovXMLTag& tag, std::string_view name, int32_t otherwise) {
    const std::string* v = Attr(tag, name);
    return v ? StrToIntLoose(*v) : otherwise;
}

// The comparison ignores case, so "TRUE", "true" and "1" give true. Any other present text, even
// "yes", gives false. The fallback is used only when the attribute is absent.
bool BoolAttr(const TKovXMLTag& tag, std::string_view name, bool otherwise) {
    const std::string* v = Attr(tag, name);
    if (!v) return otherwise;
    std::string lower = *v;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower == "true" || lower == "1";
}

// The frag numbers of a "Frags" text.
TIntegers FragList(const std::string& text) {
    TIntegers out;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        size_t j = i;
        while (j < text.size() && !std::isspace(static_cast<unsigned char>(text[j]))) ++j;
        if (j > i) out.push_back(StrToIntLoose(std::string_view(text).substr(i, j - i)));
        i = j;
    }
    return out;
}

}  // namespace

// An out-of-range index returns false without touching the parser. Both scene builders stop their
// walk over earlier levels at the first false.
bool TKovGameEngine::ReadCompletedLevel(int32_t index, TKovParser& parser) {
    if (index < 0 || static_cast<size_t>(index) >= Game.LevelFiles.size()) return false;
    return ReadLevelKeyedXml(Game.LevelFiles[static_cast<size_t>(index)],
                             "Scene: the finished level", parser);
}

// Rebuilds SceneBack from scratch. It starts from a copy of the current back picture, then paints
// every earlier level (k < LevelIndex) over it. Within a level, layers go in file order and a
// ground layer's shadows precede its blocks, so later layers cover earlier ones.
void TKovGameEngine::MakeSceneBack() {
    KovGuard("Exception error in TKovGameEngine.MakeSceneBack!", [&] {
        if (!SurfEngine) return;
        // Deleting first means a rebuild that stops early leaves no SceneBack from an earlier call
        // behind.
        SurfEngine->DeleteSurface(kSceneBack);
        const TPoint size = SurfEngine->GetSurfaceSize(Level.BackPicture);
        // A picture that is not loaded reports a zero size; that case is logged and nothing is
        // built.
        if (size.X <= 0 || size.Y <= 0) {
            WriteLog("Scene: the back picture " + Level.BackPicture + " is not loaded");
            return;
        }
        if (!SurfEngine->AddEmptySurface(kSceneBack, size.X, size.Y)) return;
        SurfEngine->CopyRect(Level.BackPicture, kSceneBack, {0, 0, size.X, size.Y});
        for (int32_t k = 0; k < Game.LevelIndex; ++k) {
            TKovParser parser;
            // A level that cannot be read ends the walk, so every later level is skipped too.
            if (!ReadCompletedLevel(k, parser)) break;
            const TKovXMLTag& root = *parser.TagAt(0);
            if (root.Name != "ZorvanTrip_Level") continue;
            int32_t xoff = 0;
            // Added to every x drawn for this level; it stays 0 when the tag or its x attribute is
            // absent.
            if (const TKovXMLTag* back = root.FindTag("BackPicture")) xoff = IntAttr(*back, "x", 0);
            std::vector<std::string> pictures;
            TPoints offsets;
            // pictures and offsets run in parallel: index i of both belongs to the i-th Picture
            // tag, and that index is what a Pic's type selects.
            if (const TKovXMLTag* map = root.FindTag("PictureMap")) {
                for (const auto& p : map->Tags) {
                    if (p->Name != "Picture") continue;
                    const std::string name = Trim(p->Value);
                    // Only surfaces not yet present are loaded. Each is recorded once in
                    // LevelPictures, even when several levels name it.
                    if (SurfEngine->FindSurface(name) < 0) {
                        LoadLevelPicture(name);
                        if (std::find(Level.LevelPictures.begin(), Level.LevelPictures.end(),
                                      name) == Level.LevelPictures.end())
                            Level.LevelPictures.push_back(name);
                    }
                    pictures.push_back(name);
                    offsets.push_back({IntAttr(*p, "dx", 0), IntAttr(*p, "dy", 0)});
                }
            }
            const TKovXMLTag* layers = root.FindTag("Layers");
            if (!layers) continue;
            for (const auto& layer : layers->Tags) {
                // For example, Altitude 2 raises the layer by 2 * kAltitudeStep pixels; a missing
                // Altitude counts as ground.
                const int32_t lift = kAltitudeStep * IntAttr(*layer, "Altitude", 0);
                // Only ground layers cast shadows.
                if (lift == 0) {
                    if (const TKovXMLTag* frags = layer->FindTag("Frags")) {
                        for (int32_t f : FragList(frags->Value)) {
                            TPoint at;
                            // For example, anchor (100, 200), xoff 800 and ShadowOffset (10, 10)
                            // put the shadow at (885, 185).
                            if (FragAnchorAt(f, at))
                                DrawPicture("ShadowOreol.png", kSceneBack,
                                            at.X + xoff - ShadowOffset.X - 5,
                                            at.Y - ShadowOffset.Y - 5);
                        }
                    }
                }
                const TKovXMLTag* map = layer->FindTag("PictureMap");
                if (!map) continue;
                for (const auto& pic : map->Tags) {
                    if (pic->Name != "Pic") continue;
                    const int32_t type = IntAttr(*pic, "type", -1);
                    TPoint at;
                    // A type outside the level's Picture list, or a frag without an anchor, draws
                    // nothing.
                    if (type < 0 || static_cast<size_t>(type) >= pictures.size() ||
                        !FragAnchorAt(IntAttr(*pic, "frag", -1), at))
                        continue;
                    const TPoint d = offsets[static_cast<size_t>(type)];
                    // The y rises by kAltitudeStep beyond the layer's lift. Like the shadows, the
                    // block is moved 5 pixels left and up.
                    DrawPicture(pictures[static_cast<size_t>(type)], kSceneBack,
                                at.X + xoff - d.X - 5, at.Y - lift - d.Y - kAltitudeStep - 5);
                }
            }
        }
    });
}

// Adds every earlier level's effects to Level.LevelEffects, skipping any name already there, so
// repeated calls add nothing twice. Each effect is built inside its own guard, so a bad Effect tag
// is logged with the level's file name and the remaining effects still load.
void TKovGameEngine::MakeSceneEffects() {
    KovGuard("Exception error in TKovGameEngine.MakeSceneBack!", [&] {
        if (!SurfEngine) return;
        for (int32_t k = 0; k < Game.LevelIndex; ++k) {
            TKovParser parser;
            if (!ReadCompletedLevel(k, parser)) break;
            const TKovXMLTag& root = *parser.TagAt(0);
            const TKovXMLTag* effects = root.FindTag("LevelEffects");
            if (root.Name != "ZorvanTrip_Level" || !effects) continue;
            const std::string& fileName = Game.LevelFiles[static_cast<size_t>(k)];
            for (const auto& e : effects->Tags) {
                if (e->Name != "Effect") continue;
                const std::string* name = Attr(*e, "Name");
                const std::string effectName = name ? *name : std::string();
                // Matching is by name alone: an effect with no Name uses the empty name, so only
                // the first such effect is kept.
                if (FindScreenEffect(Level.LevelEffects, effectName) >= 0) continue;
                KovGuard("Error in LevelEffects tag in " + fileName, [&] {
                    const std::string* file = Attr(*e, "Filename");
                    CreateKovEffectFromFile(
                        Level.LevelEffects, effectName, file ? *file : std::string(),
                        IntAttr(*e, "x", 0), IntAttr(*e, "y", 0), -1, std::string(), false,
                        &kLevelEffectBounds, BoolAttr(*e, "Scrollable", true), std::string(), -1,
                        BoolAttr(*e, "Visible", true), IntAttr(*e, "Period", 0));
                    // Takes the last entry of LevelEffects as the effect just created.
                    const TPartEffect& made = Level.LevelEffects.back();
                    if (!made.Effect) return;
                    // Each particle system's picture is loaded if missing and recorded once, as in
                    // MakeSceneBack.
                    for (int32_t s = 0; s < made.Effect->SystemCount(); ++s) {
                        const TKovParticleSystem* sys = made.Effect->System(s);
                        if (!sys || sys->Resource.empty() ||
                            SurfEngine->FindSurface(sys->Resource) >= 0)
                            continue;
                        LoadLevelPicture(sys->Resource);
                        if (std::find(Level.LevelPictures.begin(), Level.LevelPictures.end(),
                                      sys->Resource) == Level.LevelPictures.end())
                            Level.LevelPictures.push_back(sys->Resource);
                    }
                });
            }
        }
    });
}

// Pans the scene 2 pixels per step, at most one step per 30 units of now, bouncing between 0 and
// width - 791. For example, width 1600 gives a limit of 809: a scroll at 808 moving right goes to
// 810, is clamped to 809 and turns left. When the width is under 791, the second clamp wins and
// the scroll stays at 0.
void TKovGameEngine::TickSceneFinish(uint32_t now) {
    KovGuard("Exception error in TKovGameEngine.TickSceneFinish!", [&] {
        if (static_cast<int32_t>(now) < Map.SceneFinishNextTick) return;
        Map.SceneFinishNextTick = static_cast<int32_t>(now) + 30;
        const int32_t width = SurfEngine ? SurfEngine->GetSurfaceSize(Level.BackPicture).X : 0;
        const int32_t limit = width - 791;
        Level.ScrollEnd += 2 * Level.PanDirection;
        if (Level.ScrollEnd > limit) {
            Level.ScrollEnd = limit;
            Level.PanDirection = -1;
        }
        if (Level.ScrollEnd < 0) {
            Level.ScrollEnd = 0;
            Level.PanDirection = 1;
        }
        // The static background is rebuilt at the new scroll, and the whole screen is invalidated
        // because everything on it moved.
        DrawGameStateBackground();
        InvalidateWholeScreen();
    });
}

// Every child of the root becomes a point, whatever its name. A root with another name leaves the
// earlier PathPoints untouched.
void TKovGameEngine::LoadPathPoints() {
    KovGuard("Exception error in TKovGameEngine.LoadPathPoints!", [&] {
        TKovParser parser;
        parser.LoadFromText(GetFolderStream(Folder.get(), "PathPoints.xml").View());
        // The throw is caught and logged by the enclosing guard, and the old points stay.
        if (parser.TagCount() == 0) throw KovException("PathPoints.xmlXML file does not has tags!");
        const TKovXMLTag& root = *parser.TagAt(0);
        if (root.Name != "PathPoints") return;
        Map.PathPoints.clear();
        for (const auto& p : root.Tags)
            Map.PathPoints.push_back(
                {IntAttr(*p, "x", 0), IntAttr(*p, "y", 0), BoolAttr(*p, "Big", false), false});
    });
}

// Stores the centre of each point picture, so that DrawPathPoint can centre the pictures on their
// points. A picture that is not loaded gives the offset (0, 0). SurfEngine is dereferenced here
// without a check.
void TKovGameEngine::CalcMapPointOffsets() {
    for (size_t i = 0; i < kMapPointPictures.size(); ++i) {
        const TPoint size = SurfEngine->GetSurfaceSize(kMapPointPictures[i]);
        Map.PointOffsets[i] = {size.X / 2, size.Y / 2};
    }
}

void TKovGameEngine::DrawPathPoint(const std::string& target) {
    KovGuard("Exception error in TKovGameEngine.DrawPathPoint!", [&] {
        const int32_t n = Game.LevelsDone;
        for (int32_t i = 0; i < static_cast<int32_t>(Map.PathPoints.size()); ++i) {
            const TPathPoint& p = Map.PathPoints[static_cast<size_t>(i)];
            // With LevelsDone = 3, points 0 to 2 use picture 0 (done), point 3 uses picture 1
            // (current) and the rest use picture 2.
            const size_t kind = i < n ? 0 : i == n ? 1 : 2;
            const TPoint d = Map.PointOffsets[kind];
            DrawPicture(kMapPointPictures[kind], target, p.X - d.X, p.Y - d.Y);
            // The cat effect's first system follows the current point. When LevelsDone reaches the
            // number of points, no point is current and the cat is not moved.
            if (i == n && Game.MapCatEffect && Game.MapCatEffect->SystemCount() > 0)
                Game.MapCatEffect->System(0)->Position =
                    TVector3{static_cast<float>(p.X), static_cast<float>(p.Y), 0};
        }
    });
}

// Draws in layer order: the map effect first, the path points over it, and the cat on top.
void TKovGameEngine::DrawMapEffects() {
    const std::string target = kBufer;
    DrawKovParticleEffectInReal(Game.MapEffect.get(), target, 0, 0, Drawn.MapEffect, nullptr, 255,
                                0, 0);
    DrawPathPoint(target);
    DrawKovParticleEffect(Game.MapCatEffect.get(), target, 0, 0, Drawn.MapCat, nullptr, 255, 0, 0);
}
