// The SDL back end: one window (or the desktop in full screen) showing the 800 x 600 picture
// scaled with its aspect kept and black borders; the monitor's mode is never changed.
#include <SDL.h>

#include <cstdio>
#include <deque>
#include <stdexcept>

#include "platform/Platform.h"

namespace {

uint32_t ModifierBits(uint16_t mod) {
    uint32_t bits = 0;
    if (mod & KMOD_SHIFT) bits |= ssShift;
    if (mod & KMOD_ALT) bits |= ssAlt;
    if (mod & KMOD_CTRL) bits |= ssCtrl;
    return bits;
}

uint32_t ButtonBits(uint32_t state) {
    uint32_t bits = 0;
    if (state & SDL_BUTTON_LMASK) bits |= ssLeft;
    if (state & SDL_BUTTON_RMASK) bits |= ssRight;
    if (state & SDL_BUTTON_MMASK) bits |= ssMiddle;
    return bits;
}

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

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

class TSdlPlatform final : public IKovPlatform {
  public:
    TSdlPlatform() {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0)
            throw std::runtime_error(std::string("SDL start failed: ") + SDL_GetError());
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
    }
    ~TSdlPlatform() override {
        CloseDisplay();
        SDL_Quit();
    }

    bool Headless() const override { return false; }

    bool OpenDisplay(const TDisplayConfig& config, std::string& errorText) override {
        CloseDisplay();
        if (config.BitsPerPixel != 16 && config.BitsPerPixel != 32) {
            errorText = "Unsupported colour depth " + std::to_string(config.BitsPerPixel);
            return false;
        }
        fullScreen_ = config.FullScreen;
        uint32_t flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
        if (fullScreen_) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        int x = fullScreen_ ? SDL_WINDOWPOS_UNDEFINED : config.WindowX;
        int y = fullScreen_ ? SDL_WINDOWPOS_UNDEFINED : config.WindowY;
        window_ =
            SDL_CreateWindow(config.Caption.c_str(), x, y, config.Width, config.Height, flags);
        if (!window_) return Fail(errorText, "SDL_CreateWindow");
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) return Fail(errorText, "SDL_CreateRenderer");
        // The logical size letterboxes the picture and maps the mouse to 800 x 600 pixels.
        SDL_RenderSetLogicalSize(renderer_, config.Width, config.Height);
        format_.BitCount = config.BitsPerPixel;
        if (config.BitsPerPixel == 16) {
            format_.RMask = 0xF800;
            format_.GMask = 0x07E0;
            format_.BMask = 0x001F;
        } else {
            format_ = TPixelFormat{};
        }
        uint32_t textureFormat =
            config.BitsPerPixel == 16 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_ARGB8888;
        texture_ = SDL_CreateTexture(renderer_, textureFormat, SDL_TEXTUREACCESS_STREAMING,
                                     config.Width, config.Height);
        if (!texture_) return Fail(errorText, "SDL_CreateTexture");
        width_ = config.Width;
        height_ = config.Height;
        uploaded_ = 0;
        clipListRead_ = false;
        SDL_DisableScreenSaver();
        SDL_ShowWindow(window_);
        SDL_RenderClear(renderer_);
        SDL_RenderPresent(renderer_);
        SDL_StartTextInput();
        return true;
    }

    void CloseDisplay() override {
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        texture_ = nullptr;
        renderer_ = nullptr;
        window_ = nullptr;
    }
    bool DisplayOpen() const override { return window_ != nullptr; }
    TPixelFormat PixelFormat() const override { return format_; }

    void Present(const TPresentFrame& frame, const TRects& rects) override {
        if (!texture_) throw std::runtime_error("Present without a display");
        if (frame.BitsPerPixel != format_.BitCount)
            throw std::runtime_error("Present: the picture's depth is not the display's");
        int bytes = frame.BitsPerPixel / 8;
        bool any = false;
        for (const TRect& r : rects) {
            if (r.Left < 0 || r.Top < 0 || r.Right > width_ || r.Bottom > height_ ||
                r.Right > frame.Width || r.Bottom > frame.Height || r.Left >= r.Right ||
                r.Top >= r.Bottom)
                continue;
            SDL_Rect area{r.Left, r.Top, r.Width(), r.Height()};
            const uint8_t* src = frame.Bits + static_cast<ptrdiff_t>(r.Top) * frame.Pitch +
                                 static_cast<ptrdiff_t>(r.Left) * bytes;
            if (SDL_UpdateTexture(texture_, &area, src, frame.Pitch) != 0)
                throw std::runtime_error(std::string("SDL_UpdateTexture: ") + SDL_GetError());
            uploaded_ += static_cast<uint64_t>(r.Width()) * static_cast<uint64_t>(r.Height()) *
                         static_cast<uint64_t>(bytes);
            any = true;
        }
        if (!any && !dirty_) return;
        dirty_ = false;
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        if (SDL_RenderClear(renderer_) != 0 ||
            SDL_RenderCopy(renderer_, texture_, nullptr, nullptr) != 0)
            throw std::runtime_error(std::string("SDL_RenderCopy: ") + SDL_GetError());
        SDL_RenderPresent(renderer_);
    }

    uint64_t UploadedBytes() const override { return uploaded_; }
    // Other windows never cover ours as far as SDL can tell (a compositor keeps covered windows
    // whole), so the visible area is the client area; it changes when the window moves.
    bool IsClipListChanged() const override {
        if (!window_ || fullScreen_) return false;
        return !clipListRead_ || WindowPosition() != clipListOrigin_;
    }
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
    void ShowCursor(bool show) override { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }
    TPoint WindowPosition() const override {
        if (!window_ || fullScreen_) return {};
        int x = 0, y = 0;
        SDL_GetWindowPosition(window_, &x, &y);
        return {x, y};
    }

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
    void WaitEvents(uint32_t timeoutMs) override {
        if (!pushed_.empty()) return;
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, static_cast<int>(timeoutMs)) == 1) {
            TKovEvent translated;
            if (Translate(e, translated)) pushed_.push_back(std::move(translated));
        }
    }

    void MessageBox(const std::string& title, const std::string& text) override {
        std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), window_);
    }
    std::string ClipboardText() override {
        if (!SDL_HasClipboardText()) return {};
        char* text = SDL_GetClipboardText();
        if (!text) return {};
        std::string copy(text);
        SDL_free(text);
        return copy;
    }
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
    bool Fail(std::string& errorText, const char* call) {
        errorText = std::string(call) + ": " + SDL_GetError();
        CloseDisplay();
        return false;
    }

    bool Translate(const SDL_Event& e, TKovEvent& out) {
        out = TKovEvent{};
        switch (e.type) {
            case SDL_QUIT:
                out.Kind = TKovEventKind::Quit;
                return true;
            case SDL_MOUSEMOTION:
                out.Kind = TKovEventKind::MouseMove;
                out.X = Clamp(e.motion.x, 0, width_ - 1);
                out.Y = Clamp(e.motion.y, 0, height_ - 1);
                out.Shift = ModifierBits(SDL_GetModState()) | ButtonBits(e.motion.state);
                lastMouse_ = {out.X, out.Y};
                return true;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                out.Kind = e.type == SDL_MOUSEBUTTONDOWN ? TKovEventKind::MouseDown
                                                         : TKovEventKind::MouseUp;
                out.X = Clamp(e.button.x, 0, width_ - 1);
                out.Y = Clamp(e.button.y, 0, height_ - 1);
                out.Button = e.button.button == SDL_BUTTON_RIGHT    ? TKovMouseButton::mbRight
                             : e.button.button == SDL_BUTTON_MIDDLE ? TKovMouseButton::mbMiddle
                                                                    : TKovMouseButton::mbLeft;
                out.Shift = ModifierBits(SDL_GetModState()) |
                            ButtonBits(SDL_GetMouseState(nullptr, nullptr));
                // SDL counts the presses within the desktop's double-click time and distance.
                if (e.type == SDL_MOUSEBUTTONDOWN && e.button.clicks >= 2 &&
                    e.button.clicks % 2 == 0)
                    out.Shift |= ssDouble;
                lastMouse_ = {out.X, out.Y};
                return true;
            case SDL_MOUSEWHEEL:
                if (e.wheel.y == 0) return false;
                out.Kind = TKovEventKind::MouseWheel;
                out.WheelDelta =
                    (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y) * 120;
                out.X = lastMouse_.X;
                out.Y = lastMouse_.Y;
                out.Shift = ModifierBits(SDL_GetModState());
                return true;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                out.Kind = e.type == SDL_KEYDOWN ? TKovEventKind::KeyDown : TKovEventKind::KeyUp;
                out.Key = KeyFromSdl(e.key.keysym.sym);
                out.Shift = ModifierBits(e.key.keysym.mod);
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
                        dirty_ = true;
                        out.Kind = TKovEventKind::Repaint;
                        return true;
                    case SDL_WINDOWEVENT_MOVED:
                        out.Kind = TKovEventKind::WindowMoved;
                        out.X = e.window.data1;
                        out.Y = e.window.data2;
                        return true;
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
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int32_t width_ = kScreenWidth, height_ = kScreenHeight;
    bool fullScreen_ = false;
    bool dirty_ = true;
    uint64_t uploaded_ = 0;
    bool clipListRead_ = false;
    TPoint clipListOrigin_;
    TPoint lastMouse_;
    TPixelFormat format_;
    std::deque<TKovEvent> pushed_;
};

}  // namespace

std::unique_ptr<IKovPlatform> CreateSdlPlatform() {
    return std::make_unique<TSdlPlatform>();
}
