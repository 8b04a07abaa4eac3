/*
 * Shows the progress of the first-start conversion of the shipped archive in a panel drawn into
 * its own 800×600 surface engine. The constructor loads a font straight from the shipped archive.
 * Show opens the platform display, except when headless. Each Progress call redraws the panel,
 * then either presents it or logs the text, and drains the platform events so that a Quit sets the
 * close request. The destructor closes the display through Hide.
 */
#include "shell/InstallWindow.h"

#include <algorithm>

#include "data/FileFolder.h"
#include "data/KovLog.h"
#include "data/KovStrings.h"
#include "platform/Platform.h"
#include "render/KovFontEngine.h"
#include "render/SurfEngine.h"

namespace {

// The panel of the window, centred on the screen, about the size the installer always had.
constexpr TRect kPanel{235, 205, 565, 396};
// The progress bar, 290 pixels wide inside the panel; Draw fills it from the left in proportion to
// the percent.
constexpr TRect kBar{255, 340, 545, 358};

}  // namespace

// This surface engine is separate from the game's and is attached with a default TPixelFormat, so
// the window can draw before the game's display exists.
TInstallWindow::TInstallWindow(IKovPlatform& platform, const std::string& shippedArchive,
                               int32_t windowX, int32_t windowY)
    : platform_(platform), windowX_(windowX), windowY_(windowY) {
    surfaces_ = std::make_unique<TSurfEngine>();
    surfaces_->AttachDisplay(TPixelFormat{}, 800, 600);
    surfaces_->AddEmptySurface(kSurface, 800, 600);
    LoadFont(shippedArchive);
}

TInstallWindow::~TInstallWindow() {
    Hide();
}

// fonts_ and fontName_ are set only once every step has succeeded. Any early return leaves fonts_
// null, and DrawLabel then draws nothing.
void TInstallWindow::LoadFont(const std::string& shippedArchive) {
    // The shipped archive keeps its fonts as plain entries, so they are there before the
    // conversion. Any fault leaves the window without labels.
    try {
        TFileFolder folder(shippedArchive);
        TMemoryStream* stream = folder.Fetch("KovUnicode.xml");
        if (!stream) return;
        auto fonts = std::make_unique<TKovFontEngine>();
        TKovFont* font = fonts->LoadFontFromStream(*stream);
        if (!font || font->Picture.empty() || folder.IndexOf(font->Picture) < 0) return;
        surfaces_->LoadPNGFromFolder(&folder, font->Picture, font->Picture);
        if (surfaces_->FindSurface(font->Picture) < 0) return;
        fontName_ = font->Name;
        fonts_ = std::move(fonts);
    } catch (const std::exception& e) {
        WriteLog(std::string("The install window shows no text: ") + e.what());
    }
}

// When headless, or when the display fails to open, open_ stays false, so each later Progress call
// logs its text instead. The call with 0 paints the empty bar right away.
void TInstallWindow::Show() {
    if (platform_.Headless()) return;
    TDisplayConfig config;
    config.WindowX = windowX_;
    config.WindowY = windowY_;
    config.Caption = "Zorvan One";
    std::string error;
    if (!platform_.OpenDisplay(config, error)) {
        WriteLog("The install window does not open: " + error);
        return;
    }
    open_ = true;
    Progress("", 0);
}

// Centring subtracts half the text width: width 200 at centre 400 starts at x 300. The count is
// capped at the size of CharsRects so the blit never reads past them.
void TInstallWindow::DrawLabel(const std::u16string& text, int32_t centreX, int32_t y) {
    TKovFont* font = fonts_ ? fonts_->FindObject(fontName_) : nullptr;
    if (!font || text.empty()) return;
    const int32_t x = centreX - font->TextWidth(text) / 2;
    font->DrawText(x, y, text, 255, 0xFFFFFF);
    const auto count = static_cast<int32_t>(std::min(text.size(), fonts_->CharsRects.size()));
    surfaces_->DrawCharsRects(font->Picture, kSurface, count, fonts_->CharsRects);
}

// Repaints the whole surface on each call. The percent is clamped for drawing, so 130 draws as
// 100.
void TInstallWindow::Draw(const std::string& text, int32_t percent) {
    percent = std::clamp(percent, 0, 100);
    surfaces_->FillSurface(kSurface, 0);
    surfaces_->DrawRect(kSurface, kPanel, 0x503C32, 255);
    surfaces_->DrawRect(kSurface, {kPanel.Left, kPanel.Top, kPanel.Right, kPanel.Top + 3}, 0xB49678,
                        255);
    DrawLabel(u"Installing game graphics ...", 400, 235);
    DrawLabel(Utf8ToUtf16(text), 400, 275);
    DrawLabel(Utf8ToUtf16(std::to_string(percent) + "%"), 400, 305);
    surfaces_->DrawRect(kSurface, kBar, 0x1E1914, 255);
    // With percent 50 this gives 255 + 290 * 50 / 100 = 400. With percent 0 it gives 255, and no
    // fill is drawn.
    const int32_t filled = kBar.Left + (kBar.Right - kBar.Left) * percent / 100;
    if (filled > kBar.Left)
        surfaces_->DrawRect(kSurface, {kBar.Left, kBar.Top, filled, kBar.Bottom}, 0x3CB4E6, 255);
}

// If presenting fails, the window is hidden, and every later call logs the text instead of drawing
// it.
void TInstallWindow::Progress(const std::string& text, int32_t percent) {
    Draw(text, percent);
    if (open_) {
        platform_.SetCaption("Zorvan One (" + std::to_string(percent) + "%)");
        try {
            const TSurface* s = surfaces_->GetSurface(kSurface);
            platform_.Present(TPresentFrame{s->Bits, s->Pitch, s->Width, s->Height, 32},
                              TRects{kScreenRect});
        } catch (const std::exception& e) {
            WriteLog(std::string("The install window can not be shown: ") + e.what());
            Hide();
        }
    } else {
        WriteLog(text);
    }
    // The window's events; headless, those a test queued (a close request stops the build).
    TKovEvent event;
    while (platform_.PollEvent(event))
        if (event.Kind == TKovEventKind::Quit) closeRequested_ = true;
}

// Guarded by open_, so the destructor's call after an earlier Hide does nothing.
void TInstallWindow::Hide() {
    if (!open_) return;
    open_ = false;
    platform_.CloseDisplay();
}
