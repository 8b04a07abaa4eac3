// The headless back end: no window and no device. Presentation only checks what it is given;
// events come from the script through PushEvent.
#include <chrono>
#include <cstdio>
#include <deque>
#include <stdexcept>
#include <thread>

#include "platform/Platform.h"

namespace {

class THeadlessPlatform final : public IKovPlatform {
  public:
    bool Headless() const override { return true; }

    bool OpenDisplay(const TDisplayConfig& config, std::string& errorText) override {
        if (config.BitsPerPixel != 16 && config.BitsPerPixel != 32) {
            errorText = "Unsupported colour depth " + std::to_string(config.BitsPerPixel);
            return false;
        }
        format_.BitCount = config.BitsPerPixel;
        if (config.BitsPerPixel == 16) {
            format_.RMask = 0xF800;
            format_.GMask = 0x07E0;
            format_.BMask = 0x001F;
        } else {
            format_ = TPixelFormat{};
        }
        fullScreen_ = config.FullScreen;
        position_ = fullScreen_ ? TPoint{} : TPoint{config.WindowX, config.WindowY};
        width_ = config.Width;
        height_ = config.Height;
        uploaded_ = 0;
        clipListRead_ = false;
        open_ = true;
        return true;
    }
    void CloseDisplay() override { open_ = false; }
    bool DisplayOpen() const override { return open_; }
    TPixelFormat PixelFormat() const override { return format_; }

    void Present(const TPresentFrame& frame, const TRects& rects) override {
        if (!open_) throw std::runtime_error("Present without a display");
        if (!frame.Bits) throw std::runtime_error("Present without a picture");
        if (frame.BitsPerPixel != format_.BitCount)
            throw std::runtime_error("Present: the picture's depth is not the display's");
        // Counted as the SDL back end uploads them.
        for (const TRect& r : rects) {
            if (r.Left < 0 || r.Top < 0 || r.Right > width_ || r.Bottom > height_ ||
                r.Right > frame.Width || r.Bottom > frame.Height || r.Left >= r.Right ||
                r.Top >= r.Bottom)
                continue;
            uploaded_ += static_cast<uint64_t>(r.Width()) * static_cast<uint64_t>(r.Height()) *
                         static_cast<uint64_t>(frame.BitsPerPixel / 8);
        }
        ++presented_;
    }
    uint64_t UploadedBytes() const override { return uploaded_; }
    bool IsClipListChanged() const override {
        return open_ && !fullScreen_ && (!clipListRead_ || clipListOrigin_ != position_);
    }
    TRects GetClipList() override {
        if (!open_ || fullScreen_) return {};
        clipListOrigin_ = position_;
        clipListRead_ = true;
        return {TRect{position_.X, position_.Y, position_.X + width_, position_.Y + height_}};
    }
    void SetCaption(const std::string&) override {}
    void ShowCursor(bool) override {}
    TPoint WindowPosition() const override { return position_; }

    bool PollEvent(TKovEvent& event) override {
        if (queue_.empty()) return false;
        event = std::move(queue_.front());
        queue_.pop_front();
        if (event.Kind == TKovEventKind::WindowMoved && !fullScreen_)
            position_ = TPoint{event.X, event.Y};
        return true;
    }
    void PushEvent(const TKovEvent& event) override { queue_.push_back(event); }
    void WaitEvents(uint32_t timeoutMs) override {
        if (queue_.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
    }

    void MessageBox(const std::string& title, const std::string& text) override {
        std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    }
    std::string ClipboardText() override { return clipboard_; }
    void SetClipboardText(const std::string& text) override { clipboard_ = text; }

    bool OpenLink(const std::string&, std::string& errorText) override {
        errorText = "no desktop in a headless run";
        return false;
    }

  private:
    bool open_ = false;
    bool fullScreen_ = false;
    TPoint position_;
    int32_t width_ = kScreenWidth, height_ = kScreenHeight;
    uint64_t uploaded_ = 0;
    bool clipListRead_ = false;
    TPoint clipListOrigin_;
    TPixelFormat format_;
    std::deque<TKovEvent> queue_;
    uint64_t presented_ = 0;
    std::string clipboard_;
};

}  // namespace

std::unique_ptr<IKovPlatform> CreateHeadlessPlatform() {
    return std::make_unique<THeadlessPlatform>();
}
