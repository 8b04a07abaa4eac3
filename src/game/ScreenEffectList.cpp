/*
 * Finds screen-effect entries by exact name, and hands an entry's particle effect a glide path by
 * running a script on its "FContour" piecewise function.
 */
#include "game/ScreenEffectList.h"

#include "fx/PiecewiseFunc.h"

int32_t FindScreenEffect(const TScreenEffects& list, const std::string& name) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].Name == name) return static_cast<int32_t>(i);
    return -1;
}

bool SetEffectPath(TPartEffect& entry, const std::string& script) {
    // The script is kept even when the entry has no effect or no path function, so a false result
    // still leaves PathScript set.
    entry.PathScript = script;
    if (!entry.Effect) return false;
    TKovParticleEffect& effect = *entry.Effect;
    auto* path =
        dynamic_cast<TKovPiecewiseFunc*>(effect.Function(effect.IndexOfFunction("FContour")));
    if (!path) return false;
    path->RunScript(script);
    return true;
}
