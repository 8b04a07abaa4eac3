// The SDL back end: one window (or the desktop in full screen) showing the 800 x 600 picture,
// in full screen scaled with its aspect kept and black borders; the monitor's mode is never
// changed. One path for both modes: the changed rectangles go into the window surface and only
// they are sent to the display.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <stdexcept>
#include <vector>

#include "platform/DisplayGeometry.h"
#include "platform/Platform.h"

namespace {

// Both the left and the right key of a pair set the flag, since the KMOD_ masks cover both sides;
// every other modifier, such as num lock or the logo key, is dropped.
uint32_t ModifierBits(uint16_t mod) {
    uint32_t bits = 0;
    if (mod & KMOD_SHIFT) bits |= ssShift;
    if (mod & KMOD_ALT) bits |= ssAlt;
    if (mod & KMOD_CTRL) bits |= ssCtrl;
    return bits;
}

// Only the left, right and middle buttons are carried over; the extra side buttons set no flag.
uint32_t ButtonBits(uint32_t state) {
    uint32_t bits = 0;
    if (state & SDL_BUTTON_LMASK) bits |= ssLeft;
    if (state & SDL_BUTTON_RMASK) bits |= ssRight;
    if (state & SDL_BUTTON_MMASK) bits |= ssMiddle;
    return bits;
}

// Letters become upper-case ASCII codes (SDLK_c gives 'C') and main-row digits their ASCII digits,
// so keypad digits fall through to vkNone. F1 to F12 rely on SDL numbering them consecutively. Any
// key not listed gives vkNone, which Translate then drops.
uint16_t KeyFromSdl(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<uint16_t>('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return static_cast<uint16_t>('0' + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<uint16_t>(vkF1 + (key - SDLK_F1));
    switch (key) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return vkReturn;
        case SDLK_ESCAPE:
            return vkEscape;
        case SDLK_BACKSPACE:
            return vkBack;
        case SDLK_TAB:
            return vkTab;
        case SDLK_SPACE:
            return vkSpace;
        case SDLK_PAGEUP:
            return vkPrior;
        case SDLK_PAGEDOWN:
            return vkNext;
        case SDLK_HOME:
            return vkHome;
        case SDLK_END:
            return vkEnd;
        case SDLK_LEFT:
            return vkLeft;
        case SDLK_RIGHT:
            return vkRight;
        case SDLK_UP:
            return vkUp;
        case SDLK_DOWN:
            return vkDown;
        case SDLK_DELETE:
            return vkDelete;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return vkShift;
        case SDLK_LCTRL:
        case SDLK_RCTRL:
            return vkControl;
        case SDLK_LALT:
        case SDLK_RALT:
            return vkMenu;
        default:
            return vkNone;
    }
}

// Callers must pass lo <= hi; ToPicture does, because OpenDisplay only accepts a positive width
// and height.
int32_t Clamp(int32_t v, int32_t lo, int32_t hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

// The one SDL-backed platform: it owns the SDL library for its whole lifetime, one window opened
// and re-moded by OpenDisplay, the presentation path with its black-bordered scaling, and an event
// queue that merges pushed events with translated SDL events.
class TSdlPlatform final : public IKovPlatform {
  public:
    // Any failure to start SDL throws, so no object exists without a working SDL. The hints are
    // set here, before any window or window surface is made.
    TSdlPlatform() {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0)
            throw std::runtime_error(std::string("SDL start failed: ") + SDL_GetError());
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
        // The window surface as the windowing system's own memory (shared with the X server),
        // not a texture of a renderer: where OpenGL is software, that would cost more than the
        // whole frame.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        // Full screen is the desktop's own mode: a lost focus must not minimise the game.
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    }
    // The window goes before SDL_Quit, which would otherwise take it down from under the pointer.
    ~TSdlPlatform() override {
        CloseDisplay();
        SDL_Quit();
    }

    bool Headless() const override { return false; }

    // The first call makes the window; later calls put the same window into the new mode and
    // depth. A window surface cannot be dropped again once taken, and a new window would lose its
    // place on the desktop, so the window lives until CloseDisplay.
    bool OpenDisplay(const TDisplayConfig& config, std::string& errorText) override {
        // Both checks run before the window is touched, so a refused configuration leaves an open
        // window exactly as it was.
        if (config.BitsPerPixel != 16 && config.BitsPerPixel != 32) {
            errorText = "Unsupported colour depth " + std::to_string(config.BitsPerPixel);
            return false;
        }
        if (config.Width <= 0 || config.Height <= 0) {
            errorText = "Unsupported picture size";
            return false;
        }
        const bool created = window_ == nullptr;
        if (created) {
            // The window stays hidden until the pixel format and state below are set, and is shown
            // once at the end.
            uint32_t flags = SDL_WINDOW_HIDDEN;
            if (config.FullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
            TPoint at = InsideUsableArea({config.WindowX, config.WindowY}, config);
            window_ = SDL_CreateWindow(config.Caption.c_str(), at.X, at.Y, config.Width,
                                       config.Height, flags);
            if (!window_) {
                errorText = std::string("SDL_CreateWindow: ") + SDL_GetError();
                return false;
            }
        } else {
            // The full-screen-desktop flag includes the plain full-screen bit, so the whole flag
            // is compared; a window in exclusive full screen, with only that bit, counts as not
            // full screen here.
            const bool wasFullScreen =
                (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
                SDL_WINDOW_FULLSCREEN_DESKTOP;
            // SDL_SetWindowFullscreen is only called when the mode actually changes.
            if (wasFullScreen != config.FullScreen &&
                SDL_SetWindowFullscreen(
                    window_, config.FullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
                errorText = std::string("SDL_SetWindowFullscreen: ") + SDL_GetError();
                return false;  // the window stays as it was
            }
            // Back in a window, the size and corner are restored from the configuration. In full
            // screen the desktop decides the size.
            if (!config.FullScreen) {
                SDL_SetWindowSize(window_, config.Width, config.Height);
                TPoint at = InsideUsableArea({config.WindowX, config.WindowY}, config);
                SDL_SetWindowPosition(window_, at.X, at.Y);
            }
        }
        fullScreen_ = config.FullScreen;
        // The masks are filled in only for 16 bits: 0xF800, 0x07E0 and 0x001F are the 5-6-5 layout
        // that Present hands to SDL as SDL_PIXELFORMAT_RGB565.
        format_ = TPixelFormat{};
        format_.BitCount = config.BitsPerPixel;
        if (config.BitsPerPixel == 16) {
            format_.RMask = 0xF800;
            format_.GMask = 0x07E0;
            format_.BMask = 0x001F;
        }
        width_ = config.Width;
        height_ = config.Height;
        // Every open starts afresh: the byte counter restarts, the clip list reads as changed, the
        // next Present redraws everything, and stage_ is rebuilt at the next scaled Present.
        uploaded_ = 0;
        clipListRead_ = false;
        dirty_ = true;
        stage_.clear();
        if (created) {
            SDL_DisableScreenSaver();
            SDL_ShowWindow(window_);
            // Text input is started so that SDL_TEXTINPUT events reach Translate.
            SDL_StartTextInput();
        }
        return true;
    }

    // Also called by the destructor. Without a window it only clears stage_.
    void CloseDisplay() override {
        if (window_) SDL_DestroyWindow(window_);
        window_ = nullptr;
        stage_.clear();
    }
    bool DisplayOpen() const override { return window_ != nullptr; }
    TPixelFormat PixelFormat() const override { return format_; }

    // Only the changed rectangles travel to the display. In a window of the picture's size they
    // are converted straight into the window surface; otherwise (full screen, or a window the
    // desktop made larger) they are converted into a picture-sized copy in the surface's format
    // and scaled from there into their part of the view.
    void Present(const TPresentFrame& frame, const TRects& rects) override {
        // Presentation problems throw instead of returning an error, unlike OpenDisplay.
        if (!window_) throw std::runtime_error("Present without a display");
        if (frame.BitsPerPixel != format_.BitCount)
            throw std::runtime_error("Present: the picture's depth is not the display's");
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (!surface)
            throw std::runtime_error(std::string("SDL_GetWindowSurface: ") + SDL_GetError());
        // SDL may hand out a new surface after a resize or mode change. A new pointer or size
        // marks the frame dirty, so the whole picture and the borders are drawn again.
        if (surface != lastSurface_ || surface->w != lastSize_.X || surface->h != lastSize_.Y) {
            lastSurface_ = surface;
            lastSize_ = {surface->w, surface->h};
            dirty_ = true;
        }
        // direct holds only when the picture fills the surface at its own size, as in an 800 x 600
        // window; full screen on a larger desktop makes it false.
        const TRect view = FitPicture(surface->w, surface->h, width_, height_);
        const bool direct = view == TRect{0, 0, width_, height_};
        const int bytes = frame.BitsPerPixel / 8;
        // SDL_PIXELFORMAT_RGB888 is a 32-bit layout with its top byte unused, matching the frame's
        // 4 bytes per pixel.
        const uint32_t sourceFormat =
            frame.BitsPerPixel == 16 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888;
        const int surfaceBytes = surface->format->BytesPerPixel;

        TRects todo;
        // A dirty frame ignores rects and takes the whole picture, cut to what the frame actually
        // has.
        if (dirty_) {
            todo.push_back(
                TRect{0, 0, std::min(width_, frame.Width), std::min(height_, frame.Height)});
        } else {
            // Rects are kept only when they are non-empty and lie wholly inside both the picture
            // and the frame. They are not clipped: with width 800, {790, 0, 810, 10} is dropped
            // whole.
            for (const TRect& r : rects)
                if (!(r.Left < 0 || r.Top < 0 || r.Right > width_ || r.Bottom > height_ ||
                      r.Right > frame.Width || r.Bottom > frame.Height || r.Left >= r.Right ||
                      r.Top >= r.Bottom))
                    todo.push_back(r);
        }
        if (todo.empty()) return;

        // Only surfaces that SDL says need locking are locked; the same test decides the unlock
        // below.
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)
            throw std::runtime_error(std::string("SDL_LockSurface: ") + SDL_GetError());
        auto* pixels = static_cast<uint8_t*>(surface->pixels);
        // shown_ collects the rectangles handed to the display. A dirty frame sends one rectangle
        // covering the whole surface, so the per-rect entries below are skipped.
        shown_.clear();
        if (dirty_) {
            // The borders around the view are black, and stay so.
            SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
            shown_.push_back(SDL_Rect{0, 0, surface->w, surface->h});
        }
        // stage_ is a tightly packed picture in the surface's format, reallocated and zeroed only
        // when its size changes.
        if (!direct && stage_.size() != static_cast<size_t>(width_ * height_ * surfaceBytes))
            stage_.assign(static_cast<size_t>(width_ * height_ * surfaceBytes), 0);
        const int stagePitch = width_ * surfaceBytes;
        for (const TRect& r : todo) {
            const uint8_t* src = frame.Bits + static_cast<ptrdiff_t>(r.Top) * frame.Pitch +
                                 static_cast<ptrdiff_t>(r.Left) * bytes;
            // The count is in source bytes at the frame's depth, whatever the surface's depth: a
            // full 800 x 600 frame at 32 bits adds 1,920,000.
            uploaded_ += static_cast<uint64_t>(r.Width()) * static_cast<uint64_t>(r.Height()) *
                         static_cast<uint64_t>(bytes);
            if (direct) {
                uint8_t* dst = pixels + static_cast<ptrdiff_t>(r.Top) * surface->pitch +
                               static_cast<ptrdiff_t>(r.Left) * surfaceBytes;
                Convert(r, sourceFormat, src, frame.Pitch, surface->format->format, dst,
                        surface->pitch);
                if (!dirty_) shown_.push_back(SDL_Rect{r.Left, r.Top, r.Width(), r.Height()});
                continue;
            }
            uint8_t* staged = stage_.data() + static_cast<ptrdiff_t>(r.Top) * stagePitch +
                              static_cast<ptrdiff_t>(r.Left) * surfaceBytes;
            // The staged copy keeps the picture's coordinates, so ScaleInto can read any source
            // row for any destination row.
            Convert(r, sourceFormat, src, frame.Pitch, surface->format->format, staged, stagePitch);
            // A changed rect may map to no destination pixel when the view is smaller than the
            // picture; it is then staged but not drawn.
            const TRect d = ScaledRect(r, view, width_, height_);
            if (RectEmpty(d)) continue;
            ScaleInto(d, view, stagePitch, surfaceBytes, pixels, surface->pitch);
            if (!dirty_) shown_.push_back(SDL_Rect{d.Left, d.Top, d.Width(), d.Height()});
        }
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        dirty_ = false;
        // Only the rectangles in shown_ are copied to the screen.
        if (SDL_UpdateWindowSurfaceRects(window_, shown_.data(), static_cast<int>(shown_.size())) !=
            0)
            throw std::runtime_error(std::string("SDL_UpdateWindowSurfaceRects: ") +
                                     SDL_GetError());
    }

    // Counts source bytes converted since the last OpenDisplay.
    uint64_t UploadedBytes() const override { return uploaded_; }
    // Other windows never cover ours as far as SDL can tell (a compositor keeps covered windows
    // whole), so the visible area is the client area; it changes when the window moves.
    bool IsClipListChanged() const override {
        // Reports a change until GetClipList has been read once after an open, and afterwards
        // whenever the window has moved from the corner it recorded. Full screen never reports
        // one.
        if (!window_ || fullScreen_) return false;
        return !clipListRead_ || WindowPosition() != clipListOrigin_;
    }
    // One rectangle of the picture's size at the window's corner in desktop coordinates: a window
    // at (100, 50) showing 800 x 600 gives {100, 50, 900, 650}. Reading it records the corner for
    // IsClipListChanged.
    TRects GetClipList() override {
        if (!window_ || fullScreen_) return {};
        clipListOrigin_ = WindowPosition();
        clipListRead_ = true;
        return {TRect{clipListOrigin_.X, clipListOrigin_.Y, clipListOrigin_.X + width_,
                      clipListOrigin_.Y + height_}};
    }

    void SetCaption(const std::string& caption) override {
        if (window_) SDL_SetWindowTitle(window_, caption.c_str());
    }
    // SDL's cursor setting is global, so this works with or without a window.
    void ShowCursor(bool show) override { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }
    // Gives a default point when there is no window or in full screen, so the clip-list checks see
    // no movement there.
    TPoint WindowPosition() const override {
        if (!window_ || fullScreen_) return {};
        int x = 0, y = 0;
        SDL_GetWindowPosition(window_, &x, &y);
        return {x, y};
    }

    // Pushed events come first, oldest first. SDL events that Translate refuses are consumed and
    // skipped, and false means the SDL queue is empty.
    bool PollEvent(TKovEvent& event) override {
        if (!pushed_.empty()) {
            event = std::move(pushed_.front());
            pushed_.pop_front();
            return true;
        }
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (Translate(e, event)) return true;
        }
        return false;
    }
    void PushEvent(const TKovEvent& event) override { pushed_.push_back(event); }
    // Returns at once if events are already queued; otherwise it waits up to timeoutMs for one SDL
    // event and queues its translation for the next PollEvent. An event Translate refuses is
    // consumed and lost.
    void WaitEvents(uint32_t timeoutMs) override {
        if (!pushed_.empty()) return;
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, static_cast<int>(timeoutMs)) == 1) {
            TKovEvent translated;
            if (Translate(e, translated)) pushed_.push_back(std::move(translated));
        }
    }

    // SDL's list ends with an entry whose language is null. Entries become "en_US", or just "de"
    // without a country; a null list gives an empty vector.
    std::vector<std::string> PreferredLocales() const override {
        std::vector<std::string> locales;
        SDL_Locale* list = SDL_GetPreferredLocales();
        for (const SDL_Locale* l = list; l && l->language; ++l)
            locales.push_back(std::string(l->language) +
                              (l->country ? std::string("_") + l->country : std::string()));
        SDL_free(list);
        return locales;
    }

    // The text also goes to stderr. Without a window the box has no parent.
    void MessageBox(const std::string& title, const std::string& text) override {
        std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), window_);
    }
    // SDL's string is copied and then released with SDL_free.
    std::string ClipboardText() override {
        if (!SDL_HasClipboardText()) return {};
        char* text = SDL_GetClipboardText();
        if (!text) return {};
        std::string copy(text);
        SDL_free(text);
        return copy;
    }
    // A failure is only logged; callers get no result.
    void SetClipboardText(const std::string& text) override {
        if (SDL_SetClipboardText(text.c_str()) != 0)
            std::fprintf(stderr, "SDL_SetClipboardText: %s\n", SDL_GetError());
    }

    bool OpenLink(const std::string& link, std::string& errorText) override {
        if (SDL_OpenURL(link.c_str()) == 0) return true;
        errorText = std::string("SDL_OpenURL: ") + SDL_GetError();
        return false;
    }

  private:
    // The window's corner inside the usable area of the display it is on (the first display
    // when the point lies on none).
    TPoint InsideUsableArea(TPoint at, const TDisplayConfig& config) const {
        // A corner on no display is placed against the first display's usable area.
        SDL_Point point{at.X, at.Y};
        int index = SDL_GetPointDisplayIndex(&point);
        if (index < 0) index = 0;
        SDL_Rect usable;
        // If the usable area cannot be read, the corner is used unchanged.
        if (SDL_GetDisplayUsableBounds(index, &usable) != 0) return at;
        return KeepWindowInside(
            at, config.Width, config.Height,
            TRect{usable.x, usable.y, usable.x + usable.w, usable.y + usable.h});
    }

    // A conversion failure throws, like the other presentation errors.
    static void Convert(const TRect& r, uint32_t sourceFormat, const uint8_t* src, int srcPitch,
                        uint32_t targetFormat, uint8_t* dst, int dstPitch) {
        if (SDL_ConvertPixels(r.Width(), r.Height(), sourceFormat, src, srcPitch, targetFormat, dst,
                              dstPitch) != 0)
            throw std::runtime_error(std::string("SDL_ConvertPixels: ") + SDL_GetError());
    }

    // Nearest-pixel scaling of the staged picture into the part d of the view.
    void ScaleInto(const TRect& d, const TRect& view, int stagePitch, int pixelBytes,
                   uint8_t* pixels, int pitch) {
        // The source column of each destination column is worked out once per rect and reused for
        // every row; keeping columns_ as a member lets its storage be reused between calls.
        columns_.resize(static_cast<size_t>(d.Width()));
        // With the view at Left 240 and Width 1440 and an 800-pixel picture, x = 960 maps to (960
        // - 240) * 800 / 1440 = 400. The product is taken in 64 bits and the division truncates.
        for (int32_t x = d.Left; x < d.Right; ++x)
            columns_[static_cast<size_t>(x - d.Left)] =
                static_cast<int32_t>(static_cast<int64_t>(x - view.Left) * width_ / view.Width());
        for (int32_t y = d.Top; y < d.Bottom; ++y) {
            const int32_t sy =
                static_cast<int32_t>(static_cast<int64_t>(y - view.Top) * height_ / view.Height());
            const uint8_t* srow = stage_.data() + static_cast<ptrdiff_t>(sy) * stagePitch;
            uint8_t* drow = pixels + static_cast<ptrdiff_t>(y) * pitch +
                            static_cast<ptrdiff_t>(d.Left) * pixelBytes;
            // Four-byte pixels are copied as whole words; any other size is copied one pixel at a
            // time with memcpy.
            if (pixelBytes == 4) {
                const auto* s32 = reinterpret_cast<const uint32_t*>(srow);
                auto* d32 = reinterpret_cast<uint32_t*>(drow);
                for (size_t i = 0; i < columns_.size(); ++i) d32[i] = s32[columns_[i]];
            } else {
                for (size_t i = 0; i < columns_.size(); ++i)
                    std::memcpy(drow + i * static_cast<size_t>(pixelBytes),
                                srow + static_cast<ptrdiff_t>(columns_[i]) * pixelBytes,
                                static_cast<size_t>(pixelBytes));
            }
        }
    }

    // Window coordinates to the picture's pixels.
    TPoint ToPicture(int32_t x, int32_t y) const {
        // Uses the window's size rather than the surface's. Without a window both are 0, and when
        // the view is empty the coordinates are only clamped.
        int w = 0, h = 0;
        if (window_) SDL_GetWindowSize(window_, &w, &h);
        const TRect view = FitPicture(w, h, width_, height_);
        if (!RectEmpty(view)) {
            x = static_cast<int32_t>(static_cast<int64_t>(x - view.Left) * width_ / view.Width());
            y = static_cast<int32_t>(static_cast<int64_t>(y - view.Top) * height_ / view.Height());
        }
        // Points on the black borders land on the nearest edge pixel of the picture.
        return {Clamp(x, 0, width_ - 1), Clamp(y, 0, height_ - 1)};
    }

    // out is reset first, so fields an event does not set are defaults. A false result means the
    // event is dropped.
    bool Translate(const SDL_Event& e, TKovEvent& out) {
        out = TKovEvent{};
        switch (e.type) {
            case SDL_QUIT:
                out.Kind = TKovEventKind::Quit;
                return true;
            case SDL_MOUSEMOTION: {
                out.Kind = TKovEventKind::MouseMove;
                const TPoint p = ToPicture(e.motion.x, e.motion.y);
                out.X = p.X;
                out.Y = p.Y;
                out.Shift = ModifierBits(SDL_GetModState()) | ButtonBits(e.motion.state);
                lastMouse_ = p;
                return true;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                out.Kind = e.type == SDL_MOUSEBUTTONDOWN ? TKovEventKind::MouseDown
                                                         : TKovEventKind::MouseUp;
                const TPoint p = ToPicture(e.button.x, e.button.y);
                out.X = p.X;
                out.Y = p.Y;
                out.Button = e.button.button == SDL_BUTTON_RIGHT    ? TKovMouseButton::mbRight
                             : e.button.button == SDL_BUTTON_MIDDLE ? TKovMouseButton::mbMiddle
                                                                    : TKovMouseButton::mbLeft;
                // Unlike motion events, the button flags come from SDL's current mouse state at
                // translation time, not from the event.
                out.Shift = ModifierBits(SDL_GetModState()) |
                            ButtonBits(SDL_GetMouseState(nullptr, nullptr));
                // SDL counts the presses within the desktop's double-click time and distance.
                if (e.type == SDL_MOUSEBUTTONDOWN && e.button.clicks >= 2 &&
                    e.button.clicks % 2 == 0)
                    out.Shift |= ssDouble;
                lastMouse_ = p;
                return true;
            }
            case SDL_MOUSEWHEEL:
                // An event with only horizontal movement is dropped.
                if (e.wheel.y == 0) return false;
                out.Kind = TKovEventKind::MouseWheel;
                // One notch is 120, and flipped scrolling is turned back: y = 1 with the flipped
                // direction gives -120.
                out.WheelDelta =
                    (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y) * 120;
                // Wheel events carry no usable position here, so the last picture position from a
                // motion or button event is used.
                out.X = lastMouse_.X;
                out.Y = lastMouse_.Y;
                out.Shift = ModifierBits(SDL_GetModState());
                return true;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                out.Kind = e.type == SDL_KEYDOWN ? TKovEventKind::KeyDown : TKovEventKind::KeyUp;
                out.Key = KeyFromSdl(e.key.keysym.sym);
                out.Shift = ModifierBits(e.key.keysym.mod);
                // Keys KeyFromSdl does not map are dropped.
                return out.Key != vkNone;
            case SDL_TEXTINPUT:
                out.Kind = TKovEventKind::TextInput;
                out.Text = e.text.text;
                return true;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        out.Kind = TKovEventKind::FocusLost;
                        return true;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        out.Kind = TKovEventKind::FocusGained;
                        return true;
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        // Exposure and resizing set dirty_, so the next Present redraws the whole
                        // picture and the borders.
                        dirty_ = true;
                        out.Kind = TKovEventKind::Repaint;
                        return true;
                    case SDL_WINDOWEVENT_MOVED:
                        out.Kind = TKovEventKind::WindowMoved;
                        out.X = e.window.data1;
                        out.Y = e.window.data2;
                        return true;
                    // Closing the window is treated the same as a quit request.
                    case SDL_WINDOWEVENT_CLOSE:
                        out.Kind = TKovEventKind::Quit;
                        return true;
                    default:
                        return false;
                }
            default:
                return false;
        }
    }

    SDL_Window* window_ = nullptr;
    // The window surface last drawn on and its size: a new one is drawn whole.
    SDL_Surface* lastSurface_ = nullptr;
    // Compared with the surface's size in Present.
    TPoint lastSize_;
    // The picture in the window surface's format, for scaling (full screen only).
    std::vector<uint8_t> stage_;
    // Source columns for ScaleInto, one per destination column of the current rect.
    std::vector<int32_t> columns_;
    // Rectangles for SDL_UpdateWindowSurfaceRects, rebuilt by every Present.
    std::vector<SDL_Rect> shown_;
    // The picture's size; these defaults hold until OpenDisplay sets the configured size.
    int32_t width_ = kScreenWidth, height_ = kScreenHeight;
    bool fullScreen_ = false;
    bool dirty_ = true;  // the next presentation shows the whole picture and the borders
    // Source bytes converted since the last OpenDisplay.
    uint64_t uploaded_ = 0;
    // Set by GetClipList together with the corner it saw; cleared by OpenDisplay.
    bool clipListRead_ = false;
    TPoint clipListOrigin_;
    // The last mouse position in picture pixels, used for wheel events.
    TPoint lastMouse_;
    TPixelFormat format_;
    // Events from PushEvent and from WaitEvents, delivered before new SDL events.
    std::deque<TKovEvent> pushed_;
};

}  // namespace

// Throws std::runtime_error when SDL cannot start.
std::unique_ptr<IKovPlatform> CreateSdlPlatform() {
    return std::make_unique<TSdlPlatform>();
}
