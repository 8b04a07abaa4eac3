// The frame loop: one call of AppIdle is one frame. Also the per-state ticks, the game clock's
// pause, and what happens when the application loses or regains the focus.
#include <algorithm>
#include <chrono>

#include "BuildConfig.h"
#include "data/KovLog.h"
#include "data/KovStrings.h"
#include "game/Bonuses.h"
#include "shell/FrameSurfaces.h"
#include "shell/KovGameEngine.h"

void TKovGameEngine::InvalidateWholeScreen() {
    InvalidRects.assign(1, kScreenRectInclusive);
}

void TKovGameEngine::AppIdle(bool& done) {
    if (FatalError) {
        Close();
        return;
    }
    done = false;
    FrameNow = TickCount();
    if (!displayReady_) return;
    const auto frameStart = std::chrono::steady_clock::now();
    const int32_t frameState = Game.State;
    TickTimer(FrameNow);
    if (!SurfEngine) return;
    try {
        DrawScene();
    } catch (const std::exception&) {
        // A frame that can not be drawn will not be drawn next time either: the message is
        // shown once and the next call closes the window.
        FatalError = true;
        throw;
    }
    PresentRedrawRects();
    {
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - frameStart)
                .count();
        TFrameStats::TFrameTimes& times = Stats.FrameTimes[frameState];
        times.Frames += 1;
        times.TotalMs += ms;
        times.LongestMs = std::max(times.LongestMs, ms);
        if (ms > 50) times.Over50Ms += 1;
    }
    Stats.LastFrameShown = !RedrawRects.empty();
    PrevMousePos = MousePos;
    RedrawRects.clear();
    InvalidRects.clear();
    uint32_t tick = TickCount();
    if (tick - Stats.FpsTime > 1000) {
        Stats.FpsTime = tick;
        Stats.Fps = static_cast<uint32_t>(Stats.FrameCount);
        if (DeveloperMode())
            platform_.SetCaption("FPS:" + FormatGeneral(Stats.Fps, 3) + MousePosText);
        Stats.AverageFps =
            (Stats.AverageFps * Stats.FpsSamples + Stats.Fps) / (Stats.FpsSamples + 1);
        ++Stats.FpsSamples;
        Stats.FrameCount = 0;
    }
    Stats.PrevFrameTime = FrameNow;
}

void TKovGameEngine::TickTimer(uint32_t now) {
    KovGuard("Exception error in TKovGameEngine.TickTimer!", [&] {
        // A pause lasts while a window holds it; the loop runs again in any other state only
        // once the focus has come back.
        if (Game.State != gsWindow) ResumeGameTime();
        TickEffectsTimer(now);
        TickMusicTimer(now);
        TickInterface(now);
        switch (Game.State) {
            case gsPlay:
                TickGamePlayTimer(now);
                break;
            case gsLevelDone:
                TickLevelCompleteTimer(now);
                break;
            case gsMap:
                TickCatThinkTimer(now);
                break;
            case gsTitle:
                TickTitleTimer(now);
                break;
            case gsLevelIntro:
                TickLevelIntro();
                break;
            case gsLayerFall:
                TickLayerFallTimer(now);
                break;
            case gsSceneFinish:
                TickSceneFinish(now);
                break;
            case gsLevelReady:
                TickLevelReady();
                break;
            default:
                break;
        }
    });
}

void TKovGameEngine::PauseGameTime() {
    if (GamePaused) return;
    Game.PauseStart = static_cast<int32_t>(TickCount());
    GamePaused = true;
}

void TKovGameEngine::ResumeGameTime() {
    if (!GamePaused) return;
    const int32_t d = static_cast<int32_t>(TickCount()) - Game.PauseStart;
    GamePaused = false;
    if (d <= 0) return;
    // Nothing of the play moved during the pause, so everything it holds moves on by the whole
    // pause: the board's timed events, the bonuses, the cat's offer and moods, and the effects.
    ShiftPlayTimeStamps(Play, d);
    ShiftPlayEffects(static_cast<uint32_t>(d));
}

void TKovGameEngine::AppMessage(int32_t message) {
    if (message != kMsgReactivate || !active_) return;
    idleInstalled_ = true;
    InvalidateWholeScreen();
    if (SurfEngine && displayReady_) DrawScene();
    RedrawRects.assign(1, kScreenRectInclusive);
    ResumeSound();
}

void TKovGameEngine::AppActivate() {
    active_ = true;
    posted_.push_back(kMsgReactivate);
    platform_.ShowCursor(false);
}

void TKovGameEngine::AppDeactivate() {
    active_ = false;
    idleInstalled_ = false;
    StopDemo();
    if (Game.State == gsPlay) {
        // As the game-menu button does: pause, remember the state, show the menu.
        WGame_BMenu_MouseUp();
        ShowInterfaceWindow("WGameMenu");
    } else {
        PauseGameTime();
    }
    PauseSound();
    platform_.ShowCursor(true);
}

void TKovGameEngine::AppException(const std::exception& e) {
    idleInstalled_ = false;
    platform_.ShowCursor(true);
    platform_.MessageBox("Zorvan One", e.what());
    if (active_) platform_.ShowCursor(false);
    // The loop goes on (and closes the window at once when the failure was fatal).
    idleInstalled_ = active_;
}

void TKovGameEngine::FormPaint() {
    if (!SurfEngine || !displayReady_ || !SurfEngine->GetSurface(kShown)) return;
    DrawScene();
    RedrawRects.clear();
    PresentMemorySurface(nullptr);
}

void TKovGameEngine::WMMove() {
    if (FullScreenMode == 1 || !displayReady_) return;
    WindowOrigin = platform_.WindowPosition();
}

void TKovGameEngine::Close() {
    closing_ = true;
}

void TKovGameEngine::ProcessPostedMessages() {
    while (!posted_.empty()) {
        int32_t message = posted_.front();
        posted_.pop_front();
        AppMessage(message);
    }
}

bool TKovGameEngine::DeveloperMode() const {
    return DebugMode == ZV_DEVELOPER_CODE;
}
