#pragma once
// The window shown while the first start builds the working archive: the game's own 800 x 600
// window with a small panel in its middle, "Installing game graphics ...", the entry being
// converted, the percentage and a bar, and the caption "Zorvan One (NN%)". The labels are drawn
// with the KovUnicode font read from the shipped archive; without it the panel shows the bar
// only. Headless, every progress line goes to the log instead.
#include <cstdint>
#include <memory>
#include <string>

class IKovPlatform;
class TKovFontEngine;
class TSurfEngine;

class TInstallWindow {
  public:
    // shippedArchive: where the font is read from (it is not converted).
    TInstallWindow(IKovPlatform& platform, const std::string& shippedArchive, int32_t windowX,
                   int32_t windowY);
    ~TInstallWindow();
    TInstallWindow(const TInstallWindow&) = delete;
    TInstallWindow& operator=(const TInstallWindow&) = delete;

    // Opens the window (not headless) and shows 0%. A window that cannot open is logged; the
    // build then goes on without it.
    void Show();
    // The bar at percent, text in the second label, the caption with the percentage; lets the
    // window's events through. Headless: text goes to the log.
    void Progress(const std::string& text, int32_t percent);
    // The window's close button was pressed.
    bool CloseRequested() const { return closeRequested_; }
    // Closes the window again; RunGame opens the game's own display afterwards.
    void Hide();

    // The surface "InstallWindow" as last drawn (32 bits), also headless, for tests.
    const TSurfEngine* Picture() const { return surfaces_.get(); }
    static constexpr const char* kSurface = "InstallWindow";

  private:
    void LoadFont(const std::string& shippedArchive);
    void Draw(const std::string& text, int32_t percent);
    void DrawLabel(const std::u16string& text, int32_t centreX, int32_t y);

    IKovPlatform& platform_;
    int32_t windowX_, windowY_;
    bool open_ = false;
    bool closeRequested_ = false;
    std::unique_ptr<TSurfEngine> surfaces_;
    std::unique_ptr<TKovFontEngine> fonts_;
    std::string fontName_;  // empty: no font, rectangles only
};
