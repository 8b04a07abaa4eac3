// Both decoders through the mixer: whatever the bytes, loading and playing never crash.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/KovMixer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TKovMixer mixer;
    std::vector<float> out(512 * 2);
    uint32_t sample = mixer.SampleLoad(data, size, 5, true);
    if (sample) mixer.SamplePlay(sample, 100);
    uint32_t music = mixer.MusicLoad(data, size, true, true);
    if (music) mixer.MusicPlay(music, 0, true);
    for (int i = 0; i < 4; ++i) mixer.Render(out.data(), 512);
    return 0;
}
