// Keys for whoever builds the game: on only when the options' DebugMode equals the developer code
// of the build. They finish a layer or the level at once, start the cat's moods, change the title
// fishes' speed and list the pictures in memory. Three more bring timed events of play forward, so
// that a scripted run need not wait for them: the next piece (Ctrl+F3), the idle cat's next offer
// (Ctrl+F10) and the end of the offer (Ctrl+F11).
#include "data/KovLog.h"
#include "data/KovRandom.h"
#include "data/SafeFile.h"
#include "game/Bonuses.h"
#include "game/Layers.h"
#include "shell/KovGameEngine.h"

void TKovGameEngine::DeveloperKey(uint16_t key, uint32_t shift) {
    KovGuard("Exception error in TKovGameEngine.DeveloperKey!", [&] {
        const bool ctrl = (shift & ssCtrl) != 0;
        if (key == vkNext) {
            Title.FishSpeed += 10;
        } else if (key == vkPrior) {
            Title.FishSpeed -= 10;
        } else if (key == vkF1 + 1 && ctrl) {
            if (Game.State == gsPlay) CompleteLayerAtOnce();
        } else if (key == vkF1 && ctrl) {
            if (Game.State == gsPlay) FinishLevelAtOnce();
        } else if (key >= vkF1 + 4 && key <= vkF1 + 7) {
            ScheduleCatMood(2 + (key - (vkF1 + 4)), static_cast<int32_t>(FrameNow) + 1000,
                            KovRandom(6));
        } else if (key == vkF1 + 8) {
            WriteSurfacesLog();
        } else if (key == vkF1 + 2 && ctrl) {
            // The next piece comes in the next frame, as when its time has come.
            if (Game.State == gsPlay) Level.NextFishkaTime = static_cast<int32_t>(FrameNow);
        } else if (key == vkF1 + 9 && ctrl) {
            // The idle mood begins again, as when its effect has run out: the cat makes its next
            // offer.
            if (Game.State == gsPlay && Game.Cat.CatMood == cmIdle) SetCatMood(cmIdle, -1);
        } else if (key == vkF1 + 10 && ctrl) {
            // The offer lapses one second from now, fading out in its last half second.
            if (Game.State == gsPlay && Level.CatMindTime > 0)
                Level.CatMindTime = static_cast<int32_t>(FrameNow) + 1000 - kCatMindLifetime;
        }
    });
}

void TKovGameEngine::WriteSurfacesLog() {
    const std::string fileName = AppPath + "CurrentSurfaces.log";
    std::string out;
    int64_t total = 0;
    for (const TSurface& s : SurfEngine->Surfaces) {
        const int64_t bytes = int64_t{s.Width} * s.Height * 4;
        out += s.Name + " " + s.FileName + " " + std::to_string(bytes) + "\r\n";
        total += bytes;
    }
    out += "Total surfaces size: " + std::to_string(total) + "\r\n";
    try {
        WriteFileSafely(fileName, out);
    } catch (const std::exception&) {
        WriteLog("Can not write " + fileName);
    }
}

void TKovGameEngine::CompleteLayerAtOnce() {
    for (size_t i = 0; i < Level.Layers.size(); ++i) {
        TLayer& layer = Level.Layers[i];
        if (!layer.Open || layer.Complete) continue;
        // As a full layer closes, with a longer and slower fall.
        CompleteLayer(layer);
        for (size_t k = 0; k < layer.FallOffsets.size(); ++k) {
            layer.FallOffsets[k] = 500 + KovRandom(200);
            layer.FallSpeeds[k] = KovRandom(30);
        }
        Game.State = gsLayerFall;
        Level.FallingLayer = static_cast<int32_t>(i);
        Level.Bonuses.clear();
        const int32_t opened = OpenNextLayer(Level, static_cast<int32_t>(i));
        if (opened >= 0) Level.JustOpenedLayer = opened;
        DrawGameStateBackground();
        InvalidateWholeScreen();
        return;
    }
}

void TKovGameEngine::FinishLevelAtOnce() {
    // Every layer complete and nothing falling: the next tick ends the level as after the last
    // layer's fall.
    for (TLayer& layer : Level.Layers) {
        layer.Complete = true;
        layer.Open = false;
    }
    Level.FallingLayer = -1;
    Level.StepTime = -1;
    Game.SparkleEnd = -1;
    Game.State = gsLayerFall;
    DrawGameStateBackground();
    InvalidateWholeScreen();
}

void TKovGameEngine::ScheduleCatMood(int32_t mood, int32_t start, int32_t thought) {
    SetCatMood(mood, start - static_cast<int32_t>(FrameNow));
    Game.CatMind = thought;
}
