#pragma once
// Running screen effects: everything that moves on the screen apart from the interface windows.
// The main form keeps them in two lists of entries (the game's own and the level's), advances
// them once per frame, restarts the repeating ones and removes the finished ones.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/KovTypes.h"
#include "fx/Particles.h"

// Called with the entry's CallbackData when the entry is removed.
using TPartEffectCallback = std::function<void(const std::string&)>;

// Clip rectangle of entries made without one: the whole logical screen.
inline constexpr TRect kScreenEffectBounds = kScreenRectInclusive;
// The scene inside the frame of the play screen (inclusive). What moves over the board (effects,
// falling blocks) stays inside it and passes under the frame.
inline constexpr TRect kSceneArea{5, 30, 794, 594};

// One screen-effect entry. A new entry is zero-filled apart from Bounds: no restart time, not
// active, no repeat.
struct TPartEffect {
    std::string Name;     // found and removed by it; may be empty
    std::string Picture;  // drawn by every system instead of its own picture; a text entry's text
    int32_t X = 0, Y = 0;
    std::string PathScript;  // the glide path given to the effect's "FContour" function
    int32_t EndTime = 0;     // > 0: finished once FrameNow is past it
    std::unique_ptr<TKovParticleEffect> Effect;
    TRect Bounds = kScreenEffectBounds;
    uint8_t IsText = 0;
    int32_t FontIndex = 0;
    uint8_t Scrollable = 0;  // moves with the scene scroll
    int32_t Color = 0;       // of a text entry; -1 the particles' own colour
    uint8_t Active = 0;
    int32_t RestartTime = 0;  // when an inactive entry starts again; -1 or 0 none
    int32_t RepeatDelay = 0;  // > 0: a finished entry restarts this long after its last start
    std::string CallbackData;
    TPartEffectCallback Callback;
    // The entry's time is over (its routine has run, its name is gone) and its last particles are
    // running out; it leaves the list when none is left.
    bool Retiring = false;
};
// In creation order, which is the drawing order.
using TScreenEffects = std::vector<TPartEffect>;

// Index of the first entry with that name (exact comparison), or -1.
int32_t FindScreenEffect(const TScreenEffects& list, const std::string& name);

// Gives the entry's effect a glide path: the motion script is appended to the effect's "FContour"
// function and kept in PathScript. False when the effect has no such path function.
bool SetEffectPath(TPartEffect& entry, const std::string& script);

// The glide of the stack holder and the discard slot, entering or leaving the screen.
// How far the stack holder glides to the right as the level ends (its pieces go with it).
inline constexpr int32_t kStackLeaves = 970 - 629;
struct TPlayElementGlide {
    const char* Picture;
    const char* EnterScript;
    const char* LeaveScript;
};
inline constexpr TPlayElementGlide kPlayElementGlides[] = {
    {"Stack.png", "Set Linear; Set Timing 1; Path (970,399) (629,399); Ending Stop;",
     "Set Linear; Set Timing 1; Path (629,399) (970,399); Ending Stop;"},
    {"DropSection.png", "Set Linear; Set Timing 1; Path (862,650) (737,550); Ending Stop;",
     "Set Linear; Set Timing 1; Path (737,550) (862,650); Ending Stop;"},
};
