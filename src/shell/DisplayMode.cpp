// Switching between a window and full screen, and a change of colour depth: the same window
// takes the new mode; the pictures are rebuilt only when the depth changes. The options file is
// written only once the new mode shows; a mode that fails gives way to the one before.
#include <chrono>

#include "data/KovLog.h"
#include "data/SFunctions.h"
#include "shell/FrameSurfaces.h"
#include "shell/KovGameEngine.h"

namespace {
const char* const kCatPictures[] = {"cat_walking1.png", "cat_idle1.png"};
}  // namespace

void TKovGameEngine::SetWindowStyle(TDisplayConfig& config) const {
    config.FullScreen = FullScreenMode == 1;
    config.WindowX = WindowModeX;
    config.WindowY = WindowModeY;
    // The logical screen is 800 x 600 whatever the options say; full screen scales it.
    config.Width = kScreenWidth;
    config.Height = kScreenHeight;
}

bool TKovGameEngine::ReinitDisplay(bool& reloaded) {
    reloaded = false;
    const int32_t oldBits = SurfEngine ? SurfEngine->BitCount : 0;
    std::string errorText;
    if (!InitDirectDraw(kScreenWidth, kScreenHeight, BppOverride.value_or(BitsPerPixel),
                        errorText) &&
        !InitDirectDraw(kScreenWidth, kScreenHeight, 16, errorText))
        return false;
    if (!SurfEngine) return true;
    const int32_t newBits = platform_.PixelFormat().BitCount;
    if (newBits == oldBits || oldBits == 0) {
        // The same pixels: nothing to rebuild.
        SurfEngine->AttachDisplay(*PrimarySurface, kScreenWidth, kScreenHeight);
        return true;
    }
    // Every picture is rebuilt in the new format, the loading window's first so that its bar can
    // show while the rest loads.
    SurfEngine->ReleaseSurfaces();
    SurfEngine->AttachDisplay(*PrimarySurface, kScreenWidth, kScreenHeight);
    WriteLog("Surface mode: " + SurfEngine->FormatName);
    // The frame surfaces first: the loading bar draws into them while the pictures load.
    CreateMemorySurfaces();
    std::string first;
    for (const std::string& name : LoadingWindowPictures()) first += name + " ";
    SurfEngine->Progress = [this](int32_t percent) { LoadingProgress(percent); };
    SurfEngine->RestoreSurfaces(Folder.get(), AppPath, first);
    SurfEngine->Progress = nullptr;
    reloaded = true;
    return true;
}

void TKovGameEngine::AfterDisplayChange(bool reloaded) {
    KovGuard("Exception error in TKovGameEngine.AfterDisplayChange!", [&] {
        InvalidateWholeScreen();
        RedrawRects.assign(1, kScreenRectInclusive);
        if (!reloaded || !SurfEngine) return;
        DrawGameStateBackground();
        // The cat's pictures come from caches of the old format: taken again.
        for (const char* name : kCatPictures) SurfEngine->DeleteSurface(name);
        LoadCatSurfaces();
        if (Game.State != gsMap && Game.State != gsTitle) {
            if (!Level.BackPicture.empty()) MakeSceneBack();
            if (Game.State == gsLevelDone)
                DrawLevelRevealBackground();
            else
                DrawGameStateBackground();
        }
        if (Game.State == gsMap) MakeCatThinkOnMap();
        InvalidateWholeScreen();
    });
}

bool TKovGameEngine::SwitchDisplay(int32_t previousMode, int32_t previousBits) {
    bool reloaded = false;
    const auto start = std::chrono::steady_clock::now();
    if (ReinitDisplay(reloaded)) {
        // The player's choice holds from now on, over --fullscreen and --window too.
        FullScreenOverride.reset();
        StoredFullScreenMode = FullScreenMode;
        SaveOptions();
        AfterDisplayChange(reloaded);
        DrawScene();
        ShowDisplayOptions();
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - start)
                            .count();
        WriteLog("Display mode FullScreen=" + std::to_string(FullScreenMode) + ", " +
                 std::to_string(SurfEngine ? SurfEngine->BitCount : 0) + " bits" +
                 (reloaded ? ", pictures rebuilt" : "") + ", in " + std::to_string(ms) + " ms.");
        return true;
    }
    WriteLog("The display mode FullScreen=" + std::to_string(FullScreenMode) + " with " +
             std::to_string(BitsPerPixel) + " bits can not be set; the previous mode stays.");
    FullScreenMode = previousMode;
    BitsPerPixel = previousBits;
    if (ReinitDisplay(reloaded)) {
        AfterDisplayChange(reloaded);
        DrawScene();
    } else {
        WriteLog("The previous display mode can not be set again either.");
    }
    ShowDisplayOptions();
    return false;
}

void TKovGameEngine::ChangewindowMode() {
    KovGuard("Exception Error in TKovGameEngine.ChangewindowMode.", [&] {
        if (!displayReady_) return;
        PauseGameTime();
        const int32_t previous = FullScreenMode;
        // Only 1 is full screen: any other stored value means a window, so it turns into 1.
        FullScreenMode = FullScreenMode == 1 ? 0 : 1;
        SwitchDisplay(previous, BitsPerPixel);
    });
}

void TKovGameEngine::ShowDisplayOptions() {
    if (!InterfaceEngine || !InterfaceEngine->FindObject("WOptions_CBFullScreen")) return;
    const bool full = FullScreenMode == 1;
    SetInterfaceProperty("WOptions_CBFullScreen", "Checked", full ? "True" : "False");
    SetInterfaceProperty("WOptions_CB32bitColor", "Visible", full ? "True" : "False");
    if (full)
        SetInterfaceProperty("WOptions_CB32bitColor", "Checked",
                             BitsPerPixel == 32 ? "True" : "False");
}
