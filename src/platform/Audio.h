#pragma once
// The game's audio: samples and music modules played through the mixer on a device. The SDL
// device mixes on its own thread; the silent device (headless runs) moves the voices along the
// game's clock without producing sound. When no device can be opened, every call is accepted and
// does nothing, and loads give the handle 0.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/KovMixer.h"
#include "platform/Platform.h"

class IKovAudioDevice {
  public:
    virtual ~IKovAudioDevice() = default;
    // Opens the default device at the mixer's rate and starts pulling sound from the mixer.
    virtual bool Open(TKovMixer& mixer, std::string& errorText) = 0;
    virtual void SetPaused(bool paused) = 0;
    virtual void Close() = 0;
};

std::unique_ptr<IKovAudioDevice> CreateSdlAudioDevice();

class TKovAudio {
  public:
    // headless: the silent device on the given clock; otherwise the SDL device.
    TKovAudio(bool headless, const IKovClock& clock);
    ~TKovAudio();

    // False when no device could be opened; the game then runs silently.
    bool Init(std::string& errorText);
    bool Ok() const { return ok_; }
    void Start();
    void Pause();
    void Stop();

    void SetGlobalVolumes(int32_t music, int32_t sample);
    uint32_t SampleLoad(const uint8_t* data, size_t size, int32_t maxPlaybacks, bool replaceOldest);
    void SampleFree(uint32_t handle);
    bool SamplePlay(uint32_t handle, int32_t volume);
    void SampleStop(uint32_t handle);
    uint32_t MusicLoad(const uint8_t* data, size_t size, bool volumeRamping, bool loop);
    void MusicFree(uint32_t handle);
    bool MusicPlay(uint32_t handle, int32_t order, bool reset);
    void ChannelStop(uint32_t handle);
    void ChannelSetVolume(uint32_t handle, int32_t volume);
    void ChannelSlideVolume(uint32_t handle, int32_t volume, int32_t timeMs);
    int32_t Playbacks(uint32_t handle);
    int32_t ChannelVolume(uint32_t handle);
    uint32_t StartCount(uint32_t handle);
    int32_t MusicOrder(uint32_t handle);

  private:
    // Silent device: moves the mixer on by the clock time since the last call.
    void CatchUp();

    bool headless_;
    const IKovClock& clock_;
    TKovMixer mixer_;
    std::unique_ptr<IKovAudioDevice> device_;
    bool ok_ = false;
    bool running_ = false;
    uint32_t lastTick_ = 0;
    uint64_t frameRemainder_ = 0;  // ms x rate not yet turned into whole frames
};
