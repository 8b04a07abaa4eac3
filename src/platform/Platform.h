#pragma once
// What the game expects of a desktop: a display for an 800 x 600 memory picture, input events,
// a millisecond clock, a message box and a few facts about the machine. Two back ends stand behind
// it: SDL (a real window) and headless (no window, input only from a script).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/KovTypes.h"

// Keys as the game names them (the classic virtual-key numbers).
enum TKovKey : uint16_t {
    vkNone = 0,
    vkBack = 8,
    vkTab = 9,
    vkReturn = 13,
    vkShift = 16,
    vkControl = 17,
    vkMenu = 18,  // Alt
    vkEscape = 27,
    vkSpace = 32,
    vkPrior = 33,  // Page Up
    vkNext = 34,   // Page Down
    vkEnd = 35,
    vkHome = 36,
    vkLeft = 37,
    vkUp = 38,
    vkRight = 39,
    vkDown = 40,
    vkDelete = 46,
    vk0 = '0',  // digits and capital letters stand for themselves
    vkA = 'A',
    vkF1 = 112,  // F1 .. F12 are 112 .. 123
    vkF12 = 123,
};

enum class TKovEventKind : uint8_t {
    MouseMove,
    MouseDown,
    MouseUp,
    MouseWheel,
    KeyDown,
    KeyUp,
    TextInput,
    Quit,         // the window was closed
    FocusLost,    // the application lost the input focus
    FocusGained,  // ... and got it back
    Repaint,      // the window must be shown again
    WindowMoved,
    SetClipboard,  // a script puts Text on the clipboard, in turn with its other events
};

struct TKovEvent {
    TKovEventKind Kind = TKovEventKind::MouseMove;
    int32_t X = 0, Y = 0;  // logical 800 x 600 pixels (mouse), or the window position (moved)
    TKovMouseButton Button = TKovMouseButton::mbLeft;
    uint32_t Shift = 0;      // TKovShiftState bits; ssDouble on the second press of a double click
    int32_t WheelDelta = 0;  // positive away from the user, 120 a notch
    uint16_t Key = vkNone;   // TKovKey
    std::string Text;        // UTF-8 (text input, clipboard)
};

// An 800 x 600 memory picture to show: 32 bits (blue, green, red, unused in memory order) or
// 16 bits (R5G6B5).
struct TPresentFrame {
    const uint8_t* Bits = nullptr;
    int32_t Pitch = 0;
    int32_t Width = 0, Height = 0;
    int32_t BitsPerPixel = 32;
};

struct TDisplayConfig {
    bool FullScreen = false;  // on the desktop's own mode, scaled with black borders
    int32_t WindowX = 0, WindowY = 0;
    int32_t Width = kScreenWidth, Height = kScreenHeight;
    int32_t BitsPerPixel = 32;  // of the memory pictures: 16 or 32
    std::string Caption = "Zorvan One";
};

class IKovPlatform {
  public:
    virtual ~IKovPlatform() = default;

    virtual bool Headless() const = 0;

    // Display. Open returns false with a reason in errorText; a depth other than 16 or 32 fails.
    // Opening it again while it is open puts the same window into the new mode and depth (a
    // switch between window and full screen); when that fails the display stays as it was.
    virtual bool OpenDisplay(const TDisplayConfig& config, std::string& errorText) = 0;
    virtual void CloseDisplay() = 0;
    virtual bool DisplayOpen() const = 0;
    virtual TPixelFormat PixelFormat() const = 0;
    // Shows the listed rectangles (right and bottom edges excluded) of the frame; rectangles that
    // leave the frame are skipped. Throws std::runtime_error when the display fails.
    virtual void Present(const TPresentFrame& frame, const TRects& rects) = 0;
    // Bytes of picture copied onto the display by Present since the display was opened.
    virtual uint64_t UploadedBytes() const = 0;
    // The visible parts of the window's client area in desktop coordinates, and whether they
    // changed since GetClipList was last called. Full screen has no clip list: never changed,
    // and empty.
    virtual bool IsClipListChanged() const = 0;
    virtual TRects GetClipList() = 0;
    virtual void SetCaption(const std::string& caption) = 0;
    virtual void ShowCursor(bool show) = 0;
    // Top-left corner of the window on the desktop (0, 0 in full screen).
    virtual TPoint WindowPosition() const = 0;

    // Events: the platform's own and those pushed by a script, in order.
    virtual bool PollEvent(TKovEvent& event) = 0;
    virtual void PushEvent(const TKovEvent& event) = 0;
    // Sleeps until an event arrives or the time is up (used while the game is inactive).
    virtual void WaitEvents(uint32_t timeoutMs) = 0;

    // The desktop's preferred locales, most wanted first ("de_DE", "en"); none headless.
    virtual std::vector<std::string> PreferredLocales() const { return {}; }

    // A modal error box; headless it goes to standard error (the caller logs it).
    virtual void MessageBox(const std::string& title, const std::string& text) = 0;
    // The desktop's clipboard as UTF-8 text ("" when it holds none); headless, one kept in
    // memory.
    virtual std::string ClipboardText() = 0;
    virtual void SetClipboardText(const std::string& text) = 0;

    // Hands a link to the desktop's opener. False with the reason when it cannot (headless
    // always: the caller writes the link to the log instead).
    virtual bool OpenLink(const std::string& link, std::string& errorText) = 0;
};

std::unique_ptr<IKovPlatform> CreateSdlPlatform();
std::unique_ptr<IKovPlatform> CreateHeadlessPlatform();

// The game's millisecond tick count: real, or virtual advancing a fixed step every frame.
class IKovClock {
  public:
    virtual ~IKovClock() = default;
    virtual uint32_t TickCount() const = 0;
    // Called once before each pass of the main loop.
    virtual void BeginFrame() = 0;
    virtual bool Virtual() const = 0;
};

std::unique_ptr<IKovClock> CreateRealClock();
std::unique_ptr<IKovClock> CreateVirtualClock(uint32_t stepMs);
