// The application driver: the loop that feeds platform events to the handlers and calls AppIdle
// while the application is active; scripted input and screenshots for the harness.
#include <algorithm>
#include <cstdio>

#include "data/KovLog.h"
#include "shell/FrameSurfaces.h"
#include "shell/KovGameEngine.h"
#include "ui/KovForms.h"

int TKovGameEngine::Run(TKovScript* script) {
    // Another copy of the game on the same player data: this one writes nothing and stops.
    if (!PrepareUserFolders()) return exitCode_;
    try {
        FormCreate(true);
    } catch (const std::exception& e) {
        // The steps after the failure are not carried out; the game still tries to run.
        AppException(e);
    }
    try {
        if (!closing_) FormActivate();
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
                if (clock_.Virtual()) {
                    AppIdle(done);
                    WriteFrameHash();
                } else {
                    // Frames follow the display's pace: input is handled as it comes, but a
                    // frame is composed at most once a refresh, and in between the loop sleeps
                    // until the next event or the next frame is due.
                    const uint32_t since = clock_.TickCount() - lastFrameTick_;
                    if (!framePaced_ || since >= kFramePeriodMs) {
                        framePaced_ = true;
                        lastFrameTick_ = clock_.TickCount();
                        AppIdle(done);
                    } else {
                        platform_.WaitEvents(kFramePeriodMs - since);
                    }
                }
            } else if (!clock_.Virtual()) {
                platform_.WaitEvents(50);
            }
        } catch (const std::exception& e) {
            AppException(e);
        }
    }
    CommitFrameHashes();
    try {
        FormDestroy();
    } catch (const std::exception& e) {
        platform_.MessageBox("Zorvan One", e.what());
        return 1;
    }
    return exitCode_;
}

void TKovGameEngine::WriteFrameHash() {
    if (options_.FrameHashesFile.empty() || !SurfEngine) return;
    const TSurface* shown = SurfEngine->GetSurface(kShown);
    if (!shown || !shown->Bits) return;
    if (!frameHashes_) {
        try {
            frameHashes_ = std::make_unique<TSafeFileWriter>(options_.FrameHashesFile);
        } catch (const std::exception& e) {
            WriteLog("Can not write the frame hashes " + options_.FrameHashesFile + ": " +
                     e.what());
            options_.FrameHashesFile.clear();  // said once, not after every frame
            return;
        }
    }
    // FNV-1a over the pixels that are shown, a pixel at a time (a 32-bit picture's fourth byte is
    // unused). The hashes are only compared between runs; a pixel at a time keeps the end-to-end
    // tests, which hash every frame, quick in the sanitizer build.
    const int32_t step = shown->Pitch / std::max(shown->Width, 1);
    constexpr uint64_t kPrime = 1099511628211ull;
    uint64_t h = 14695981039346656037ull;
    for (int32_t y = 0; y < shown->Height; ++y) {
        const uint8_t* p = shown->Bits + static_cast<ptrdiff_t>(y) * shown->Pitch;
        const uint8_t* const end = p + static_cast<ptrdiff_t>(shown->Width) * step;
        if (step == 4) {
            for (; p < end; p += 4) h = (h ^ (p[0] | p[1] << 8 | uint32_t{p[2]} << 16)) * kPrime;
        } else if (step == 2) {
            for (; p < end; p += 2) h = (h ^ (p[0] | p[1] << 8)) * kPrime;
        } else {
            for (; p < end; ++p) h = (h ^ *p) * kPrime;
        }
    }
    char line[64];
    const int n = std::snprintf(line, sizeof line, "%d %llx\n", static_cast<int>(Game.State),
                                static_cast<unsigned long long>(h));
    try {
        frameHashes_->Write(line, static_cast<size_t>(n));
    } catch (const std::exception& e) {
        // The writer has removed its temporary file; no half list is left behind.
        WriteLog("Can not write the frame hashes " + options_.FrameHashesFile + ": " + e.what());
        frameHashes_.reset();
        options_.FrameHashesFile.clear();
    }
}

void TKovGameEngine::CommitFrameHashes() {
    if (!frameHashes_) return;
    try {
        frameHashes_->Commit();
    } catch (const std::exception& e) {
        WriteLog("Can not write the frame hashes " + options_.FrameHashesFile + ": " + e.what());
    }
    frameHashes_.reset();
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
        case TKovEventKind::SetClipboard:
            platform_.SetClipboardText(e.Text);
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
        SurfEngine->SaveSurfaceAsPng(kShown, fileName);
    } catch (const std::exception& e) {
        WriteLog("Script: can not take the screenshot " + fileName + ": " + e.what());
    }
}

void TKovGameEngine::ScriptQuit() {
    Close();
}

bool TKovGameEngine::ScriptWidgetCentre(const std::string& name, TPoint& centre) {
    if (!InterfaceEngine) return false;
    const auto* widget =
        dynamic_cast<const TKovInterfaceObject*>(InterfaceEngine->FindObject(name));
    if (!widget || !InterfaceEngine->IsWidgetShown(*widget)) return false;
    centre = {widget->X + widget->Width / 2, widget->Y + widget->Height / 2};
    return true;
}

bool TKovGameEngine::ScriptShowWindow(const std::string& name, bool alone) {
    if (!InterfaceEngine || !dynamic_cast<const TKovForm*>(InterfaceEngine->FindObject(name)))
        return false;
    // Alone, a window stands over the title window, so that nothing of another screen stays
    // behind it.
    if (alone) {
        HideAllInterfaceWindows();
        ShowInterfaceWindow("WTitle");
    }
    ShowInterfaceWindow(name);
    InvalidateWholeScreen();
    return true;
}

void TKovGameEngine::ScriptFailed(const std::string& message) {
    WriteLog("Script stopped: " + message);
    std::fprintf(stderr, "Script stopped: %s\n", message.c_str());
    exitCode_ = 1;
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
