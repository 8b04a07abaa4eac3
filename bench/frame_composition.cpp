// Composing a frame of play: a board of about 60 pieces on the first scene, a full stack, ten
// running effects of about 500 particles together and the pointer, with the game's own pictures
// from the built archive. Measures DrawScene with the copy to "MemorySurface", in 32- and 16-bit
// pixels: the whole screen redrawn in every frame, and the frame where only the pointer moves
// (only the changed rectangles are copied). Effects advance between the timed frames.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "data/KovLog.h"
#include "data/KovRandom.h"
#include "platform/Platform.h"
#include "shell/KovGameEngine.h"
#include "support/EngineTest.h"
#include "support/ScratchFolder.h"

namespace {

constexpr uint32_t kFrameMs = 16;

// The game set up as the golden frames set it up (tests/support), in a scratch folder.
struct TScene {
    TScratchFolder Folder{"zv_bench_frame"};
    std::unique_ptr<IKovPlatform> Platform = CreateHeadlessPlatform();
    std::unique_ptr<IKovClock> Clock = CreateVirtualClock(kFrameMs);
    std::unique_ptr<TKovGameEngine> E;
    bool Ok = false;

    TScene(int32_t bpp, bool effects) {
        KovLogConfig().AppPath = Folder.AppPath();
        KovRandomize(5);
        E = std::make_unique<TKovGameEngine>(*Platform, *Clock, TKovStartOptions{});
        TKovGameEngine& e = *E;
        try {
            // The working archive the build made, which a level load opens again.
            UseBuiltArchive(e, Folder.Path());
        } catch (const std::exception&) {
            return;
        }
        AttachFrame(e, bpp);
        e.FrameNow = 100000;
        LoadBuiltContent(e);
        if (!e.LoadLevelFromXML("Level1_1.xml")) return;
        e.Game.State = gsPlay;
        e.Level.ScrollX = e.Level.ScrollEnd;
        e.MakeSceneBack();
        FillBoard(e);
        if (effects) StartEffects(e);
        e.DrawGameStateBackground();
        Ok = true;
    }

    // A layer of 60 fields under the middle of the play area, each with a piece, and a full
    // stack.
    static void FillBoard(TKovGameEngine& e) {
        TLayer layer;
        layer.Open = true;
        const int32_t frags = static_cast<int32_t>(e.Catalogue.Frags.size());
        for (int32_t f = 0; f < frags && layer.Frags.size() < 60; ++f) {
            const TPoint at = FragAnchor(e.Catalogue, f);
            if (at.X < 60 || at.X > 420 || at.Y < 60 || at.Y > 540) continue;
            layer.Frags.push_back(f);
            layer.PlateVariants.push_back(f % 3);
            TFishka piece;
            piece.FishType = static_cast<uint8_t>(f % 63);
            piece.Number = f % 3;
            piece.State = fsBoard;
            e.Fishkas.push_back(piece);
            layer.Occupied.push_back(f);
            layer.OccupiedTypes.push_back(piece.FishType);
            layer.OccupiedPieces.push_back(static_cast<int32_t>(e.Fishkas.size()) - 1);
        }
        e.Level.Layers.insert(e.Level.Layers.begin(), layer);
        e.Steck.assign(16, -1);
        for (size_t a = 0; a < e.Steck.size(); ++a) {
            TFishka piece;
            piece.FishType = static_cast<uint8_t>(5 + a);
            piece.State = fsSteck;
            e.Fishkas.push_back(piece);
            e.Steck[a] = static_cast<int32_t>(e.Fishkas.size()) - 1;
        }
        e.Level.NewFishkaPeriod = 12000;
        e.Level.NextFishkaTime = static_cast<int32_t>(e.FrameNow) + 6000;
    }

    static void StartEffects(TKovGameEngine& e) {
        const struct {
            const char* File;
            int32_t X, Y;
        } effects[] = {
            {"efBreakFishka.xml", 200, 200}, {"efBreakFishka.xml", 300, 400},
            {"efBreakFishka.xml", 150, 350}, {"efBreakFishka.xml", 380, 180},
            {"efBreakFishka.xml", 260, 480}, {"efBreakFishka.xml", 120, 150},
            {"efBreakFishka.xml", 420, 320}, {"efKraska.xml", 0, 0},
            {"efTitle.xml", 0, 0},           {"efStarFishka.xml", 350, 300},
        };
        for (const auto& s : effects)
            e.CreateKovEffectFromFile(e.Game.ScreenEffects, s.File, s.File, s.X, s.Y, -1, "", false,
                                      nullptr, false, "", -1, true, 300);
    }

    int64_t Particles() const {
        int64_t n = 0;
        for (const TPartEffect& p : E->Game.ScreenEffects)
            if (p.Effect) n += p.Effect->ParticleCount();
        return n;
    }

    // The next frame's clock and effects, outside the timed part.
    void Advance() {
        E->FrameNow += kFrameMs;
        E->TickEffectsTimer(E->FrameNow);
    }

    // After the frame, as the main loop does once the rectangles are shown.
    void EndFrame() {
        E->PrevMousePos = E->MousePos;
        E->RedrawRects.clear();
        E->InvalidRects.clear();
    }
};

void Frame(benchmark::State& state, int32_t bpp, bool whole) {
    TScene scene(bpp, whole);
    if (!scene.Ok) {
        state.SkipWithError("the built game archive or its first level is missing");
        return;
    }
    TKovGameEngine& e = *scene.E;
    // Warm-up: two seconds of frames, so that the effects are in full swing.
    for (int i = 0; i < 120; ++i) {
        scene.Advance();
        e.InvalidateWholeScreen();
        e.DrawScene();
        scene.EndFrame();
    }
    int64_t frames = 0, particles = 0, copied = 0;
    for (auto _ : state) {
        state.PauseTiming();
        scene.Advance();
        // The pointer walks to and fro across the board.
        e.MousePos = {300 + static_cast<int32_t>(frames % 40) * 5, 300};
        if (whole) e.InvalidateWholeScreen();
        particles += scene.Particles();
        state.ResumeTiming();
        e.DrawScene();
        state.PauseTiming();
        for (const TRect& r : e.RedrawRects) copied += int64_t{r.Width()} * r.Height();
        scene.EndFrame();
        ++frames;
        state.ResumeTiming();
    }
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["particles"] = frames ? static_cast<double>(particles) / frames : 0;
    state.counters["pixels shown"] = frames ? static_cast<double>(copied) / frames : 0;
}

void BM_FrameWhole32(benchmark::State& s) {
    Frame(s, 32, true);
}
void BM_FramePointerOnly32(benchmark::State& s) {
    Frame(s, 32, false);
}
void BM_FrameWhole16(benchmark::State& s) {
    Frame(s, 16, true);
}
void BM_FramePointerOnly16(benchmark::State& s) {
    Frame(s, 16, false);
}
BENCHMARK(BM_FrameWhole32)->Unit(benchmark::kMicrosecond)->Iterations(1200);
BENCHMARK(BM_FramePointerOnly32)->Unit(benchmark::kMicrosecond)->Iterations(1200);
BENCHMARK(BM_FrameWhole16)->Unit(benchmark::kMicrosecond)->Iterations(1200);
BENCHMARK(BM_FramePointerOnly16)->Unit(benchmark::kMicrosecond)->Iterations(1200);

}  // namespace
