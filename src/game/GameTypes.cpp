#include "game/GameTypes.h"

const char* GameStateName(int32_t state) {
    switch (state) {
        case gsNone:
            return "gsNone";
        case gsPlay:
            return "gsPlay";
        case gsLevelDone:
            return "gsLevelDone";
        case gsMap:
            return "gsMap";
        case gsWindow:
            return "gsWindow";
        case gsTitle:
            return "gsTitle";
        case gsLevelIntro:
            return "gsLevelIntro";
        case gsLayerFall:
            return "gsLayerFall";
        case gsSceneFinish:
            return "gsSceneFinish";
        case gsLevelReady:
            return "gsLevelReady";
        default:
            return "unknown";
    }
}

void ShiftLevelTimeStamps(TLevel& level, int32_t d) {
    // -1 means "none": shifting it would turn it into a time that is already due.
    auto shift = [d](int32_t& stamp) {
        if (stamp != -1) stamp += d;
    };
    if (level.DiscardCooling) shift(level.DiscardReadyTime);
    shift(level.NextFishkaTime);
    shift(level.LastActionTime);
}
