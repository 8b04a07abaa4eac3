/*
 * Holds decoded samples and tracker modules under one lock and mixes them into interleaved 44100
 * Hz float stereo. OGG Vorbis data is decoded once at load into stereo floats at the mixer's rate,
 * resampled when the file's rate differs. Modules stay in libopenmpt and are read a block at a
 * time. Samples and modules take handles from one shared counter, and playing samples are kept as
 * voices. Render or Advance then moves every voice, slide and module on by the same number of
 * frames.
 */
#include "platform/KovMixer.h"

#include <libopenmpt/libopenmpt.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Reads an OGG Vorbis file from memory through vorbisfile's callbacks.
struct TMemoryFile {
    const uint8_t* Data;
    size_t Size;
    size_t Pos;
};

size_t MemRead(void* ptr, size_t size, size_t count, void* source) {
    auto* f = static_cast<TMemoryFile*>(source);
    if (size == 0) return 0;
    size_t want = size * count;
    size_t left = f->Size - f->Pos;
    // Only whole elements are copied. For example, size 4, count 10 and 7 bytes left copies 4
    // bytes and returns 1.
    size_t n = std::min(want, left) / size * size;
    std::memcpy(ptr, f->Data + f->Pos, n);
    f->Pos += n;
    return n / size;
}

int MemSeek(void* source, ogg_int64_t offset, int whence) {
    auto* f = static_cast<TMemoryFile*>(source);
    ogg_int64_t base = whence == SEEK_SET   ? 0
                       : whence == SEEK_CUR ? static_cast<ogg_int64_t>(f->Pos)
                                            : static_cast<ogg_int64_t>(f->Size);
    ogg_int64_t pos = base + offset;
    // A position exactly at the end is allowed, so later reads return 0. A position before the
    // start or past the end fails with -1.
    if (pos < 0 || pos > static_cast<ogg_int64_t>(f->Size)) return -1;
    f->Pos = static_cast<size_t>(pos);
    return 0;
}

long MemTell(void* source) {
    return static_cast<long>(static_cast<TMemoryFile*>(source)->Pos);
}

// Decodes to interleaved stereo float at the mixer's rate; empty on failure.
std::vector<float> DecodeVorbis(const uint8_t* data, size_t size) {
    std::vector<float> out;
    if (!data || size == 0) return out;
    TMemoryFile file{data, size, 0};
    OggVorbis_File vf;
    // The close callback is null because the memory belongs to the caller. Tell is given, so
    // vorbisfile treats the data as seekable.
    ov_callbacks callbacks{MemRead, MemSeek, nullptr, MemTell};
    if (ov_open_callbacks(&file, &vf, nullptr, 0, callbacks) != 0) return out;
    vorbis_info* info = ov_info(&vf, -1);
    if (!info || info->channels < 1 || info->rate <= 0) {
        ov_clear(&vf);
        return out;
    }
    int channels = info->channels;
    long rate = info->rate;
    // Only the first two channels are kept. Mono is copied into both sides.
    std::vector<float> decoded;  // stereo at the file's rate
    // A limit on decoded length keeps a hostile file from filling memory: ten minutes.
    const size_t maxFrames = static_cast<size_t>(rate) * 600;
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        long n = ov_read_float(&vf, &pcm, 4096, &section);
        // A hole is a gap in the stream data, so decoding goes on past it.
        if (n == OV_HOLE) continue;
        if (n <= 0) break;
        vorbis_info* now = ov_info(&vf, section);
        // A later link with another channel count ends decoding. The interleaving above relies on
        // the count staying the same.
        if (!now || now->channels != channels) break;  // chained streams of other layouts
        for (long i = 0; i < n; ++i) {
            float l = pcm[0][i];
            float r = channels > 1 ? pcm[1][i] : l;
            decoded.push_back(l);
            decoded.push_back(r);
        }
        // The limit is checked after each chunk of up to 4096 frames, so the result can go past it
        // by less than one chunk.
        if (decoded.size() / 2 > maxFrames) break;
    }
    ov_clear(&vf);
    if (rate == TKovMixer::kRate) return decoded;
    // Linear resampling to the mixer's rate.
    size_t inFrames = decoded.size() / 2;
    if (inFrames == 0) return out;
    // A 22050 Hz file of 22050 frames gives 44100 output frames with a step of 0.5. Each output
    // frame then lies halfway between, or on, input frames.
    size_t outFrames = static_cast<size_t>(static_cast<double>(inFrames) * TKovMixer::kRate / rate);
    out.resize(outFrames * 2);
    double step = static_cast<double>(rate) / TKovMixer::kRate;
    for (size_t i = 0; i < outFrames; ++i) {
        double pos = static_cast<double>(i) * step;
        size_t a = static_cast<size_t>(pos);
        // The last output frames can point past the input, so b is held at the final frame.
        size_t b = std::min(a + 1, inFrames - 1);
        float t = static_cast<float>(pos - static_cast<double>(a));
        for (int c = 0; c < 2; ++c)
            out[i * 2 + c] = decoded[a * 2 + c] * (1 - t) + decoded[b * 2 + c] * t;
    }
    return out;
}

}  // namespace

struct TKovMixer::TSample {
    uint32_t Handle;
    std::vector<float> Pcm;  // interleaved stereo
    int32_t MaxPlaybacks;
    bool ReplaceOldest;
    // Counts accepted SamplePlay calls since load, as reported by StartCount.
    uint32_t Starts = 0;
};

struct TKovMixer::TVoice {
    uint32_t Sample;
    size_t Pos;  // frame
    float Volume;
    // Serial comes from one counter for all samples, so within one sample the smallest serial is
    // the voice that has played longest.
    uint64_t Serial;  // start order: the smallest has played longest
};

struct TKovMixer::TMusic {
    uint32_t Handle;
    openmpt_module* Module;
    bool Playing = false;
    uint32_t Starts = 0;
    float Volume = 1;  // 0..1
    float SlideTarget = 1;
    // Zero means no slide is running and Volume is final.
    size_t SlideLeft = 0;  // frames until the target is reached
};

struct TKovMixer::TState {
    float MusicVolume = 1, SampleVolume = 1;
    // Samples and modules draw from this one counter, so no handle names both. Playbacks and
    // StartCount can therefore try modules first.
    uint32_t NextHandle = 1;
    uint64_t NextSerial = 1;
    std::vector<TSample> Samples;
    std::vector<TMusic> Musics;
    std::vector<TVoice> Voices;
    // Reused between Render calls for module output, and it only grows.
    std::vector<float> Scratch;

    TSample* FindSample(uint32_t h) {
        for (TSample& s : Samples)
            if (s.Handle == h) return &s;
        return nullptr;
    }
    TMusic* FindMusic(uint32_t h) {
        for (TMusic& m : Musics)
            if (m.Handle == h) return &m;
        return nullptr;
    }
    void StopVoices(uint32_t sample) {
        std::erase_if(Voices, [sample](const TVoice& v) { return v.Sample == sample; });
    }
    // Moves a slide on by frames; returns the volumes at the start and the end of the stretch.
    static void Slide(TMusic& m, size_t frames, float& from, float& to) {
        from = m.Volume;
        if (m.SlideLeft == 0) {
            to = m.Volume;
            return;
        }
        if (frames >= m.SlideLeft) {
            m.Volume = m.SlideTarget;
            m.SlideLeft = 0;
        } else {
            // Linear toward the target over the frames left. Volume 0.2, target 1, 44100 left and
            // 1024 frames adds 0.8 * 1024 / 44100 ≈ 0.019.
            m.Volume += (m.SlideTarget - m.Volume) * static_cast<float>(frames) /
                        static_cast<float>(m.SlideLeft);
            m.SlideLeft -= frames;
        }
        to = m.Volume;
    }
};

TKovMixer::TKovMixer() : state_(std::make_unique<TState>()) {}

TKovMixer::~TKovMixer() {
    for (TMusic& m : state_->Musics) openmpt_module_destroy(m.Module);
}

void TKovMixer::SetGlobalVolumes(int32_t music, int32_t sample) {
    std::lock_guard<std::mutex> guard(lock_);
    state_->MusicVolume = static_cast<float>(std::clamp(music, 0, 100)) / 100.0f;
    state_->SampleVolume = static_cast<float>(std::clamp(sample, 0, 100)) / 100.0f;
}

uint32_t TKovMixer::SampleLoad(const uint8_t* data, size_t size, int32_t maxPlaybacks,
                               bool replaceOldest) {
    // The decoded buffer is moved in under the lock, so Render never waits on decoding.
    std::vector<float> pcm = DecodeVorbis(data, size);  // outside the lock: decoding is slow
    if (pcm.empty()) return 0;
    std::lock_guard<std::mutex> guard(lock_);
    uint32_t handle = state_->NextHandle++;
    state_->Samples.push_back(
        TSample{handle, std::move(pcm), std::max(1, maxPlaybacks), replaceOldest});
    return handle;
}

void TKovMixer::SampleFree(uint32_t handle) {
    std::lock_guard<std::mutex> guard(lock_);
    state_->StopVoices(handle);
    std::erase_if(state_->Samples, [handle](const TSample& s) { return s.Handle == handle; });
}

bool TKovMixer::SamplePlay(uint32_t handle, int32_t volume) {
    std::lock_guard<std::mutex> guard(lock_);
    TSample* s = state_->FindSample(handle);
    if (!s) return false;
    auto& voices = state_->Voices;
    int32_t playing = 0;
    auto oldest = voices.end();
    for (auto it = voices.begin(); it != voices.end(); ++it) {
        if (it->Sample != handle) continue;
        ++playing;
        if (oldest == voices.end() || it->Serial < oldest->Serial) oldest = it;
    }
    // At the limit, the longest-playing voice is dropped when replacement is on, and the new start
    // counts toward Starts. Otherwise the call is refused.
    if (playing >= s->MaxPlaybacks) {
        if (!s->ReplaceOldest) return false;
        voices.erase(oldest);
    }
    ++s->Starts;
    voices.push_back(TVoice{handle, 0, static_cast<float>(std::clamp(volume, 0, 100)) / 100.0f,
                            state_->NextSerial++});
    return true;
}

void TKovMixer::SampleStop(uint32_t handle) {
    std::lock_guard<std::mutex> guard(lock_);
    state_->StopVoices(handle);
}

double TKovMixer::SampleLength(uint32_t handle) const {
    std::lock_guard<std::mutex> guard(lock_);
    TSample* s = state_->FindSample(handle);
    // Stereo frames divided by 44100, so 88200 floats give 1.0 second.
    return s ? static_cast<double>(s->Pcm.size() / 2) / kRate : 0.0;
}

uint32_t TKovMixer::MusicLoad(const uint8_t* data, size_t size, bool volumeRamping, bool loop) {
    if (!data || size == 0) return 0;
    openmpt_module* module = openmpt_module_create_from_memory2(data, size, openmpt_log_func_silent,
                                                                nullptr, openmpt_error_func_ignore,
                                                                nullptr, nullptr, nullptr, nullptr);
    if (!module) return 0;
    // In libopenmpt a repeat count of -1 loops forever and 0 plays once. Once a one-time module
    // has ended, Render marks it stopped.
    openmpt_module_set_repeat_count(module, loop ? -1 : 0);
    // -1 keeps the library's default ramping and 0 turns it off.
    openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_VOLUMERAMPING_STRENGTH,
                                    volumeRamping ? -1 : 0);
    std::lock_guard<std::mutex> guard(lock_);
    uint32_t handle = state_->NextHandle++;
    TMusic music;
    music.Handle = handle;
    music.Module = module;
    state_->Musics.push_back(music);
    return handle;
}

void TKovMixer::MusicFree(uint32_t handle) {
    std::lock_guard<std::mutex> guard(lock_);
    auto& musics = state_->Musics;
    for (auto it = musics.begin(); it != musics.end(); ++it) {
        if (it->Handle != handle) continue;
        openmpt_module_destroy(it->Module);
        musics.erase(it);
        return;
    }
}

bool TKovMixer::MusicPlay(uint32_t handle, int32_t order, bool reset) {
    std::lock_guard<std::mutex> guard(lock_);
    TMusic* m = state_->FindMusic(handle);
    if (!m) return false;
    // A module that is already playing keeps its position unless reset is set, and only a real
    // repositioning counts as a start.
    if (reset || !m->Playing) {
        int32_t orders = openmpt_module_get_num_orders(m->Module);
        // An order outside the module's range starts it from order 0.
        if (order < 0 || order >= orders) order = 0;
        openmpt_module_set_position_order_row(m->Module, order, 0);
        ++m->Starts;
    }
    m->Playing = true;
    return true;
}

void TKovMixer::ChannelStop(uint32_t handle) {
    std::lock_guard<std::mutex> guard(lock_);
    if (TMusic* m = state_->FindMusic(handle)) m->Playing = false;
}

void TKovMixer::ChannelSetVolume(uint32_t handle, int32_t volume) {
    std::lock_guard<std::mutex> guard(lock_);
    if (TMusic* m = state_->FindMusic(handle)) {
        m->Volume = m->SlideTarget = static_cast<float>(std::clamp(volume, 0, 100)) / 100.0f;
        m->SlideLeft = 0;
    }
}

void TKovMixer::ChannelSlideVolume(uint32_t handle, int32_t volume, int32_t timeMs) {
    std::lock_guard<std::mutex> guard(lock_);
    TMusic* m = state_->FindMusic(handle);
    if (!m) return;
    m->SlideTarget = static_cast<float>(std::clamp(volume, 0, 100)) / 100.0f;
    // 500 ms becomes 22050 frames. A non-positive time jumps straight to the target.
    m->SlideLeft = timeMs > 0 ? static_cast<size_t>(timeMs) * kRate / 1000 : 0;
    if (m->SlideLeft == 0) m->Volume = m->SlideTarget;
}

int32_t TKovMixer::Playbacks(uint32_t handle) const {
    std::lock_guard<std::mutex> guard(lock_);
    // Module handles are looked up first. Any other handle counts its voices, and an unknown one
    // gives 0.
    if (TMusic* m = state_->FindMusic(handle)) return m->Playing ? 1 : 0;
    return static_cast<int32_t>(
        std::count_if(state_->Voices.begin(), state_->Voices.end(),
                      [handle](const TVoice& v) { return v.Sample == handle; }));
}

uint32_t TKovMixer::StartCount(uint32_t handle) const {
    std::lock_guard<std::mutex> guard(lock_);
    if (TMusic* m = state_->FindMusic(handle)) return m->Starts;
    if (TSample* s = state_->FindSample(handle)) return s->Starts;
    return 0;
}

int32_t TKovMixer::ChannelVolume(uint32_t handle) const {
    std::lock_guard<std::mutex> guard(lock_);
    TMusic* m = state_->FindMusic(handle);
    return m ? static_cast<int32_t>(std::lrint(m->Volume * 100)) : -1;
}

int32_t TKovMixer::MusicOrder(uint32_t handle) const {
    std::lock_guard<std::mutex> guard(lock_);
    TMusic* m = state_->FindMusic(handle);
    return m ? openmpt_module_get_current_order(m->Module) : -1;
}

void TKovMixer::Render(float* out, size_t frames) {
    // The buffer is cleared before taking the lock, and each source below adds into it.
    std::fill(out, out + frames * 2, 0.0f);
    std::lock_guard<std::mutex> guard(lock_);
    TState& s = *state_;
    // Samples.
    for (TVoice& v : s.Voices) {
        TSample* sample = s.FindSample(v.Sample);
        if (!sample) continue;
        size_t total = sample->Pcm.size() / 2;
        // Copies up to the sample's end. A voice already past its end adds nothing.
        size_t n = std::min(frames, total - std::min(total, v.Pos));
        float gain = v.Volume * s.SampleVolume;
        const float* src = sample->Pcm.data() + v.Pos * 2;
        for (size_t i = 0; i < n * 2; ++i) out[i] += src[i] * gain;
        v.Pos += n;
    }
    // Voices that reached the end of their sample, or whose sample is gone, are dropped.
    std::erase_if(s.Voices, [&s](const TVoice& v) {
        TSample* sample = s.FindSample(v.Sample);
        return !sample || v.Pos >= sample->Pcm.size() / 2;
    });
    // Modules, with their volume moving along any slide frame by frame.
    if (s.Scratch.size() < frames * 2) s.Scratch.resize(frames * 2);
    for (TMusic& m : s.Musics) {
        if (!m.Playing) continue;
        float from, to;
        // The slide moves on by the full block even when the module returns fewer frames.
        TState::Slide(m, frames, from, to);
        size_t got =
            openmpt_module_read_interleaved_float_stereo(m.Module, kRate, frames, s.Scratch.data());
        if (got == 0) {
            m.Playing = false;  // a module without looping has ended
            continue;
        }
        // The gain steps by one frame's share from the block's starting volume toward its ending
        // volume, so a slide has no jump at block edges.
        float step = frames > 1 ? (to - from) / static_cast<float>(frames) : 0.0f;
        for (size_t i = 0; i < got; ++i) {
            float gain = (from + step * static_cast<float>(i)) * s.MusicVolume;
            out[i * 2] += s.Scratch[i * 2] * gain;
            out[i * 2 + 1] += s.Scratch[i * 2 + 1] * gain;
        }
    }
    // Sums of several sources can go past full scale, so each value is clamped to -1..1.
    for (size_t i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

// Samples and slides keep the same timing as Render. Module positions do not move, so MusicOrder
// stays where it was.
void TKovMixer::Advance(size_t frames) {
    std::lock_guard<std::mutex> guard(lock_);
    TState& s = *state_;
    for (TVoice& v : s.Voices) v.Pos += frames;
    std::erase_if(s.Voices, [&s](const TVoice& v) {
        TSample* sample = s.FindSample(v.Sample);
        return !sample || v.Pos >= sample->Pcm.size() / 2;
    });
    for (TMusic& m : s.Musics) {
        float from, to;
        if (m.Playing) TState::Slide(m, frames, from, to);
    }
}
