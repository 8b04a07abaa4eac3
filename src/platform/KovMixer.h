#pragma once
// The game's own mixer: decoded samples and tracker modules mixed into 44100 Hz float stereo.
// It knows nothing of devices: a device callback, the silent headless device and tests all drive
// it through Render or Advance. Every operation is thread-safe (one lock).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class TKovMixer {
  public:
    static constexpr int32_t kRate = 44100;

    TKovMixer();
    ~TKovMixer();
    TKovMixer(const TKovMixer&) = delete;
    TKovMixer& operator=(const TKovMixer&) = delete;

    // Global volumes 0..100 of modules and of samples.
    void SetGlobalVolumes(int32_t music, int32_t sample);

    // An OGG Vorbis sample from memory; 0 when the data cannot be decoded. At most maxPlaybacks
    // play at once; a further one replaces the one that has played longest when replaceOldest,
    // and is refused otherwise.
    uint32_t SampleLoad(const uint8_t* data, size_t size, int32_t maxPlaybacks, bool replaceOldest);
    void SampleFree(uint32_t handle);
    // Plays the sample from its start at volume 0..100; false for an unknown handle.
    bool SamplePlay(uint32_t handle, int32_t volume);
    void SampleStop(uint32_t handle);
    // Seconds of a sample's sound, 0 for an unknown handle.
    double SampleLength(uint32_t handle) const;

    // A tracker module from memory (any format the module library reads); 0 when refused.
    uint32_t MusicLoad(const uint8_t* data, size_t size, bool volumeRamping, bool loop);
    void MusicFree(uint32_t handle);
    // Starts (or restarts with reset) the module at an order position, row 0.
    bool MusicPlay(uint32_t handle, int32_t order, bool reset);

    // Channels: a module's handle.
    void ChannelStop(uint32_t handle);
    void ChannelSetVolume(uint32_t handle, int32_t volume);
    // Moves the channel's volume to the target over timeMs of played sound.
    void ChannelSlideVolume(uint32_t handle, int32_t volume, int32_t timeMs);

    // What plays: a sample's number of playbacks, 1 or 0 for a module.
    int32_t Playbacks(uint32_t handle) const;
    // How often the sample or module has been started since it was loaded.
    uint32_t StartCount(uint32_t handle) const;
    // A module channel's current volume 0..100 (rounded), -1 for an unknown handle.
    int32_t ChannelVolume(uint32_t handle) const;
    // The order position a module plays, -1 when unknown.
    int32_t MusicOrder(uint32_t handle) const;

    // Mixes the next frames (interleaved stereo) into out, replacing its content.
    void Render(float* out, size_t frames);
    // Moves every voice and slide on by frames without producing sound (silent device).
    // Modules are not decoded: they only keep playing.
    void Advance(size_t frames);

  private:
    struct TSample;
    struct TMusic;
    struct TVoice;
    struct TState;
    std::unique_ptr<TState> state_;
    mutable std::mutex lock_;
};
