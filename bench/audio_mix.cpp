// The mixer must never starve the device: mixing 20 samples and 2 modules for 10 s of sound,
// reported as the share of real time one core spends (the "CpuShare" counter; 0.05 = 5 %).
#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/KovMixer.h"
#include "support/AudioData.h"

static void BM_MixTwentySamplesAndTwoModules(benchmark::State& state) {
    TKovMixer mixer;
    std::vector<uint8_t> ogg = MakeOggTone(12.0, 330);
    std::vector<uint8_t> xm = MakeXmModule(8);
    uint32_t sample = mixer.SampleLoad(ogg.data(), ogg.size(), 20, true);
    uint32_t musicA = mixer.MusicLoad(xm.data(), xm.size(), true, true);
    uint32_t musicB = mixer.MusicLoad(xm.data(), xm.size(), true, true);
    const size_t block = 1024;
    std::vector<float> out(block * 2);
    const size_t frames = static_cast<size_t>(TKovMixer::kRate) * 10;
    for (auto _ : state) {
        // Each iteration starts the one loaded sample 20 times plus both module copies, which come
        // from the same module data loaded twice.
        for (int i = 0; i < 20; ++i) mixer.SamplePlay(sample, 80);
        mixer.MusicPlay(musicA, 0, true);
        mixer.MusicPlay(musicB, 3, true);
        auto start = std::chrono::steady_clock::now();
        // Steps in 1024-frame blocks, so the last block can run up to 1023 frames past the ten
        // seconds when kRate is not a multiple of 1024.
        for (size_t done = 0; done < frames; done += block) mixer.Render(out.data(), block);
        double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Rendering time over the ten seconds of sound, e.g. 0.5 s gives 0.05; each iteration
        // overwrites it, so the last of the three is reported.
        state.counters["CpuShare"] = seconds / 10.0;
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_MixTwentySamplesAndTwoModules)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_DecodeSample(benchmark::State& state) {
    std::vector<uint8_t> ogg = MakeOggTone(2.0, 440);
    for (auto _ : state) {
        // A new mixer each iteration, so its construction is timed along with the decode.
        TKovMixer mixer;
        benchmark::DoNotOptimize(mixer.SampleLoad(ogg.data(), ogg.size(), 5, true));
    }
}
BENCHMARK(BM_DecodeSample)->Unit(benchmark::kMillisecond);
