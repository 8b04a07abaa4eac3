// Morphs are evaluated for every particle parameter every frame: 10 000 morphs of the usual shape
// (a path function plus a constant, two components, position and scale set) evaluated at
// successive frame times. Reports evaluations per second and heap allocations per evaluation,
// counted by the replaced global operator new below.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "fx/Morph.h"
#include "fx/PiecewiseFunc.h"

namespace {
// Counts every call to the replaced operator new in the whole program. EvaluateMorphs reads it
// before and after the timed loop and reports the difference, so relaxed ordering is enough
// because only the total matters.
std::atomic<uint64_t> gAllocations{0};
}  // namespace

// Replaces the global allocating operator new, so plain new expressions and default-allocator
// containers are counted too. A zero-byte request asks malloc for one byte, so a null result
// always means failure and is turned into bad_alloc.
void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Both deletes hand memory back to free, matching the malloc above; the sized form is needed
// because the compiler may call it instead of the unsized one.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {
// Each benchmark iteration evaluates all kMorphs morphs once, then moves the clock on by kFrameMs,
// one frame of 16 ms.
constexpr int kMorphs = 10000;
constexpr uint32_t kFrameMs = 16;

// The libraries of an effect with a few flight paths shared by its morphs.
struct TMorphSet {
    TKovMorphFuncLib Functions;
    TKovMorphLib Morphs;
    std::vector<TKovMorph*> List;

    // ownCopies is passed to every AddFunction call, and it is the only difference between the two
    // benchmarks below.
    explicit TMorphSet(bool ownCopies) {
        const char* scripts[] = {
            "Set Timing 0.4; Path (970,399) (800,300) (629,399) (500,250); Ending Loop;",
            "Set Linear; Set Timing +0.3; Path (100,500) (400,100) (700,500); Ending Reverse;",
            "Set Bezier; Set Timing 1.5; Path (0,0) (200,80) [20] (400,0) {1.5} (600,80);",
            "Set Timing 0.2; Path (10,10) (20,40) (50,20) (60,60) (90,10) (10,10); Ending Loop;",
        };
        // Four path functions are built from the scripts. Morph i takes Path(i % 4), so each path
        // serves 2500 morphs.
        for (int i = 0; i < 4; ++i) {
            auto path = std::make_unique<TKovPiecewiseFunc>();
            path->SetName("Path" + std::to_string(i));
            path->RunScript(scripts[i]);
            AddFuncToLib(&Functions, std::move(path));
        }
        // The constant Lift, offset (0, -20, 0), is added to every morph as its second function.
        auto lift = std::make_unique<TKovConstantFunc>();
        lift->SetName("Lift");
        lift->Value = {0, -20, 0};
        AddFuncToLib(&Functions, std::move(lift));
        for (int i = 0; i < kMorphs; ++i) {
            auto morph =
                std::make_unique<TKovMorph>("M" + std::to_string(i), 2, &Functions, &Morphs);
            morph->AddFunction("Path" + std::to_string(i % 4), ownCopies);
            morph->AddFunction("Lift", ownCopies);
            // Start times are spread over 0..2999; for example, morph 500 gets 3500 % 3000 = 500.
            morph->SetStartTime(static_cast<int32_t>(i * 7 % 3000));
            morph->SetPosition({static_cast<float>(i % 50), 0, 0});
            morph->SetScale({1, 1.5f, 0});
            // The raw pointer is taken before ownership moves into Morphs, which keeps the object
            // alive for the whole benchmark.
            List.push_back(morph.get());
            Morphs.Add(std::move(morph));
        }
    }
};

void EvaluateMorphs(benchmark::State& state, bool ownCopies) {
    TMorphSet set(ownCopies);
    uint32_t time = 5000;
    float checksum = 0;
    // The baseline is read after the set is built, so construction allocations are not counted.
    uint64_t allocationsBefore = gAllocations.load();
    for (auto _ : state) {
        for (TKovMorph* morph : set.List) {
            TVector3 v = morph->EvaluateMorph(time);
            checksum += v.X;
        }
        time += kFrameMs;
    }
    uint64_t allocations = gAllocations.load() - allocationsBefore;
    benchmark::DoNotOptimize(checksum);
    // With 3 iterations this is 30000 evaluations. An allocs/evaluation of 0 means evaluation
    // allocated nothing.
    double evaluations = static_cast<double>(state.iterations()) * kMorphs;
    state.SetItemsProcessed(static_cast<int64_t>(evaluations));
    state.counters["evaluations/s"] = benchmark::Counter(evaluations, benchmark::Counter::kIsRate);
    state.counters["allocs/evaluation"] = static_cast<double>(allocations) / evaluations;
}

void BM_MorphEvaluateSharedFunctions(benchmark::State& state) {
    EvaluateMorphs(state, false);
}
BENCHMARK(BM_MorphEvaluateSharedFunctions)->Unit(benchmark::kMicrosecond);

void BM_MorphEvaluateOwnCopies(benchmark::State& state) {
    EvaluateMorphs(state, true);
}
BENCHMARK(BM_MorphEvaluateOwnCopies)->Unit(benchmark::kMicrosecond);
}  // namespace
