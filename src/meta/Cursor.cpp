// The mouse pointer: the game hides the system's pointer and draws its own, a particle effect
// ("efMouseCursor.xml") whose picture has its tip at the hot spot.
#include "data/KovLog.h"
#include "shell/KovGameEngine.h"

void TKovGameEngine::ChangeCursorType(int32_t type) {
    KovGuard("Exception error in TKovGameEngine.ChangeCursorType!", [&] {
        if (type == CursorType) return;
        if (type == 1) {
            const TRect screen = kScreenRectInclusive;
            CreateEffectFromTemplate("", Game.MoveEffect.get(), 0, 0, -1, "", false, &screen, false,
                                     true, 0);
            ChangeCursorEffect("efMouseCursor.xml");
            CursorHotSpot = {15, 21};
        }
        PrevCursorType = CursorType;
        CursorType = type;
    });
}

void TKovGameEngine::ChangeCursorEffect(const std::string& fileName) {
    try {
        KovGuard("Exception error in TKovGameEngine.ChangeCursorEffect " + fileName, [&] {
            Game.CursorEffect.reset();
            auto effect = LoadEffectFile(fileName);
            effect->StartEffect(FrameNow);
            effect->Init();
            Game.CursorEffect = std::move(effect);
        });
    } catch (const KovException&) {
        // Logged with its reasons; the game goes on without a pointer of its own rather than
        // failing the click or the start-up that asked for it.
    }
}
