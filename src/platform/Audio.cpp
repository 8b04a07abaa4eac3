/*
 * Wraps the mixer: Init opens the SDL device or, when headless, marks itself ready without one.
 * Until Init succeeds, every call answers a neutral value (0, false or -1). In headless runs
 * CatchUp advances the mixer by the clock time since its previous call, so each call that plays,
 * stops or reads voices first brings the mixer up to date. With a device, CatchUp returns at once
 * and the device pulls sound itself. Start and Pause switch running_, which decides whether
 * elapsed time is mixed or dropped.
 */
#include "platform/Audio.h"

TKovAudio::TKovAudio(bool headless, const IKovClock& clock) : headless_(headless), clock_(clock) {}

TKovAudio::~TKovAudio() {
    if (device_) device_->Close();
}

bool TKovAudio::Init(std::string& errorText) {
    if (headless_) {
        ok_ = true;
    } else {
        device_ = CreateSdlAudioDevice();
        ok_ = device_->Open(mixer_, errorText);
        // The failed device is dropped so that the destructor does not Close one that never
        // opened.
        if (!ok_) device_.reset();
    }
    // The first CatchUp then measures from Init, not from zero.
    lastTick_ = clock_.TickCount();
    return ok_;
}

void TKovAudio::CatchUp() {
    if (!headless_) return;
    uint32_t now = clock_.TickCount();
    // Unsigned subtraction still gives the right gap when the 32-bit tick count wraps.
    uint32_t elapsed = now - lastTick_;
    lastTick_ = now;
    // lastTick_ has already moved, so time spent paused is discarded rather than mixed after
    // resuming.
    if (!running_ || elapsed == 0) return;
    // Whole frames are rate × ms / 1000, with the rest carried forward. At a rate of 44100, 7 ms
    // gives 308700: 308 frames, with 700 kept for the next call.
    uint64_t scaled = static_cast<uint64_t>(elapsed) * TKovMixer::kRate + frameRemainder_;
    frameRemainder_ = scaled % 1000;
    mixer_.Advance(static_cast<size_t>(scaled / 1000));
}

void TKovAudio::Start() {
    if (!ok_) return;
    // Catching up before running_ changes keeps the time before Start out of the mix. In Pause,
    // the same step mixes the time up to the pause.
    CatchUp();
    running_ = true;
    if (device_) device_->SetPaused(false);
}

void TKovAudio::Pause() {
    if (!ok_) return;
    CatchUp();
    running_ = false;
    if (device_) device_->SetPaused(true);
}

void TKovAudio::Stop() {
    // Stop is only a pause; loaded samples and music stay loaded.
    Pause();
}

void TKovAudio::SetGlobalVolumes(int32_t music, int32_t sample) {
    if (!ok_) return;
    CatchUp();
    mixer_.SetGlobalVolumes(music, sample);
}

uint32_t TKovAudio::SampleLoad(const uint8_t* data, size_t size, int32_t maxPlaybacks,
                               bool replaceOldest) {
    return ok_ ? mixer_.SampleLoad(data, size, maxPlaybacks, replaceOldest) : 0;
}

void TKovAudio::SampleFree(uint32_t handle) {
    if (ok_) mixer_.SampleFree(handle);
}

bool TKovAudio::SamplePlay(uint32_t handle, int32_t volume) {
    if (!ok_) return false;
    CatchUp();
    return mixer_.SamplePlay(handle, volume);
}

void TKovAudio::SampleStop(uint32_t handle) {
    if (ok_) mixer_.SampleStop(handle);
}

uint32_t TKovAudio::MusicLoad(const uint8_t* data, size_t size, bool volumeRamping, bool loop) {
    return ok_ ? mixer_.MusicLoad(data, size, volumeRamping, loop) : 0;
}

void TKovAudio::MusicFree(uint32_t handle) {
    if (ok_) mixer_.MusicFree(handle);
}

bool TKovAudio::MusicPlay(uint32_t handle, int32_t order, bool reset) {
    if (!ok_) return false;
    CatchUp();
    return mixer_.MusicPlay(handle, order, reset);
}

void TKovAudio::ChannelStop(uint32_t handle) {
    if (!ok_) return;
    CatchUp();
    mixer_.ChannelStop(handle);
}

void TKovAudio::ChannelSetVolume(uint32_t handle, int32_t volume) {
    if (!ok_) return;
    CatchUp();
    mixer_.ChannelSetVolume(handle, volume);
}

void TKovAudio::ChannelSlideVolume(uint32_t handle, int32_t volume, int32_t timeMs) {
    if (!ok_) return;
    CatchUp();
    mixer_.ChannelSlideVolume(handle, volume, timeMs);
}

int32_t TKovAudio::Playbacks(uint32_t handle) {
    if (!ok_) return 0;
    CatchUp();
    return mixer_.Playbacks(handle);
}

int32_t TKovAudio::ChannelVolume(uint32_t handle) {
    if (!ok_) return -1;
    CatchUp();
    return mixer_.ChannelVolume(handle);
}

uint32_t TKovAudio::StartCount(uint32_t handle) {
    return ok_ ? mixer_.StartCount(handle) : 0;
}

int32_t TKovAudio::MusicOrder(uint32_t handle) {
    if (!ok_) return -1;
    CatchUp();
    return mixer_.MusicOrder(handle);
}
