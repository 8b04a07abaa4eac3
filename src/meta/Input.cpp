// Mouse and keyboard of the game window, routed by game state.
#include "data/KovLog.h"
#include "shell/KovGameEngine.h"

void TKovGameEngine::FormMouseMove(uint32_t shift, int32_t x, int32_t y) {
    try {
        MousePos = {x, y};
        MousePosText = " " + std::to_string(x) + " " + std::to_string(y);
    } catch (...) {
        throw KovException("Exception error in TKovGameEngine.MouseMove! " +
                           std::to_string(Game.State));
    }
}

void TKovGameEngine::FormMouseDown(TKovMouseButton button, uint32_t shift, int32_t x, int32_t y) {
    KovGuard("Exception error in TKovGameEngine.FormMouseDown", [&] { MousePos = {x, y}; });
}

void TKovGameEngine::FormMouseUp(TKovMouseButton button, uint32_t shift, int32_t x, int32_t y) {
    KovGuard("Exception error in TKovGameEngine.FormMouseUp", [&] { MousePos = {x, y}; });
}

void TKovGameEngine::FormMouseWheel(uint32_t shift, int32_t wheelDelta, TPoint mousePos) {}

void TKovGameEngine::FormKeyDown(uint16_t key, uint32_t shift) {
    if (key == vkReturn) {
        CheckPressEnter(key, shift);
    } else if (key == vkEscape) {
        CheckPressEscape(key, shift);
    }
}

void TKovGameEngine::FormKeyPress(const std::string& text) {}

void TKovGameEngine::FormKeyUp(uint16_t key, uint32_t shift) {}
