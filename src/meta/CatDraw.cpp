// The cat in the scene: its mood's effect, cross-faded from the previous mood, its thought bubble
// while idle, and the large pictures of its moods, kept in memory only while the game's state
// needs them.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "data/KovLog.h"
#include "data/KovStrings.h"
#include "game/Bonuses.h"
#include "game/CatPictures.h"
#include "shell/KovGameEngine.h"

namespace {

constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kCrossFade = 500;
// Under the pointer the cat takes a little white: lit, not washed out.
constexpr int32_t kHoverHighlight = 216;
// An offer lasts this long and fades out over its last kCrossFade.
// Where the thought's centre lies inside the bubble.
constexpr TPoint kThoughtCentre{41, 28};
constexpr const char* kBubble = "CatMind.png";
constexpr const char* kThoughtPictures[] = {"CatMindBomb.png",        "CatMindColors.png",
                                            "CatMindDropSection.png", "CatMindScore.png",
                                            "CatMindStar.png",        "CatMindRain.png"};

constexpr const char* kWalking = "cat_walking1.png";
constexpr const char* kIdle = "cat_idle1.png";
// By bonus kind: Flake, Sun, Water, Boom.
constexpr const char* kReactions[] = {"cat_flake1.png", "cat_play1.png", "cat_otrah1.png",
                                      "cat_scared1.png"};

}  // namespace

void TKovGameEngine::DrawCat(const std::string& target) {
    KovGuard("Exception error in TKovGameEngine.DrawCat!", [&] {
        const TCat& cat = Game.Cat;
        // The scene's scroll: the intro's, the level's, or its swing once the scene is finished.
        const int32_t s = SceneScroll();
        const auto now = static_cast<int32_t>(FrameNow);
        const auto highlight = static_cast<uint8_t>(cat.Hover ? kHoverHighlight : 0);
        auto effectOf = [&](int32_t mood) -> TKovParticleEffect* {
            return mood >= 1 && mood <= kCatMoodCount
                       ? cat.Moods[static_cast<size_t>(mood - 1)].get()
                       : nullptr;
        };
        std::optional<TRect> drawn;
        auto cover = [&](const std::optional<TRect>& area) {
            if (area) drawn = drawn ? UnionRect(*drawn, *area) : *area;
        };
        auto drawEffect = [&](TKovParticleEffect* effect, int32_t alpha, uint8_t tint) {
            cover(DrawSingleEffect(effect, target, cat.X - s, cat.Y, false, &kSceneArea,
                                   static_cast<uint8_t>(alpha), kWhite, tint));
        };
        // A new mood fades in over the old one, which fades out.
        TKovParticleEffect* current = effectOf(cat.CatMood);
        int32_t a = 255;
        if (current) {
            const auto t = static_cast<int32_t>(FrameNow - current->StartTime());
            // A mood entered again (idle after idle) just goes on: there is nothing to fade from.
            if (t < kCrossFade && cat.PrevMood != cat.CatMood) {
                a = static_cast<int32_t>(std::lrint(std::max(t, 0) * 255.0 / kCrossFade));
                drawEffect(effectOf(cat.PrevMood), 255 - a, 0);
            }
            drawEffect(current, a, highlight);
        }
        const int32_t mind = Game.CatMind;
        const int32_t start = Level.CatMindTime;
        const bool lapsed = start > 0 && now - start >= kCatMindLifetime;
        // The bubble belongs to the idle cat: it comes and goes with the idle mood's cross-fade.
        const bool idle = cat.CatMood == cmIdle;
        const bool leavingIdle = !idle && cat.PrevMood == cmIdle && a < 255;
        if ((idle || leavingIdle) && mind >= 0 && mind < 6 && !lapsed) {
            int32_t b = idle ? a : 255 - a;
            const int32_t left = start + kCatMindLifetime - now;
            if (a == 255 && start > 0 && left < kCrossFade)
                b = static_cast<int32_t>(std::lrint(255.0 * left / kCrossFade));
            const TPoint at{cat.X + CatView.BubbleOffset.X - s, cat.Y + CatView.BubbleOffset.Y};
            const TPoint size = SurfEngine->GetSurfaceSize(kBubble);
            if (size.X > 0 && size.Y > 0) {
                DrawwithClipper(kBubble, target, nullptr, highlight, kWhite,
                                static_cast<uint8_t>(b), kSceneArea, size.Y, size.X, at.Y, at.X);
                const TRect bubble{std::max(at.X, kSceneArea.Left), std::max(at.Y, kSceneArea.Top),
                                   std::min(at.X + size.X, kSceneArea.Right + 1),
                                   std::min(at.Y + size.Y, kSceneArea.Bottom + 1)};
                if (bubble.Right > bubble.Left && bubble.Bottom > bubble.Top) cover(bubble);
            }
            const char* picture = kThoughtPictures[mind];
            const TPoint thought = SurfEngine->GetSurfaceSize(picture);
            const TPoint half = CatView.MindHalfSizes[static_cast<size_t>(mind)];
            if (thought.X > 0 && thought.Y > 0)
                DrawwithClipper(picture, target, nullptr, 0, 0, static_cast<uint8_t>(b), kSceneArea,
                                thought.Y, thought.X, at.Y - half.Y + kThoughtCentre.Y,
                                at.X - half.X + kThoughtCentre.X);
        }
        // What the cat covered last frame is refreshed with what it covers now, so that a mood
        // that ended or a bubble that went leaves nothing behind.
        Drawn.Cat.Update(drawn, InvalidRects);
    });
}

// ---- The large pictures ----

const TCatPictureInfo* TKovGameEngine::CatPictureInfo(const std::string& name) {
    if (!CatView.PictureTable) {
        CatView.PictureTable.emplace();
        try {
            std::vector<std::string> faults;
            if (!Folder) throw KovException("No archive");
            *CatView.PictureTable = ParseCatPictureTable(
                std::string(GetFolderStream(Folder.get(), kCatPictureTableEntry).View()), faults);
            for (const std::string& fault : faults)
                WriteLog(std::string(kCatPictureTableEntry) + " " + fault);
        } catch (const std::exception&) {
            WriteLog(std::string("No ") + kCatPictureTableEntry +
                     ": the cat's pictures are loaded from the archive every time");
        }
    }
    for (const TCatPictureInfo& info : *CatView.PictureTable)
        if (info.Name == name) return &info;
    return nullptr;
}

void TKovGameEngine::KeepCatPicture(const std::string& name) {
    if (SurfEngine->FindSurface(name) >= 0) return;
    const TCatPictureInfo* info = CatPictureInfo(name);
    const std::filesystem::path temp = GamePath(AppPath, "temp");
    std::filesystem::path cache;
    if (!info) {
        WriteLog("The cat picture " + name + " is not in " + kCatPictureTableEntry +
                 ": it is not cached");
    } else if (!SurfEngine->FormatName.empty()) {
        cache = temp / CatCacheFileName(*info, SurfEngine->FormatName);
        std::error_code ec;
        if (std::filesystem::exists(cache, ec)) {
            if (SurfEngine->AddEmptySurface(name, info->Width, info->Height)) {
                SurfEngine->AddAlphaChannel(name, 0);
                if (SurfEngine->LoadSurfaceFromFile(name, cache.string())) {
                    // Rebuilt after a display change like any picture of the archive.
                    SurfEngine->GetSurface(name)->FileName = name;
                    return;
                }
                SurfEngine->DeleteSurface(name);
            }
            WriteLog("The cache " + cache.string() + " does not fit " + name +
                     ": loaded from the archive");
        }
    }
    try {
        SurfEngine->LoadPNGFromFolder(Folder.get(), name, name);
    } catch (const KovException&) {
        // Logged; the same as a missing picture.
    }
    const TSurface* loaded = SurfEngine->GetSurface(name);
    if (!loaded) {
        // The mood's effect then has no frames to draw.
        if (CatView.PicturesMissing.insert(name).second)
            WriteLog("The cat picture " + name + " could not be loaded from the archive");
        return;
    }
    if (cache.empty() || AnimationImages < 0) return;
    if (loaded->Width != info->Width || loaded->Height != info->Height) {
        WriteLog("The cat picture " + name + " is " + std::to_string(loaded->Width) + " x " +
                 std::to_string(loaded->Height) + ", not as " + kCatPictureTableEntry +
                 " says: it is not cached");
        return;
    }
    std::error_code ec;
    std::filesystem::create_directories(temp, ec);
    if (!SurfEngine->SaveSurfaceToFile(name, cache.string())) {
        WriteLog("The cache " + cache.string() + " could not be written");
        return;
    }
    // Caches of the picture's earlier sizes, contents or pixel formats are of no more use.
    const std::string keep = cache.filename().string();
    for (std::filesystem::directory_iterator it(temp, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string file = it->path().filename().string();
        if (file != keep && IsCatCacheOf(file, name)) {
            std::error_code removed;
            std::filesystem::remove(it->path(), removed);
        }
    }
}

void TKovGameEngine::LoadCatSurfaces() {
    KovGuard("Exception error in TKovGameEngine.LoadCatSurfaces!", [&] {
        if (!SurfEngine) return;
        if (Game.State == gsTitle) {
            for (const char* name : kReactions) SurfEngine->DeleteSurface(name);
            SurfEngine->DeleteSurface(kIdle);
            KeepCatPicture(kWalking);
            return;
        }
        SurfEngine->DeleteSurface(kWalking);
        for (size_t i = 0; i < std::size(kReactions); ++i) {
            const int32_t weight = i < Level.BonusWeights.size() ? Level.BonusWeights[i] : 0;
            if (weight > 0)
                KeepCatPicture(kReactions[i]);
            else
                SurfEngine->DeleteSurface(kReactions[i]);
            LevelLoadingProgress(static_cast<int32_t>((i + 1) * 100 / std::size(kReactions)));
        }
        KeepCatPicture(kIdle);
    });
}
