// The SDL sound device: SDL's audio thread pulls float stereo from the mixer.
#include <SDL.h>

#include "platform/Audio.h"

namespace {

class TSdlAudioDevice final : public IKovAudioDevice {
  public:
    ~TSdlAudioDevice() override { Close(); }

    // SDL calls the callback on its own audio thread with len bytes. Dividing by 8, the size of
    // two floats, gives the frame count Render expects.
    bool Open(TKovMixer& mixer, std::string& errorText) override {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            errorText = std::string("SDL audio: ") + SDL_GetError();
            return false;
        }
        subsystem_ = true;
        SDL_AudioSpec want{};
        want.freq = TKovMixer::kRate;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = [](void* user, Uint8* stream, int len) {
            static_cast<TKovMixer*>(user)->Render(reinterpret_cast<float*>(stream),
                                                  static_cast<size_t>(len) / (2 * sizeof(float)));
        };
        want.userdata = &mixer;
        // No obtained spec is given and no changes are allowed, so SDL converts from float stereo
        // at 44100 Hz. The device opens paused until SetPaused(false).
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        if (device_ == 0) {
            errorText = std::string("SDL audio device: ") + SDL_GetError();
            // Close also quits the audio subsystem started above.
            Close();
            return false;
        }
        return true;
    }

    void SetPaused(bool paused) override {
        if (device_) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
    }

    // Safe to call twice, since each step checks and clears its own flag.
    void Close() override {
        if (device_) SDL_CloseAudioDevice(device_);
        device_ = 0;
        if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
    }

  private:
    SDL_AudioDeviceID device_ = 0;
    bool subsystem_ = false;
};

}  // namespace

std::unique_ptr<IKovAudioDevice> CreateSdlAudioDevice() {
    return std::make_unique<TSdlAudioDevice>();
}
