/*
 * Provides two IKovClock implementations. The real one counts steady_clock milliseconds since it
 * was made. The virtual one moves only when BeginFrame is called, by a fixed step, so every run
 * sees the same times. Both start at 10000, and Virtual() tells them apart.
 */
#include <chrono>

#include "platform/Platform.h"

namespace {

class TRealClock final : public IKovClock {
  public:
    uint32_t TickCount() const override {
        // steady_clock never goes backwards when the system time is changed.
        auto elapsed = std::chrono::steady_clock::now() - origin_;
        // Like a system tick count the value does not start at 0, so -1 ("none") stays far away.
        return kOffset +
               static_cast<uint32_t>(
                   std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
    }
    void BeginFrame() override {}
    bool Virtual() const override { return false; }

  private:
    static constexpr uint32_t kOffset = 10000;
    std::chrono::steady_clock::time_point origin_ = std::chrono::steady_clock::now();
};

class TVirtualClock final : public IKovClock {
  public:
    explicit TVirtualClock(uint32_t step) : step_(step) {}
    uint32_t TickCount() const override { return now_; }
    // With a step of 16, three frames after creation the clock reads 10048.
    void BeginFrame() override { now_ += step_; }
    bool Virtual() const override { return true; }

  private:
    uint32_t step_;
    uint32_t now_ = 10000;
};

}  // namespace

std::unique_ptr<IKovClock> CreateRealClock() {
    return std::make_unique<TRealClock>();
}
std::unique_ptr<IKovClock> CreateVirtualClock(uint32_t stepMs) {
    return std::make_unique<TVirtualClock>(stepMs);
}
