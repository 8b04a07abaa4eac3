// Keys for whoever builds the game: on only when the options' DebugMode equals the developer code
// of the build. They finish a layer or the level at once, start the cat's moods, change the title
// fishes' speed and list the pictures in memory.
#include <fstream>

#include "data/KovLog.h"
#include "data/KovRandom.h"
#include "shell/KovGameEngine.h"

void TKovGameEngine::DeveloperKey(uint16_t key, uint32_t shift) {
    KovGuard("Exception error in TKovGameEngine.DeveloperKey!", [&] {
        const bool ctrl = (shift & ssCtrl) != 0;
        if (key == vkNext) {
            TitleFishSpeed += 10;
        } else if (key == vkPrior) {
            TitleFishSpeed -= 10;
        } else if (key == vkF1 + 1 && ctrl) {
            if (Game.State == gsPlay) CompleteLayerAtOnce();
        } else if (key == vkF1 && ctrl) {
            if (Game.State == gsPlay) FinishLevelAtOnce();
        } else if (key >= vkF1 + 4 && key <= vkF1 + 7) {
            ScheduleCatMood(2 + (key - (vkF1 + 4)), static_cast<int32_t>(FrameNow) + 1000,
                            KovRandom(6));
        } else if (key == vkF1 + 8) {
            WriteSurfacesLog();
        }
    });
}

void TKovGameEngine::WriteSurfacesLog() {
    std::ofstream out(AppPath + "CurrentSurfaces.log", std::ios::trunc);
    int64_t total = 0;
    for (const TSurface& s : SurfEngine->Surfaces) {
        const int64_t bytes = int64_t{s.Width} * s.Height * 4;
        out << s.Name << " " << s.FileName << " " << bytes << "\r\n";
        total += bytes;
    }
    out << "Total surfaces size: " << total << "\r\n";
    if (!out) WriteLog("Can not write " + AppPath + "CurrentSurfaces.log");
}
