// The application driver: the loop that feeds platform events to the handlers and calls AppIdle
// while the application is active; scripted input and screenshots for the harness.
#include <algorithm>
#include <chrono>
#include <thread>

#include "data/KovLog.h"
#include "shell/KovGameEngine.h"

int TKovGameEngine::Run(TKovScript* script) {
    try {
        FormCreate(true);
    } catch (const std::exception& e) {
        // The steps after the failure are not carried out; the game still tries to run.
        AppException(e);
    }
    try {
        FormActivate();
    } catch (const std::exception& e) {
        AppException(e);
    }
    while (!closing_) {
        clock_.BeginFrame();
        try {
            if (script) script->Step(*this);
            TKovEvent event;
            while (!closing_ && platform_.PollEvent(event)) DispatchEvent(event);
            ProcessPostedMessages();
            if (closing_) break;
            if (idleInstalled_) {
                bool done = false;
                AppIdle(done);
                // Nothing changed on screen: give the processor back for a moment.
                if (!clock_.Virtual() && !LastFrameShown)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            } else if (!clock_.Virtual()) {
                platform_.WaitEvents(50);
            }
        } catch (const std::exception& e) {
            AppException(e);
        }
    }
    try {
        FormDestroy();
    } catch (const std::exception& e) {
        platform_.MessageBox("Zorvan One", e.what());
        return 1;
    }
    return exitCode_;
}

void TKovGameEngine::DispatchEvent(const TKovEvent& e) {
    switch (e.Kind) {
        case TKovEventKind::MouseMove:
            FormMouseMove(e.Shift, e.X, e.Y);
            break;
        case TKovEventKind::MouseDown:
            FormMouseDown(e.Button, e.Shift, e.X, e.Y);
            break;
        case TKovEventKind::MouseUp:
            FormMouseUp(e.Button, e.Shift, e.X, e.Y);
            break;
        case TKovEventKind::MouseWheel:
            FormMouseWheel(e.Shift, e.WheelDelta, {e.X, e.Y});
            break;
        case TKovEventKind::KeyDown:
            FormKeyDown(e.Key, e.Shift);
            break;
        case TKovEventKind::KeyUp:
            FormKeyUp(e.Key, e.Shift);
            break;
        case TKovEventKind::TextInput:
            FormKeyPress(e.Text);
            break;
        case TKovEventKind::Quit:
            Close();
            break;
        case TKovEventKind::FocusLost:
            if (active_) AppDeactivate();
            break;
        case TKovEventKind::FocusGained:
            if (!active_) AppActivate();
            break;
        case TKovEventKind::Repaint:
            FormPaint();
            break;
        case TKovEventKind::WindowMoved:
            WMMove();
            break;
    }
}

uint32_t TKovGameEngine::ScriptNow() const {
    return clock_.TickCount();
}

void TKovGameEngine::ScriptEvent(const TKovEvent& event) {
    platform_.PushEvent(event);
}

void TKovGameEngine::ScriptScreenshot(const std::string& fileName) {
    try {
        if (!SurfEngine) throw std::runtime_error("no surfaces yet");
        SurfEngine->SaveSurfaceAsPng("MemorySurface", fileName);
    } catch (const std::exception& e) {
        WriteLog("Script: can not take the screenshot " + fileName + ": " + e.what());
    }
}

void TKovGameEngine::ScriptQuit() {
    Close();
}

void TKovGameEngine::ScriptShow(const std::string& name, int32_t x, int32_t y) {
    TPoint size = SurfEngine ? SurfEngine->GetSurfaceSize(name) : TPoint{};
    if (size.X == 0) {
        WriteLog("Script: there is no picture " + name + " to show");
        return;
    }
    ScriptPictures.push_back({name, x, y});
    TRect area{std::max(x, 0), std::max(y, 0), std::min(x + size.X, 800),
               std::min(y + size.Y, 600)};
    if (area.Right > area.Left && area.Bottom > area.Top) InvalidRects.push_back(area);
}

void TKovGameEngine::DrawScriptPictures() {
    for (const TScriptPicture& p : ScriptPictures) {
        TPoint size = SurfEngine->GetSurfaceSize(p.Name);
        SurfEngine->CopyRect(p.Name, DrawTarget, TRect{0, 0, size.X, size.Y}, TPoint{p.X, p.Y});
    }
}
