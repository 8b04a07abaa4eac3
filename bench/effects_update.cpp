// The running effects are updated every frame: 50 effects of the game's content, a heavy scene
// (the whole-game effects, the discard magic, and many explosions, bonus flights, paint and water
// showers at once), with about 2 000 live particles together, advanced at 60 frames a second.
// Finished effects start again, as repeating entries do. Reports effect updates per second, the
// live particles, and heap allocations per particle per update after a warm-up, counted by the
// replaced global operator new below.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "data/KovLog.h"
#include "data/KovRandom.h"
#include "data/MemoryStream.h"
#include "fx/Particles.h"
#include "fx/PiecewiseFunc.h"
#include "support/ScratchFolder.h"

namespace {
std::atomic<uint64_t> gAllocations{0};
}  // namespace

void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {
constexpr uint32_t kFrameMs = 16;

// How many running copies of each file make the scene.
struct TSceneEffect {
    const char* File;
    int Copies;
};
const TSceneEffect kScene[] = {
    {"efTitle.xml", 1},          {"efMap.xml", 1},
    {"efBomb.xml", 1},           {"efDropSection.xml", 1},
    {"efAccelerationDP.xml", 1}, {"efBreakFishka.xml", 8},
    {"efFireBallMove.xml", 10},  {"efBlickMove.xml", 8},
    {"efKraska.xml", 9},         {"efMachiKota.xml", 10},
};

std::filesystem::path EffectsDir() {
    return std::filesystem::path(__FILE__).parent_path().parent_path() / "content" / "archive" /
           "effects";
}

std::unique_ptr<TKovParticleEffect> LoadEffect(const std::string& file) {
    std::ifstream in(EffectsDir() / file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    auto effect = std::make_unique<TKovParticleEffect>();
    TMemoryStream stream(text.str());
    effect->LoadFromStream(&stream);
    return effect;
}

struct TRunning {
    std::unique_ptr<TKovParticleEffect> Effect;
};

// Starts an effect the way the game does, with the glide path where it takes one.
void Start(TKovParticleEffect& effect, uint32_t now) {
    auto* path =
        dynamic_cast<TKovPiecewiseFunc*>(effect.Function(effect.IndexOfFunction("FContour")));
    if (path && path->Pieces.empty())
        path->RunScript(
            "Set Bezier; Set Timing 0.5; Path (0,0) (-150,-280) (-300,-100); "
            "Ending Stop;");
    effect.StartEffect(now);
    effect.Init();
}

void BM_EffectsUpdate(benchmark::State& state) {
    TScratchFolder folder("zv_bench_effects");
    KovLogConfig().AppPath = folder.AppPath();
    KovRandomize(12);
    // The loaded templates, copied for every running effect as the game copies them.
    std::vector<std::unique_ptr<TKovParticleEffect>> templates;
    std::vector<TRunning> running;
    uint32_t now = 100000;
    for (const TSceneEffect& s : kScene) {
        templates.push_back(LoadEffect(s.File));
        for (int i = 0; i < s.Copies; ++i) {
            TRunning r{std::make_unique<TKovParticleEffect>()};
            r.Effect->Assign(templates.back().get());
            // Staggered starts, so that not every explosion bursts in the same frame.
            Start(*r.Effect, now - static_cast<uint32_t>(i * 137 % 900));
            running.push_back(std::move(r));
        }
    }
    auto frame = [&] {
        int64_t particles = 0;
        for (TRunning& r : running) {
            r.Effect->UpdateEffect(now);
            if (r.Effect->Finished) Start(*r.Effect, now);
            particles += r.Effect->ParticleCount();
        }
        now += kFrameMs;
        return particles;
    };
    // Warm-up, a minute and a half of frames: every effect has run many times and the particle
    // stores (and their spare particles) have grown to the scene's peak.
    for (int i = 0; i < 5400; ++i) frame();

    int64_t particleUpdates = 0;
    int64_t frames = 0;
    uint64_t allocationsBefore = gAllocations.load();
    for (auto _ : state) {
        particleUpdates += frame();
        ++frames;
    }
    uint64_t allocations = gAllocations.load() - allocationsBefore;
    state.SetItemsProcessed(frames * static_cast<int64_t>(running.size()));
    state.counters["effects"] = static_cast<double>(running.size());
    state.counters["live particles"] =
        frames ? static_cast<double>(particleUpdates) / static_cast<double>(frames) : 0;
    state.counters["effect updates/s"] =
        benchmark::Counter(static_cast<double>(frames * static_cast<int64_t>(running.size())),
                           benchmark::Counter::kIsRate);
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["allocs/particle/update"] =
        particleUpdates ? static_cast<double>(allocations) / static_cast<double>(particleUpdates)
                        : 0;
}
// One minute of frames, so that the scene and its figures are the same in every run.
BENCHMARK(BM_EffectsUpdate)->Unit(benchmark::kMicrosecond)->Iterations(3600);
}  // namespace
