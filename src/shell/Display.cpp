// The display: set-up on the platform layer, the four frame surfaces, and the presentation of
// the changed rectangles of each frame.
#include "data/KovLog.h"
#include "shell/FrameSurfaces.h"
#include "shell/KovGameEngine.h"

namespace {

// In a window the pictures take the desktop's colour depth.
constexpr int32_t kDesktopBitsPerPixel = 32;

// The platform's display as the surface engine sees it.
class TPlatformDisplay final : public IKovDisplay {
  public:
    TPlatformDisplay(IKovPlatform& platform, bool fullScreen)
        : platform_(platform), fullScreen_(fullScreen) {}

    TPixelFormat GetPixelFormat() const override { return platform_.PixelFormat(); }
    bool Windowed() const override { return !fullScreen_; }
    bool IsClipListChanged() const override { return platform_.IsClipListChanged(); }
    TRects GetClipList() override { return platform_.GetClipList(); }
    void CopyRects(const TSurface& source, const TRects& rects) override {
        // The depth is the picture's own, so a picture of another mode is refused, not misread.
        int32_t bitsPerPixel = source.Width > 0 ? source.Pitch / source.Width * 8 : 0;
        platform_.Present(
            TPresentFrame{source.Bits, source.Pitch, source.Width, source.Height, bitsPerPixel},
            rects);
    }

  private:
    IKovPlatform& platform_;
    bool fullScreen_;
};

}  // namespace

bool TKovGameEngine::InitDirectDraw(int32_t width, int32_t height, int32_t bitsPerPixel,
                                    std::string& errorText) {
    return KovGuard("Error in init DirectX", [&] {
        errorText.clear();
        TDisplayConfig config;
        SetWindowStyle(config);
        config.Width = width;
        config.Height = height;
        // The colour depth counts in full screen only, unless --bpp forces it for the run.
        config.BitsPerPixel =
            config.FullScreen || BppOverride ? bitsPerPixel : kDesktopBitsPerPixel;
        if (!platform_.OpenDisplay(config, errorText)) {
            WriteLog(errorText);
            return false;
        }
        WindowOrigin = config.FullScreen ? TPoint{} : platform_.WindowPosition();
        PrimarySurface = std::make_unique<TPlatformDisplay>(platform_, config.FullScreen);
        platform_.ShowCursor(false);  // the game draws its own pointer
        displayReady_ = true;
        return true;
    });
}

void TKovGameEngine::FreeDirectDraw() {
    if (SurfEngine) SurfEngine->PrimarySurface = nullptr;
    PrimarySurface.reset();
    if (displayReady_ || platform_.DisplayOpen()) platform_.CloseDisplay();
    displayReady_ = false;
}

void TKovGameEngine::CreateMemorySurfaces() {
    for (const std::string* name : {&kShown, &kBufer, &kScratch, &kBackground}) {
        SurfEngine->DeleteSurface(*name);
        if (!SurfEngine->AddEmptySurface(*name, kScreenWidth, kScreenHeight))
            throw KovException("Can not create the surface " + *name);
    }
}

void TKovGameEngine::PresentRedrawRects() {
    try {
        if (!PrimarySurface) throw std::runtime_error("no display");
        uint64_t before = platform_.UploadedBytes();
        if (FullScreenMode != 1) SurfEngine->CheckClipper(WindowOrigin);
        SurfEngine->CopyRectsToScreen(*PrimarySurface, kShown, RedrawRects);
        Stats.LastFrameUploadBytes = platform_.UploadedBytes() - before;
    } catch (const std::exception& e) {
        FatalError = true;
        // A KovException has written its text already; the platform's errors have not.
        if (!dynamic_cast<const KovException*>(&e)) WriteLog(e.what());
        throw KovException(FullScreenMode == 1
                               ? "Exception error in KovGameEngine.AppIdle! Fullscreen mode on."
                               : "Exception error in KovGameEngine.AppIdle! Fullscreen mode off.");
    }
}

void TKovGameEngine::PresentMemorySurface(const TRect* rect) {
    const TSurface* shown = SurfEngine ? SurfEngine->GetSurface(kShown) : nullptr;
    if (!shown || !shown->Bits || !PrimarySurface) return;
    // At once and whole: the loading bars show themselves this way before the loop runs.
    PrimarySurface->CopyRects(*shown,
                              TRects{rect ? *rect : TRect{0, 0, shown->Width, shown->Height}});
}
