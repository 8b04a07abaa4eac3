// The title's animation and the map's comment frame. On the title the fish swim up the brook in
// two rows, the title effect runs over the whole picture and the cat walks on the spot, brighter
// while the pointer is over it. On the map the comment frame of the coming level fades in a
// second after the map opens.
#include <algorithm>
#include <cmath>

#include "data/KovLog.h"
#include "data/KovRandom.h"
#include "game/Catalogue.h"
#include "shell/FrameSurfaces.h"
#include "shell/KovGameEngine.h"

namespace {

const std::string kTitleWindow = "WTitle";
const std::string kTitlePicture = "Title.jpg";
constexpr TRect kFishArea{390, 400, 638, 550};
constexpr TRect kFishBottom{380, 540, 600, 600};
constexpr uint8_t kCatHoverHighlight = 200;
constexpr int32_t kWhite = 0xFFFFFF;
// The comment frame waits this long after the map opens, then fades in over kThinkFade.
constexpr int32_t kThinkDelay = 1000;
constexpr int32_t kThinkFade = 500;

}  // namespace

void TKovGameEngine::MakeUndercatFishes() {
    KovGuard("Exception error in TKovGameEngine.MakeUndercatFishes!", [&] {
        const double period = TitleFishPeriod(Title.FishSpeed);
        for (auto& row : Title.Fishes) {
            for (int32_t i = 0; i < kTitleFishPerRow; ++i) {
                TTitleFish& fish = row[static_cast<size_t>(i)];
                fish.Start = Game.GameStartTime -
                             static_cast<int32_t>(std::lrint(i * period / kTitleFishPerRow));
                fish.Variant = KovRandom(kTitleFishVariants);
                fish.Colour = 0;
            }
        }
    });
}

void TKovGameEngine::TickTitleTimer(uint32_t now) {
    KovGuard("Exception error in TKovGameEngine.TickTitleTimer!", [&] {
        if (Game.TitleEffect) Game.TitleEffect->UpdateEffect(now);
        // The walking cat runs from the first title frame on.
        if (auto& walk = Game.Cat.Moods[cmWalk - 1]; walk && walk->ParticleCount() == 0) {
            walk->StartEffect(now);
            walk->Init();
        }
        const double period = TitleFishPeriod(Title.FishSpeed);
        if (period > 0) {
            for (int32_t row = 0; row < 2; ++row) {
                for (TTitleFish& fish : Title.Fishes[static_cast<size_t>(row)]) {
                    if (MoveTitleFish(fish, row, static_cast<int32_t>(now), period)) {
                        fish.Variant = KovRandom(kTitleFishVariants);
                        fish.Colour = 0;
                    }
                }
            }
        }
        InvalidRects.push_back(kFishArea);
    });
}

void TKovGameEngine::DrawCatTrack(const std::string& target) {
    KovGuard("Exception error in TKovGameEngine.DrawCatTrack!", [&] {
        TRect box = {1000, 1000, -1000, -1000};
        for (int32_t i = 0; i < kTitleFishPerRow; ++i) {
            for (int32_t row = 0; row < 2; ++row) {
                const TTitleFish& fish =
                    Title.Fishes[static_cast<size_t>(row)][static_cast<size_t>(i)];
                if (fish.Variant < 0 ||
                    static_cast<size_t>(fish.Variant) >= Catalogue.CompFishkaTypes.size())
                    continue;
                const std::string picture =
                    Catalogue.CompFishkaTypes[static_cast<size_t>(fish.Variant)].Image +
                    (fish.Colour > 0 ? "_" + std::to_string(fish.Colour) : std::string()) + ".png";
                const auto alpha = static_cast<uint8_t>(TitleFishAlpha(row, fish.Y));
                SurfEngine->DrawWithAlphaChannel(picture, target, fish.X, fish.Y, alpha);
                const TPoint size = SurfEngine->GetSurfaceSize(picture);
                box = UnionRect(box, {fish.X, fish.Y, fish.X + size.X, fish.Y + size.Y});
            }
        }
        InvalidRects.push_back(kFishBottom);
        // Wherever a fish was last frame and is now: a wide picture reaches past the brook.
        Drawn.TitleFish.Update(box.Left <= box.Right ? std::optional<TRect>(box) : std::nullopt,
                               InvalidRects);
    });
}

void TKovGameEngine::PostFormDraw(const std::string& formName) {
    KovGuard("Exception error in TKovGameEngine.PostFormDraw!", [&] {
        if (formName != kTitleWindow) return;
        DrawCatTrack(kBufer);
        // Bubbles that rose off or burst since the last frame are refreshed too, and the pointer
        // with them.
        if (CursorRect.Right > CursorRect.Left) InvalidRects.push_back(CursorRect);
        DrawKovParticleEffect(Game.TitleEffect.get(), kBufer, 0, 0, Drawn.TitleEffect, nullptr, 255,
                              0, 0);
        DrawKovParticleEffect(Game.Cat.Moods[cmWalk - 1].get(), kBufer, Game.Cat.X, Game.Cat.Y,
                              Drawn.TitleCat, nullptr, 255, kWhite,
                              Game.Cat.Hover ? kCatHoverHighlight : 0);
    });
}

void TKovGameEngine::DrawTitleWithoutWindows() {
    // Without an interface file the title is still drawn: its picture and then its post-draw
    // hook, as the title window would draw them.
    if (InterfaceDrawsTitle()) return;
    if (SurfEngine->FindSurface(kTitlePicture) >= 0)
        SurfEngine->CopyRect(kTitlePicture, kBufer, kScreenRect);
    PostFormDraw(kTitleWindow);
}

bool TKovGameEngine::TitleWindowOnTop() const {
    const std::string top = TopWindowName();
    return top == kTitleWindow || (top.empty() && Game.State == gsTitle);
}

std::string TKovGameEngine::CatThinkFrameName() const {
    return "WBetweenLevel_TFThink" + std::to_string(Game.Scene) + "." +
           std::to_string(Game.LevelIndex + 1);
}

namespace {

// The frame and its parts with the property that fades each of them.
void SetThinkAlpha(TKovGameEngine& e, const std::string& frame, int32_t alpha) {
    const std::string value = std::to_string(alpha);
    e.SetInterfaceProperty(frame, "PictureAlpha", value);
    e.SetInterfaceProperty(frame + "_BClose", "PictureAlpha", value);
    e.SetInterfaceProperty(frame + "_LThink", "Alpha", value);
    e.SetInterfaceProperty(frame + "_LArrow", "PictureAlpha", value);
    e.SetInterfaceProperty(frame + "_BReadComments", "Alpha", value);
}

}  // namespace

void TKovGameEngine::MakeCatThinkOnMap() {
    KovGuard("Exception error in TKovGameEngine.MakeCatThinkOnMap!", [&] {
        const std::string frame = CatThinkFrameName();
        SetInterfaceProperty(frame, "Visible", "true");
        SetThinkAlpha(*this, frame, 0);
        Map.CatThinkAlpha = 0;
        Map.CatThinkStart = static_cast<int32_t>(FrameNow) + kThinkDelay;
    });
}

void TKovGameEngine::TickCatThinkTimer(uint32_t now) {
    KovGuard("Exception error in TKovGameEngine.TickCatThinkTimer!", [&] {
        const int32_t t = Map.CatThinkStart, n = static_cast<int32_t>(now);
        if (t == -1 || !(n > t)) return;
        if (n < t + kThinkFade) {
            Map.CatThinkAlpha =
                255 - static_cast<int32_t>(std::lrint((t - n + kThinkFade) * 255.0 / kThinkFade));
        } else {
            Map.CatThinkAlpha = 255;
            Map.CatThinkStart = -1;
        }
        SetThinkAlpha(*this, CatThinkFrameName(), Map.CatThinkAlpha);
    });
}

void TKovGameEngine::ShowCommandLineScreen() {
    if (!options_.Show || FatalError) return;
    KovGuard("Exception error in TKovGameEngine.ShowCommandLineScreen!", [&] {
        const TKovStartOptions::TShowScreen& show = *options_.Show;
        if (!show.Map) {
            WriteLog("Show the title");
            Game.State = gsTitle;
            Game.Cat.X = 500;
            Game.Cat.Y = 450;
            InvalidateWholeScreen();
            return;
        }
        WriteLog("Show the map before scene " + std::to_string(show.Scene));
        // The levels of the scenes before count as done, as after playing through them.
        int32_t done = 0;
        for (int32_t scene = 1; scene < show.Scene; ++scene) {
            Game.LevelFiles.clear();
            LoadScene(scene);
            done += static_cast<int32_t>(Game.LevelFiles.size());
        }
        Game.LevelFiles.clear();
        Game.Scene = show.Scene;
        LoadScene(show.Scene);
        Game.LevelIndex = 0;
        Game.LevelsDone = done;
        Game.State = gsMap;
        HideAllInterfaceWindows();
        ShowInterfaceWindow("WBetweenLevel");
        MakeCatThinkOnMap();
        InvalidateWholeScreen();
    });
}
